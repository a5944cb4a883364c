/*
 * Turns colour texts into float channels and back. ParseHtmlColor branches on the first character:
 * without '#' the lower-cased text is looked up as a name, otherwise the number of digits picks
 * the layout. ToHtmlStringRGBA writes the eight-digit form, which the parser reads back to within
 * rounding.
 */
#include "avatar/html_color.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cmath>

namespace Loom::Avatar {
namespace {

int Hex(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

struct Named {
  std::string_view name;
  engine::Color c;
};
constexpr std::array<Named, 12> kNames = {{
    {"red", {1, 0, 0, 1}},     {"cyan", {0, 1, 1, 1}},   {"blue", {0, 0, 1, 1}},
    {"darkblue", {0, 0, 0.627451f, 1}}, {"lightblue", {0.678431f, 0.847059f, 0.901961f, 1}},
    {"purple", {0.501961f, 0, 0.501961f, 1}}, {"yellow", {1, 1, 0, 1}}, {"lime", {0, 1, 0, 1}},
    {"fuchsia", {1, 0, 1, 1}}, {"white", {1, 1, 1, 1}},  {"black", {0, 0, 0, 1}}, {"grey", {0.501961f, 0.501961f, 0.501961f, 1}},
}};

}  // namespace

std::optional<engine::Color> ParseHtmlColor(std::string_view text) {
  if (text.empty()) return std::nullopt;
  if (text[0] != '#') {
    std::string lower(text);
    std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return std::tolower(c); });
    for (const auto& n : kNames)
      if (n.name == lower) return n.c;
    return std::nullopt;
  }
  std::string_view hex = text.substr(1);
  // Must come before the lambdas below run: they do arithmetic on Hex's result and would turn its
  // -1 into a wrong colour.
  for (char c : hex)
    if (Hex(c) < 0) return std::nullopt;
  auto byte = [&](std::size_t i) { return (Hex(hex[i]) * 16 + Hex(hex[i + 1])) / 255.0f; };
  // Times 17 repeats the digit: 8 gives 136, the same as 88 in the long form.
  auto nibble = [&](std::size_t i) { return Hex(hex[i]) * 17 / 255.0f; };
  switch (hex.size()) {
    case 3: return engine::Color{nibble(0), nibble(1), nibble(2), 1};
    case 4: return engine::Color{nibble(0), nibble(1), nibble(2), nibble(3)};
    case 6: return engine::Color{byte(0), byte(2), byte(4), 1};
    case 8: return engine::Color{byte(0), byte(2), byte(4), byte(6)};
    default: return std::nullopt;
  }
}

std::string ToHtmlStringRGBA(engine::Color c) {
  static constexpr char kDigits[] = "0123456789ABCDEF";
  std::string out = "#";
  for (float ch : {c.r, c.g, c.b, c.a}) {
    // Clamping first keeps v within two digits. For example, 0.5 scales to 127.5 and rounds to
    // 128, written as 8 and 0.
    int v = static_cast<int>(std::lround(std::clamp(ch, 0.0f, 1.0f) * 255.0f));
    out += kDigits[v >> 4];
    out += kDigits[v & 15];
  }
  return out;
}

}  // namespace Loom::Avatar
