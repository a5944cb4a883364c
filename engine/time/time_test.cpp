// Deferred calls, repeating timers and routines: game time, time scale 0, owners hidden or
// destroyed, and the global runner.
#include <gtest/gtest.h>

#include "engine/core/game_object.h"
#include "engine/core/scene.h"
#include "engine/time/routine.h"
#include "engine/time/time.h"

namespace engine {
namespace {

class Host : public Component {
  DRESSUP_COMPONENT(Host, Component)
};

// Gives each test a fresh scene, a host component and a clock at 0. The scene members are
// constructed before SetUp runs, so the scene is in place when the host is created.
class TimeTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    // The lookup keeps a repeated run of the suite in one process from registering the name twice.
    if (!TypeRegistry::Get().Find("test.Host")) Register<Host>("test.Host");
  }
  void SetUp() override {
    Time::Reset();
    host = GameObject::Create("host")->AddComponent<Host>();
  }
  // The clock is static, so a time scale left at 0 would carry over into the next test.
  void TearDown() override { Time::Reset(); }
  void Frames(int n) {
    for (int i = 0; i < n; ++i) scene.Tick(0.1);
  }
  Scene scene{"t"};
  ScopedScene use{scene};
  Host* host = nullptr;
};

TEST_F(TimeTest, TimersFollowGameTimeAndSurviveHiding) {
  std::vector<std::string> log;
  // Logs the time in tenths of a second, rounded, because repeated steps of 0.1 do not add up
  // exactly.
  host->Invoke(0.25, [&] { log.push_back("once@" + std::to_string(int(Time::time() * 10 + 0.5))); });
  host->InvokeRepeating(0.1, 0.2, [&] { log.push_back("rep@" + std::to_string(int(Time::time() * 10 + 0.5))); });
  // The single call is due at 0.25 and fires on the first tick past it, 0.3; the repeating one is
  // due at 0.1 and 0.3.
  Frames(3);  // t = 0.1, 0.2, 0.3
  EXPECT_EQ(log, (std::vector<std::string>{"rep@1", "once@3", "rep@3"}));
  log.clear();
  Time::SetTimeScale(0);
  Frames(10);
  EXPECT_TRUE(log.empty()) << "time scale 0 stops game-time timers";
  Time::SetTimeScale(1);
  host->gameObject().SetActive(false);
  // The ten frozen frames added no game time, so the clock goes on from 0.3 and the next repeat is
  // due at 0.5.
  Frames(2);  // t = 0.4, 0.5
  EXPECT_EQ(log, (std::vector<std::string>{"rep@5"})) << "timers keep firing while the owner is hidden";
  log.clear();
  scene.Destroy(&host->gameObject());
  Frames(5);
  EXPECT_TRUE(log.empty()) << "timers end with their owner";
  EXPECT_EQ(scene.timers().size(), 0u);
}

TEST_F(TimeTest, RepeatingTimerCanCancelItselfAndZeroDelayWaitsForTheNextPass) {
  int n = 0;
  host->InvokeRepeating(0, 0.1, [&] {
    if (++n == 3) host->CancelInvoke();
  });
  int zero = 0;
  // A thousand periods fit in one 0.1 s tick, so a timer that caught up on missed periods would go
  // far past 10.
  host->InvokeRepeating(0, 0.0001, [&] { ++zero; });
  Frames(10);
  EXPECT_EQ(n, 3);
  EXPECT_LE(zero, 10) << "a tiny period runs at most once per frame";
}

// The coroutine keeps a reference to `log`, so the vector must outlive it.
Routine Steps(std::vector<std::string>& log) {
  log.push_back("start");
  co_await NextFrame{};
  log.push_back("next frame");
  co_await WaitSeconds{0.3};
  log.push_back("after 0.3s");
  co_await EndOfFrame{};
  log.push_back("end of frame");
}

