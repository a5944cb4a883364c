/*
 * Turns equip and dequip bullets into edits of the stored outfit text. OnFire checks the set, cuts
 * the item name from a path and hands it to Wear, which finds the item's part, parses the stored
 * text, changes that part and writes the text back. OnFire returns PASS whatever happens.
 */
#include "avatar/equipment_outfit.h"

#include "avatar/girl_data.h"
#include "avatar/girl_viewer.h"
#include "engine/log/log.h"
#include "events/game_manager.h"
#include "market/item.h"
#include "vars/v_string_value.h"

namespace Loom::Avatar {

GMES::ListenerState EquipmentOutfit::OnFire(const std::string& event_name) {
  const bool on = event_name == "Market/MKT_Equip";
  if (!on && event_name != "Market/MKT_Dequip") return GMES::ListenerState::PASS;
  GMES::GameManager* hub = GMES::GameManager::Instance();
  if (!hub) return GMES::ListenerState::PASS;
  auto it = hub->last_event_parameters.find(event_name);
  // "Market/MKT_Equip 'Set' 'slot' 'from path' 'slot path' count"; "Market/MKT_Dequip 'Set'
  // 'slot' 'slot path' 'to path' count": the set comes first and the item's definition ends
  // the third path ("...@Bag2").
  if (it == hub->last_event_parameters.end() || it->second.size() < 4 || it->second[1] != equipmentName)
    return GMES::ListenerState::PASS;
  // The set is at index 1, so index 3 is the third argument: the source path on equip, the slot
  // path on dequip. In "inventory:Inventory@index:11@EqTote" the last @ precedes EqTote, which
  // becomes the look.
  const std::string& path = it->second[3];
  const auto at = path.rfind('@');
  if (at == std::string::npos || at + 1 >= path.size()) {
    engine::Log::Warning("EquipmentOutfit: no item in the path " + path);
    return GMES::ListenerState::PASS;
  }
  Wear(path.substr(at + 1), on);
  return GMES::ListenerState::PASS;
}

bool EquipmentOutfit::Wear(const std::string& look, bool on) {
  MKT::MKT_Item* def = MKT::MKT_Item::Find(look);
  MKT::PropertyPtr category = def ? def->GetProperty("category") : nullptr;
  const std::string part = category ? category->value.stringValue() : std::string();
  if (part.empty()) return false;
  VAR::V_StringValue* var = storage.get();
  if (!var) {
    engine::Log::Warning("EquipmentOutfit: no storage variable; the equipment does not dress the avatar");
    return false;
  }
  std::shared_ptr<GirlData> outfit = var->Value.empty() ? nullptr : GirlData::FromText(var->Value);
  if (!outfit) {
    if (!var->Value.empty()) {
      // Not ours to throw away: the dress-up screen reports it and keeps it until it saves.
      engine::Log::Warning("EquipmentOutfit: the stored outfit is not a saved outfit; left as it is");
      return false;
    }
    // An empty variable means nothing is stored yet, so the edit starts from a whole default
    // outfit.
    outfit = GirlData::Default();
  }
  const std::string worn = outfit->Has(part) ? outfit->Get(part) : std::string();
  // Taking off counts only while the part still shows that look: with EqClutch worn, removing
  // EqTote leaves next equal to worn.
  std::string next = worn;
  if (on) next = look;
  else if (worn == look) next = GirlData::Default(outfit.get())->Get(part);
  // A repeated equip of the worn look also stops here, without a write or a call to the viewer.
  if (next == worn) return false;
  outfit->Set(part, next);
  var->Value = outfit->Serialize();
  // Runs after the stored text is updated, so without a viewer the change is still kept.
  if (GirlViewer* viewer = GirlViewer::Instance()) viewer->Change(part, next);
  engine::Log::Info("EquipmentOutfit: " + part + " shows " + next);
  return true;
}

void EquipmentOutfit::Reflect(engine::TypeBuilder<EquipmentOutfit>& t) {
  t.Field("equipmentName", &EquipmentOutfit::equipmentName)
      .Field("storage", &EquipmentOutfit::storage)
      .Method("Wear", &EquipmentOutfit::Wear);
}

}  // namespace Loom::Avatar
