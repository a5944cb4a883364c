// The social screens as a player uses them, through the built game, runner scripts in
// social/testdata (click and type only) and the reference server: two players register, the
// second finds the first by a part of her display name, opens her profile from the result and
// sees the actions a stranger's profile offers; Back returns to the search.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <regex>
#include <string>

#include "engine/net/testing/server_process.h"
#include "engine/testing/game_process.h"
#include "engine/testing/runner_dumps.h"

namespace {

using namespace engine::testing;  // the runner dump readers

namespace fs = std::filesystem;
using engine::net::testing::ServerProcess;

struct SocialScreensPlayer : ::testing::Test {
  ServerProcess server{{"--test-mode"}};
  fs::path root;
  void SetUp() override {
    if (!ServerProcess::Available()) GTEST_SKIP() << "node or the reference server is missing";
    root = fs::temp_directory_path() / ("dressup_social_" + std::to_string(::getpid()));
    fs::remove_all(root);
    ASSERT_TRUE(server.Start()) << server.Error();
  }
  void TearDown() override { fs::remove_all(root); }

  // Runs a script with its own data folder (one player each).
  std::string Run(const std::string& script, const std::string& player) {
    const fs::path data = root / player;
    fs::create_directories(data);
    auto run = engine::testing::RunGameProcess(
        std::string("SDL_VIDEODRIVER=offscreen ") + DRESSUP_BINARY + " --headless --scene dressup --backend http://127.0.0.1:" +
        std::to_string(server.Port()) + " --script " DRESSUP_SOURCE_DIR "/social/testdata/" + script + " --data " + data.string());
    EXPECT_EQ(run.code, 0) << script << ":\n" << run.out.substr(run.out.size() > 4000 ? run.out.size() - 4000 : 0);
    EXPECT_EQ(run.out.find("[exception]"), std::string::npos) << script;
    return run.out;
  }
};


TEST_F(SocialScreensPlayer, FindAPlayerAndOpenHerProfile) {
  Run("social_register_ayla.script", "ayla");
  const std::string out = Run("social_find_profile.script", "bo");
  auto empty = Dumps(out, "Canvas/Social/Screens/Mailbox/Table/NotFound");
  ASSERT_EQ(empty.size(), 1u);
  EXPECT_TRUE(Shown(empty[0])) << "a new player's mailbox says it is empty";
  auto found = Dumps(out, "Canvas/Social/Screens/Search/Table/Viewport/Content/Row1/Title");
  ASSERT_EQ(found.size(), 1u) << out.substr(out.size() > 3000 ? out.size() - 3000 : 0);
  EXPECT_EQ(TextOf(found[0]), "Ayla Star");
  auto name = Dumps(out, "Canvas/Social/Screens/Profile/Name");
  ASSERT_EQ(name.size(), 1u);
  EXPECT_EQ(TextOf(name[0]), "Ayla Star");
  EXPECT_EQ(TextOf(Dumps(out, "Canvas/Social/Screens/Profile/User").at(0)), "ayla_finds");
  // A stranger: add and message, nothing to remove or unblock.
  EXPECT_TRUE(Shown(Dumps(out, "Canvas/Social/Screens/Profile/Add").at(0)));
  EXPECT_TRUE(Shown(Dumps(out, "Canvas/Social/Screens/Profile/Message").at(0)));
  EXPECT_FALSE(Shown(Dumps(out, "Canvas/Social/Screens/Profile/Remove").at(0)));
  EXPECT_FALSE(Shown(Dumps(out, "Canvas/Social/Screens/Profile/Unblock").at(0)));
  // She has left the game: the grey dot, not the green one, beside her status.
  EXPECT_FALSE(Shown(Dumps(out, "Canvas/Social/Screens/Profile/OnlineDot").at(0)));
  EXPECT_TRUE(Shown(Dumps(out, "Canvas/Social/Screens/Profile/OfflineDot").at(0)))
      << TextOf(Dumps(out, "Canvas/Social/Screens/Profile/Status").at(0));
  auto search = Dumps(out, "Canvas/Social/Screens/Search");
  ASSERT_EQ(search.size(), 2u);
  EXPECT_FALSE(Shown(search[0])) << "one screen at a time: the profile replaced the search";
  EXPECT_TRUE(Shown(search[1])) << "Back returns to the search";
  EXPECT_TRUE(fs::exists(root / "bo" / "social_profile.png"));
}

}  // namespace
