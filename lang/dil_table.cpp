#include "lang/dil_table.h"

#include <algorithm>

#include "engine/render/utf8.h"
#include "lang/arabic_shaper.h"
#include "vars/utf16_length.h"

namespace Loom::DIL {

std::string ReplaceAll(std::string_view text, std::string_view from, std::string_view to) {
  std::string out;
  if (from.empty()) return std::string(text);
  std::size_t start = 0;
  for (std::size_t at; (at = text.find(from, start)) != std::string_view::npos; start = at + from.size()) {
    out.append(text.substr(start, at - start));
    out.append(to);
  }
  out.append(text.substr(start));
  return out;
}

DilTable::DilTable(std::vector<DilRow> rows) : rows_(std::move(rows)) {
  // Lengths in characters as the game counts them (UTF-16 units), not in UTF-8 bytes, so a
  // key in a two-byte script does not jump ahead of longer keys. Counted once per row.
  std::vector<std::pair<std::size_t, DilRow>> keyed;
  keyed.reserve(rows_.size());
  for (auto& r : rows_) keyed.emplace_back(r.empty() ? 0 : VAR::Utf16Length(r[0]), std::move(r));
  std::stable_sort(keyed.begin(), keyed.end(), [](const auto& a, const auto& b) { return a.first > b.first; });
  for (std::size_t i = 0; i < keyed.size(); ++i) rows_[i] = std::move(keyed[i].second);
  keys_.reserve(rows_.size());
  for (const auto& r : rows_) keys_.push_back(r.empty() ? std::string_view() : std::string_view(r[0]));
  matcher_ = KeyMatcher(keys_);
}

std::string DilTable::Parse(std::string_view text, int row, int lang, bool rightToLeft) const {
  const DilRow& r = rows_[static_cast<std::size_t>(row)];
  const bool has = lang >= 0 && static_cast<std::size_t>(lang) < r.size();
  std::string out = ReplaceAll(text, r[0], has ? std::string_view(r[static_cast<std::size_t>(lang)]) : std::string_view(r[0]));
  if (rightToLeft) out = MarkRightToLeft(out);
  return out;
}

namespace {

// Letters of any script; the symbol and punctuation blocks (…, –, arrows, emoji) are not.
bool IsLetter(char32_t cp) {
  if (cp < 0x80) return (cp | 0x20) >= 'a' && (cp | 0x20) <= 'z';
  if (cp < 0xC0) return cp == 0xAA || cp == 0xB5 || cp == 0xBA;  // Latin-1 signs, bar three letters
  if (cp == 0xD7 || cp == 0xF7) return false;                     // × and ÷
  if (cp >= 0x2000 && cp <= 0x2BFF) return false;                 // punctuation, symbols, arrows
  if (cp >= 0x3000 && cp <= 0x303F) return false;                 // CJK punctuation
  if (cp >= 0xFE00 && cp <= 0xFE0F) return false;                 // variation selectors
  if (cp >= 0x1F000 && cp <= 0x1FAFF) return false;               // emoji and pictographs
  return true;
}

}  // namespace

bool DilTable::Covers(std::string_view text, int row) const {
  if (row < 0 || static_cast<std::size_t>(row) >= rows_.size() || rows_[static_cast<std::size_t>(row)].empty()) return false;
  const std::string rest = ReplaceAll(text, rows_[static_cast<std::size_t>(row)][0], "");
  for (char32_t cp : engine::utf8::Decode(rest))
    if (IsLetter(cp)) return false;
  return true;
}

}  // namespace Loom::DIL
