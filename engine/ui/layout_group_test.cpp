/*
 * Builds small canvases with known numbers, runs UiSystem::UpdateLayout and compares the world
 * boxes that come out. The first two tests walk tables of linear and grid groups, and the third
 * follows a list through a reorder and a hide. The last two are random: one checks a row against
 * positions worked out by hand, the other checks a scrolled list against a second, forced layout.
 * Changes to objects take effect on boxes at the next UpdateLayout, so expectations come after
 * that call.
 */
#include "engine/ui/box_layout_group.h"

#include <algorithm>
#include <cstdlib>
#include <iostream>
#include <random>
#include <string>
#include <vector>

#include "engine/ui/content_size_fitter.h"
#include "engine/ui/grid_layout_group.h"
#include "engine/ui/image.h"
#include "engine/ui/layout_element.h"
#include "engine/ui/testing/ui_fixture.h"

namespace engine::testing {
namespace {

class LayoutGroupTest : public UiTest {};

// The -1 defaults mean "not set": LayoutUtility::Get takes a LayoutElement value only when it is 0
// or more, so such a child has no flexible share of its own.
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

// The group stands at the origin, so the boxes in `want`, though written as local, can be compared
// with world boxes directly.
TEST_F(LayoutGroupTest, LinearGroupsPlaceShownChildrenInSiblingOrder) {
  // Heights count from the bottom, so a 20 high child at the top of the 100 high group has y 80.
  // Expanded row: 300 - 50 - 70 leaves 180, 90 for each child, hence 140 and 160. Flexible child:
  // 290 inside the padding less two 50s leaves 190, which goes to the second, 240 wide. Centred
  // row: 40 + 60 leaves 200, so it starts at x 100. Short column: 160 wanted in 100, so both
  // shrink to 50.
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
    // The two branches have different pointer types, so one must be cast to the shared base for
    // the conditional expression to compile.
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
      // Zero counts as a set minimum, which leaves room to shrink below the preferred size; the
      // short column needs that to go from 80 to 50.
      le->SetMinWidth(0);
      le->SetMinHeight(0);
      le->SetFlexibleWidth(ch.flexW);
      le->SetFlexibleHeight(ch.flexH);
      le->SetIgnoreLayout(ch.ignore);
      if (ch.hidden) o->SetActive(false);
      // Skipped children stay out of this list, so index i here matches index i in `want`.
      if (!ch.hidden && !ch.ignore) shown.push_back(AsRect(*o));
    }
    UiSystem::UpdateLayout();
    // Fatal on purpose: the loop below indexes `want` by the position in `shown`, and a shorter
    // `want` would be read past its end.
    ASSERT_EQ(shown.size(), c.want.size()) << c.name;
    for (std::size_t i = 0; i < shown.size(); ++i) ExpectRect(shown[i]->worldRect(), c.want[i], c.name);
    // Switched off rather than destroyed, so the groups of finished cases are inactive while the
    // next case is laid out.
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
  // With 50x30 cells and gaps of 10, n columns take 60n - 10. Four take exactly the 230 of the
  // group, so in the flexible case the fifth child wraps. The first row has y 100 - 30 = 70 and
  // the second 70 - 10 - 30 = 30. Two fixed columns wrap at the third child; one fixed row puts it
  // at x 120 instead.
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
    // A count of 0 marks the flexible case, where the grid's own constraint count is left alone.
    if (c.count) grid->SetConstraintCount(c.count);
    std::vector<RectTransform*> kids;
    for (int i = 0; i < c.children; ++i) kids.push_back(AsRect(*Box("cell", g, {0, 0, 1, 1})));
    UiSystem::UpdateLayout();
    ExpectRect(kids[0]->worldRect(), c.want[0], c.name);
    ExpectRect(kids[1]->worldRect(), c.want[1], c.name);
    // The last child is the one that shows the wrap: the fifth in the flexible case, the third in
    // the others.
    ExpectRect(kids.back()->worldRect(), c.want[2], c.name);
    g->SetActive(false);
  }
}

