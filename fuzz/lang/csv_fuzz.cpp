// Any text read as a translation table, then every row's key matched and shaped: never a
// crash, a hang or an automaton answer that differs from the row-by-row scan.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "lang/arabic_shaper.h"
#include "lang/csv_dictionary_reader.h"
#include "lang/dil_table.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  Loom::DIL::CsvTable t = Loom::DIL::ReadCsvDictionary(text);
  Loom::DIL::DilTable table(t.rows);
  for (const auto& row : table.rows()) {
    if (row.empty()) continue;
    const int fast = table.Match(row[0]);
    if (fast != table.MatchNaive(row[0])) std::abort();
    if (fast >= 0) (void)table.Parse(row[0], fast, 1, true);
  }
  (void)Loom::DIL::ShapeRightToLeft(text);
  return 0;
}
