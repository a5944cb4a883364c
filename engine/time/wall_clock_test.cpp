// The wall clock: day numbers from 1 January of year 1, local dates, and a fixed "now".
#include "engine/time/wall_clock.h"

#include <gtest/gtest.h>

namespace engine {
namespace {

// The leap rules are tested through differences: 2000 divides by 400 and has a 29 February, while
// 1900 divides by 100 but not by 400 and has none.
TEST(WallClock, DayNumbersCountFromTheFirstOfJanuaryOfYearOne) {
  EXPECT_EQ(WallClock::DayNumber(1, 1, 1), 0);
  EXPECT_EQ(WallClock::DayNumber(1, 1, 2), 1);
  EXPECT_EQ(WallClock::DayNumber(1970, 1, 1), 719162);  // the Unix epoch
  EXPECT_EQ(WallClock::DayNumber(2000, 3, 1) - WallClock::DayNumber(2000, 2, 28), 2);  // leap year
  EXPECT_EQ(WallClock::DayNumber(1900, 3, 1) - WallClock::DayNumber(1900, 2, 28), 1);  // not one
  EXPECT_EQ(WallClock::DayNumber(2027, 1, 1) - WallClock::DayNumber(2026, 12, 31), 1);
}

TEST(WallClock, ParsesLocalTimesAndTakesTheirLocalDate) {
  struct Case {
    const char* text;
    bool ok;
    int year;
    unsigned month, day;
  };
  // 23:59 and 00:00:01 lie on either side of midnight. 2026-02-31 passes the range check and fails
  // only once mktime has moved it into March; 2026-12-24junk yields three fields but has the wrong
  // length.
  const Case cases[] = {
      {"2026-12-24", true, 2026, 12, 24},       {"2026-12-24T23:59", true, 2026, 12, 24},
      {"2026-12-25T00:00:01", true, 2026, 12, 25}, {"2026-02-31", false, 0, 0, 0},
      {"2026-13-01", false, 0, 0, 0},           {"24/12/2026", false, 0, 0, 0},
      {"2026-12-24T25:00", false, 0, 0, 0},     {"2026-12-24junk", false, 0, 0, 0},
      {"", false, 0, 0, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    auto t = WallClock::ParseLocal(c.text);
    // ASSERT, because the next line dereferences t when a value is expected.
    ASSERT_EQ(t.has_value(), c.ok);
    if (c.ok) { EXPECT_EQ(WallClock::LocalDayNumber(*t), WallClock::DayNumber(c.year, c.month, c.day)); }
  }
}

TEST(WallClock, AFixedNowStaysUntilCleared) {
  auto fixed = WallClock::ParseLocal("2030-06-01T12:00");
  ASSERT_TRUE(fixed);
  WallClock::Set(fixed);
  EXPECT_EQ(WallClock::Now(), *fixed);
  EXPECT_EQ(WallClock::LocalDayNumber(), WallClock::DayNumber(2030, 6, 1));
  // The fixed moment is shared by the whole process, so it must be cleared or later tests would
  // still see 2030.
  WallClock::Set(std::nullopt);
  EXPECT_NE(WallClock::LocalDayNumber(), WallClock::DayNumber(2030, 6, 1));
}

}  // namespace
}  // namespace engine
