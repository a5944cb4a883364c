// The language system's helpers on real objects: dropdown options and captions translated
// and put back, containers whose rows appear later, language detection, font conversion by
// language, and font file references resolved by name.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <unistd.h>

#include "db/database.h"
#include "db/file_database_source.h"
#include "engine/assets/assets.h"
#include "engine/core/game_object.h"
#include "engine/core/scene.h"
#include "engine/platform/captured_log.h"
#include "engine/platform/data_folder.h"
#include "engine/platform/device.h"
#include "engine/platform/preferences.h"
#include "engine/ui/dropdown.h"
#include "engine/ui/text.h"
#include "lang/dil.h"
#include "lang/dil_dropdown.h"
#include "lang/dil_listener.h"
#include "lang/font_converter.h"
#include "lang/font_file.h"
#include "lang/language_detector.h"
#include "lang/register_types.h"
#include "lang/testing/dil_on_table.h"
#include "events/message_box_banner.h"
#include "engine/ui/canvas.h"
#include "engine/ui/rect_transform.h"

namespace Loom::DIL {
namespace {

// The first row names the languages, and a language number is a column index: 0 is the English
// source, 1 Turkish, 2 Spanish, 3 Arabic. Each later row is keyed by its English cell. "Blue" has
// no row, which gives the tests an untranslated text.
constexpr const char* kTable =
    "English,Turkish,Spanish,Arabic\n"
    "Play,Oyna,Jugar,\u0627\u0644\u0639\u0628\n"
    "Coins,Alt\u0131n,Monedas,\u0639\u0645\u0644\u0627\u062A\n"
    "Red,K\u0131rm\u0131z\u0131,Rojo,\u0623\u062D\u0645\u0631\n";

// The data folder, preferences, database, current scene and device are global to the process, so
// the fixture replaces or resets them around each test. A language chosen in one test then does
// not reach the next one.
class LangComponentsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    RegisterLangTypes();
    // The process id keeps test processes running side by side apart, and the counter does the
    // same for the tests inside one process.
    static int counter = 0;
    folder_ = std::filesystem::temp_directory_path() /
              ("lang_components_test_" + std::to_string(::getpid()) + "_" + std::to_string(counter++));
    engine::DataFolder::Set(folder_);
    engine::Preferences::Use(std::make_unique<engine::TestPreferences>());
    // Drops the instance an earlier test may have left, since the chosen language is stored in it.
    // The source list is replaced too, with a single file source.
    DB::Database::instance.reset();
    DB::Database::sources() = {std::make_shared<DB::FileDatabaseSource>("/database.json")};
    scene_ = std::make_unique<engine::Scene>();
    // The tests create objects without naming a scene, so this has to be in place before the first
    // GameObject::Create.
    current_ = std::make_unique<engine::ScopedScene>(*scene_);
  }
  // ScopedScene was built on *scene_, so it goes first, while that scene still exists. Removing
  // the folder through an error_code keeps a failed removal from throwing.
  void TearDown() override {
    current_.reset();
    scene_.reset();
    DB::Database::instance.reset();
    engine::Device::Use(nullptr);
    std::error_code ec;
    std::filesystem::remove_all(folder_, ec);
  }

  // DilOnTable leaves the Start of the new object pending. Running it here means the caller gets a
  // language system that has started, and objects made before this call already exist when that
  // happens.
  Dil* MakeDil(const std::string& csv) {
    Dil* dil = testing::DilOnTable(csv);
    scene_->RunPendingStarts();
    return dil;
  }
  // The object stays inactive while its parts are put together, so the dropdown becomes active
  // with options, caption and value already in place. `value` is an index into `options`.
  engine::Dropdown* MakeDropdown(std::vector<std::string> options, int value) {
    engine::GameObject* o = engine::GameObject::Create("Dropdown");
    o->SetActive(false);
    auto* caption = engine::GameObject::Create("Label", o)->AddComponent<engine::Text>();
    auto* dd = o->AddComponent<engine::Dropdown>();
    dd->options = std::move(options);
    dd->captionText = caption;
    dd->SetValueWithoutNotify(value);
    o->SetActive(true);
    return dd;
  }

