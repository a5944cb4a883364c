/*
 * Moves items between an inventory and one equipment slot, and fires a bullet once a move is
 * complete. The base class turns requests down, while the standard class applies the slot's rules.
 * There, Equip first asks CanEquip, then empties an occupied slot through its own DeEquip, and
 * only then fills it. Item paths are read at set moments along the way, because they name the
 * place where an item sits at that time.
 */
#include "market/equipment_controller.h"

#include "engine/log/log.h"
#include "market/bullets.h"
#include "market/equipments.h"
#include "market/inventory.h"
#include "market/manager.h"
#include "market/number_text.h"

namespace Loom::MKT {

// Refuses without a log line, unlike Equip, DeEquip and GetItemRequestFor below.
bool MKT_EquipmentController::CanEquip(const ItemRequest&, Inventory&, Equipments&, int) { return false; }
bool MKT_EquipmentController::Equip(const ItemRequest&, Inventory&, Equipments&, int) {
  engine::Log::Info("EquipmentController : Equip function not set");
  return false;
}
bool MKT_EquipmentController::DeEquip(Inventory&, Equipments&, int) {
  engine::Log::Info("EquipmentController : DeEquip function not set");
  return false;
}
ItemRequest MKT_EquipmentController::GetItemRequestFor(int, const InstancePtr&, Equipments&) {
  engine::Log::Info("EquipmentController : GetItemRequestFor function not set");
  return {};
}

bool MKT_StandartEquipmentController::CanEquip(const ItemRequest& item, Inventory& from, Equipments& to, int slot) {
  SlotPtr s = to.GetSlot(slot);
  if (!s || !s->interactable || s->deEquipOnly) return false;
  if (!item.item || !item.item->type) return false;
  // Both limits are inclusive: with limits 1 and 3, a count of 3 passes while 4 and 0.5 fail. The
  // negated form also refuses a NaN count.
  if (!(s->minCount <= item.count && item.count <= s->maxCount)) return false;
  // Compares with the source's total for the type, not with the stack inside the request.
  if (item.count > from.Count(*item.item->type)) return false;
  const bool stack = item.item->IsCountable();
  // A unique item is equipped only out of the container that holds that very instance.
  if (!stack && !from.Exist(item.item.get())) return false;
  if (s->type == MKT_SlotType::Unique && stack) return false;
  if (s->type == MKT_SlotType::Countable && !stack) return false;
  if (!s->whiteLists.empty()) {
    // One matching list is enough. Null entries are skipped, so a slot whose entries are all null
    // accepts nothing.
    bool listed = false;
    for (const auto& l : s->whiteLists) listed = listed || (l && l->Contains(*item.item->type));
    if (!listed) return false;
  }
  return true;
}

bool MKT_StandartEquipmentController::Equip(const ItemRequest& item, Inventory& from, Equipments& to, int slot) {
  if (!CanEquip(item, from, to, slot)) return false;
  SlotPtr s = to.GetSlot(slot);
  if (s->item && !DeEquip(from, to, slot)) return false;
  // Read after the old item has gone back, which can shift positions, and before the new item
  // leaves the inventory.
  const std::string ps = MKT_Manager::GetItemPath(item.item);
  if (item.item->IsCountable()) {
    // The slot gets its own stack object: equipping 2 of 5 arrows leaves 3 in the source.
    s->item = std::make_shared<MKT_ItemCountable>(item.item->type, item.count);
    from.Decrease(item);
  } else {
    s->item = item.item;
    from.Remove(item.item);
  }
  const std::string pslot = MKT_Manager::GetItemPath(s->item);
  FireBullet("Market/MKT_Equip " + Quoted(to.name) + " " + Quoted(std::to_string(slot)) + " " + Quoted(ps) + " " +
             Quoted(pslot) + " " + FormatNumber(item.count));
  return true;
}

bool MKT_StandartEquipmentController::DeEquip(Inventory& to, Equipments& from, int slot) {
  SlotPtr s = from.GetSlot(slot);
  // deEquipOnly is not tested here, so such a slot can still be emptied, while a slot that is not
  // interactable can be neither filled nor emptied.
  if (!s || !s->interactable || !s->item) return false;
  const std::string pslot = MKT_Manager::GetItemPath(s->item);
  std::string c;
  InstancePtr returned;
  if (auto stack = AsCountable(s->item)) {
    c = FormatNumber(stack->count);
    to.Increase(ItemRequest(stack, stack->count));
    // The amount may have merged into a stack already held, so the destination path comes from the
    // inventory's own stack of that type.
    returned = stack->type ? to.GetItem(*stack->type) : nullptr;
  } else {
    c = "1";
    to.Add(s->item);
    returned = s->item;
  }
  const std::string pdest = MKT_Manager::GetItemPath(returned);
  // Cleared last, so that the item's path still names the slot while the inventory takes it in.
  s->item = nullptr;
  FireBullet("Market/MKT_Dequip " + Quoted(from.name) + " " + Quoted(std::to_string(slot)) + " " + Quoted(pslot) + " " +
             Quoted(pdest) + " " + c);
  return true;
}

ItemRequest MKT_StandartEquipmentController::GetItemRequestFor(int slot, const InstancePtr& instance, Equipments& to) {
  SlotPtr s = to.GetSlot(slot);
  if (!s || !instance) return {};
  if (!instance->IsCountable() && s->type != MKT_SlotType::Countable) return ItemRequest(instance, 1);
  // Offers exactly minCount: with a minimum of 2, a stack of 5 yields 2 and a stack of 1 yields an
  // empty request. Locks and white lists are left to CanEquip.
  if (auto stack = AsCountable(instance); stack && s->type != MKT_SlotType::Unique && stack->count >= s->minCount)
    return ItemRequest(instance, s->minCount);
  return {};
}

}  // namespace Loom::MKT
