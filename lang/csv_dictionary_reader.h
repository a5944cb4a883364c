// Reading the translation table from CSV text.
//
// The format the designers' tables use: a quoted stretch (from a quote character to the next
// one; there is no escape inside) is one piece of text, so separators and line ends inside it
// do not split. Each quoted content is protected under a "DILQUOTE" + ten-digit position
// placeholder, and every other occurrence of that content in the text is protected too (so
// a cell repeating a quoted phrase splits the same way). Lines end at the configured
// characters (empty lines are skipped), cells are split at the column separator, the first
// line fixes the column count, and cells lose the quote characters at their ends.
//
// Beyond the plain format, the reader settles what tables get wrong: a quote never closed
// leaves the rest of the text unquoted; an empty quoted cell reads as empty; protected text
// inside a longer cell is put back as written; invalid UTF-8 is replaced by U+FFFD (with a
// warning line in `warnings`). A line with another column count stops the reading; the rows
// before it are kept and `error` says which line. Pure function, any thread.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace Loom::DIL {

enum class LineSeparators { R = 0, N = 1, RN = 2, CUSTOM = 3 };

struct CsvFormat {
  LineSeparators lineSeparator = LineSeparators::RN;
  std::vector<char> customLineSeparators{'?'};
  char columnSeparator = ',';
  char quote = '"';
};

struct CsvTable {
  std::vector<std::vector<std::string>> rows;
  std::size_t columnCount = 0;  // of the first line
  std::optional<std::string> error;  // the column-count failure, as logged
  std::vector<std::string> warnings;
};

CsvTable ReadCsvDictionary(std::string_view text, const CsvFormat& format = {});

// Replaces each invalid UTF-8 sequence by U+FFFD; returns whether anything was replaced.
bool SanitizeUtf8(std::string& text);

}  // namespace Loom::DIL
