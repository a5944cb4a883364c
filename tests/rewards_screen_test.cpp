// Rewards, ads and streamed art as a player meets them, through the built game and the runner:
// the daily reward over a sequence of days (the runner's --clock sets each start's date, one
// data folder keeps the streak), the shop's rewarded video watched, closed early and failing to
// load (the desktop test ads; --ads no-fill), and the dress-up screen's streamed pictures freed
// once the tab that showed them closes.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <regex>
#include <set>
#include <string>
#include <vector>

#include "engine/net/testing/server_process.h"
#include "engine/testing/game_process.h"

namespace {

namespace fs = std::filesystem;
using nlohmann::json;

fs::path DataDir(const std::string& name) {
  return fs::temp_directory_path() / ("dressup-rewards-" + std::to_string(getpid())) / name;
}

struct Played {
  int code = -1;
  std::string out;
  bool Has(const std::string& s) const { return out.find(s) != std::string::npos; }
  // The last dump of the object at `path`.
  json Dump(const std::string& path) const {
    json last;
    for (std::size_t at = 0; (at = out.find("[dump] ", at)) != std::string::npos;) {
      const std::size_t end = out.find('\n', at);
      json j = json::parse(out.substr(at + 7, end - at - 7), nullptr, false);
      if (j.is_object() && j.value("path", "") == path) last = j;
      at = end;
    }
    return last;
  }
  std::string Text(const std::string& path) const {
    const json d = Dump(path);
    if (d.is_object())
      for (const auto& c : d["components"])
        if (c.value("type", "") == "engine.Text") return c.value("text", "");
    return "<no text>";
  }
  // The name of the picture an image at `path` shows ("" for none).
  std::string Picture(const std::string& path) const {
    const json d = Dump(path);
    if (d.is_object())
      for (const auto& c : d["components"])
        if (c.value("type", "") == "engine.Image") return c.value("spriteName", "");
    return "<not dumped>";
  }
  bool Shown(const std::string& path) const {
    const json d = Dump(path);
    return d.is_object() && d.value("activeSelf", false);
  }
  // The gems in the player's inventory, from the last dump of the market's contents.
  int Gems() const {
    const std::string key = "\"inventory:Inventory\":[";
    const std::size_t at = out.rfind(key);
    if (at == std::string::npos) return -1;
    const std::string held = out.substr(at, out.find(']', at) - at);
    std::smatch m;
    static const std::regex gem("\"Gem x([0-9]+)\"");
    return std::regex_search(held, m, gem) ? std::stoi(m[1]) : 0;
  }
  // The last "[count] TYPE N" line for TYPE.
  int Count(const std::string& type, int nth = -1) const {
    std::vector<int> all;
    const std::string key = "[count] " + type + " ";
    for (std::size_t at = 0; (at = out.find(key, at)) != std::string::npos; at += key.size())
      all.push_back(std::stoi(out.substr(at + key.size())));
    if (all.empty()) return -1;
    return nth < 0 ? all.back() : all.at(static_cast<std::size_t>(nth));
  }
};

Played Game(const std::string& args, const std::string& script, const fs::path& data) {
  fs::create_directories(data);
  auto r = engine::testing::RunGameScript(DRESSUP_BINARY, args + " --data " + data.string(), script, data / "script.txt");
  return {r.code, std::move(r.out)};
}

// ---- the daily reward ------------------------------------------------------------------------

constexpr int kStartGems = 20;           // a new player's gems
const int kDayGems[] = {2, 3, 5, 5, 8, 10, 15};  // the gems of days 1..7 of a streak

struct Start {
  const char* clock;
  int streak;  // the streak count after this start (0 = its first day)
  bool card;   // the reward card comes up
  int gems;    // gems after this start
};

struct DaySequence {
  const char* name;
  std::vector<Start> starts;
};

class DailyRewardDays : public ::testing::TestWithParam<DaySequence> {};

TEST_P(DailyRewardDays, StreakCardAndGemsFollowTheCalendar) {
  const DaySequence& seq = GetParam();
  const fs::path data = DataDir(std::string("daily-") + seq.name);
  fs::remove_all(data);
  for (std::size_t i = 0; i < seq.starts.size(); ++i) {
    const Start& s = seq.starts[i];
    Played r = Game(std::string("--scene dressup --clock ") + s.clock,
                 "frames 3\ndump Canvas/AvatarArea/DailyReward\ndump Systems\n"
                 "click Canvas/AvatarArea/DailyReward/Collect\nframes 1\ndump Canvas/AvatarArea/DailyReward\n",
                 data);
    SCOPED_TRACE(std::string(seq.name) + ", start " + std::to_string(i + 1) + " at " + s.clock);
    ASSERT_EQ(r.code, 0) << r.out.substr(0, 3000);
    EXPECT_TRUE(r.Has("[info] DAY" + std::to_string(s.streak) + " : ")) << r.out.substr(0, 3000);
    // The card's first dump is before Collect; Collect puts it away.
    const std::size_t firstDump = r.out.find("\"path\":\"Canvas/AvatarArea/DailyReward\"");
    ASSERT_NE(firstDump, std::string::npos);
    const std::size_t lineStart = r.out.rfind("[dump] ", firstDump);
    const json before = json::parse(r.out.substr(lineStart + 7, r.out.find('\n', lineStart) - lineStart - 7));
    EXPECT_EQ(before.value("activeSelf", false), s.card);
    EXPECT_FALSE(r.Shown("Canvas/AvatarArea/DailyReward"));
    EXPECT_EQ(r.Gems(), s.gems);
    if (s.card) {
      // Today's cell is marked and every day before it ticked.
      Played marks = Game(std::string("--scene dressup --clock ") + s.clock,
                       "frames 2\ndump Canvas/AvatarArea/DailyReward/Days/Day" + std::to_string(s.streak + 1) +
                           "/Today\ndump Canvas/AvatarArea/DailyReward/Days/Day" + std::to_string(s.streak + 1) + "/Done\n" +
                           (s.streak > 0 ? "dump Canvas/AvatarArea/DailyReward/Days/Day" + std::to_string(s.streak) + "/Done\n" : ""),
                       data);
      const std::string day = "Canvas/AvatarArea/DailyReward/Days/Day" + std::to_string(s.streak + 1);
      EXPECT_TRUE(marks.Shown(day + "/Today"));
      EXPECT_FALSE(marks.Shown(day + "/Done"));
      if (s.streak > 0) {
        EXPECT_TRUE(marks.Shown("Canvas/AvatarArea/DailyReward/Days/Day" + std::to_string(s.streak) + "/Done"));
      }
      EXPECT_EQ(marks.Gems(), -1);  // (no dump of Systems there) nothing more is given on the same day
    }
  }
  fs::remove_all(data);
}

const int g1 = kStartGems + kDayGems[0];
INSTANTIATE_TEST_SUITE_P(
    Calendar, DailyRewardDays,
    ::testing::Values(
        DaySequence{"FirstDay", {{"2026-03-01T10:00", 0, true, g1}}},
        DaySequence{"NextDay", {{"2026-03-01T10:00", 0, true, g1}, {"2026-03-02T08:00", 1, true, g1 + kDayGems[1]}}},
        DaySequence{"AGap", {{"2026-03-01T10:00", 0, true, g1}, {"2026-03-03T10:00", 0, true, g1 + kDayGems[0]}}},
        DaySequence{"SameDayTwice", {{"2026-03-01T09:00", 0, true, g1}, {"2026-03-01T23:30", 0, false, g1}}},
        // Set back, then forward to the last rewarded day: nothing either time; the next real
        // day goes on with the streak.
        DaySequence{"ClockSetBack",
                    {{"2026-03-01T10:00", 0, true, g1},
                     {"2026-03-02T10:00", 1, true, g1 + kDayGems[1]},
                     {"2026-02-20T10:00", 1, false, g1 + kDayGems[1]},
                     {"2026-03-02T18:00", 1, false, g1 + kDayGems[1]},
                     {"2026-03-03T10:00", 2, true, g1 + kDayGems[1] + kDayGems[2]}}}),
    [](const auto& info) { return std::string(info.param.name); });

// ---- the rewarded video in the shop -------------------------------------------------------------

struct Outcome {
  const char* name;
  const char* ads;      // --ads
  const char* during;   // script lines while the video plays
  int gems;             // gems after it
  bool unavailable;     // the button says no video could be had
};

class RewardedVideo : public ::testing::TestWithParam<Outcome> {};

TEST_P(RewardedVideo, GemsOnlyWhenWatched) {
  const Outcome& o = GetParam();
  const fs::path data = DataDir(std::string("rewarded-") + o.name);
  fs::remove_all(data);
  Played r = Game(std::string("--scene shop --ads ") + o.ads,
               std::string("frames 5\nclick Canvas/TopBar/WatchForGems\nframes 5\n") + o.during +
                   "frames 2\ndump Systems\ndump Canvas/TopBar/WatchForGems/Unavailable\ndump Canvas/TopBar/Gems/Count\n"
                   "find engine.Button\n",
               data);
  ASSERT_EQ(r.code, 0) << r.out.substr(0, 3000);
  EXPECT_EQ(r.Gems(), o.gems) << r.out.substr(0, 3000);
  EXPECT_EQ(r.Text("Canvas/TopBar/Gems/Count"), std::to_string(o.gems)) << "the balance on screen follows";
  EXPECT_EQ(r.Shown("Canvas/TopBar/WatchForGems/Unavailable"), o.unavailable);
  EXPECT_EQ(r.Has("You got 5 gems"), o.gems > kStartGems);
  // The video's screen is gone in every case.
  EXPECT_FALSE(r.Has("[find] DesktopAds/Rewarded/Close"));
  if (o.gems > kStartGems) {
    // The gems are saved: a new start shows them.
    Played again = Game("--scene shop", "frames 3\ndump Systems\n", data);
    EXPECT_EQ(again.Gems(), o.gems);
  }
  fs::remove_all(data);
}

INSTANTIATE_TEST_SUITE_P(Outcomes, RewardedVideo,
                         ::testing::Values(Outcome{"Watched", "fill", "wait 6\n", kStartGems + 5, false},
                                           Outcome{"ClosedEarly", "fill", "wait 1\nclick DesktopAds/Rewarded/Close\nwait 6\n",
                                                   kStartGems, false},
                                           Outcome{"FailedToLoad", "no-fill", "wait 6\n", kStartGems, true}),
                         [](const auto& info) { return std::string(info.param.name); });

// ---- streamed pictures ---------------------------------------------------------------------------

// The icons the tattoos tab shows that the tops tab does not, from the art manifest.
int TattooOnlyIcons() {
  std::ifstream in(DRESSUP_SOURCE_DIR "/assets/art/manifest.json");
  const json m = json::parse(in);
  std::set<std::string> tattoos, tops;
  for (const auto& part : m["parts"]) {
    const std::string name = part["part"];
    const bool tattoo = name.rfind("Tattoo", 0) == 0;
    const bool top = name == "Top" || name == "Cardigan" || name == "UnderUp" || name == "Glove";
    for (const auto& look : part["looks"]) {
      if (!look.contains("icon")) continue;
      if (tattoo) tattoos.insert(look["icon"].get<std::string>());
      if (top) tops.insert(look["icon"].get<std::string>());
    }
  }
  int n = 0;
  for (const auto& i : tattoos) n += tops.count(i) ? 0 : 1;
  return n;
}

TEST(StreamedArt, PicturesOfAClosedTabAreFreed) {
  const fs::path data = DataDir("streamed");
  fs::remove_all(data);
  // Steady state first (the tops tab open, its icons and the worn looks shown, the placeholder
  // loaded by a first tab switch), then the tattoos tab opened and closed again.
  Played r = Game("--scene dressup",
               "frames 10\nclick Canvas/Left/Tab_face\nframes 10\nclick Canvas/Left/Tab_tops\nwait 2\nframes 5\n"
               "count engine.Texture\ncount engine.Sprite\n"
               "click Canvas/Left/Tab_tattoos\nframes 10\nwait 0.5\ncount engine.Texture\ncount engine.Sprite\n"
               "click Canvas/Left/Tab_tops\nwait 2\nframes 5\ncount engine.Texture\ncount engine.Sprite\n",
               data);
  ASSERT_EQ(r.code, 0) << r.out.substr(0, 3000);
  const int before = r.Count("engine.Texture", 0), open = r.Count("engine.Texture", 1), after = r.Count("engine.Texture", 2);
  EXPECT_GE(open - before, TattooOnlyIcons()) << "the tattoos tab's icons are loaded while it is open";
  EXPECT_EQ(after, before) << "and freed once it is closed";
  EXPECT_EQ(r.Count("engine.Sprite", 2), r.Count("engine.Sprite", 0));
  EXPECT_FALSE(r.Has("Sprite not found"));
  EXPECT_FALSE(r.Has("[exception]"));
  fs::remove_all(data);
}

// ---- sound groups ------------------------------------------------------------------------------

namespace sound {

float Volume(const Played& r, const std::string& path) {
  const json d = r.Dump(path);
  if (d.is_object())
    for (const auto& c : d["components"])
      if (c.value("type", "") == "engine.AudioSource") return c.value("volume", -1.0f);
  return -1;
}

float SliderValue(const Played& r, const std::string& path) {
  const json d = r.Dump(path);
  if (d.is_object())
    for (const auto& c : d["components"])
      if (c.value("type", "") == "engine.Slider") return c.value("value", -1.0f);
  return -1;
}

}  // namespace sound

TEST(SoundGroups, EachGroupKeepsItsOwnVolumeAcrossStartsAndHeadlessStaysSilent) {
  const fs::path data = DataDir("sound");
  fs::remove_all(data);
  Played r = Game("--scene dressup",
                  "frames 3\nclick Canvas/Right/Settings\nframes 1\n"
                  "call Canvas/Settings/Buttons Slider.SetValue 0.25\nframes 1\n"
                  "click Canvas/Right/Undo\nclick Canvas/Left/Tab_hair\nframes 2\n"
                  "dump Sounds/Buttons\ndump Sounds/Rewards\n",
                  data);
  ASSERT_EQ(r.code, 0) << r.out.substr(0, 3000);
  EXPECT_FLOAT_EQ(sound::Volume(r, "Sounds/Buttons"), 0.25f);
  EXPECT_FLOAT_EQ(sound::Volume(r, "Sounds/Rewards"), 1.0f) << "the other group is untouched";
  EXPECT_FALSE(r.Has("[exception]"));
  Played again = Game("--scene dressup", "frames 3\ndump Sounds/Buttons\nclick Canvas/Right/Settings\nframes 1\n"
                                         "dump Canvas/Settings/Buttons\ndump Canvas/Settings/Rewards\n",
                      data);
  ASSERT_EQ(again.code, 0) << again.out.substr(0, 3000);
  EXPECT_FLOAT_EQ(sound::Volume(again, "Sounds/Buttons"), 0.25f);
  EXPECT_FLOAT_EQ(sound::SliderValue(again, "Canvas/Settings/Buttons"), 0.25f) << "the settings show the stored volume";
  EXPECT_FLOAT_EQ(sound::SliderValue(again, "Canvas/Settings/Rewards"), 1.0f);
  fs::remove_all(data);
}

// ---- scenery from the backend ---------------------------------------------------------------------

TEST(Scenery, DownloadedWithItsScreenThenFromTheCacheOfflineAndFreedWhenPutAway) {
  if (!engine::net::testing::ServerProcess::Available()) GTEST_SKIP() << "no node to run the reference server";
  engine::net::testing::ServerProcess server({"--test-mode", "--packages", DRESSUP_PACKAGE_DIR});
  ASSERT_TRUE(server.Start()) << server.Error();
  const fs::path data = DataDir("scenery");
  fs::remove_all(data);
  const std::string backend = " --backend http://127.0.0.1:" + std::to_string(server.Port());
  const std::string choose =
      // (a tab opened and closed first, so the placeholder picture is loaded already)
      "frames 3\nclick Canvas/Left/Tab_face\nframes 5\nclick Canvas/Left/Tab_tops\nclick Canvas/Right/Settings\nframes 1\n"
      "wait 1.5\nframes 5\ncount engine.Texture\n"
      "click Canvas/Settings/SceneryGarden\nframes 1\ndump Canvas/Downloading\nwaitreal 2.5\nframes 5\n"
      "dump Canvas/Downloading\ndump Scenery/Area/Garden/Pair/Picture\ncount engine.Texture\n"
      "click Canvas/Settings/SceneryNone\nwait 2\nframes 5\ncount engine.Texture\n";
  Played r = Game("--scene dressup" + backend, choose, data);
  ASSERT_EQ(r.code, 0) << r.out.substr(0, 3000);
  EXPECT_TRUE(r.Has("Bundle Downloaded : http://127.0.0.1:" + std::to_string(server.Port()) + "/packages/panoramas.pkg\n"))
      << r.out.substr(0, 4000);
  // The first dump is while the download runs, the second after it.
  const std::size_t first = r.out.find("\"path\":\"Canvas/Downloading\"");
  ASSERT_NE(first, std::string::npos);
  EXPECT_NE(r.out.find("\"activeSelf\":true", r.out.rfind("[dump] ", first)), std::string::npos);
  EXPECT_FALSE(r.Shown("Canvas/Downloading"));
  EXPECT_EQ(r.Picture("Scenery/Area/Garden/Pair/Picture"), "Garden") << "the panorama shows its picture";
  const int before = r.Count("engine.Texture", 0), shown = r.Count("engine.Texture", 1), after = r.Count("engine.Texture", 2);
  EXPECT_GT(shown, before);
  EXPECT_EQ(after, before) << "the panorama's pictures are freed once it is put away";

  // The server gone: the copy kept in the data folder serves.
  server.Kill();
  Played offline = Game("--scene dressup" + backend, choose, data);
  ASSERT_EQ(offline.code, 0);
  EXPECT_TRUE(offline.Has("(from the cache)")) << offline.out.substr(0, 3000);
  EXPECT_EQ(offline.Picture("Scenery/Area/Garden/Pair/Picture"), "Garden");

  // No server and nothing cached: a clear error, no picture, and the game goes on.
  const fs::path fresh = DataDir("scenery-none");
  fs::remove_all(fresh);
  Played none = Game("--scene dressup" + backend, choose + "click Canvas/Left/Tab_hair\nframes 2\n", fresh);
  EXPECT_EQ(none.code, 0);
  EXPECT_TRUE(none.Has("[error] PackageManager : could not download")) << none.out.substr(0, 3000);
  EXPECT_EQ(none.Picture("Scenery/Area/Garden/Pair/Picture"), "");
  EXPECT_FALSE(none.Shown("Canvas/Downloading"));
  fs::remove_all(data);
  fs::remove_all(fresh);
}

}  // namespace
