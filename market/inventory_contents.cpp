#include "market/inventory_contents.h"

#include <algorithm>

namespace Loom::MKT {

void MKT_Inventory::EnsureIndexed() const {
  if (indexed_ && stamp_ == Current()) return;
  uniqueCounts_.clear();
  for (std::size_t k = 0; k < countables.size(); ++k)
    if (countables[k]) countables[k]->holders_.Note(this, static_cast<int>(k));
  for (std::size_t k = 0; k < uniques.size(); ++k) {
    if (!uniques[k]) continue;
    uniques[k]->holders_.Note(this, static_cast<int>(k));
    ++uniqueCounts_[uniques[k]->TypeName()];
  }
  stamp_ = Current();
  indexed_ = true;
}

void MKT_Inventory::AppendCountable(CountablePtr c) {
  EnsureIndexed();
  if (c) c->holders_.Note(this, static_cast<int>(countables.size()));
  countables.push_back(std::move(c));
  stamp_ = Current();
}

void MKT_Inventory::AppendUnique(UniquePtr u) {
  EnsureIndexed();
  if (u) {
    u->holders_.Note(this, static_cast<int>(uniques.size()));
    ++uniqueCounts_[u->TypeName()];
  }
  uniques.push_back(std::move(u));
  stamp_ = Current();
}

void MKT_Inventory::Forget(const MKT_ItemInstance* item) const {
  auto& refs = item->holders_.refs;
  refs.erase(std::remove_if(refs.begin(), refs.end(), [&](const detail::HolderRef& r) { return r.box == this; }), refs.end());
}

void MKT_Inventory::EraseCountableAt(std::size_t k) {
  EnsureIndexed();
  if (k >= countables.size()) return;
  CountablePtr gone = countables[k];
  countables.erase_at(k);
  stamp_ = Current();
  // The same stack may sit twice in one array (assembled by hand); keep the note then.
  if (gone && IndexOfCountable(gone.get()) < 0) Forget(gone.get());
}

void MKT_Inventory::EraseUniqueAt(std::size_t k) {
  EnsureIndexed();
  if (k >= uniques.size()) return;
  UniquePtr gone = uniques[k];
  uniques.erase_at(k);
  stamp_ = Current();
  if (gone) {
    if (--uniqueCounts_[gone->TypeName()] <= 0) uniqueCounts_.erase(gone->TypeName());
    if (IndexOfUnique(gone.get()) < 0) Forget(gone.get());
  }
}

template <class V>
int MKT_Inventory::IndexIn(const V& arr, const MKT_ItemInstance* item) const {
  if (!item) return -1;
  EnsureIndexed();
  const int n = static_cast<int>(arr.size());
  // Entries move only by the removals and insertions before them, so the instance is nearly
  // always close to where it was last seen: search outward from there, then give up.
  for (auto& r : item->holders_.refs) {
    if (r.box != this || n == 0) continue;
    const int h = std::clamp(r.hint, 0, n - 1);
    for (int d = 0; h - d >= 0 || h + d < n; ++d) {
      if (h - d >= 0 && arr[h - d].get() == item) return r.hint = h - d;
      if (d > 0 && h + d < n && arr[h + d].get() == item) return r.hint = h + d;
    }
    return -1;  // noted here but no longer held: a full search would find nothing either
  }
  return -1;
}

int MKT_Inventory::IndexOfCountable(const MKT_ItemInstance* item) const { return IndexIn(countables, item); }
int MKT_Inventory::IndexOfUnique(const MKT_ItemInstance* item) const { return IndexIn(uniques, item); }

int MKT_Inventory::UniqueCount(const std::string& typeName) const {
  EnsureIndexed();
  auto it = uniqueCounts_.find(typeName);
  return it == uniqueCounts_.end() ? 0 : it->second;
}

void MKT_Inventory::Reflect(engine::TypeBuilder<MKT_Inventory>& t) {
  t.Field("countables", &MKT_Inventory::countables).Field("uniques", &MKT_Inventory::uniques);
}

}  // namespace Loom::MKT