  std::filesystem::path folder_;
  // Members are destroyed in reverse order, so current_ below still goes before the scene it
  // refers to.
  std::unique_ptr<engine::Scene> scene_;
  std::unique_ptr<engine::ScopedScene> current_;
};

// The switches go 1, 2, 0, 1. Going from Turkish to Spanish only works from the recorded source
// texts: "Oyna" is no key of the table, so translating the shown text again would find nothing.
TEST_F(LangComponentsTest, DropdownOptionsAndCaptionFollowTheLanguage) {
  engine::Dropdown* dd = MakeDropdown({"Play", "Coins", "Blue"}, 1);
  Dil* dil = MakeDil(kTable);
  ASSERT_EQ(dd->captionTextValue(), "Coins");
  // Starting the language system does not give the dropdown a controller. It has one after the
  // switches below.
  EXPECT_FALSE(dil->hasDilDDController(dd));
  struct Case {
    int lang;
    std::vector<std::string> options;
    std::string caption;
  };
  // "Blue" has no row: dropdowns translate with errors shown, so the gap is visible.
  const Case cases[] = {
      {1, {"Oyna", "Alt\u0131n", "Blue(err)"}, "Alt\u0131n"},
      {2, {"Jugar", "Monedas", "Blue(err)"}, "Monedas"},
      {0, {"Play", "Coins", "Blue"}, "Coins"},
      {1, {"Oyna", "Alt\u0131n", "Blue(err)"}, "Alt\u0131n"},
  };
  for (const Case& c : cases) {
    dil->SetLang(c.lang);
    EXPECT_EQ(dd->options, c.options) << "language " << c.lang;
    EXPECT_EQ(dd->captionTextValue(), c.caption) << "language " << c.lang;
  }
  ASSERT_TRUE(dil->hasDilDDController(dd));
  auto* ctl = dd->GetComponent<DilDDController>();
  // Turkish is showing at this point, yet the controller still holds the English texts. The later
  // switches depend on that.
  EXPECT_EQ(ctl->first, (std::vector<std::string>{"Play", "Coins", "Blue"}));
  EXPECT_EQ(ctl->DD.get(), dd);
  // Four switches must leave one entry for this controller; a second one would mean that it had
  // been registered again on a later switch.
  EXPECT_EQ(std::count_if(DilDDController::list().begin(), DilDDController::list().end(),
                          [&](auto& h) { return h.get() == ctl; }),
            1);
  // Choosing another option shows its translation in the caption.
  dd->SetValue(0);
  EXPECT_EQ(dd->captionTextValue(), "Oyna");
}

// Sources are recorded by position when the first switch happens, so two exist here. The option
// added afterwards has none and stays "Red", even though the table has a row for it. The option
// list then shrinks to one and to zero entries while two sources remain, so the count of options
// has to limit the work as well.
TEST_F(LangComponentsTest, DropdownOptionsAddedLaterKeepTheirTextAndShrinkingIsSafe) {
  engine::Dropdown* dd = MakeDropdown({"Play", "Coins"}, 0);
  Dil* dil = MakeDil(kTable);
  dil->SetLang(1);
  dd->AddOptions({"Red"});  // no source recorded for it
  dil->SetLang(2);
  EXPECT_EQ(dd->options, (std::vector<std::string>{"Jugar", "Monedas", "Red"}));
  dd->options.resize(1);  // fewer options than sources: only those are touched
  dil->SetLang(0);
  EXPECT_EQ(dd->options, (std::vector<std::string>{"Play"}));
  EXPECT_EQ(dd->captionTextValue(), "Play");
  // With no options left there is nothing for the caption to show, so it must become empty and not
  // keep the last translation.
  dd->ClearOptions();
  dil->SetLang(1);
  EXPECT_TRUE(dd->options.empty());
  EXPECT_EQ(dd->captionTextValue(), "");
}

