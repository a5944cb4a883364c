/*
 * Finds a set's slots by index or name and forwards equipping calls to the set's controller,
 * passing the set itself along as the place to work on. Without a controller the calls return
 * false or an empty request. Without a definition the lookups find nothing, so callers get null or
 * -1.
 */
#include "market/equipments.h"

#include "engine/log/log.h"
#include "market/equipment_controller.h"
#include "market/inventory.h"

namespace Loom::MKT {

const std::vector<SlotPtr>& Equipments::slots() const {
  // Static because a reference is returned; a local vector would leave it dangling.
  static const std::vector<SlotPtr> none;
  MKT_Equipments* e = equipments.get();
  return e ? e->slots : none;
}

namespace {
MKT_EquipmentController* ControllerOr(const Equipments& e, const char* what) {
  MKT_EquipmentController* c = e.equipmentController.get();
  // A null what keeps this silent, which lets CanEquip be asked repeatedly without filling the
  // log.
  if (!c && what) engine::Log::Info(std::string("EquipmentController : ") + what + " function not set");
  return c;
}
}  // namespace

bool Equipments::CanEquip(const ItemRequest& item, int slot, Inventory& from) {
  auto* c = ControllerOr(*this, nullptr);
  return c && c->CanEquip(item, from, *this, slot);
}
bool Equipments::Equip(const ItemRequest& item, int slot, Inventory& from) {
  auto* c = ControllerOr(*this, "Equip");
  return c && c->Equip(item, from, *this, slot);
}
bool Equipments::DeEquip(int slot, Inventory& to) {
  auto* c = ControllerOr(*this, "DeEquip");
  return c && c->DeEquip(to, *this, slot);
}
ItemRequest Equipments::GetItemRequestFor(int slot, const InstancePtr& instance) {
  auto* c = ControllerOr(*this, "GetItemRequestFor");
  return c ? c->GetItemRequestFor(slot, instance, *this) : ItemRequest();
}

SlotPtr Equipments::GetSlot(int id) const {
  const auto& s = slots();
  // With three slots, 0 to 2 are valid and other ids give null. An entry within range may itself
  // be null.
  return id >= 0 && static_cast<std::size_t>(id) < s.size() ? s[id] : nullptr;
}

SlotPtr Equipments::GetSlot(const std::string& n) const {
  // The first match wins if names repeat.
  for (const auto& s : slots())
    if (s && s->name == n) return s;
  return nullptr;
}

int Equipments::GetSlotId(const std::string& n) const {
  const auto& s = slots();
  for (std::size_t i = 0; i < s.size(); ++i)
    if (s[i] && s[i]->name == n) return static_cast<int>(i);
  // GetSlot refuses -1, so this result can be passed on to it unchecked.
  return -1;
}

void Equipments::Reflect(engine::TypeBuilder<Equipments>& t) {
  t.Field("name", &Equipments::name)
      .Field("overwrite", &Equipments::overwrite)
      .Field("equipments", &Equipments::equipments)
      .Field("equipmentController", &Equipments::equipmentController);
}

}  // namespace Loom::MKT
