/*
 * Checks the CSV reader on short inline tables: quoting, line ends, uneven rows, bad bytes and
 * custom formats. Each case compares whole rows or single cells, so a change in splitting or
 * restoring shows up as a different cell.
 */
#include "lang/csv_dictionary_reader.h"

#include <gtest/gtest.h>

namespace Loom::DIL {
namespace {

using Rows = std::vector<std::vector<std::string>>;

// The comma inside the quotes is behind a placeholder when the line is split, so the second row
// still has two cells.
TEST(CsvReaderTest, QuotedCommasDoNotSplitAndQuotesGo) {
  CsvTable t = ReadCsvDictionary("English,Turkish\r\n\"Hello, world\",Merhaba\r\n");
  EXPECT_FALSE(t.error);
  EXPECT_EQ(t.rows, (Rows{{"English", "Turkish"}, {"Hello, world", "Merhaba"}}));
  EXPECT_EQ(t.columnCount, 2u);
}

TEST(CsvReaderTest, QuotedLineEndsStayInTheCell) {
  CsvTable t = ReadCsvDictionary("a,b\n\"two\nlines\",\"iki\r\nsatır\"\n");
  EXPECT_EQ(t.rows, (Rows{{"a", "b"}, {"two\nlines", "iki\r\nsatır"}}));
}

// The third line has two cells against three, so reading stops there and the well-formed Redo line
// is not read either.
TEST(CsvReaderTest, ColumnCountFailureKeepsTheRowsReadSoFar) {
  CsvTable t = ReadCsvDictionary("en,tr,es\nSave,Kaydet,Guardar\nUndo,Geri al\nRedo,Yinele,Rehacer\n");
  ASSERT_TRUE(t.error);
  EXPECT_EQ(*t.error, "[DIL ERROR] That row has diffirent column count :3 standart:3 that:2");
  EXPECT_EQ(t.rows, (Rows{{"en", "tr", "es"}, {"Save", "Kaydet", "Guardar"}}));
}

TEST(CsvReaderTest, MixedLineEndsAndEmptyLines) {
  CsvTable t = ReadCsvDictionary("a,b\r\n\r\nc,d\re,f\n\n\ng,h");
  EXPECT_FALSE(t.error);
  EXPECT_EQ(t.rows, (Rows{{"a", "b"}, {"c", "d"}, {"e", "f"}, {"g", "h"}}));
  CsvFormat lf;
  lf.lineSeparator = LineSeparators::N;
  // With N alone, '\r' is ordinary text and stays at the end of the cell.
  EXPECT_EQ(ReadCsvDictionary("a,b\r\nc,d", lf).rows, (Rows{{"a", "b\r"}, {"c", "d"}}));
  CsvFormat custom;
  custom.lineSeparator = LineSeparators::CUSTOM;
  custom.customLineSeparators = {'|', ';'};
  EXPECT_EQ(ReadCsvDictionary("a,b|c,d;e,f", custom).rows, (Rows{{"a", "b"}, {"c", "d"}, {"e", "f"}}));
}

TEST(CsvReaderTest, QuoteNeverClosedLeavesTheRestAsWritten) {
  CsvTable t = ReadCsvDictionary("a,b\n\"open,x\nc,d\n");
  EXPECT_FALSE(t.error);
  // The lone quote protects nothing, so the comma after it splits and the quote stays in the cell.
  EXPECT_EQ(t.rows, (Rows{{"a", "b"}, {"\"open", "x"}, {"c", "d"}}));
}

TEST(CsvReaderTest, EmptyQuotedCellIsEmpty) {
  CsvTable t = ReadCsvDictionary("a,b\nx,\"\"\n\"\",y\n");
  EXPECT_FALSE(t.error);
  EXPECT_EQ(t.rows, (Rows{{"a", "b"}, {"x", ""}, {"", "y"}}));
}

TEST(CsvReaderTest, ProtectedTextInsideALongerCellReadsAsWritten) {
  // "a,b" is quoted once, so it is protected wherever it appears; the unquoted cell that
  // repeats it keeps its own text, and an earlier placeholder is never rewritten by a later
  // content ("1" occurs in every placeholder name).
  CsvTable t = ReadCsvDictionary("k,v\n\"a,b\",\"1\"\nsay a,b now,1 more\n");
  EXPECT_FALSE(t.error) << *t.error;
  EXPECT_EQ(t.rows, (Rows{{"k", "v"}, {"a,b", "1"}, {"say a,b now", "1 more"}}));
}

TEST(CsvReaderTest, InvalidUtf8IsReplacedWithAWarning) {
  CsvTable t = ReadCsvDictionary("a,b\nbad\xC3\x28,ok\xFF\n");
  // C3 needs a continuation byte and 0x28 is not one, so only C3 is replaced and "(" is kept.
  EXPECT_EQ(t.rows[1][0], "bad\xEF\xBF\xBD(");
  EXPECT_EQ(t.rows[1][1], "ok\xEF\xBF\xBD");
  // Warnings are counted per cell, not per bad byte.
  EXPECT_EQ(t.warnings.size(), 2u);
}

TEST(CsvReaderTest, CellsAreNotTrimmed) {
  EXPECT_EQ(ReadCsvDictionary(" a , b ").rows, (Rows{{" a ", " b "}}));
}

TEST(CsvReaderTest, OtherSeparatorsAndQuotes) {
  CsvFormat f;
  f.columnSeparator = ';';
  f.quote = '\'';
  // The semicolon inside single quotes must not split once both characters are reconfigured.
  EXPECT_EQ(ReadCsvDictionary("x;'a;b'\n", f).rows, (Rows{{"x", "a;b"}}));
}

}  // namespace
}  // namespace Loom::DIL
