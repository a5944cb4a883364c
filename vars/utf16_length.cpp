#include "vars/utf16_length.h"

namespace Loom::VAR {

namespace {
// Decodes one letter at `i`; returns its byte length (1 for an invalid byte) and its code
// point (U+FFFD for an invalid byte).
std::size_t Next(std::string_view s, std::size_t i, char32_t& cp) {
  const auto b = static_cast<unsigned char>(s[i]);
  std::size_t len = b < 0x80 ? 1 : (b >> 5) == 6 ? 2 : (b >> 4) == 14 ? 3 : (b >> 3) == 30 ? 4 : 0;
  if (len == 0 || i + len > s.size()) {
    cp = 0xFFFD;
    return 1;
  }
  cp = len == 1 ? b : len == 2 ? (b & 0x1F) : len == 3 ? (b & 0x0F) : (b & 0x07);
  for (std::size_t k = 1; k < len; ++k) {
    const auto c = static_cast<unsigned char>(s[i + k]);
    if ((c & 0xC0) != 0x80) {
      cp = 0xFFFD;
      return 1;
    }
    cp = (cp << 6) | (c & 0x3F);
  }
  return len;
}

bool IsWhite(char32_t c) {
  return c == ' ' || (c >= 0x09 && c <= 0x0D) || c == 0x85 || c == 0xA0 || c == 0x1680 || (c >= 0x2000 && c <= 0x200A) ||
         c == 0x2028 || c == 0x2029 || c == 0x202F || c == 0x205F || c == 0x3000;
}
}  // namespace

std::size_t Utf16Length(std::string_view text) {
  std::size_t units = 0;
  char32_t cp;
  for (std::size_t i = 0; i < text.size();) {
    i += Next(text, i, cp);
    units += cp >= 0x10000 ? 2 : 1;
  }
  return units;
}

std::string Utf16Prefix(std::string_view text, std::size_t units) {
  std::size_t used = 0, i = 0;
  char32_t cp;
  while (i < text.size()) {
    const std::size_t len = Next(text, i, cp);
    const std::size_t u = cp >= 0x10000 ? 2 : 1;
    if (used + u > units) break;
    used += u;
    i += len;
  }
  return std::string(text.substr(0, i));
}

std::string TrimWhiteSpace(std::string_view text) {
  std::size_t begin = 0, end = text.size();
  char32_t cp;
  while (begin < end) {
    const std::size_t len = Next(text, begin, cp);
    if (!IsWhite(cp)) break;
    begin += len;
  }
  // Walk back to the start of each last letter.
  while (end > begin) {
    std::size_t start = end - 1;
    while (start > begin && (static_cast<unsigned char>(text[start]) & 0xC0) == 0x80 && end - start < 4) --start;
    const std::size_t len = Next(text, start, cp);
    if (start + len != end) {  // not a whole letter: treat the last byte alone
      start = end - 1;
      cp = 0xFFFD;
    }
    if (!IsWhite(cp)) break;
    end = start;
  }
  return std::string(text.substr(begin, end - begin));
}

}  // namespace Loom::VAR
