// The notification list: one row per notification, newest first, with the title, text, time,
// unread mark and picture its type calls for; the unread-only filter; what a row's tap opens;
// reading everything; and the list's behaviour when a reply or a delivery comes late. A client
// object that never connects holds the player's records; the two requests the list makes are
// held by the test, to be answered when it chooses.
#include <gtest/gtest.h>

#include "engine/assets/assets.h"
#include "engine/core/game_object.h"
#include "engine/core/scene.h"
#include "engine/platform/captured_log.h"
#include "engine/ui/button.h"
#include "engine/ui/text.h"
#include "engine/ui/toggle.h"
#include "engine/testing/scene_objects.h"
#include "lang/dil.h"
#include "lang/dil_dictionary.h"
#include "lang/dil_ignore.h"
#include "lang/register_types.h"
#include "lang/testing/dil_on_table.h"
#include "social/ass_custom.h"
#include "social/client_register_types.h"
#include "social/custom_store_notifications_renderer.h"
#include "social/ui/time_util.h"

namespace Loom::Social {
namespace {

using engine::GameObject;
using engine::testing::Label;
using engine::testing::Rows;
using engine::testing::Text;
using Json = ASS_CUSTOM::Json;

// The client with its achievement and read requests held instead of sent.
class HeldClient : public ASS_CUSTOM {
  DRESSUP_COMPONENT(HeldClient, ASS_CUSTOM)

 public:
  std::vector<ASS::AchievementsCallback> achievementAsks;
  std::vector<std::string> readIds;
  void LoadAchievements(ASS::AchievementsCallback callback, const std::string&) override {
    achievementAsks.push_back(std::move(callback));
  }
  void ReadNotification(const std::string& id, ASS::ResultCallback) override { readIds.push_back(id); }
  static void Reflect(engine::TypeBuilder<HeldClient>&) {}
};

ASSNotification Note(const std::string& id, const std::string& type, const std::string& message,
                     const std::string& status, const std::string& time) {
  return ASSNotification{id, type, message, status, time};
}

struct ListRig {
  CustomStoreNotificationsRenderer* list;
  GameObject *root, *table, *proto, *notFound, *loading;
  engine::Toggle* unread;
};

class NotificationListTest : public ::testing::Test {
 protected:
  void SetUp() override {
    RegisterSocialClientTypes();
    static bool registered = false;
    if (!registered) engine::Register<HeldClient>("Test.HeldNotificationClient");
    registered = true;
    GameObject* holder = GameObject::Create("Social");
    holder->SetActive(false);  // never starts: no connection in these tests
    client_ = holder->AddComponent<HeldClient>();
    client_->autoInit = false;
    client_->game_id = "dress-game";
    ASS::core = std::shared_ptr<IASSCORE>(std::shared_ptr<void>(), static_cast<IASSCORE*>(client_));
    client_->assProfile.username = "nl_me";
    ASSUser::Username2Name.Set("nl_ann", "Ann Player");
    ASSUser::Username2Name.Set("nl_bo", "Bo");
    CustomStoreNotificationsRenderer::needUpdate = false;
  }
  void TearDown() override {
    ASS::core.reset();
    CustomStoreNotificationsRenderer::needUpdate = false;
  }
  void Frames(int n) {
    for (int i = 0; i < n; ++i) scene_.Tick(1.0 / 60);
  }
  // A notification the service sent, with its raw members, as the listener keeps it.
  void Deliver(const ASSNotification& n, const std::string& friendName = "") {
    Json raw{{"type", n.type}, {"status", n.status}, {"time", n.time}, {"message", n.message}};
    if (!friendName.empty()) raw["friend"] = friendName;
    client_->notifications_datas[n.id] = raw;
    std::vector<ASSNotification> list = *client_->assProfile.notifications;
    list.push_back(n);
    client_->assProfile.notifications = MakeList(std::move(list));
    if (n.status == "unread") ++client_->unreadNotificationCount;
  }
  ListRig Make(bool open = true) {
    ListRig r{};
    r.root = GameObject::Create("Notifications");
    r.root->SetActive(false);
    r.table = GameObject::Create("Table", r.root);
    r.proto = GameObject::Create("Row", r.table);
    r.proto->AddComponent<engine::Button>();
    for (const char* n : {"Title", "Description", "Time"}) Label(n, r.proto);
    GameObject::Create("Lock", r.proto);
    r.notFound = GameObject::Create("NotFound", r.root);
    r.loading = GameObject::Create("Loading", r.root);
    r.loading->SetActive(false);
    r.unread = GameObject::Create("UnreadOnly", r.root)->AddComponent<engine::Toggle>();
    r.unread->SetIsOnWithoutNotify(false);
    r.list = r.root->AddComponent<CustomStoreNotificationsRenderer>();
    r.list->table = r.table;
    r.list->proto = r.proto;
    r.list->notFound = r.notFound;
    r.list->loadingScreen = r.loading;
    r.list->openOnly = r.unread;
    if (open) {
      r.root->SetActive(true);
      Frames(1);
    }
    return r;
  }

