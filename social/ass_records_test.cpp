// The social records: the display-name cache and its name requests, fresh profiles, the
// forwarding of profile operations to the active client, and the callback lists.
#include "social/ass_records.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "engine/log/log.h"
#include "social/iasscore.h"
#include "social/testing/fake_core.h"

namespace Loom::Social {
namespace {

using ::testing::_;

TEST(ASSUser, ConstructionAsksForTheNameEveryTimeButKeepsTheCachedEntry) {
  std::vector<std::string> asked;
  // The subscriber writes to a local vector by reference, so it has to be removed before this test
  // ends.
  auto id = ASSUser::nameRequestListener.Add([&](const std::string& u) { asked.push_back(u); });
  const std::string user = "cache-user-1";
  ASSUser first(user);
  EXPECT_EQ(ASSUser::Username2Name.Get(user), std::optional<std::string>(""));  // known, nothing asked yet
  ASSUser::Username2Name.Set(user, ASSUser::Placeholder(user));                 // a request went out
  EXPECT_EQ(first.name(), "$cache-user-1\u00AE");
  ASSUser::Username2Name.Set(user, "Ayla");
  ASSUser second(user);
  EXPECT_EQ(second.name(), "Ayla");  // a second construction does not reset the entry
  // Two constructions give two requests, although the second found "Ayla" in the cache. Set and
  // name() ask for nothing.
  EXPECT_EQ(asked, (std::vector<std::string>{user, user}));
  ASSUser::nameRequestListener.Remove(id);
  EXPECT_EQ(ASSUser("never-seen-before").name(), "");
  EXPECT_EQ(ASSUser().name(), "");
}

TEST(ASSProfile, StartsWithFiveEmptyListsAndRequestsItsOwnName) {
  std::vector<std::string> asked;
  auto id = ASSUser::nameRequestListener.Add([&](const std::string& u) { asked.push_back(u); });
  ASSProfile p("profile-owner");
  // Removed before the first ASSERT, because a failed ASSERT returns at once and would leave the
  // listener writing to a vector that is gone.
  ASSUser::nameRequestListener.Remove(id);
  // These three lists have the same type, so one loop covers them. Messages and notifications have
  // types of their own and are checked below.
  for (auto* list : {&p.friends, &p.friend_request, &p.friend_request_declined}) {
    ASSERT_TRUE(*list);
    EXPECT_TRUE((*list)->empty());
  }
  ASSERT_TRUE(p.messages && p.notifications);
  EXPECT_TRUE(p.messages->empty() && p.notifications->empty());
  // One request only: the empty lists create no users that would ask for names.
  EXPECT_EQ(asked, (std::vector<std::string>{"profile-owner"}));
  ASSProfile empty;
  EXPECT_TRUE(empty.friends && empty.friends->empty());
}

TEST(ASSProfile, OperationsGoToTheActiveClientOrAnswerFalseWithoutOne) {
  ASSProfile p("forwarder");
  std::vector<bool> answers;
  // Each operation receives a copy of this callback, but all copies write to the same vector, so
  // the answers stand in the order of the calls.
  ASS::ResultCallback record([&](bool r) { answers.push_back(r); });

  ASS::core.reset();
  p.FriendRequest("x", record);
  p.Logout(record);
  EXPECT_EQ(answers, (std::vector<bool>{false, false}));

  auto core = std::make_shared<testing::FakeCore>();
  auto answer = [](bool r) { return [r](const std::string&, ASS::ResultCallback cb) { cb(r); }; };
  EXPECT_CALL(*core, FriendRequest("ann", _)).WillOnce(answer(true));
  EXPECT_CALL(*core, FriendAccept("bob", _)).WillOnce(answer(true));
  // The one false among the answers shows that the client's own result comes through rather than a
  // fixed true.
  EXPECT_CALL(*core, FriendRemove("cem", _)).WillOnce(answer(false));
  EXPECT_CALL(*core, FriendBlock("dan", _)).WillOnce(answer(true));
  EXPECT_CALL(*core, FriendRemoveBlock("eda", _)).WillOnce(answer(true));
  EXPECT_CALL(*core, Deauthenticate(_)).WillOnce([](ASS::ResultCallback cb) { cb(true); });
  ASS::core = core;
  answers.clear();
  p.FriendRequest("ann", record);
  p.FriendAccept("bob", record);
  p.FriendRemove("cem", record);
  p.FriendBlock("dan", record);
  p.FriendRemoveBlock("eda", record);
  p.Logout(record);
  EXPECT_EQ(answers, (std::vector<bool>{true, true, false, true, true, true}));
  // Lets go of the global reference so that the mock dies with the local pointer at the end of the
  // test, which is when gmock checks its expectations.
  ASS::core.reset();
}

TEST(ASSEvent, CallsInOrderRemovesByIdAndCopiesAreValues) {
  std::string calls;
  ASSEvent<int> e;
  EXPECT_TRUE(e.empty());
  e.Invoke(1);  // nobody listens: nothing happens
  auto a = e.Add([&](int v) { calls += "a" + std::to_string(v); });
  e.Add([&](int v) { calls += "b" + std::to_string(v); });
  ASSEvent<int> kept = e;  // an operation keeps the callback it was given
  e.Remove(a);
  e.Invoke(1);
  kept.Invoke(2);
  // After Remove, e holds only the second subscriber and gives "b1". The copy was taken earlier,
  // still holds both and gives "a2b2".
  EXPECT_EQ(calls, "b1a2b2");
  // A subscriber that unsubscribes itself while called does not disturb this call.
  ASSEvent<int> self;
  std::string seen;
  // Declared ahead of Add because the subscriber needs its own id, which is known only once Add
  // has returned.
  ASSEvent<int>::Id first = 0;
  first = self.Add([&](int) {
    seen += "1";
    // Remove swaps in a new list while the running Invoke still holds the old one. The function
    // being executed therefore stays alive, and the second subscriber is still reached.
    self.Remove(first);
  });
  self.Add([&](int) { seen += "2"; });
  self.Invoke(0);
  self.Invoke(0);
  // The first call gives "12" and the second only "2", as the first subscriber is gone by then.
  EXPECT_EQ(seen, "122");
}

// Subscriptions from several threads while another thread invokes: none is lost, and every
// invocation sees a whole list.
TEST(ASSEvent, SubscribingFromManyThreadsLosesNothing) {
  ASSEvent<> e;
  std::atomic<int> hits{0};
  std::atomic<bool> stop{false};
  std::thread invoker([&] {
    while (!stop) e.Invoke();
  });
  std::vector<std::thread> adders;
  for (int t = 0; t < 4; ++t)
    adders.emplace_back([&] {
      for (int i = 0; i < 250; ++i) {
        auto id = e.Add([&] { hits.fetch_add(1, std::memory_order_relaxed); });
        // Removes every odd turn, which leaves 125 of 250 per thread. An id shared by two threads
        // would take away another thread's entry and spoil the final count.
        if (i % 2) e.Remove(id);
      }
    });
  // The adders finish before stop is set, so the invoker keeps running alongside all of their
  // edits.
  for (auto& t : adders) t.join();
  stop = true;
  invoker.join();
  EXPECT_EQ(e.size(), 4u * 125u);
}

TEST(UsernameCache, WritesFromTwoThreadsAreAllKept) {
  UsernameCache cache;
  std::thread a([&] {
    for (int i = 0; i < 2000; ++i) cache.Set("a" + std::to_string(i), "A");
  });
  std::thread b([&] {
    // The two threads write different keys, 2000 each, which makes 4000 entries. The reads of "a"
    // keys may come before or after their writes, so their results are not checked.
    for (int i = 0; i < 2000; ++i) {
      cache.AddIfAbsent("b" + std::to_string(i));
      cache.Get("a" + std::to_string(i));
    }
  });
  a.join();
  b.join();
  EXPECT_EQ(cache.size(), 4000u);
  EXPECT_EQ(cache.Get("a1999"), std::optional<std::string>("A"));
  // The key is taken, so the answer is false and "A" is not replaced by an empty name.
  EXPECT_FALSE(cache.AddIfAbsent("a5"));
  EXPECT_EQ(cache.Get("a5"), std::optional<std::string>("A"));
}

}  // namespace
}  // namespace Loom::Social
