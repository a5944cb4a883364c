// The colour editor: selecting a part, storing "#RRGGBBAA", re-selecting after a look change.
#include "avatar/girl_color_manager.h"

#include <gtest/gtest.h>

#include "avatar/avatar_test_util.h"
#include "avatar/bullet_sink.h"
#include "avatar/girl_data_child_selector.h"
#include "avatar/girl_viewer.h"
#include "engine/assets/assets.h"

namespace Loom::Avatar {
namespace {

// One avatar with a "Hair" selector holding two looks of two pieces each. Of the four pieces only
// the shown look's two should be selected, which is why the tests expect `clo` to hold 2.
struct ColorManagerTest : ::testing::Test, testing::SceneFixture {
  std::vector<std::string> bullets;
  engine::GameObject* hairSel = nullptr;
  GirlViewer* viewer = nullptr;
  GirlColorManager* manager = nullptr;
  VAR::V_ColorValue* picked = nullptr;
  engine::GameObject* palette = nullptr;

  void SetUp() override {
    SetBulletSink([this](const std::string& b) { bullets.push_back(b); });
    auto* avatar = engine::GameObject::Create("Avatar");
    hairSel = engine::GameObject::Create("Hair", avatar);
    // The default outfit has Body "Woman1", from which Hair becomes "Hair1", so the first look's
    // name matches it.
    hairSel->AddComponent<GirlDataChildSelector>()->property = "Hair";
    for (const char* look : {"Hair1", "Hair2"}) {
      auto* l = engine::GameObject::Create(look, hairSel);
      for (const char* layer : {"front", "back"}) {
        auto* piece = engine::GameObject::Create(std::string(look) + layer, l);
        piece->AddComponent<engine::SpriteRenderer>()->color = {0.4f, 0.3f, 0.2f, 1};
        piece->AddComponent<GirlPartColorable>()->Propery = "Hair";
      }
    }
    viewer = avatar->AddComponent<GirlViewer>();
    // The fixture's address goes into the asset name, so two fixtures alive together cannot share
    // a name.
    picked = engine::Assets::Create<VAR::V_ColorValue>("PickedColor" + std::to_string(reinterpret_cast<std::uintptr_t>(this)));
    palette = engine::GameObject::Create("Palette");
    manager = engine::GameObject::Create("Colors")->AddComponent<GirlColorManager>();
    manager->picked = picked;
    manager->palettes.emplace_back(palette);
  }
  // The sink captures `this`; left in place, it would push later bullets into a destroyed vector.
  void TearDown() override { SetBulletSink({}); }
};

// The palette starts out active and nothing is selected, so the frame's Start has to hide it.
TEST_F(ColorManagerTest, PalettesHiddenUntilAPartIsSelected) {
  Step(0.016);
  EXPECT_FALSE(palette->activeSelf());
}

// No "Hair_color" is stored here, so `picked` must come from the first piece's renderer tint.
TEST_F(ColorManagerTest, SetForLoadsTheTintAndFiresPicked) {
  testing::LogRecorder log;
  manager->SetFor("Hair");
  ASSERT_EQ(manager->clo.size(), 2u);
  EXPECT_EQ(picked->Value, (engine::Color{0.4f, 0.3f, 0.2f, 1}));
  EXPECT_EQ(bullets, std::vector<std::string>{"Color/Picked"});
  EXPECT_TRUE(log.Has("info: Set for Hair"));
  EXPECT_TRUE(manager->gameObject().activeSelf());
}

// The fixture has no "Top" pieces, so SetFor takes its empty branch, which fires no bullet.
TEST_F(ColorManagerTest, SetForAPartWithoutPiecesHidesTheManagerAndFiresNothing) {
  manager->SetFor("Top");
  EXPECT_FALSE(manager->gameObject().activeSelf());
  EXPECT_TRUE(bullets.empty());
}

// Writes `picked` directly instead of calling Pick, to exercise SetColor alone. Channels of 1
// become FF and channels of 0 become 00, giving "#FF0000FF".
TEST_F(ColorManagerTest, SetColorTintsAndStoresRedAsFF0000FF) {
  manager->SetFor("Hair");
  picked->Value = {1, 0, 0, 1};
  const auto steps = viewer->history.size();
  manager->SetColor();
  EXPECT_EQ(viewer->current->Get("Hair_color"), "#FF0000FF");
  EXPECT_EQ(viewer->history.size(), steps);  // written directly, no history step
  for (auto& c : manager->clo) EXPECT_EQ(c->GetColor(), (engine::Color{1, 0, 0, 1}));
}

// The colour makes no history step of its own, yet going back and forward again must not lose it.
// Step(1) separates the two outfit changes in time, so that there is an earlier state to go back
// to.
TEST_F(ColorManagerTest, AColourSurvivesUndoAndRedo) {
  viewer->Change("Top", "TopTee");
  Step(1);
  viewer->Change("Bottom", "BottomSkirt");
  manager->SetFor("Hair");
  picked->Value = {1, 0, 0, 1};
  manager->SetColor();
  viewer->HistoryBack();
  viewer->HistoryNext();
  EXPECT_EQ(viewer->current->Get("Hair_color"), "#FF0000FF");
  EXPECT_EQ(manager->clo.front()->GetColor(), (engine::Color{1, 0, 0, 1}));
}

TEST_F(ColorManagerTest, StoredColourComesBackWhenThePartIsSelectedAgain) {
  // Set changes only the outfit's entry. The green on the piece afterwards proves that SetFor also
  // tints, through SetColor, and does not just load `picked`.
  viewer->current->Set("Hair_color", "#00FF00FF");
  manager->SetFor("Hair");
  EXPECT_EQ(picked->Value, (engine::Color{0, 1, 0, 1}));
  EXPECT_EQ(manager->clo.front()->GetColor(), (engine::Color{0, 1, 0, 1}));
}

TEST_F(ColorManagerTest, BadStoredColourIsReported) {
  testing::LogRecorder log;
  viewer->current->Set("Hair_color", "oops");
  manager->SetFor("Hair");
  // The message and the stored text are joined without a separator, hence "erroroops".
  EXPECT_TRUE(log.Has("error: Color parse erroroops"));
}

// Blue is stored while Hair1 is shown, then red is picked with Hair2 on. SetColor must notice the
// hidden pieces, reselect, and still prefer red to the stored blue that reselecting loads.
TEST_F(ColorManagerTest, AfterALookChangeTheShownPiecesAreColouredWithTheNewPick) {
  manager->SetFor("Hair");
  picked->Value = {0, 0, 1, 1};
  manager->SetColor();
  viewer->Change("Hair", "Hair2");  // Hair1's pieces are hidden now
  picked->Value = {1, 0, 0, 1};
  manager->SetColor();
  ASSERT_EQ(manager->clo.size(), 2u);
  EXPECT_EQ(manager->clo.front()->gameObject().name(), "Hair2front");
  EXPECT_EQ(manager->clo.front()->GetColor(), (engine::Color{1, 0, 0, 1}));
  EXPECT_EQ(viewer->current->Get("Hair_color"), "#FF0000FF");
}

}  // namespace
}  // namespace Loom::Avatar
