// Equipment sets: a named, fixed array of slots, each holding at most one item taken out of
// an inventory. The rules (kinds, count limits, locks, white lists) are the set's
// MKT_EquipmentController's.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "market/item_request.h"
#include "market/slot.h"

namespace Loom::MKT {

class Inventory;
class MKT_EquipmentController;

class MKT_Equipments : public engine::DataAsset {
  DRESSUP_OBJECT(MKT_Equipments, engine::DataAsset)

 public:
  std::vector<SlotPtr> slots;
  static void Reflect(engine::TypeBuilder<MKT_Equipments>& t) { t.Field("slots", &MKT_Equipments::slots); }
};

class Equipments {
 public:
  using ReflectBase = void;
  virtual ~Equipments() = default;

  std::string name;
  bool overwrite = false;
  engine::Handle<MKT_Equipments> equipments;
  engine::Handle<MKT_EquipmentController> equipmentController;

  // The slot array (empty without a definition).
  const std::vector<SlotPtr>& slots() const;

  bool CanEquip(const ItemRequest& item, int slot, Inventory& from);
  bool Equip(const ItemRequest& item, int slot, Inventory& from);
  bool DeEquip(int slot, Inventory& to);
  ItemRequest GetItemRequestFor(int slot, const InstancePtr& instance);
  SlotPtr GetSlot(int id) const;
  SlotPtr GetSlot(const std::string& name) const;
  int GetSlotId(const std::string& name) const;

  static void Reflect(engine::TypeBuilder<Equipments>& t);
};

using EquipmentsPtr = std::shared_ptr<Equipments>;

}  // namespace Loom::MKT