TEST_F(TimeTest, RoutineWaitsInOrder) {
  std::vector<std::string> log;
  RoutineHandle h = host->StartCoroutine(Steps(log));
  EXPECT_EQ(log, (std::vector<std::string>{"start"})) << "runs up to its first wait at once";
  Frames(1);
  EXPECT_EQ(log.back(), "next frame");
  Frames(2);
  EXPECT_EQ(log.size(), 2u);
  Frames(1);  // t = 0.4 >= 0.1 + 0.3
  // Two entries arrive in one tick: the timed wait ends in the ordinary pass, and the end-of-frame
  // wait it leads to ends in that same frame's later pass.
  EXPECT_EQ(log.size(), 4u);
  EXPECT_EQ(log.back(), "end of frame");
  EXPECT_TRUE(h.IsDone());
  EXPECT_FALSE(h.WasStopped());
}

// Has no end of its own, so a handle to it reports done only when the routine was stopped or
// refused. It counts once at the start, before any wait.
Routine Forever(int& ticks) {
  for (;;) {
    ++ticks;
    co_await WaitSeconds{0.1};
  }
}

TEST_F(TimeTest, RoutinesStopWhenTheOwnerIsHiddenButNotOnTheGlobalRunner) {
  int owned = 0, global = 0;
  RoutineHandle h = host->StartCoroutine(Forever(owned));
  Routines::Global().Start(Forever(global), nullptr);
  Frames(3);
  Time::SetTimeScale(0);
  // At t = 0.3 the pending wait has a deadline still ahead, which a frozen clock does not reach.
  int before = owned;
  Frames(5);
  EXPECT_EQ(owned, before) << "game-time waits stop at time scale 0";
  Time::SetTimeScale(1);
  host->gameObject().SetActive(false);
  int atHide = owned, globalAtHide = global;
  Frames(3);
  EXPECT_EQ(owned, atHide);
  EXPECT_TRUE(h.IsDone() && h.WasStopped());
  EXPECT_GT(global, globalAtHide);
  host->gameObject().SetActive(true);
  Frames(3);
  EXPECT_EQ(owned, atHide) << "a stopped routine does not come back";
  // Hiding ended only the old routine; Start looks at whether the object is active now, so a new
  // one is accepted.
  EXPECT_FALSE(host->StartCoroutine(Forever(owned)).IsDone());
}

Routine Child(std::vector<std::string>& log) {
  log.push_back("child");
  co_await WaitSeconds{0.2};
  log.push_back("child done");
}
// Goes through a child, a predicate and a throw in turn, so one run covers nested waits, polling
// and the error path in Step.
Routine Parent(std::vector<std::string>& log, bool& predicate) {
  co_await Child(log);
  log.push_back("parent after child");
  co_await Until{[&] { return predicate; }};
  log.push_back("predicate");
  throw std::runtime_error("routine failure is logged");
}

TEST_F(TimeTest, NestedRoutinesPredicatesAndExceptions) {
  std::vector<std::string> log;
  bool flag = false;
  RoutineHandle h = host->StartCoroutine(Parent(log, flag));
  // The child's wait is over at t = 0.2; the parent then resumes and stays at the predicate while
  // `flag` is false.
  Frames(4);
  EXPECT_EQ(log, (std::vector<std::string>{"child", "child done", "parent after child"}));
  flag = true;
  Frames(1);
  EXPECT_EQ(log.back(), "predicate");
  EXPECT_TRUE(h.IsDone());
  EXPECT_TRUE(h.WasStopped()) << "an exception ends it";
  scene.Destroy(&host->gameObject());
  Frames(1);
  // Child and parent have both ended by now, and size() counts only entries that still hold a
  // coroutine.
  EXPECT_EQ(scene.routines().size(), 0u);
}

TEST_F(TimeTest, StartingOnAHiddenObjectDoesNothing) {
  host->gameObject().SetActive(false);
  int n = 0;
  // Calling Forever only creates a suspended coroutine. Start refuses it before the first step, so
  // `n` stays 0 and the handle is done at once.
  EXPECT_TRUE(host->StartCoroutine(Forever(n)).IsDone());
  EXPECT_EQ(n, 0);
}

}  // namespace
}  // namespace engine
