/*
 * Turns label markup into plain code points plus one style index for each of them. ParseRichText
 * decodes the UTF-8 text and walks it once, keeping a stack of colours and a depth for italic and
 * bold; each accepted tag updates these and selects a style from a shared table. Colour values go
 * through ParseMarkupColor, and a tag it refuses is copied to the output as ordinary text.
 */
#include "engine/render/rich_text.h"

#include <algorithm>
#include <cctype>

#include "engine/render/utf8.h"

namespace engine {

namespace {

struct NamedColor {
  const char* name;
  std::uint32_t rgb;
};
constexpr NamedColor kNames[] = {
    {"aqua", 0x00FFFF},      {"black", 0x000000},   {"blue", 0x0000FF},    {"brown", 0xA52A2A},  {"cyan", 0x00FFFF},
    {"darkblue", 0x0000A0},  {"fuchsia", 0xFF00FF}, {"green", 0x008000},   {"grey", 0x808080},   {"gray", 0x808080},
    {"lightblue", 0xADD8E6}, {"lime", 0x00FF00},    {"magenta", 0xFF00FF}, {"maroon", 0x800000}, {"navy", 0x000080},
    {"olive", 0x808000},     {"orange", 0xFFA500},  {"purple", 0x800080},  {"red", 0xFF0000},    {"silver", 0xC0C0C0},
    {"teal", 0x008080},      {"white", 0xFFFFFF},   {"yellow", 0xFFFF00},
};

int HexDigit(char32_t c) {
  if (c >= '0' && c <= '9') return static_cast<int>(c - '0');
  if (c >= 'a' && c <= 'f') return static_cast<int>(c - 'a' + 10);
  if (c >= 'A' && c <= 'F') return static_cast<int>(c - 'A' + 10);
  return -1;
}

// Compares code points with bytes one to one, which is enough because the tag names it is given
// are ASCII.
bool Equals(std::u32string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i)
    if (a[i] != static_cast<unsigned char>(b[i])) return false;
  return true;
}

// Replaces each non-ASCII code point with '?', which is neither a hex digit nor part of a colour
// name, so such a value is refused.
std::string Ascii(std::u32string_view s) {
  std::string out;
  for (char32_t c : s) out.push_back(c < 0x80 ? static_cast<char>(c) : '?');
  return out;
}

}  // namespace

// Leaves `out` untouched when it returns false.
bool ParseMarkupColor(std::string_view text, Color& out) {
  if (!text.empty() && text.front() == '#') {
    std::string_view hex = text.substr(1);
    const std::size_t n = hex.size();
    if (n != 3 && n != 4 && n != 6 && n != 8) return false;
    int v[8] = {};
    for (std::size_t i = 0; i < n; ++i)
      if ((v[i] = HexDigit(static_cast<unsigned char>(hex[i]))) < 0) return false;
    auto channel = [&](int i) -> float {
      // Short forms double the digit: 8 becomes 8 * 17 = 136, the same as 0x88, and F becomes 255.
      if (n <= 4) return static_cast<float>(v[i] * 17) / 255.0f;
      return static_cast<float>(v[2 * i] * 16 + v[2 * i + 1]) / 255.0f;
    };
    out = Color{channel(0), channel(1), channel(2), (n == 4 || n == 8) ? channel(3) : 1.0f};
    return true;
  }
  // Names match in any letter case but are not trimmed, so a space around one makes it unknown.
  std::string lower(text);
  std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return std::tolower(c); });
  for (const auto& nc : kNames)
    if (lower == nc.name) {
      out = Color{((nc.rgb >> 16) & 0xFF) / 255.0f, ((nc.rgb >> 8) & 0xFF) / 255.0f, (nc.rgb & 0xFF) / 255.0f, 1};
      return true;
    }
  return false;
}

RichText ParseRichText(std::string_view utf8Text, Color base, bool markup) {
  RichText rt;
  rt.styles.push_back(RichStyle{base, false, false});
  const std::u32string src = utf8::Decode(utf8Text);
  if (!markup) {
    rt.text = src;
    rt.style.assign(src.size(), 0);
    return rt;
  }
  // The base colour stays at the bottom, since a closing tag pops only while more than one entry
  // is left; back() is therefore valid throughout.
  std::vector<Color> colors{base};
  // Depths instead of flags, so an inner closing tag does not end an outer one. Italic, bold and
  // colour are tracked separately and may close in any order.
  int italic = 0, bold = 0;
  std::uint16_t current = 0;
  auto restyle = [&] {
    RichStyle s{colors.back(), italic > 0, bold > 0};
    auto it = std::find(rt.styles.begin(), rt.styles.end(), s);
    // Equal styles share an entry. Indices are 16 bits wide, so once the table is full a new style
    // falls back to the base style, index 0.
    if (it == rt.styles.end() && rt.styles.size() < 0xFFFF) it = rt.styles.insert(rt.styles.end(), s);
    current = it == rt.styles.end() ? 0 : static_cast<std::uint16_t>(it - rt.styles.begin());
  };
  rt.text.reserve(src.size());
  rt.style.reserve(src.size());
  std::size_t i = 0;
  while (i < src.size()) {
    if (src[i] == U'<') {
      const std::size_t close = src.find(U'>', i + 1);
      if (close != std::u32string::npos) {
        std::u32string_view tag(src.data() + i + 1, close - i - 1);
        bool known = true;
        if (Equals(tag, "i")) {
          ++italic;
        } else if (Equals(tag, "/i") && italic > 0) {
          --italic;
        } else if (Equals(tag, "b")) {
          ++bold;
        } else if (Equals(tag, "/b") && bold > 0) {
          --bold;
        } else if (Equals(tag, "/color") && colors.size() > 1) {
          colors.pop_back();
        } else if (tag.size() > 6 && Equals(tag.substr(0, 6), "color=")) {
          std::u32string_view value = tag.substr(6);
          // The length check keeps a lone quote from being taken as both the opening and the
          // closing one.
          if (value.size() >= 2 && (value.front() == U'"' || value.front() == U'\'') && value.back() == value.front())
            value = value.substr(1, value.size() - 2);
          Color c;
          known = ParseMarkupColor(Ascii(value), c);
          if (known) colors.push_back(c);
        } else {
          known = false;
        }
        if (known) {
          restyle();
          i = close + 1;
          continue;
        }
      }
    }
    // Reached for normal text and for a '<' that starts no accepted tag. Only that one character
    // is copied and the scan goes on behind it, so a valid tag later in the text is still found.
    rt.text.push_back(src[i]);
    rt.style.push_back(current);
    ++i;
  }
  return rt;
}

}  // namespace engine
