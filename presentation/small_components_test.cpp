// The small scene components: stepping through children, ranges, shown-once objects,
// self-destroying objects, lifecycle lists, colour sync and the matching-picture button.
#include "presentation/small_components.h"

#include <gtest/gtest.h>

#include "engine/core/game_object.h"
#include "engine/core/scene.h"
#include "engine/platform/preferences.h"
#include "engine/render/sprite.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "presentation/next_back_list.h"
#include "presentation/register_types.h"

namespace Loom::Presentation {
namespace {

using engine::GameObject;

// Gives each test its own scene and its own preferences, so neither objects nor stored values
// carry over from one test to the next.
class PresentationTest : public ::testing::Test {
 protected:
  void SetUp() override {
    RegisterPresentationTypes();
    engine::Preferences::Use(std::make_unique<engine::TestPreferences>());
  }
  void TearDown() override { engine::Preferences::Use(std::make_unique<engine::TestPreferences>()); }
  // Time moves only through these ticks: at the default step, four frames make one second and
  // Frames(8) makes two.
  void Frames(int n, double dt = 0.25) {
    for (int i = 0; i < n; ++i) scene_.Tick(dt);
  }
  // Declared before use_, which refers to it: members are destroyed in reverse order, so use_ goes
  // first.
  engine::Scene scene_{"presentation-test"};
  engine::ScopedScene use_{scene_};
};

TEST_F(PresentationTest, NextAndBackWrapAroundTheChildren) {
  GameObject* list = GameObject::Create("Looks");
  // The children start hidden, so the first Next begins with nothing shown.
  for (const char* n : {"a", "b", "c"}) GameObject::Create(n, list)->SetActive(false);
  auto* nb = list->AddComponent<NextBackList>();
  // Joins the names of all active children, so two shown at once would give "ab" and fail the
  // comparison.
  auto shown = [&] {
    std::string s;
    for (const auto& c : list->children())
      if (c->activeSelf()) s += c->name();
    return s;
  };
  nb->Next();  // none shown: the first
  EXPECT_EQ(shown(), "a");
  nb->Next();
  nb->Next();
  EXPECT_EQ(shown(), "c");
  nb->Next();  // past the last: the first again
  EXPECT_EQ(shown(), "a");
  nb->Back();  // before the first: the last
  EXPECT_EQ(shown(), "c");
  nb->Back();
  EXPECT_EQ(shown(), "b");
  // With nothing shown, Back starts from the end as Next starts from the beginning.
  for (const auto& c : list->children()) c->SetActive(false);
  nb->Back();
  EXPECT_EQ(shown(), "c");
}

TEST_F(PresentationTest, RangesShowTheirObjectByWhichEndsTheyInclude) {
  using I = RangeActivatorRangeIncludes;
  GameObject* host = GameObject::Create("Ranges");
  auto* ra = host->AddComponent<RangeActivator>();
  std::vector<GameObject*> objs;
  // 7 is outside the enum but a valid value of its underlying int, so it reaches the nullopt
  // branch of Holds.
  for (I inc : {I::NONE, I::INCLUDES_MIN, I::INCLUDES_MAX, I::INCLUDES_MIN_MAX, static_cast<I>(7)}) {
    GameObject* o = GameObject::Create("R" + std::to_string(static_cast<int>(inc)), host);
    objs.push_back(o);
    ra->ranges.push_back({"r", inc, 5, 10, engine::Handle<GameObject>(o)});
  }
  struct Case {
    float value;
    std::vector<bool> shown;  // NONE, MIN, MAX, MIN_MAX, unknown (keeps its state)
  };
  // The ends 5 and 10 tell the four kinds apart, 7 lies inside all of them, and 4.9 and 10.1 lie
  // just outside. The last column stays true throughout because Range does not touch that object.
  const Case cases[] = {
      {5, {false, true, false, true, true}},   {7, {true, true, true, true, true}},
      {10, {false, false, true, true, true}},  {4.9f, {false, false, false, false, true}},
      {10.1f, {false, false, false, false, true}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.value);
    // The same objects serve all rows, and Range sets the four known kinds anew each time, so
    // their rows do not depend on order.
    ra->Range(c.value);
    for (std::size_t i = 0; i < objs.size(); ++i) EXPECT_EQ(objs[i]->activeSelf(), c.shown[i]) << i;
  }
}

TEST_F(PresentationTest, ShowOnceTimeShowsOnlyTheFirstObjectWithAnId) {
  GameObject* first = GameObject::Create("TipA");
  // Hidden until the id is set, so that the showing below runs OnEnable with the right key.
  first->SetActive(false);
  first->AddComponent<ShowOnceTime>()->randomizedID = "tip-42";
  GameObject* second = GameObject::Create("TipB");
  second->SetActive(false);
  second->AddComponent<ShowOnceTime>()->randomizedID = "tip-42";
  first->SetActive(true);
  // The first object has already stored 1 under the shared key, so this one hides itself from
  // within its own OnEnable.
  second->SetActive(true);
  EXPECT_TRUE(first->activeSelf());
  EXPECT_FALSE(second->activeSelf());
  EXPECT_EQ(engine::Preferences::GetInt("tip-42_ShowOnceTime"), 1);
  first->SetActive(false);
  first->SetActive(true);  // the next time (a restart reads the same preference)
  EXPECT_FALSE(first->activeSelf());
}

// The handle tells whether the object still exists: it turns false once the object is destroyed.
TEST_F(PresentationTest, SelfDestroyerSparesAHiddenObjectAndIsScheduledAgainWhenShown) {
  GameObject* fx = GameObject::Create("Sparkle");
  auto* sd = fx->AddComponent<SelfDestroyer>();
  sd->lifeTime = 1;
  engine::Handle<GameObject> handle(fx);
  // A quarter of a second passes, less than the lifeTime of 1, so the object is still there to be
  // hidden.
  Frames(1);
  fx->SetActive(false);
  Frames(8);  // time runs out while hidden: it survives
  ASSERT_TRUE(handle);
  fx->SetActive(true);
  // Showing it began a new countdown of one second, and two seconds pass here.
  Frames(8);
  EXPECT_FALSE(handle);
  // Without destroyIfActive it goes even when hidden.
  GameObject* other = GameObject::Create("Smoke");
  auto* sd2 = other->AddComponent<SelfDestroyer>();
  sd2->lifeTime = 0.5f;
  sd2->destroyIfActive = false;
  engine::Handle<GameObject> h2(other);
  Frames(1);
  other->SetActive(false);
  // Called directly on a hidden object: with destroyIfActive off, SelfDestroy does not look at
  // whether it is shown.
  sd2->SelfDestroy();
  Frames(1);
  EXPECT_FALSE(h2);
}

TEST_F(PresentationTest, LifecycleListsAndColourSync) {
  GameObject* o = GameObject::Create("Life");
  // Hidden while the listeners are added, so the first enabling is recorded too.
  o->SetActive(false);
  auto* le = o->AddComponent<LifecycleEvents>();
  std::string seen;
  le->onStart.AddListener([&] { seen += "S"; });
  le->onEnable.AddListener([&] { seen += "E"; });
  le->onDisable.AddListener([&] { seen += "D"; });
  o->SetActive(true);
  Frames(1);
  o->SetActive(false);
  o->SetActive(true);
  // E on showing, S in the first frame, D on hiding, E on showing again. Start does not run a
  // second time.
  EXPECT_EQ(seen, "ESDE");
  le->onDisable.RemoveAllListeners();  // the scene outlives `seen`

  GameObject* src = GameObject::Create("Source");
  auto* from = src->AddComponent<engine::SpriteRenderer>();
  GameObject* dst = GameObject::Create("Follower");
  auto* to = dst->AddComponent<engine::SpriteRenderer>();
  dst->AddComponent<SpriteColorSync>()->target = engine::Handle<engine::SpriteRenderer>(from);
  from->SetColor({0.5f, 0.25f, 1, 1});
  // The colour is copied in Update, so it arrives only once a frame has run.
  Frames(1);
  EXPECT_FLOAT_EQ(to->GetColor().r, 0.5f);
  EXPECT_FLOAT_EQ(to->GetColor().g, 0.25f);
}

TEST_F(PresentationTest, MatchingPictureButtonUnderThePanelIsPressed) {
  auto texture = std::make_unique<engine::Texture>(4, 4);
  auto* hat = engine::Sprite::Create(texture.get(), "hat-3");
  auto* shoe = engine::Sprite::Create(texture.get(), "shoe-1");
  GameObject* sliding = GameObject::Create("Sliding");
  // One counter per button, so a wrong press shows which condition failed to hold it back.
  int pressedHat = 0, pressedShoe = 0, pressedElsewhere = 0;
  auto button = [&](const char* name, GameObject* parent, engine::Sprite* s, int& counter) {
    GameObject* b = GameObject::Create(name, parent);
    b->AddComponent<engine::Image>()->SetSprite(s);
    b->AddComponent<engine::Button>()->onClick.AddListener([&counter] { ++counter; });
    return b;
  };
  // Shows the wanted hat but sits under "Other", so only the ancestor check keeps it from being
  // pressed.
  button("Elsewhere", GameObject::Create("Other"), hat, pressedElsewhere);
  // Under the right panel but with another picture, so only the name comparison rules it out.
  button("Shoe", sliding, shoe, pressedShoe);
  button("Hat", sliding, hat, pressedHat)->SetActive(false);  // hidden buttons count too
  GameObject* shortcut = GameObject::Create("Shortcut", GameObject::Create("Bar"));
  // Added before the search component, whose Awake looks for the button once and attaches the
  // click listener to it.
  shortcut->AddComponent<engine::Button>();
  auto* search = shortcut->AddComponent<SearchChildImageInActiveButtons>();
  GameObject* image = GameObject::Create("Image", shortcut);
  image->AddComponent<engine::Image>()->SetSprite(hat);
  Frames(1);
  shortcut->GetComponent<engine::Button>()->Press();
  EXPECT_EQ(pressedHat, 1);
  // Neither counter can go below zero, so a sum of 0 means that neither button was pressed.
  EXPECT_EQ(pressedShoe + pressedElsewhere, 0);
  scene_.Destroy(image);
  Frames(1);
  search->Search();  // no "Image" child: a warning, nothing pressed
  EXPECT_EQ(pressedHat, 1);
}

}  // namespace
}  // namespace Loom::Presentation