// A dropdown created after a switch keeps its source text until something processes it. Process
// translates it into the language now shown, here column 2, and renews the caption from the
// selected index: value 1 is "Play", shown as "Jugar".
TEST_F(LangComponentsTest, ProcessOneDropdownDirectly) {
  Dil* dil = MakeDil(kTable);
  dil->SetLang(2);
  engine::Dropdown* late = MakeDropdown({"Red", "Play"}, 1);  // made after the switch
  EXPECT_EQ(late->options[0], "Red");
  dil->Process(late);
  EXPECT_EQ(late->options, (std::vector<std::string>{"Rojo", "Jugar"}));
  EXPECT_EQ(late->captionTextValue(), "Jugar");
  dil->Process(static_cast<engine::Dropdown*>(nullptr));  // nothing to do, no crash
}

// The listener sits on the parent and translates texts that appear below it. A new row first shows
// its own text and gets the translation during later ticks, so each step checks the text both
// before and after ticking.
TEST_F(LangComponentsTest, ListenerTranslatesRowsAddedWhileATranslationIsShown) {
  Dil* dil = MakeDil(kTable);
  engine::GameObject* list = engine::GameObject::Create("List");
  list->AddComponent<DilListener>();
  scene_->RunPendingStarts();
  struct Step {
    int lang;          // -1: no switch
    std::string row;   // the new row's text
    std::string shownNow, shownLater;
  };
  const Step steps[] = {
      {-1, "Play", "Play", "Play"},             // source language shown: nothing to do
      {1, "Coins", "Coins", "Alt\u0131n"},      // translated a moment after it appears
      {2, "Red", "Red", "Rojo"},
  };
  for (const Step& s : steps) {
    // The switch comes before the row is created, so the switch itself cannot be what translates
    // the row.
    if (s.lang >= 0) dil->SetLang(s.lang);
    auto* row = engine::GameObject::Create("Row", list)->AddComponent<engine::Text>();
    row->SetText(s.row);
    EXPECT_EQ(row->text(), s.shownNow);
    // Two ticks of 0.02 give the listener 0.04 seconds of scene time, and the translation has to
    // arrive within them.
    scene_->Tick(0.02);
    scene_->Tick(0.02);
    EXPECT_EQ(row->text(), s.shownLater) << s.row;
  }
  // Hidden rows are left for the next language switch.
  dil->SetLang(1);
  engine::GameObject* hidden = engine::GameObject::Create("Hidden", list);
  hidden->SetActive(false);
  auto* t = hidden->AddComponent<engine::Text>();
  t->SetText("Play");
  // A further child is added once the hidden row has its text, so the list changes again with the
  // row complete. The row still has to keep "Play", although Turkish is shown.
  engine::GameObject::Create("Trigger", list);
  scene_->Tick(0.02);
  scene_->Tick(0.02);
  EXPECT_EQ(t->text(), "Play");
}

TEST_F(LangComponentsTest, DetectorRunsEveryEntryOfTheDeviceLanguageInOrder) {
  auto device = std::make_unique<engine::TestDevice>();
  // Device::Use takes over the object, so this plain pointer is kept to change the reported
  // language between cases. It stays valid until TearDown puts another device in place.
  engine::TestDevice* dev = device.get();
  engine::Device::Use(std::move(device));
  auto* detector = engine::GameObject::Create("Detector")->AddComponent<LanguageDetector>();
  std::vector<std::string> ran;
  // The listener runs long after this call has returned, so it holds its own copy of `tag`; `ran`
  // is shared by reference and collects the order of the calls.
  auto entry = [&](engine::SystemLanguage l, std::string tag) {
    LanguageDetection d;
    d.language = l;
    d.onLanguage.AddListener([&ran, tag] { ran.push_back(tag); });
    detector->Languages.push_back(std::move(d));
  };
  // The two Turkish entries stand on either side of the Arabic one, so a search that stopped at
  // its first match would miss "tr2".
  entry(engine::SystemLanguage::Turkish, "tr1");
  entry(engine::SystemLanguage::Arabic, "ar");
  entry(engine::SystemLanguage::Turkish, "tr2");
  struct Case {
    engine::SystemLanguage device;
    std::vector<std::string> ran;
  };
  // Spanish and Unknown have no entry and run nothing: Unknown is compared like other values and
  // does not act as a default.
  const Case cases[] = {
      {engine::SystemLanguage::Turkish, {"tr1", "tr2"}},
      {engine::SystemLanguage::Arabic, {"ar"}},
      {engine::SystemLanguage::Spanish, {}},
      {engine::SystemLanguage::Unknown, {}},
  };
  for (const Case& c : cases) {
    ran.clear();
    dev->language = c.device;
    detector->Detect();
    EXPECT_EQ(ran, c.ran) << engine::SystemLanguageName(c.device);
  }
}

