// EquipmentOutfit: the shop's equipment set dresses the avatar. It sits on the shop screen and
// hears the market's "Market/MKT_Equip" and "Market/MKT_Dequip" bullets for the set
// `equipmentName`: an item put into a slot is worn on its part (the item's "category"
// property) in the stored outfit the dress-up screen shows at start (and on the avatar at
// once when one is on this screen); an item taken off leaves its part at the part's default,
// unless the part shows another look by then. Items of other sets, and items that name no
// part, leave the outfit alone. Main thread only.
#pragma once

#include <string>

#include "engine/core/handle.h"
#include "events/game_event_listener.h"

namespace Loom::VAR {
class V_StringValue;
}

namespace Loom::Avatar {

class EquipmentOutfit : public GMES::GameEventListener {
  DRESSUP_COMPONENT(EquipmentOutfit, GMES::GameEventListener)

 public:
  std::string equipmentName = "Outfit";
  // The stored outfit variable (the one the dress-up screen's outfit keeper uses).
  engine::Handle<VAR::V_StringValue> storage;

  GMES::ListenerState OnFire(const std::string& event_name) override;

  // Wears (or takes off) the look of definition `look`; false when it names no part or no
  // definition, or when nothing changed.
  bool Wear(const std::string& look, bool on);

  static void Reflect(engine::TypeBuilder<EquipmentOutfit>& t);
};

}  // namespace Loom::Avatar
