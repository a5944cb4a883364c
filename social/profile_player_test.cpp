// A player's profile as other players meet it, through the built game, runner scripts in
// social/testdata (click and type only) and the reference server:
//  - Ali finds Bea on the Find screen and opens her profile: a stranger's (add, message, block);
//    he blocks her: only unblock is left. Bea can then neither befriend nor write to him: Ali
//    finds no request and no message. He unblocks her: a stranger's profile again.
//  - Bea has unlocked two achievements; on her own profile she sees them on her achievements
//    screen and as rosettes on her design panel (the locked ones hidden) and chooses one; Ali
//    then sees that rosette on her profile, and tapping one of hers sends nothing.
//  - A profile that is not there gives a message and leaves the screens usable.
// And the profile screen as a picture, compared with committed references (English, Arabic).
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <regex>
#include <string>
#include <vector>

#include "engine/net/http_client.h"
#include "engine/net/testing/blocking_calls.h"
#include "engine/net/testing/server_process.h"
#include "engine/render/register_types.h"
#include "engine/render/texture.h"
#include "engine/testing/game_process.h"
#include "engine/testing/picture_compare.h"
#include "engine/testing/runner_dumps.h"

namespace {

using namespace engine::testing;  // the runner dump readers

namespace fs = std::filesystem;
using engine::net::testing::ServerProcess;

const std::string kProfile = "Canvas/Social/Screens/Profile/";
const std::string kRosettes = "Canvas/Social/Screens/Designs/Holder/DesignProfilePanel/ProfileTab/Rosettes/Rosette_";

struct ProfilePlayer : ::testing::Test {
  ServerProcess server{{"--test-mode"}};
  fs::path root;
  void SetUp() override {
    if (!ServerProcess::Available()) GTEST_SKIP() << "node or the reference server is missing";
    root = fs::temp_directory_path() / ("dressup_profile_" + std::to_string(::getpid()));
    fs::remove_all(root);
    ASSERT_TRUE(server.Start()) << server.Error();
  }
  void TearDown() override { fs::remove_all(root); }

  // Runs a script with the player's own data folder (so a later run signs in by the stored key).
  std::string Run(const std::string& script, const std::string& player, const std::string& extra = "") {
    const fs::path data = root / player;
    fs::create_directories(data);
    auto run = engine::testing::RunGameProcess(
        std::string("SDL_VIDEODRIVER=offscreen ") + DRESSUP_BINARY + " --headless --scene dressup --backend http://127.0.0.1:" +
        std::to_string(server.Port()) + " " + extra + " --script " + script + " --data " + data.string());
    EXPECT_EQ(run.code, 0) << script << ":\n" << run.out.substr(run.out.size() > 4000 ? run.out.size() - 4000 : 0);
    EXPECT_EQ(run.out.find("[exception]"), std::string::npos) << script;
    return run.out;
  }
  std::string RunFile(const std::string& name, const std::string& player) {
    return Run(DRESSUP_SOURCE_DIR "/social/testdata/" + name, player);
  }

