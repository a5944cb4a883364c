// What the player reads about notifications, scoreboards and achievements, built from the
// service's replies; which error lines become reports; the bug report's extra text.
#include <gtest/gtest.h>

#include "engine/core/game_object.h"
#include "engine/core/scene.h"
#include "lang/dil.h"
#include "lang/register_types.h"
#include "lang/testing/dil_on_table.h"
#include "social/ass_bug_reporter.h"
#include "social/ass_custom.h"
#include "social/client_register_types.h"
#include "social/custom_store_notifications_renderer.h"
#include "social/ui/custom_store_notification_queue.h"

namespace Loom::Social {
namespace {

using Json = ASS_CUSTOM::Json;
using R = CustomStoreNotificationsRenderer;

// Gives each test its own scene and one client component, which also becomes the active client,
// ASS::core. The display-name cache, the renderer's needUpdate flag and the banner queue are
// static, so what one test leaves in them reaches the next unless it is set again or cleared.
class TextsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    RegisterSocialClientTypes();
    auto* o = engine::GameObject::Create("Client", nullptr);
    client_ = o->AddComponent<ASS_CUSTOM>();
    // Switched off before the first Tick, so the flag is already false when the component gets its
    // first frame.
    client_->autoInit = false;
    scene_.Tick(1.0 / 60);  // its first frame: from now on this is its main thread
    // Built on an empty owner, this shared_ptr points at the component without owning it, so
    // resetting or copying ASS::core never deletes the client.
    ASS::core = std::shared_ptr<IASSCORE>(std::shared_ptr<void>(), static_cast<IASSCORE*>(client_));
    // Cache entries are never removed, so this overwrites whatever an earlier test left for bob.
    // The expected texts rely on "Bobby" being different from the username.
    ASSUser::Username2Name.Set("bob", "Bobby");
    R::needUpdate = false;
  }
  // Runs before the fixture's members are destroyed. ASS::core does not keep the client alive, so
  // it is emptied here rather than left pointing at this test's component.
  void TearDown() override { ASS::core.reset(); }

  // Makes an unread notification and files its raw record under the same id in the client. A test
  // can thus put a friend in the raw record and something unrelated in the message. Using an id
  // again replaces the raw record, by default with an empty object.
  ASSNotification Note(const std::string& id, const std::string& type, const std::string& message,
                       const Json& raw = Json::object()) {
    client_->notifications_datas[id] = raw;
    ASSNotification n;
    n.id = id;
    n.type = type;
    n.message = message;
    n.status = "unread";
    return n;
  }

  engine::Scene scene_;
  ASS_CUSTOM* client_ = nullptr;
};

TEST_F(TextsTest, TitlesPerType) {
  const Json friendRaw{{"friend", "bob"}};
  struct Case {
    std::string type, title;
  } cases[] = {{"new_friend", "New Friend : Bobby"},
               {"friend_request", "Friend request from : Bobby"},
               {"achievement", "Achievement unlocked"},
               {"party_invite", "party_invite"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.type);
    // The message is just "hi", so the name can only come from the raw record: friend "bob" is
    // looked up in the cache and gives "Bobby". The last row shows that a type with no title of
    // its own comes back as the type word.
    EXPECT_EQ(R::Type2Title(Note("n1", c.type, "hi", friendRaw)), c.title);
  }
}

TEST_F(TextsTest, TitleShowsThePlaceholderUntilTheNameArrives) {
  ASSUser::Username2Name.Set("carol", ASSUser::Placeholder("carol"));
  // The title takes the cache's text as it stands, so while the placeholder is cached the player
  // reads "New Friend : $carol®".
  EXPECT_EQ(R::Type2Title(Note("n2", "new_friend", "x", Json{{"friend", "carol"}})),
            "New Friend : " + ASSUser::Placeholder("carol"));
}