// Follows one list through three passes. With its top at 500 and rows 20 high, the first row has y
// 480 and the second 460. Moving b to the front swaps them, and hiding b brings a back to 480
// while the fitted height drops from 40 to 20.
TEST_F(LayoutGroupTest, SiblingMovesAndShowingRelayoutAndFitterFollowsContent) {
  GameObject* g = Box("List", nullptr, {0, 0, 100, 100});
  auto* rt = AsRect(*g);
  // With the pivot on the top edge, a change of height by the fitter moves the bottom edge and
  // leaves the top at 500, which the row positions below rely on.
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

// The layout pass redoes only the entries a change moved. Whatever the sequence of changes
// (entries reordered, shown, hidden, resized, taken out of the layout, their LayoutElement
// switched off or destroyed, the whole list moved, the direction flipped), every rectangle's
// cached world box must be where its values put it, and the shown entries must sit in sibling
// order, `spacing` apart from the padding on. Bounded; the seed is printed (TEST_SEED=N replays).
TEST_F(LayoutGroupTest, ListsStayExactUnderAnySequenceOfChanges) {
  const char* fixed = std::getenv("TEST_SEED");
  // Without TEST_SEED each run takes a new seed. The trace adds it to failure messages as well, so
  // a failing run can be repeated.
  const unsigned seed = fixed ? static_cast<unsigned>(std::strtoul(fixed, nullptr, 10)) : std::random_device{}();
  std::cout << "seed " << seed << std::endl;
  SCOPED_TRACE("seed " + std::to_string(seed));
  std::mt19937 random(seed);
  // Gives 0 to n - 1. Every choice draws from the one generator, so adding, removing or reordering
  // a call changes what an old seed replays. The distribution's algorithm is left to the standard
  // library, so another library may also give another sequence.
  auto pick = [&](int n) { return std::uniform_int_distribution(0, n - 1)(random); };

  GameObject* list = Box("List", nullptr, {20, 300, 600, 60});
  auto* row = list->AddComponent<HorizontalLayoutGroup>();
  // With size control and expansion off, entries keep their own sizes, so the widths set by the
  // random steps are the ones the check adds up.
  row->SetChildControlWidth(false);
  row->SetChildControlHeight(false);
  row->SetChildForceExpandWidth(false);
  row->SetChildForceExpandHeight(false);
  row->SetSpacing(2);
  // The 3 and the 4 return in the check as the distance from the start edge and from the top; keep
  // them in step, and the spacing of 2 as well.
  row->SetPadding({3, 0, 4, 0});
  constexpr int kEntries = 60;
  std::vector<GameObject*> entries;
  for (int i = 0; i < kEntries; ++i) {
    // Widths run from 5 to 11, so neighbours differ and two entries in the wrong order shift what
    // comes after them.
    GameObject* e = Box("entry", list, {0, 0, static_cast<float>(5 + i % 7), 40});
    Box("label", e, {1, 1, 3, 8});  // placed inside its entry: follows it
    e->AddComponent<LayoutElement>();
    entries.push_back(e);
  }
  // Looked up at each use and possibly null, because a step may have destroyed the element.
  auto element = [](GameObject* e) { return e->GetComponent<LayoutElement>(); };

  auto check = [&](int step) {
    SCOPED_TRACE("step " + std::to_string(step));
    // Every cached box equals the one worked out afresh from the values.
    auto fresh = [](RectTransform& rt) {
      Vector3 c[4];
      rt.GetWorldCorners(c);
      // The box is the smallest upright one around the four corners, so it holds whichever corner
      // comes first.
      float x0 = c[0].x, x1 = c[0].x, y0 = c[0].y, y1 = c[0].y;
      for (const auto& p : c) x0 = std::min(x0, p.x), x1 = std::max(x1, p.x), y0 = std::min(y0, p.y), y1 = std::max(y1, p.y);
      return Rect{x0, y0, x1 - x0, y1 - y0};
    };
    for (GameObject* e : entries) {
      // Boxes of inactive entries are not compared; an entry kept out of the layout but still
      // shown is.
      if (!e->activeInHierarchy()) continue;
      ExpectRect(AsRect(*e)->worldRect(), fresh(*AsRect(*e)), "entry");
      ExpectRect(AsRect(*e->child(0))->worldRect(), fresh(*AsRect(*e->child(0))), "label");
    }
    // The shown, taking-part entries in sibling order from the start edge.
    const bool rtl = UiSystem::layoutDirection() == LayoutDirection::RightToLeft;
    const Rect box = AsRect(*list)->worldRect();
    // Expected start of the next entry. A first entry 5 wide starts at 3, so the second must start
    // at 3 + 5 + 2 = 10.
    float at = 3;
    for (const auto& c : list->children()) {
      if (!c->activeSelf()) continue;
      const LayoutElement* le = element(c.get());
      // An ignoreLayout flag counts only while its element is enabled, so switching the element
      // off must bring the entry back into the row.
      if (le && le->enabled() && le->ignoreLayout()) continue;
      const Rect r = AsRect(*c)->worldRect();
      // Right to left, the distance is taken from the right edge, so the same running sum serves
      // both directions and the padding of 3 is expected on the starting side.
      const float start = rtl ? box.xMax() - r.xMax() : r.x - box.x;
      EXPECT_NEAR(start, at, 0.01f) << "sibling " << c->GetSiblingIndex();
      EXPECT_NEAR(box.yMax() - r.yMax(), 4, 0.01f);
      at += r.width + 2;
    }
  };

  UiSystem::UpdateLayout();
  check(-1);
  for (int step = 0; step < 400; ++step) {
    GameObject* e = entries[pick(kEntries)];
    switch (pick(9)) {
      case 0: case 1: case 2: e->SetSiblingIndex(pick(kEntries)); break;  // the drop gap moving
      case 3: e->SetActive(!e->activeSelf()); break;
      case 4: AsRect(*e)->SetSizeDelta({static_cast<float>(3 + pick(12)), 40}); break;
      case 5:
        if (LayoutElement* le = element(e)) le->SetIgnoreLayout(!le->ignoreLayout());
        else e->AddComponent<LayoutElement>()->SetIgnoreLayout(pick(2) == 0);
        break;
      case 6:
        if (LayoutElement* le = element(e)) {
          if (pick(2)) le->SetEnabled(!le->enabled());
          else {
            scene().Destroy(le);
            // Carries out the destruction within this step, so the next layout must do without the
            // element.
            scene().FlushDestroyed();
          }
        }
        break;
      case 7: AsRect(*list)->SetAnchoredPosition({static_cast<float>(10 + pick(40)), 300}); break;
      case 8:
        // One in eight of one in nine, about 1 step in 72, so some five or six flips are to be
        // expected in a full run.
        if (pick(8) == 0)
          UiSystem::SetLayoutDirection(UiSystem::layoutDirection() == LayoutDirection::LeftToRight
                                           ? LayoutDirection::RightToLeft : LayoutDirection::LeftToRight);
        break;
    }
    // Sometimes two changes land in one frame.
    if (pick(3) == 0) continue;
    UiSystem::UpdateLayout();
    check(step);
    // Stops at the first bad step, since later ones would start from a layout already known to be
    // wrong.
    if (HasFailure()) break;
  }
  // The direction belongs to UiSystem and not to this scene, so a flip left in place could reach
  // other tests. The loop leaves by break, so a failed check gets here too.
  UiSystem::SetLayoutDirection(LayoutDirection::LeftToRight);
}

// A scroll moves only the content; the rows must still stand, draw and take taps exactly where
// a layout of everything from scratch would put them, whatever else changes between scrolls.
TEST_F(LayoutGroupTest, ScrolledListRowsStandWhereAFullLayoutPutsThem) {
  const char* fixed = std::getenv("TEST_SEED");
  const unsigned seed = fixed ? static_cast<unsigned>(std::strtoul(fixed, nullptr, 10)) : std::random_device{}();
  std::cout << "seed " << seed << std::endl;
  SCOPED_TRACE("seed " + std::to_string(seed));
  std::mt19937 random(seed);
  auto pick = [&](int n) { return std::uniform_int_distribution(0, n - 1)(random); };

  GameObject* view = Box("View", nullptr, {50, 40, 300, 400});
  GameObject* content = Box("Content", view, {0, 0, 0, 0});
  RectTransform* crt = AsRect(*content);
  // The content hangs from the view's top edge with its pivot there, so a larger y scrolls it up
  // and a change in its height works downwards.
  crt->SetAnchorMin({0, 1});
  crt->SetAnchorMax({1, 1});
  crt->SetPivot({0.5f, 1});
  auto* column = content->AddComponent<VerticalLayoutGroup>();
  column->SetChildControlWidth(true);
  // Heights stay with the rows, so the random resize in case 5 really changes the column.
  column->SetChildControlHeight(false);
  column->SetChildForceExpandWidth(false);
  column->SetChildForceExpandHeight(false);
  column->SetSpacing(3);
  content->AddComponent<ContentSizeFitter>()->SetVerticalFit(FitMode::PreferredSize);
  constexpr int kRows = 80;
  std::vector<GameObject*> rows;
  // Keeps creation order whatever the sibling order becomes, so index i names the same rectangle
  // in both snapshots.
  std::vector<RectTransform*> all = {AsRect(*view), crt};
  for (int i = 0; i < kRows; ++i) {
    GameObject* r = Box("row", content, {0, 0, 300, static_cast<float>(20 + (i % 5) * 4)});
    r->AddComponent<Image>();
    GameObject* label = Box("label", r, {4, 2, 100, 12});
    // Some labels are scaled and some turned, so their world boxes differ from their plain sizes
    // and a moved row has to carry that along.
    if (i % 7 == 0) AsRect(*label)->SetLocalScale({0.5f, 0.75f, 1});
    if (i % 11 == 0) AsRect(*label)->SetLocalEulerAngles({0, 0, 30});
    GameObject* hidden = Box("badge", r, {200, 2, 10, 10});
    // Every third badge starts hidden, and its box is compared as well.
    hidden->SetActive(i % 3 != 0);
    rows.push_back(r);
    for (GameObject* o : {r, label, hidden}) all.push_back(AsRect(*o));
  }

  struct Seen {
    std::vector<Rect> boxes;
    std::vector<float> turns;
    std::vector<GameObject*> hits;
  };
  std::vector<Vector2> taps(6);
  auto look = [&] {
    Seen s;
    for (RectTransform* rt : all) {
      s.boxes.push_back(rt->worldRect());
      s.turns.push_back(rt->worldRotation());
    }
    for (Vector2 p : taps) s.hits.push_back(UiSystem::Raycast(p));
    return s;
  };

  UiSystem::UpdateLayout();
  float y = 0;
  for (int step = 0; step < 300; ++step) {
    GameObject* r = rows[pick(kRows)];
    switch (pick(10)) {
      case 0: case 1: case 2: case 3:  // a drag step, by fractions of a pixel too
        // A step is up to 740 pixels either way. At first the column is 80 rows averaging 28 plus
        // 79 gaps of 3, 2477 high, so the upper limit of 2400 leaves just its last rows in the
        // view.
        y = std::clamp(y + static_cast<float>(pick(4001) - 2000) * 0.37f, 0.0f, 2400.0f);
        crt->SetAnchoredPosition({0, y});
        break;
      case 4:  // two moves in one frame
        // The first position is overwritten before any layout, so no trace of it may remain in the
        // boxes.
        crt->SetAnchoredPosition({0, y + 11.5f});
        y = static_cast<float>(pick(2400));
        crt->SetAnchoredPosition({0, y});
        break;
      case 5: AsRect(*r)->SetSizeDelta({300, static_cast<float>(10 + pick(30))}); break;
      case 6: r->SetActive(!r->activeSelf()); break;
      case 7:
        r->SetSiblingIndex(pick(kRows));
        // Scrolls in the same frame as the reorder, so the pass has to handle the move and the new
        // order together.
        crt->SetAnchoredPosition({0, y += 1});
        break;
      case 8: {  // a move and a scale in the same frame: more than a move
        crt->SetAnchoredPosition({0, y += 2});
        const float k = pick(2) ? 1.0f : 0.8f;
        // The scale stays until this case comes up again, so later scrolls also run on shrunken
        // content.
        crt->SetLocalScale({k, k, 1});
        break;
      }
      case 9: AsRect(*view)->SetAnchoredPosition({static_cast<float>(40 + pick(20)), 40}); break;
    }
    for (Vector2& p : taps)
      p = {static_cast<float>(55 + pick(290)), static_cast<float>(45 + pick(390))};
    UiSystem::UpdateLayout();
    // Must be taken before the canvas is marked dirty, or both snapshots would come from the full
    // layout.
    const Seen incremental = look();
    AsRect(*canvasObject)->SetDirty();  // everything from scratch
    UiSystem::UpdateLayout();
    const Seen full = look();
    SCOPED_TRACE("step " + std::to_string(step));
    for (std::size_t i = 0; i < all.size(); ++i) {
      const Rect a = incremental.boxes[i], b = full.boxes[i];
      // Compared exactly, without a tolerance: both passes must arrive at the same floats, so even
      // a rounding error that builds up over many scrolls fails.
      EXPECT_TRUE(a.x == b.x && a.y == b.y && a.width == b.width && a.height == b.height)
          << all[i]->gameObject().name() << " " << i << ": (" << a.x << ", " << a.y << ", " << a.width << ", " << a.height
          << ") after the scroll, (" << b.x << ", " << b.y << ", " << b.width << ", " << b.height << ") laid out afresh";
      EXPECT_EQ(incremental.turns[i], full.turns[i]) << i;
    }
    for (std::size_t i = 0; i < taps.size(); ++i) {
      EXPECT_EQ(incremental.hits[i], full.hits[i]) << "tap " << i;
      // A tap lands on something that is there by its current values, not a stale box.
      if (GameObject* hit = incremental.hits[i]; hit && hit != view) {
        EXPECT_TRUE(AsRect(*hit)->ContainsScreenPoint(taps[i])) << "tap " << i << " on " << hit->name();
      }
    }
    if (HasFailure()) break;
  }
}

}  // namespace
}  // namespace engine::testing
