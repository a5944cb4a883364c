/*
 * Turns UTF-8 text into shaped, display-ordered text, or only marks its lines as right-to-left.
 * ShapeRightToLeft decodes the whole text, hands each line to ShapeLine, and that runs FriBidi and
 * writes UTF-8 through Encode. MarkRightToLeft works on the bytes alone and shares none of these
 * steps.
 */
#include "lang/arabic_shaper.h"

#include <fribidi.h>

#include <vector>

#include "lang/csv_dictionary_reader.h"

namespace Loom::DIL {

namespace {

// Sanitizing first lets the lead byte alone give the length and keeps clean[i + k] inside the
// string. Bytes D8 B3: 0x18 shifted by 6 is 0x600, plus 0x33 gives U+0633.
std::u32string Decode(std::string_view s) {
  std::string clean(s);
  SanitizeUtf8(clean);
  std::u32string out;
  out.reserve(clean.size());
  for (std::size_t i = 0; i < clean.size();) {
    const auto b = static_cast<unsigned char>(clean[i]);
    const std::size_t len = b < 0x80 ? 1 : b < 0xE0 ? 2 : b < 0xF0 ? 3 : 4;
    char32_t cp = len == 1 ? b : len == 2 ? (b & 0x1F) : len == 3 ? (b & 0x0F) : (b & 0x07);
    for (std::size_t k = 1; k < len; ++k) cp = (cp << 6) | (static_cast<unsigned char>(clean[i + k]) & 0x3F);
    out.push_back(cp);
    i += len;
  }
  return out;
}

void Encode(std::string& out, char32_t cp) {
  if (cp < 0x80) {
    out += static_cast<char>(cp);
  } else if (cp < 0x800) {
    out += static_cast<char>(0xC0 | (cp >> 6));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else if (cp < 0x10000) {
    out += static_cast<char>(0xE0 | (cp >> 12));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (cp >> 18));
    out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  }
}

void ShapeLine(const std::u32string& line, std::string& out) {
  const auto n = static_cast<FriBidiStrIndex>(line.size());
  // An empty line adds nothing; the caller writes the line break.
  if (n == 0) return;
  std::vector<FriBidiChar> str(line.begin(), line.end());
  std::vector<FriBidiCharType> types(n);
  std::vector<FriBidiBracketType> brackets(n);
  std::vector<FriBidiLevel> levels(n);
  std::vector<FriBidiArabicProp> joining(n);
  std::vector<FriBidiStrIndex> map(n);
  for (FriBidiStrIndex i = 0; i < n; ++i) map[i] = i;
  // The translated line is right-to-left text: its paragraph direction is RTL even when it
  // begins with a Latin word or a digit.
  FriBidiParType base = FRIBIDI_PAR_RTL;
  fribidi_get_bidi_types(str.data(), n, types.data());
  fribidi_get_bracket_types(str.data(), n, types.data(), brackets.data());
  if (!fribidi_get_par_embedding_levels_ex(types.data(), brackets.data(), n, &base, levels.data())) {
    for (char32_t c : line) Encode(out, c);  // cannot analyse: leave it as written
    return;
  }
  // Joining looks at neighbouring letters, so it must run while the text is still in logical
  // order, before the reordering below.
  fribidi_get_joining_types(str.data(), n, joining.data());
  fribidi_join_arabic(types.data(), n, levels.data(), joining.data());
  // Replaces the letters in str with their joined forms and mirrors characters such as brackets in
  // right-to-left runs.
  fribidi_shape(FRIBIDI_FLAG_SHAPE_MIRRORING | FRIBIDI_FLAGS_ARABIC, levels.data(), n, joining.data(), str.data());
  if (!fribidi_reorder_line(FRIBIDI_FLAGS_DEFAULT, types.data(), n, 0, base, levels.data(), str.data(), map.data())) {
    // str is already shaped at this point, so the fallback writes the untouched line.
    for (char32_t c : line) Encode(out, c);
    return;
  }
  // A U+FEFF that was in the input is dropped here as well.
  for (FriBidiStrIndex i = 0; i < n; ++i)
    if (str[i] != 0xFEFF) Encode(out, str[i]);
}

}  // namespace

std::string ShapeRightToLeft(std::string_view text) {
  const std::u32string all = Decode(text);
  std::string out;
  out.reserve(text.size() + 8);
  std::size_t start = 0;
  for (;;) {
    // A text ending in a line break gives one last empty line, so the number of breaks stays the
    // same.
    const std::size_t nl = all.find(U'\n', start);
    ShapeLine(all.substr(start, nl == std::u32string::npos ? std::u32string::npos : nl - start), out);
    if (nl == std::u32string::npos) break;
    out += '\n';
    start = nl + 1;
  }
  return out;
}

std::string MarkRightToLeft(std::string_view text) {
  static constexpr std::string_view kMark = "\xE2\x80\x8F";  // U+200F
  std::string out;
  out.reserve(text.size() + 3 * 2);
  std::size_t start = 0;
  for (;;) {
    // In UTF-8 the byte of '\n' does not occur inside a longer sequence, so no decoding is needed.
    const std::size_t nl = text.find('\n', start);
    const std::string_view line = text.substr(start, nl == std::string_view::npos ? std::string_view::npos : nl - start);
    if (!line.starts_with(kMark)) out += kMark;
    out += line;
    if (nl == std::string_view::npos) break;
    out += '\n';
    start = nl + 1;
  }
  return out;
}

}  // namespace Loom::DIL
