// Hit testing skips subtrees by the box around their rectangles and finds children of a
// crowded rectangle through a grid; whatever the changes, it must find exactly what trying
// every shown control would find. A bounded randomised run against that plain walk.
#include <gtest/gtest.h>

#include <iostream>
#include <random>

#include "engine/ui/graphic.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_mask_2d.h"
#include "engine/ui/testing/ui_fixture.h"

namespace engine {
namespace {

// The plain walk: every shown child, topmost first, no pruning.
GameObject* EveryControl(RectTransform& rt, Vector2 p) {
  if (rt.mask() && !rt.CachedContains(p)) return nullptr;
  const auto& kids = rt.gameObject().children();
  for (std::size_t i = kids.size(); i-- > 0;) {
    if (!kids[i]->activeInHierarchy()) continue;
    if (RectTransform* c = AsRect(*kids[i]))
      if (GameObject* hit = EveryControl(*c, p)) return hit;
  }
  if (Graphic* g = rt.graphic(); g && g->raycastTarget && rt.CachedContains(p)) return &rt.gameObject();
  return nullptr;
}

class RaycastTest : public testing::UiTest {};

TEST_F(RaycastTest, PrunedHitTestsFindWhatTryingEveryControlFinds) {
  const unsigned seed = std::random_device{}();
  std::cout << "raycast seed " << seed << std::endl;
  SCOPED_TRACE("seed " + std::to_string(seed));
  std::mt19937 rng(seed);
  auto uni = [&](float a, float b) { return std::uniform_real_distribution<float>(a, b)(rng); };
  auto pick = [&](std::size_t n) { return std::uniform_int_distribution<std::size_t>(0, n - 1)(rng); };

  std::vector<GameObject*> nodes;
  std::vector<GameObject*> panels;
  for (int i = 0; i < 3; ++i) panels.push_back(Box("Panel", nullptr, {i * 250.0f, 0, 250, 600}));
  AsRect(*panels[2])->gameObject().AddComponent<RectMask2D>();
  auto add = [&](GameObject* parent) {
    // Children may stick out of their parent: only a mask clips hit tests.
    GameObject* o = Box("C", parent, {uni(-60, 240), uni(-60, 580), uni(4, 70), uni(4, 70)});
    o->AddComponent<Image>();
    nodes.push_back(o);
    return o;
  };
  for (int i = 0; i < 80; ++i) add(panels[0]);  // enough to be indexed
  for (int i = 0; i < 20; ++i) add(panels[1]);
  for (int i = 0; i < 30; ++i) add(panels[2]);
  for (int i = 0; i < 40; ++i) add(nodes[pick(nodes.size())]);  // nested, some far from their parent

  std::size_t hits = 0, checks = 0;
  auto compare = [&](const char* when) {
    RectTransform* root = AsRect(*canvasObject);
    for (int k = 0; k < 40; ++k) {
      const Vector2 p{uni(-20, 820), uni(-20, 620)};
      GameObject* want = EveryControl(*root, p);
      GameObject* got = UiSystem::Raycast(p);
      ++checks;
      hits += want != nullptr;
      ASSERT_EQ(got, want) << when << " at (" << p.x << ", " << p.y << ")";
    }
  };
  Frame();
  compare("after the first layout");
  for (int round = 0; round < 250; ++round) {
    GameObject* o = nodes[pick(nodes.size())];
    switch (pick(7)) {
      case 0:
        AsRect(*o)->SetAnchoredPosition({uni(-60, 240), uni(-60, 580)});
        break;
      case 1:
        o->SetActive(!o->activeSelf());
        break;
      case 2:
        add(pick(2) ? panels[pick(3)] : nodes[pick(nodes.size())]);
        break;
      case 3: {
        GameObject* to = panels[pick(3)];
        bool loop = false;  // never under itself
        for (GameObject* p = to; p; p = p->parent()) loop |= p == o;
        if (!loop) o->SetParent(to, false);
        break;
      }
      case 4:
        AsRect(*o)->SetSizeDelta({uni(4, 120), uni(4, 120)});
        break;
      case 5:  // a new place among its siblings (a drop gap moving along a list)
        o->SetSiblingIndex(static_cast<int>(pick(o->parent()->childCount())));
        break;
      case 6: {  // a nudge, mostly inside its parent's box as it was
        const Vector2 at = AsRect(*o)->anchoredPosition();
        AsRect(*o)->SetAnchoredPosition({at.x + uni(-4, 4), at.y + uni(-4, 4)});
        break;
      }
    }
    compare("before the layout pass");
    Frame();
    compare("after the layout pass");
    if (HasFatalFailure()) return;
  }
  EXPECT_GT(hits, checks / 4) << "the points should hit something often enough to mean anything";
}

}  // namespace
}  // namespace engine
