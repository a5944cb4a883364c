// The message strip: the packaged template shows each kind of message with its words and
// colour, hides itself after its seconds, and a newer message keeps the strip up.
#include "events/message_box_banner.h"

#include <gtest/gtest.h>

#include "engine/assets/assets.h"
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
    engine::GameObject* t = engine::Assets::LoadTemplate("MessageBanner");
    ASSERT_NE(t, nullptr);
    banner_ = scene().Instantiate(*t, canvas);
    ASSERT_NE(banner_->GetComponent<MessageBoxBanner>(), nullptr);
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
