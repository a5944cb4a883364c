/*
 * Copies variables to labels by polling on every update, so a change shows without a notification,
 * and leaves the label alone while the variable is missing.
 */
#include "vars/translate_var_to_text.h"

#include "engine/core/game_object.h"
#include "engine/ui/text.h"
#include "vars/number_text.h"
#include "vars/text_translator.h"
#include "vars/v_float_value.h"
#include "vars/v_string_value.h"

namespace Loom::VAR {

void TranslateVARtoText::Update() {
  V_StringValue* v = var.get();
  engine::Text* label = GetComponent<engine::Text>();
  if (!v || !label) return;
  // Without a language system the text is shown as it is rather than not at all.
  label->SetText(TranslateText(v->Value, true).value_or(v->Value));
}

void TranslateVARtoText::Reflect(engine::TypeBuilder<TranslateVARtoText>& t) { t.Field("var", &TranslateVARtoText::var); }

// The label is looked up once, here; one added later is not picked up, because Update reads only
// this handle. TranslateVARtoText searches again on each update instead.
void ShowFloatValue::Start() { text = GetComponent<engine::Text>(); }

void ShowFloatValue::Update() {
  engine::Text* label = text.get();
  V_FloatValue* v = value.get();
  if (!label || !v) return;
  label->SetText(FormatGeneral(v->Value));
}

void ShowFloatValue::Reflect(engine::TypeBuilder<ShowFloatValue>& t) { t.Field("value", &ShowFloatValue::value); }

}  // namespace Loom::VAR
