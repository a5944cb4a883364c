#include "engine/ui/box_layout_group.h"
#include "engine/ui/content_size_fitter.h"
#include "engine/ui/grid_layout_group.h"
#include "engine/ui/layout_element.h"
#include "engine/ui/testing/ui_fixture.h"

namespace engine::testing {
namespace {

class LayoutGroupTest : public UiTest {};

struct Child {
  float prefW, prefH, flexW = -1, flexH = -1;
  bool ignore = false;
  bool hidden = false;
};

struct LinearCase {
  const char* name;
  bool horizontal;
  bool controlW, controlH, expandW, expandH;
  float spacing;
  RectOffset padding;
  TextAnchor align;
  std::vector<Child> children;
  std::vector<Rect> want;  // local to the 300x100 group's bottom-left, shown ones in order
};

TEST_F(LayoutGroupTest, LinearGroupsPlaceShownChildrenInSiblingOrder) {
  const std::vector<LinearCase> cases = {
      {"row of preferred widths", true, true, true, false, false, 10, {}, TextAnchor::UpperLeft,
       {{50, 20}, {70, 30}}, {{0, 80, 50, 20}, {60, 70, 70, 30}}},
      {"row expanded", true, true, true, true, true, 0, {}, TextAnchor::UpperLeft,
       {{50, 20}, {70, 30}}, {{0, 0, 140, 100}, {140, 0, 160, 100}}},
      {"row with flexible child", true, true, true, false, false, 0, {5, 5, 5, 5}, TextAnchor::UpperLeft,
       {{50, 20}, {50, 20, 1}}, {{5, 75, 50, 20}, {55, 75, 240, 20}}},
      {"row centred, hidden and ignored skipped", true, true, true, false, false, 0, {}, TextAnchor::MiddleCenter,
       {{40, 20}, {40, 20, -1, -1, false, true}, {10, 10, -1, -1, true}, {60, 40}}, {{100, 40, 40, 20}, {140, 30, 60, 40}}},
      {"column from the top", false, true, true, false, false, 5, {0, 0, 10, 0}, TextAnchor::UpperLeft,
       {{50, 20}, {70, 30}}, {{0, 70, 50, 20}, {0, 35, 70, 30}}},
      {"column lower right", false, true, true, false, false, 0, {}, TextAnchor::LowerRight,
       {{50, 20}, {70, 30}}, {{250, 30, 50, 20}, {230, 0, 70, 30}}},
      {"column shrinks when short", false, true, true, false, false, 0, {}, TextAnchor::UpperLeft,
       {{10, 80}, {10, 80}}, {{0, 50, 10, 50}, {0, 0, 10, 50}}},
  };
  for (const auto& c : cases) {
    GameObject* g = Box(c.name, nullptr, {0, 0, 300, 100});
    HorizontalOrVerticalLayoutGroup* group = c.horizontal ? static_cast<HorizontalOrVerticalLayoutGroup*>(g->AddComponent<HorizontalLayoutGroup>())
                                                          : g->AddComponent<VerticalLayoutGroup>();
    group->SetChildControlWidth(c.controlW);
    group->SetChildControlHeight(c.controlH);
    group->SetChildForceExpandWidth(c.expandW);
    group->SetChildForceExpandHeight(c.expandH);
    group->SetSpacing(c.spacing);
    group->SetPadding(c.padding);
    group->SetChildAlignment(c.align);
    std::vector<RectTransform*> shown;
    for (const auto& ch : c.children) {
      GameObject* o = Box("child", g, {0, 0, 10, 10});
      auto* le = o->AddComponent<LayoutElement>();
      le->SetPreferredWidth(ch.prefW);
      le->SetPreferredHeight(ch.prefH);
      le->SetMinWidth(0);
      le->SetMinHeight(0);
      le->SetFlexibleWidth(ch.flexW);
      le->SetFlexibleHeight(ch.flexH);
      le->SetIgnoreLayout(ch.ignore);
      if (ch.hidden) o->SetActive(false);
      if (!ch.hidden && !ch.ignore) shown.push_back(AsRect(*o));
    }
    UiSystem::UpdateLayout();
    ASSERT_EQ(shown.size(), c.want.size()) << c.name;
    for (std::size_t i = 0; i < shown.size(); ++i) ExpectRect(shown[i]->worldRect(), c.want[i], c.name);
    g->SetActive(false);
  }
}

struct GridCase {
  const char* name;
  GridConstraint constraint;
  int count;
  int children;
  std::vector<Rect> want;  // first, second and last child
};

TEST_F(LayoutGroupTest, GridFillsRowsFromTheTopLeft) {
  const std::vector<GridCase> cases = {
      {"flexible columns", GridConstraint::Flexible, 0, 5, {{0, 70, 50, 30}, {60, 70, 50, 30}, {0, 30, 50, 30}}},
      {"two columns", GridConstraint::FixedColumnCount, 2, 3, {{0, 70, 50, 30}, {60, 70, 50, 30}, {0, 30, 50, 30}}},
      {"one row", GridConstraint::FixedRowCount, 1, 3, {{0, 70, 50, 30}, {60, 70, 50, 30}, {120, 70, 50, 30}}},
  };
  for (const auto& c : cases) {
    GameObject* g = Box(c.name, nullptr, {0, 0, 230, 100});
    auto* grid = g->AddComponent<GridLayoutGroup>();
    grid->SetCellSize({50, 30});
    grid->SetSpacing({10, 10});
    grid->SetConstraint(c.constraint);
    if (c.count) grid->SetConstraintCount(c.count);
    std::vector<RectTransform*> kids;
    for (int i = 0; i < c.children; ++i) kids.push_back(AsRect(*Box("cell", g, {0, 0, 1, 1})));
    UiSystem::UpdateLayout();
    ExpectRect(kids[0]->worldRect(), c.want[0], c.name);
    ExpectRect(kids[1]->worldRect(), c.want[1], c.name);
    ExpectRect(kids.back()->worldRect(), c.want[2], c.name);
    g->SetActive(false);
  }
}

TEST_F(LayoutGroupTest, SiblingMovesAndShowingRelayoutAndFitterFollowsContent) {
  GameObject* g = Box("List", nullptr, {0, 0, 100, 100});
  auto* rt = AsRect(*g);
  rt->SetPivot({0, 1});
  rt->SetAnchoredPosition({0, 500});
  auto* column = g->AddComponent<VerticalLayoutGroup>();
  column->SetChildForceExpandHeight(false);
  auto* fitter = g->AddComponent<ContentSizeFitter>();
  fitter->SetVerticalFit(FitMode::PreferredSize);
  GameObject* a = Box("a", g, {0, 0, 10, 10});
  GameObject* b = Box("b", g, {0, 0, 10, 10});
  for (GameObject* o : {a, b}) o->AddComponent<LayoutElement>()->SetPreferredHeight(20);
  UiSystem::UpdateLayout();
  EXPECT_NEAR(rt->size().y, 40, 0.01f);
  EXPECT_NEAR(AsRect(*a)->worldRect().y, 480, 0.01f);
  b->SetSiblingIndex(0);  // no notification: the group notices the new order
  UiSystem::UpdateLayout();
  EXPECT_NEAR(AsRect(*b)->worldRect().y, 480, 0.01f);
  EXPECT_NEAR(AsRect(*a)->worldRect().y, 460, 0.01f);
  b->SetActive(false);
  UiSystem::UpdateLayout();
  EXPECT_NEAR(AsRect(*a)->worldRect().y, 480, 0.01f);
  EXPECT_NEAR(rt->size().y, 20, 0.01f);
}

}  // namespace
}  // namespace engine::testing
