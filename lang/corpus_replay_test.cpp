// Replays the fuzz seed corpora of the table reader (and the packaged table itself): every
// file reads without a crash, and the automaton agrees with the row-by-row scan.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "lang/arabic_shaper.h"
#include "lang/csv_dictionary_reader.h"
#include "lang/dil_table.h"

namespace Loom::DIL {
namespace {

// Binary mode keeps CR and LF as stored, which the reader's line splitting depends on. A file that
// cannot be opened gives an empty string.
std::string ReadAll(const std::filesystem::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

TEST(CorpusReplayTest, CsvSeedsReadSafely) {
  std::size_t files = 0;
  for (const auto& e : std::filesystem::directory_iterator(std::string(LANG_CORPUS_DIR) + "/csv")) {
    const std::string text = ReadAll(e.path());
    CsvTable t = ReadCsvDictionary(text);
    DilTable table(t.rows);
    // Each row's first cell is the text to look up; both searches must return the same row index
    // for it.
    for (const auto& row : table.rows())
      if (!row.empty()) { ASSERT_EQ(table.Match(row[0]), table.MatchNaive(row[0])) << e.path(); }
    (void)ShapeRightToLeft(text);
    ++files;
  }
  // Without a minimum, an empty corpus folder would pass unnoticed.
  EXPECT_GE(files, 8u);
}

TEST(CorpusReplayTest, PackagedTableIsWhole) {
  CsvTable t = ReadCsvDictionary(ReadAll(std::string(DRESSUP_SOURCE_DIR) + "/assets/lang/translations.csv"));
  EXPECT_FALSE(t.error) << *t.error;
  EXPECT_TRUE(t.warnings.empty());
  EXPECT_EQ(t.columnCount, 4u);
  // The first line of the file counts here too, since the reader keeps it as a row.
  EXPECT_GT(t.rows.size(), 50u);
  DilTable table(t.rows);
  for (const char* text : {"Save", "Buy all", "Undo", "Redo", "Reset", "Coins: 10", "Gems", "outfit saved", "Hair",
                           "Jewellery", "Tattoos", "Background", "You are not owned this item"}) {
    const int row = table.Match(text);
    // A negative row must stop the test before it is passed to Parse.
    ASSERT_GE(row, 0) << text;
    // Column 0 is the source text, so languages are 1 to 3, and only 3 is parsed as Arabic. A
    // result equal to the source counts as untranslated.
    for (int lang = 1; lang < 4; ++lang) EXPECT_NE(table.Parse(text, row, lang, lang == 3), text) << text << " " << lang;
  }
  EXPECT_EQ(table.Parse("Buy all", table.Match("Buy all"), 1, false), "Hepsini satın al");
}

}  // namespace
}  // namespace Loom::DIL
