// The canvas scaler's arithmetic, and what it does to a canvas: one layout written for a
// reference resolution covers every screen.
#include "engine/ui/canvas_scaler.h"

#include <cmath>
#include <limits>

#include "engine/ui/testing/ui_fixture.h"

namespace engine::testing {
namespace {

// One table row: the inputs of ComputeScale(), the scale expected from them, and a name printed on
// failure.
struct ScaleCase {
  const char* name;
  Vector2 screen, reference;
  ScreenMatchMode mode;
  float match;
  float want;
};

TEST(CanvasScalerMath, ScaleFollowsTheMatchMode) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  // In the quarter mix the ratios are 2 and 1, so the scale is 2 to the power 0.75, about 1.68.
  // Expand and Shrink get the same screen, with ratios 0.625 and about 0.972, and take the smaller
  // and the larger. A zero or NaN size gives 1 before any ratio is used, and a NaN match counts as
  // 0, so the width decides: 1920 / 1280 = 1.5.
  const ScaleCase cases[] = {
      {"same size", {1280, 720}, {1280, 720}, ScreenMatchMode::MatchWidthOrHeight, 0, 1},
      {"width, bigger screen", {1920, 1080}, {1280, 720}, ScreenMatchMode::MatchWidthOrHeight, 0, 1.5f},
      {"height, wider screen", {1000, 600}, {1280, 720}, ScreenMatchMode::MatchWidthOrHeight, 1, 600.0f / 720},
      {"width ignores height", {640, 2000}, {1280, 720}, ScreenMatchMode::MatchWidthOrHeight, 0, 0.5f},
      // Twice as wide, half as high: the log-space mix at 0.5 lands on 1.
      {"half-way mix", {2560, 360}, {1280, 720}, ScreenMatchMode::MatchWidthOrHeight, 0.5f, 1},
      {"quarter mix", {2560, 720}, {1280, 720}, ScreenMatchMode::MatchWidthOrHeight, 0.25f, std::exp2(0.75f)},
      {"match beyond 1 is 1", {1000, 600}, {1280, 720}, ScreenMatchMode::MatchWidthOrHeight, 7, 600.0f / 720},
      {"expand: the tighter axis", {800, 700}, {1280, 720}, ScreenMatchMode::Expand, 0, 0.625f},
      {"shrink: the looser axis", {800, 700}, {1280, 720}, ScreenMatchMode::Shrink, 0, 700.0f / 720},
      {"portrait phone, expand", {1080, 1920}, {720, 1280}, ScreenMatchMode::Expand, 0, 1.5f},
      {"no screen", {0, 0}, {1280, 720}, ScreenMatchMode::Expand, 0, 1},
      {"no reference", {800, 600}, {0, 720}, ScreenMatchMode::MatchWidthOrHeight, 0, 1},
      {"not a number", {nan, 600}, {1280, 720}, ScreenMatchMode::MatchWidthOrHeight, 1, 1},
      {"match not a number: width", {1920, 600}, {1280, 720}, ScreenMatchMode::MatchWidthOrHeight, nan, 1.5f},
  };
  // The tolerance absorbs the rounding of log2 and exp2.
  for (const auto& c : cases)
    EXPECT_NEAR(CanvasScaler::ComputeScale(c.screen, c.reference, c.mode, c.match), c.want, 1e-4f) << c.name;
}

class CanvasScalerTest : public UiTest {};

TEST_F(CanvasScalerTest, PortraitReadsTheReferenceTurnedAndTheScaleStaysInItsBounds) {
  auto* s = canvasObject->AddComponent<CanvasScaler>();
  s->referenceResolution = {1280, 720};
  s->screenMatchMode = ScreenMatchMode::Expand;
  // The ratios are 1080 / 1280, about 0.84, and 1920 / 720, about 2.67; Expand takes the smaller.
  EXPECT_NEAR(s->ScaleFor({1080, 1920}), 1080.0f / 1280, 1e-4f) << "not turned: the width limits";
  s->rotateReferenceForPortrait = true;
  // The reference now reads 720x1280, and both ratios are 1.5.
  EXPECT_NEAR(s->ScaleFor({1080, 1920}), 1.5f, 1e-4f);
  EXPECT_NEAR(s->ScaleFor({720, 1280}), 1, 1e-4f);
  EXPECT_NEAR(s->ScaleFor({1920, 1080}), 1.5f, 1e-4f) << "landscape keeps it as written";
  // A square screen is not taller than wide, so the reference stays 1280x720. The smaller ratio is
  // 6.25, which the default maximum cuts to 4.
  EXPECT_NEAR(s->ScaleFor({8000, 8000}), s->maxScale, 1e-4f);
  // About 0.00078 still lies above the default minimum of 0.0001, so it is not clamped. The
  // tolerance is tighter because the value itself is so small.
  EXPECT_NEAR(s->ScaleFor({1, 1}), 1.0f / 1280, 1e-5f) << "a tiny screen keeps the whole layout, shrunk";
  s->minScale = 0.5f;
  EXPECT_NEAR(s->ScaleFor({1, 1}), 0.5f, 1e-4f);
  s->minScale = -3;  // unusable bounds fall back to sane ones
  s->maxScale = std::numeric_limits<float>::infinity();
  // The negative minimum is replaced by 0.0001 and the infinite maximum by 4, so the raw 6.25 is
  // limited again.
  EXPECT_NEAR(s->ScaleFor({8000, 8000}), 4, 1e-4f);
}

TEST_F(CanvasScalerTest, CanvasCoversTheScreenInReferenceUnits) {
  auto* s = canvasObject->AddComponent<CanvasScaler>();
  s->referenceResolution = {1280, 720};
  // Match 1 follows the height, so the canvas stays 720 units high and only its width varies.
  s->matchWidthOrHeight = 1;
  GameObject* left = Box("Left", nullptr, {0, 0, 0, 0});
  // Anchored to the left half at full height, this box must follow the canvas width, while the
  // corner box keeps its size in units.
  AsRect(*left)->SetAnchorMax({0.5f, 1});
  GameObject* corner = Box("Corner", nullptr, {10, 20, 100, 40});
  struct SizeCase {
    int w, h;
    Vector2 canvasUnits;
    float scale;
  };
  // At 1000x600 the scale is 600 / 720, so the width measures 1000 / 0.8333 = 1200 units. At
  // 1920x1080 the corner box lands at (15, 30) and measures 150x60 pixels.
  const SizeCase sizes[] = {{1920, 1080, {1280, 720}, 1.5f}, {1280, 720, {1280, 720}, 1}, {1000, 600, {1200, 720}, 600.0f / 720}};
  for (const auto& c : sizes) {
    Screen::SetSize(c.w, c.h);
    // The new screen size reaches the rectangles through the layout pass, so it has to run before
    // they are read.
    UiSystem::UpdateLayout();
    auto* canvasRect = AsRect(*canvasObject);
    EXPECT_NEAR(canvasRect->rect().width, c.canvasUnits.x, 0.01f) << c.w;
    EXPECT_NEAR(canvasRect->rect().height, c.canvasUnits.y, 0.01f) << c.w;
    ExpectRect(canvasRect->worldRect(), {0, 0, float(c.w), float(c.h)}, "canvas on screen");
    ExpectRect(AsRect(*left)->worldRect(), {0, 0, c.w / 2.0f, float(c.h)}, "stretched half");
    ExpectRect(AsRect(*corner)->worldRect(), {10 * c.scale, 20 * c.scale, 100 * c.scale, 40 * c.scale}, "fixed box");
    EXPECT_NEAR(s->scaleFactor(), c.scale, 1e-4f);
    EXPECT_NEAR(AsRect(*corner)->worldScale(), c.scale, 1e-4f);
  }
  // Without the scaler the canvas is one unit per pixel again.
  s->SetEnabled(false);
  // The screen is still 1000x600 from the last round; at scale 1 the corner box's units are
  // pixels.
  UiSystem::UpdateLayout();
  ExpectRect(AsRect(*corner)->worldRect(), {10, 20, 100, 40}, "scaler off");
}

TEST_F(CanvasScalerTest, DegenerateScreensLayOutWithoutBadNumbers) {
  auto* s = canvasObject->AddComponent<CanvasScaler>();
  s->screenMatchMode = ScreenMatchMode::Expand;
  s->rotateReferenceForPortrait = true;
  GameObject* box = Box("Box", nullptr, {0, 0, 0, 0});
  AsRect(*box)->SetAnchorMax({1, 1});
  // 1x1 tests a tiny scale and 8000x8000 the upper limit, where the canvas is 2000x2000 units at
  // scale 4. 0x0 falls back to scale 1. 1x8000 turns the reference and gives scale 1 / 720, so the
  // canvas becomes 5,760,000 units high.
  for (auto [w, h] : {std::pair{1, 1}, {8000, 8000}, {0, 0}, {1, 8000}}) {
    Screen::SetSize(w, h);
    UiSystem::UpdateLayout();
    Rect r = AsRect(*box)->worldRect();
    EXPECT_TRUE(std::isfinite(r.x) && std::isfinite(r.width) && std::isfinite(r.height)) << w << "x" << h;
    // The empty screen is held only to finite numbers; the others must be covered exactly, within
    // the helper's tolerance.
    if (w > 0) ExpectRect(r, {0, 0, float(w), float(h)}, "covers the screen");
  }
}

}  // namespace
}  // namespace engine::testing