TEST_F(TextsTest, ImagesPerType) {
  const Json raw{{"friend", "bob"}};
  // The raw record is empty here, so both parts of the path come from the JSON in the message.
  EXPECT_EQ(R::Type2ImageURL(Note("a", "achievement", R"({"achievement":"ach_truecombine1","game":"dress-game"})")),
            "games/dress-game/achievements/ach_truecombine1/icon.png");
  // The path uses the username, not the display name: "users/bob", although the cache holds
  // "Bobby".
  EXPECT_EQ(R::Type2ImageURL(Note("b", "friend_request", "x", raw)), "users/bob/profile.png");
  EXPECT_EQ(R::Type2ImageURL(Note("c", "new_friend", "x", raw)), "users/bob/profile.png");
  // With no picture of its own, the type word itself is returned in place of a path.
  EXPECT_EQ(R::Type2ImageURL(Note("d", "weekly", "x")), "weekly");
  // An achievement whose message is plain text has no achievement to show.
  EXPECT_EQ(R::Type2ImageURL(Note("e", "achievement", "well done")), "achievement");
}

TEST_F(TextsTest, MessagePlainTextOrAchievementName) {
  EXPECT_EQ(R::Message2String(Note("p", "weekly", "Welcome back")), "Welcome back");
  // Other JSON messages have no text of their own.
  EXPECT_EQ(R::Message2String(Note("q", "friend", R"({"friend":"bob"})")), "");
  // The achievement's name needs the list: empty first, then its name.
  client_->lastAchievementList = MakeList(
      std::vector<ASSAchievement>{{"ach_a", "First look", "", "10", true}, {"ach_b", "Full closet", "", "50", false}});
  // Raised by hand, so that the check after the call shows that finding the name lowers it again.
  R::needUpdate = true;
  // The wanted id belongs to the second record, so an answer taken from the front of the list
  // would fail.
  EXPECT_EQ(R::Message2String(Note("r", "achievement", R"({"achievement":"ach_b","game":"dress-game"})")),
            "Full closet");
  EXPECT_FALSE(R::needUpdate);
}