  engine::Scene scene_{"notification-list-test"};
  engine::ScopedScene use_{scene_};
  HeldClient* client_ = nullptr;
};

TEST_F(NotificationListTest, EachTypeShowsItsTitleTextAndPicture) {
  client_->lastAchievementList = MakeList<ASSAchievement>({ASSAchievement{"a7", "First outfit", "Wear a dress", ""}});
  struct Case {
    ASSNotification note;
    const char* friendName;
    std::string title, text, picture;
  };
  const auto now = std::chrono::duration_cast<std::chrono::seconds>(TimeUtil::Clock::now().time_since_epoch()).count();
  const std::string fiveMinutesAgo = std::to_string(now - 5 * 60 - 10);
  const std::vector<Case> cases = {
      {Note("n1", "friend_request", "nl_ann wants to be your friend", "unread", fiveMinutesAgo), "nl_ann",
       "Friend request from : Ann Player", "Ann Player wants to be your friend", "users/nl_ann/profile.png"},
      {Note("n2", "new_friend", "nl_bo accepted your friend request", "read", "200"), "nl_bo", "New Friend : Bo",
       "Bo accepted your friend request", "users/nl_bo/profile.png"},
      {Note("n3", "achievement", R"({"achievement":"a7","game":"dress-game"})", "unread", "300"), "",
       "Achievement unlocked", "First outfit", "games/dress-game/achievements/a7/icon.png"},
      // A type the game does not know: its own word as the title, and as a picture name the
      // loader does not find (its placeholder shows).
      {Note("n4", "gift_box", "a present", "unread", "400"), "", "gift_box", "a present", "gift_box"},
      // An object the game cannot read as text: no text rather than raw JSON.
      {Note("n5", "gift_box", R"({"box":1})", "unread", "500"), "", "gift_box", "", "gift_box"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.note.id);
    Deliver(c.note, c.friendName);
    EXPECT_EQ(CustomStoreNotificationsRenderer::Type2Title(c.note), c.title);
    EXPECT_EQ(CustomStoreNotificationsRenderer::Message2String(c.note), c.text);
    EXPECT_EQ(CustomStoreNotificationsRenderer::Type2ImageURL(c.note), c.picture);
  }
  ListRig r = Make();
  auto rows = Rows(r.table);
  ASSERT_EQ(rows.size(), cases.size());
  // Newest first: the last delivered is on top.
  for (std::size_t i = 0; i < rows.size(); ++i) {
    const Case& c = cases[cases.size() - 1 - i];
    SCOPED_TRACE(c.note.id);
    EXPECT_EQ(Text(rows[i], "Title"), c.title);
    EXPECT_EQ(Text(rows[i], "Description"), c.text);
    // Recent news says how long ago; older news its date.
    EXPECT_EQ(Text(rows[i], "Time"), c.note.id == "n1" ? "5 minutes ago" : TimeUtil::ParseTime(c.note.time));
    EXPECT_EQ(rows[i]->Find("Lock")->activeSelf(), c.note.status == "unread");
  }
  EXPECT_FALSE(r.notFound->activeSelf());
  EXPECT_FALSE(r.proto->activeSelf());
}

TEST_F(NotificationListTest, EmptyListSaysSoAndUnreadOnlyWithNothingUnreadSwitchesOff) {
  ListRig r = Make();
  EXPECT_TRUE(Rows(r.table).empty());
  EXPECT_TRUE(r.notFound->activeSelf());

  Deliver(Note("n1", "gift_box", "old news", "read", "100"));
  Deliver(Note("n2", "gift_box", "fresh news", "unread", "200"));
  r.unread->SetIsOnWithoutNotify(true);
  r.list->Render();
  ASSERT_EQ(Rows(r.table).size(), 1u);
  EXPECT_EQ(Text(Rows(r.table)[0], "Description"), "fresh news");

  r.list->ReadAll();
  Frames(1);
  EXPECT_TRUE(r.notFound->activeSelf());
  EXPECT_FALSE(r.unread->isOn()) << "nothing unread: the filter lets go";
  r.list->Render();
  EXPECT_EQ(Rows(r.table).size(), 2u);
}

TEST_F(NotificationListTest, ARowOpensTheScreenItsTypeCallsFor) {
  GameObject* friends = GameObject::Create("Friends");
  GameObject* achievements = GameObject::Create("Achievements");
  client_->friendsScreen = friends;
  client_->AchievementsScreen = achievements;
  client_->lastAchievementList = MakeList<ASSAchievement>();
  struct Case {
    const char* type;
    bool friendsShown, achievementsShown;
  };
  const std::vector<Case> cases = {
      {"friend_request", true, false}, {"new_friend", true, false}, {"achievement", false, true},
      {"friend", false, false},        {"gift_box", false, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.type);
    friends->SetActive(false);
    achievements->SetActive(false);
    client_->assProfile.notifications = MakeList<ASSNotification>();
    Deliver(Note(std::string("n_") + c.type, c.type, "something", "unread", "100"), "nl_ann");
    ListRig r = Make();
    auto rows = Rows(r.table);
    ASSERT_EQ(rows.size(), 1u);
    rows[0]->GetComponent<engine::Button>()->Press();
    EXPECT_EQ(friends->activeSelf(), c.friendsShown);
    EXPECT_EQ(achievements->activeSelf(), c.achievementsShown);
    scene_.Destroy(r.root);
    Frames(1);
  }
}

TEST_F(NotificationListTest, ReadAllMarksEveryOneReadOnTheServiceAndLowersTheCountForUnreadOnes) {
  Deliver(Note("n1", "gift_box", "one", "unread", "100"));
  Deliver(Note("n2", "gift_box", "two", "read", "200"));
  Deliver(Note("n3", "gift_box", "three", "unread", "300"));
  ASSERT_EQ(client_->unreadNotificationCount.load(), 2);
  ListRig r = Make();
  ASSERT_EQ(Rows(r.table).size(), 3u);
  EXPECT_TRUE(Rows(r.table)[0]->Find("Lock")->activeSelf());

  r.list->ReadAll();
  EXPECT_EQ(client_->unreadNotificationCount.load(), 0);
  // Every one is told read, the read one too (the service keeps what it has).
  EXPECT_EQ(client_->readIds, (std::vector<std::string>{"n1", "n2", "n3"}));
  for (const auto& n : *client_->GetProfile().notifications) EXPECT_EQ(n.status, "read") << n.id;
  Frames(1);
  for (GameObject* row : Rows(r.table)) EXPECT_FALSE(row->Find("Lock")->activeSelf()) << row->name();

  // Again: the count stays at 0, never below.
  r.list->ReadAll();
  EXPECT_EQ(client_->unreadNotificationCount.load(), 0);
}

TEST_F(NotificationListTest, AnAchievementNameShowsLoadingUntilTheListArrivesAndNotForGoodWhenItFails) {
  Deliver(Note("n1", "achievement", R"({"achievement":"a7","game":"dress-game"})", "unread", "100"));
  ListRig r = Make();
  ASSERT_EQ(client_->achievementAsks.size(), 1u) << "the names are asked for";
  EXPECT_TRUE(r.loading->activeSelf());
  Frames(3);
  EXPECT_EQ(client_->achievementAsks.size(), 1u) << "asked once while waiting";

  // The service fails: the list stops waiting.
  engine::CapturedLog log;
  client_->achievementAsks[0](MakeList<ASSAchievement>());
  Frames(1);
  EXPECT_FALSE(CustomStoreNotificationsRenderer::needUpdate);
  EXPECT_FALSE(r.loading->activeSelf()) << "not stuck in loading";
  r.list->Render();
  ASSERT_EQ(client_->achievementAsks.size(), 2u) << "a later drawing asks again";
  EXPECT_TRUE(log.Has(engine::LogType::Warning, {"achievement names"}));

  // This time the names come: the row shows its achievement's name and the waiting ends.
  client_->lastAchievementList = MakeList<ASSAchievement>({ASSAchievement{"a7", "First outfit", "Wear a dress", ""}});
  client_->achievementAsks[1](client_->lastAchievementList);
  Frames(1);
  EXPECT_FALSE(r.loading->activeSelf());
  ASSERT_EQ(Rows(r.table).size(), 1u);
  EXPECT_EQ(Text(Rows(r.table)[0], "Description"), "First outfit");
}

TEST_F(NotificationListTest, AnOpenListIsWrittenAgainInTheLanguageChosen) {
  DIL::RegisterLangTypes();
  DIL::Dil* dil = DIL::testing::DilOnTable(
      "English,Turkish,Spanish,Arabic\n"
      "\"Friend request from : \",\"Arkada\u015fl\u0131k iste\u011fi : \",\"Solicitud de amistad de : \",\"x : \"\n"
      "${name} wants to be your friend,${name} arkada\u015f\u0131n olmak istiyor,${name} quiere ser tu amiga,x\n");
  scene_.RunPendingStarts();
  Deliver(Note("n1", "friend_request", "hello", "unread", "100"), "nl_ann");
  // As on the screen: the language system leaves the rows' labels to the list.
  ListRig r = Make(false);
  for (const char* n : {"Title", "Description", "Time"}) r.proto->Find(n)->AddComponent<DIL::DilIgnore>();
  r.root->SetActive(true);
  Frames(1);
  ASSERT_EQ(Rows(r.table).size(), 1u);
  EXPECT_EQ(Text(Rows(r.table)[0], "Title"), "Friend request from : Ann Player");
  dil->SetLang(2);
  Frames(1);
  ASSERT_EQ(Rows(r.table).size(), 1u);
  EXPECT_EQ(Text(Rows(r.table)[0], "Title"), "Solicitud de amistad de : Ann Player");
  // The server's English sentence is said again in the player's language, around the username.
  EXPECT_EQ(Text(Rows(r.table)[0], "Description"), "Ann Player quiere ser tu amiga");
  scene_.Destroy(&dil->gameObject());
  Frames(1);
}

TEST_F(NotificationListTest, ADeliveryAfterTheScreenClosedOrWentDrawsNothing) {
  const std::size_t before = client_->notificationCallbacks.size();
  ListRig r = Make();
  EXPECT_EQ(client_->notificationCallbacks.size(), before + 1);
  r.root->SetActive(false);
  EXPECT_EQ(client_->notificationCallbacks.size(), before) << "a closed list no longer listens";

  // Told anyway (a delivery already under way): nothing drawn while closed, all of it on opening.
  Deliver(Note("n1", "gift_box", "late news", "unread", "100"));
  r.list->callback(client_->GetProfile().notifications->back());
  Frames(2);
  EXPECT_TRUE(Rows(r.table).empty());
  r.root->SetActive(true);
  Frames(1);
  EXPECT_EQ(Rows(r.table).size(), 1u);

  // The screen is gone before the posted redraw runs.
  r.list->callback(client_->GetProfile().notifications->back());
  scene_.Destroy(r.root);
  Frames(3);
}

}  // namespace
}  // namespace Loom::Social
