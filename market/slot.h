// One equipment slot: its limits, its lock flags, its white lists and what it holds.
#pragma once

#include <string>
#include <vector>

#include "market/abstract_inventory.h"
#include "market/item_instance.h"

namespace Loom::MKT {

enum class MKT_SlotType { Countable = 0, Unique = 1, All = 2 };

struct MKT_Slot {
  std::string name;
  float minCount = 1;
  float maxCount = 1;
  MKT_SlotType type = MKT_SlotType::Countable;
  InstancePtr item;
  bool interactable = true;
  bool deEquipOnly = false;
  std::vector<engine::Handle<MKT_AbstractInventory>> whiteLists;

  bool isEquipted() const { return item != nullptr; }

  // Holder-index bookkeeping: the item last indexed for this slot (compared only).
  mutable const MKT_ItemInstance* indexedItem_ = nullptr;

  static void Reflect(engine::TypeBuilder<MKT_Slot>& t);
};
using SlotPtr = std::shared_ptr<MKT_Slot>;

}  // namespace Loom::MKT
