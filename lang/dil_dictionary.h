// Dictionary components: the sources of the translation table, placed on the Dil object.
// Dil asks each of them, in component order, to append its rows when it first needs the
// table. DilCSVDictionary reads a packaged CSV text (csv_dictionary_reader.h).
//
// The separator fields are texts whose first character is used (an empty one keeps the
// default), since scene data names characters as one-letter strings.
#pragma once

#include <string>
#include <vector>

#include "engine/assets/data_asset.h"
#include "engine/core/component.h"
#include "engine/core/handle.h"
#include "lang/csv_dictionary_reader.h"
#include "lang/dil_table.h"

namespace Loom::DIL {

class DilDictionary : public engine::Component {
  DRESSUP_COMPONENT(DilDictionary, engine::Component)

 public:
  // Appends rows to `diction`; the base appends nothing.
  virtual void Load(std::vector<DilRow>& diction) {}
};

class DilCSVDictionary : public DilDictionary {
  DRESSUP_COMPONENT(DilCSVDictionary, DilDictionary)

 public:
  engine::Handle<engine::TextAsset> csvFile;
  LineSeparators LineSeperator = LineSeparators::RN;
  std::vector<std::string> CustomLineSeperators{"?"};
  std::string ColumnSeperator = ",";
  std::string QuoteSeperator = "\"";

  void Load(std::vector<DilRow>& diction) override;

  static void Reflect(engine::TypeBuilder<DilCSVDictionary>& t);
};

}  // namespace Loom::DIL
