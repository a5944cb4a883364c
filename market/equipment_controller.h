// Equipping and taking off rules. The base refuses; the standard rules check the slot's kind,
// count range, locks and white lists and move stacks as amounts, unique items as themselves.
#pragma once

#include "market/item_request.h"

namespace Loom::MKT {

class Inventory;
class Equipments;

class MKT_EquipmentController : public engine::DataAsset {
  DRESSUP_OBJECT(MKT_EquipmentController, engine::DataAsset)

 public:
  virtual bool CanEquip(const ItemRequest& item, Inventory& from, Equipments& to, int slot);
  virtual bool Equip(const ItemRequest& item, Inventory& from, Equipments& to, int slot);
  virtual bool DeEquip(Inventory& to, Equipments& from, int slot);
  virtual ItemRequest GetItemRequestFor(int slot, const InstancePtr& instance, Equipments& to);
  static void Reflect(engine::TypeBuilder<MKT_EquipmentController>&) {}
};

class MKT_StandartEquipmentController : public MKT_EquipmentController {
  DRESSUP_OBJECT(MKT_StandartEquipmentController, MKT_EquipmentController)

 public:
  bool CanEquip(const ItemRequest& item, Inventory& from, Equipments& to, int slot) override;
  bool Equip(const ItemRequest& item, Inventory& from, Equipments& to, int slot) override;
  bool DeEquip(Inventory& to, Equipments& from, int slot) override;
  ItemRequest GetItemRequestFor(int slot, const InstancePtr& instance, Equipments& to) override;
  static void Reflect(engine::TypeBuilder<MKT_StandartEquipmentController>&) {}
};

}  // namespace Loom::MKT
