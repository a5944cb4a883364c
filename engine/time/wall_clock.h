// WallClock: the date and time of day as the player's device has them — for rewards by calendar
// day and times shown to the player, never for frame timing (that is Time). Tests and the
// runner's --clock flag set it to a fixed moment, which then stays put (no ticking), so a
// sequence of days can be played through. Main thread only.
#pragma once

#include <chrono>
#include <optional>
#include <string>

namespace engine {

class WallClock {
 public:
  using TimePoint = std::chrono::system_clock::time_point;

  static TimePoint Now();
  // A fixed "now"; nullopt: the system clock again.
  static void Set(std::optional<TimePoint> fixed);
  // Parses "YYYY-MM-DD" or "YYYY-MM-DDTHH:MM[:SS]" as a local date and time.
  static std::optional<TimePoint> ParseLocal(const std::string& text);
  // Whole days from 1 January of year 1 to the local date of `t` (that day is 0).
  static int LocalDayNumber(TimePoint t);
  static int LocalDayNumber() { return LocalDayNumber(Now()); }
  // Days from 1 January of year 1 to the given civil date (proleptic Gregorian).
  static int DayNumber(int year, unsigned month, unsigned day);
};

}  // namespace engine
