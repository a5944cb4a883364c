/*
 * Compares the shop's balance with the last one drawn and rewrites the label only on a difference;
 * shown_ covers a first balance of 0, which would otherwise equal last_'s initial value.
 */
#include "avatar/balance_text.h"

#include "avatar/outfit_shop.h"
#include "avatar/screen_text.h"
#include "engine/core/game_object.h"

namespace Loom::Avatar {

void BalanceText::LateUpdate() {
  const float now = OutfitShop::Current().Balance(currency);
  if (!shown_ || now != last_) Reflesh();
}

void BalanceText::Reflesh() {
  engine::Text* t = label ? label.get() : GetComponent<engine::Text>();
  last_ = OutfitShop::Current().Balance(currency);
  shown_ = true;
  if (t) t->SetText(AmountText(last_));
}

void BalanceText::Reflect(engine::TypeBuilder<BalanceText>& t) {
  t.Field("currency", &BalanceText::currency).Field("label", &BalanceText::label).Method("Reflesh", &BalanceText::Reflesh);
}

}  // namespace Loom::Avatar
