/*
 * Turns a CSV text asset into rows for the translation table. The separator fields are put into a
 * CsvFormat, the reader parses the text with it, and its messages and counts go to the log. Rows
 * are appended, so those that earlier dictionaries loaded stay in front.
 */
#include "lang/dil_dictionary.h"

#include "engine/log/log.h"

namespace Loom::DIL {

void DilCSVDictionary::Load(std::vector<DilRow>& diction) {
  engine::TextAsset* file = csvFile.get();
  if (!file) {
    engine::Log::Error("[DIL ERROR] CSV Dictionary has no csvFile");
    return;
  }
  CsvFormat format;
  format.lineSeparator = LineSeperator;
  // Emptied first, so that only the separators from the field apply.
  format.customLineSeparators.clear();
  for (const auto& s : CustomLineSeperators)
    if (!s.empty()) format.customLineSeparators.push_back(s[0]);
  if (!ColumnSeperator.empty()) format.columnSeparator = ColumnSeperator[0];
  if (!QuoteSeperator.empty()) format.quote = QuoteSeperator[0];

  CsvTable table = ReadCsvDictionary(file->text, format);
  for (const auto& w : table.warnings) engine::Log::Warning(w);
  // An error does not end the load: the rows the reader still returned are appended below.
  if (table.error) engine::Log::Error(*table.error);
  const std::size_t rows = table.rows.size();
  for (auto& r : table.rows) diction.push_back(std::move(r));
  engine::Log::Info("CSV Dictionary rowCount: " + std::to_string(rows));
  engine::Log::Info("CSV Dictionary standart column count: " + std::to_string(table.columnCount));
}

void DilCSVDictionary::Reflect(engine::TypeBuilder<DilCSVDictionary>& t) {
  t.Field("csvFile", &DilCSVDictionary::csvFile)
      .Field("LineSeperator", &DilCSVDictionary::LineSeperator)
      .Field("CustomLineSeperators", &DilCSVDictionary::CustomLineSeperators)
      .Field("ColumnSeperator", &DilCSVDictionary::ColumnSeperator)
      .Field("QuoteSeperator", &DilCSVDictionary::QuoteSeperator);
}

}  // namespace Loom::DIL
