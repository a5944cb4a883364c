// Item filters: data assets that market lists ask whether to hide an item (true hides).
// These classes are registered outside the kit's namespace, as the scenes name them.
#pragma once

#include <string>
#include <vector>

#include "market/abstract_inventory.h"
#include "market/item_instance.h"

namespace Loom::MKT {

class MKT_Filter : public engine::DataAsset {
  DRESSUP_OBJECT(MKT_Filter, engine::DataAsset)

 public:
  virtual bool isFiltered(const InstancePtr& item) { return false; }
  static void Reflect(engine::TypeBuilder<MKT_Filter>&) {}
};

// Hides by a boolean property; a missing property counts as false.
class MKT_BooleanFilter : public MKT_Filter {
  DRESSUP_OBJECT(MKT_BooleanFilter, MKT_Filter)

 public:
  std::string property;
  bool isTrue = true;
  bool isFiltered(const InstancePtr& item) override;
  static void Reflect(engine::TypeBuilder<MKT_BooleanFilter>& t);
};

// Hides what the named inventory owns (or does not own, with filterOwned false).
class MKT_OwnedFilter : public MKT_Filter {
  DRESSUP_OBJECT(MKT_OwnedFilter, MKT_Filter)

 public:
  std::string inventoryName;
  bool filterOwned = true;
  bool isFiltered(const InstancePtr& item) override;
  static void Reflect(engine::TypeBuilder<MKT_OwnedFilter>& t);
};

// Shows only items whose definition is in one of the lists.
class MKT_WhiteListFilter : public MKT_Filter {
  DRESSUP_OBJECT(MKT_WhiteListFilter, MKT_Filter)

 public:
  std::vector<engine::Handle<MKT_AbstractInventory>> whiteLists;
  bool isFiltered(const InstancePtr& item) override;
  void ClearWhiteLists() { whiteLists.clear(); }
  void AddToWhiteList(MKT_AbstractInventory* list);
  void RemoveWhiteList(MKT_AbstractInventory* list);
  void SetWhiteList(MKT_AbstractInventory* list);
  static void Reflect(engine::TypeBuilder<MKT_WhiteListFilter>& t);
};

}  // namespace Loom::MKT
