/*
 * Answers whether an item is to be hidden, judging by a boolean property, by ownership in a named
 * inventory or by lists of definitions. The filters keep only their settings and look at the item,
 * inventory or lists afresh on each call, so a change there shows at the next query. A null item
 * counts as lacking the property and as not owned.
 */
#include "market/filters.h"

#include <algorithm>

#include "engine/log/log.h"
#include "market/inventory.h"
#include "market/manager.h"

namespace Loom::MKT {

bool MKT_BooleanFilter::isFiltered(const InstancePtr& item) {
  PropertyPtr p = item ? item->GetProperty(property) : nullptr;
  // Same result as a value of false: shown when isTrue is true, hidden when it is false.
  if (!p) return !isTrue;
  const bool v = p->value.boolValue();  // false without a boolean reference
  return v == isTrue;
}

void MKT_BooleanFilter::Reflect(engine::TypeBuilder<MKT_BooleanFilter>& t) {
  t.Field("property", &MKT_BooleanFilter::property).Field("isTrue", &MKT_BooleanFilter::isTrue);
}

bool MKT_OwnedFilter::isFiltered(const InstancePtr& item) {
  auto inv = MKT_Manager::GetInventory(inventoryName);
  // An unknown inventory hides the item whichever way filterOwned is set.
  if (!inv) {
    engine::Log::Warning("Inventory not found : " + inventoryName);
    return true;
  }
  // Ownership goes by type, so owning one dress also covers another instance of the same dress.
  const bool owned = item && item->type && inv->GetItem(*item->type) != nullptr;
  return owned == filterOwned;
}

void MKT_OwnedFilter::Reflect(engine::TypeBuilder<MKT_OwnedFilter>& t) {
  t.Field("inventoryName", &MKT_OwnedFilter::inventoryName).Field("filterOwned", &MKT_OwnedFilter::filterOwned);
}

bool MKT_WhiteListFilter::isFiltered(const InstancePtr& item) {
  MKT_Item* d = item ? item->Definition() : nullptr;
  // One matching list shows the item; with no lists the loop never runs and everything is hidden.
  for (const auto& l : whiteLists)
    if (l && l->Contains(d)) return false;
  return true;
}

void MKT_WhiteListFilter::AddToWhiteList(MKT_AbstractInventory* list) {
  // A list already present is not added twice.
  if (std::find(whiteLists.begin(), whiteLists.end(), list) == whiteLists.end()) whiteLists.emplace_back(list);
}
void MKT_WhiteListFilter::RemoveWhiteList(MKT_AbstractInventory* list) {
  std::erase_if(whiteLists, [&](const auto& h) { return h.get() == list; });
}
void MKT_WhiteListFilter::SetWhiteList(MKT_AbstractInventory* list) {
  // A null list leaves one null entry, which isFiltered skips, so everything is then hidden.
  whiteLists.clear();
  whiteLists.emplace_back(list);
}

void MKT_WhiteListFilter::Reflect(engine::TypeBuilder<MKT_WhiteListFilter>& t) {
  t.Field("whiteLists", &MKT_WhiteListFilter::whiteLists)
      .Method("ClearWhiteLists", &MKT_WhiteListFilter::ClearWhiteLists)
      .Method("AddToWhiteList", &MKT_WhiteListFilter::AddToWhiteList)
      .Method("RemoveWhiteList", &MKT_WhiteListFilter::RemoveWhiteList)
      .Method("SetWhiteList", &MKT_WhiteListFilter::SetWhiteList);
}

}  // namespace Loom::MKT
