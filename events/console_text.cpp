/*
 * Wraps text in colour tags and measures UTF-8 in UTF-16 units from its byte patterns, accepting
 * malformed input.
 */
#include "events/console_text.h"

namespace Loom::GMES {

std::string ConsoleSpan(std::string_view txt, std::string_view color) {
  std::string out;
  out.reserve(txt.size() + color.size() + 17);
  out += "<color=";
  out += color;
  out += '>';
  out += txt;
  out += "</color>";
  return out;
}

std::string ConsoleLine(std::string_view txt, std::string_view color) { return "\n " + ConsoleSpan(txt, color); }

std::size_t Utf16Length(std::string_view s) {
  std::size_t units = 0;
  for (std::size_t i = 0; i < s.size();) {
    const auto c = static_cast<unsigned char>(s[i]);
    // A sequence that is cut short falls back to single bytes: E2 82 at the end of the text counts
    // two, while a complete E2 82 AC counts one.
    std::size_t len = c < 0x80 ? 1 : (c >> 5) == 0x6 ? 2 : (c >> 4) == 0xE ? 3 : (c >> 3) == 0x1E ? 4 : 1;
    if (i + len > s.size()) len = 1;
    for (std::size_t k = 1; k < len; ++k)
      if ((static_cast<unsigned char>(s[i + k]) & 0xC0) != 0x80) {
        len = 1;
        break;
      }
    units += len == 4 ? 2 : 1;
    i += len;
  }
  return units;
}

}  // namespace Loom::GMES
