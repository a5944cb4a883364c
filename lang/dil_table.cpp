#include "lang/dil_table.h"

#include <algorithm>

#include "lang/arabic_shaper.h"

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
  auto keyLength = [](const DilRow& r) { return r.empty() ? std::size_t{0} : r[0].size(); };
  std::stable_sort(rows_.begin(), rows_.end(), [&](const DilRow& a, const DilRow& b) { return keyLength(a) > keyLength(b); });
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

}  // namespace Loom::DIL
