// The account forms and the scoreboard as a player uses them, through the built game, runner
// scripts in social/testdata (click and type only) and the reference server:
//  - register with an e-mail address the form refuses (nothing reaches the server), then with a
//    good one (the account is made and she is signed in);
//  - a 300-letter name (refused by the form) and a name with markup (refused by the service);
//  - the server going away while she registers (a message, no endless "Please wait");
//  - a password reset with the key from the mail the server wrote, after which only the new
//    password signs in;
//  - a board of 35 scores paged with Next / Previous, and "My place" with her row marked.
// What the game shows is checked against what the test itself put on the server.
#include <arpa/inet.h>
#include <fmt/format.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <optional>
#include <regex>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "engine/net/testing/server_process.h"
#include "engine/testing/game_process.h"
#include "engine/testing/runner_dumps.h"

namespace {

using namespace engine::testing;  // the runner dump readers

namespace fs = std::filesystem;
using engine::net::testing::ServerProcess;
using nlohmann::json;

const std::string kRegister = "Canvas/AccountPanel/SignedOut/Pages/Register";
const std::string kInfo = "Canvas/AccountPanel/Face/Info";
const std::string kBannerTitle = "Canvas/StoreBanner/Banner/NotificationTop/Title";
const std::string kBannerText = "Canvas/StoreBanner/Banner/NotificationTop/Description";

struct HttpReply {
  int status = 0;
  std::string body;
};

// One HTTP/1.1 POST of a JSON body from the loopback address `from` (the server counts
// registrations and sign-ins per address, so seeded players each come from their own).
HttpReply Post(int port, const std::string& path, const json& body, const std::string& from = "127.0.0.1",
               const std::string& key = "") {
  HttpReply r;
  const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
  if (fd < 0) return r;
  sockaddr_in local{};
  local.sin_family = AF_INET;
  ::inet_pton(AF_INET, from.c_str(), &local.sin_addr);
  sockaddr_in to{};
  to.sin_family = AF_INET;
  to.sin_port = htons(static_cast<uint16_t>(port));
  ::inet_pton(AF_INET, "127.0.0.1", &to.sin_addr);
  timeval wait{15, 0};
  ::setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &wait, sizeof wait);
  if (::bind(fd, reinterpret_cast<sockaddr*>(&local), sizeof local) != 0 ||
      ::connect(fd, reinterpret_cast<sockaddr*>(&to), sizeof to) != 0) {
    r.body = "no connection from " + from + ": " + std::strerror(errno);
    ::close(fd);
    return r;
  }
  const std::string text = body.dump();
  std::string req = "POST " + path + " HTTP/1.1\r\nHost: 127.0.0.1\r\nContent-Type: application/json\r\n" +
                    "Content-Length: " + std::to_string(text.size()) + "\r\nConnection: close\r\n" +
                    (key.empty() ? "" : "Cookie: auth_key=" + key + "\r\n") + "\r\n" + text;
  for (std::size_t sent = 0; sent < req.size();) {
    const ssize_t n = ::send(fd, req.data() + sent, req.size() - sent, MSG_NOSIGNAL);
    if (n <= 0) break;
    sent += static_cast<std::size_t>(n);
  }
  std::string in;
  char buf[4096];
  for (ssize_t n; (n = ::recv(fd, buf, sizeof buf, 0)) > 0;) in.append(buf, static_cast<std::size_t>(n));
  ::close(fd);
  std::smatch m;
  if (std::regex_search(in, m, std::regex("^HTTP/1\\.1 (\\d+)"))) r.status = std::stoi(m[1].str());
  if (auto at = in.find("\r\n\r\n"); at != std::string::npos) r.body = in.substr(at + 4);
  return r;
}


