/*
 * Checks showing children by name, the variant driven by outfit data, and switching indicators as
 * a group. The selector cases share one parent with four children and read activeSelf after each
 * call. Where a message matters, a log recorder is created before the calls that should log it.
 */
#include "avatar/child_selector.h"

#include <gtest/gtest.h>

#include "avatar/avatar_test_util.h"
#include "avatar/girl_data_child_selector.h"
#include "avatar/girl_part_indicator.h"
#include "avatar/girl_viewer.h"

namespace Loom::Avatar {
namespace {

struct SelectorTest : ::testing::Test, testing::SceneFixture {
  engine::GameObject* sel = engine::GameObject::Create("Sel");
  std::vector<engine::GameObject*> kids;
  SelectorTest() {
    // The name "a" appears twice, so Select("a") must show indices 0 and 2 together; the tests
    // address children by this order.
    for (const char* n : {"a", "b", "a", "c"}) kids.push_back(engine::GameObject::Create(n, sel));
  }
};

TEST_F(SelectorTest, SelectShowsEveryChildOfThatName) {
  auto* s = sel->AddComponent<ChildSelector>();
  s->Select("a");
  EXPECT_TRUE(kids[0]->activeSelf());
  EXPECT_FALSE(kids[1]->activeSelf());
  EXPECT_TRUE(kids[2]->activeSelf());
  EXPECT_FALSE(kids[3]->activeSelf());
}

TEST_F(SelectorTest, UnknownNameHidesAllAndWarns) {
  testing::LogRecorder log;
  auto* s = sel->AddComponent<ChildSelector>();
  s->Select("zzz");
  for (auto* k : kids) EXPECT_FALSE(k->activeSelf());
  EXPECT_TRUE(log.Has("warning: ChildSelector not found : zzz"));
}

TEST_F(SelectorTest, OpenSelfAndSelectShowsTheObject) {
  auto* s = sel->AddComponent<ChildSelector>();
  // Switched off first, so the call itself has to bring the parent back.
  sel->SetActive(false);
  s->OpenSelfAndSelect("c");
  EXPECT_TRUE(sel->activeSelf());
  EXPECT_TRUE(kids[3]->activeSelf());
}

TEST_F(SelectorTest, PartSelectorFollowsTheOutfitAndWritesBack) {
  testing::LogRecorder log;
  auto* s = sel->AddComponent<GirlDataChildSelector>();
  s->property = "Top";
  auto d = std::make_shared<GirlData>();
  s->RefleshData(d);  // part absent: children stay
  EXPECT_TRUE(log.Has("info: Property not found in dic : Top"));
  EXPECT_TRUE(kids[1]->activeSelf());
  d->Set("Top", "b");
  s->RefleshData(d);
  EXPECT_TRUE(kids[1]->activeSelf());
  EXPECT_FALSE(kids[0]->activeSelf());

  auto* viewer = engine::GameObject::Create("Viewer")->AddComponent<GirlViewer>();
  // Swaps the active child by hand from b to c, so Set has a look to write that differs from the
  // data applied above.
  kids[1]->SetActive(false);
  kids[3]->SetActive(true);
  const auto steps = viewer->history.size();
  s->Set();
  EXPECT_EQ(viewer->current->Get("Top"), "c");
  // Writing back changes the current outfit but must not add an entry to the history.
  EXPECT_EQ(viewer->history.size(), steps);
}

TEST(GirlPartIndicator, GroupShowsAndHidesTogetherHiddenOnesIncluded) {
  testing::SceneFixture f;
  testing::LogRecorder log;
  auto* a = engine::GameObject::Create("A")->AddComponent<GirlPartIndicator>();
  auto* b = engine::GameObject::Create("B")->AddComponent<GirlPartIndicator>();
  auto* other = engine::GameObject::Create("C")->AddComponent<GirlPartIndicator>();
  a->group = b->group = "tops";
  other->group = "shoes";
  // Hidden before EnableGroup, so a search limited to active objects would fail the next check.
  b->gameObject().SetActive(false);
  a->EnableGroup();
  EXPECT_TRUE(b->gameObject().activeSelf());
  a->DisableGroup();
  EXPECT_FALSE(a->gameObject().activeSelf());
  EXPECT_FALSE(b->gameObject().activeSelf());
  EXPECT_TRUE(other->gameObject().activeSelf());
  EXPECT_TRUE(log.Has("info: GirlPartIndicator SetActive False for : tops"));
}

}  // namespace
}  // namespace Loom::Avatar