TEST_F(TextsTest, MessageBannersOnlyForUnreadMessagesWhileWanted) {
  struct Case {
    const char* what;
    std::string status;
    bool wanted;
    bool banner;
  } cases[] = {
      {"unread", "unread", true, true}, {"already read", "read", true, false}, {"banners off", "unread", false, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // The queue is shared by the whole process. Clearing it for each row makes its size the number
    // of banners this row raised.
    CustomStoreNotificationQueue::queue().clear();
    client_->show_message_notifications = c.wanted;
    ASSMessage m;
    // Making the user adds a cache entry only when there is none, so "Bobby" from SetUp survives
    // and becomes the banner's title.
    m.sender = ASSUser("bob");
    m.receiver = ASSUser("me");
    m.id = "m1";
    m.message = "<i>hi</i>";
    m.status = c.status;
    client_->ShowMessageToast(m);
    // Must be an ASSERT: front() below needs a queue that is not empty.
    ASSERT_EQ(CustomStoreNotificationQueue::queue().size(), c.banner ? 1u : 0u);
    if (!c.banner) continue;
    const auto& b = CustomStoreNotificationQueue::queue().front();
    EXPECT_EQ(b.title, "Bobby");
    // Each angle bracket turns into a single guillemet, three bytes in UTF-8, so "<i>" reads
    // "‹i›". CleanDisplayName makes the same replacement.
    EXPECT_EQ(b.description, "\xE2\x80\xB9i\xE2\x80\xBAhi\xE2\x80\xB9/i\xE2\x80\xBA") << "markup shown, not applied";
    EXPECT_EQ(b.buttonText, "Read");
    EXPECT_EQ(b.iconURL, "message");
  }
  CustomStoreNotificationQueue::queue().clear();
}

TEST_F(TextsTest, NotificationBannersCarryTheirTexts) {
  CustomStoreNotificationQueue::queue().clear();
  // The friend is in both places: the raw record supplies the title's name, while the JSON message
  // has no text to show and leaves the description empty.
  ASSNotification n = Note("f1", "friend_request", R"({"friend":"bob"})", Json{{"friend", "bob"}});
  client_->ShowNotificationToast(n);
  ASSERT_EQ(CustomStoreNotificationQueue::queue().size(), 1u);
  const auto& b = CustomStoreNotificationQueue::queue().front();
  EXPECT_EQ(b.title, "Friend request from : Bobby");
  EXPECT_EQ(b.description, "");
  EXPECT_EQ(b.buttonText, "Show");
  EXPECT_EQ(b.iconURL, "users/bob/profile.png");
  // Read ones, and all while banners are off, raise none.
  n.status = "read";
  client_->ShowNotificationToast(n);
  n.status = "unread";
  client_->show_notifications = false;
  client_->ShowNotificationToast(n);
  // Still the one banner from the first call. This single count covers both refused calls, the
  // read notification and the one sent with banners off.
  EXPECT_EQ(CustomStoreNotificationQueue::queue().size(), 1u);
  CustomStoreNotificationQueue::queue().clear();
}

// Statuses are free text; the game's own ("Playing Dress Up : Profile") read in the player's
// language side by side, and what the table does not know stays as the player wrote it.
TEST_F(TextsTest, StatusesAreTranslatedSideBySideAndNeverInPart) {
  DIL::RegisterLangTypes();
  DIL::Dil* dil = DIL::testing::DilOnTable(
      "English,Turkish\n"
      "Playing Dress Up,Dress Up oynuyor\n"
      "Profile,Profil\n"
      "online,\u00e7evrimi\u00e7i\n"
      "Play,Oyna\n");
  scene_.RunPendingStarts();
  // Languages are counted from 0 in the order of the table's header, so 1 is Turkish.
  dil->SetLang(1);
  const std::pair<const char*, const char*> cases[] = {
      {"Playing Dress Up : Profile", "Dress Up oynuyor : Profil"},
      {"online", "\u00e7evrimi\u00e7i"},
      {"Playing Dress Up : Round 3", "Dress Up oynuyor : Round 3"},  // a side the table does not know
      {"Playing chess", "Playing chess"},                             // never "Oynaing chess"
      {"Away : back at five : Profile", "Away : back at five : Profil"},
      {"", ""},
  };
  // A status is split at " : " and each side is looked up whole. "Away : back at five : Profile"
  // changes only in its last part, and "Playing chess" stays although "Play" is in the table.
  for (const auto& [status, shown] : cases) EXPECT_EQ(ASS_CUSTOM::TranslateStatus(status), shown) << status;
  scene_.Destroy(&dil->gameObject());
  scene_.Tick(1.0 / 60);
}

TEST(ScoreboardReply, RanksYouAndThePageEntries) {
  const Json board = Json::parse(R"({"id":"style","name":"Style","description":"Best dressed",
    "you":{"position":4,"score":77.5},"list":[{"user":"ann","score":120},{"user":"bob","score":"99"}]})");
  // The last argument is the place of the first entry on this page. The entries count up from it,
  // 21 and then 22, whatever their scores.
  ASSScoreboard b = ASS_CUSTOM::ReadScoreboard(board, "me", 21);
  EXPECT_EQ(b.id, "style");
  EXPECT_EQ(b.name, "Style");
  EXPECT_EQ(b.description, "Best dressed");
  EXPECT_TRUE(b.highest);
  EXPECT_EQ(b.yourScore.user.username, "me");
  // The service counts positions from 0 and the record from 1, so position 4 becomes place 5.
  EXPECT_EQ(b.yourScore.ranking, 5);
  EXPECT_FLOAT_EQ(b.yourScore.score, 77.5f);
  ASSERT_EQ(b.top10->size(), 2u);
  EXPECT_EQ((*b.top10)[0].user.username, "ann");
  EXPECT_EQ((*b.top10)[0].ranking, 21);
  EXPECT_FLOAT_EQ((*b.top10)[0].score, 120);
  EXPECT_EQ((*b.top10)[1].ranking, 22);
  // This score arrives as the text "99" and is still read as a number.
  EXPECT_FLOAT_EQ((*b.top10)[1].score, 99);
}

