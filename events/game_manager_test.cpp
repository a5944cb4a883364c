// The hub: dispatch order and the queue, reactors, listeners, catchers, creation order and
// the periodic save.
#include "events/game_manager.h"

#include <gtest/gtest.h>

#include "engine/assets/assets.h"
#include "engine/reflect/invoke.h"
#include "events/bullet_wall.h"
#include "events/explosive.h"
#include "events/listener_registry.h"
#include "events/testing/hub_fixture.h"
#include "events/testing/test_types.h"

namespace Loom::GMES {
namespace {

using testing::Journal;
using testing::RecordingListener;
using Bullets = std::vector<std::string>;

// Reads dispatch order from two records: the hub's own "FireEvent : " log lines, and the journal
// that reactors and listeners append to. The journal outlives a single test, so SetUp empties it.
class GameManagerTest : public testing::HubTest {
 protected:
  void SetUp() override {
    HubTest::SetUp();
    Journal().clear();
  }
  // Bullets dispatched since the last Clear, in order.
  Bullets Fired() const { return log_.After("FireEvent : "); }
  // An ExplosiveFireBoundEvent on `o` that journals `note`.
  static ExplosiveFireBoundEvent* NoteReactor(engine::GameObject& o, const std::string& note) {
    auto* r = o.AddComponent<ExplosiveFireBoundEvent>();
    // The note is captured by value, because the reactor keeps the callback after the caller's
    // string is gone.
    r->onFire.AddListener([note] { Journal().push_back(note); });
    return r;
  }
};

// Expects the stored volume first, then quality, the version line and "Game/Start".
// "Database/Saved" precedes "Game/QualitySetted 3" because SetQuality saves before it announces.
// No "Database/OnSave" shows up here, since the hub hooks up the database events last in its
// creation.
TEST_F(GameManagerTest, CreationFiresInOrderAndLogsTheVersion) {
  MakeHub();
  EXPECT_EQ(Fired(), (Bullets{"Game/setVolume 1", "Database/Saved", "Game/QualitySetted 3", "Game/Start"}));
  auto lines = log_.lines();
  // Index of the first log line with exactly this text, or -1. A missing version line would make
  // the later comparisons meaningless, hence the ASSERT before them.
  auto at = [&](const std::string& text) {
    for (std::size_t i = 0; i < lines.size(); ++i)
      if (lines[i].text == text) return static_cast<int>(i);
    return -1;
  };
  ASSERT_GE(at("GameManager Database Version : 0"), 0);
  EXPECT_LT(at("FireEvent : Game/QualitySetted 3"), at("GameManager Database Version : 0"));
  EXPECT_LT(at("GameManager Database Version : 0"), at("FireEvent : Game/Start"));
  EXPECT_EQ(GameManager::Instance(), scene().Find("Hub")->GetComponent<GameManager>());
  EXPECT_EQ(engine::QualitySettings::GetQualityLevel(), 3);
}

// setVolume fires its bullet, then looks at the old volume (not 0, so no "Game/Unmuted"), applies
// 0 and only then reports "Game/Muted". That fixes the order of the first two bullets.
TEST_F(GameManagerTest, StoredVolumeZeroIsAppliedAndAnnouncedAsMuted) {
  Loom::DB::Database::Instance()->Volume = 0;
  Loom::DB::Database::Save();
  ResetDatabase();
  log_.Clear();
  MakeHub();
  Bullets fired = Fired();
  ASSERT_GE(fired.size(), 2u);
  EXPECT_EQ(fired[0], "Game/setVolume 0");
  EXPECT_EQ(fired[1], "Game/Muted");
  EXPECT_EQ(engine::AudioListener::volume(), 0);
}

// The updates are listed backwards: 1 to 2 first, 0 to 1 second. Reaching version 2 from 0 means
// that the versions decide the order; one pass down the list would skip the first entry and stop
// at 1.
TEST_F(GameManagerTest, VersionUpdatesRunAtCreation) {
  int ran = 0;
  MakeHub([&](GameManager& h) {
    Loom::DB::DatabaseVersionUpdate a, b;
    a.previousVersion = 1, a.updateVersion = 2;
    b.previousVersion = 0, b.updateVersion = 1;
    h.updates = {a, b};
    h.updates[1].onUpdate.AddListener([&] { ++ran; });  // copies of a list drop code listeners
  });
  EXPECT_EQ(ran, 1);
  EXPECT_EQ(Loom::DB::Database::Instance()->version, 2);
  EXPECT_TRUE(log_.Has(engine::LogType::Info, "GameManager Database Version : 2"));
}

// The first reactor of Test/X fires two bullets while X is still being dispatched, so both must
// wait in the queue and come out in firing order. Listeners are given the name alone: the bullet
// "Test/Y a" is journaled as "ear:Test/Y".
TEST_F(GameManagerTest, ReactorFiringABulletWaitsForTheCurrentDispatch) {
  GameManager* hub = MakeHub();
  engine::GameObject* x = EventObject(hub->gameObject(), "Test/X");
  // Added before the "X.second" reactor, because reactors run in component order and the test
  // needs bullets fired while another reactor is still to come.
  x->AddComponent<ExplosiveFireEventBullet>()->bullets = {"Test/Y a", "Test/Z"};
  NoteReactor(*x, "X.second");
  NoteReactor(*EventObject(hub->gameObject(), "Test/Y"), "Y");
  NoteReactor(*EventObject(hub->gameObject(), "Test/Z"), "Z");
  auto* listener = engine::GameObject::Create("Ear")->AddComponent<RecordingListener>();
  listener->label = "ear";
  log_.Clear();
  Journal().clear();

  hub->FireEvent("Test/X");

  EXPECT_EQ(Fired(), (Bullets{"Test/X", "Test/Y a", "Test/Z"}));
  // Every reactor and listener of X ran before anything of Y.
  EXPECT_EQ(Journal(), (Bullets{"X.second", "ear:Test/X", "Y", "ear:Test/Y", "Z", "ear:Test/Z"}));
  // The outer FireEvent empties the queue before it returns, so a caller finds no bullets pending
  // afterwards.
  EXPECT_FALSE(hub->isDispatching());
  EXPECT_EQ(hub->queuedCount(), 0u);
}

// Same rule for a bullet fired from a listener: "Second" is dispatched after "First" has finished,
// yet still inside the one FireEvent call made here.
TEST_F(GameManagerTest, ListenerFiringIsQueuedToo) {
  GameManager* hub = MakeHub();
  auto* a = engine::GameObject::Create("A")->AddComponent<RecordingListener>();
  a->label = "a";
  a->fireOnce = "Second";
  log_.Clear();
  Journal().clear();
  hub->FireEvent("First");
  EXPECT_EQ(Fired(), (Bullets{"First", "Second"}));
  EXPECT_EQ(Journal(), (Bullets{"a:First", "a:Second"}));
}

// A reactor that returns false stops the ones after it, but FireTransform still answers true
// because the object exists. The bullet therefore counts as handled and brings no "Event not
// found" warning.
TEST_F(GameManagerTest, FalseReactorBlocksTheRestButTheEventCountsAsHandled) {
  GameManager* hub = MakeHub();
  engine::GameObject* e = EventObject(hub->gameObject(), "Gate");
  auto* probe = engine::GameObject::Create("Probe")->AddComponent<testing::Probe>();
  // The wall has to be added ahead of the "after" reactor, as it can block only components that
  // follow it.
  auto* wall = e->AddComponent<BulletWall>();
  wall->component = probe;
  wall->member = "flag";  // false, and IS_NOT blocks on false
  NoteReactor(*e, "after");
  log_.Clear();
  hub->FireEvent("Gate");
  EXPECT_TRUE(Journal().empty());
  EXPECT_FALSE(log_.Has(engine::LogType::Warning, "Event not found : Gate"));
  probe->flag = true;
  hub->FireEvent("Gate");
  EXPECT_EQ(Journal(), (Bullets{"after"}));
}

// A listener that answers PASS does not count as handling, so the warning still appears. With
// debug off the log stays completely empty, which means the "FireEvent : " line is dropped too and
// Fired() would report nothing.
TEST_F(GameManagerTest, UnhandledBulletWarnsOnlyInDebug) {
  GameManager* hub = MakeHub();
  engine::GameObject::Create("P")->AddComponent<RecordingListener>();  // PASS
  hub->FireEvent("Nobody/Home 1");
  EXPECT_TRUE(log_.Has(engine::LogType::Warning, "Event not found : Nobody/Home 1"));
  log_.Clear();
  hub->debug = false;
  hub->FireEvent("Nobody/Home 2");
  EXPECT_TRUE(log_.lines().empty());
}

// No child object is called "Taken", so the listener's ACCEPT alone has to suppress the warning.
TEST_F(GameManagerTest, AcceptingListenerHandlesTheBullet) {
  GameManager* hub = MakeHub();
  engine::GameObject::Create("P")->AddComponent<RecordingListener>()->answer = ListenerState::ACCEPT;
  hub->FireEvent("Taken");
  EXPECT_FALSE(log_.Has(engine::LogType::Warning, "Event not found : Taken"));
}

// A listener needs both its own enabled flag and an active object. For E1, b fails on the object
// and c on the flag, leaving a.
TEST_F(GameManagerTest, OnlyEnabledListenersOnShownObjectsHear) {
  GameManager* hub = MakeHub();
  engine::GameObject* shown = engine::GameObject::Create("Shown");
  auto* a = shown->AddComponent<RecordingListener>();
  a->label = "a";
  engine::GameObject* hidden = engine::GameObject::Create("Hidden");
  auto* b = hidden->AddComponent<RecordingListener>();
  b->label = "b";
  hidden->SetActive(false);
  auto* c = shown->AddComponent<RecordingListener>();
  c->label = "c";
  c->SetEnabled(false);
  hub->FireEvent("E1");
  EXPECT_EQ(Journal(), (Bullets{"a:E1"}));
  Journal().clear();
  hidden->SetActive(true);
  c->SetEnabled(true);
  // Takes a and c away together, although c has just been enabled. FlushDestroyed completes the
  // removal before E2 is fired, so b is the one listener left to hear it.
  scene().Destroy(shown);
  scene().FlushDestroyed();
  hub->FireEvent("E2");
  EXPECT_EQ(Journal(), (Bullets{"b:E2"}));
  // A double negative: it passes when b is still in the registry.
  EXPECT_FALSE(ListenerRegistry::Contains(*b) == false);
}

// The same callback may be registered twice and then runs twice: the first firing gives a = 2 and
// b = 1. Removing one record leaves one of each, so the next firing adds one to both, giving 3 and
// 2.
TEST_F(GameManagerTest, CodeListenersAddAndRemove) {
  GameManager* hub = MakeHub();
  int a = 0, b = 0;
  GMESEvent cb = [&] { ++a; };
  GMESEvent_Listener la = hub->AddListener("Code/E", cb);
  hub->AddListener("Code/E", [&] { ++b; });
  hub->AddListener("Code/E", cb);  // the same callback twice
  EXPECT_EQ(hub->OnFire("Code/E"), ListenerState::ACCEPT);
  EXPECT_EQ(a, 2);
  EXPECT_EQ(b, 1);
  hub->RemoveListener(la);  // removes the first equal record only
  hub->FireEvent("Code/E");
  EXPECT_EQ(a, 3);
  EXPECT_EQ(b, 2);
  EXPECT_EQ(hub->OnFire("Code/Other"), ListenerState::PASS);
  hub->RemoveListener({"Never/Added", cb});  // no list: nothing happens
  GMESEvent_Listener lb = hub->AddListener("Code/Empty", cb);
  hub->RemoveListener(lb);
  // Having a list is what makes OnFire answer ACCEPT, not having callbacks in it. An event whose
  // listeners were all removed therefore still counts as handled, unlike "Code/Other", which never
  // had one.
  EXPECT_EQ(hub->OnFire("Code/Empty"), ListenerState::ACCEPT);  // the list stays, empty
}

// Catcher i receives part i. 'x y' is quoted, so it stays one part, number 3; with three catchers
// no slot takes it, but last_event_parameters still keeps it.
TEST_F(GameManagerTest, LastParametersAndCatchers) {
  std::vector<testing::StringCatcher*> catchers;
  for (int i = 0; i < 3; ++i) catchers.push_back(engine::Assets::Create<testing::StringCatcher>("c" + std::to_string(i)));
  // The catchers are set before the hub is created, so that they already receive "Game/Start".
  GameManager* hub = MakeHub([&](GameManager& h) {
    for (auto* c : catchers) h.parameterCatchers.emplace_back(c);
  });
  // After creation the last bullet was "Game/Start".
  EXPECT_EQ(catchers[0]->value, "Game/Start");
  EXPECT_EQ(catchers[1]->value, "");
  EXPECT_EQ(catchers[2]->value, "");
  hub->FireEvent("Shop/Open 3 red 'x y'");
  EXPECT_EQ(catchers[0]->value, "Shop/Open");
  EXPECT_EQ(catchers[1]->value, "3");
  EXPECT_EQ(catchers[2]->value, "red");
  EXPECT_EQ(hub->last_event_parameters["Shop/Open"], (Bullets{"Shop/Open", "3", "red", "x y"}));
  hub->FireEvent("Shop/Open 4");
  // A new bullet replaces the whole record of its name; "red" and "x y" from the earlier one do
  // not linger.
  EXPECT_EQ(hub->last_event_parameters["Shop/Open"], (Bullets{"Shop/Open", "4"}));
  EXPECT_EQ(hub->last_event_parameters["Game/Start"], (Bullets{"Game/Start"}));

  // Five writes for a bullet of two parts: the three catchers are blanked first, then "A" and "b"
  // are written. Without the blanking, the third catcher would keep a value from an older bullet.
  std::vector<std::string> written;
  ParameterCatchers::Install([&](engine::Object&, const std::string& v) { written.push_back(v); });
  hub->FireEvent("A b");
  EXPECT_EQ(written, (Bullets{"", "", "", "A", "b"}));
}

// ExplosiveFireChilds runs the reactors of direct children in child order. One/Deep sits a level
// lower and must stay silent.
TEST_F(GameManagerTest, ReactorKinds) {
  GameManager* hub = MakeHub();
  engine::GameObject* e = EventObject(hub->gameObject(), "Tree");
  e->AddComponent<ExplosiveFireChilds>();
  NoteReactor(*engine::GameObject::Create("One", e), "one");
  NoteReactor(*engine::GameObject::Create("Two", e), "two");
  NoteReactor(*EventObject(*e, "One/Deep"), "deep-not-direct");
  hub->FireEvent("Tree");
  EXPECT_EQ(Journal(), (Bullets{"one", "two"}));

  // Without a hub above: an error, and the reactors after it are blocked.
  engine::GameObject* lone = engine::GameObject::Create("Lone");
  lone->AddComponent<ExplosiveFireEventBullet>()->bullets = {"X"};
  NoteReactor(*lone, "lone-after");
  Journal().clear();
  // True although the first reactor failed and blocked the second: the result only tells whether
  // there was an object, as the nullptr call below shows.
  EXPECT_TRUE(GameManager::FireTransform(lone, "whatever"));
  EXPECT_TRUE(log_.Has(engine::LogType::Error, "Game Manager not found in parents"));
  EXPECT_TRUE(Journal().empty());
  EXPECT_FALSE(GameManager::FireTransform(nullptr, "x"));
}

// Both reactors wait 0.5 s from the same dispatch, and a waiting reactor does not block the next
// one. After 20 frames of 0.02 s the clock is at 0.4 s, so nothing has run; 10 more bring it to
// 0.6 s.
TEST_F(GameManagerTest, DelayedReactorsRunLaterInGameTime) {
  GameManager* hub = MakeHub();
  engine::GameObject* e = EventObject(hub->gameObject(), "Later");
  NoteReactor(*e, "late")->delay = 0.5f;
  auto* fb = e->AddComponent<ExplosiveFireEventBullet>();
  fb->delay = 0.5f;
  fb->bullets = {"Later/Done"};
  hub->FireEvent("Later");
  EXPECT_TRUE(Journal().empty());
  Frames(20, 0.02);  // 0.4 s
  EXPECT_TRUE(Journal().empty());
  // Drops the line of "Later" itself, so that Fired() holds just the delayed bullet.
  log_.Clear();
  Frames(10, 0.02);
  EXPECT_EQ(Journal(), (Bullets{"late"}));
  EXPECT_EQ(Fired(), (Bullets{"Later/Done"}));
}

// Fire has to be reachable through reflection both without an argument and with a bullet; the
// second form hands back the reactor's bool.
TEST_F(GameManagerTest, OneArgumentFireFormsAreCallableByName) {
  GameManager* hub = MakeHub();
  auto* r = NoteReactor(*EventObject(hub->gameObject(), "ByName"), "by-name");
  engine::InvokeMethod(*r, "Fire", {});
  EXPECT_EQ(Journal(), (Bullets{"by-name"}));
  engine::Value v("Some bullet");
  EXPECT_EQ(engine::InvokeMethod(*r, "Fire", std::span<const engine::Value>(&v, 1)).AsBool(), true);
}

// Without a hub the bullet is lost, but its full text is in the error line. Once the hub is
// destroyed, Instance() must go back to nullptr rather than keep the old pointer.
TEST_F(GameManagerTest, StaticFireWithoutHubReports) {
  GameManager::Fire("Lost 1");
  EXPECT_TRUE(log_.Has(engine::LogType::Error, "Please add game manager to scene for fire events : Lost 1"));
  GameManager* hub = MakeHub();
  log_.Clear();
  GameManager::Fire("Found");
  EXPECT_EQ(Fired(), (Bullets{"Found"}));
  scene().Destroy(&hub->gameObject());
  scene().FlushDestroyed();
  EXPECT_EQ(GameManager::Instance(), nullptr);
}

// The reactor queues a bullet and then throws. The exception must not leave FireEvent, the lock
// must be released, and the queued bullet must still go out; a lock left on would make every later
// bullet wait.
TEST_F(GameManagerTest, ReactorExceptionDoesNotJamTheQueue) {
  GameManager* hub = MakeHub();
  auto* r = EventObject(hub->gameObject(), "Boom")->AddComponent<ExplosiveFireBoundEvent>();
  r->onFire.AddListener([] {
    GameManager::Fire("After/Boom");
    throw std::runtime_error("reactor failed");
  });
  log_.Clear();
  hub->FireEvent("Boom");
  EXPECT_EQ(Fired(), (Bullets{"Boom", "After/Boom"}));
  EXPECT_FALSE(hub->isDispatching());
}

TEST_F(GameManagerTest, PeriodicSaveRunsInGameTime) {
  // The period is set before creation because Awake starts the repeating save.
  MakeHub([](GameManager& h) { h.SavePeriod = 10; });
  auto saves = [&] {
    // Fired() returns a new vector on each call, so it is kept in a local to take both iterators
    // from the same one.
    auto f = Fired();
    return std::count(f.begin(), f.end(), "Database/Saved");
  };
  EXPECT_EQ(saves(), 1);  // SetQuality at creation
  Frames(9, 1.0);
  EXPECT_EQ(saves(), 1);
  Frames(2, 1.0);  // t = 11
  EXPECT_EQ(saves(), 2);
  // A save raises onSave, which the hub announces before "Database/Saved".
  auto f = Fired();
  EXPECT_EQ(f[f.size() - 2], "Database/OnSave");
  // At scale 0 the 30 frames add no game time, so the clock stays at 11. Ten frames after the
  // restart it reads 21, past the save due at 20.
  engine::Time::SetTimeScale(0);
  Frames(30, 1.0);
  EXPECT_EQ(saves(), 2);  // stopped with game time
  engine::Time::SetTimeScale(1);
  Frames(10, 1.0);  // t = 21 game seconds
  EXPECT_EQ(saves(), 3);
}

// Creation accounts for the first save. The clock is then read at 29, 31 and 61 seconds, either
// side of the save due at 30 and just after the one at 60.
TEST_F(GameManagerTest, DefaultSavePeriodIsThirtySeconds) {
  MakeHub();
  auto saves = [&] {
    auto f = Fired();
    return std::count(f.begin(), f.end(), "Database/Saved");
  };
  Frames(29, 1.0);
  EXPECT_EQ(saves(), 1);
  Frames(2, 1.0);
  EXPECT_EQ(saves(), 2);
  Frames(30, 1.0);
  EXPECT_EQ(saves(), 3);
}

// Pausing and resuming each save once, and each save gives two bullets, hence four.
TEST_F(GameManagerTest, ApplicationPauseAndResumeSave) {
  MakeHub();
  log_.Clear();
  scene().SendApplicationPause(true);
  scene().SendApplicationPause(false);
  EXPECT_EQ(Fired(), (Bullets{"Database/OnSave", "Database/Saved", "Database/OnSave", "Database/Saved"}));
  EXPECT_TRUE(std::filesystem::exists(folder_ / "database.json"));
  log_.Clear();
  scene().SendApplicationQuit();
  EXPECT_EQ(Fired(), (Bullets{"Database/OnSave", "Database/Saved"})) << "quitting saves too";
}

// Checks just the outer bullets of a reset, leaving open what is fired between "Database/OnReset"
// and "Database/Reseted".
TEST_F(GameManagerTest, DatabaseBullets) {
  GameManager* hub = MakeHub();
  log_.Clear();
  hub->ResetDatabase();
  Bullets f = Fired();
  EXPECT_EQ(f.front(), "Database/OnReset");
  EXPECT_EQ(f.back(), "Database/Reseted");
  log_.Clear();
  hub->LoadDatabase("nope");
  EXPECT_EQ(Fired().front(), "Database/OnLoad");
}

}  // namespace
}  // namespace Loom::GMES
