/*
 * Moves labels between fonts by named conversion and back. List collects the labels once, Convert
 * changes those that use a conversion's previous font and records their positions in that list,
 * and DeConvert walks the recorded positions to reverse it. The positions stay meaningful because
 * the list is not rebuilt or reordered. ConvertForLanguage drives both, and converted_ holds the
 * names now applied.
 */
#include "lang/font_converter.h"

#include <algorithm>
#include <cmath>

#include "engine/log/log.h"
#include "engine/ui/text.h"

namespace Loom::DIL {

void FontConvertation::Reflect(engine::TypeBuilder<FontConvertation>& t) {
  t.Field("name", &FontConvertation::name)
      .Field("previousFont", &FontConvertation::previousFont)
      .Field("nextFont", &FontConvertation::nextFont)
      .Field("fontSizeRatio", &FontConvertation::fontSizeRatio)
      .Field("languages", &FontConvertation::languages)
      .Field("converted", &FontConvertation::converted);
}

const std::vector<engine::Handle<engine::Text>>& FontConverter::List() {
  // A separate flag, not a test for an empty list, so a scene without labels is not searched again
  // on each call.
  if (!listed_) {
    listed_ = true;
    engine::Object::ForEach([&](engine::Object& o) {
      if (auto* t = dynamic_cast<engine::Text*>(&o)) _list.emplace_back(t);
    });
  }
  return _list;
}

float FontConverter::Ratio(const FontConvertation& c) const {
  // An infinite ratio passes the second test, so the first is needed too. Convert and DeConvert
  // both ask here and so fall back to the same 1.
  if (std::isfinite(c.fontSizeRatio) && c.fontSizeRatio > 0) return c.fontSizeRatio;
  engine::Log::Warning("Font conversion " + c.name + " has ratio " + std::to_string(c.fontSizeRatio) + "; using 1");
  return 1;
}

void FontConverter::Convert(const std::string& name) {
  if (std::find(converted_.begin(), converted_.end(), name) != converted_.end()) {
    engine::Log::Warning("Already converted pls, de convert : " + name);
    return;
  }
  const auto& labels = List();
  bool found = false;
  for (auto& c : convertations) {
    if (c.name != name) continue;
    found = true;
    const float ratio = Ratio(c);
    for (std::size_t i = 0; i < labels.size(); ++i) {
      engine::Text* t = labels[i].get();
      if (!t || t->font() != c.previousFont.get()) continue;
      t->SetFont(c.nextFont.get());
      // Halves go to the even number in the default rounding mode: size 15 at ratio 1.5 gives
      // 22.5, stored as 22, and DeConvert gets 22 / 1.5 = 14.67, back to 15.
      t->SetFontSize(static_cast<int>(std::nearbyint(t->fontSize() * ratio)));
      c.converted.push_back(static_cast<int>(i));
    }
  }
  // The name counts as applied even if no label used the font, so a second Convert is refused
  // until DeConvert runs.
  if (found) converted_.push_back(name);
  else engine::Log::Warning("Convert Not Found : " + name);
}

void FontConverter::DeConvert(const std::string& name) {
  auto it = std::find(converted_.begin(), converted_.end(), name);
  if (it == converted_.end()) {
    engine::Log::Warning("Not converted pls, convert : " + name);
    return;
  }
  const auto& labels = List();
  for (auto& c : convertations) {
    if (c.name != name) continue;
    const float ratio = Ratio(c);
    for (int i : c.converted) {
      // converted is a public, reflected field, so an index need not come from Convert and is
      // checked before use.
      if (i < 0 || static_cast<std::size_t>(i) >= labels.size()) continue;
      engine::Text* t = labels[static_cast<std::size_t>(i)].get();
      if (!t || t->font() != c.nextFont.get()) continue;
      t->SetFont(c.previousFont.get());
      t->SetFontSize(static_cast<int>(std::nearbyint(t->fontSize() / ratio)));
    }
    c.converted.clear();
  }
  converted_.erase(std::find(converted_.begin(), converted_.end(), name));
}

void FontConverter::DeConvertAll() {
  for (std::size_t i = 0; i < convertations.size(); ++i) DeConvert(std::string(convertations[i].name));
}

void FontConverter::ConvertForLanguage(int lang) {
  // Undo first, so a label moves from one conversion's font to another's through its
  // original font and each ratio is undone exactly.
  std::vector<std::string> wanted, unwanted;
  for (const auto& c : convertations) {
    const bool forLang = std::find(c.languages.begin(), c.languages.end(), lang) != c.languages.end();
    auto& into = forLang ? wanted : unwanted;
    // Entries may share a name and differ in languages, so one name can land in both lists; wanted
    // then wins and the name stays applied.
    if (std::find(into.begin(), into.end(), c.name) == into.end()) into.push_back(c.name);
  }
  auto applied = [&](const std::string& n) { return std::find(converted_.begin(), converted_.end(), n) != converted_.end(); };
  for (const auto& n : unwanted)
    if (applied(n) && std::find(wanted.begin(), wanted.end(), n) == wanted.end()) DeConvert(n);
  for (const auto& n : wanted)
    if (!applied(n)) Convert(n);
}

void FontConverter::Reflect(engine::TypeBuilder<FontConverter>& t) {
  t.Field("convertations", &FontConverter::convertations)
      .Method("Convert", &FontConverter::Convert)
      .Method("DeConvert", &FontConverter::DeConvert)
      .Method("DeConvertAll", &FontConverter::DeConvertAll)
      .Method("ConvertForLanguage", &FontConverter::ConvertForLanguage);
}

}  // namespace Loom::DIL
