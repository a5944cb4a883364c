/*
 * Reads CSV text into rows by hiding quoted text before anything is split. ReadCsvDictionary
 * records the quoted stretches, swaps them and their repeats for placeholders, cuts the result
 * into lines and cells, and then puts the contents back. SanitizeUtf8 runs last on each cell, so
 * restored text is checked too.
 */
#include "lang/csv_dictionary_reader.h"

#include <cstdio>
#include <map>

namespace Loom::DIL {

namespace {

struct Quoted {
  std::string placeholder;
  std::string content;
};

// The opening quote's offset makes each name unique: offset 12 gives DILQUOTE0000000012. The
// length is 18 for offsets of up to ten digits, and the restore step cuts out exactly 18
// characters.
std::string Placeholder(std::size_t position) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "DILQUOTE%010zu", position);
  return buf;
}

// The text as pieces that are either still open to substitution or already a placeholder, so
// one substitution never rewrites the name of an earlier placeholder.
struct Piece {
  std::string text;
  bool placeholder = false;
};

// The content must not be empty: find would match at the same place forever. With content "a,b",
// the piece "say a,b now" becomes "say ", the placeholder and " now".
void Substitute(std::vector<Piece>& pieces, const std::string& content, const std::string& placeholder) {
  std::vector<Piece> out;
  out.reserve(pieces.size());
  for (auto& p : pieces) {
    if (p.placeholder) {
      out.push_back(std::move(p));
      continue;
    }
    std::size_t from = 0;
    for (std::size_t at; (at = p.text.find(content, from)) != std::string::npos; from = at + content.size()) {
      if (at > from) out.push_back({p.text.substr(from, at - from), false});
      out.push_back({placeholder, true});
    }
    if (from < p.text.size()) out.push_back({p.text.substr(from), false});
  }
  pieces = std::move(out);
}

// RN accepts either character alone, so "\r\n" ends two lines; the empty one between them is
// skipped by the caller.
bool IsLineEnd(char c, const CsvFormat& f) {
  switch (f.lineSeparator) {
    case LineSeparators::R: return c == '\r';
    case LineSeparators::N: return c == '\n';
    case LineSeparators::RN: return c == '\r' || c == '\n';
    case LineSeparators::CUSTOM:
      for (char s : f.customLineSeparators)
        if (c == s) return true;
      return false;
  }
  return false;
}

// Gives one cell more than there are separators, so an empty cell at the end is kept.
std::vector<std::string> Split(const std::string& s, char sep) {
  std::vector<std::string> cells;
  std::size_t from = 0;
  for (std::size_t at; (at = s.find(sep, from)) != std::string::npos; from = at + 1) cells.push_back(s.substr(from, at - from));
  cells.push_back(s.substr(from));
  return cells;
}

}  // namespace

bool SanitizeUtf8(std::string& text) {
  std::string out;
  bool changed = false;
  std::size_t i = 0;
  const std::size_t n = text.size();
  // False past the end, so a sequence cut off by the end of the text is invalid and is not read
  // beyond.
  auto cont = [&](std::size_t k) { return k < n && (static_cast<unsigned char>(text[k]) & 0xC0) == 0x80; };
  while (i < n) {
    const auto b = static_cast<unsigned char>(text[i]);
    std::size_t len = 0;
    if (b < 0x80) len = 1;
    else if (b >= 0xC2 && b <= 0xDF && cont(i + 1)) len = 2;
    else if (b >= 0xE0 && b <= 0xEF && cont(i + 1) && cont(i + 2)) {
      const auto b1 = static_cast<unsigned char>(text[i + 1]);
      if (!(b == 0xE0 && b1 < 0xA0) && !(b == 0xED && b1 >= 0xA0)) len = 3;  // no overlongs, no surrogates
    } else if (b >= 0xF0 && b <= 0xF4 && cont(i + 1) && cont(i + 2) && cont(i + 3)) {
      const auto b1 = static_cast<unsigned char>(text[i + 1]);
      // F0 followed by less than 0x90 is an overlong form; F4 followed by 0x90 or more lies above
      // U+10FFFF.
      if (!(b == 0xF0 && b1 < 0x90) && !(b == 0xF4 && b1 >= 0x90)) len = 4;
    }
    if (len == 0) {
      out += "\xEF\xBF\xBD";
      changed = true;
      // Only one byte is skipped, so a valid character right after a bad byte survives: C3 28
      // becomes U+FFFD and "(".
      ++i;
    } else {
      out.append(text, i, len);
      i += len;
    }
  }
  if (changed) text = std::move(out);
  return changed;
}

