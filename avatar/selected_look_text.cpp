/*
 * Polls the last pressed look every frame and rewrites the label only when the press count, the
 * language or the ownership differs from what it last saw.
 */
#include "avatar/selected_look_text.h"

#include "avatar/girl_data_editor.h"
#include "avatar/outfit_shop.h"
#include "avatar/screen_text.h"
#include "engine/core/game_object.h"

namespace Loom::Avatar {

void SelectedLookText::LateUpdate() {
  const std::string& value = GirlDataEditor::LastValue();
  OutfitShop& shop = OutfitShop::Current();
  const bool owned = shop.Owns(value);
  const int lang = ScreenLanguage();
  // Ownership is compared too because a purchase leaves the press count unchanged; without it the
  // price would stay on the label.
  if (presses_ == GirlDataEditor::Presses() && language_ == lang && owned_ == owned) return;
  presses_ = GirlDataEditor::Presses();
  language_ = lang;
  owned_ = owned;
  engine::Text* t = label ? label.get() : GetComponent<engine::Text>();
  if (!t) return;
  std::string text = shop.DisplayName(value, lang);
  // A look without a display name gets no price either, which leaves the label empty.
  if (!text.empty() && !owned)
    if (auto price = shop.PriceOf(value))
      text += "  \u00B7  " + AmountText(price->amount) + " " + ScreenText(CurrencyWord(price->currency));
  t->SetText(text);
}

void SelectedLookText::Reflect(engine::TypeBuilder<SelectedLookText>& t) { t.Field("label", &SelectedLookText::label); }

}  // namespace Loom::Avatar
