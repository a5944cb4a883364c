// Right-to-left layout mirrors the screen inside each parent, layout groups and label
// alignment included, and a second placement for portrait screens; one scene serves all.
#include <gtest/gtest.h>

#include "engine/render/camera.h"
#include "engine/ui/box_layout_group.h"
#include "engine/ui/canvas_scaler.h"
#include "engine/ui/layout_element.h"
#include "engine/ui/dropdown.h"
#include "engine/ui/image.h"
#include "engine/ui/orientation_layout.h"
#include "engine/ui/scroll_rect.h"
#include "engine/ui/testing/ui_fixture.h"
#include "engine/ui/text.h"
#include "engine/ui/world_rect_fitter.h"

namespace engine::testing {
namespace {

class LayoutDirectionTest : public UiTest {
 protected:
  // The layout direction is static state shared by all tests, so it goes back to left-to-right
  // even when a test leaves it mirrored.
  void TearDown() override {
    UiSystem::SetLayoutDirection(LayoutDirection::LeftToRight);
    UiTest::TearDown();
  }
};

struct PlaceCase {
  const char* name;
  Vector2 anchorMin, anchorMax, pivot, sizeDelta, anchoredPosition;
};

// Where `r`, placed inside `from`, goes when mirrored inside `to` (the parent's own mirrored
// place): its distance from the left edge becomes its distance from the right edge.
Rect Mirror(Rect r, Rect from, Rect to) { return {to.xMax() - (r.x - from.x) - r.width, r.y, r.width, r.height}; }

TEST_F(LayoutDirectionTest, RightToLeftMirrorsEveryPlacementInsideItsParent) {
  // The cases cover point anchors, off-centre pivots and stretched anchors. The first sits 10 from
  // the parent's left, at x 110; mirrored in a parent spanning 300 to 700 it lands at 700 - 10 -
  // 100 = 590.
  const PlaceCase cases[] = {
      {"bottom-left corner", {0, 0}, {0, 0}, {0, 0}, {100, 40}, {10, 5}},
      {"top-right pivot", {1, 1}, {1, 1}, {1, 1}, {100, 40}, {-10, -5}},
      {"off-centre point", {0.5f, 0.5f}, {0.5f, 0.5f}, {0.2f, 0.5f}, {60, 20}, {-70, 3}},
      {"stretch with uneven margins", {0, 0}, {1, 1}, {0.5f, 0.5f}, {-30, -10}, {-5, 0}},
      {"left strip", {0, 0}, {0.25f, 1}, {0, 0.5f}, {12, 0}, {4, 0}},
  };
  const Rect parentRect{100, 50, 400, 200};
  GameObject* parent = Box("Parent", nullptr, parentRect);
  for (const auto& c : cases) {
    GameObject* o = GameObject::Create(c.name, parent, TypeInfoOf<RectTransform>());
    auto* rt = AsRect(*o);
    rt->SetAnchorMin(c.anchorMin);
    rt->SetAnchorMax(c.anchorMax);
    rt->SetPivot(c.pivot);
    rt->SetSizeDelta(c.sizeDelta);
    rt->SetAnchoredPosition(c.anchoredPosition);
    // A child of the placed object shows that mirroring chains: it flips inside its own parent's
    // mirrored rectangle, not once across the whole screen.
    GameObject* inner = Box("Inner", o, {5, 6, 20, 10});
    UiSystem::UpdateLayout();
    // Taken before the switch, since these rectangles are the input to Mirror and the reference
    // for the way back.
    const Rect ltr = rt->worldRect(), innerLtr = AsRect(*inner)->worldRect();
    UiSystem::SetLayoutDirection(LayoutDirection::RightToLeft);
    UiSystem::UpdateLayout();
    EXPECT_TRUE(rt->mirrored()) << c.name;
    // The parent itself mirrors inside the 800 pixel wide canvas.
    const Rect parentRtl = AsRect(*parent)->worldRect();
    // The parent goes from x 100 to 800 - 100 - 400 = 300 and keeps its width.
    ExpectRect(parentRtl, Mirror(parentRect, {0, 0, 800, 600}, {0, 0, 800, 600}), "parent");
    ExpectRect(rt->worldRect(), Mirror(ltr, parentRect, parentRtl), c.name);
    ExpectRect(AsRect(*inner)->worldRect(), Mirror(innerLtr, ltr, rt->worldRect()), c.name);
    // The stored values stay as designed.
    EXPECT_EQ(rt->anchorMin(), c.anchorMin) << c.name;
    EXPECT_EQ(rt->anchoredPosition(), c.anchoredPosition) << c.name;
    UiSystem::SetLayoutDirection(LayoutDirection::LeftToRight);
    UiSystem::UpdateLayout();
    // Switching back must give the first rectangle again, so mirroring may not build up in the
    // stored values.
    ExpectRect(rt->worldRect(), ltr, c.name);
    o->SetActive(false);
  }
  EXPECT_FALSE(AsRect(*canvasObject)->mirrored()) << "the root covers the screen either way";
}

TEST_F(LayoutDirectionTest, RowsRunFromTheRightAndDraggedObjectsStayWherePut) {
  GameObject* row = Box("Row", nullptr, {0, 0, 300, 50});
  auto* group = row->AddComponent<HorizontalLayoutGroup>();
  // The 10 is the left padding, which acts as start padding and so moves to the right side in
  // right-to-left layout.
  group->SetPadding({10, 0, 0, 0});
  std::vector<RectTransform*> cells;
  for (int i = 0; i < 3; ++i) {
    GameObject* c = Box("Cell", row, {0, 0, 50, 50});
    c->AddComponent<LayoutElement>()->SetPreferredWidth(50);
    cells.push_back(AsRect(*c));
  }
  UiSystem::SetLayoutDirection(LayoutDirection::RightToLeft);
  UiSystem::UpdateLayout();
  // The row sits at the canvas's right edge; its first cell at the row's right, after the
  // start padding.
  ExpectRect(AsRect(*row)->worldRect(), {500, 0, 300, 50}, "row");
  // The row spans 500 to 800, so its first cell ends at 800 - 10 = 790.
  EXPECT_NEAR(cells[0]->worldRect().xMax(), 790, 0.01f);
  // Each cell must end at or before the left edge of the one before it; the small tolerance lets
  // neighbours touch.
  EXPECT_LT(cells[1]->worldRect().xMax(), cells[0]->worldRect().x + 0.01f);
  EXPECT_LT(cells[2]->worldRect().xMax(), cells[1]->worldRect().x + 0.01f);

  GameObject* free = Box("Free", nullptr, {0, 0, 40, 40});
  auto* rt = AsRect(*free);
  // A position set from code is a place on screen, as when dragging. It must read back unchanged
  // after a layout pass, although placements are mirrored.
  rt->SetPosition({250, 260, 0});
  UiSystem::UpdateLayout();
  EXPECT_NEAR(rt->position().x, 250, 0.01f);
  EXPECT_NEAR(rt->position().y, 260, 0.01f);
}

TEST_F(LayoutDirectionTest, SideScrollingListsStartAtTheRightAndScrollTowardsTheirEnd) {
  GameObject* view = Box("View", nullptr, {0, 0, 200, 100});
  view->AddComponent<Image>();
  auto* scroll = view->AddComponent<ScrollRect>();
  GameObject* content = Box("Content", view, {0, 0, 1000, 100});
  auto* crt = AsRect(*content);
  scroll->content = crt;
  scroll->vertical = false;
  scroll->movementType = MovementType::Clamped;
  UiSystem::SetLayoutDirection(LayoutDirection::RightToLeft);
  Frame();
  const Rect v = AsRect(*view)->worldRect();
  // The later checks measure movement from this starting place, so the test stops here if it is
  // wrong.
  ASSERT_NEAR(crt->worldRect().xMax(), v.xMax(), 0.01f) << "the list's start is at the right";
  scroll->SetVelocity({-5000, 0});  // past the start: held at the edge
  for (int i = 0; i < 30; ++i) Frame();
  EXPECT_NEAR(crt->worldRect().xMax(), v.xMax(), 0.5f);
  scroll->SetVelocity({5000, 0});  // towards the end, which lies to the left
  for (int i = 0; i < 30; ++i) Frame();
  // Content moving right uncovers what lies to its left; its right edge must by now be over 300
  // past the view's.
  EXPECT_GT(crt->worldRect().xMax(), v.xMax() + 300);
  for (int i = 0; i < 600; ++i) Frame();
  // The content is 1000 wide in a 200 wide view, so it can travel 800 before its left edge meets
  // the view's and clamping holds it.
  EXPECT_NEAR(crt->worldRect().x, v.x, 0.5f) << "stops with the list's end at the view's left edge";
}

TEST_F(LayoutDirectionTest, DropdownListsHangBelowTheirDropdownOnScaledAndMirroredCanvases) {
  auto* scaler = canvasObject->AddComponent<CanvasScaler>();
  scaler->referenceResolution = {400, 300};  // 800x600: two pixels a unit
  GameObject* o = Box("Dropdown", nullptr, {20, 200, 100, 20});
  o->AddComponent<Image>();
  auto* dd = o->AddComponent<Dropdown>();
  dd->options = {"One", "Two", "Three"};
  for (auto dir : {LayoutDirection::LeftToRight, LayoutDirection::RightToLeft}) {
    UiSystem::SetLayoutDirection(dir);
    UiSystem::UpdateLayout();
    // The list is compared with the dropdown's measured rectangle rather than fixed numbers, so
    // the same checks hold for both directions and at the canvas scale.
    const Rect d = AsRect(*o)->worldRect();
    dd->Show();
    UiSystem::UpdateLayout();
    GameObject* list = scene().Find("Canvas/Dropdown List");
    ASSERT_TRUE(list);
    const Rect l = AsRect(*list)->worldRect();
    const char* what = dir == LayoutDirection::RightToLeft ? "right to left" : "left to right";
    EXPECT_NEAR(l.x, d.x, 0.01f) << what;
    EXPECT_NEAR(l.width, d.width, 0.01f) << what;
    // Y grows upwards, so the list's top edge touches the dropdown's bottom edge.
    EXPECT_NEAR(l.yMax(), d.y, 0.01f) << what;
    EXPECT_NEAR(l.height, 3 * d.height, 0.01f) << what << ": three rows as high as the dropdown";
    // The next round finds its list by the same name, so this one is hidden and a frame runs
    // first.
    dd->Hide();
    Frame();
  }
}

TEST_F(LayoutDirectionTest, LabelsSwapStartAndEndAlignment) {
  GameObject* o = Box("Label", nullptr, {0, 0, 300, 40});
  auto* text = o->AddComponent<Text>();
  text->SetText("Hi");
  text->SetFontSize(20);
  text->SetAlignment(TextAnchor::MiddleLeft);
  UiSystem::UpdateLayout();
  auto ltr = text->Shaped();
  // An empty shape could pass the offset check below without proving anything.
  ASSERT_GT(ltr->width, 0);
  EXPECT_LT(ltr->offset.x, 20) << "starts at the left";
  UiSystem::SetLayoutDirection(LayoutDirection::RightToLeft);
  UiSystem::UpdateLayout();
  auto rtl = text->Shaped();
  // The label box is 300 wide, so the text's right edge must lie within 20 of the box's right
  // side.
  EXPECT_GT(rtl->offset.x + rtl->width, 280) << "starts at the right";
  text->SetAlignment(TextAnchor::MiddleCenter);
  // No layout pass runs after the alignment change, so Shaped itself has to take it into account.
  // The middle of a 300 wide box is 150.
  EXPECT_NEAR(text->Shaped()->offset.x + text->Shaped()->width / 2, 150, 2) << "centred stays centred";
}

TEST_F(LayoutDirectionTest, LabelsShapeAtTheCanvasScale) {
  GameObject* o = Box("Label", nullptr, {0, 0, 300, 40});
  auto* text = o->AddComponent<Text>();
  text->SetText("Scaled words");
  text->SetFontSize(20);
  UiSystem::UpdateLayout();
  // Measured before the scaler is added, so this is the width at scale 1 that both later checks
  // refer to.
  const float w1 = text->Shaped()->width;
  auto* s = canvasObject->AddComponent<CanvasScaler>();
  s->referenceResolution = {400, 300};  // 800x600: scale 2
  UiSystem::UpdateLayout();
  // The tolerance is there because text shaped at twice the size need not be exactly twice as
  // wide.
  EXPECT_NEAR(text->Shaped()->width, 2 * w1, 0.15f * w1) << "drawn at twice the pixel size";
  EXPECT_NEAR(text->GetPreferredSize().x, w1, 0.1f * w1) << "the layout still measures in canvas units";
}

TEST_F(LayoutDirectionTest, PortraitPlacementTakesOverOnTallScreensAndGoesBack) {
  GameObject* panel = Box("Panel", nullptr, {0, 0, 200, 600});
  auto* rt = AsRect(*panel);
  auto* o = panel->AddComponent<OrientationLayout>();
  // Anchors from 0 to 1 across with a zero width delta span the full width, and both at 0
  // vertically pin the panel to the bottom. A 600x800 screen therefore gives 600x300.
  o->portraitAnchorMin = {0, 0};
  o->portraitAnchorMax = {1, 0};
  o->portraitPivot = {0.5f, 0};
  o->portraitSizeDelta = {0, 300};
  o->portraitAnchoredPosition = {0, 0};
  UiSystem::UpdateLayout();
  ExpectRect(rt->worldRect(), {0, 0, 200, 600}, "landscape 800x600");
  EXPECT_FALSE(o->portrait());
  Screen::SetSize(600, 800);
  UiSystem::UpdateLayout();
  EXPECT_TRUE(o->portrait());
  ExpectRect(rt->worldRect(), {0, 0, 600, 300}, "portrait 600x800");
  Screen::SetSize(1000, 500);
  UiSystem::UpdateLayout();
  ExpectRect(rt->worldRect(), {0, 0, 200, 600}, "landscape again: the designed values");
  // The portrait values must not stay behind in the transform; the designed size delta has to be
  // back as well as the rectangle.
  EXPECT_EQ(rt->sizeDelta(), (Vector2{200, 600}));
  Screen::SetSize(0, 0);
  EXPECT_FALSE(OrientationLayout::IsPortrait(0, 0));
}

TEST_F(LayoutDirectionTest, WorldObjectFillsItsPanelKeepingProportions) {
  GameObject* camObject = GameObject::Create("Camera");
  camObject->transform().SetPosition({0, 0, -10});
  auto* cam = camObject->AddComponent<Camera>();
  // The orthographic size is half the view height, so 600 pixels cover 10 units.
  cam->orthographicSize = 5;  // 800x600: 60 pixels per unit
  GameObject* panel = Box("Panel", nullptr, {100, 100, 200, 300});
  GameObject* figure = GameObject::Create("Figure");
  auto* fit = figure->AddComponent<WorldRectFitter>();
  fit->target = AsRect(*panel);
  // The panel allows a scale of 3.33 / 2 = 1.67 across and 5 / 4 = 1.25 up. The smaller one is
  // used so that the figure fits both ways.
  fit->contentSize = {2, 4};
  Frame();
  // The panel is 3.33 x 5 units: the height limits, 5 / 4.
  EXPECT_NEAR(figure->transform().localScale().x, 1.25f, 1e-3f);
  // The panel's centre is (200, 250) and the screen's (400, 300), so the figure sits at about
  // (-3.33, -0.83) in world units.
  EXPECT_NEAR(figure->transform().position().x, (200 - 400) / 60.0f, 1e-3f);
  EXPECT_NEAR(figure->transform().position().y, (250 - 300) / 60.0f, 1e-3f);
  UiSystem::SetLayoutDirection(LayoutDirection::RightToLeft);
  Frame();
  // Mirrored, the panel spans 500 to 700, so its centre is 600 and the offset changes sign.
  EXPECT_NEAR(figure->transform().position().x, (600 - 400) / 60.0f, 1e-3f) << "follows the mirrored panel";
  panel->SetActive(false);
  Frame();
  // The figure keeps the last place it was given while its target is hidden.
  EXPECT_NEAR(figure->transform().position().x, (600 - 400) / 60.0f, 1e-3f) << "a hidden panel moves nothing";
}

}  // namespace
}  // namespace engine::testing
