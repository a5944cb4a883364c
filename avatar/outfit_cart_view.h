// OutfitCartView: the cart screen of the dress-up scene — one text line per cart line of an
// inventory (the look's display name and its price) and the totals per currency, in the
// current language (composed again when the language changes), and the purchase of the whole
// cart. A purchase the model refuses is never silent: too little money names the shortfall
// ("Not enough coins", "You need 40 more Coins"), any other refusal says the purchase failed,
// both through the hub's message banners.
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
  void LateUpdate() override;
  void Reflesh();
  // Buys the whole cart; true when it was bought. Refusals reach the banners (see above).
  bool BuyAll();

  static void Reflect(engine::TypeBuilder<OutfitCartView>& t);

 private:
  int language_ = -1;
};

}  // namespace Loom::Avatar
