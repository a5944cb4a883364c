// The console: the packaged template, bullet lines and their colours, typed bullets,
// clear_console, the length limit, the log mirror and the keys.
#include "events/gmes_console.h"

#include <gtest/gtest.h>

#include "engine/platform/developer_tools.h"
#include "engine/ui/content_size_fitter.h"
#include "engine/ui/input.h"
#include "events/testing/hub_fixture.h"

namespace Loom::GMES {
namespace {

using Bullets = std::vector<std::string>;

class ConsoleTest : public testing::HubTest {
 protected:
  void SetUp() override {
    HubTest::SetUp();
    engine::Input::Reset();
    engine::DeveloperTools::AllowConsole(true);
    hub_ = MakeHub([](GameManager& h) { h.consoleEnabled = true; });
    if (!hub_->console) for (auto& m : log_.lines()) ADD_FAILURE() << m.text;
    ASSERT_TRUE(hub_->console);
    console_ = hub_->console->GetComponent<GMESCONSOLE>();
    ASSERT_NE(console_, nullptr);
    ASSERT_TRUE(console_->text);
    ASSERT_TRUE(console_->inputField);
    ASSERT_TRUE(console_->scrollRect);
    console_->text->SetText("");
    log_.Clear();
  }
  void TearDown() override {
    engine::Input::Reset();
    engine::DeveloperTools::AllowConsole(false);
    HubTest::TearDown();
  }
  const std::string& Label() const { return console_->text->text(); }
  engine::GameObject* Panel() const { return hub_->console->Find("Console"); }
  void Press(const std::string& key) {
    engine::Input::Sink().OnKey(key, true);
    Frames(1);
    engine::Input::Sink().OnKey(key, false);
    Frames(1);
  }

