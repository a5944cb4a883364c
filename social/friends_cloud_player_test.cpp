// Two players on two devices (two game processes with their own data folders) against one
// reference server, through the built game and the runner scripts in social/testdata: A asks B
// to be friends, B accepts and waits while A writes, B's mail counter and banner show the
// message, B blocks A and A's next message is refused. Then one player's cloud save: saved on
// the first device, found on a second, new one, and when both devices changed, the player
// chooses in the dialog and the other copy is kept as a backup file.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <future>
#include <regex>
#include <sstream>
#include <string>

#include "engine/net/testing/server_process.h"
#include "engine/testing/game_process.h"

namespace {

namespace fs = std::filesystem;
using engine::net::testing::ServerProcess;

struct TwoDevices : ::testing::Test {
  fs::path first, second;
  ServerProcess server{{"--test-mode"}};
  void SetUp() override {
    if (!ServerProcess::Available()) GTEST_SKIP() << "node or the reference server is missing";
    const std::string stem = "dressup_devices_" + std::to_string(::getpid()) + "_" +
                             ::testing::UnitTest::GetInstance()->current_test_info()->name();
    first = fs::temp_directory_path() / (stem + "_1");
    second = fs::temp_directory_path() / (stem + "_2");
    for (const auto& d : {first, second}) {
      fs::remove_all(d);
      fs::create_directories(d);
    }
    ASSERT_TRUE(server.Start()) << server.Error();
    // A server without the friend routes answers 404 to them (with them, 401 without a key).
    auto probe = engine::testing::RunGameProcess("curl -s -o /dev/null -w '%{http_code}' -X POST http://127.0.0.1:" +
                                                 std::to_string(server.Port()) + "/store-api/client/friend/request");
    if (probe.code == 0 && probe.out == "404") GTEST_SKIP() << "this server has no friend, message or cloud routes";
  }
  void TearDown() override {
    fs::remove_all(first);
    fs::remove_all(second);
  }

  std::string Run(const fs::path& data, const std::string& script) {
    auto run = engine::testing::RunGameProcess(
        std::string("SDL_VIDEODRIVER=offscreen ") + DRESSUP_BINARY +
        " --headless --scene dressup --backend http://127.0.0.1:" + std::to_string(server.Port()) +
        " --script " DRESSUP_SOURCE_DIR "/social/testdata/" + script + " --data " + data.string());
    EXPECT_EQ(run.code, 0) << script << ":\n" << run.out.substr(run.out.size() > 6000 ? run.out.size() - 6000 : 0);
    EXPECT_EQ(run.out.find("[exception]"), std::string::npos) << script;
    return run.out;
  }
};

// The "text" of the label in the last dump of `path`.
std::string DumpedText(const std::string& out, const std::string& path) {
  const auto at = out.rfind("\"path\":\"" + path + "\"");
  if (at == std::string::npos) return "<not dumped>";
  const std::string line = out.substr(at, out.find('\n', at) - at);
  std::smatch m;
  return std::regex_search(line, m, std::regex("\"text\":\"((?:[^\"\\\\]|\\\\.)*)\"")) ? m[1].str() : "<no text>";
}

// The float "Volume" of a saved text (the marker the scripts change).
double SavedVolume(const fs::path& file) {
  std::ifstream in(file);
  std::stringstream text;
  text << in.rdbuf();
  std::smatch m;
  const std::string s = text.str();
  if (!std::regex_search(s, m, std::regex("\"Volume\":([-0-9.e+]+)"))) return -1;
  return std::stod(m[1].str());
}

std::vector<fs::path> Backups(const fs::path& folder, const std::string& kind) {
  std::vector<fs::path> out;
  for (const auto& e : fs::directory_iterator(folder))
    if (e.path().filename().string().starts_with("backup-" + kind + "-save-")) out.push_back(e.path());
  return out;
}

TEST_F(TwoDevices, BefriendMessageCounterBannerAndBlock) {
  Run(first, "friends_register_ann.script");
  Run(second, "friends_register_bob.script");
  EXPECT_EQ(DumpedText(Run(first, "friends_ann_request.script"), "Canvas/FriendsPanel/Face/Info"),
            "Friend request sent : friend_bob");

  // B runs while A writes.
  auto bob = std::async(std::launch::async, [&] { return Run(second, "friends_bob_accept_and_wait.script"); });
  std::this_thread::sleep_for(std::chrono::seconds(8));
  const std::string sent = Run(first, "friends_ann_message.script");
  EXPECT_EQ(DumpedText(sent, "Canvas/FriendsPanel/Face/Info"), "Message Sent! : friend_bob");
  const std::string b = bob.get();
  EXPECT_EQ(DumpedText(b, "Canvas/FriendsPanel/Face/Info"), "User blocked : friend_ann");
  EXPECT_NE(b.find("\"text\":\"Friend added : friend_ann\""), std::string::npos) << "B accepted A";
  EXPECT_EQ(DumpedText(b, "Canvas/MessagesButton/Count"), "1");
  EXPECT_EQ(DumpedText(b, "Canvas/StoreBanner/Banner/NotificationTop/Description"), "hello bob");
  EXPECT_EQ(DumpedText(b, "Canvas/StoreBanner/Banner/NotificationTop/Title"), "Ann Player");
  EXPECT_NE(DumpedText(b, "Canvas/FriendsPanel/Face/Conversation").find("hello bob"), std::string::npos);

  // Blocked: A's next message is refused, and stays in A's field.
  const std::string refused = Run(first, "friends_ann_after_block.script");
  EXPECT_EQ(DumpedText(refused, "Canvas/FriendsPanel/Face/Info"), "Message Send Fail : friend_bob");
}

TEST_F(TwoDevices, CloudSaveFollowsThePlayerAndAConflictKeepsBothCopies) {
  Run(first, "cloud_first_device.script");
  EXPECT_DOUBLE_EQ(SavedVolume(first / "database.json"), 0.9) << "the offline change is saved here";

  // A new device: the cloud copy and this device's fresh start; the player takes the cloud's.
  const std::string two = Run(second, "cloud_second_device.script");
  EXPECT_NE(DumpedText(two, "Canvas/CloudSave/Dialog/Face/Cloud/Text").find("Coins : "), std::string::npos);
  ASSERT_EQ(Backups(second, "local").size(), 1u) << "this device's own copy is kept";
  EXPECT_DOUBLE_EQ(SavedVolume(Backups(second, "local")[0]), 1.0);
  EXPECT_NE(two.find("Database ASSCloudDatabaseSource Loaded"), std::string::npos);
  EXPECT_DOUBLE_EQ(SavedVolume(second / "database.json"), 0.5);

  // Back on the first device: both changed; the player keeps this device's copy.
  const std::string again = Run(first, "cloud_first_device_again.script");
  ASSERT_EQ(Backups(first, "cloud").size(), 1u) << "the cloud's copy is kept";
  EXPECT_DOUBLE_EQ(SavedVolume(Backups(first, "cloud")[0]), 0.5);
  EXPECT_DOUBLE_EQ(SavedVolume(first / "database.json"), 0.9);
  EXPECT_TRUE(Backups(first, "local").empty());
}

}  // namespace