  // What her game does when she earns an achievement, through the server's test hook.
  void Unlock(const std::string& username, const std::string& id) {
    engine::net::HttpClient http;
    auto handle = http.PostJson("http://127.0.0.1:" + std::to_string(server.Port()) + "/test/achievement/open",
                                R"({"username":")" + username + R"(","game":"dress-game","id":")" + id + R"("})");
    auto response = engine::net::testing::Finish(http, handle);
    ASSERT_EQ(response.status, 200) << response.body;
  }
};

// The output after the `echo` marker (the state at that step of the script).
std::string After(const std::string& out, const std::string& marker) {
  const auto at = out.find("[echo] " + marker + "\n");
  EXPECT_NE(at, std::string::npos) << "no step '" << marker << "'";
  return at == std::string::npos ? std::string() : out.substr(at);
}
// The first dump line of `path` in `out`.
std::string Dump(const std::string& out, const std::string& path) {
  const std::string key = "\"path\":\"" + path + "\"";
  const auto at = out.find(key);
  EXPECT_NE(at, std::string::npos) << "no dump of " << path;
  return at == std::string::npos ? std::string() : out.substr(at, out.find('\n', at) - at);
}
bool Pressable(const std::string& line) { return line.find("\"interactable\":true") != std::string::npos; }
// The alpha of the object's Image colour in a dump.
double ImageAlpha(const std::string& line) {
  std::smatch m;
  if (std::regex_search(line, m, std::regex("\"type\":\"engine.Image\"[^}]*\"color\":\\{[^}]*\"a\":([-0-9.e]+)")))
    return std::stod(m[1].str());
  ADD_FAILURE() << "no colour in " << line;
  return -1;
}
std::string UrlOf(const std::string& line) {
  std::smatch m;
  return std::regex_search(line, m, std::regex("\"url\":\"([^\"]*)\"")) ? m[1].str() : "<no url>";
}

// Which relation buttons a profile shows, as a player reads them off the screen.
struct Actions {
  bool add, message, remove, block, unblock;
};
void ExpectActions(const std::string& step, const Actions& want) {
  const std::pair<const char*, bool> rows[] = {{"Add", want.add},       {"Message", want.message},
                                               {"Remove", want.remove}, {"Block", want.block},
                                               {"Unblock", want.unblock}};
  for (const auto& [name, shown] : rows) EXPECT_EQ(Shown(Dump(step, kProfile + name)), shown) << name;
}

TEST_F(ProfilePlayer, BlockUnblockAndTheRosetteAPlayerChose) {
  RunFile("profile_register_bea.script", "bea");
  Unlock("bea_rosette", "ach_firsttruecombine");
  Unlock("bea_rosette", "ach_truecombine1");

  const std::string ali = RunFile("profile_ali_blocks.script", "ali");
  {
    SCOPED_TRACE("Ali opens Bea's profile");
    const std::string step = After(ali, "stranger");
    EXPECT_EQ(TextOf(Dump(step, kProfile + "User")), "bea_rosette");
    ExpectActions(step, {true, true, false, true, false});
    EXPECT_FALSE(Shown(Dump(step, kProfile + "Achievements"))) << "her achievements are hers to open";
    EXPECT_EQ(ImageAlpha(Dump(step, kProfile + "Rosette")), 0) << "she has chosen no rosette yet";
  }
  {
    SCOPED_TRACE("Ali has blocked Bea");
    ExpectActions(After(ali, "blocked"), {false, false, false, false, true});
  }

  const std::string bea = RunFile("profile_bea_tries_and_chooses.script", "bea");
  {
    SCOPED_TRACE("Bea tries to befriend Ali");
    EXPECT_EQ(TextOf(Dump(bea, kProfile + "User")), "ali_blocks");
    EXPECT_EQ(TextOf(Dump(After(bea, "after add"), "Canvas/StoreBanner/Banner/NotificationTop/Title")),
              "Friend Request Send Failed!");
  }
  {
    SCOPED_TRACE("Bea on her own profile");
    const std::string step = After(bea, "own");
    EXPECT_EQ(TextOf(Dump(step, kProfile + "User")), "bea_rosette");
    ExpectActions(step, {false, false, false, false, false});
    EXPECT_TRUE(Shown(Dump(step, kProfile + "Achievements")));
    EXPECT_EQ(ImageAlpha(Dump(step, kProfile + "Rosette")), 0);
  }
  {
    SCOPED_TRACE("Bea's achievements");
    const std::string step = After(bea, "achievements");
    const std::string rows = "Canvas/Social/Screens/Achievements/Table/Viewport/Content/";
    EXPECT_EQ(TextOf(Dump(step, rows + "Row1/Title")), "First matching set");
    EXPECT_TRUE(Shown(Dump(step, rows + "Row1/Unlocked")));
    EXPECT_EQ(TextOf(Dump(step, rows + "Row3/Title")), "Garden set");
    EXPECT_TRUE(Shown(Dump(step, rows + "Row3/Locked")));
    EXPECT_FALSE(Shown(Dump(step, "Canvas/Social/Screens/Achievements/Loading")));
    EXPECT_NE(Dump(After(bea, "unlocked only"), "Canvas/Social/Screens/Achievements/UnlockedOnly").find("\"isOn\":true"),
              std::string::npos);
  }
  {
    SCOPED_TRACE("the other games");
    const std::string step = After(bea, "games");
    const std::string rows = "Canvas/Social/Screens/Games/Table/Viewport/Content/";
    EXPECT_EQ(TextOf(Dump(step, rows + "Row1/Title")), "Dress Up") << "the server's catalogue lists this game";
    EXPECT_EQ(TextOf(Dump(step, rows + "Row1/Price")), "Free");
    EXPECT_FALSE(Shown(Dump(step, "Canvas/Social/Screens/Games/Table/NotFound")));
    EXPECT_FALSE(Shown(Dump(step, "Canvas/Social/Screens/Games/Loading")));
    const std::string about = Dump(step, "Canvas/TextView/Face/Header");
    EXPECT_TRUE(Shown(about)) << "a tap on the game tells about it";
    EXPECT_EQ(TextOf(about), "Dress Up");
  }
  {
    SCOPED_TRACE("Bea's rosettes: the unlocked ones only");
    const std::string step = After(bea, "rosettes");
    const std::pair<const char*, bool> rosettes[] = {{"ach_firsttruecombine", true},
                                                     {"ach_truecombine1", true},
                                                     {"ach_truecombine2", false},
                                                     {"ach_fullcomplete", false}};
    for (const auto& [id, shown] : rosettes) EXPECT_EQ(Shown(Dump(step, kRosettes + id)), shown) << id;
  }
  {
    SCOPED_TRACE("Bea chose a rosette");
    const std::string step = After(bea, "chosen");
    EXPECT_TRUE(Shown(Dump(step, "Canvas/Social/Screens/Profile"))) << "choosing reopens her profile";
    const std::string badge = Dump(step, kProfile + "Rosette");
    EXPECT_EQ(UrlOf(badge), "ach_truecombine1");
    EXPECT_EQ(ImageAlpha(badge), 1);
    EXPECT_EQ(TextOf(Dump(step, "Canvas/Social/Screens/Designs/Holder/DesignProfilePanel/ProfileTab/RosetteTitle")),
              "Sailor set");
    EXPECT_EQ(ImageAlpha(Dump(step, "Canvas/Social/Screens/Designs/Holder/DesignProfilePanel/ProfileTab/CurrentRosette")),
              1);
  }

  const std::string again = RunFile("profile_ali_unblocks.script", "ali");
  {
    SCOPED_TRACE("nothing from Bea reached Ali");
    EXPECT_TRUE(Shown(Dump(After(again, "mailbox"), "Canvas/Social/Screens/Mailbox/Table/NotFound"))) << "no message";
    EXPECT_TRUE(Shown(Dump(After(again, "friends"), "Canvas/Social/Screens/Friends/Table/NotFound"))) << "no request";
  }
  ExpectActions(After(again, "still blocked"), {false, false, false, false, true});
  {
    SCOPED_TRACE("Ali has unblocked Bea");
    const std::string step = After(again, "unblocked");
    ExpectActions(step, {true, true, false, true, false});
    const std::string badge = Dump(step, kProfile + "Rosette");
    EXPECT_EQ(UrlOf(badge), "ach_truecombine1") << "the rosette she chose";
    EXPECT_EQ(ImageAlpha(badge), 1);
  }
  {
    SCOPED_TRACE("Ali taps one of Bea's rosettes");
    const std::string step = After(again, "her rosettes");
    const std::string tapped = Dump(step, kRosettes + std::string("ach_firsttruecombine"));
    EXPECT_TRUE(Shown(tapped));
    EXPECT_TRUE(Pressable(tapped)) << "not her chosen one, so it takes a tap";
    EXPECT_FALSE(Shown(Dump(step, kRosettes + std::string("ach_truecombine2"))));
    EXPECT_NE(step.find("not ur rossette"), std::string::npos) << "the tap is refused";
    EXPECT_EQ(step.find("/dressup/rosette/select"), std::string::npos) << "and sends nothing";
    EXPECT_TRUE(Shown(Dump(After(again, "after tap"), "Canvas/Social/Screens/Designs"))) << "he stays on her panel";
  }
  {
    SCOPED_TRACE("a profile that is not there");
    const std::string step = After(again, "gone");
    EXPECT_TRUE(Shown(Dump(step, "Canvas/TextView"))) << "a message says so";
    EXPECT_NE(TextOf(Dump(step, "Canvas/TextView/Face/Body")).find("user not found"), std::string::npos);
    EXPECT_FALSE(Shown(Dump(step, "Canvas/AccountPanel/Busy"))) << "nothing stays waiting";
    const std::string after = After(again, "dismissed");
    EXPECT_FALSE(Shown(Dump(after, "Canvas/TextView")));
    EXPECT_TRUE(Shown(Dump(after, "Canvas/Social/Screens/Friends"))) << "the screen he was on is still there";
  }
}

// --- The profile screen as a picture ---------------------------------------------------------

std::vector<std::uint8_t> ReadBytes(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

// Another player's profile at 720x1280, in English and in Arabic (mirrored, Arabic labels):
// the picture's placeholder card (she has none), name, user name, presence, a stranger's
// relation buttons, the links to outfits and other games, the games list.
TEST_F(ProfilePlayer, ProfileLooksLikeTheReferencePictures) {
  engine::RegisterRenderTypes();
  RunFile("profile_register_bea.script", "bea");
  RunFile("profile_register_ali.script", "ali");
  const bool update = std::getenv("DRESSUP_UPDATE_REFERENCES") != nullptr;
  struct Case {
    const char* name;
    int lang;  // index of the language in the translations table
  } cases[] = {{"dressup-720x1280-profile", 0}, {"dressup-720x1280-profile-ar", 3}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const fs::path script = root / (std::string(c.name) + ".script");
    std::ofstream(script) << "frames 5\n"
                             "click Canvas/AvatarArea/DailyReward/Collect\n"
                             "call Dil Dil.SetLang " << c.lang << "\n"
                             "click Canvas/SocialButton\nwaitreal 2\nframes 3\n"
                             "click Canvas/Social/TabSearch\nframes 2\n"
                             "click Canvas/Social/Screens/Search/Text\ntype rose\n"
                             "click Canvas/Social/Screens/Search/Go\nwaitreal 2\nframes 2\n"
                             "click Canvas/Social/Screens/Search/Table/Viewport/Content/Row1\nwaitreal 2\nframes 10\n"
                             "dump Canvas/Social/Screens/Profile/Add\n"
                             "screenshot shot.png\n";
    const std::string out = Run(script.string(), "ali", "--size 720x1280");
    ASSERT_TRUE(Shown(Dump(out, kProfile + "Add"))) << "a stranger's profile is on screen";
    engine::Texture full, got, want;
    ASSERT_TRUE(full.LoadImage(ReadBytes(root / "ali" / "shot.png")));
    ASSERT_EQ(full.width(), 720);
    engine::testing::HalfSize(full, got);
    const fs::path reference = fs::path(DRESSUP_SOURCE_DIR) / "tests/reference" / (std::string(c.name) + ".png");
    if (update) {
      auto png = got.EncodeToPNG();
      std::ofstream(reference, std::ios::binary).write(reinterpret_cast<const char*>(png.data()), png.size());
      continue;
    }
    ASSERT_TRUE(want.LoadImage(ReadBytes(reference))) << "missing reference " << reference;
    ASSERT_EQ(got.width(), want.width());
    ASSERT_EQ(got.height(), want.height());
    // A pixel differs when a channel moved by more than 48 of 255: layout and colour mistakes
    // move many pixels that much; font rendering and the last-seen time a few.
    const std::size_t off = engine::testing::PixelsOff(got, want, 48);
    const std::size_t all = got.pixels().size() / 4;
    EXPECT_LT(off, all / 100) << off << " of " << all << " pixels differ (more than 1%)";
  }
}

}  // namespace