TEST(ScoreboardReply, WrongShapesGiveEmptyPartsNotACrash) {
  for (const char* text : {R"({"you":"x","list":{"a":1}})", R"({"list":[1,"two",null]})", "{}"}) {
    SCOPED_TRACE(text);
    ASSScoreboard b = ASS_CUSTOM::ReadScoreboard(Json::parse(text), "me", 1);
    // Without a usable position the place reads 1, the same as for position 0.
    EXPECT_EQ(b.yourScore.ranking, 1);
    // Allows entries of the wrong shape to be either left out or kept with a blank user. The list
    // itself must exist even when the reply has none, since it is dereferenced here.
    for (const auto& s : *b.top10) EXPECT_EQ(s.user.username, "");
  }
}

TEST(AchievementReply, OneRecordPerMemberInOrder) {
  auto list = ASS_CUSTOM::ReadAchievements(Json::parse(
      R"({"z":{"id":"ach_z","name":"Zed","description":"d","score":5,"open":true},"a":{"id":"ach_a","open":"yes"}})"));
  ASSERT_TRUE(list);
  ASSERT_EQ(list->size(), 2u);
  // "z" comes before "a" in the reply and must stay first, so a JSON type that sorts its keys
  // would fail here.
  EXPECT_EQ((*list)[0].id, "ach_z");
  EXPECT_EQ((*list)[0].score, "5");
  EXPECT_TRUE((*list)[0].open);
  EXPECT_EQ((*list)[1].id, "ach_a");
  EXPECT_FALSE((*list)[1].open);  // only a boolean true opens it
  // A reply that is not an object gives a null list, which callers can tell apart from an empty
  // one.
  EXPECT_FALSE(ASS_CUSTOM::ReadAchievements(Json::array({1, 2})));
}

TEST(ErrorReports, ABurstOfOneErrorIsReportedOnce) {
  ASS_CUSTOM::ErrorReportGate gate;
  EXPECT_TRUE(gate.Admit("disk full", 100));
  // The repeats run from 100.1 to 104.9 seconds, and each one is refused.
  for (int i = 1; i < 50; ++i) EXPECT_FALSE(gate.Admit("disk full", 100 + i * 0.1));
  EXPECT_TRUE(gate.Admit("another error", 101));
  // The wait is measured from the report admitted at 100, not from the last refused repeat at
  // 104.9, and it is over exactly at the limit. Were refused repeats to restart it, a steady error
  // would stay silent.
  EXPECT_TRUE(gate.Admit("disk full", 100 + ASS_CUSTOM::ErrorReportGate::kReportRepeatSeconds));
}

TEST(ErrorReports, AStormOfDistinctErrorsIsBounded) {
  ASS_CUSTOM::ErrorReportGate gate;
  int admitted = 0;
  // All 1000 texts come at the same time, so none can grow old and make room. Each true adds 1,
  // and the sum is the number admitted.
  for (int i = 0; i < 1000; ++i) admitted += gate.Admit("error " + std::to_string(i), 5);
  EXPECT_EQ(admitted, static_cast<int>(ASS_CUSTOM::ErrorReportGate::kMaxDistinct));
}

TEST(BugReport, ExtraNamesWhereAndWhat) {
  EXPECT_EQ(ASS_BugReporter::Extra("Crash", "Shop", "LinuxPlayer", "dress-game", "ann", "com.loom.dressup 0.1.0"),
            "Crash \n Shop\n LinuxPlayer\n dress-game\n ann\n com.loom.dressup 0.1.0");
  // An empty user name drops its whole line instead of leaving a blank one. The first separator
  // has a space on both sides of the line break, the later ones only after it.
  EXPECT_EQ(ASS_BugReporter::Extra("Crash", "Shop", "LinuxPlayer", "dress-game", "", "app 1"),
            "Crash \n Shop\n LinuxPlayer\n dress-game\n app 1");
}

}  // namespace
}  // namespace Loom::Social
