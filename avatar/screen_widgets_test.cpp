// The dress-up screen's own widgets: balances that follow the inventory, Undo/Redo usable only
// with a step to take, the worn tile marked, and the warning for an unowned look that says what
// it costs.
#include <gtest/gtest.h>

#include "avatar/avatar_test_util.h"
#include "avatar/balance_text.h"
#include "avatar/bullet_sink.h"
#include "avatar/girl_data_editor.h"
#include "avatar/girl_viewer.h"
#include "avatar/history_buttons.h"
#include "avatar/layer_switch.h"
#include "avatar/selected_look_text.h"
#include "avatar/tint_follower.h"
#include "engine/render/sprite_renderer.h"
#include "engine/ui/button.h"
#include "engine/ui/text.h"

namespace Loom::Avatar {
namespace {

// The sink's lambda holds this fixture's address, so TearDown has to replace it before the fixture
// is destroyed. Tests read bullets to see which banners were fired and in what order.
struct WidgetsTest : ::testing::Test, testing::SceneFixture {
  testing::FakeShop shop;
  std::vector<std::string> bullets;
  void SetUp() override { SetBulletSink([this](const std::string& b) { bullets.push_back(b); }); }
  void TearDown() override { SetBulletSink({}); }
};

TEST_F(WidgetsTest, BalanceFollowsTheInventoryFromTheNextFrame) {
  shop.balances["Coin"] = 500;
  auto* label = engine::GameObject::Create("Coins")->AddComponent<engine::Text>();
  auto* balance = label->gameObject().AddComponent<BalanceText>();
  // No label is assigned: the widget sits on the same object as the Text it has to write to.
  balance->currency = "Coin";
  Step(0.016);
  EXPECT_EQ(label->text(), "500");
  // Only the stored number changes and nothing notifies the widget, so it has to notice the new
  // balance by itself in the next frame.
  shop.balances["Coin"] = 410;  // a purchase
  Step(0.016);
  EXPECT_EQ(label->text(), "410");
}

TEST_F(WidgetsTest, UndoAndRedoAreUsableOnlyWithAStepToTake) {
  auto* viewer = engine::GameObject::Create("Avatar")->AddComponent<GirlViewer>();
  auto* undo = engine::GameObject::Create("Undo")->AddComponent<engine::Button>();
  auto* redo = engine::GameObject::Create("Redo")->AddComponent<engine::Button>();
  auto* h = engine::GameObject::Create("Tools")->AddComponent<HistoryButtons>();
  h->undo = undo;
  h->redo = redo;
  // The viewer has just been created and has no history, so neither direction has a step.
  Step(0.016);
  EXPECT_FALSE(undo->interactable());
  EXPECT_FALSE(redo->interactable());
  viewer->Change("Top", "TopTee");
  Step(0.016);
  EXPECT_TRUE(undo->interactable());
  EXPECT_FALSE(redo->interactable());
  // Going back uses up the only step, so undo closes and redo opens; the buttons show it after the
  // next Step.
  viewer->HistoryBack();
  Step(0.016);
  EXPECT_FALSE(undo->interactable());
  EXPECT_TRUE(redo->interactable());
}

TEST_F(WidgetsTest, TheWornTileIsMarkedAndAnUnownedOneSaysItsPrice) {
  shop.items = {"TopTee", "TopBlouse"};
  shop.owned = {"TopTee"};
  // TopBlouse is sold but not owned, while TopTee is owned and not sold, so the two tiles take the
  // two different paths on Click.
  shop.sold = {"TopBlouse"};
  shop.prices["TopBlouse"] = {"Coin", 100};
  shop.names["TopBlouse"] = "Blouse";
  engine::GameObject::Create("Avatar")->AddComponent<GirlViewer>();
  // Builds one part button for "Top". The "Worn" and "Lock" marks are child objects known by name,
  // and both start hidden so that a visible one proves that the editor switched it on.
  auto tile = [](const char* value) {
    auto* o = engine::GameObject::Create(value);
    o->AddComponent<engine::Button>();
    auto* e = o->AddComponent<GirlDataEditor>();
    e->Property = "Top";
    e->Value = value;
    engine::GameObject::Create("Worn", o)->SetActive(false);
    engine::GameObject::Create("Lock", o)->SetActive(false);
    return e;
  };
  GirlDataEditor* tee = tile("TopTee");
  GirlDataEditor* blouse = tile("TopBlouse");
  tee->Reflesh();
  blouse->Reflesh();
  Step(0.016);
  EXPECT_FALSE(tee->gameObject().Find("Worn")->activeSelf());
  tee->Click();
  Step(0.016);
  EXPECT_TRUE(tee->gameObject().Find("Worn")->activeSelf());
  // Putting on an owned look fires no banner.
  EXPECT_TRUE(bullets.empty());
  blouse->Click();
  Step(0.016);
  // Both looks belong to the same part, so wearing the blouse has to take the mark off the tee,
  // though the tee's own button was not pressed.
  EXPECT_FALSE(tee->gameObject().Find("Worn")->activeSelf());
  EXPECT_TRUE(blouse->gameObject().Find("Worn")->activeSelf());
  ASSERT_EQ(bullets.size(), 1u);
  // The bullet carries the template with its placeholders unfilled and the data behind it as
  // key=value pairs. The currency arrives in its plural form, "Coins" for "Coin".
  EXPECT_EQ(bullets[0],
            "MessageBoxWarning '${item} costs ${price} ${currency}' 'Press Save to buy what you try on' 'item=Blouse' "
            "'price=100' 'currency=Coins'");
}

TEST_F(WidgetsTest, TheLastChosenLookIsNamedWithItsPriceUntilBought) {
  shop.items = {"TopBlouse"};
  shop.sold = {"TopBlouse"};
  shop.prices["TopBlouse"] = {"Coin", 100};
  shop.names["TopBlouse"] = "Blouse";
  engine::GameObject::Create("Avatar")->AddComponent<GirlViewer>();
  auto* o = engine::GameObject::Create("TopBlouse");
  o->AddComponent<engine::Button>();
  auto* e = o->AddComponent<GirlDataEditor>();
  e->Property = "Top";
  e->Value = "TopBlouse";
  auto* label = engine::GameObject::Create("Name")->AddComponent<engine::Text>();
  label->gameObject().AddComponent<SelectedLookText>();
  // The click comes before the first frame, so the label's first composition already finds this
  // look as the last value.
  e->Click();
  Step(0.016);
  EXPECT_EQ(label->text(), "Blouse  \u00B7  100 Coins");
  // Buying presses no button and changes no language; the change in ownership alone has to make
  // SelectedLookText compose its text again, now without the price.
  shop.owned = {"TopBlouse"};  // bought
  Step(0.016);
  EXPECT_EQ(label->text(), "Blouse");
}

TEST_F(WidgetsTest, EarringsGoBehindHairThatFallsOverTheEarsAndInFrontOfOtherStyles) {
  auto* avatar = engine::GameObject::Create("Avatar");
  auto* viewer = avatar->AddComponent<GirlViewer>();
  engine::GameObject* body = engine::GameObject::Create("Body", avatar);
  engine::GameObject* hair = engine::GameObject::Create("Hair", avatar);
  engine::GameObject* earing = engine::GameObject::Create("Earing", avatar);
  auto* sw = earing->AddComponent<GirlLayerSwitch>();
  sw->property = "Hair";
  // With Hair1 worn the earring goes just before the pivot among the children, and with another
  // style just after it. Later children are the ones in front.
  sw->values = {"Hair1"};
  sw->pivot = hair;
  // The trailing underscore matters: a local type named Step would hide the fixture's Step(),
  // which the loop below calls.
  struct Step_ {
    const char* hair;
    // Hair4 comes back as the third step to show that the switch also undoes its move, and does
    // not only make it once.
    std::vector<engine::GameObject*> order;
  } steps[] = {{"Hair4", {body, hair, earing}}, {"Hair1", {body, earing, hair}}, {"Hair4", {body, hair, earing}}};
  for (const auto& st : steps) {
    viewer->Change("Hair", st.hair);
    Step(0.2);
    std::vector<engine::GameObject*> order;
    for (const auto& c : avatar->children()) order.push_back(c.get());
    EXPECT_EQ(order, st.order) << st.hair;
  }
}

TEST_F(WidgetsTest, AHairPieceWearsTheHairsColourOrTheShownStylesOwnTint) {
  auto* avatar = engine::GameObject::Create("Avatar");
  auto* viewer = avatar->AddComponent<GirlViewer>();
  auto* bun = engine::GameObject::Create("Bun", avatar);
  auto* sprite = bun->AddComponent<engine::SpriteRenderer>();
  auto* follow = bun->AddComponent<GirlTintFollower>();
  follow->tints = {{"Hair1", "#8A5A3CFF"}, {"Hair4", "#E7BE6EFF"}};
  viewer->Change("Hair", "Hair4");
  // No Step runs between the change and this check, so the follower has to take the new tint
  // during Change itself. Each pair of hex digits is one channel over 255: E7 is 231, about 0.91.
  EXPECT_EQ(sprite->color, (engine::Color{0xE7 / 255.f, 0xBE / 255.f, 0x6E / 255.f, 1}));
  viewer->WriteDirect("Hair_color", "#FF0000FF");
  // The expected colour is read after this refresh, which follows the direct write. Hair_color
  // then wins over the tint listed for Hair4, which is still worn.
  viewer->Reflesh();
  EXPECT_EQ(sprite->color, (engine::Color{1, 0, 0, 1}));
}

}  // namespace
}  // namespace Loom::Avatar
