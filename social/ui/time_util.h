// TimeUtil: how the social screens show the service's times (seconds since 1970 UTC, written as
// decimal text) to the player, in the device's local time.
#pragma once

#include <chrono>
#include <optional>
#include <string>

namespace Loom::Social {

class TimeUtil {
 public:
  using Clock = std::chrono::system_clock;
  // A point in time with the fractions of a second kept.
  using DateTime = std::chrono::time_point<Clock, std::chrono::duration<double>>;

  // 1 January 1970 00:00 UTC plus `unixTimeStamp` seconds. The local calendar is applied when
  // the value is formatted (ParseTime, Format).
  static DateTime UnixTimeStampToDateTime(double unixTimeStamp);

  // "H:mm" when the time falls on today's local date, "dd/MM/yyyy H:mm" otherwise. A text that is
  // not a decimal number of seconds (empty included) gives a message saying so.
  static std::string ParseTime(const std::string& time);
  // The same against a given "now", for screens that keep one clock and for tests.
  static std::string ParseTime(const std::string& time, DateTime now);

  // "just now", "5 minutes ago", "3 hours ago", "yesterday", "4 days ago" in the language in
  // use; a week or more back (or a time ahead of `now`) falls back to ParseTime's date.
  static std::string RelativeTime(const std::string& time, DateTime now);
  static std::string RelativeTime(const std::string& time);

  // The decimal number of seconds in `time`; nullopt when it is not one (or not finite).
  static std::optional<double> ReadSeconds(const std::string& time);
};

}  // namespace Loom::Social
