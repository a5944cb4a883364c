// What a player sees on the dress-up screen, through the built game and the runner scripts in
// avatar/testdata: the look survives Save, quit and a new start; a stored look that names a
// removed item falls back for that part only; the chosen language comes back with its name in
// the dropdown; Reset asks first; a long cart scrolls; a save that still carries the old second balance is rewritten with one; Buy all with too few coins says how many are
// missing and buys nothing; the balance on screen follows a purchase at once.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>

#include "engine/testing/game_process.h"

namespace {

namespace fs = std::filesystem;

struct PlayerTest : ::testing::Test {
  fs::path data;
  void SetUp() override {
    data = fs::temp_directory_path() /
           ("dressup_player_" + std::to_string(::getpid()) + "_" + ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(data);
    fs::create_directories(data);
  }
  void TearDown() override { fs::remove_all(data); }

  std::string Run(const std::string& script) {
    auto run = engine::testing::RunGameProcess(std::string("SDL_VIDEODRIVER=offscreen ") + DRESSUP_BINARY +
                                               " --headless --scene dressup --script " DRESSUP_SOURCE_DIR "/avatar/testdata/" +
                                               script + " --data " + data.string());
    EXPECT_EQ(run.code, 0) << script << ":\n" << run.out.substr(run.out.size() > 3000 ? run.out.size() - 3000 : 0);
    EXPECT_EQ(run.out.find("[exception]"), std::string::npos) << script;
    return run.out;
  }
};

// The serial form the viewer logs on request (GirlViewer.Debug), the last one in `out`.
std::string LoggedOutfit(const std::string& out) {
  const auto at = out.rfind("[info] {\"dic\":");
  if (at == std::string::npos) return {};
  return out.substr(at + 7, out.find('\n', at) - at - 7);
}

// The "text" of the first label in the dump of `path`.
std::string DumpedText(const std::string& out, const std::string& path) {
  const auto at = out.find("\"path\":\"" + path + "\"");
  if (at == std::string::npos) return "<no dump of " + path + ">";
  std::smatch m;
  const std::string line = out.substr(at, out.find('\n', at) - at);
  return std::regex_search(line, m, std::regex("\"text\":\"([^\"]*)\"")) ? m[1].str() : "<no text>";
}

TEST_F(PlayerTest, DressRecolourSaveRestartSameLook) {
  const std::string first = Run("kept_look_dress.script");
  const std::string worn = LoggedOutfit(first);
  ASSERT_NE(worn.find("\"Top\":\"TopBlouse\""), std::string::npos) << first.substr(0, 3000);
  ASSERT_NE(worn.find("\"Hair\":\"Hair3\""), std::string::npos);
  ASSERT_NE(worn.find("\"Top_color\":\"#"), std::string::npos) << "the palette click coloured the blouse";

  const std::string again = Run("kept_look_restart.script");
  EXPECT_EQ(LoggedOutfit(again), worn) << "the same outfit, entry for entry and in order";
  EXPECT_NE(again.find("GirlOutfitKeeper: restored the stored look"), std::string::npos);
  // On screen too: the blouse's look is the one shown under the Top selector.
  EXPECT_NE(again.find("\"path\":\"Avatar/Top/TopBlouse\",\"activeSelf\":true"), std::string::npos);
}

TEST_F(PlayerTest, AStoredLookNamingARemovedItemFallsBackForThatPartOnly) {
  Run("kept_look_dress.script");
  // The blouse leaves the catalogue (an older save, a look taken out of the game).
  std::stringstream db;
  db << std::ifstream(data / "database.json").rdbuf();
  std::string text = db.str();
  const std::string worn = "\\\"Top\\\":\\\"TopBlouse\\\"";
  ASSERT_NE(text.find(worn), std::string::npos) << text.substr(0, 2000);
  text.replace(text.find(worn), worn.size(), "\\\"Top\\\":\\\"TopGone\\\"");
  std::ofstream(data / "database.json", std::ios::trunc) << text;

  const std::string again = Run("kept_look_restart.script");
  EXPECT_NE(again.find("[warning] Stored outfit: Top names unknown look TopGone; the part's default is shown"),
            std::string::npos)
      << again.substr(0, 3000);
  const std::string shown = LoggedOutfit(again);
  EXPECT_NE(shown.find("\"Top\":\"none\""), std::string::npos) << shown;
  EXPECT_NE(shown.find("\"Hair\":\"Hair3\""), std::string::npos) << "the rest of the look is kept";
  EXPECT_EQ(again.find("[exception]"), std::string::npos);
}

TEST_F(PlayerTest, BuyAllWithTooFewCoinsSaysHowManyAreMissing) {
  const std::string out = Run("buy_all_short.script");
  EXPECT_NE(out.find("[info] Banner MessageBoxWarning: Not enough coins\nYou need 50 more Coins"), std::string::npos)
      << out.substr(0, 4000);
  EXPECT_NE(out.find("\"path\":\"Canvas/Banners/MessageBanner/Box\",\"activeSelf\":true"), std::string::npos);
  EXPECT_EQ(DumpedText(out, "Canvas/Right/Balance/Coin/Amount"), "500") << "nothing was bought";
}

TEST_F(PlayerTest, TheBalanceLabelChangesWithThePurchase) {
  const std::string out = Run("balance_after_purchase.script");
  const auto first = out.find("\"path\":\"Canvas/Right/Balance/Coin/Amount\"");
  ASSERT_NE(first, std::string::npos) << out.substr(0, 3000);
  EXPECT_EQ(DumpedText(out, "Canvas/Right/Balance/Coin/Amount"), "500");
  EXPECT_EQ(DumpedText(out.substr(first + 10), "Canvas/Right/Balance/Coin/Amount"), "400") << "the blouse cost 100";
  EXPECT_NE(out.find("[info] Banner MessageBoxSuccess: Bought!"), std::string::npos);
}

TEST_F(PlayerTest, TheLanguageDropdownShowsTheStoredLanguageAfterARestart) {
  Run("language_choose.script");
  const std::string again = Run("language_restart.script");
  EXPECT_EQ(DumpedText(again, "Canvas/Right/Language/Label"), "Espa\u00f1ol - ES") << again.substr(0, 3000);
  EXPECT_EQ(DumpedText(again, "Canvas/Left/Tab_tops/Text"), "Blusas");
  EXPECT_EQ(again.find("Language Data Not Found"), std::string::npos);
}

TEST_F(PlayerTest, ASaveWithTheOldSecondBalanceIsRewrittenWithOneBalance) {
  Run("start.script");
  // A save from before: version 0 and the stored float variables "Coins" 100 and "Gems" 5 next
  // to the inventory's 500 coins and 20 gems.
  std::stringstream db;
  db << std::ifstream(data / "database.json").rdbuf();
  std::string text = db.str();
  for (auto [from, to] : {std::pair<std::string, std::string>{"\"floatValues\":{}", "\"floatValues\":{\"Coins\":100.0,\"Gems\":5.0}"},
                          {"\"version\":1", "\"version\":0"}}) {
    ASSERT_NE(text.find(from), std::string::npos) << from << " in " << text.substr(0, 2000);
    text.replace(text.find(from), from.size(), to);
  }
  std::ofstream(data / "database.json", std::ios::trunc) << text;

  const std::string out = Run("start.script");
  EXPECT_EQ(DumpedText(out, "Canvas/Right/Balance/Coin/Amount"), "500") << "the inventory is the balance";
  std::stringstream after;
  after << std::ifstream(data / "database.json").rdbuf();
  EXPECT_NE(after.str().find("\"floatValues\":{}"), std::string::npos) << after.str().substr(0, 2000);
  EXPECT_NE(after.str().find("\"version\":1"), std::string::npos);
  EXPECT_NE(after.str().find("\"count\":500.0"), std::string::npos);
}

TEST_F(PlayerTest, ResetAsksBeforeTakingEverythingOff) {
  const std::string out = Run("reset_confirm.script");
  EXPECT_NE(out.find("\"path\":\"Canvas/ResetConfirm\",\"activeSelf\":true"), std::string::npos) << out.substr(0, 3000);
  const auto no = out.find("[info] {\"dic\":");
  ASSERT_NE(no, std::string::npos);
  EXPECT_NE(out.substr(no, out.find('\n', no) - no).find("\"Top\":\"TopTee\""), std::string::npos) << "No keeps the look";
  EXPECT_NE(LoggedOutfit(out).find("\"Top\":\"none\""), std::string::npos) << "Yes resets it";
  EXPECT_NE(out.find("\"path\":\"Canvas/ResetConfirm\",\"activeSelf\":false"), std::string::npos);
}

TEST_F(PlayerTest, ALongCartScrollsAndTheGridShowsThatItScrolls) {
  const std::string out = Run("cart_long.script");
  EXPECT_NE(out.find("\"path\":\"Canvas/CartPanel/Face/List/ScrollTrack\",\"activeSelf\":true"), std::string::npos)
      << out.substr(0, 3000);
  EXPECT_NE(out.find("\"path\":\"Canvas/Left/Panels/tops/ScrollTrack\",\"activeSelf\":true"), std::string::npos);
  EXPECT_EQ(DumpedText(out, "Canvas/CartPanel/Face/Totals"), "Total: 1450 Coins   10 Gems");
}

}  // namespace