CsvTable ReadCsvDictionary(std::string_view input, const CsvFormat& format) {
  CsvTable table;
  const std::string text(input);
  const char q = format.quote;

  // Quote pass: each quoted stretch, by the position of its opening quote.
  std::vector<std::pair<std::size_t, std::size_t>> regions;  // content [begin, end)
  std::vector<Quoted> quoted;
  for (std::size_t from = 0;;) {
    const std::size_t open = text.find(q, from);
    if (open == std::string::npos) break;
    const std::size_t close = text.find(q, open + 1);
    if (close == std::string::npos) break;  // never closed: the rest stays as written
    // The region leaves out the quote characters, so they stay in the open text around the
    // placeholder until restore strips them.
    regions.emplace_back(open + 1, close);
    quoted.push_back({Placeholder(open), text.substr(open + 1, close - open - 1)});
    from = close + 1;
  }

  // Each quoted stretch is protected where it stands, then every other occurrence of its
  // content, in the order recorded. An empty content protects nothing further.
  std::vector<Piece> pieces;
  std::size_t at = 0;
  for (std::size_t i = 0; i < regions.size(); ++i) {
    if (regions[i].first > at) pieces.push_back({text.substr(at, regions[i].first - at), false});
    pieces.push_back({quoted[i].placeholder, true});
    at = regions[i].second;
  }
  if (at < text.size()) pieces.push_back({text.substr(at), false});
  // The map points into quoted, which must not grow or be moved from here on.
  std::map<std::string, const std::string*> contentOf;
  for (const auto& qd : quoted) {
    contentOf[qd.placeholder] = &qd.content;
    // Earlier contents go first, so where two could overlap in open text, the earlier one takes
    // it.
    if (!qd.content.empty()) Substitute(pieces, qd.content, qd.placeholder);
  }
  std::string protectedText;
  for (const auto& p : pieces) protectedText += p.text;

  // Lines, then cells.
  std::vector<std::string> lines;
  std::string current;
  for (char c : protectedText) {
    if (IsLineEnd(c, format)) {
      // Empty lines are dropped before counting, so line numbers in messages count only the lines
      // kept, and a break inside quotes adds none.
      if (!current.empty()) lines.push_back(std::move(current));
      current.clear();
    } else {
      current += c;
    }
  }
  if (!current.empty()) lines.push_back(std::move(current));

  // Strips quotes at both ends only to test whether the cell is exactly one placeholder. If it is
  // not, the cell keeps its quotes, so an unclosed "open stays as written.
  auto restore = [&](std::string cell) {
    std::size_t b = 0, e = cell.size();
    while (b < e && cell[b] == q) ++b;
    while (e > b && cell[e - 1] == q) --e;
    const std::string inner = cell.substr(b, e - b);
    if (auto it = contentOf.find(inner); it != contentOf.end()) return *it->second;
    // Not one protected piece: put back any protected text inside it as written.
    for (std::size_t pos = 0; (pos = cell.find("DILQUOTE", pos)) != std::string::npos;) {
      auto it = contentOf.find(cell.substr(pos, 18));
      if (it == contentOf.end()) {
        // The source text itself contains this word, so step over its 8 letters and search on.
        pos += 8;
        continue;
      }
      cell.replace(pos, 18, *it->second);
      // Continue after the restored text, so that its own contents are not taken for a
      // placeholder.
      pos += it->second->size();
    }
    return cell;
  };

  for (std::size_t li = 0; li < lines.size(); ++li) {
    std::vector<std::string> cells = Split(lines[li], format.columnSeparator);
    if (li == 0) table.columnCount = cells.size();
    if (cells.size() != table.columnCount) {
      table.error = "[DIL ERROR] That row has diffirent column count :" + std::to_string(li + 1) +
                    " standart:" + std::to_string(table.columnCount) + " that:" + std::to_string(cells.size());
      break;
    }
    for (std::size_t ci = 0; ci < cells.size(); ++ci) {
      cells[ci] = restore(std::move(cells[ci]));
      if (SanitizeUtf8(cells[ci]))
        table.warnings.push_back("[DIL ERROR] Invalid UTF-8 replaced in line " + std::to_string(li + 1) + " column " +
                                 std::to_string(ci + 1));
    }
    table.rows.push_back(std::move(cells));
  }
  return table;
}

}  // namespace Loom::DIL
