// Two players against the reference server: friend requests, acceptance, messages with their
// live unread counter and banner, blocking; scores on a board in order; an achievement opened twice;
// the cloud save written by one data folder and restored into an empty one.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <random>

#include "backend/backend_test_fixture.h"
#include "db/database.h"
#include "db/file_database_source.h"
#include "engine/core/game_object.h"
#include "engine/platform/data_folder.h"
#include "engine/platform/preferences.h"
#include "engine/ui/input_field.h"
#include "engine/ui/text.h"
#include "social/ass_cloud_database_loader.h"
#include "social/ass_cloud_database_source.h"
#include "social/ass_custom.h"
#include "social/client_register_types.h"
#include "social/custom_store_counters.h"
#include "social/custom_store_notifications_renderer.h"
#include "social/ui/custom_store_message_renderer.h"
#include "social/ui/custom_store_notification_queue.h"

namespace Loom::Social {
namespace {

using Kestrel::testing::BackendServerTest;
using namespace std::chrono_literals;

// Returns a name that no earlier call in this run returned, since the counter rises on every call;
// the random tail makes a clash with accounts left on the server by earlier runs unlikely. The
// first call with "ann" might give "ann1x48213", the next with "bob" "bob2x907".
std::string Unique(const std::string& stem) {
  static std::mt19937 rng{std::random_device{}()};
  static int n = 0;
  return stem + std::to_string(++n) + "x" + std::to_string(rng() % 100000);
}

// Fixture for tests in which players talk to each other through the server. SetUp skips the test
// when the server lacks the routes; NewPlayer then gives each player a separate client with a
// freshly registered account. Calls answer asynchronously, so the helpers start a request and tick
// the environment until its callback has run.
class TwoPlayers : public BackendServerTest {
 protected:
  void SetUp() override {
    BackendServerTest::SetUp();
    // A skip or fatal failure inside the base SetUp returns only from that function, so it has to
    // be checked here before going on.
    if (IsSkipped() || HasFatalFailure()) return;
    RegisterSocialClientTypes();
    // The banner queue is shared by the whole process, so banners left by another test would
    // otherwise be found by the searches below.
    CustomStoreNotificationQueue::queue().clear();
    engine::Preferences::SetString("cs-device-id", "none");
    // A server without the friend routes answers 404 to them (with them, 401 without a key).
    static std::optional<bool> routes;
    // The answer is kept in a static, so the probe runs once per process and not once per test.
    if (!routes) {
      auto* probe = MakeClient<Kestrel::Kestrel>("Probe");
      auto r = Http(*probe, [&](Kestrel::RequestCallback cb) {
        probe->request("/store-api/client/friend/request", Kestrel::Json{{"to", "x"}}, cb);
      });
      // Only an error text containing "404" counts as missing routes. A 401, a success or no
      // answer at all leaves routes true, so a server that fails in some other way makes the tests
      // fail instead of being skipped.
      routes = !(r && r->error() && r->error()->find("404") != std::string::npos);
    }
    if (!*routes) GTEST_SKIP() << "this server has no friend, message, score or cloud routes";
  }
  void TearDown() override {
    CustomStoreNotificationQueue::queue().clear();
    // The database instance and its source list are global. Dropping the instance and putting back
    // the single file source keeps a cloud source installed by one test from serving the next.
    DB::Database::instance.reset();
    DB::Database::sources() = {std::make_shared<DB::FileDatabaseSource>("/database.json")};
    BackendServerTest::TearDown();
  }

