// The language system on real labels: switching languages, sources restored, placeholders
// filled again after a switch, right-to-left shaping, and the table's failures.
#include "lang/dil.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <unistd.h>

#include "db/database.h"
#include "db/file_database_source.h"
#include "engine/assets/assets.h"
#include "engine/core/game_object.h"
#include "engine/core/scene.h"
#include "engine/platform/captured_log.h"
#include "engine/platform/data_folder.h"
#include "engine/platform/preferences.h"
#include "engine/ui/text.h"
#include "events/game_manager.h"
#include "lang/arabic_shaper.h"
#include "lang/dil_controller.h"
#include "lang/dil_ignore.h"
#include "lang/font_converter.h"
#include "lang/register_types.h"
#include "lang/testing/dil_on_table.h"
#include "vars/text_translator.h"
#include "vars/v_string_value.h"

namespace Loom::DIL {
namespace {

constexpr const char* kTable =
    "English,Turkish,Spanish,Arabic\r\n"
    "Play,Oyna,Jugar,\u0627\u0644\u0639\u0628\r\n"
    "Play again,Tekrar oyna,Jugar otra vez,\u0627\u0644\u0639\u0628 \u0645\u062C\u062F\u062F\u0627\r\n"
    "Coins,Alt\u0131n,Monedas,\u0639\u0645\u0644\u0627\u062A\r\n"
    "\"Hello, ${name}\",\"Merhaba, ${name}\",\"Hola, ${name}\",\"\u0645\u0631\u062D\u0628\u0627 ${name}\"\r\n";

std::u32string Utf32(const std::string& s) {
  std::u32string out;
  for (std::size_t i = 0; i < s.size();) {
    const auto b = static_cast<unsigned char>(s[i]);
    const std::size_t len = b < 0x80 ? 1 : b < 0xE0 ? 2 : b < 0xF0 ? 3 : 4;
    char32_t cp = len == 1 ? b : len == 2 ? (b & 0x1F) : len == 3 ? (b & 0x0F) : (b & 0x07);
    for (std::size_t k = 1; k < len && i + k < s.size(); ++k) cp = (cp << 6) | (static_cast<unsigned char>(s[i + k]) & 0x3F);
    out.push_back(cp);
    i += len;
  }
  return out;
}

class DilTest : public ::testing::Test {
 protected:
  void SetUp() override {
    RegisterLangTypes();
    static int counter = 0;
    folder_ = std::filesystem::temp_directory_path() / ("dil_test_" + std::to_string(::getpid()) + "_" + std::to_string(counter++));
    engine::DataFolder::Set(folder_);
    engine::Preferences::Use(std::make_unique<engine::TestPreferences>());
    DB::Database::instance.reset();
    DB::Database::sources() = {std::make_shared<DB::FileDatabaseSource>("/database.json")};
    scene_ = std::make_unique<engine::Scene>();
    current_ = std::make_unique<engine::ScopedScene>(*scene_);
  }
  void TearDown() override {
    current_.reset();
    scene_.reset();
    DB::Database::instance.reset();
    std::error_code ec;
    std::filesystem::remove_all(folder_, ec);
  }

  Dil* MakeDil(const std::string& csv, std::vector<int> arabic = {}) { return testing::DilOnTable(csv, std::move(arabic)); }
  engine::Text* Label(const std::string& text) {
    auto* t = engine::GameObject::Create("Label")->AddComponent<engine::Text>();
    t->SetText(text);
    return t;
  }

