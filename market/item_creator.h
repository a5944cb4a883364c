// MKT_ItemCreator: grants new items into a named inventory from designer-bound event lists
// (reward buttons, purchase flows). Each grant adds a fresh instance built from a template.
#pragma once

#include <string>

#include "engine/core/component.h"
#include "market/item_instance.h"

namespace Loom::VAR {
class V_FloatValue;
}

namespace Loom::MKT {

class MKT_ItemCreator : public engine::Component {
  DRESSUP_COMPONENT(MKT_ItemCreator, engine::Component)

 public:
  std::string targetInventory = "Inventory";
  CountablePtr countable;
  UniquePtr unique;

  void GiveCountable();
  void GiveCountable(float value);
  // The variable's current value as the count (built when the variables module is).
  void GiveCountable(VAR::V_FloatValue* value);
  void GiveUnique();

  static void Reflect(engine::TypeBuilder<MKT_ItemCreator>& t);
};

}  // namespace Loom::MKT