  ASS_CUSTOM* MakeSocial(const std::string& name) {
    auto* c = MakeClient<ASS_CUSTOM>(name, 5, true);
    // Set before the object is activated, so whatever runs on activation already sees the game id.
    c->game_id = "dress-game";
    c->gameObject().SetActive(true);
    return c;
  }
  bool Register(ASS_CUSTOM& c, const std::string& user) {
    // Empty means no answer yet, which keeps a refusal apart from a timeout while waiting. A
    // timeout records a test failure and is returned as false.
    std::optional<bool> done;
    c.Register(user, "pass-1234", "Name " + user, user + "@example.com", [&](bool ok) { done = ok; });
    EXPECT_TRUE(env->TickUntil([&] { return done.has_value(); }));
    return done.value_or(false);
  }
  bool SignIn(ASS_CUSTOM& c, const std::string& user) {
    bool in = false;
    c.onProfile.Add([&](bool ok, const ASSProfile&) { in = ok; });
    // Login is called only after the profile listener is in place, so a profile that arrives at
    // once is not missed. A failed sign-in leaves the flag false, and the wait then runs to its
    // timeout and returns false.
    c.Login(user, "pass-1234");
    return env->TickUntil([&] { return in; });
  }
  // Runs one request with a plain result to its answer.
  std::optional<bool> Result(const std::function<void(ASS::ResultCallback)>& send) {
    // Stays empty if no answer comes in time. Callers compare the result with true or false, and
    // an empty optional equals neither, so a test expecting a refusal also fails when the server
    // is merely silent.
    std::optional<bool> got;
    send([&](bool ok) { got = ok; });
    env->TickUntil([&] { return got.has_value(); });
    return got;
  }
  // A signed-in player on a client of their own.
  struct Player {
    // The client this player acts through; the other player's client keeps its own profile and
    // counters, which is how the tests see both ends of one action.
    ASS_CUSTOM* c;
    std::string name;
  };
  Player NewPlayer(const std::string& stem) {
    Player p{MakeSocial("Social" + stem), Unique(stem)};
    // These are EXPECT and not ASSERT because ASSERT can be used only in functions returning void.
    // A failed step is recorded, but the later steps still run and the player is still returned.
    EXPECT_TRUE(WaitConnected(*p.c));
    EXPECT_TRUE(Register(*p.c, p.name));
    EXPECT_TRUE(SignIn(*p.c, p.name));
    return p;
  }
};

TEST_F(TwoPlayers, BefriendMessageLiveAndBlock) {
  Player a = NewPlayer("ann");
  Player b = NewPlayer("bob");

  // A asks, B sees the request on its profile document.
  EXPECT_EQ(Result([&](auto cb) { a.c->FriendRequest(b.name, cb); }), true);
  // The answer to A's request and the update of B's profile arrive separately, so B's side has to
  // be waited for. ASSERT stops the test here, because the next line reads element 0 of the
  // request list.
  ASSERT_TRUE(env->TickUntil([&] { return b.c->friendRequestCount.load() == 1; }));
  EXPECT_EQ((*b.c->GetProfile().friend_request)[0].username, a.name);

  // B accepts: each is the other's friend, and the request is gone.
  EXPECT_EQ(Result([&](auto cb) { b.c->FriendAccept(a.name, cb); }), true);
  // The two clients learn of the friendship independently, so both copies are checked in one wait.
  ASSERT_TRUE(env->TickUntil([&] { return a.c->GetFriend(b.name) && b.c->GetFriend(a.name); }));
  ASSERT_TRUE(env->TickUntil([&] { return b.c->friendRequestCount.load() == 0; }));

  // A writes; B's unread counter moves while B stays signed in, and a banner announces it.
  CustomStoreNotificationQueue::queue().clear();
  const auto sent = std::chrono::steady_clock::now();
  // Result is not used here, because it would wait for A's answer first; the point is to time how
  // long B's counter takes from the moment of sending.
  std::optional<bool> ok;
  a.c->SendMessage(b.name, "see my new <b>dress</b>", [&](bool r) { ok = r; });
  // Live: while B stays signed in, no new sign-in needed. (How fast is measured by the
  // benchmarks; the time is printed here for the record only.)
  ASSERT_TRUE(env->TickUntil([&] { return b.c->unreadMessageCount.load() == 1; }));
  std::printf(
      "message to counter: %lld ms\n",
      static_cast<long long>(
          std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - sent).count()));
  EXPECT_TRUE(env->TickUntil([&] { return ok.has_value(); }));
  EXPECT_EQ(ok, true);
  EXPECT_EQ(a.c->unreadMessageCount.load(), 0) << "the sender's own message is not unread for the sender";
  // The banner is raised on the main thread, at the frame after the delivery.
  auto messageBanner = [] {
    // Searches afresh on every call, since the queue can change with each tick and an old iterator
    // might no longer be valid.
    return std::find_if(CustomStoreNotificationQueue::queue().begin(), CustomStoreNotificationQueue::queue().end(),
                        [](const auto& e) { return e.iconURL == "message"; });
  };
  ASSERT_TRUE(env->TickUntil([&] { return messageBanner() != CustomStoreNotificationQueue::queue().end(); }));
  auto banner = messageBanner();
  EXPECT_EQ(banner->buttonText, "Read");
  // The banner shows the angle brackets as the single quotation marks U+2039 and U+203A, so the
  // text cannot act as markup. The literal is split because a hex escape takes in every hex digit
  // that follows: without the break, the "b" after \xB9 and the "d" after \xBA would become part
  // of the escape.
  EXPECT_EQ(banner->description,
            "see my new \xE2\x80\xB9"
            "b\xE2\x80\xBA"
            "dress\xE2\x80\xB9/b\xE2\x80\xBA");
  // Kept for its id, which both ReadMessage calls below use.
  auto mine = b.c->LastMessage();
  ASSERT_TRUE(mine);
  EXPECT_EQ(mine->sender.username, a.name);
  EXPECT_EQ(mine->message, "see my new <b>dress</b>") << "the record keeps the text as sent";

