// FontConverter: swaps one font for another on every loaded label, scaling the font size,
// under a conversion name (the language screen converts to a font with Arabic glyphs when a
// right-to-left language is chosen), and undoes it exactly.
//
// The labels are the ones loaded when the converter is first used; labels made later are
// never converted. Undoing skips labels that are gone and labels whose font someone else has
// changed meanwhile. A ratio that is not a positive number is used as 1 (with a warning), so
// undoing never divides by zero. Main thread only.
#pragma once

#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/handle.h"
#include "engine/render/font.h"

namespace engine {
class Text;
}

namespace Loom::DIL {

struct FontConvertation {
  std::string name;
  engine::Handle<engine::Font> previousFont;
  engine::Handle<engine::Font> nextFont;
  float fontSizeRatio = 1;
  // Language indices (table columns) this conversion belongs to, for ConvertForLanguage.
  std::vector<int> languages;
  std::vector<int> converted;
  static void Reflect(engine::TypeBuilder<FontConvertation>& t);
};

class FontConverter : public engine::Component {
  DRESSUP_COMPONENT(FontConverter, engine::Component)

 public:
  std::vector<FontConvertation> convertations;

  void Convert(const std::string& name);
  void DeConvert(const std::string& name);
  void DeConvertAll();
  // For a language switch (one event-list call with the new index): applies every
  // conversion whose `languages` hold `lang` and undoes every other one that is applied, so
  // switching among languages that share a font changes nothing and no warning is written.
  void ConvertForLanguage(int lang);

  const std::vector<engine::Handle<engine::Text>>& List();
  const std::vector<std::string>& converted() const { return converted_; }

  static void Reflect(engine::TypeBuilder<FontConverter>& t);

 private:
  float Ratio(const FontConvertation& c) const;
  std::vector<engine::Handle<engine::Text>> _list;
  bool listed_ = false;
  std::vector<std::string> converted_;
};

}  // namespace Loom::DIL
