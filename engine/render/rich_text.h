// Rich-text markup of labels: <color=name>, <color=#RGB[A]>, <color=#RRGGBB[AA]>, <i>, <b>,
// each closed by its </...> tag, nested freely. Tags that are not one of these, or that
// close nothing, are drawn as written (a designer sees the typo). Any thread.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/math.h"

namespace engine {

struct RichStyle {
  Color color;
  bool italic = false;
  bool bold = false;
  friend bool operator==(const RichStyle&, const RichStyle&) = default;
};

// The text without its tags, one style index per code point.
struct RichText {
  std::u32string text;
  std::vector<std::uint16_t> style;  // index into styles, same length as text
  std::vector<RichStyle> styles;     // styles[0] is the base style
};

// `markup` false: the text is taken literally in the base colour.
RichText ParseRichText(std::string_view utf8, Color base, bool markup = true);

// Colour names used in markup (cyan, orange, lime, red, white, and the usual others) and
// "#" hex forms. False when `text` is neither.
bool ParseMarkupColor(std::string_view text, Color& out);

}  // namespace engine
