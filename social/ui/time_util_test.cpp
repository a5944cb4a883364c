// Times as the social screens show them: local clock time today, the date before it on other
// days, unreadable texts answered with a message, and the relative phrases with their rows in
// the translation table.
#include "social/ui/time_util.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <fstream>
#include <sstream>

#include "lang/csv_dictionary_reader.h"

namespace Loom::Social {
namespace {

// Sets the device's time zone for one test and puts the old one back.
class ZoneScope {
 public:
  explicit ZoneScope(const char* tz) {
    if (const char* old = std::getenv("TZ")) old_ = old;
    setenv("TZ", tz, 1);
    tzset();
  }
  ~ZoneScope() {
    if (old_) setenv("TZ", old_->c_str(), 1);
    else unsetenv("TZ");
    tzset();
  }

 private:
  std::optional<std::string> old_;
};

// 3 February 2021 12:00 UTC.
constexpr double kNoon = 1612353600;

TimeUtil::DateTime At(double s) { return TimeUtil::UnixTimeStampToDateTime(s); }

TEST(TimeUtil, UnixTimeStampKeepsFractions) {
  EXPECT_DOUBLE_EQ(TimeUtil::UnixTimeStampToDateTime(0).time_since_epoch().count(), 0);
  EXPECT_DOUBLE_EQ(TimeUtil::UnixTimeStampToDateTime(1612353600.25).time_since_epoch().count(), 1612353600.25);
  EXPECT_DOUBLE_EQ(TimeUtil::UnixTimeStampToDateTime(-86400).time_since_epoch().count(), -86400);
}

TEST(TimeUtil, ParseTimeInUtc) {
  ZoneScope zone("UTC0");
  struct Case {
    std::string time, shown;
  };
  const std::vector<Case> cases = {
      {"1612343100", "9:05"},                 // earlier today: hour without a leading zero
      {"1612343100.9", "9:05"},               // fractions do not round up the minute
      {"1612310400", "0:00"},                 // today's first second
      {"1612396799", "23:59"},                // today's last second (later than now, still today)
      {"1612256700", "02/02/2021 9:05"},      // yesterday gets the date
      {"1612396800", "04/02/2021 0:00"},      // tomorrow's first second
      {"1612171500", "01/02/2021 9:25"},
      {"0", "01/01/1970 0:00"},
      {"1e9", "09/09/2001 1:46"},             // a decimal number in any notation
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.time);
    EXPECT_EQ(TimeUtil::ParseTime(c.time, At(kNoon)), c.shown);
  }
}

TEST(TimeUtil, ParseTimeUsesTheDevicesZone) {
  // Three hours east of UTC: 22:30 UTC yesterday is half past one this morning.
  ZoneScope zone("XST-3");
  EXPECT_EQ(TimeUtil::ParseTime("1612305000", At(kNoon)), "1:30");
  EXPECT_EQ(TimeUtil::ParseTime("1612343100", At(kNoon)), "12:05");
  // 21:30 UTC today is already tomorrow there.
  EXPECT_EQ(TimeUtil::ParseTime("1612387800", At(kNoon)), "04/02/2021 0:30");
}

TEST(TimeUtil, UnreadableTimesGiveAMessage) {
  ZoneScope zone("UTC0");
  for (const std::string& bad : std::vector<std::string>{"", "abc", "12abc", " 12", "12 ", "0x10", "inf", "nan", "1e400",
                                "99999999999999999", "3/2/2021", std::string(300, '9')}) {
    SCOPED_TRACE(bad.substr(0, 30));
    const std::string shown = TimeUtil::ParseTime(bad, At(kNoon));
    EXPECT_EQ(shown.rfind("Cannot read the time", 0), 0u) << shown;
    EXPECT_LT(shown.size(), 80u);  // a long text is not copied whole into a label
  }
}

TEST(TimeUtil, RelativeTimes) {
  ZoneScope zone("UTC0");
  auto ago = [](double s) { return std::to_string(static_cast<long long>(kNoon - s)); };
  struct Case {
    std::string time, shown;
  };
  const std::vector<Case> cases = {
      {ago(0), "just now"},
      {ago(59), "just now"},
      {ago(-30), "just now"},  // the device's clock a little behind the service's
      {ago(60), "1 minute ago"},
      {ago(5 * 60 + 30), "5 minutes ago"},
      {ago(3600), "1 hour ago"},
      {ago(11 * 3600 + 59 * 60), "11 hours ago"},
      {ago(12 * 3600 + 1), "yesterday"},  // 23:59:59 yesterday
      {ago(36 * 3600), "yesterday"},      // 00:00 yesterday
      {ago(36 * 3600 + 1), "2 days ago"},
      {ago(6 * 86400), "6 days ago"},
      {ago(7 * 86400), "27/01/2021 12:00"},
      {ago(-3600), "13:00"},  // ahead of now: the plain time
      {"soon", "Cannot read the time \"soon\""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.time);
    EXPECT_EQ(TimeUtil::RelativeTime(c.time, At(kNoon)), c.shown);
  }
}

TEST(TimeUtil, RelativePhrasesAreTranslatedInEveryLanguage) {
  std::ifstream in(std::string(DRESSUP_SOURCE_DIR) + "/assets/lang/translations.csv", std::ios::binary);
  std::stringstream all;
  all << in.rdbuf();
  const DIL::CsvTable table = DIL::ReadCsvDictionary(all.str());
  for (const std::string phrase : {"just now", "1 minute ago", "${n} minutes ago", "1 hour ago", "${n} hours ago",
                                   "yesterday", "${n} days ago"}) {
    SCOPED_TRACE(phrase);
    const std::vector<std::string>* row = nullptr;
    for (const auto& r : table.rows)
      if (!r.empty() && r[0] == phrase) row = &r;
    ASSERT_NE(row, nullptr);
    ASSERT_EQ(row->size(), 4u);
    for (std::size_t lang = 1; lang < 4; ++lang) {
      EXPECT_FALSE((*row)[lang].empty()) << lang;
      if (phrase.find("${n}") != std::string::npos) {
        EXPECT_NE((*row)[lang].find("${n}"), std::string::npos) << lang;
      }
    }
  }
}

}  // namespace
}  // namespace Loom::Social
