/*
 * Converts between handles to item definitions and their type names, and answers whether a
 * definition is listed. Only the names are saved; the handles are looked up again when the names
 * are set.
 */
#include "market/abstract_inventory.h"

namespace Loom::MKT {

std::vector<std::string> MKT_AbstractInventory::types() const {
  std::vector<std::string> out;
  // An empty handle gives an empty name, so positions stay aligned with `items`.
  for (const auto& h : items) out.push_back(h ? h->name() : std::string());
  return out;
}

void MKT_AbstractInventory::setTypes(const std::vector<std::string>& names) {
  items.clear();
  for (const auto& n : names) items.emplace_back(MKT_Item::Find(n));
}

bool MKT_AbstractInventory::Contains(const MKT_ItemType& type) const {
  const std::string n = type.name();
  for (const auto& h : items)
    if (MKT_Item* d = h.get(); d && d->name() == n) return true;
  return false;
}

// Compares objects, so another definition with the same name does not count.
bool MKT_AbstractInventory::Contains(const MKT_Item* item) const {
  if (!item) return false;
  for (const auto& h : items)
    if (h.get() == item) return true;
  return false;
}

void MKT_AbstractInventory::Reflect(engine::TypeBuilder<MKT_AbstractInventory>& t) {
  t.Field("items", &MKT_AbstractInventory::items).NotSaved();
  t.Property("types", &MKT_AbstractInventory::types, &MKT_AbstractInventory::setTypes, /*saved=*/true);
}

}  // namespace Loom::MKT
