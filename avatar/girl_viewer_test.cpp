// The viewer: history steps and their merging in game time, undo and redo, the cache view,
// refreshes, and the cart built from the outfit.
#include "avatar/girl_viewer.h"

#include <gtest/gtest.h>

#include "avatar/avatar_test_util.h"
#include "avatar/girl_data_child_selector.h"
#include "avatar/girl_save_controller.h"
#include "engine/reflect/registry.h"

namespace Loom::Avatar {
namespace {

using testing::FakeShop;
using testing::LogRecorder;
using testing::SceneFixture;

// Receives what the viewer shows.
class RefleshProbe : public engine::Component {
  DRESSUP_COMPONENT(RefleshProbe, engine::Component)
 public:
  int count = 0;
  std::shared_ptr<GirlData> last;
  // The broadcast finds this by its registered name, so Reflect must list it. Keeping the pointer
  // itself lets tests check by identity whether `current` or `cache` was shown.
  void RefleshData(std::shared_ptr<GirlData> d) {
    ++count;
    last = std::move(d);
  }
  static void Reflect(engine::TypeBuilder<RefleshProbe>& t) { t.Method("RefleshData", &RefleshProbe::RefleshData); }
};

// Target for an event call that names its method as text; the save controller test wires "Hit" to
// it.
class Counter : public engine::Component {
  DRESSUP_COMPONENT(Counter, engine::Component)
 public:
  int hits = 0;
  void Hit() { ++hits; }
  static void Reflect(engine::TypeBuilder<Counter>& t) { t.Method("Hit", &Counter::Hit); }
};

struct ViewerTest : ::testing::Test, SceneFixture {
  static void SetUpTestSuite() {
    // The function-local static registers both types once per process, even when the suite is set
    // up again in the same run.
    static bool once = [] {
      engine::Register<RefleshProbe>("AvatarTest.RefleshProbe");
      engine::Register<Counter>("AvatarTest.Counter");
      return true;
    }();
    (void)once;
  }
  engine::GameObject* root = nullptr;
  engine::GameObject* topSel = nullptr;
  RefleshProbe* probe = nullptr;
  RefleshProbe* hiddenProbe = nullptr;
  GirlViewer* viewer = nullptr;

