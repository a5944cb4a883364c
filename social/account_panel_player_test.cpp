// The account panel as a player uses it, through the built game, the runner scripts in
// social/testdata (click and type only) and the reference server: register and be signed in,
// sign out, sign in with the password, stay signed in after a restart, register again with the
// same details (an answer lost on the way) and be signed in, and a wrong password that leaves
// the player signed out with a "Login Failed" banner.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>

#include "engine/net/testing/server_process.h"
#include "engine/testing/game_process.h"

namespace {

namespace fs = std::filesystem;
using engine::net::testing::ServerProcess;

struct AccountPanelPlayer : ::testing::Test {
  fs::path data;
  ServerProcess server{{"--test-mode"}};
  void SetUp() override {
    if (!ServerProcess::Available()) GTEST_SKIP() << "node or the reference server is missing";
    data = fs::temp_directory_path() / ("dressup_account_" + std::to_string(::getpid()) + "_" +
                                        ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(data);
    fs::create_directories(data);
    ASSERT_TRUE(server.Start()) << server.Error();
  }
  void TearDown() override { fs::remove_all(data); }

  std::string Run(const std::string& script, const std::string& folder = DRESSUP_SOURCE_DIR "/social/testdata/") {
    auto run = engine::testing::RunGameProcess(
        std::string("SDL_VIDEODRIVER=offscreen ") + DRESSUP_BINARY + " --headless --scene dressup --backend http://127.0.0.1:" +
        std::to_string(server.Port()) + " --script " + folder + script + " --data " + data.string());
    EXPECT_EQ(run.code, 0) << script << ":\n" << run.out.substr(run.out.size() > 4000 ? run.out.size() - 4000 : 0);
    EXPECT_EQ(run.out.find("[exception]"), std::string::npos) << script;
    return run.out;
  }
};

// The "text" of the label in each dump of `path`, in order.
std::vector<std::string> DumpedTexts(const std::string& out, const std::string& path) {
  std::vector<std::string> texts;
  const std::string key = "\"path\":\"" + path + "\"";
  for (auto at = out.find(key); at != std::string::npos; at = out.find(key, at + 1)) {
    const std::string line = out.substr(at, out.find('\n', at) - at);
    std::smatch m;
    texts.push_back(std::regex_search(line, m, std::regex("\"text\":\"([^\"]*)\"")) ? m[1].str() : "<no text>");
  }
  return texts;
}

bool DumpedActive(const std::string& out, const std::string& path) {
  const auto at = out.rfind("\"path\":\"" + path + "\"");
  if (at == std::string::npos) return false;
  const std::string line = out.substr(at, out.find('\n', at) - at);
  return line.find("\"activeInHierarchy\":true") != std::string::npos;
}

TEST_F(AccountPanelPlayer, RegisterSignOutSignInAndStaySignedInAfterARestart) {
  const std::string out = Run("account_register.script");
  EXPECT_EQ(DumpedTexts(out, "Canvas/AccountPanel/SignedIn/User"),
            (std::vector<std::string>{"@panel_player", "@panel_player"}));
  EXPECT_EQ(DumpedTexts(out, "Canvas/AccountPanel/SignedIn/Name"), (std::vector<std::string>{"Panel Player"}))
      << "the display name typed at registration, from the server";
  // The typed password shows as one dot per character, never as itself.
  EXPECT_EQ(DumpedTexts(out, "Canvas/AccountPanel/SignedOut/Pages/SignIn/Password/Input/Mask"),
            (std::vector<std::string>{"\u2022\u2022\u2022\u2022\u2022\u2022\u2022\u2022\u2022\u2022"}));
  EXPECT_EQ(out.find("secret-123"), std::string::npos) << "the password reached the log";
  EXPECT_TRUE(fs::exists(data / "account_signed_in.png"));
  EXPECT_EQ(DumpedTexts(out, "Canvas/AccountPanel/Face/Info"), (std::vector<std::string>{"No picture chosen"}));

  // A new start with the same data folder is signed in by the stored key.
  const std::string again = Run("account_open.script");
  EXPECT_EQ(DumpedTexts(again, "Canvas/AccountPanel/SignedIn/User"), (std::vector<std::string>{"@panel_player"}));
}

TEST_F(AccountPanelPlayer, RegisteringAgainWithTheSameDetailsSignsIn) {
  Run("account_register.script");
  // Another device (a fresh data folder, no stored key), or the same one after a lost answer.
  fs::remove_all(data);
  fs::create_directories(data);
  const std::string out = Run("account_register_again.script");
  EXPECT_EQ(DumpedTexts(out, "Canvas/AccountPanel/SignedIn/User"), (std::vector<std::string>{"@panel_player"}));
}

// The sprite the picture's Image shows, in each dump of it.
std::vector<std::string> DumpedSprites(const std::string& out, const std::string& path) {
  std::vector<std::string> sprites;
  const std::string key = "\"path\":\"" + path + "\"";
  for (auto at = out.find(key); at != std::string::npos; at = out.find(key, at + 1)) {
    const std::string line = out.substr(at, out.find('\n', at) - at);
    std::smatch m;
    sprites.push_back(std::regex_search(line, m, std::regex("\"sprite\":\\{\"asset\":\"([^\"]*)\"")) ? m[1].str() : "<none>");
  }
  return sprites;
}

TEST_F(AccountPanelPlayer, UploadedPictureShowsOnThePanel) {
  Run("account_register.script");
  std::ifstream in(DRESSUP_SOURCE_DIR "/social/testdata/account_picture.script");
  std::stringstream text;
  text << in.rdbuf();
  std::string script = text.str();
  script.replace(script.find("\"PICTURE\"") + 1, 7, DRESSUP_SOURCE_DIR "/assets/sprites/ui/gem.png");
  const fs::path scripts = data.parent_path() / (data.filename().string() + "_scripts");
  fs::create_directories(scripts);
  std::ofstream(scripts / "picture.script") << script;
  const std::string out = Run("picture.script", scripts.string() + "/");
  fs::remove_all(scripts);
  EXPECT_EQ(DumpedSprites(out, "Canvas/AccountPanel/SignedIn/Picture"),
            (std::vector<std::string>{"notfound", "users/panel_player/profile.png"}))
      << out.substr(out.size() > 3000 ? out.size() - 3000 : 0);
}

TEST_F(AccountPanelPlayer, WrongPasswordKeepsThePlayerSignedOut) {
  Run("account_register.script");
  // Signed out again, so the next start is not signed in by key.
  Run("account_sign_out.script");
  const std::string out = Run("account_wrong_password.script");
  EXPECT_EQ(DumpedTexts(out, "Canvas/StoreBanner/Banner/NotificationTop/Title"), (std::vector<std::string>{"Login Failed"}));
  EXPECT_FALSE(DumpedActive(out, "Canvas/AccountPanel/SignedIn"));
}

}  // namespace
