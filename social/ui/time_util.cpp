/*
 * Turns the service's time texts into labels. A text goes through ReadSeconds, Local splits it
 * into calendar fields, and SameDay compares those with "now". RelativeTime phrases the past week
 * itself and leaves everything else, unreadable texts included, to ParseTime, which writes the
 * dates and the error message.
 */
#include "social/ui/time_util.h"

#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <ctime>

#include <fmt/format.h>

#include "lang/dil.h"
#include "lang/dil_controller.h"

namespace Loom::Social {

namespace {

// The desktop's separators; a phone build reads them from the device's locale.
constexpr char kDateSeparator = '/';
constexpr char kTimeSeparator = ':';

// Rounds down, not towards zero, so times before 1970 stay in the right second: -0.5 becomes -1,
// where a plain cast would give 0.
std::tm Local(TimeUtil::DateTime t) {
  const double secs = std::floor(t.time_since_epoch().count());
  const std::time_t tt = static_cast<std::time_t>(secs);
  std::tm out{};
  localtime_r(&tt, &out);
  return out;
}

// The day of the year repeats every year, so the year has to match too.
bool SameDay(const std::tm& a, const std::tm& b) {
  return a.tm_year == b.tm_year && a.tm_yday == b.tm_yday;
}

// Without a Dil instance the English text is used, with its placeholders still filled in.
std::string Translated(const std::string& text, const std::map<std::string, std::string>& data = {}) {
  if (auto* dil = DIL::Dil::Instance()) return dil->Translate(text, data);
  return DIL::FillPlaceholders(text, data);
}

}  // namespace

TimeUtil::DateTime TimeUtil::UnixTimeStampToDateTime(double unixTimeStamp) {
  return DateTime(std::chrono::duration<double>(unixTimeStamp));
}

std::optional<double> TimeUtil::ReadSeconds(const std::string& time) {
  if (time.empty()) return std::nullopt;
  const char* begin = time.c_str();
  char* end = nullptr;
  // strtod sets errno on overflow but does not clear it, so an old ERANGE would reject a good
  // number.
  errno = 0;
  const double v = std::strtod(begin, &end);
  // strtod skips leading blanks and reads "inf"/"nan"/hex; a time is none of those.
  if (end != begin + time.size() || errno == ERANGE || !std::isfinite(v)) return std::nullopt;
  if (std::isspace(static_cast<unsigned char>(time.front()))) return std::nullopt;
  // "0x10" gets past the checks above, since strtod reads all of it as 16.
  if (time.find_first_of("xXnN") != std::string::npos) return std::nullopt;
  return v;
}

std::string TimeUtil::ParseTime(const std::string& time) {
  return ParseTime(time, std::chrono::time_point_cast<DateTime::duration>(Clock::now()));
}

std::string TimeUtil::ParseTime(const std::string& time, DateTime now) {
  auto seconds = ReadSeconds(time);
  // A year far outside what the calendar functions hold is as unreadable as a word.
  if (!seconds || std::fabs(*seconds) > 253402300799.0)
    return fmt::format("Cannot read the time \"{}\"", time.size() > 40 ? time.substr(0, 40) + "..." : time);
  const std::tm t = Local(UnixTimeStampToDateTime(*seconds));
  const std::string clock = fmt::format("{}{}{:02}", t.tm_hour, kTimeSeparator, t.tm_min);
  if (SameDay(t, Local(now))) return clock;
  return fmt::format("{:02}{}{:02}{}{:04} {}", t.tm_mday, kDateSeparator, t.tm_mon + 1, kDateSeparator,
                     t.tm_year + 1900, clock);
}

std::string TimeUtil::RelativeTime(const std::string& time) {
  return RelativeTime(time, std::chrono::time_point_cast<DateTime::duration>(Clock::now()));
}

std::string TimeUtil::RelativeTime(const std::string& time, DateTime now) {
  auto seconds = ReadSeconds(time);
  if (!seconds) return ParseTime(time, now);
  const double ago = now.time_since_epoch().count() - *seconds;
  // A little clock skew between the device and the service still reads "just now".
  if (ago < -60) return ParseTime(time, now);
  if (ago < 60) return Translated("just now");
  if (ago < 3600) {
    const long n = static_cast<long>(ago / 60);
    return n == 1 ? Translated("1 minute ago") : Translated("${n} minutes ago", {{"n", std::to_string(n)}});
  }
  // From one hour on the calendar day decides, not the hours passed: 23:00 seen at 1:00 is
  // "yesterday", though only two hours ago.
  const std::tm then = Local(UnixTimeStampToDateTime(*seconds));
  const std::tm today = Local(now);
  if (SameDay(then, today)) {
    const long n = static_cast<long>(ago / 3600);
    return n == 1 ? Translated("1 hour ago") : Translated("${n} hours ago", {{"n", std::to_string(n)}});
  }
  // Whole local days between the two dates (noon avoids the daylight-saving hour).
  std::tm a = then, b = today;
  a.tm_hour = b.tm_hour = 12;
  a.tm_min = b.tm_min = a.tm_sec = b.tm_sec = 0;
  // -1 makes mktime work out daylight saving for each date itself.
  a.tm_isdst = b.tm_isdst = -1;
  // Noon to noon across a clock change is 23 or 25 hours; 82800 / 86400 is 0.96, which rounds to 1
  // day where cutting off would give 0.
  const long days = std::lround(std::difftime(std::mktime(&b), std::mktime(&a)) / 86400.0);
  if (days == 1) return Translated("yesterday");
  if (days < 7) return Translated("${n} days ago", {{"n", std::to_string(days)}});
  return ParseTime(time, now);
}

}  // namespace Loom::Social
