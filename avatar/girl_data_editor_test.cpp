// Part buttons: dressing, removes in one step, locks, ownership visibility, ordering.
#include "avatar/girl_data_editor.h"

#include <gtest/gtest.h>

#include "avatar/avatar_test_util.h"
#include "avatar/bullet_sink.h"
#include "avatar/girl_color_manager.h"
#include "avatar/girl_viewer.h"

namespace Loom::Avatar {
namespace {

// A viewer, an empty grid and a fake shop with three items, of which only "BottomJeans" is owned.
// Names outside that list, such as "Woman2", stand for looks that are not items.
struct EditorTest : ::testing::Test, testing::SceneFixture {
  testing::FakeShop shop;
  std::vector<std::string> bullets;
  GirlViewer* viewer = nullptr;
  engine::GameObject* grid = nullptr;

  void SetUp() override {
    SetBulletSink([this](const std::string& b) { bullets.push_back(b); });
    shop.items = {"TopTee", "BottomJeans", "DressSun"};
    shop.owned = {"BottomJeans"};
    shop.sold = shop.items;
    viewer = engine::GameObject::Create("Avatar")->AddComponent<GirlViewer>();
    grid = engine::GameObject::Create("Grid");
  }
  // Releases the sink, whose lambda points at this fixture's `bullets`.
  void TearDown() override { SetBulletSink({}); }

  GirlDataEditor* Button(const std::string& part, const std::string& value, bool withLock = true) {
    auto* o = engine::GameObject::Create(value, grid);
    if (withLock) engine::GameObject::Create("Lock", o);
    // Inactive while it is being set up: OnEnable runs Reflesh at once, and with `Value` still
    // unset the lock would not be decided for this item.
    o->SetActive(false);
    auto* e = o->AddComponent<GirlDataEditor>();
    e->Property = part;
    e->Value = value;
    o->SetActive(true);  // OnEnable refreshes the lock
    return e;
  }
};

// Covers the three cases of Reflesh: an unowned item, an owned one and a look that is no item.
// After the purchase the lock must stay until a refresh, since ownership is not polled.
TEST_F(EditorTest, LockShowsForUnownedItemsOnly) {
  auto* tee = Button("Top", "TopTee");
  auto* jeans = Button("Bottom", "BottomJeans");
  auto* look = Button("Body", "Woman2");  // not an item: the lock is left as it is
  EXPECT_TRUE(tee->gameObject().Find("Lock")->activeSelf());
  EXPECT_FALSE(jeans->gameObject().Find("Lock")->activeSelf());
  EXPECT_TRUE(look->gameObject().Find("Lock")->activeSelf());
  shop.owned.insert("TopTee");
  tee->RefleshAll();
  EXPECT_FALSE(tee->gameObject().Find("Lock")->activeSelf());
}

// Being locked does not block the change. The text expected is the plain warning, the one used
// when PriceOf gives no price.
TEST_F(EditorTest, ALockedButtonStillDressesAndWarnsOnce) {
  testing::LogRecorder log;
  auto* tee = Button("Top", "TopTee");
  tee->Click();
  EXPECT_EQ(viewer->current->Get("Top"), "TopTee");
  EXPECT_EQ(bullets, std::vector<std::string>{"MessageBoxWarning 'You are not owned this item'"});
  EXPECT_TRUE(log.Has("info: GirlEditor Setting : Top : TopTee"));
  bullets.clear();
  // An owned item has its lock hidden by OnEnable, so its click fires nothing.
  Button("Bottom", "BottomJeans")->Click();
  EXPECT_TRUE(bullets.empty());
}

TEST_F(EditorTest, RemovesAndTheChangeAreOneHistoryStep) {
  viewer->Change("Top", "TopTee");
  viewer->Change("Bottom", "BottomJeans");
  // Lets time pass after the preparing changes, so that the click's changes form a step of their
  // own.
  Step(1);
  auto* dress = Button("Dress", "DressSun");
  dress->removes = {"Top", "Bottom"};
  const auto steps = viewer->history.size();
  dress->Click();
  EXPECT_EQ(viewer->current->Get("Top"), "none");
  EXPECT_EQ(viewer->current->Get("Bottom"), "none");
  EXPECT_EQ(viewer->current->Get("Dress"), "DressSun");
  // Three changes, two removals and the dress, must add exactly one step. A single HistoryBack
  // then restores the top and takes the dress off together.
  EXPECT_EQ(viewer->history.size(), steps + 1);
  viewer->HistoryBack();
  EXPECT_EQ(viewer->current->Get("Top"), "TopTee");
  EXPECT_EQ(viewer->current->Get("Dress"), "none");
}

// The first Reflesh hides the button, so OnEnable can no longer help it; RefleshAll has to find it
// while hidden.
TEST_F(EditorTest, ShowOnlyWhenOwnedHidesTheButton) {
  auto* tee = Button("Top", "TopTee", false);
  tee->showOnlyWhenOwned = true;
  tee->Reflesh();
  EXPECT_FALSE(tee->gameObject().activeSelf());
  shop.owned.insert("TopTee");
  tee->RefleshAll();  // hidden buttons are refreshed too
  EXPECT_TRUE(tee->gameObject().activeSelf());
}

// The grid starts as Woman2, TopTee, Woman3, BottomJeans. Moving TopTee and then BottomJeans to
// the front leaves the jeans first, while the two bodies keep their relative order.
TEST_F(EditorTest, MarketItemsFirstAndLast) {
  auto* a = Button("Body", "Woman2");
  auto* b = Button("Top", "TopTee");
  auto* c = Button("Body", "Woman3");
  auto* d = Button("Bottom", "BottomJeans");
  auto names = [&] {
    std::vector<std::string> out;
    for (const auto& ch : grid->children()) out.push_back(ch->name());
    return out;
  };
  a->MarketItemsFirst();
  EXPECT_EQ(names(), (std::vector<std::string>{"BottomJeans", "TopTee", "Woman2", "Woman3"}));
  a->MarketItemsLast();
  // The items are now found as BottomJeans, TopTee, and appending them in turn keeps that order.
  EXPECT_EQ(names(), (std::vector<std::string>{"Woman2", "Woman3", "BottomJeans", "TopTee"}));
  (void)b, (void)c, (void)d;
}

// The click must bring back the grey the renderer had before SetColor, while the stored
// "Hair_color" stays red. The fixture creates no GirlColorManager, so only the button's own reset
// is at work.
TEST_F(EditorTest, SetDefaultColorResetsTheTintOnScreenOnly) {
  auto* hair = engine::GameObject::Create("HairPiece");
  // Stays inactive until the renderer's colour and the part name are set, so that enabling the
  // piece finds both in place.
  hair->SetActive(false);
  hair->AddComponent<engine::SpriteRenderer>()->color = {0.5f, 0.5f, 0.5f, 1};
  hair->AddComponent<GirlPartColorable>()->Propery = "Hair";
  hair->SetActive(true);
  hair->GetComponent<GirlPartColorable>()->SetColor({1, 0, 0, 1});
  viewer->current->Set("Hair_color", "#FF0000FF");
  auto* b = Button("Hair", "Hair2", false);
  b->setDefaultColor = true;
  b->Click();
  EXPECT_EQ(hair->GetComponent<GirlPartColorable>()->GetColor(), (engine::Color{0.5f, 0.5f, 0.5f, 1}));
  EXPECT_EQ(viewer->current->Get("Hair_color"), "#FF0000FF");
}

}  // namespace
}  // namespace Loom::Avatar
