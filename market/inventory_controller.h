// Transfer rules between inventories. The controller of the side with the higher
// controllerPriorityLevel decides (the source on a tie). The base refuses and says so.
#pragma once

#include <vector>

#include "market/abstract_inventory.h"
#include "market/item_request.h"

namespace Loom::MKT {

class Inventory;

class MKT_InventoryController : public engine::DataAsset {
  DRESSUP_OBJECT(MKT_InventoryController, engine::DataAsset)

 public:
  int controllerPriorityLevel = 0;
  virtual bool Transfer(const ItemRequest& item, Inventory& from, Inventory& to);
  static void Reflect(engine::TypeBuilder<MKT_InventoryController>& t);
};

class MKT_StandartInventoryController : public MKT_InventoryController {
  DRESSUP_OBJECT(MKT_StandartInventoryController, MKT_InventoryController)

 public:
  std::vector<engine::Handle<MKT_AbstractInventory>> notTransferBlackList;
  bool transferWithSameControllerOnly = false;
  bool Transfer(const ItemRequest& item, Inventory& from, Inventory& to) override;
  static void Reflect(engine::TypeBuilder<MKT_StandartInventoryController>& t);
};

}  // namespace Loom::MKT
