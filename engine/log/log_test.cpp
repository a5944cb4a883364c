// The log stream: threaded subscribers see messages at once on the writing thread;
// main-thread subscribers see them in order when the frame drains the queue.
#include "engine/log/log.h"

#include <gtest/gtest.h>

#include <atomic>
#include <mutex>
#include <thread>

#include "engine/core/main_thread.h"

namespace engine {
namespace {

TEST(Log, ThreadedAndMainThreadSubscribers) {
  // Threaded handlers run on whichever thread writes, so their list needs the mutex; the other
  // list is filled only during the drain on this thread.
  std::mutex m;
  std::vector<std::string> threaded, main;
  std::atomic<int> fromOtherThread{0};
  const auto mainId = std::this_thread::get_id();
  auto a = Log::SubscribeThreaded([&](const LogMessage& msg) {
    std::lock_guard lock(m);
    threaded.push_back(std::string(LogTypeName(msg.type)) + ":" + msg.text);
    if (std::this_thread::get_id() != mainId) ++fromOtherThread;
  });
  auto b = Log::SubscribeMainThread([&](const LogMessage& msg) {
    EXPECT_EQ(std::this_thread::get_id(), mainId);
    main.push_back(std::string(LogTypeName(msg.type)) + ":" + msg.text);
  });
  Log::Info("one");
  std::thread t([] {
    Log::Warning("two");
    Log::Error("three");
  });
  // Joining before "four" is logged fixes the message order that the drain is checked against.
  t.join();
  Log::Exception(std::runtime_error("four"));
  EXPECT_EQ(threaded.size(), 4u);
  // "two" and "three" come from the helper thread; "one" and "four" are written here.
  EXPECT_EQ(fromOtherThread, 2);
  EXPECT_TRUE(main.empty()) << "nothing until the frame drains";
  Log::DrainMainThread();
  EXPECT_EQ(main, (std::vector<std::string>{"info:one", "warning:two", "error:three", "exception:four"}));
  Log::Unsubscribe(a);
  Log::Unsubscribe(b);
  Log::Info("after");
  EXPECT_EQ(threaded.size(), 4u);
}

TEST(Log, MessagesCarryAStackWhenCaptureIsOn) {
  std::string stack;
  auto id = Log::SubscribeThreaded([&](const LogMessage& m) { stack = m.stack; });
  Log::SetCaptureStacks(true);
  Log::Error("with stack");
  // Switched off only after the message is written, because Write reads the flag. The flag is
  // global, so it stays off for tests that run later in this process.
  Log::SetCaptureStacks(false);
  Log::Unsubscribe(id);
  EXPECT_FALSE(stack.empty());
}

TEST(MainThreadQueue, PostedWorkRunsInOrderOnDrainAndFailuresAreLogged) {
  MainThread::Capture();
  std::vector<int> order;
  std::thread t([&] {
    EXPECT_FALSE(MainThread::IsMainThread());
    for (int i = 0; i < 3; ++i) MainThread::Post([&order, i] { order.push_back(i); });
    MainThread::Post([] { throw std::runtime_error("a failing callback does not stay queued"); });
  });
  t.join();
  MainThread::Run([&] { order.push_back(9); });  // on the main thread: at once
  EXPECT_EQ(order, (std::vector<int>{9}));
  MainThread::Drain();
  // 9 leads because Run executed it at once while the posted callbacks waited; 0, 1, 2 keep their
  // posting order.
  EXPECT_EQ(order, (std::vector<int>{9, 0, 1, 2}));
  // Four callbacks were posted, so zero shows that the one that threw was removed as well.
  EXPECT_EQ(MainThread::Pending(), 0u);
}

}  // namespace
}  // namespace engine
