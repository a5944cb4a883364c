// Two players on two devices (two game processes with their own data folders) against one
// reference server, through the built game and the runner scripts in social/testdata (click and
// type only): A asks B to be friends from B's profile; B finds the request on the notification
// list and accepts it from there, and each is on the other's friend list; B waits while A writes
// twice through the composer and the friend picker; B's mail counter and banner show the
// messages, B reads one (the counter drops, the row is marked read), then all; B blocks A and
// A's next message is refused. Then one player's cloud save: saved on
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
#include <vector>

#include "engine/net/testing/server_process.h"
#include "engine/testing/game_process.h"
#include "engine/testing/runner_dumps.h"

namespace {

using namespace engine::testing;  // the runner dump readers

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


const std::string kScreens = "Canvas/Social/Screens/";
const std::string kBannerTitle = "Canvas/StoreBanner/Banner/NotificationTop/Title";
const std::string kBannerText = "Canvas/StoreBanner/Banner/NotificationTop/Description";

TEST_F(TwoDevices, BefriendFromTheNotificationListMessageReadAndBlock) {
  Run(first, "friends_register_ann.script");
  Run(second, "friends_register_bob.script");
  const std::string asked = Run(first, "friends_ann_request.script");
  EXPECT_EQ(DumpedText(asked, kBannerTitle), "Friend Request Sent!");
  EXPECT_EQ(DumpedText(asked, kBannerText), "friend_bob");

  // B: the request is news; its row opens the friend list, where B accepts.
  const std::string accepted = Run(second, "friends_bob_accept.script");
  EXPECT_EQ(DumpedText(accepted, "Canvas/NotificationsButton/Count"), "1");
  const std::string news = kScreens + "Notifications/Table/Viewport/Content/Row1/";
  EXPECT_EQ(DumpedText(accepted, news + "Title"), "Friend request from : Ann Player");
  EXPECT_EQ(ShownAt(accepted, news + "Lock"), std::vector<bool>{true}) << "unread";
  EXPECT_EQ(ShownAt(accepted, kScreens + "Notifications"), (std::vector<bool>{true, false}));
  EXPECT_EQ(ShownAt(accepted, kScreens + "Friends"), std::vector<bool>{true});
  const std::string friendRow = kScreens + "Friends/Table/Viewport/Content/Row1/";
  EXPECT_EQ(DumpedText(accepted, friendRow + "Title"), "Ann Player");
  EXPECT_EQ(ShownAt(accepted, friendRow + "FriendText"), std::vector<bool>{true}) << "B accepted A";

  // B is signed in and waiting while A writes.
  auto bob = std::async(std::launch::async, [&] { return Run(second, "friends_bob_read_and_block.script"); });
  std::this_thread::sleep_for(std::chrono::seconds(8));
  const std::string sent = Run(first, "friends_ann_message.script");
  EXPECT_EQ(DumpedText(sent, friendRow + "Title"), "Bob Player") << "A has B on the friend list too";
  EXPECT_EQ(ShownAt(sent, friendRow + "FriendText"), std::vector<bool>{true});
  EXPECT_EQ(DumpedText(sent, kScreens + "Mailbox/Composer/Face/To"), "\\nBob Player") << "picked in the picker";
  EXPECT_EQ(DumpedText(sent, kBannerTitle), "Message Sent!");
  EXPECT_EQ(DumpedText(sent, kBannerText), "to : friend_bob");

  const std::string b = bob.get();
  EXPECT_NE(b.find("[echo] waiting"), std::string::npos);
  EXPECT_EQ(DumpedText(b, kBannerTitle), "Ann Player");
  EXPECT_EQ(DumpedText(b, kBannerText), "hello bob");
  // Three counts: both unread, one read from its row, all read.
  std::vector<std::string> counts;
  for (const auto& line : Dumps(b, "Canvas/MessagesButton/Count")) counts.push_back(DumpedText(line, "Canvas/MessagesButton/Count"));
  EXPECT_EQ(counts, (std::vector<std::string>{"2", "1", ""}));
  const std::string mail = kScreens + "Mailbox/Table/Viewport/Content/";
  // Newest first: Row1 is A's second message.
  EXPECT_EQ(ShownAt(b, mail + "Row1/Lock"), (std::vector<bool>{true, false, false}));
  EXPECT_EQ(ShownAt(b, mail + "Row2/Lock"), (std::vector<bool>{true, true, false}));
  EXPECT_EQ(DumpedText(b, mail + "Row2/Description"), "hello bob");
  EXPECT_EQ(ShownAt(b, kScreens + "Profile/Block"), std::vector<bool>{false}) << "B blocked A";
  EXPECT_EQ(ShownAt(b, kScreens + "Profile/Unblock"), std::vector<bool>{true});

  // Blocked: A is no longer B's friend, and A's next message is refused.
  const std::string refused = Run(first, "friends_ann_after_block.script");
  EXPECT_EQ(ShownAt(refused, kScreens + "Friends/Table/NotFound"), std::vector<bool>{true});
  EXPECT_EQ(DumpedText(refused, kBannerTitle), "Message Send Fail");
  EXPECT_EQ(DumpedText(refused, kBannerText), "to : friend_bob");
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
