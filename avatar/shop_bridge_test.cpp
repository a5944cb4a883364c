// The way from the dress-up screen into the shop's cart: the cart gets what the look lacks and
// the shop is asked for; with nothing lacking, or nothing to look at, the screen stays.
#include "avatar/shop_bridge.h"

#include <gtest/gtest.h>

#include "avatar/avatar_test_util.h"
#include "avatar/bullet_sink.h"
#include "avatar/girl_viewer.h"
#include "engine/core/scene_switch.h"

namespace Loom::Avatar {
namespace {

struct ShopBridgeTest : ::testing::Test, testing::SceneFixture {
  testing::FakeShop shop;
  std::vector<std::string> bullets;
  void SetUp() override {
    SetBulletSink([this](const std::string& b) { bullets.push_back(b); });
    engine::SceneSwitch::TakeRequest();
  }
  void TearDown() override {
    SetBulletSink({});
    engine::SceneSwitch::TakeRequest();
  }
};

TEST_F(ShopBridgeTest, TheMissingPiecesGoToTheCartAndTheShopOpens) {
  shop.items = {"TopBlouse", "BottomSkirt", "TopTee", "BagGone"};
  shop.owned = {"TopTee"};
  shop.sold = {"TopBlouse", "BottomSkirt"};  // nothing sells BagGone
  auto* viewer = engine::GameObject::Create("Avatar")->AddComponent<GirlViewer>();
  viewer->Change("Top", "TopBlouse");
  viewer->Change("Bottom", "BottomSkirt");
  viewer->Change("Bag", "BagGone");
  shop.cart = {"TopTee"};  // an old line goes: the cart is this look's
  EXPECT_EQ(ShopWhatThisLookLacks(), 2);
  EXPECT_EQ(shop.cart, (std::vector<std::string>{"BottomSkirt", "TopBlouse"})) << "in outfit order";
  EXPECT_EQ(engine::SceneSwitch::TakeRequest(), std::optional<std::string>("shop"));
}

TEST_F(ShopBridgeTest, NothingLackingOrNothingToLookAtKeepsTheScreen) {
  shop.items = {"TopTee"};
  shop.owned = {"TopTee"};
  EXPECT_EQ(ShopWhatThisLookLacks(), -1) << "no avatar on the screen";
  auto* viewer = engine::GameObject::Create("Avatar")->AddComponent<GirlViewer>();
  viewer->Change("Top", "TopTee");
  EXPECT_EQ(ShopWhatThisLookLacks(), 0);
  ASSERT_EQ(bullets.size(), 1u);
  EXPECT_EQ(bullets[0], "MessageBoxSuccess 'Everything you wear is yours'");
  shop.ready = false;
  EXPECT_EQ(ShopWhatThisLookLacks(), -1);
  EXPECT_EQ(engine::SceneSwitch::TakeRequest(), std::nullopt);
}

}  // namespace
}  // namespace Loom::Avatar