// Follows the whole path: the device reports Spanish, the matching entry calls SetLang(2), the
// label changes and the database holds the new language number.
TEST_F(LangComponentsTest, DetectorCanSwitchTheLanguageSystem) {
  auto device = std::make_unique<engine::TestDevice>();
  device->language = engine::SystemLanguage::Spanish;
  engine::Device::Use(std::move(device));
  Dil* dil = MakeDil(kTable);
  auto* label = engine::GameObject::Create("Label")->AddComponent<engine::Text>();
  label->SetText("Play");
  auto* detector = engine::GameObject::Create("Detector")->AddComponent<LanguageDetector>();
  LanguageDetection d;
  d.language = engine::SystemLanguage::Spanish;
  d.onLanguage.AddListener([dil] { dil->SetLang(2); });
  detector->Languages.push_back(std::move(d));
  detector->Detect();
  EXPECT_EQ(label->text(), "Jugar");
  EXPECT_EQ(DB::Database::Instance()->Language, 2);
}

// Size 20 with ratio 1.2 gives 24. Going from 3 to 4 must stay at 24 and not grow to 28.8, so the
// ratio applies to the original size. Languages outside the list bring back the original font,
// null here, and size 20.
TEST_F(LangComponentsTest, ConvertForLanguageAppliesOnlyTheLanguagesConversions) {
  auto* a = engine::GameObject::Create("A")->AddComponent<engine::Text>();
  a->SetFontSize(20);
  auto* conv = engine::GameObject::Create("Fonts")->AddComponent<FontConverter>();
  FontConvertation arabic;
  arabic.name = "arabic";
  arabic.nextFont = engine::Font::Arabic();
  arabic.fontSizeRatio = 1.2f;
  // These are table columns; the conversion applies while one of them is the language asked for.
  arabic.languages = {3, 4};
  conv->convertations.push_back(arabic);
  engine::CapturedLog log;
  struct Case {
    int lang;
    engine::Font* font;
    int size;
  };
  const Case cases[] = {
      {0, nullptr, 20}, {3, engine::Font::Arabic(), 24}, {4, engine::Font::Arabic(), 24},
      {1, nullptr, 20}, {2, nullptr, 20},               {3, engine::Font::Arabic(), 24},
  };
  for (const Case& c : cases) {
    conv->ConvertForLanguage(c.lang);
    EXPECT_EQ(a->font(), c.font) << "language " << c.lang;
    EXPECT_EQ(a->fontSize(), c.size) << "language " << c.lang;
  }
  // Ordinary switching says nothing; the warnings are for explicit misuse.
  EXPECT_FALSE(log.Has(engine::LogType::Warning, {"pls"}));
}

