/*
 * Registers a slot's settings and held item as writable reflected fields; the bookkeeping pointer
 * indexedItem_ is left out.
 */
#include "market/slot.h"


namespace Loom::MKT {

void MKT_Slot::Reflect(engine::TypeBuilder<MKT_Slot>& t) {
  t.Field("name", &MKT_Slot::name)
      .Field("minCount", &MKT_Slot::minCount)
      .Field("maxCount", &MKT_Slot::maxCount)
      .Field("type", &MKT_Slot::type)
      .Field("item", &MKT_Slot::item)
      .Field("interactable", &MKT_Slot::interactable)
      .Field("deEquipOnly", &MKT_Slot::deEquipOnly)
      .Field("whiteLists", &MKT_Slot::whiteLists);
  // Computed from item, so reflection can read it but not set it.
  t.ReadOnly("isEquipted", &MKT_Slot::isEquipted);
}

}  // namespace Loom::MKT