std::string ReadFile(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

struct FormsPlayer : ::testing::Test {
  fs::path root, mail;
  std::optional<ServerProcess> server;

  void SetUp() override {
    if (!ServerProcess::Available()) GTEST_SKIP() << "node or the reference server is missing";
    root = fs::temp_directory_path() / ("dressup_forms_" + std::to_string(::getpid()) + "_" +
                                        ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(root);
    mail = root / "mail";
    fs::create_directories(mail);
    server.emplace(std::vector<std::string>{"--test-mode", "--mail-dir", mail.string()});
    ASSERT_TRUE(server->Start()) << server->Error();
  }
  void TearDown() override {
    server.reset();
    fs::remove_all(root);
  }
  int Port() const { return server->Port(); }
  fs::path Data(const std::string& player) const { return root / player; }

  // Runs a script file with the player's own data folder.
  std::string RunFile(const fs::path& script, const std::string& player) {
    fs::create_directories(Data(player));
    auto run = engine::testing::RunGameProcess(
        std::string("SDL_VIDEODRIVER=offscreen ") + DRESSUP_BINARY +
        " --headless --scene dressup --backend http://127.0.0.1:" + std::to_string(Port()) + " --script " +
        script.string() + " --data " + Data(player).string());
    EXPECT_EQ(run.code, 0) << script << ":\n" << Tail(run.out);
    EXPECT_EQ(run.out.find("[exception]"), std::string::npos) << script << ":\n" << Tail(run.out);
    return run.out;
  }
  std::string Run(const std::string& script, const std::string& player) {
    return RunFile(fs::path(DRESSUP_SOURCE_DIR "/social/testdata") / script, player);
  }
  // Runs a script of testdata with `from` replaced by `to` (a text only the test knows).
  std::string RunWith(const std::string& script, const std::string& from, const std::string& to,
                      const std::string& player) {
    std::string text = ReadFile(fs::path(DRESSUP_SOURCE_DIR "/social/testdata") / script);
    const auto at = text.find(from);
    EXPECT_NE(at, std::string::npos) << from;
    if (at != std::string::npos) text.replace(at, from.size(), to);
    return RunText(text, script, player);
  }
  std::string RunText(const std::string& text, const std::string& name, const std::string& player) {
    const fs::path file = root / "scripts" / name;
    fs::create_directories(file.parent_path());
    std::ofstream(file) << text;
    return RunFile(file, player);
  }

  // Whether the service knows an account by this user name.
  bool AccountExists(const std::string& username) {
    const HttpReply r = Post(Port(), "/store-api/client/profile/getname", {{"username", username}});
    EXPECT_TRUE(r.status == 200 || r.status == 404) << r.status << " " << r.body;
    return r.status == 200;
  }
};

TEST_F(FormsPlayer, RegisterRefusesABadEmailThenMakesTheAccount) {
  const std::string bad = Run("forms_register_bad_email.script", "mia");
  EXPECT_EQ(ShownAt(bad, kRegister + "/Email/Tick"), std::vector<bool>{false}) << "the e-mail is marked wrong";
  for (const char* field : {"/User/Tick", "/Password/Tick", "/Name/Tick"})
    EXPECT_EQ(ShownAt(bad, kRegister + field), std::vector<bool>{true}) << field;
  EXPECT_EQ(Texts(bad, kInfo), (std::vector<std::string>{"Email is invalid", "Email is invalid"}))
      << "said while typing, and still after pressing Create account";
  EXPECT_EQ(ShownAt(bad, "Canvas/AccountPanel/Busy"), std::vector<bool>{false})
      << "nothing was sent, nothing to wait for";
  EXPECT_EQ(ShownAt(bad, "Canvas/AccountPanel/SignedIn"), std::vector<bool>{false});
  EXPECT_FALSE(AccountExists("mia_forms")) << "the refused form reached the server";

  const std::string good = Run("forms_register_good.script", "mia");
  EXPECT_EQ(ShownAt(good, kRegister + "/Email/Tick"), std::vector<bool>{true});
  EXPECT_EQ(Texts(good, kInfo), std::vector<std::string>{""});
  EXPECT_EQ(Texts(good, kBannerTitle), std::vector<std::string>{"Please confirm email address"});
  EXPECT_EQ(Texts(good, kBannerText), std::vector<std::string>{"Email sent to : mia_forms@example.com"});
  EXPECT_EQ(Texts(good, "Canvas/AccountPanel/SignedIn/User"), std::vector<std::string>{"@mia_forms"});
  EXPECT_EQ(ShownAt(good, kRegister), std::vector<bool>{false}) << "the form gave way to the sign-in";
  const HttpReply name = Post(Port(), "/store-api/client/profile/getname", {{"username", "mia_forms"}});
  ASSERT_EQ(name.status, 200) << name.body;
  EXPECT_EQ(json::parse(name.body).value("name", ""), "Mia Forms");
}

TEST_F(FormsPlayer, ALongOrMarkedUpNameIsRefusedWithAClearMessage) {
  const std::string out =
      RunWith("forms_register_bad_name.script", "type LONG_NAME", "type " + std::string(300, 'n'), "lena");
  // 300 letters: the name is marked and the rule says how long it may be; nothing is sent.
  EXPECT_EQ(ShownAt(out, kRegister + "/Name/Tick"), (std::vector<bool>{false, true}))
      << "marked for 300 letters, passed for the short name with markup";
  EXPECT_EQ(ShownAt(out, kRegister + "/Email/Tick"), std::vector<bool>{true});
  const auto info = Texts(out, kInfo);
  ASSERT_EQ(info.size(), 4u) << Tail(out);
  EXPECT_EQ(info[0], "Name length must less then 32");
  EXPECT_EQ(info[1], "Name length must less then 32") << "pressing Create account sent nothing";
  EXPECT_EQ(info[2], "") << "the name with markup breaks no rule of the form";
  // The service does not take markup in a display name: the banner and the panel say so.
  EXPECT_EQ(Texts(out, kBannerTitle), std::vector<std::string>{"Register Failed"});
  EXPECT_EQ(Texts(out, kBannerText), std::vector<std::string>{"invalid name"});
  EXPECT_EQ(info[3], "invalid name");
  EXPECT_EQ(ShownAt(out, "Canvas/AccountPanel/Busy"), (std::vector<bool>{false, false})) << "never stuck in loading";
  EXPECT_EQ(ShownAt(out, "Canvas/AccountPanel/SignedIn"), std::vector<bool>{false});
  EXPECT_EQ(out.find(std::string(300, 'n')), std::string::npos) << "the whole typed text reached the log";
  EXPECT_FALSE(AccountExists("long_name"));
}

TEST_F(FormsPlayer, AServerThatGoesAwayLeavesTheFormWithAMessage) {
  std::string out;
  std::thread game([&] { out = Run("forms_register_server_gone.script", "gone"); });
  // The script writes the picture once the form is filled in, then waits 3 s before pressing.
  const fs::path ready = Data("gone") / "forms_ready.png";
  const auto give_up = std::chrono::steady_clock::now() + std::chrono::seconds(40);
  while (!fs::exists(ready) && std::chrono::steady_clock::now() < give_up)
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  const bool filled = fs::exists(ready);
  server->Kill();
  game.join();
  ASSERT_TRUE(filled) << Tail(out);
  EXPECT_EQ(ShownAt(out, "Canvas/AccountPanel/Busy"), (std::vector<bool>{true, false}))
      << "waiting while the request is out, not stuck once the server is gone\n"
      << Tail(out);
  EXPECT_EQ(Texts(out, kInfo), std::vector<std::string>{"The server cannot be reached. Please try again later."});
}

// The key of the newest mail the server wrote to `address`, or "".
std::string ResetKeyMailedTo(const fs::path& folder, const std::string& address) {
  std::vector<fs::path> mails;
  for (const auto& e : fs::directory_iterator(folder))
    if (e.path().extension() == ".eml" && e.path().filename().string()[0] != '.') mails.push_back(e.path());
  std::sort(mails.begin(), mails.end());  // names start with the sending time
  for (auto it = mails.rbegin(); it != mails.rend(); ++it) {
    const std::string text = ReadFile(*it);
    if (text.find("To: " + address + "\n") == std::string::npos) continue;
    std::smatch m;
    if (std::regex_search(text, m, std::regex("\nX-Dressup-Reset-Key: ([A-Z0-9]+)\n"))) return m[1].str();
  }
  return "";
}

TEST_F(FormsPlayer, ResetThePasswordWithTheKeyFromTheMail) {
  const HttpReply made = Post(Port(), "/store-api/auth/register",
                              {{"email", "rey_forms@example.com"},
                               {"username", "rey_forms"},
                               {"password", "old-secret"},
                               {"name", "Rey Forms"}});
  ASSERT_EQ(made.status, 200) << made.body;

  const std::string sent = Run("forms_reset_send.script", "rey");
  EXPECT_EQ(Texts(sent, kBannerTitle), std::vector<std::string>{"Please check your inbox"});
  EXPECT_EQ(Texts(sent, kBannerText), std::vector<std::string>{"Email sent to : rey_forms@example.com"});
  EXPECT_EQ(ShownAt(sent, "Canvas/AccountPanel/SignedOut/Pages/Reset/Alert"), std::vector<bool>{true});
  const std::string key = ResetKeyMailedTo(mail, "rey_forms@example.com");
  ASSERT_EQ(key.size(), 12u) << "no reset mail in " << mail;

  const std::string out = RunWith("forms_reset_use.script", "type THE_KEY", "type " + key, "rey");
  // The mistyped key: the text viewer says why, Close closes it.
  EXPECT_EQ(ShownAt(out, "Canvas/TextView"), (std::vector<bool>{true, false}));
  EXPECT_EQ(Texts(out, "Canvas/TextView/Face/Header"), std::vector<std::string>{"Error"});
  const auto body = Texts(out, "Canvas/TextView/Face/Body");
  ASSERT_EQ(body.size(), 1u);
  EXPECT_NE(body[0].find("invalid or expired key"), std::string::npos) << body[0];
  EXPECT_EQ(Texts(out, "Canvas/TextView/Face/Buttons/Cancel/Text"), std::vector<std::string>{"Close"});
  // The right key: changed, and the sign-in page in place of the reset page.
  EXPECT_EQ(Texts(out, kBannerTitle), std::vector<std::string>{"Reset Password"});
  EXPECT_EQ(Texts(out, kBannerText), std::vector<std::string>{"Your password has been changed successfully"});
  EXPECT_EQ(ShownAt(out, "Canvas/AccountPanel/SignedOut/Pages/SignIn"), std::vector<bool>{true});
  EXPECT_EQ(ShownAt(out, "Canvas/AccountPanel/SignedOut/Pages/Reset"), std::vector<bool>{false});
  // The old password is refused, the new one signs in.
  EXPECT_EQ(ShownAt(out, "Canvas/AccountPanel/SignedIn"), std::vector<bool>{false});
  EXPECT_EQ(Texts(out, "Canvas/AccountPanel/SignedIn/User"), std::vector<std::string>{"@rey_forms"});
  EXPECT_EQ(Post(Port(), "/store-api/auth/login", {{"username", "rey_forms"}, {"password", "old-secret"}}).status, 401);
}

// ---- the scoreboard ---------------------------------------------------------------------------

struct Seeded {
  std::string username, name;
  int score;
};

// Registers the player from `from`, signs her in and sends her score to the "style" board.
void SeedScore(int port, const Seeded& p, const std::string& from) {
  const HttpReply made = Post(
      port, "/store-api/auth/register",
      {{"email", p.username + "@example.com"}, {"username", p.username}, {"password", "seed-secret"}, {"name", p.name}},
      from);
  ASSERT_EQ(made.status, 200) << p.username << ": " << made.body;
  const HttpReply in =
      Post(port, "/store-api/auth/login", {{"username", p.username}, {"password", "seed-secret"}}, from);
  ASSERT_EQ(in.status, 200) << p.username << ": " << in.body;
  const std::string key = json::parse(in.body).value("key", "");
  const HttpReply sent = Post(port, "/store-api/client/score/send",
                              {{"id", "style"}, {"score", p.score}, {"game", "dress-game"}}, from, key);
  ASSERT_EQ(sent.status, 200) << p.username << ": " << sent.body;
}

TEST_F(FormsPlayer, PageThroughABoardOf35ScoresAndJumpToMyPlace) {
  // 34 other players, 1000 points down to 670 in steps of 10, and Star with 785: 23rd.
  std::vector<Seeded> players;
  for (int i = 1; i <= 34; ++i)
    players.push_back({fmt::format("seed_{:02}", i), fmt::format("Seed Player {:02}", i), 1010 - 10 * i});
  const Seeded star{"star_forms", "Star Forms", 785};
  players.push_back(star);
  for (std::size_t i = 0; i < players.size(); ++i) {
    ASSERT_NO_FATAL_FAILURE(SeedScore(Port(), players[i], "127.0.0." + std::to_string(20 + i)));
  }
  std::vector<Seeded> ranked = players;
  std::stable_sort(ranked.begin(), ranked.end(), [](const Seeded& a, const Seeded& b) { return a.score > b.score; });
  const int starRank = static_cast<int>(std::find_if(ranked.begin(), ranked.end(),
                                                     [](const Seeded& p) { return p.username == "star_forms"; }) -
                                        ranked.begin()) +
                       1;
  ASSERT_EQ(starRank, 23);

  // She signs in on the account panel, opens Social, Scores and the board, and pages.
  const std::string board = "Canvas/Social/Screens/Board";
  std::string script =
      "frames 5\nclick Canvas/AccountButton\nframes 2\n"
      "click Canvas/AccountPanel/SignedOut/Pages/SignIn/User/Input\ntype star_forms\n"
      "click Canvas/AccountPanel/SignedOut/Pages/SignIn/Password/Input\ntype seed-secret\n"
      "click Canvas/AccountPanel/SignedOut/Pages/SignIn/Send\nuntil Canvas/AccountPanel/SignedIn 20\n"
      "click Canvas/AccountPanel/Close\nframes 2\nclick Canvas/SocialButton\nframes 2\n"
      "click Canvas/Social/TabScoreboards\nsleep 2\n"
      "dump Canvas/Social/Screens/Scoreboards/Table/Viewport/Content/Row1/Title\n"
      "click Canvas/Social/Screens/Scoreboards/Table/Viewport/Content/Row1\nsleep 2\n";
  auto dumpPage = [&] {
    script += "echo page\n";
    for (int n = 1; n <= 10; ++n)
      for (const char* cell : {"Rank", "Name", "Score", "Own", "Player"})
        script += fmt::format("dump {}/{}/{}\n", board, n, cell);
    for (const char* cell : {"Rank", "Name", "Score"}) script += fmt::format("dump {}/You/{}\n", board, cell);
  };
  // Expected first rank of each page shown, in order.
  const std::vector<std::pair<const char*, int>> steps = {
      {"", 1},      {"Next", 11}, {"Next", 21}, {"Next", 31}, {"Next", 31},  // past the end: the last page stays
      {"Back", 21}, {"Back", 11}, {"Back", 1},  {"Mine", 21},                // My place: the page of rank 23
  };
  for (const auto& [button, first] : steps) {
    if (*button) script += fmt::format("click {}/{}\nsleep 2\n", board, button);
    dumpPage();
  }
  // On the last page shown (ranks 21 to 30) the first place shows its player's picture, and
  // "Write" there opens the mailbox's composer for that player.
  script += fmt::format("dump {}/1/Player/Picture\nclick {}/1/Player/Write\nframes 3\n", board, board) +
            "dump Canvas/Social/Screens/Mailbox/Composer\ndump Canvas/Social/Screens/Mailbox/Composer/Face/To\n";
  const std::string out = RunText(script, "forms_board.script", "star");

  EXPECT_EQ(Texts(out, "Canvas/Social/Screens/Scoreboards/Table/Viewport/Content/Row1/Title"),
            std::vector<std::string>{"Style points"});
  for (int n = 1; n <= 10; ++n) {
    const auto ranks = Texts(out, fmt::format("{}/{}/Rank", board, n));
    const auto names = Texts(out, fmt::format("{}/{}/Name", board, n));
    const auto scores = Texts(out, fmt::format("{}/{}/Score", board, n));
    const auto own = ShownAt(out, fmt::format("{}/{}/Own", board, n));
    const auto player = ShownAt(out, fmt::format("{}/{}/Player", board, n));
    ASSERT_EQ(ranks.size(), steps.size()) << Tail(out);
    ASSERT_EQ(names.size(), steps.size());
    ASSERT_EQ(scores.size(), steps.size());
    ASSERT_EQ(own.size(), steps.size());
    ASSERT_EQ(player.size(), steps.size());
    for (std::size_t s = 0; s < steps.size(); ++s) {
      const int rank = steps[s].second + n - 1;
      SCOPED_TRACE(fmt::format("step {} ({}), row {}", s, steps[s].first, n));
      if (rank > static_cast<int>(ranked.size())) {  // the last page has 5 places
        EXPECT_EQ(ranks[s], "");
        EXPECT_EQ(names[s], "-");
        EXPECT_EQ(scores[s], "-");
        EXPECT_FALSE(own[s]);
        EXPECT_FALSE(player[s]) << "an empty place offers no picture or Write";
        continue;
      }
      const Seeded& p = ranked[static_cast<std::size_t>(rank - 1)];
      EXPECT_EQ(ranks[s], std::to_string(rank));
      EXPECT_EQ(names[s], p.name);
      EXPECT_EQ(scores[s], std::to_string(p.score));
      EXPECT_EQ(own[s], p.username == star.username) << "only her own row is marked";
      EXPECT_TRUE(player[s]);
    }
  }
  // Her place under the list, on every page.
  EXPECT_EQ(Texts(out, board + "/You/Rank"), std::vector<std::string>(steps.size(), "23"));
  EXPECT_EQ(Texts(out, board + "/You/Name"), std::vector<std::string>(steps.size(), star.name));
  EXPECT_EQ(Texts(out, board + "/You/Score"), std::vector<std::string>(steps.size(), "785"));

  const Seeded& first = ranked[20];
  const auto picture = out.find("\"path\":\"" + board + "/1/Player/Picture\"");
  ASSERT_NE(picture, std::string::npos);
  EXPECT_NE(out.substr(picture, out.find('\n', picture) - picture).find("users/" + first.username + "/profile.png"),
            std::string::npos)
      << "the place's picture is its player's";
  EXPECT_EQ(ShownAt(out, "Canvas/Social/Screens/Mailbox/Composer"), std::vector<bool>{true});
  EXPECT_EQ(Texts(out, "Canvas/Social/Screens/Mailbox/Composer/Face/To"), std::vector<std::string>{"\\n" + first.name});
}

}  // namespace
