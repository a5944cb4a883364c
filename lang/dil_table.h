// DilTable: the translation table as the language system uses it — rows of cells, the first
// cell the source text (the key), one further column per language — sorted longest key
// (in characters) first, with the matcher that finds a text's row.
//
// A text is translated by the first row (in that order) whose key occurs anywhere in it:
// every occurrence of the key is replaced by the row's cell of the chosen language, and for
// right-to-left languages the result is marked as right-to-left text and left in logical
// order for the text renderer to join and order (arabic_shaper.h says why). A row without a cell for the language leaves
// its key as it is. Immutable once built; main thread (the owner decides).
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "lang/key_matcher.h"

namespace Loom::DIL {

using DilRow = std::vector<std::string>;

class DilTable {
 public:
  DilTable() = default;
  // Sorts the rows by key length in characters, longest first (rows with equal lengths keep
  // their order).
  explicit DilTable(std::vector<DilRow> rows);

  const std::vector<DilRow>& rows() const { return rows_; }
  std::size_t size() const { return rows_.size(); }
  bool empty() const { return rows_.empty(); }

  // The row translating `text`, or -1.
  int Match(std::string_view text) const { return matcher_.FirstMatch(text); }
  // The same by testing the rows one by one (reference and benchmark baseline).
  int MatchNaive(std::string_view text) const { return KeyMatcher::FirstMatchNaive(keys_, text); }

  // `text` with every occurrence of the row's key replaced by its cell in column `lang`, then
  // marked right to left when `rightToLeft`.
  std::string Parse(std::string_view text, int row, int lang, bool rightToLeft) const;

  // Whether the row translates all of `text`: with every occurrence of its key taken out, no
  // letter is left (digits, spaces, signs and punctuation may be). "Day 1" is covered by
  // "Day"; "Players" is not covered by "Play", whose replacement would leave half a word.
  bool Covers(std::string_view text, int row) const;

 private:
  std::vector<DilRow> rows_;
  std::vector<std::string_view> keys_;
  KeyMatcher matcher_;
};

// Every occurrence of `from` in `text` replaced by `to` (`from` not empty).
std::string ReplaceAll(std::string_view text, std::string_view from, std::string_view to);

}  // namespace Loom::DIL
