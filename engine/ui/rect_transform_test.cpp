/*
 * Checks the rectangle arithmetic of RectTransform on a live 800x600 canvas. Each test builds
 * boxes through the fixture, changes anchors, offsets, position, parent or screen size, runs
 * UiSystem::UpdateLayout and compares world rectangles in pixels. World results are read after
 * that call, because layout is what brings them up to date with the setters. Tolerances of 0.01
 * absorb float rounding.
 */
#include "engine/ui/rect_transform.h"

#include "engine/ui/testing/ui_fixture.h"

namespace engine::testing {
namespace {

class RectTransformTest : public UiTest {};

// One row of the table: five inputs, then the world rectangle and the two offsets they must give.
struct RectCase {
  const char* name;
  Vector2 anchorMin, anchorMax, pivot, sizeDelta, anchoredPosition;
  Rect world;               // in screen pixels, under a 400x200 parent at (100, 50)
  // The offsets follow from the inputs: offsetMin = anchoredPosition - sizeDelta * pivot, and
  // offsetMax = offsetMin + sizeDelta. For the top-right pivot, -10 - 100 * 1 = -110 and -110 +
  // 100 = -10.
  Vector2 offsetMin, offsetMax;
};

// World size is the span between the anchors plus sizeDelta. In "half stretch moved" the anchors
// span x 300 to 500, so the width is 200 + 10 = 210, and the left edge is 300 + 5 = 305.
TEST_F(RectTransformTest, RectanglesFollowAnchorsPivotAndSizeDelta) {
  const RectCase cases[] = {
      {"centred point anchor", {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {100, 40}, {0, 0}, {250, 130, 100, 40}, {-50, -20}, {50, 20}},
      {"bottom-left corner", {0, 0}, {0, 0}, {0, 0}, {100, 40}, {10, 5}, {110, 55, 100, 40}, {10, 5}, {110, 45}},
      {"top-right pivot", {1, 1}, {1, 1}, {1, 1}, {100, 40}, {-10, -5}, {390, 205, 100, 40}, {-110, -45}, {-10, -5}},
      {"stretch with margins", {0, 0}, {1, 1}, {0.5f, 0.5f}, {-20, -10}, {0, 0}, {110, 55, 380, 190}, {10, 5}, {-10, -5}},
      {"horizontal stretch", {0, 1}, {1, 1}, {0.5f, 1}, {0, 30}, {0, 0}, {100, 220, 400, 30}, {0, -30}, {0, 0}},
      {"half stretch moved", {0.5f, 0}, {1, 0.5f}, {0, 0}, {10, 0}, {5, 5}, {305, 55, 210, 100}, {5, 5}, {15, 5}},
  };
  GameObject* parent = Box("Parent", nullptr, {100, 50, 400, 200});
  for (const auto& c : cases) {
    // Created directly rather than with Box, which would fix the anchors and pivot at the bottom
    // left.
    GameObject* o = GameObject::Create(c.name, parent, TypeInfoOf<RectTransform>());
    auto* rt = AsRect(*o);
    rt->SetAnchorMin(c.anchorMin);
    rt->SetAnchorMax(c.anchorMax);
    rt->SetPivot(c.pivot);
    rt->SetSizeDelta(c.sizeDelta);
    rt->SetAnchoredPosition(c.anchoredPosition);
    UiSystem::UpdateLayout();
    ExpectRect(rt->worldRect(), c.world, c.name);
    Vector3 corners[4];
    rt->GetWorldCorners(corners);
    // Corner 0 is checked for the left edge and corner 2 for the top one, so the pair pins down
    // the order of the array.
    EXPECT_NEAR(corners[0].x, c.world.x, 0.01f) << c.name;
    EXPECT_NEAR(corners[2].y, c.world.yMax(), 0.01f) << c.name;
    EXPECT_NEAR(rt->offsetMin().x, c.offsetMin.x, 0.01f) << c.name;
    EXPECT_NEAR(rt->offsetMin().y, c.offsetMin.y, 0.01f) << c.name;
    EXPECT_NEAR(rt->offsetMax().x, c.offsetMax.x, 0.01f) << c.name;
    EXPECT_NEAR(rt->offsetMax().y, c.offsetMax.y, 0.01f) << c.name;
    Vector2 local;
    // An ASSERT, since the checks below would read a meaningless point if the conversion failed.
    ASSERT_TRUE(rt->ScreenPointToLocalPoint({c.world.x, c.world.y}, local));
    EXPECT_NEAR(local.x, rt->rect().x, 0.01f) << c.name;
    EXPECT_NEAR(local.y, rt->rect().y, 0.01f) << c.name;
  }
}

TEST_F(RectTransformTest, OffsetsWriteBackSizeAndPosition) {
  GameObject* o = Box("Box", nullptr, {0, 0, 100, 100});
  auto* rt = AsRect(*o);
  rt->SetAnchorMin({0, 0});
  rt->SetAnchorMax({1, 1});
  rt->SetPivot({0.5f, 0.5f});
  rt->SetOffsetMin({10, 20});
  rt->SetOffsetMax({-30, -40});
  UiSystem::UpdateLayout();
  // The margins come off the 800x600 canvas: 800 - 10 - 30 = 760 wide and 600 - 20 - 40 = 540
  // high.
  ExpectRect(rt->worldRect(), {10, 20, 760, 540}, "offsets");
  EXPECT_NEAR(rt->offsetMin().x, 10, 0.01f);
  EXPECT_NEAR(rt->offsetMax().y, -40, 0.01f);
}

TEST_F(RectTransformTest, MovingDirectlyKeepsAnchoredPositionInStep) {
  GameObject* parent = Box("Parent", nullptr, {100, 100, 200, 200});
  GameObject* o = Box("Child", parent, {0, 0, 50, 50});
  auto* rt = AsRect(*o);
  rt->SetPosition({250, 260, 0});  // the pivot (bottom-left) goes there
  // The parent's corner is at (100, 100), so a pivot at (250, 260) is (150, 160) from the anchor.
  EXPECT_NEAR(rt->anchoredPosition().x, 150, 0.01f);
  EXPECT_NEAR(rt->anchoredPosition().y, 160, 0.01f);
  o->SetParent(canvasObject, true);  // keeps its place on screen
  UiSystem::UpdateLayout();
  ExpectRect(rt->worldRect(), {250, 260, 50, 50}, "re-parented");
}

TEST_F(RectTransformTest, ParentResizeMovesStretchedChildrenAndCanvasFollowsScreen) {
  GameObject* parent = Box("Parent", nullptr, {0, 0, 200, 100});
  GameObject* child = GameObject::Create("Child", parent, TypeInfoOf<RectTransform>());
  auto* rt = AsRect(*child);
  rt->SetAnchorMin({0, 0});
  rt->SetAnchorMax({1, 1});
  rt->SetSizeDelta({0, 0});
  UiSystem::UpdateLayout();
  ExpectRect(rt->worldRect(), {0, 0, 200, 100}, "before");
  // The parent has point anchors, so its sizeDelta is its whole size.
  AsRect(*parent)->SetSizeDelta({300, 150});
  UiSystem::UpdateLayout();
  ExpectRect(rt->worldRect(), {0, 0, 300, 150}, "after");

  Screen::SetSize(1024, 768);
  UiSystem::UpdateLayout();
  ExpectRect(AsRect(*canvasObject)->worldRect(), {0, 0, 1024, 768}, "canvas");
}

TEST_F(RectTransformTest, StillLayoutDoesNoWork) {
  Box("A", nullptr, {0, 0, 10, 10});
  UiSystem::UpdateLayout();
  // Taken after the first pass has settled the new box; neither a second pass nor a whole frame
  // may raise the count.
  const auto runs = UiSystem::layoutRuns();
  UiSystem::UpdateLayout();
  Frame();
  EXPECT_EQ(UiSystem::layoutRuns(), runs);
}

TEST_F(RectTransformTest, ClonesKeepTheirRectangle) {
  GameObject* parent = Box("Parent", nullptr, {100, 100, 200, 200});
  GameObject* o = Box("Row", parent, {10, 20, 30, 40});
  GameObject* copy = scene().Instantiate(*o, parent);
  UiSystem::UpdateLayout();
  ExpectRect(AsRect(*copy)->worldRect(), {110, 120, 30, 40}, "clone");
}

}  // namespace
}  // namespace engine::testing
