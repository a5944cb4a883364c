/*
 * Checks how wake-ups are coalesced, using a waker that counts its calls and can run a hook inside
 * them. The cases cover nesting, an early send, a second thread, wakers that throw or defer again,
 * and the main-thread queue's drain. Counts read while a batch is open show what was held back;
 * those read after it closes show what was sent.
 */
#include "engine/core/wake_batch.h"

#include <gtest/gtest.h>

#include <atomic>
#include <stdexcept>
#include <thread>

#include "engine/core/main_thread.h"
#include "engine/log/log.h"

namespace engine {
namespace {

struct CountingWaker final : Waker {
  void WakeNow() override {
    // Counted before the hook runs, so a call whose hook throws is still recorded and a hook
    // reading wakes sees its own call included.
    ++wakes;
    if (onWake) onWake();
  }
  std::atomic<int> wakes{0};
  std::function<void()> onWake;
};

TEST(WakeBatch, WakesOnceAtTheEndOfTheOutermostBatchAndAtOnceWithoutOne) {
  auto a = std::make_shared<CountingWaker>();
  auto b = std::make_shared<CountingWaker>();
  WakeBatch::Defer(a);
  EXPECT_EQ(a->wakes, 1) << "no batch open: woken at once";
  EXPECT_FALSE(WakeBatch::Open());
  {
    WakeBatch outer;
    EXPECT_TRUE(WakeBatch::Open());
    WakeBatch::Defer(a);
    {
      WakeBatch inner;
      WakeBatch::Defer(a);
      WakeBatch::Defer(b);
    }
    EXPECT_EQ(a->wakes, 1) << "an inner batch sends nothing";
    EXPECT_EQ(b->wakes, 0);
    // The third request finds the waker already waiting, so closing outer takes its count from 1
    // to 2, not to 4.
    WakeBatch::Defer(a);
  }
  EXPECT_FALSE(WakeBatch::Open());
  EXPECT_EQ(a->wakes, 2) << "deferred three times, woken once";
  EXPECT_EQ(b->wakes, 1);
}

TEST(WakeBatch, SendNowWakesWhatWasDeferredAndKeepsTheBatchOpen) {
  auto waker = std::make_shared<CountingWaker>();
  EXPECT_TRUE(WakeBatch::Defer(waker)) << "no batch: woken now, and reported";
  WakeBatch batch;
  EXPECT_TRUE(WakeBatch::Defer(waker));
  EXPECT_FALSE(WakeBatch::Defer(waker)) << "already waiting in this batch";
  WakeBatch::SendNow();
  EXPECT_EQ(waker->wakes, 2);
  EXPECT_TRUE(WakeBatch::Open());
  EXPECT_TRUE(WakeBatch::Defer(waker)) << "deferred anew after the early send";
  // Still 2, because this last deferral waits for the batch's destructor at the end of the test.
  EXPECT_EQ(waker->wakes, 2);
}

TEST(WakeBatch, BelongsToItsThreadAndSurvivesAWakerThatThrowsOrDefersAgain) {
  auto other = std::make_shared<CountingWaker>();
  auto throwing = std::make_shared<CountingWaker>();
  throwing->onWake = [] { throw std::runtime_error("waker failed"); };
  auto again = std::make_shared<CountingWaker>();
  again->onWake = [&] {
    // Depth is already 0 here, so Defer calls WakeNow from inside WakeNow; the nested call sees
    // wakes at 2 and the recursion ends.
    if (again->wakes == 1) WakeBatch::Defer(again);  // the batch is closed: at once
  };
  std::atomic<int> exceptions{0};
  auto id = Log::SubscribeThreaded([&](const LogMessage& m) {
    if (m.type == LogType::Exception && m.text.find("waker failed") != std::string::npos) ++exceptions;
  });
  {
    WakeBatch batch;
    // Depth and the waiting list are thread_local, so the new thread starts at depth 0 despite the
    // batch open here.
    std::thread([&] { WakeBatch::Defer(other); }).join();
    EXPECT_EQ(other->wakes, 1) << "another thread has no batch open";
    WakeBatch::Defer(throwing);
    WakeBatch::Defer(again);
  }
  Log::Unsubscribe(id);
  EXPECT_EQ(throwing->wakes, 1);
  EXPECT_EQ(exceptions, 1);
  EXPECT_EQ(again->wakes, 2) << "woken after the one that threw, and again at once";
}

TEST(WakeBatch, AMainThreadDrainIsOneBatch) {
  MainThread::Capture();
  auto waker = std::make_shared<CountingWaker>();
  // Starting at -1 tells a callback that never ran from one that saw zero wakes.
  int woken = -1;
  MainThread::Post([&] {
    EXPECT_TRUE(WakeBatch::Open());
    WakeBatch::Defer(waker);
  });
  MainThread::Post([&] {
    WakeBatch::Defer(waker);
    woken = waker->wakes;
  });
  MainThread::Drain();
  EXPECT_EQ(woken, 0) << "nothing is sent while the drain runs";
  EXPECT_EQ(waker->wakes, 1);
}

}  // namespace
}  // namespace engine
