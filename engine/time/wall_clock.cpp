/*
 * Turns moments into calendar days and back in the device's local time zone, with 1 January of
 * year 1 as day 0. Now() returns the moment stored by Set() if there is one, else the system
 * clock. LocalDayNumber() and ParseLocal() share the C library's idea of local time, so a parsed
 * date leads back to its own day number.
 */
#include "engine/time/wall_clock.h"

#include <cstdio>
#include <ctime>

namespace engine {

namespace {
std::optional<WallClock::TimePoint>& Fixed() {
  static std::optional<WallClock::TimePoint> fixed;
  return fixed;
}

// Days since 1970-01-01 of a civil date (H. Hinnant's algorithm).
long long DaysFromCivil(long long y, unsigned m, unsigned d) {
  // Years run from March here, so January and February belong to the year before and the leap day
  // comes last. 1 January 1970 gives y 1969, era 4, yoe 369, doy 306 and doe 135080, and the sum
  // is 0.
  y -= m <= 2;
  const long long era = (y >= 0 ? y : y - 399) / 400;
  const unsigned yoe = static_cast<unsigned>(y - era * 400);
  const unsigned doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
  const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  return era * 146097 + static_cast<long long>(doe) - 719468;
}
}  // namespace

WallClock::TimePoint WallClock::Now() { return Fixed() ? *Fixed() : std::chrono::system_clock::now(); }

void WallClock::Set(std::optional<TimePoint> fixed) { Fixed() = fixed; }

int WallClock::DayNumber(int year, unsigned month, unsigned day) {
  return static_cast<int>(DaysFromCivil(year, month, day) - DaysFromCivil(1, 1, 1));
}

int WallClock::LocalDayNumber(TimePoint t) {
  const std::time_t secs = std::chrono::system_clock::to_time_t(t);
  std::tm local{};
  localtime_r(&secs, &local);
  return DayNumber(local.tm_year + 1900, static_cast<unsigned>(local.tm_mon + 1), static_cast<unsigned>(local.tm_mday));
}

std::optional<WallClock::TimePoint> WallClock::ParseLocal(const std::string& text) {
  int y = 0, mo = 0, d = 0, h = 0, mi = 0, s = 0;
  char tail = 0;
  const int n = std::sscanf(text.c_str(), "%4d-%2d-%2dT%2d:%2d:%2d%c", &y, &mo, &d, &h, &mi, &s, &tail);
  // The length check enforces leading zeros, since %2d also accepts one digit: "2026-1-5" reads
  // three fields but has 8 characters. Text after the seconds fills tail and makes n 7.
  const bool dateOnly = n == 3 && text.size() == 10;
  const bool withMinutes = n == 5 && text.size() == 16;
  const bool withSeconds = n == 6 && text.size() == 19;
  if (!dateOnly && !withMinutes && !withSeconds) return std::nullopt;
  if (y < 1 || mo < 1 || mo > 12 || d < 1 || d > 31 || h < 0 || h > 23 || mi < 0 || mi > 59 || s < 0 || s > 60)
    return std::nullopt;
  std::tm local{};
  local.tm_year = y - 1900;
  local.tm_mon = mo - 1;
  local.tm_mday = d;
  local.tm_hour = h;
  local.tm_min = mi;
  local.tm_sec = s;
  // A negative value lets mktime work out whether daylight saving applies.
  local.tm_isdst = -1;
  // mktime also normalises the fields in place: 31 February 2026 becomes 3 March, which the
  // comparison below detects.
  const std::time_t secs = std::mktime(&local);
  if (secs == static_cast<std::time_t>(-1)) return std::nullopt;
  if (local.tm_mday != d || local.tm_mon != mo - 1) return std::nullopt;  // 31 February and the like
  return std::chrono::system_clock::from_time_t(secs);
}

}  // namespace engine
