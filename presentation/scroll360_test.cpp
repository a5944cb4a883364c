// The panorama: two copies side by side, one swap per picture width dragged, gliding after a
// drag, vertical and zoom limits, and the compass.
#include "presentation/scroll360.h"

#include <gtest/gtest.h>

#include "engine/core/game_object.h"
#include "engine/core/scene.h"
#include "engine/core/transform.h"
#include "engine/platform/compass.h"
#include "engine/reflect/registry.h"
#include "engine/time/time.h"
#include "engine/ui/input.h"
#include "engine/ui/ui_system.h"
#include "presentation/register_types.h"

namespace Loom::Presentation {
namespace {

using engine::GameObject;
using engine::RectTransform;

// Builds an 800-wide picture in a 1000-wide panel, with a compass whose heading the tests set by
// hand.
class PanoramaTest : public ::testing::Test {
 protected:
  void SetUp() override {
    RegisterPresentationTypes();
    engine::Time::Reset();
    engine::Input::Reset();
    engine::UiSystem::Install(scene_);  // device input reaches the frame
    auto compass = std::make_unique<engine::FixedCompass>();
    // The raw pointer is taken before ownership moves to the engine's compass. It must not be used
    // once TearDown has replaced that compass.
    compass_ = compass.get();
    engine::Compass::Use(std::move(compass));
    panel_ = GameObject::Create("Panel", nullptr, engine::TypeInfoOf<RectTransform>());
    engine::AsRect(*panel_)->SetSizeDelta({1000, 500});
    GameObject* picture = GameObject::Create("Picture", panel_, engine::TypeInfoOf<RectTransform>());
    left_ = engine::AsRect(*picture);
    left_->SetSizeDelta({800, 400});
    // The panel is off while the component is added, so `left` is filled in before Start reads it.
    panel_->SetActive(false);
    pano_ = panel_->AddComponent<scroll360>();
    pano_->left = engine::Handle<RectTransform>(left_);
    panel_->SetActive(true);
    // Start makes the copy during this frame; `right` can be read only afterwards.
    Frames(1);
    right_ = pano_->right.get();
  }
  // Compass and input are shared by the whole process, so they are reset to keep one test from
  // leaking into the next.
  void TearDown() override {
    engine::Compass::Use(nullptr);
    engine::Input::Reset();
  }
  void Frames(int n) {
    for (int i = 0; i < n; ++i) scene_.Tick(1.0 / 60);
  }
  // Calls the handler directly and runs no frame, so tests decide when the glide begins.
  void Drag(float dx, float dy = 0) {
    engine::PointerEventData e;
    e.delta = {dx, dy};
    pano_->OnDrag(e);
  }

