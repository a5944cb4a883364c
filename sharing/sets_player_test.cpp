// An outfit set as a player earns it, through the built game, a runner script in
// sharing/testdata (click and type only) and the reference server: she registers, tries on the
// three pieces of the Garden set, buys them, publishes the look; her news in the social panel
// tells her of the set's achievement, and her achievements list it unlocked.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <regex>
#include <set>
#include <string>

#include "engine/net/testing/server_process.h"
#include "engine/testing/game_process.h"
#include "engine/testing/runner_dumps.h"

namespace {

using namespace engine::testing;  // the runner dump readers

namespace fs = std::filesystem;
using engine::net::testing::ServerProcess;


TEST(SetsPlayer, BuyingWearingAndPublishingTheGardenSetIsNewsOfItsAchievement) {
  ServerProcess server{{"--test-mode"}};
  if (!ServerProcess::Available()) GTEST_SKIP() << "node or the reference server is missing";
  const fs::path data = fs::temp_directory_path() / ("dressup_sets_" + std::to_string(::getpid()));
  fs::remove_all(data);
  fs::create_directories(data);
  ASSERT_TRUE(server.Start()) << server.Error();
  auto run = engine::testing::RunGameProcess(
      std::string("SDL_VIDEODRIVER=offscreen ") + DRESSUP_BINARY + " --headless --scene dressup --backend http://127.0.0.1:" +
      std::to_string(server.Port()) + " --script " DRESSUP_SOURCE_DIR "/sharing/testdata/sets_garden.script --data " +
      data.string());
  const std::string& out = run.out;
  ASSERT_EQ(run.code, 0) << Tail(out);
  EXPECT_EQ(out.find("[exception]"), std::string::npos) << Tail(out);

  // 500 coins to start; blouse 140, skirt 130 and sandals 110 as the shop prices them.
  auto coins = Dumps(out, "Canvas/Right/Balance/Coin/Amount");
  ASSERT_EQ(coins.size(), 1u) << Tail(out);
  EXPECT_EQ(TextOf(coins[0]), "120");

  // Her news: the two achievements the set opened, newest first or not.
  const std::string rows = "Canvas/Social/Screens/Notifications/Table/Viewport/Content/";
  std::set<std::string> titles, names;
  for (const char* row : {"Row1", "Row2"}) {
    auto title = Dumps(out, rows + row + "/Title");
    auto description = Dumps(out, rows + row + "/Description");
    ASSERT_EQ(title.size(), 1u) << row << "\n" << Tail(out);
    ASSERT_EQ(description.size(), 1u) << row;
    titles.insert(TextOf(title[0]));
    names.insert(TextOf(description[0]));
  }
  EXPECT_EQ(titles, (std::set<std::string>{"Achievement unlocked"}));
  EXPECT_EQ(names, (std::set<std::string>{"First matching set", "Garden set"}));
  EXPECT_TRUE(fs::exists(data / "sets_garden_news.png"));

  // Her achievements, opened from that news, in the catalogue's order: the first set and the
  // Garden set unlocked, the sets she has not worn still locked.
  ASSERT_NE(out.find("[echo] achievements"), std::string::npos) << Tail(out);
  const std::string after = out.substr(out.find("[echo] achievements"));
  auto screen = Dumps(after, "Canvas/Social/Screens/Achievements");
  ASSERT_EQ(screen.size(), 1u);
  EXPECT_NE(screen[0].find("\"activeInHierarchy\":true"), std::string::npos) << screen[0];
  const std::string list = "Canvas/Social/Screens/Achievements/Table/Viewport/Content/";
  const struct {
    const char* row;
    const char* title;
    bool unlocked;
  } expected[] = {{"Row1", "First matching set", true},
                  {"Row2", "Sailor set", false},
                  {"Row3", "Garden set", true},
                  {"Row4", "Snowflake set", false}};
  for (const auto& e : expected) {
    SCOPED_TRACE(e.row);
    auto title = Dumps(after, list + e.row + "/Title");
    auto mark = Dumps(after, list + e.row + "/Unlocked");
    ASSERT_EQ(title.size(), 1u);
    ASSERT_EQ(mark.size(), 1u);
    EXPECT_EQ(TextOf(title[0]), e.title);
    EXPECT_EQ(mark[0].find("\"activeInHierarchy\":true") != std::string::npos, e.unlocked) << mark[0];
  }
  fs::remove_all(data);
}

}  // namespace