  std::filesystem::path folder_;
  std::unique_ptr<engine::Scene> scene_;
  std::unique_ptr<engine::ScopedScene> current_;
};

TEST_F(DilTest, SwitchesAndRestoresLabels) {
  engine::Text* again = Label("Play again");
  engine::Text* coins = Label("Coins: 10");
  engine::Text* other = Label("Nothing here");
  Dil* dil = MakeDil(kTable);
  engine::CapturedLog log;
  scene_->RunPendingStarts();  // applies the stored language 0
  ASSERT_EQ(Dil::Instance(), dil);
  dil->SetLang(1);
  EXPECT_EQ(again->text(), "Tekrar oyna");  // the longer key wins, and only that row applies
  EXPECT_EQ(coins->text(), "Alt\u0131n: 10");
  EXPECT_EQ(other->text(), "Nothing here");
  EXPECT_TRUE(log.Has(engine::LogType::Warning, {"[DIL ERROR] Language Data Not Found [Nothing here] Language Index:1"}));
  EXPECT_TRUE(dil->translated);
  EXPECT_EQ(Dil::dictionary().at("Coins"), "Alt\u0131n");
  dil->SetLang(2);
  EXPECT_EQ(again->text(), "Jugar otra vez");
  dil->SetLang(0);
  EXPECT_EQ(again->text(), "Play again");
  EXPECT_EQ(coins->text(), "Coins: 10");
  EXPECT_EQ(DB::Database::Instance()->Language, 0);
  EXPECT_FALSE(dil->translated);
  EXPECT_TRUE(log.Has(engine::LogType::Info, {"CSV Dictionary rowCount: 5"}));
  EXPECT_TRUE(log.Has(engine::LogType::Info, {"Translate Text Fails : "}));
}

TEST_F(DilTest, LabelsWithoutWordsAndLabelsCodeTranslatesAreLeftAlone) {
  // A price or a balance reads the same in every language, and a label that code fills in the
  // current language (marked DilIgnore) must not be looked up again: neither is "not found".
  engine::Text* price = Label("120");
  engine::Text* balance = Label("+ 3 / 5");
  engine::Text* filled = Label("Alt\u0131n: 10");
  filled->gameObject().AddComponent<DilIgnore>();
  engine::Text* missing = Label("No row says this");
  Dil* dil = MakeDil(kTable);
  engine::CapturedLog log;
  scene_->RunPendingStarts();
  dil->SetLang(1);
  EXPECT_EQ(price->text(), "120");
  EXPECT_EQ(balance->text(), "+ 3 / 5");
  EXPECT_EQ(filled->text(), "Alt\u0131n: 10");
  EXPECT_FALSE(filled->GetComponent<DilController>());
  EXPECT_EQ(missing->text(), "No row says this") << "a label without a row keeps the words it has";
  EXPECT_FALSE(log.Mentions("Not Found [120]") || log.Mentions("Not Found [+ 3") || log.Mentions("n: 10]"));
  EXPECT_TRUE(log.Has(engine::LogType::Warning, {"[DIL ERROR] Language Data Not Found [No row says this] Language Index:1"}));
}

TEST_F(DilTest, TranslateForms) {
  Dil* dil = MakeDil(kTable);
  scene_->RunPendingStarts();
  dil->SetLang(1);
  EXPECT_EQ(dil->Translate("xyz", false), "xyz(err)");
  EXPECT_EQ(dil->Translate("xyz", true), "xyz");
  EXPECT_EQ(dil->Translate("Hello, ${name}", std::map<std::string, std::string>{{"name", "Ayla"}}), "Merhaba, Ayla");
  // A server's text is translated only when a row covers all of it, never half a word.
  EXPECT_EQ(dil->TranslateWhole("Play"), "Oyna");
  EXPECT_EQ(dil->TranslateWhole("Coins: 10"), "Alt\u0131n: 10");
  EXPECT_EQ(dil->TranslateWhole("Players online"), "Players online");
  EXPECT_EQ(dil->TranslateWhole("no row"), "no row");
  // Variables reach it through the installed hook.
  EXPECT_EQ(VAR::TranslateText("Play", true).value(), "Oyna");
}

TEST_F(DilTest, FilledLabelsAreFilledAgainAfterASwitch) {
  engine::Text* hello = Label("Hello, ${name}");
  Dil* dil = MakeDil(kTable);
  scene_->RunPendingStarts();
  dil->Fill(hello, {{"name", "Ayla"}});
  EXPECT_EQ(hello->text(), "Hello, Ayla");
  dil->SetLang(1);
  EXPECT_EQ(hello->text(), "Merhaba, Ayla");
  dil->SetLang(2);
  EXPECT_EQ(hello->text(), "Hola, Ayla");
  dil->SetLang(0);
  EXPECT_EQ(hello->text(), "Hello, Ayla");
}

TEST_F(DilTest, RightToLeftLanguagesAreMarkedAndDrawnJoinedRightToLeft) {
  // Latin first: without the mark the renderer would take the paragraph as left to right.
  engine::Text* coins = Label("VIP Coins 10");
  engine::Text* play = Label("Play again");
  Dil* dil = MakeDil(kTable, {3});
  scene_->RunPendingStarts();
  dil->SetLang(3);
  // The label holds logical text: the translation after a right-to-left mark, letters unjoined.
  EXPECT_EQ(coins->text(), "\u200FVIP \u0639\u0645\u0644\u0627\u062A 10");
  EXPECT_EQ(play->text(), "\u200F\u0627\u0644\u0639\u0628 \u0645\u062C\u062F\u062F\u0627");
  for (engine::Text* t : {coins, play}) {
    // What is drawn: joined presentation forms, right to left, no U+FEFF fillers; the same as
    // the reference shaper's display order (so nothing is reversed a second time).
    std::u32string drawn = t->Shaped()->visualOrder;
    std::erase(drawn, U'\u200F');
    std::u32string want = Utf32(ShapeRightToLeft(t->text()));
    std::erase(want, U'\u200F');
    EXPECT_EQ(drawn, want) << t->text();
    EXPECT_EQ(drawn.find(U'\uFEFF'), std::u32string::npos);
    EXPECT_EQ(drawn.find(U'\u0639'), std::u32string::npos) << "unjoined letter drawn";
  }
  // "عملات" drawn right to left, joined: teh final, lam-alef final ligature, meem medial, ain initial.
  std::u32string drawn = coins->Shaped()->visualOrder;
  EXPECT_NE(drawn.find(U"\uFE95\uFEFC\uFEE4\uFECB"), std::u32string::npos);
  // Right-to-left paragraph: the later "10" stands left of the Arabic word, "VIP" rightmost of the Latin.
  EXPECT_LT(drawn.find(U"10"), drawn.find(U"\uFE95"));
  EXPECT_GT(drawn.find(U"VIP"), drawn.find(U"\uFECB"));
  // Back to a left-to-right language: no mark left behind.
  dil->SetLang(1);
  EXPECT_EQ(coins->text(), "VIP Alt\u0131n 10");
}

// The game starts in a stored language, so a hidden row template is translated before a list
// clones it; the list then numbers each clone's label. The clone carries the template's
// controller, whose source is the template's text: the number must survive, now and after
// every later switch.
TEST_F(DilTest, RowClonedFromATranslatedTemplateAndNumberedByCodeKeepsItsNumber) {
  engine::GameObject* content = engine::GameObject::Create("Content");
  engine::GameObject* row = engine::GameObject::Create("RowTemplate");
  row->SetActive(false);
  row->SetParent(content);
  engine::GameObject* label = engine::GameObject::Create("Label");
  label->SetParent(row);
  engine::Text* templateText = label->AddComponent<engine::Text>();
  templateText->SetText("Play");
  Dil* dil = MakeDil(kTable, {3});
  DB::Database::Instance()->Language = 1;
  scene_->RunPendingStarts();
  ASSERT_EQ(templateText->text(), "Oyna");

  std::vector<engine::Text*> rows;
  for (int i = 0; i < 3; ++i) {
    engine::GameObject* copy = scene_->Instantiate(*row, content);
    engine::Text* t = copy->GetComponentInChildren<engine::Text>(true);
    ASSERT_NE(t, nullptr);
    ASSERT_NE(t->GetComponent<DilController>(), nullptr) << "the clone should carry the template's controller";
    t->SetText("Play " + std::to_string(i));
    copy->SetActive(true);
    rows.push_back(t);
  }
  scene_->RunPendingStarts();
  EXPECT_EQ(rows[2]->text(), "Oyna 2");
  EXPECT_EQ(rows[2]->GetComponent<DilController>()->first, "Play 2");
  dil->SetLang(1);  // the same language again, as the dropdown does: still numbered
  EXPECT_EQ(rows[0]->text(), "Oyna 0");
  dil->SetLang(3);
  EXPECT_EQ(rows[1]->text(), MarkRightToLeft("\u0627\u0644\u0639\u0628 1"));
  dil->SetLang(0);
  EXPECT_EQ(rows[1]->text(), "Play 1");
  EXPECT_EQ(templateText->text(), "Play");
  dil->SetLang(2);
  EXPECT_EQ(rows[2]->text(), "Jugar 2");
}

// A clone that is never shown is not started; Dil still reaches it and must use its own text.
TEST_F(DilTest, HiddenCloneSetByCodeIsTranslatedFromItsOwnText) {
  engine::GameObject* row = engine::GameObject::Create("RowTemplate");
  row->SetActive(false);
  engine::Text* templateText = row->AddComponent<engine::Text>();
  templateText->SetText("Play");
  Dil* dil = MakeDil(kTable);
  DB::Database::Instance()->Language = 1;
  scene_->RunPendingStarts();
  engine::Text* clone = scene_->Instantiate(*row)->GetComponent<engine::Text>();
  clone->SetText("Coins: 3");
  dil->SetLang(2);
  EXPECT_EQ(clone->text(), "Monedas: 3");
  dil->SetLang(0);  // listed even though Init never ran for it
  EXPECT_EQ(clone->text(), "Coins: 3");
  EXPECT_EQ(templateText->text(), "Play");
}

// Code replacing a translated label's text: the new text is the source from then on, for the
// next switch, for going back to the source language and for filling placeholders.
TEST_F(DilTest, TextSetByCodeAfterTranslationBecomesTheSource) {
  engine::Text* label = Label("Play");
  engine::Text* hello = Label("Hello, ${name}");
  Dil* dil = MakeDil(kTable);
  scene_->RunPendingStarts();
  dil->Fill(hello, {{"name", "Ayla"}});
  dil->SetLang(1);
  ASSERT_EQ(label->text(), "Oyna");
  label->SetText("Coins: 5");
  dil->SetLang(2);
  EXPECT_EQ(label->text(), "Monedas: 5");
  label->SetText("Play again");
  dil->SetLang(0);
  EXPECT_EQ(label->text(), "Play again");
  dil->SetLang(1);
  EXPECT_EQ(label->text(), "Tekrar oyna");
  hello->SetText("Coins: ${name}");
  dil->Fill(hello, {{"name", "Deniz"}});
  EXPECT_EQ(hello->text(), "Alt\u0131n: Deniz");
  dil->SetLang(0);
  EXPECT_EQ(hello->text(), "Coins: Deniz");
}

TEST_F(DilTest, TableFailuresAreReportedAndTheRestStillWorks) {
  engine::CapturedLog log;
  engine::Text* save = Label("Save");
  Dil* dil = MakeDil("en,tr\nSave,Kaydet\nUndo\nRedo,Yinele\n");
  scene_->RunPendingStarts();
  dil->SetLang(1);
  EXPECT_TRUE(log.Has(engine::LogType::Error, {"[DIL ERROR] That row has diffirent column count :3 standart:2 that:1"}));
  EXPECT_EQ(save->text(), "Kaydet");
  EXPECT_EQ(dil->diction().size(), 2u);
  dil->SetLang(7);  // no such column: refused
  EXPECT_TRUE(log.Has(engine::LogType::Error, {"[DIL ERROR] Language index 7 has no column"}));
  EXPECT_EQ(dil->langId(), 1);
  EXPECT_EQ(save->text(), "Kaydet");
}

TEST_F(DilTest, EmptyTableIsReported) {
  engine::CapturedLog log;
  Dil* dil = MakeDil("");
  scene_->RunPendingStarts();
  EXPECT_TRUE(log.Has(engine::LogType::Error, {"[DIL ERROR] DictionaryData is empty"}));
  EXPECT_EQ(dil->Translate("abc", false), "abc(err)");
}

TEST_F(DilTest, FontConversionRoundTrips) {
  engine::Text* a = Label("a");
  a->SetFontSize(14);
  engine::Text* b = Label("b");
  b->SetFontSize(14);
  auto* conv = engine::GameObject::Create("Fonts")->AddComponent<FontConverter>();
  FontConvertation c;
  c.name = "arabic";
  c.previousFont = a->font();
  c.nextFont = engine::Font::Arabic();
  c.fontSizeRatio = 1.5f;
  conv->convertations.push_back(c);
  engine::CapturedLog log;
  conv->Convert("arabic");
  EXPECT_EQ(a->font(), engine::Font::Arabic());
  EXPECT_EQ(a->fontSize(), 21);
  engine::Text* late = Label("late");  // made after the first use: never converted
  conv->Convert("arabic");
  EXPECT_TRUE(log.Has(engine::LogType::Warning, {"Already converted pls, de convert : arabic"}));
  b->SetFont(engine::Font::Default());  // someone else changed it
  b->SetFontSize(30);
  conv->DeConvert("arabic");
  EXPECT_EQ(a->fontSize(), 14);
  EXPECT_EQ(a->font(), c.previousFont.get());
  EXPECT_EQ(b->fontSize(), 30);
  EXPECT_NE(late->font(), engine::Font::Arabic());
  conv->DeConvertAll();
  EXPECT_TRUE(log.Has(engine::LogType::Warning, {"Not converted pls, convert : arabic"}));
  conv->Convert("nothing");
  EXPECT_TRUE(log.Has(engine::LogType::Warning, {"Convert Not Found : nothing"}));
}

}  // namespace
}  // namespace Loom::DIL
