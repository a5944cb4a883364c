// MKT_AbstractInventory: a named list of item definitions (a data asset), used as slot white
// lists, transfer black lists, filter lists and currency lists. Saved by type names, so a
// saved list survives definitions being reloaded.
#pragma once

#include <string>
#include <vector>

#include "market/item.h"

namespace Loom::MKT {

class MKT_AbstractInventory : public engine::DataAsset {
  DRESSUP_OBJECT(MKT_AbstractInventory, engine::DataAsset)

 public:
  std::vector<engine::Handle<MKT_Item>> items;

  std::vector<std::string> types() const;
  void setTypes(const std::vector<std::string>& names);

  // Whether a definition of the type's name is in the list.
  bool Contains(const MKT_ItemType& type) const;
  bool Contains(const MKT_Item* item) const;

  static void Reflect(engine::TypeBuilder<MKT_AbstractInventory>& t);
};

}  // namespace Loom::MKT