// The banner every screen places writes its message in the chosen language itself, and the
// language system leaves its labels alone (translating them again would look up translations).
TEST_F(LangComponentsTest, PackagedMessageBannerShowsItsLinesInTheChosenLanguage) {
  // The second key contains its placeholders, because the line is looked up before the values are
  // filled in. This lets a translation put ${amount} and ${currency} wherever its grammar needs
  // them.
  Dil* dil = MakeDil(
      "English,Turkish,Spanish,Arabic\n"
      "Not enough coins,Yetersiz alt\u0131n,Monedas insuficientes,\u0639\u0645\u0644\u0627\u062A \u063A\u064A\u0631 \u0643\u0627\u0641\u064A\u0629\n"
      "You need ${amount} more ${currency},${amount} ${currency} daha gerek,Te faltan ${amount} ${currency},\n");
  engine::GameObject* canvas = engine::GameObject::Create("Canvas", nullptr, engine::TypeInfoOf<engine::RectTransform>());
  canvas->AddComponent<engine::Canvas>();
  engine::GameObject* t = engine::Assets::LoadTemplate("MessageBanner");
  ASSERT_NE(t, nullptr);
  engine::GameObject* banner = scene_->Instantiate(*t, canvas);
  auto* b = banner->GetComponent<GMES::MessageBoxBanner>();
  ASSERT_NE(b, nullptr);
  scene_->RunPendingStarts();
  auto label = [&](const char* path) { return banner->Find(path)->GetComponent<engine::Text>(); };
  dil->SetLang(1);
  // The first line goes to Box/Text and the second to Box/Detail; the name=value entries fill the
  // placeholders. "${amount} ${currency} daha gerek" becomes "40 Gem daha gerek".
  b->Show("MessageBoxWarning", {"Not enough coins", "You need ${amount} more ${currency}", "amount=40", "currency=Gem"});
  EXPECT_TRUE(banner->Find("Box")->activeSelf());
  EXPECT_EQ(label("Box/Text")->text(), "Yetersiz alt\u0131n");
  EXPECT_EQ(label("Box/Detail")->text(), "40 Gem daha gerek");
  dil->SetLang(2);  // a language switch leaves the shown words as the banner wrote them
  EXPECT_EQ(label("Box/Text")->text(), "Yetersiz alt\u0131n");
  // Without a controller no source text is recorded for this label, so a language switch has
  // nothing to translate it from.
  EXPECT_FALSE(dil->hasDilController(label("Box/Text")));
  // Each Show reads the language anew, so the same line now comes out in Spanish.
  b->Show("MessageBoxWarning", {"Not enough coins"});
  EXPECT_EQ(label("Box/Text")->text(), "Monedas insuficientes");
}

// Four references cover the outcomes: a usable path, a path to a file that is not there, no path
// at all, and an asset of another type. They are loaded by file name without folder or extension.
TEST_F(LangComponentsTest, FontFileReferencesResolveByName) {
  const std::filesystem::path root = folder_ / "assets";
  std::filesystem::create_directories(root / "data/fonts");
  std::ofstream(root / "data/fonts/Naskh.json")
      << R"({"type": "Loom.DIL.FontFile", "path": "/usr/share/fonts/truetype/noto/NotoNaskhArabic-Regular.ttf"})";
  std::ofstream(root / "data/fonts/Gone.json") << R"({"type": "Loom.DIL.FontFile", "path": "fonts/none.ttf"})";
  std::ofstream(root / "data/fonts/NoPath.json") << R"({"type": "Loom.DIL.FontFile"})";
  std::ofstream(root / "data/fonts/Other.json") << R"({"type": "engine.TextAsset", "text": "x"})";
  // The asset root is global, so the earlier one is kept and put back at the end for the tests
  // that follow.
  const std::filesystem::path old = engine::Assets::Root();
  engine::Assets::SetRoot(root);
  engine::CapturedLog log;
  engine::Font* naskh = engine::Assets::Load<engine::Font>("Naskh");
  ASSERT_NE(naskh, nullptr);
  // An absolute path is kept as written. A relative one, as for "Gone" below, is joined to the
  // asset root and not to the folder holding the reference.
  EXPECT_EQ(naskh->path, "/usr/share/fonts/truetype/noto/NotoNaskhArabic-Regular.ttf");
  EXPECT_EQ(naskh->name(), "Naskh");
  EXPECT_EQ(engine::Assets::Load<engine::Font>("Naskh"), naskh);  // one font per name: labels compare fonts
  engine::Font* gone = engine::Assets::Load<engine::Font>("Gone");
  ASSERT_NE(gone, nullptr);  // still a font: its labels fall back to the default face
  EXPECT_EQ(gone->path, (root / "fonts/none.ttf").string());
  EXPECT_TRUE(log.Has(engine::LogType::Warning, {"font Gone refers to", "does not exist"}));
  // A missing path is an error and gives no font, while a missing file only warns and still gives
  // one.
  EXPECT_EQ(engine::Assets::Load<engine::Font>("NoPath"), nullptr);
  EXPECT_TRUE(log.Has(engine::LogType::Error, {"NoPath.json", "needs a \"path\""}));
  EXPECT_EQ(engine::Assets::Load<engine::Font>("Other"), nullptr);
  engine::Assets::SetRoot(old);
}

}  // namespace
}  // namespace Loom::DIL
