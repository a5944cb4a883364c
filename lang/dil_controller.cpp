/*
 * Keeps a label's source text, its text before placeholder filling and the text on show in step.
 * Set stores an unfilled text and Fill derives the shown one from it, so the placeholders survive
 * for the next fill. Both write through Show, whose record of the last text lets AdoptChangedText
 * tell when other code has changed the label.
 */
#include "lang/dil_controller.h"

#include "engine/ui/text.h"
#include "lang/dil.h"
#include "lang/dil_table.h"

namespace Loom::DIL {

std::string FillPlaceholders(std::string text, const std::map<std::string, std::string>& data) {
  // Works on the result so far, in key order: with a = "${b}" and b = "x", "${a}" ends as "x".
  for (const auto& [key, value] : data) text = ReplaceAll(text, "${" + key + "}", value);
  return text;
}

std::vector<engine::Handle<DilController>>& DilController::lists() {
  static std::vector<engine::Handle<DilController>> all;
  return all;
}

DilController* DilController::Init(engine::Text* t, const std::string& f) {
  text = t;
  first = f;
  // What the label holds now is its own text, not a change made behind the controller.
  shown = t ? t->text() : std::string();
  return Track();
}

DilController* DilController::Track() {
  if (!listed_) {
    listed_ = true;
    lists().push_back(engine::Handle<DilController>(this));
  }
  return this;
}

bool DilController::AdoptChangedText() {
  engine::Text* t = text.get();
  if (!t || t->text() == shown) return false;
  first = t->text();
  textLast = first;
  shown = first;
  translated = false;
  return true;
}

void DilController::Start() {
  Track();
  if (!AdoptChangedText()) return;
  Dil* dil = Dil::Instance();
  // Language 0 needs no lookup, as the adopted text is itself the source.
  if (dil && dil->langId() != 0) dil->Process(text.get());
}

void DilController::Show(const std::string& s) {
  shown = s;
  if (engine::Text* t = text.get()) t->SetText(s);
}

DilController* DilController::Set(const std::string& t) {
  Show(t);
  textLast = t;
  // After Set("Merhaba, ${name}") with name = Ayla the label reads "Merhaba, Ayla", while textLast
  // keeps the placeholder.
  if (filled) Fill(lastFillData);
  return this;
}

DilController* DilController::AsTranslated() {
  translated = true;
  return this;
}

void DilController::ResetBack() {
  Set(first);
  translated = false;
}

void DilController::Fill(const std::map<std::string, std::string>& data) {
  filled = true;
  // Set passes lastFillData itself, which needs no copying.
  if (&data != &lastFillData) lastFillData = data;
  Show(FillPlaceholders(textLast, lastFillData));
}

void DilController::Reflect(engine::TypeBuilder<DilController>& t) {
  t.Field("text", &DilController::text)
      .Field("first", &DilController::first)
      .Field("textLast", &DilController::textLast)
      .Field("translated", &DilController::translated)
      .Field("shown", &DilController::shown)
      .Method("AsTranslated", &DilController::AsTranslated)
      .Method("ResetBack", &DilController::ResetBack)
      .Method("Set", &DilController::Set);
}

}  // namespace Loom::DIL
