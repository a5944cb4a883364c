/*
 * Checks the delays that Backoff hands out: growth up to a cap, restart after a reset, random
 * spread and long runs of failures. Exact sequences are compared only with jitter at zero; the
 * jitter test checks ranges instead.
 */
#include "engine/net/backoff.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace engine::net {
namespace {

using std::chrono::milliseconds;

struct Sequence {
  Backoff::Settings settings;
  std::vector<long long> expected;
};

TEST(Backoff, WithoutJitterGrowsByFactorUpToTheCap) {
  // In the first row 100 doubles to 200, 400 and 800; the next step, 1600, is cut to the cap of
  // 1000.
  const Sequence cases[] = {
      {{milliseconds{100}, milliseconds{1000}, 2.0, 0.0}, {100, 200, 400, 800, 1000, 1000}},
      {{milliseconds{50}, milliseconds{50}, 3.0, 0.0}, {50, 50, 50}},
      {{milliseconds{10}, milliseconds{100}, 1.0, 0.0}, {10, 10, 10}},
      {{milliseconds{0}, milliseconds{0}, 2.0, 0.0}, {0, 0}},
      // A factor below one would shrink delays; it is raised to one.
      {{milliseconds{10}, milliseconds{100}, 0.5, 0.0}, {10, 10}},
      // A cap below the first delay is raised to it.
      {{milliseconds{300}, milliseconds{100}, 2.0, 0.0}, {300, 300}},
  };
  for (const auto& c : cases) {
    Backoff backoff(c.settings, 1);
    for (long long want : c.expected) EXPECT_EQ(backoff.Next().count(), want);
    EXPECT_EQ(backoff.Attempts(), static_cast<int>(c.expected.size()));
  }
}

TEST(Backoff, ResetStartsAgainFromTheFirstDelay) {
  Backoff backoff({milliseconds{100}, milliseconds{1000}, 2.0, 0.0}, 1);
  backoff.Next();
  backoff.Next();
  backoff.Reset();
  EXPECT_EQ(backoff.Attempts(), 0);
  EXPECT_EQ(backoff.Next().count(), 100);
}

TEST(Backoff, JitterStaysWithinItsBandAndTheCapAndVaries) {
  // The first delay may lie half of 1000 to either side. Later ones start from 2000 cut to 1500,
  // and the cap also bounds the upper side, which leaves 750 to 1500.
  Backoff backoff({milliseconds{1000}, milliseconds{1500}, 2.0, 0.5}, 42);
  long long first = backoff.Next().count();
  EXPECT_GE(first, 500);
  EXPECT_LE(first, 1500);
  std::vector<long long> later;
  for (int i = 0; i < 200; ++i) {
    long long d = backoff.Next().count();
    EXPECT_GE(d, 750);  // the capped 1500 minus half
    EXPECT_LE(d, 1500);
    later.push_back(d);
  }
  EXPECT_NE(*std::min_element(later.begin(), later.end()), *std::max_element(later.begin(), later.end()));
}

TEST(Backoff, ManyFailuresNeverOverflow) {
  // Uncapped growth would pass ten to the power of 9999, beyond a double or a 64-bit count.
  Backoff backoff({milliseconds{1}, milliseconds{30000}, 10.0, 0.0}, 1);
  for (int i = 0; i < 10000; ++i) backoff.Next();
  EXPECT_EQ(backoff.Next().count(), 30000);
}

}  // namespace
}  // namespace engine::net
