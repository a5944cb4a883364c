// The message strip: each kind of message shows its words and colour, lines and placeholders
// are composed from the bullet's arguments, the strip hides itself after its seconds, and a
// newer message keeps it up. (The packaged template, translated, is tried in the language
// system's tests, which know the label marker it carries.)
#include "events/message_box_banner.h"

#include <gtest/gtest.h>

#include "engine/core/scene.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "events/testing/hub_fixture.h"

namespace Loom::GMES {
namespace {

class MessageBannerTest : public testing::HubTest {
 protected:
  void SetUp() override {
    HubTest::SetUp();
    hub_ = MakeHub();
    engine::GameObject* canvas = engine::GameObject::Create("Canvas", nullptr, engine::TypeInfoOf<engine::RectTransform>());
    canvas->AddComponent<engine::Canvas>();
    // The template's shape: a box with a message label and a detail label.
    banner_ = engine::GameObject::Create("MessageBanner", canvas, engine::TypeInfoOf<engine::RectTransform>());
    engine::GameObject* box = engine::GameObject::Create("Box", banner_, engine::TypeInfoOf<engine::RectTransform>());
    box->AddComponent<engine::Image>();
    engine::GameObject::Create("Text", box, engine::TypeInfoOf<engine::RectTransform>())->AddComponent<engine::Text>();
    engine::GameObject::Create("Detail", box, engine::TypeInfoOf<engine::RectTransform>())->AddComponent<engine::Text>();
    box->SetActive(false);
    banner_->AddComponent<MessageBoxBanner>();
  }
  engine::GameObject* Box() const { return banner_->Find("Box"); }
  std::string Label(const char* path) const { return banner_->Find(path)->GetComponent<engine::Text>()->text(); }
  GameManager* hub_ = nullptr;
  engine::GameObject* banner_ = nullptr;
};

TEST_F(MessageBannerTest, EachKindShowsItsWordsAndColour) {
  auto* b = banner_->GetComponent<MessageBoxBanner>();
  struct Case {
    const char* bullet;
    const char* text;
    const char* detail;
    engine::Color colour;
  };
  const Case cases[] = {
      {"MessageBoxSuccess 'Product added to market' 'Market'", "Product added to market", "Market", b->successColor},
      {"MessageBoxWarning 'You cannot afford this'", "You cannot afford this", "", b->warningColor},
      {"MessageBoxError 'Exchange failed'", "Exchange failed", "", b->errorColor},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.bullet);
    GameManager::Fire(c.bullet);
    EXPECT_TRUE(Box()->activeSelf());
    EXPECT_EQ(Label("Box/Text"), c.text);
    EXPECT_EQ(banner_->Find("Box/Detail")->activeSelf(), *c.detail != 0);
    if (*c.detail) {
      EXPECT_EQ(Label("Box/Detail"), c.detail);
    }
    EXPECT_EQ(Box()->GetComponent<engine::Image>()->color(), c.colour);
  }
  // Other bullets leave it alone.
  GameManager::Fire("Market/MKT_Buy 'x' 1 'y' 2");
  EXPECT_EQ(b->lastText, "Exchange failed");
}

TEST_F(MessageBannerTest, LinesPlaceholdersAndFallbacks) {
  auto* b = banner_->GetComponent<MessageBoxBanner>();
  struct Case {
    const char* kind;
    std::vector<std::string> args;
    const char* text;
    const char* detail;
  } cases[] = {
      {"MessageBoxWarning", {"Not enough coins"}, "Not enough coins", ""},
      {"MessageBoxWarning",
       {"Not enough coins", "You need ${amount} more ${currency}", "amount=40", "currency=Coins"},
       "Not enough coins",
       "You need 40 more Coins"},
      {"MessageBoxSuccess", {"Product added to market", "Main", "Two"}, "Product added to market", "Main\nTwo"},
      {"MessageBoxError", {"a=b is a sentence"}, "a=b is a sentence", ""},  // no line asks for ${a}
      {"MessageBoxError", {}, "Something went wrong", ""},
      {"MessageBoxSuccess", {}, "All done!", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    const MessageBoxBanner::Words w = b->Compose(c.kind, c.args);
    EXPECT_EQ(w.text, c.text);
    EXPECT_EQ(w.detail, c.detail);
  }
}

TEST_F(MessageBannerTest, LinesAreTranslatedBeforeTheirPlaceholdersAreFilled) {
  MessageBoxBanner::SetTranslator([](const std::string& s) {
    return s == "You need ${amount} more ${currency}" ? std::string("${amount} ${currency} eksik") : s;
  });
  GameManager::Fire("MessageBoxWarning 'Not enough coins' 'You need ${amount} more ${currency}' 'amount=40' 'currency=Coins'");
  MessageBoxBanner::SetTranslator(nullptr);
  EXPECT_EQ(Label("Box/Detail"), "40 Coins eksik");
}

TEST_F(MessageBannerTest, HidesAfterItsSecondsAndANewerMessageKeepsItUp) {
  GameManager::Fire("MessageBoxSuccess 'One'");
  Frames(120);  // 2 s
  GameManager::Fire("MessageBoxSuccess 'Two'");
  Frames(90);  // the first message's 3 s are over, the second's are not
  EXPECT_TRUE(Box()->activeSelf());
  EXPECT_EQ(Label("Box/Text"), "Two");
  Frames(120);
  EXPECT_FALSE(Box()->activeSelf());
}

}  // namespace
}  // namespace Loom::GMES