  EXPECT_EQ(Result([&](auto cb) { b.c->ReadMessage(a.name, mine->id, cb); }), true);
  // Only the receiver marks a message read.
  EXPECT_EQ(Result([&](auto cb) { a.c->ReadMessage(b.name, mine->id, cb); }), false);

  // B blocks A: A's next message is refused; unblocked, it goes through again.
  EXPECT_EQ(Result([&](auto cb) { b.c->FriendBlock(a.name, cb); }), true);
  // The false must come from the block: the same call between the same two players succeeds once
  // the block is removed.
  EXPECT_EQ(Result([&](auto cb) { a.c->SendMessage(b.name, "still there?", cb); }), false);
  EXPECT_EQ(Result([&](auto cb) { b.c->FriendRemoveBlock(a.name, cb); }), true);
  EXPECT_EQ(Result([&](auto cb) { a.c->SendMessage(b.name, "hello again", cb); }), true);
  // Two are the first message and "hello again". Had the refused "still there?" been stored as
  // well, the list would hold three.
  ASSERT_TRUE(env->TickUntil([&] { return b.c->GetProfile().messages->size() == 2; }));

  // Friendship removed from A's side.
  EXPECT_EQ(Result([&](auto cb) { a.c->FriendRemove(b.name, cb); }), true);
  // A's own copy of the friend list is updated after the answer, so it too is waited for.
  EXPECT_TRUE(env->TickUntil([&] { return !a.c->GetFriend(b.name); }));
}

TEST_F(TwoPlayers, BadMessagesAreRefusedWithoutLosingAnything) {
  Player a = NewPlayer("cat");
  // Each row spoils one thing. The first three have an unusable receiver with ordinary text; the
  // last three address the player's own existing account, so the receiver's name is not what is
  // wrong with them. In "bell\x07here" the escape ends at 07 because "h" is not a hex digit.
  struct Case {
    const char* what;
    std::string to, text;
  } cases[] = {
      {"unknown user", "nobody-" + Unique("x"), "hi"},
      {"no username", "a/b", "hi"},
      {"empty", "", "hi"},
      {"100 KB", a.name, std::string(100 * 1024, 'x')},
      {"control characters", a.name, std::string("bell\x07here")},
      {"empty text", a.name, ""},
  };
  for (const auto& c : cases) {
    // Adds the case's label to any failure inside the loop, since all cases share one EXPECT line.
    SCOPED_TRACE(c.what);
    EXPECT_EQ(Result([&](auto cb) { a.c->SendMessage(c.to, c.text, cb); }), false);
  }
  EXPECT_EQ(Result([&](auto cb) { a.c->FriendRequest("nobody-" + Unique("y"), cb); }), false);
  // The later cases were addressed to this same player, so a message that was refused but stored
  // anyway would show up here.
  EXPECT_EQ(a.c->GetProfile().messages->size(), 0u);
}

TEST_F(TwoPlayers, ScoresAppearInOrderAndAnAchievementCountsOnce) {
  Player a = NewPlayer("dan");
  Player b = NewPlayer("eve");
  EXPECT_EQ(Result([&](auto cb) { a.c->SendScore("style", 50, cb); }), true);
  EXPECT_EQ(Result([&](auto cb) { b.c->SendScore("style", 80, cb); }), true);

  std::optional<ASSScoreboard> board;
  a.c->LoadScoreboard(
      "style", [&](const ASSScoreboard& s) { board = s; }, 0);
  ASSERT_TRUE(env->TickUntil([&] { return board.has_value(); }));
  EXPECT_EQ(board->id, "style");
  // Ranks start at 1, so 0 means the player was not found in top10. The starting value of prev
  // lies far above any score used here, so the first row passes the order check.
  int rankA = 0, rankB = 0, last = 0;
  float prev = 1e30f;
  for (const auto& s : *board->top10) {
    // Ranks must have neither gaps nor ties: last goes up by one per row, so a board ranked 1, 2,
    // 2 fails at its third row.
    EXPECT_EQ(s.ranking, ++last) << "ranked 1, 2, 3, ...";
    EXPECT_LE(s.score, prev) << "highest first";
    prev = s.score;
    if (s.user.username == a.name) rankA = s.ranking;
    if (s.user.username == b.name) rankB = s.ranking;
  }
  ASSERT_GT(rankA, 0);
  ASSERT_GT(rankB, 0);
  // Only the relative order is checked, because the board can also hold scores of other players:
  // Eve's 80 must stand above Dan's 50, whatever their exact ranks.
  EXPECT_LT(rankB, rankA);
  // The board also carries the asking player's own entry, which must agree with the row found in
  // top10.
  EXPECT_EQ(board->yourScore.ranking, rankA);
  EXPECT_FLOAT_EQ(board->yourScore.score, 50);

  std::optional<std::tuple<float, bool, std::string>> score;
  a.c->GetScore("style", "", [&](float s, bool is, const std::string& t) { score = {s, is, t}; });
  ASSERT_TRUE(env->TickUntil([&] { return score.has_value(); }));
  EXPECT_FLOAT_EQ(std::get<0>(*score), 50);
  EXPECT_TRUE(std::get<1>(*score));

  std::optional<ASSList<ASSScoreboard>> boards;
  a.c->LoadScoreboards([&](const ASSList<ASSScoreboard>& l) { boards = l; });
  ASSERT_TRUE(env->TickUntil([&] { return boards.has_value(); }));
  // Searches for the board instead of comparing the whole list, as the server may hold others.
  EXPECT_TRUE(std::any_of((*boards)->begin(), (*boards)->end(), [](const auto& s) { return s.id == "style"; }));

  // Opened twice: open once, one notification.
  EXPECT_EQ(Result([&](auto cb) { a.c->OpenAchievement("ach_firsttruecombine", cb); }), true);
  EXPECT_EQ(Result([&](auto cb) { a.c->OpenAchievement("ach_firsttruecombine", cb); }), true);
  std::optional<ASSList<ASSAchievement>> list;
  a.c->LoadAchievements([&](const ASSList<ASSAchievement>& l) { list = l; }, "");
  ASSERT_TRUE(env->TickUntil([&] { return list.has_value(); }));
  int open = 0;
  // Adds each bool as 0 or 1, so the sum is the number of open achievements.
  for (const auto& x : **list) open += x.open;
  EXPECT_EQ(open, 1);
  EXPECT_TRUE(a.c->lastAchievementList);
  auto achievementNotes = [&] {
    int n = 0;
    for (const auto& x : *a.c->GetProfile().notifications) n += x.type == "achievement";
    return n;
  };
  // Waits for at least one and not exactly one, so that the count after the pause below is what
  // decides whether there was a duplicate.
  ASSERT_TRUE(env->TickUntil([&] { return achievementNotes() >= 1; }));
  env->TickFor(300ms);  // a second one, if the server made it, would be here by now
  EXPECT_EQ(achievementNotes(), 1);
  // B sees that A opened it; B has not.
  std::optional<ASSList<ASSAchievement>> theirs;
  // B asks with A's username and gets A's achievements, hence one open entry although B opened
  // none in this test.
  b.c->LoadAchievements([&](const ASSList<ASSAchievement>& l) { theirs = l; }, a.name);
  ASSERT_TRUE(env->TickUntil([&] { return theirs.has_value(); }));
  open = 0;
  for (const auto& x : **theirs) open += x.open;
  EXPECT_EQ(open, 1);

  // Unknown board: the callback still comes, with an empty board.
  std::optional<ASSScoreboard> none;
  a.c->LoadScoreboard(
      "no_such_board", [&](const ASSScoreboard& s) { none = s; }, 0);
  ASSERT_TRUE(env->TickUntil([&] { return none.has_value(); }));
  EXPECT_TRUE(none->id.empty());
}

TEST_F(TwoPlayers, CloudSaveFollowsThePlayerToAnEmptyFolder) {
  Player a = NewPlayer("fay");
  // Installs the cloud source, which the next line reads through its static instance.
  a.c->InstallCloudSave();
  auto* cloud = DB::ASSCloudDatabaseSource::instance;
  ASSERT_NE(cloud, nullptr);

  // No cloud file yet: a real 404.
  std::optional<bool> read;
  a.c->CloudSaveRead("/save.json", [&](bool ok, const std::vector<std::uint8_t>&) { read = ok; });
  ASSERT_TRUE(env->TickUntil([&] { return read.has_value(); }));
  EXPECT_FALSE(*read);
  ASSERT_TRUE(a.c->LastCloudError());
  EXPECT_NE(a.c->LastCloudError()->find("404"), std::string::npos);

  // Folder 1 saves.
  DB::Database::Instance()->Volume = 0.375f;
  DB::Database::Save();
  // The save has to be finished before the folder is switched, or the second folder would have
  // nothing on the server to restore.
  ASSERT_TRUE(env->TickUntil([&] { return cloud->Status == DB::DatabaseSources::STATE::SAVED; }));
  // Kept both to build the name of the second folder beside it and to switch back at the end.
  const auto folder1 = engine::DataFolder::Path();

  // Folder 2: empty, same player.
  engine::DataFolder::Set(folder1.parent_path() / (folder1.filename().string() + "-second"));
  // Fresh preferences, so that nothing kept there by the first installation can reach the second;
  // together with the new folder this stands for a new device.
  engine::Preferences::Use(std::make_unique<engine::TestPreferences>());
  // The instance in memory still holds 0.375, so it is dropped and the sources are rebuilt before
  // the cloud save is installed again. The next Instance() call then has to build its data anew.
  DB::Database::instance.reset();
  DB::Database::sources() = {std::make_shared<DB::FileDatabaseSource>("/database.json")};
  a.c->InstallCloudSave();
  // The default volume shows that the second folder really starts empty and that installing the
  // cloud save restores nothing by itself; otherwise the check after Load would prove nothing.
  EXPECT_FLOAT_EQ(DB::Database::Instance()->Volume, 1.0f);
  auto* o = MakeObject("Loader", false);
  auto* loader = o->AddComponent<DB::ASSCloudDatabaseLoader>();
  int loaded = 0;
  // Added before Load so that the event cannot fire unheard.
  loader->onServerLoad.AddListener([&] { ++loaded; });
  env->TickFor(50ms);
  loader->Load();
  ASSERT_TRUE(env->TickUntil([&] { return loaded == 1; }));
  EXPECT_FLOAT_EQ(DB::Database::Instance()->Volume, 0.375f);
  ASSERT_TRUE(DB::Database::Instance()->kestrelProfile);
  EXPECT_EQ(DB::Database::Instance()->kestrelProfile->username, a.name);
  std::error_code ec;
  // Runs while Path() still names the second folder; after the Set below it would delete the
  // suite's own. The error_code overload reports a failed removal through ec instead of throwing.
  std::filesystem::remove_all(engine::DataFolder::Path(), ec);
  engine::DataFolder::Set(folder1);  // the tests after this one keep the suite's folder
}

// The on-screen pieces: A's mailbox composer and rows, B's notification list and B's counter label.
TEST_F(TwoPlayers, CounterMailboxAndNotificationListFollowTheLiveData) {
  Player a = NewPlayer("hal");
  Player b = NewPlayer("ivy");
  auto* counterObj = MakeObject("MessageCounter", true);
  auto* label = counterObj->AddComponent<engine::Text>();
  auto* counter = counterObj->AddComponent<CustomStoreMessageCounter>();
  // Set while the object is still to be activated, so the counter starts with this period. The
  // mailbox and notification screens below follow the same order: fields first, then
  // SetActive(true).
  counter->period = 0.2f;
  counterObj->SetActive(true);

  auto child = [](const std::string& n, engine::GameObject* parent) { return engine::GameObject::Create(n, parent); };
  auto labelled = [&](const std::string& n, engine::GameObject* parent) {
    return child(n, parent)->AddComponent<engine::Text>();
  };
  auto* mailObj = MakeObject("Mailbox", true);
  auto* mailTable = child("Table", mailObj);
  auto* mailRow = child("Row", mailTable);
  // The row is a prototype that the renderer fills in, and the names matter: the checks below look
  // the children up by "Title" and "Description".
  for (const char* n : {"Title", "Description", "Time"}) labelled(n, mailRow);
  auto* composer = child("Composer", mailObj);
  composer->SetActive(false);
  auto* mail = mailObj->AddComponent<CustomStoreMessageRenderer>();
  mail->table = mailTable;
  mail->proto = mailRow;
  mail->messageUI = composer;
  mail->messageField = child("Text", composer)->AddComponent<engine::InputField>();
  mail->receiverList = labelled("To", composer);
  // The screens follow the published client: A first.
  ASS::core = std::shared_ptr<IASSCORE>(std::shared_ptr<void>(), static_cast<IASSCORE*>(a.c));
  // Activated only after ASS::core points at A's client, so the screen starts with the right
  // player. That pointer is built from an empty shared_ptr and therefore owns nothing: replacing
  // or dropping it never deletes the client.
  mailObj->SetActive(true);

  EXPECT_EQ(Result([&](auto cb) { a.c->FriendRequest(b.name, cb); }), true);
  ASSERT_TRUE(env->TickUntil([&] { return b.c->friendRequestCount.load() == 1; }));
  // The overload with a list chooses the receivers; the one without arguments sends the text in
  // messageField to them. The order is therefore receivers, text, send.
  mail->SendMessage2user(std::vector<ASSUser>{ASSUser(b.name)});
  mail->messageField->SetText("hi from the composer");
  mail->SendMessage2user();
  ASSERT_TRUE(env->TickUntil([&] { return b.c->unreadMessageCount.load() == 1; }));
  EXPECT_TRUE(mail->messageField->text().empty());
  EXPECT_FALSE(composer->activeSelf()) << "a sent message closes the composer";
  auto rowSays = [&](const std::string& part) {
    // Rows that are hidden or about to be destroyed can still be among the table's children when
    // the list is redrawn, so they are passed over. A child without a "Description" is skipped as
    // well.
    for (const auto& r : mailTable->children())
      if (r->activeSelf() && !r->IsBeingDestroyed())
        if (auto* d = r->Find("Description"); d && d->GetComponent<engine::Text>()->text().find(part) != std::string::npos)
          return true;
    return false;
  };
  ASSERT_TRUE(env->TickUntil([&] { return rowSays("hi from the composer"); })) << "A's own message is listed";

  // A refused message is reported on the banner.
  auto sendFail = [&] {
    return std::find_if(CustomStoreNotificationQueue::queue().begin(), CustomStoreNotificationQueue::queue().end(),
                        [](const auto& e) { return e.title == "Message Send Fail"; });
  };
  mail->SendMessage2user(std::vector<ASSUser>{ASSUser(b.name)});
  // A control character in the text makes the server refuse the message, as in the bad-message
  // test.
  mail->messageField->SetText(std::string("ring\x07"));
  mail->SendMessage2user();
  ASSERT_TRUE(env->TickUntil([&] { return sendFail() != CustomStoreNotificationQueue::queue().end(); }));
  EXPECT_EQ(sendFail()->description, "to : " + b.name);
  // The mailbox is switched off before ASS::core moves to B, so that it does not go on working
  // with the other player's client.
  mailObj->SetActive(false);

  // B: the request is on B's notification list, unread; reading it all clears B's count.
  ASS::core = std::shared_ptr<IASSCORE>(std::shared_ptr<void>(), static_cast<IASSCORE*>(b.c));
  // Exactly one, from the friend request, although the composer's message has reached B too:
  // messages are counted by unreadMessageCount.
  ASSERT_TRUE(env->TickUntil([&] { return b.c->unreadNotificationCount.load() == 1; }));
  auto* newsObj = MakeObject("Notifications", true);
  auto* newsTable = child("Table", newsObj);
  auto* newsRow = child("Row", newsTable);
  for (const char* n : {"Title", "Description", "Time"}) labelled(n, newsRow);
  child("Lock", newsRow);
  auto* news = newsObj->AddComponent<CustomStoreNotificationsRenderer>();
  news->table = newsTable;
  news->proto = newsRow;
  newsObj->SetActive(true);
  // Collects the visible rows built from the prototype, leaving out the prototype itself, which
  // sits in the same table and would otherwise add one to the count.
  auto newsRows = [&] {
    std::vector<engine::GameObject*> out;
    for (const auto& r : newsTable->children())
      if (r.get() != newsRow && r->activeSelf() && !r->IsBeingDestroyed()) out.push_back(r.get());
    return out;
  };
  ASSERT_TRUE(env->TickUntil([&] { return newsRows().size() == 1; }));
  // The title uses the display name, which Register set to "Name " followed by the username.
  EXPECT_EQ(newsRows()[0]->Find("Title")->GetComponent<engine::Text>()->text(),
            "Friend request from : Name " + a.name);
  EXPECT_TRUE(newsRows()[0]->Find("Lock")->activeSelf());
  news->ReadAll();
  // Checked without a tick in between, so ReadAll has to clear the count on the client at once and
  // not only after the server's answer. The rows follow in later frames, which is why the next
  // line waits.
  EXPECT_EQ(b.c->unreadNotificationCount.load(), 0);
  // The size is tested first, so element 0 is not read while the table is briefly empty during a
  // redraw.
  ASSERT_TRUE(env->TickUntil([&] { return newsRows().size() == 1 && !newsRows()[0]->Find("Lock")->activeSelf(); }));

  // B's counter: the label follows B's unread messages.
  ASSERT_TRUE(env->TickUntil([&] { return label->text() == "1"; }, 2s));
  // Written straight into B's client and not through ReadMessage, so this checks only that the
  // label follows the counter.
  b.c->unreadMessageCount = 0;
  ASSERT_TRUE(env->TickUntil([&] { return label->text().empty(); }, 2s)) << "hidden at zero";
}

TEST_F(TwoPlayers, ABurstOfOneErrorSendsOneReportAndReportsDoNotFeedThemselves) {
  Player a = NewPlayer("gus");
  ASSERT_TRUE(env->TickUntil([&] { return a.c->isDeviceLogged(); }));
  // Counts reports by the Info log entries that mention the error route, so what is measured is
  // requests made by the client.
  auto reports = [&] { return log->Count(engine::LogType::Info, "/store-api/device/analyze/error/send"); };
  // A baseline, because the log may already hold reports from setup; the checks below look only at
  // the increase.
  const int before = reports();
  for (int i = 0; i < 20; ++i) engine::Log::Error("the shop lost its stock table");
  ASSERT_TRUE(env->TickUntil([&] { return reports() == before + 1; }));
  // The wait above ends at the first report. This pause gives a second one time to appear, whether
  // from the other 19 identical errors or from the sending of the report itself.
  env->TickFor(500ms);
  EXPECT_EQ(reports(), before + 1);
  // A different error is its own report.
  engine::Log::Error("the avatar has no hair");
  ASSERT_TRUE(env->TickUntil([&] { return reports() == before + 2; }));
  // The same pause again, now for a report that repeats or sets off another: the total must stay
  // at two, one for each distinct text.
  env->TickFor(500ms);
  EXPECT_EQ(reports(), before + 2);
}

}  // namespace
}  // namespace Loom::Social