  // Builds the scene from the bottom up. The viewer must come last: it wakes as it is added and
  // broadcasts at once, so the selector, its three looks and both probes have to exist, and
  // "Hidden" has to be inactive, for the first refresh to reach one probe and miss the other.
  void SetUp() override {
    root = engine::GameObject::Create("Avatar");
    topSel = engine::GameObject::Create("Top", root);
    for (const char* look : {"none", "TopTee", "TopTank"}) engine::GameObject::Create(look, topSel);
    topSel->AddComponent<GirlDataChildSelector>()->property = "Top";
    probe = engine::GameObject::Create("Probe", root)->AddComponent<RefleshProbe>();
    auto* hidden = engine::GameObject::Create("Hidden", root);
    hiddenProbe = hidden->AddComponent<RefleshProbe>();
    hidden->SetActive(false);
    viewer = root->AddComponent<GirlViewer>();  // wakes now: Redesign
  }
  std::string Top() const { return viewer->current->Get("Top"); }
};

TEST_F(ViewerTest, CreationShowsTheDefaultOutfitWithOneSnapshot) {
  EXPECT_EQ(GirlViewer::Instance(), viewer);
  ASSERT_TRUE(viewer->current);
  EXPECT_EQ(*viewer->current, *GirlData::Default());
  ASSERT_EQ(viewer->history.size(), 1u);
  // The snapshot must be a separate object, or later edits to `current` would rewrite the step
  // that undo returns to.
  EXPECT_NE(viewer->history[0].get(), viewer->current.get());
  EXPECT_EQ(probe->count, 1);
  EXPECT_EQ(hiddenProbe->count, 0);  // hidden descendants are not shown the outfit
  EXPECT_TRUE(topSel->Find("none")->activeSelf());
  EXPECT_FALSE(topSel->Find("TopTee")->activeSelf());
}

// No Step runs between the three changes, so they share one game time and merge. The first still
// opens a new entry instead of merging into the starting snapshot, giving size 2 and index 1;
// otherwise undo would have no default outfit to return to.
TEST_F(ViewerTest, ChangesInOneFrameAreOneStepEvenAtTheStart) {
  LogRecorder log;
  viewer->Change("Top", "TopTee");
  viewer->Change("Bottom", "BottomJeans");
  viewer->Change("Shoes", "ShoesBoot");
  EXPECT_EQ(viewer->history.size(), 2u);
  EXPECT_EQ(viewer->history_index, 1);
  EXPECT_TRUE(topSel->Find("TopTee")->activeSelf());
  EXPECT_TRUE(log.Has("info: Change Top to: TopTee"));
  viewer->HistoryBack();
  EXPECT_EQ(*viewer->current, *GirlData::Default());
  EXPECT_TRUE(topSel->Find("none")->activeSelf());
}

// The changes fall at 0, 0.05 and 0.25 s after the start. The second lands inside the 0.1 s window
// and overwrites step 1; the third is 0.2 s after the second and opens step 2, so step 1 keeps
// TopTank with Bottom still "none".
TEST_F(ViewerTest, ChangesMergeWithin100msAndNotAcross) {
  viewer->Change("Top", "TopTee");
  Step(0.05);
  viewer->Change("Top", "TopTank");  // 0.05 s later: same step
  EXPECT_EQ(viewer->history.size(), 2u);
  Step(0.2);
  viewer->Change("Bottom", "BottomJeans");  // 0.2 s later: a new step
  EXPECT_EQ(viewer->history.size(), 3u);
  EXPECT_EQ(viewer->history[1]->Get("Top"), "TopTank");
  EXPECT_EQ(viewer->history[1]->Get("Bottom"), "none");
  EXPECT_FLOAT_EQ(viewer->lastChangeTime, static_cast<float>(engine::Time::time()));
}

// With the time scale at 0, Step(1) advances no game time, so the gap between the two changes is 0
// and they share a step.
TEST_F(ViewerTest, ChangesWhileTimeIsStoppedMerge) {
  Step(1);
  engine::Time::SetTimeScale(0);
  viewer->Change("Top", "TopTee");
  Step(1);
  viewer->Change("Bottom", "BottomJeans");
  engine::Time::SetTimeScale(1);
  EXPECT_EQ(viewer->history.size(), 2u);
}

// The history is default, TopTee, TopTank, and undo moves to index 1. The new change cuts off
// TopTank and appends its own entry, so the size is 3 again with index 2. Merging into the TopTee
// entry would give 2. HistoryNext then stands at the end and changes nothing.
TEST_F(ViewerTest, ChangeAfterUndoDropsTheRedoSteps) {
  viewer->Change("Top", "TopTee");
  Step(1);
  viewer->Change("Top", "TopTank");
  Step(1);
  viewer->HistoryBack();
  EXPECT_EQ(Top(), "TopTee");
  viewer->Change("Bottom", "BottomSkirt");  // same frame as the undo: still its own step
  EXPECT_EQ(viewer->history.size(), 3u);
  EXPECT_EQ(viewer->history_index, 2);
  viewer->HistoryNext();
  EXPECT_EQ(viewer->current->Get("Bottom"), "BottomSkirt");
  EXPECT_EQ(Top(), "TopTee");
}

TEST_F(ViewerTest, UndoAndRedoAtTheEndsOnlyLog) {
  LogRecorder log;
  viewer->HistoryBack();
  viewer->HistoryNext();
  EXPECT_EQ(log.Count("info: HistoryBack"), 1);
  EXPECT_EQ(log.Count("info: HistoryNext"), 1);
  EXPECT_EQ(viewer->history_index, 0);
  // Still the one refresh from waking: a press at either end is logged but broadcasts nothing.
  EXPECT_EQ(probe->count, 1);
}

TEST_F(ViewerTest, UndoRedoRoundTripRestoresCopies) {
  viewer->Change("Top", "TopTee");
  Step(1);
  viewer->HistoryBack();
  viewer->HistoryNext();
  EXPECT_EQ(Top(), "TopTee");
  // Writes straight into the shown record, past Change, to prove that redo handed out a copy of
  // the step.
  viewer->current->Set("Top", "Scribble");  // the history keeps its own copy
  EXPECT_EQ(viewer->history[1]->Get("Top"), "TopTee");
}

// Top is already "none", so Change has to return before it does any of its work: it neither leaves
// the cache view, refreshes, logs nor adds a step.
TEST_F(ViewerTest, SameValueDoesNothing) {
  LogRecorder log;
  viewer->CacheMode();
  const int before = probe->count;
  viewer->Change("Top", "none");
  EXPECT_TRUE(viewer->showCache);
  EXPECT_EQ(probe->count, before);
  EXPECT_EQ(viewer->history.size(), 1u);
  EXPECT_TRUE(log.lines().empty());
}

// Only the first two fields count, so "extra" is ignored; a text without a separator has no value
// and leaves the outfit alone.
TEST_F(ViewerTest, ExpressionForm) {
  viewer->Change(std::string("Top;TopTank;extra"));
  EXPECT_EQ(Top(), "TopTank");
  viewer->Change(std::string("Top"));
  EXPECT_EQ(Top(), "TopTank");
}

TEST_F(ViewerTest, CacheModeShowsTheOtherOutfitAndAChangeLeavesIt) {
  viewer->CacheMode();  // no cache yet: nothing new shown
  EXPECT_TRUE(viewer->showCache);
  EXPECT_EQ(probe->count, 1);
  viewer->EditMode();
  EXPECT_EQ(probe->last.get(), viewer->current.get());

  auto other = GirlData::Default();
  other->Set("Top", "TopTank");
  viewer->cache = other;
  viewer->CacheMode();
  // Identity, not equality: the viewer broadcasts the cache record itself, without copying it.
  EXPECT_EQ(probe->last.get(), other.get());
  EXPECT_TRUE(topSel->Find("TopTank")->activeSelf());
  viewer->Change("Bottom", "BottomJeans");
  EXPECT_FALSE(viewer->showCache);
  EXPECT_EQ(probe->last.get(), viewer->current.get());
  EXPECT_EQ(Top(), "none");  // the player's own outfit was never touched
}

TEST_F(ViewerTest, LoadCacheMendsAnOutfitFromElsewhere) {
  LogRecorder log;
  // The text lacks Body, which is filled with the default Woman1, while the Top it does give is
  // kept. The failed load further down must leave this cache in place, hence TopTee again at the
  // end.
  EXPECT_TRUE(viewer->LoadCache(R"({"dic":{"Top":"TopTee","Wings":"Huge"}})"));
  EXPECT_TRUE(viewer->showCache);
  EXPECT_EQ(viewer->cache->Get("Body"), "Woman1");
  EXPECT_TRUE(topSel->Find("TopTee")->activeSelf());
  EXPECT_TRUE(log.HasContaining("GirlData filled missing parts"));
  EXPECT_FALSE(viewer->LoadCache("not json"));
  EXPECT_EQ(viewer->cache->Get("Top"), "TopTee");
}

TEST_F(ViewerTest, ARecordWithoutEveryPartIsFilledBeforeItIsShown) {
  LogRecorder log;
  auto partial = std::make_shared<GirlData>();
  partial->Set("Top", "TopTank");
  viewer->current = partial;
  viewer->Reflesh();
  // The record is mended in place, so the caller's own pointer sees the added parts.
  EXPECT_TRUE(partial->Has("Bottom"));
  EXPECT_TRUE(log.HasContaining("warning: GirlViewer outfit lacked parts, shown with defaults: Body"));
  EXPECT_FALSE(log.HasContaining("Property not found"));
}

TEST_F(ViewerTest, RedesignKeepsTheBodyAndClearsHistory) {
  viewer->Change("Body", "Woman2");
  Step(1);
  viewer->Change("Top", "TopTee");
  viewer->Redesign();
  EXPECT_EQ(viewer->current->Get("Body"), "Woman2");
  EXPECT_EQ(viewer->current->Get("Hair"), "Hair2");
  EXPECT_EQ(Top(), "none");
  EXPECT_EQ(viewer->history.size(), 1u);
  // The first change after a reset is undoable back to the reset outfit.
  viewer->Change("Top", "TopTank");
  // No game time has passed since the change made before Redesign, so the reset must also close
  // the merge window. Left open, it would fold this change into the reset snapshot and leave one
  // entry.
  EXPECT_EQ(viewer->history.size(), 2u);
}

TEST_F(ViewerTest, DebugWritesTheTextForm) {
  LogRecorder log;
  viewer->Debug();
  EXPECT_TRUE(log.Has("info: " + GirlData::Default()->Serialize()));
}

// The values alternate so that no change repeats the worn look, and 0.2 s between them exceeds the
// merge window. Fifty changes plus the starting snapshot make 51 entries, and fifty undos lead
// back to the default.
TEST_F(ViewerTest, HistoryOfManyStepsStaysExact) {
  for (int i = 0; i < 50; ++i) {
    viewer->Change("Top", i % 2 ? "TopTee" : "TopTank");
    Step(0.2);
  }
  EXPECT_EQ(viewer->history.size(), 51u);
  for (int i = 0; i < 50; ++i) viewer->HistoryBack();
  EXPECT_EQ(*viewer->current, *GirlData::Default());
}

// ---- the cart ----

TEST_F(ViewerTest, CartHoldsUnownedSoldItemsInOutfitOrder) {
  FakeShop shop;
  shop.items = {"TopTee", "BottomJeans", "ShoesBoot", "Woman1", "Coin", "SockKnee"};
  shop.owned = {"Woman1", "ShoesBoot"};
  shop.sold = {"TopTee", "BottomJeans", "ShoesBoot", "Woman1"};  // SockKnee: countable or unpriced only
  shop.cart = {"stale"};
  viewer->Change("Top", "TopTee");
  viewer->Change("Shoes", "ShoesBoot");
  viewer->Change("Bottom", "BottomJeans");
  viewer->Change("Sock", "SockKnee");
  viewer->Change("Glove", "NotAnItem");
  // The cart is emptied first, so "stale" goes. Of what is worn, ShoesBoot and Woman1 are owned,
  // SockKnee has no unique product and NotAnItem is no item, which leaves two. Top was changed
  // before Bottom, yet the result follows the order of the outfit's parts.
  viewer->CreateCartWithThisCombine();
  EXPECT_EQ(shop.cart, (std::vector<std::string>{"BottomJeans", "TopTee"}));  // Bottom precedes Top
}

TEST_F(ViewerTest, EverythingOwnedMeansAnEmptyCartAndContinue) {
  FakeShop shop;
  shop.items = {"TopTee"};
  shop.owned = {"TopTee"};
  shop.sold = {"TopTee"};
  viewer->Change("Top", "TopTee");
  auto* ctl = engine::GameObject::Create("Save")->AddComponent<GirlSaveController>();
  auto* counter = engine::GameObject::Create("Counter")->AddComponent<Counter>();
  // Adds a stored call, made of a target handle and a method name, where the other event gets a
  // plain listener; this covers the route through reflection.
  ctl->canContinue.calls.push_back({engine::Handle<engine::Object>(counter), "Hit", engine::ArgKind::None, {}});
  int cannot = 0;
  ctl->cannotContinue.AddListener([&] { ++cannot; });
  ctl->Redirect();
  EXPECT_TRUE(shop.cart.empty());
  EXPECT_EQ(counter->hits, 1);
  EXPECT_EQ(cannot, 0);
  // With nothing owned any more, the second Redirect must rebuild the cart from the outfit, find
  // TopTee in it and raise the other event.
  shop.owned.clear();
  ctl->Redirect();
  EXPECT_EQ(cannot, 1);
  EXPECT_EQ(shop.cart, std::vector<std::string>{"TopTee"});
}

// A shop that is not ready must raise neither event: an empty cart here would otherwise look the
// same as everything being owned.
TEST_F(ViewerTest, WithoutAMarketSavingIsNotWavedThrough) {
  FakeShop shop;
  shop.ready = false;
  LogRecorder log;
  auto* ctl = engine::GameObject::Create("Save")->AddComponent<GirlSaveController>();
  int calls = 0;
  ctl->canContinue.AddListener([&] { ++calls; });
  ctl->cannotContinue.AddListener([&] { ++calls; });
  ctl->Redirect();
  EXPECT_EQ(calls, 0);
  EXPECT_TRUE(log.HasContaining("error: GirlSaveController: no inventory"));
}

TEST_F(ViewerTest, UpdateCombineWithCartTakesOffWhatLeftTheCartAsItsOwnStep) {
  FakeShop shop;
  shop.items = {"TopTee", "BottomJeans", "SockKnee", "ShoesBoot"};
  shop.owned = {"ShoesBoot"};
  shop.sold = {"TopTee", "BottomJeans", "ShoesBoot"};
  viewer->Change("Top", "TopTee");
  viewer->Change("Bottom", "BottomJeans");
  viewer->Change("Sock", "SockKnee");
  viewer->Change("Shoes", "ShoesBoot");
  viewer->CreateCartWithThisCombine();
  // BottomJeans and TopTee: the sock has no unique product and the boots are owned.
  ASSERT_EQ(shop.cart.size(), 2u);
  std::erase(shop.cart, "TopTee");  // the player removed the top's line
  // The four changes merged into one step, so this is 2 and the update must make it 3.
  const std::size_t steps = viewer->history.size();
  viewer->UpdateCombineWithCart();  // same frame as the changes, still a step of its own
  EXPECT_EQ(Top(), "none");
  EXPECT_EQ(viewer->current->Get("Bottom"), "BottomJeans");
  EXPECT_EQ(viewer->current->Get("Sock"), "SockKnee");  // never in a cart: left alone
  EXPECT_EQ(viewer->current->Get("Shoes"), "ShoesBoot");
  EXPECT_EQ(viewer->history.size(), steps + 1);
  // Undo brings back only the top that was taken off; had the update merged into the earlier step,
  // this would fall back to the default outfit.
  viewer->HistoryBack();
  EXPECT_EQ(Top(), "TopTee");
}

}  // namespace
}  // namespace Loom::Avatar
