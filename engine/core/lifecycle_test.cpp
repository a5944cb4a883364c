// Lifecycle order of components: shown at load, shown later, hidden before creation,
// cloned, destroyed mid-frame; deferred destruction and handles after it.
#include <gtest/gtest.h>

#include "engine/core/game_object.h"
#include "engine/core/scene.h"
#include "engine/core/transform.h"

namespace engine {
namespace {

// Shared by all probes, so it shows the order of hooks across objects as well as within one.
std::vector<std::string> journal;
std::string nextLabel = "p";  // a Probe takes its label at construction, before Awake

// Logs each hook under its label and can ask for the destruction of another object in the middle
// of a frame.
class Probe : public Component {
  DRESSUP_COMPONENT(Probe, Component)

 public:
  // Read at construction because AddComponent on a shown object runs Awake before it returns; a
  // label assigned afterwards would miss the first entries.
  std::string label = nextLabel;
  Handle<GameObject> destroyInUpdate;
  void Awake() override { journal.push_back(label + ".Awake"); }
  void OnEnable() override { journal.push_back(label + ".OnEnable"); }
  void Start() override { journal.push_back(label + ".Start"); }
  void Update() override {
    journal.push_back(label + ".Update");
    // The handle reads as missing once the target is gone, so later updates skip this.
    if (destroyInUpdate) scene().Destroy(destroyInUpdate.get());
  }
  void LateUpdate() override { journal.push_back(label + ".LateUpdate"); }
  void OnDisable() override { journal.push_back(label + ".OnDisable"); }
  void OnDestroy() override { journal.push_back(label + ".OnDestroy"); }
  static void Reflect(TypeBuilder<Probe>& t) {
    t.Field("label", &Probe::label).Field("destroyInUpdate", &Probe::destroyInUpdate);
  }
};

// No per-frame hooks: must never be put on the update lists.
class Quiet : public Component {
  DRESSUP_COMPONENT(Quiet, Component)
};

class LifecycleTest : public ::testing::Test {
 public:
  static void SetUpTestSuite() {
    // One lookup guards both registrations, so the two types must be registered together.
    if (!TypeRegistry::Get().Find("test.Probe")) {
      Register<Probe>("test.Probe");
      Register<Quiet>("test.Quiet");
    }
  }
  void SetUp() override { journal.clear(); }
  Probe* AddProbe(GameObject* o, std::string label) {
    // Must come before AddComponent, since the new probe copies the label while it is being
    // constructed.
    nextLabel = std::move(label);
    return o->AddComponent<Probe>();
  }
  Scene scene{"test"};
  ScopedScene use{scene};
};

using Journal = std::vector<std::string>;

// Runs each case in a scene of its own and compares the whole journal, so a surplus hook fails the
// test just as a missing one does.
TEST_F(LifecycleTest, OrderForEachWayAnObjectComesToLife) {
  struct Case {
    const char* name;
    std::function<void(LifecycleTest&, Scene&)> act;
    Journal expected;
  };
  std::vector<Case> cases = {
      {"shown at creation: awake and enable at once, start before the first update",
       [](LifecycleTest& t, Scene& s) {
         // Awake and OnEnable come from adding the probe; Start waits for the tick and precedes
         // the first Update.
         auto* o = GameObject::Create("a");
         t.AddProbe(o, "a");
         s.Tick(1.0 / 60);
       },
       {"a.Awake", "a.OnEnable", "a.Start", "a.Update", "a.LateUpdate"}},
      {"hidden before creation: nothing until shown",
       [](LifecycleTest& t, Scene& s) {
         auto* o = GameObject::Create("b");
         o->SetActive(false);
         t.AddProbe(o, "b");
         s.Tick(1.0 / 60);
         // The marker splits the journal: nothing may stand before it, although a tick has already
         // run.
         journal.push_back("--");
         o->SetActive(true);
         s.Tick(1.0 / 60);
       },
       {"--", "b.Awake", "b.OnEnable", "b.Start", "b.Update", "b.LateUpdate"}},
      {"every component of one object wakes before any is enabled",
       [](LifecycleTest& t, Scene& s) {
         // Both probes are added while hidden so that a single SetActive wakes them together. On a
         // shown object c1 would be awake and enabled before c2 existed. No tick follows, so no
         // Start appears.
         auto* o = GameObject::Create("c");
         o->SetActive(false);
         t.AddProbe(o, "c1");
         t.AddProbe(o, "c2");
         o->SetActive(true);
       },
       {"c1.Awake", "c2.Awake", "c1.OnEnable", "c2.OnEnable"}},
      {"hidden by an ancestor, shown again: no second awake or start",
       [](LifecycleTest& t, Scene& s) {
         auto* root = GameObject::Create("r");
         auto* child = GameObject::Create("k", root);
         t.AddProbe(child, "k");
         s.Tick(1.0 / 60);
         // Drops the entries of the first frame; what remains comes from hiding and showing the
         // root. The tick in between adds no update for k.
         journal.clear();
         root->SetActive(false);
         s.Tick(1.0 / 60);
         root->SetActive(true);
         s.Tick(1.0 / 60);
       },
       {"k.OnDisable", "k.OnEnable", "k.Update", "k.LateUpdate"}},
      {"clone of a shown object wakes before Instantiate returns",
       [](LifecycleTest& t, Scene& s) {
         auto* o = GameObject::Create("src");
         o->SetActive(false);
         t.AddProbe(o, "src");
         o->SetActive(true);
         // Clears the original's own wake-up, so the src entries that follow belong to the clone,
         // and they must stand before "returned".
         journal.clear();
         s.Instantiate(*o);
         journal.push_back("returned");
       },
       {"src.Awake", "src.OnEnable", "returned"}},
      {"clone of a hidden template stays asleep",
       [](LifecycleTest& t, Scene& s) {
         auto* o = GameObject::Create("tpl");
         o->SetActive(false);
         t.AddProbe(o, "tpl");
         // The clone takes over the template's hidden flag, so it wakes only at the SetActive
         // below; the template itself stays asleep.
         GameObject* clone = s.Instantiate(*o);
         journal.push_back("returned");
         clone->SetActive(true);
       },
       {"returned", "tpl.Awake", "tpl.OnEnable"}},
      {"destroyed mid-frame: still updated this frame, gone at its end",
       [](LifecycleTest& t, Scene& s) {
         // The victim object is created first but its probe is added second, and the expected
         // journal has x before v: hooks follow the order in which the probes were added. The
         // request therefore comes before v's own Update, which still runs, as does its
         // LateUpdate. OnDisable and OnDestroy follow in the same tick, and in the second tick
         // only x is left.
         auto* victim = GameObject::Create("v");
         auto* killer = GameObject::Create("x");
         t.AddProbe(killer, "x")->destroyInUpdate = victim;
         t.AddProbe(victim, "v");
         s.Tick(1.0 / 60);
         journal.push_back("--");
         s.Tick(1.0 / 60);
       },
       {"x.Awake", "x.OnEnable", "v.Awake", "v.OnEnable", "x.Start", "v.Start", "x.Update", "v.Update",
        "x.LateUpdate", "v.LateUpdate", "v.OnDisable", "v.OnDestroy", "--", "x.Update", "x.LateUpdate"}},
      {"disabled component: disable step, no updates, enable again without start",
       [](LifecycleTest& t, Scene& s) {
         auto* p = t.AddProbe(GameObject::Create("d"), "d");
         s.Tick(1.0 / 60);
         // Start has already run and is cleared away here, so a second one after re-enabling would
         // show up.
         journal.clear();
         p->SetEnabled(false);
         s.Tick(1.0 / 60);
         p->SetEnabled(true);
         s.Tick(1.0 / 60);
       },
       {"d.OnDisable", "d.OnEnable", "d.Update", "d.LateUpdate"}},
      {"disabled before it was shown: awakes but is not enabled or started",
       [](LifecycleTest& t, Scene& s) {
         auto* o = GameObject::Create("e");
         o->SetActive(false);
         // Awake depends on the object being shown, OnEnable and Start also on the component being
         // enabled, so only Awake is expected.
         t.AddProbe(o, "e")->SetEnabled(false);
         o->SetActive(true);
         s.Tick(1.0 / 60);
       },
       {"e.Awake"}},
  };
  for (auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Replaces the fixture's scene as the current one for this case, so objects left by earlier
    // cases cannot add entries.
    Scene local{"case"};
    ScopedScene useLocal{local};
    journal.clear();
    c.act(*this, local);
    // Compared while the local scene still exists, so hooks run by its teardown do not count.
    EXPECT_EQ(journal, c.expected);
  }
}

// Destroying the parent takes the child and its probe along, though neither is named in the
// request.
TEST_F(LifecycleTest, DestructionIsDeferredAndHandlesReadMissingAfterwards) {
  auto* parent = GameObject::Create("parent");
  auto* child = GameObject::Create("child", parent);
  Probe* probe = AddProbe(child, "c");
  Handle<GameObject> hParent = parent, hChild = child;
  Handle<Probe> hProbe = probe;
  scene.Destroy(parent);
  EXPECT_TRUE(hParent && hChild && hProbe) << "still there until the end of the frame";
  EXPECT_TRUE(child->IsBeingDestroyed());
  scene.Tick(1.0 / 60);
  EXPECT_FALSE(hParent);
  EXPECT_FALSE(hChild);
  EXPECT_FALSE(hProbe);
  EXPECT_EQ(scene.rootCount(), 0u);
  // The whole frame still runs for the doomed probe: it gets its first Start, Update and
  // LateUpdate after Destroy was called, and only then OnDisable and OnDestroy.
  EXPECT_EQ((Journal{"c.Awake", "c.OnEnable", "c.Start", "c.Update", "c.LateUpdate", "c.OnDisable", "c.OnDestroy"}),
            journal);
  // A fresh object may reuse the slot; the old handle must not see it.
  auto* fresh = GameObject::Create("fresh");
  EXPECT_FALSE(hParent);
  EXPECT_NE(fresh->GetInstanceID(), 0);
}

// The count drops from two to one and stays there, because an object must keep the transform in
// its first slot.
TEST_F(LifecycleTest, DestroyingOneComponentKeepsTheObject) {
  auto* o = GameObject::Create("o");
  Probe* p = AddProbe(o, "p");
  Handle<Probe> h = p;
  scene.Destroy(p);
  scene.Tick(1.0 / 60);
  EXPECT_FALSE(h);
  EXPECT_EQ(o->components().size(), 1u);  // the transform
  scene.Destroy(&o->transform());         // refused: logged, nothing happens
  scene.Tick(1.0 / 60);
  EXPECT_EQ(o->components().size(), 1u);
}

TEST_F(LifecycleTest, CloneCopiesFieldsAndRetargetsInnerReferences) {
  auto* outside = GameObject::Create("outside");
  auto* tpl = GameObject::Create("tpl");
  // Hidden before the probes are added, so they stay asleep, and the clone has a flag other than
  // the default to take over.
  tpl->SetActive(false);
  auto* inner = GameObject::Create("inner", tpl);
  inner->tag = "Row";
  inner->layer = 5;
  Probe* a = AddProbe(tpl, "row");
  a->destroyInUpdate = inner;  // points inside the template
  Probe* b = AddProbe(inner, "b");
  b->destroyInUpdate = outside;  // points outside
  tpl->transform().SetLocalPosition({1, 2, 3});

  GameObject* clone = scene.Instantiate(*tpl);
  EXPECT_FALSE(clone->activeSelf()) << "keeps the template's own flag";
  // Find also goes through hidden objects, which is needed here because the clone is hidden.
  GameObject* cloneInner = clone->Find("inner");
  ASSERT_NE(cloneInner, nullptr);
  EXPECT_EQ(cloneInner->tag, "Row");
  EXPECT_EQ(cloneInner->layer, 5);
  EXPECT_EQ(clone->transform().localPosition(), (Vector3{1, 2, 3}));
  auto* ca = clone->GetComponent<Probe>();
  auto* cb = cloneInner->GetComponent<Probe>();
  // `nextLabel` is "b" by now, so "row" can only come from copying the field.
  EXPECT_EQ(ca->label, "row");
  // A reference into the template must lead to the matching object in the clone, while one that
  // points outside stays as it was.
  EXPECT_EQ(ca->destroyInUpdate.get(), cloneInner);
  EXPECT_EQ(cb->destroyInUpdate.get(), outside);
  EXPECT_EQ(a->destroyInUpdate.get(), inner) << "the original is untouched";
}

TEST_F(LifecycleTest, QueriesMatchBaseTypesAndRespectShownState) {
  auto* root = GameObject::Create("root");
  auto* shown = GameObject::Create("shown", root);
  auto* hidden = GameObject::Create("hidden", root);
  hidden->SetActive(false);
  AddProbe(shown, "s");
  AddProbe(hidden, "h");
  hidden->AddComponent<Quiet>();
  EXPECT_EQ(scene.FindObjectsOfType<Probe>().size(), 1u);
  EXPECT_EQ(scene.FindObjectsOfType<Probe>(true).size(), 2u);
  // The other three are two Probes and one Quiet; all of them match through their base type.
  EXPECT_EQ(scene.FindObjectsOfType<Component>(true).size(), 3u + 3u);  // + three transforms
  EXPECT_EQ(root->GetComponentsInChildren<Probe>(false).size(), 1u);
  EXPECT_EQ(root->GetComponentsInChildren<Probe>(true).size(), 2u);
  EXPECT_EQ(scene.Find("root/hidden"), hidden);
  EXPECT_EQ(root->Find("hidden"), hidden);
  EXPECT_EQ(root->Find(""), nullptr);
  // The first level already fails, even though "shown" exists directly under root.
  EXPECT_EQ(root->Find("nope/shown"), nullptr);
  // The search starts at the object itself and includes hidden ones by default, so it does not
  // climb to the root's transform.
  EXPECT_EQ(hidden->GetComponentInParent<Transform>(), &hidden->transform());
  EXPECT_EQ(hidden->Path(), "root/hidden");
}

TEST_F(LifecycleTest, SiblingOrderAndReparenting) {
  auto* root = GameObject::Create("root");
  auto* a = GameObject::Create("a", root);
  auto* b = GameObject::Create("b", root);
  auto* c = GameObject::Create("c", root);
  // The order goes from a, b, c to c, a, b, which puts a at index 1; moving a to the end then
  // gives c, b, a.
  c->SetAsFirstSibling();
  EXPECT_EQ(root->child(0), c);
  EXPECT_EQ(a->GetSiblingIndex(), 1);
  a->SetAsLastSibling();
  EXPECT_EQ(root->child(2), a);
  root->transform().SetLocalPosition({10, 0, 0});
  b->transform().SetLocalPosition({1, 0, 0});
  auto* other = GameObject::Create("other");
  b->SetParent(other, true);
  // Under root the world x was 10 + 1 = 11, and it must survive the move to another parent.
  EXPECT_FLOAT_EQ(b->transform().position().x, 11);
  EXPECT_EQ(root->childCount(), 2u);
  // b is now under other, so this would close a cycle; SetParent throws before moving anything.
  EXPECT_THROW(other->SetParent(b), std::logic_error);
}

}  // namespace
}  // namespace engine
