// Every fixed text the player's screens show has a row in the translation table, so no button
// or caption stays English when the player picks another language. Texts the language system
// is told to leave alone (names, counts, codes) and one-character marks are not checked.
// The table replaces the first key found anywhere in a text, so a row is only good enough when
// its key leaves no letters of the text behind: "Day 1" by "Day" is whole, "Players ..." by
// "Play" would show half a word in English.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <fstream>
#include <set>
#include <sstream>
#include <string>

#include "lang/csv_dictionary_reader.h"
#include "lang/dil_table.h"

namespace Loom::DIL {
namespace {

std::string ReadAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

int Letters(const std::string& text) {
  int n = 0;
  for (unsigned char c : text) n += std::isalpha(c) ? 1 : 0;
  return n;
}

// Whether the table translates all of `text` (its row covers it).
::testing::AssertionResult TranslatedWhole(const DilTable& table, const std::string& text) {
  const int row = table.Match(text);
  if (row < 0) return ::testing::AssertionFailure() << "\"" << text << "\" has no translation";
  if (!table.Covers(text, row))
    return ::testing::AssertionFailure() << "\"" << text << "\" is translated only in part, by the row \""
                                         << table.rows()[row][0] << "\"";
  return ::testing::AssertionSuccess();
}

// Collects the texts of Text components on objects without the ignore mark.
void Collect(const nlohmann::json& node, std::set<std::string>& out) {
  if (node.is_array()) {
    for (const auto& v : node) Collect(v, out);
    return;
  }
  if (!node.is_object()) return;
  if (auto comps = node.find("components"); comps != node.end() && comps->is_array()) {
    bool ignored = false;
    for (const auto& c : *comps)
      if (c.is_object() && c.value("type", "") == "Loom.DIL.DilIgnore") ignored = true;
    for (const auto& c : *comps)
      if (!ignored && c.is_object() && c.value("type", "") == "Text" && c.contains("text") && c["text"].is_string()) {
        const std::string t = c["text"];
        if (Letters(t) >= 2) out.insert(t);
      }
  }
  for (const auto& [key, value] : node.items())
    if (key != "components") Collect(value, out);
}

TEST(SceneTexts, EveryFixedTextOfThePlayersScreensHasATranslation) {
  const std::string root = DRESSUP_SOURCE_DIR;
  CsvTable csv = ReadCsvDictionary(ReadAll(root + "/assets/lang/translations.csv"));
  ASSERT_FALSE(csv.error) << *csv.error;
  DilTable table(csv.rows);
  for (const char* file : {"scenes/dressup.json", "scenes/shop.json", "templates/DesignProfilePanel.json",
                           "templates/MessageBanner.json", "templates/RosetteButton.json"}) {
    const auto doc = nlohmann::json::parse(ReadAll(root + "/assets/" + file), nullptr, false);
    ASSERT_FALSE(doc.is_discarded()) << file;
    std::set<std::string> texts;
    Collect(doc, texts);
    if (std::string(file).rfind("scenes/", 0) == 0) { EXPECT_GT(texts.size(), 20u) << file; }
    for (const std::string& t : texts) EXPECT_TRUE(TranslatedWhole(table, t)) << file;
  }
}

// The server's catalogue of this game (achievements and scoreboards) is shown on the social
// screens through the same table.
TEST(SceneTexts, EveryTextOfTheGamesCatalogueHasATranslation) {
  const std::string root = DRESSUP_SOURCE_DIR;
  CsvTable csv = ReadCsvDictionary(ReadAll(root + "/assets/lang/translations.csv"));
  ASSERT_FALSE(csv.error) << *csv.error;
  DilTable table(csv.rows);
  const auto doc = nlohmann::json::parse(ReadAll(root + "/server/catalogue/dress-game.json"), nullptr, false);
  ASSERT_TRUE(doc.is_object());
  int checked = 0;
  for (const char* list : {"achievements", "scoreboards"}) {
    ASSERT_TRUE(doc.contains(list) && doc[list].is_object()) << list;
    for (const auto& [id, entry] : doc[list].items())
      for (const char* field : {"name", "description"}) {
        ASSERT_TRUE(entry.contains(field) && entry[field].is_string()) << id << "." << field;
        EXPECT_TRUE(TranslatedWhole(table, entry[field])) << id << "." << field;
        ++checked;
      }
  }
  EXPECT_GT(checked, 4);
}

}  // namespace
}  // namespace Loom::DIL
