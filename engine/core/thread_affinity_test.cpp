/*
 * Checks on Linux that a refused pin leaves the processor mask alone and a successful one narrows
 * it to a single entry; elsewhere, that pinning fails with a reason.
 */
#include "engine/core/thread_affinity.h"

#include <gtest/gtest.h>

#include <thread>

namespace engine {
namespace {

TEST(ThreadAffinity, PinsToAnAllowedProcessorAndRefusesOthers) {
#if defined(__linux__)
  // On a fresh thread, so the test runner's own placement stays as it was.
  std::thread([] {
    auto before = AllowedCpus();
    ASSERT_FALSE(before.empty());
    std::string why;
    EXPECT_FALSE(PinThisThread(-1, &why));
    // The list is ascending, so back() is its highest entry and a number above it lies outside the
    // mask.
    EXPECT_FALSE(PinThisThread(before.back() + 100000, &why));
    EXPECT_NE(why.find("not one this thread may use"), std::string::npos) << why;
    EXPECT_EQ(AllowedCpus(), before) << "a refused pin changes nothing";

    ASSERT_TRUE(PinThisThread(before.back(), &why)) << why;
    EXPECT_EQ(AllowedCpus(), std::vector<int>{before.back()});
    if (before.size() > 1) {
      EXPECT_FALSE(PinThisThread(before.front(), &why)) << "only processors still allowed may be chosen";
    }
  }).join();
#else
  std::string why;
  EXPECT_FALSE(PinThisThread(0, &why));
  EXPECT_FALSE(why.empty());
#endif
}

}  // namespace
}  // namespace engine