  engine::Scene scene_{"panorama-test"};
  // Declared after `scene_`, so it is built later and destroyed earlier than the scene it refers
  // to.
  engine::ScopedScene use_{scene_};
  engine::FixedCompass* compass_ = nullptr;
  GameObject* panel_ = nullptr;
  RectTransform* left_ = nullptr;
  RectTransform* right_ = nullptr;
  scroll360* pano_ = nullptr;
};

TEST_F(PanoramaTest, TheCopyLiesRightOfThePicture) {
  ASSERT_NE(right_, nullptr);
  EXPECT_EQ(right_->gameObject().parent(), panel_);
  EXPECT_FLOAT_EQ(pano_->width(), 800);
  EXPECT_FLOAT_EQ(pano_->totalWidth(), 1600);
  // The picture's right edge touches the copy's left edge.
  const float leftRight = left_->localPosition().x + left_->rect().x + left_->rect().width;
  const float rightLeft = right_->localPosition().x + right_->rect().x;
  EXPECT_FLOAT_EQ(leftRight, rightLeft);
}

TEST_F(PanoramaTest, OneFullWidthDraggedSwapsOnceAndDraggingBackSwapsBack) {
  int swaps = 0;
  bool was = pano_->reversed();
  // Counting after each step catches a swap that is undone one step later, which the final state
  // alone would hide.
  auto count = [&] {
    if (pano_->reversed() != was) ++swaps;
    was = pano_->reversed();
  };
  // 80 steps of 10 make one picture width of 800. No frames are needed, because OnDrag runs the
  // edge test itself.
  for (int i = 0; i < 80; ++i) {
    Drag(-10);
    count();
  }
  EXPECT_EQ(swaps, 1);
  EXPECT_TRUE(pano_->reversed());
  EXPECT_GT(left_->localPosition().x, right_->localPosition().x);  // the picture went round to the right
  for (int i = 0; i < 80; ++i) {
    Drag(10);
    count();
  }
  EXPECT_EQ(swaps, 2);
  EXPECT_FALSE(pano_->reversed());
}

TEST_F(PanoramaTest, AFastDragGlidesOnSlowingByTheFriction) {
  // Friction 0.1 keeps nine tenths a frame, and the speed shrinks before it is applied: 20 becomes
  // 18, then 16.2.
  Drag(-20);
  const float x0 = left_->localPosition().x;
  Frames(1);  // the drag's own frame: no glide yet
  EXPECT_FLOAT_EQ(left_->localPosition().x, x0);
  Frames(1);
  EXPECT_NEAR(left_->localPosition().x, x0 - 18, 1e-3);
  Frames(1);
  EXPECT_NEAR(left_->localPosition().x, x0 - 18 - 16.2f, 1e-3);
}

TEST_F(PanoramaTest, VerticalAndZoomLimitsRefuseTheWholeStep) {
  pano_->maxY = 100;
  // From 0 to 60 is under the limit of 100; the second step would reach 120, so neither copy
  // moves.
  Drag(0, 60);
  EXPECT_FLOAT_EQ(left_->anchoredPosition().y, 60);
  Drag(0, 60);  // would pass maxY: no vertical move at all
  EXPECT_FLOAT_EQ(left_->anchoredPosition().y, 60);
  EXPECT_FLOAT_EQ(right_->anchoredPosition().y, 60);

  panel_->transform().SetLocalScale({9.5f, 9.5f, 9.5f});
  engine::Input::Sink().OnWheel({0, 0.1f});  // 0.1 × 5 = 0.5: exactly zoomMax, refused
  // Unlike Drag, the wheel is polled in Update, so a frame has to run before the scale can change.
  Frames(1);
  EXPECT_FLOAT_EQ(panel_->transform().localScale().x, 9.5f);
  // 0.05 × 5 = 0.25, and 9.5 + 0.25 = 9.75 is still below zoomMax.
  engine::Input::Sink().OnWheel({0, 0.05f});
  Frames(1);
  EXPECT_FLOAT_EQ(panel_->transform().localScale().x, 9.75f);
}

TEST_F(PanoramaTest, CompassTurnsThePanoramaAndAStillDeviceDoesNotDrift) {
  pano_->SetCompassEnabled(true);
  const float x0 = left_->localPosition().x;
  Frames(60);
  EXPECT_FLOAT_EQ(left_->localPosition().x, x0);  // heading 0 all along
  // The 30-reading average takes the jump in gradually: the first frame sees a mean of about 5 /
  // 30 degrees. The small moves add up to about 1600 × 5 / 360 = 22 units to the left.
  compass_->SetHeading(5);
  Frames(60);
  const float turned = left_->localPosition().x;
  EXPECT_NE(turned, x0);
  // By now the window holds only 5s and the smoothed heading has caught up, so further frames
  // should add no movement beyond the tolerance.
  Frames(120);  // settled: the device is still again
  const float settled = left_->localPosition().x;
  Frames(60);
  EXPECT_NEAR(left_->localPosition().x, settled, 1e-3);
}

}  // namespace
}  // namespace Loom::Presentation
