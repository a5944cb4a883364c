// OutfitCartView: the cart screen of the dress-up scene — one text line per cart line of an
// inventory (the look's name and its price) and the totals per currency.
#pragma once

#include <string>

#include "engine/core/component.h"
#include "engine/core/handle.h"
#include "engine/ui/text.h"

namespace Loom::Avatar {

class OutfitCartView : public engine::Component {
  DRESSUP_COMPONENT(OutfitCartView, engine::Component)

 public:
  std::string inventory = "Inventory";
  engine::Handle<engine::Text> lines;
  engine::Handle<engine::Text> totals;

  void OnEnable() override { Reflesh(); }
  void Reflesh();

  static void Reflect(engine::TypeBuilder<OutfitCartView>& t);
};

}  // namespace Loom::Avatar