  GameManager* hub_ = nullptr;
  GMESCONSOLE* console_ = nullptr;
};

TEST_F(ConsoleTest, TemplateLoadsWithPanelHiddenAndIsReused) {
  EXPECT_FALSE(Panel()->activeSelf());
  engine::GameObject* first = hub_->console.get();
  hub_->OpenConsole();
  EXPECT_EQ(hub_->console.get(), first);
  EXPECT_TRUE(Panel()->activeInHierarchy());
}

TEST_F(ConsoleTest, BulletLineColoursAlternate) {
  hub_->FireEvent("Shop/Open 3 red");
  EXPECT_EQ(Label(), "\n <color=cyan> > Shop/Open</color><color=orange> 3</color><color=lime> red</color>");
  console_->text->SetText("");
  hub_->FireEvent("Four a b 'c d'");
  EXPECT_EQ(Label(),
            "\n <color=cyan> > Four</color><color=orange> a</color><color=lime> b</color><color=orange> c d</color>");
  // The console never counts as handling a bullet.
  EXPECT_TRUE(log_.Has(engine::LogType::Warning, "Event not found : Four a b 'c d'"));
}

TEST_F(ConsoleTest, ClearConsoleClearsAndFiresNothing) {
  hub_->FireEvent("Something");
  log_.Clear();
  console_->inputField->SetText("clear_console");
  console_->Send();
  EXPECT_EQ(Label(), "<color=red>--- Cleared ---</color>");
  EXPECT_TRUE(log_.After("FireEvent : ").empty());
  EXPECT_EQ(console_->inputField->text(), "");
}

TEST_F(ConsoleTest, TypedBulletIsFiredAsTyped) {
  console_->inputField->SetText("Test/Typed 'a b' c");
  console_->Send();
  EXPECT_EQ(log_.After("FireEvent : "), (Bullets{"Test/Typed 'a b' c"}));
  EXPECT_EQ(hub_->last_event_parameters["Test/Typed"], (Bullets{"Test/Typed", "a b", "c"}));
  EXPECT_EQ(console_->inputField->text(), "");
  log_.Clear();
  console_->Send();  // empty: nothing
  EXPECT_TRUE(log_.After("FireEvent : ").empty());
}

TEST_F(ConsoleTest, LimitCountsUtf16UnitsAndRestarts) {
  // "é" is two UTF-8 bytes but one UTF-16 unit: 9000 of them stay under the limit in units.
  std::string accents;
  for (int i = 0; i < 9000; ++i) accents += "\xC3\xA9";
  console_->Write(accents, "white");
  EXPECT_GT(Label().size(), GMESCONSOLE::char_limit);
  EXPECT_LE(Utf16Length(Label()), GMESCONSOLE::char_limit);
  EXPECT_NE(Label().find(accents), std::string::npos);
  console_->WriteLn(std::string(6000, 'x'), "white");
  EXPECT_EQ(Label(), "<color=red>--- Cleared ---</color>");
  // An emoji is two units.
  EXPECT_EQ(Utf16Length("a\xF0\x9F\x98\x80"), 3u);
}

TEST_F(ConsoleTest, LogIsMirroredInColour) {
  engine::Log::Info("plain line");
  engine::Log::Warning("careful");
  engine::Log::DrainMainThread();
  EXPECT_NE(Label().find("\n <color=white>plain line</color>"), std::string::npos);
  EXPECT_NE(Label().find("\n <color=orange>careful</color>"), std::string::npos);
  EXPECT_FALSE(Panel()->activeSelf());
  engine::Log::Error("broken");
  engine::Log::DrainMainThread();
  EXPECT_NE(Label().find("\n <color=red>broken</color><color=white>"), std::string::npos);
  EXPECT_TRUE(Panel()->activeSelf());  // errors open the console
}

TEST_F(ConsoleTest, WritersDoNothingOnceTheLabelIsGone) {
  scene().Destroy(console_->text.get());
  scene().FlushDestroyed();
  console_->WriteLn("x", "white");
  console_->Write("x", "white");
  console_->Clear();
  console_->Check();
  hub_->FireEvent("Still/Fine");
  SUCCEED();
}

TEST_F(ConsoleTest, BackQuoteTogglesAndReturnFires) {
  Press("BackQuote");
  EXPECT_TRUE(Panel()->activeSelf());
  console_->inputField->SetText("Typed/ByKey 1");
  log_.Clear();
  Press("Return");
  EXPECT_EQ(log_.After("FireEvent : "), (Bullets{"Typed/ByKey 1"}));
  Press("BackQuote");
  EXPECT_FALSE(Panel()->activeSelf());
  // Hidden panel: Return does nothing.
  console_->inputField->SetText("Not/Sent");
  log_.Clear();
  Press("Return");
  EXPECT_TRUE(log_.After("FireEvent : ").empty());
  // Without debug the key does nothing.
  hub_->debug = false;
  Press("BackQuote");
  EXPECT_FALSE(Panel()->activeSelf());
}

TEST_F(ConsoleTest, OpeningFocusesTheInputAndTheLogFollowsItsNewestLine) {
  Press("BackQuote");
  ASSERT_TRUE(Panel()->activeSelf());
  EXPECT_TRUE(console_->inputField->isFocused());
  engine::RectTransform* content = console_->scrollRect->content.get();
  engine::RectTransform* view = console_->scrollRect->viewport.get();
  ASSERT_TRUE(content && view);
  // A log far longer than the view (sized by hand: this fixture measures no text).
  content->gameObject().GetComponent<engine::ContentSizeFitter>()->SetEnabled(false);
  content->SetSizeDelta({0, 5000});
  engine::Log::Info("newest line");
  Frames(3);
  ASSERT_GT(content->rect().height, view->rect().height);
  // The content's bottom edge sits on the viewport's: the newest line is in view.
  EXPECT_NEAR(content->localPosition().y + content->rect().y, view->rect().y, 1.0f);
}

// Players never get the console: without the developer switch nothing is cloned, and neither
// the key, nor an error, nor a call by name shows one.
class ConsoleOffTest : public testing::HubTest {};

TEST_F(ConsoleOffTest, WithoutDeveloperToolsNoConsoleExists) {
  engine::DeveloperTools::AllowConsole(false);
  engine::Input::Reset();
  GameManager* hub = MakeHub([](GameManager& h) {
    h.consoleEnabled = true;
    h.debug = true;
  });
  EXPECT_FALSE(hub->console);
  EXPECT_TRUE(log_.Has(engine::LogType::Info, "GameManager console is off (start the game with --console to use it)"));
  engine::Input::Sink().OnKey("BackQuote", true);
  Frames(1);
  engine::Input::Sink().OnKey("BackQuote", false);
  engine::Log::Error("something failed");
  hub->OpenConsole();
  hub->ToggleConsole();
  Frames(1);
  EXPECT_FALSE(hub->console);
  EXPECT_TRUE(scene().FindObjectsOfType<GMESCONSOLE>(true).empty());
  engine::Input::Reset();
}

}  // namespace
}  // namespace Loom::GMES
