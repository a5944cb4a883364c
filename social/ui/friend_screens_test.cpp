// The friend list's three kinds of rows and their buttons, the username box, the searcher's
// results (a failed search keeps the last ones), and the row binders.
#include <gtest/gtest.h>

#include "backend/kestrel_image_loader.h"
#include "backend/kestrel_request.h"
#include "engine/core/game_object.h"
#include "engine/core/messages.h"
#include "engine/core/scene.h"
#include "engine/net/http_request.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/input_field.h"
#include "engine/ui/text.h"
#include "engine/testing/scene_objects.h"
#include "social/ass_custom.h"
#include "social/client_register_types.h"
#include "social/ui/custom_store_friend_list.h"
#include "social/ui/custom_store_friend_searcher.h"
#include "social/testing/fake_core.h"
#include "social/ui/custom_store_notification_queue.h"
#include "social/ui/custom_store_row_binders.h"

namespace Loom::Social {
namespace {

using engine::GameObject;
using engine::testing::Label;
using engine::testing::ButtonAt;
using engine::testing::Rows;
using engine::testing::Text;
using engine::testing::Shown;
using Json = ASS_CUSTOM::Json;
using ::testing::_;

// Builds a finished request by hand, so a test can feed a reply to a screen without a network. Any
// status but 200 also gets an error text. The content type says JSON whatever the body holds,
// which lets a test pass HTML off as a JSON reply.
Kestrel::KestrelRequest Reply(long status, const std::string& body) {
  auto r = std::make_shared<engine::net::HttpResponse>();
  r->status = status;
  if (status != 200) r->error = "HTTP/1.1 " + std::to_string(status) + " Error";
  r->body = body;
  r->headers.push_back({"Content-Type", "application/json"});
  return Kestrel::KestrelRequest(r);
}

// Puts a real ASS_CUSTOM behind ASS::core, on an inactive object, so the tests can fill its
// profile directly and the screens read it from there.
class FriendScreenTest : public ::testing::Test {
 protected:
  void SetUp() override {
    RegisterSocialClientTypes();
    GameObject* holder = GameObject::Create("Social");
    holder->SetActive(false);  // never connects
    client_ = holder->AddComponent<ASS_CUSTOM>();
    client_->autoInit = false;
    // A shared_ptr with an empty owner: it points at the client but never deletes it, because the
    // component belongs to its game object in the scene.
    ASS::core = std::shared_ptr<IASSCORE>(std::shared_ptr<void>(), static_cast<IASSCORE*>(client_));
    client_->assProfile.username = "fs_me";
    // The rows show display names from this cache. It is static, so these entries outlive the
    // test; TearDown does not remove them.
    ASSUser::Username2Name.Set("fs_ayla", "Ayla");
    ASSUser::Username2Name.Set("fs_bo", "Bo");
    ASSUser::Username2Name.Set("fs_cem", "Cem");
  }
  // Runs before the fixture's members are destroyed, so the global pointer is gone before the
  // scene that holds the client.
  void TearDown() override { ASS::core.reset(); }

  // The scene is declared before its scope, so the scope ends first, while the scene still exists.
  engine::Scene scene_{"friend-screen-test"};
  engine::ScopedScene use_{scene_};
  ASS_CUSTOM* client_ = nullptr;
};

// One user of each kind gives one row of each kind, which makes the order of the groups visible:
// requests, friends, declined.
TEST_F(FriendScreenTest, RequestsThenFriendsThenDeclined) {
  client_->assProfile.friend_request = MakeList<ASSUser>({ASSUser("fs_ayla")});
  client_->assProfile.friends = MakeList<ASSUser>({ASSUser("fs_bo")});
  client_->assProfile.friend_request_declined = MakeList<ASSUser>({ASSUser("fs_cem")});
  GameObject* root = GameObject::Create("Friends");
  // Kept inactive while the hierarchy is built and the fields are set. Activating it below is what
  // draws the list; the test does not call Render before it reads the rows.
  root->SetActive(false);
  GameObject* table = GameObject::Create("Table", root);
  GameObject* proto = ButtonAt("Row", table);
  Label("Title", proto);
  GameObject::Create("RequestText", proto);
  GameObject::Create("FriendText", proto);
  GameObject::Create("Ignored", proto);
  GameObject* request = GameObject::Create("Request", proto);
  ButtonAt("Accept", request);
  ButtonAt("Ignore", request);
  GameObject* notFound = GameObject::Create("NotFound", root);
  auto* list = root->AddComponent<CustomStoreFriendList>();
  list->table = table;
  list->proto = proto;
  list->notFound = notFound;
  root->SetActive(true);
  auto rows = Rows(table);
  // The template also sits in the table, yet three rows are expected: Rows does not count it.
  ASSERT_EQ(rows.size(), 3u);
  EXPECT_EQ(Text(rows[0], "Title"), "Ayla");
  EXPECT_TRUE(Shown(rows[0], "Request"));
  EXPECT_TRUE(Shown(rows[0], "Request/Ignore"));
  EXPECT_TRUE(Shown(rows[0], "RequestText"));
  EXPECT_EQ(Text(rows[1], "Title"), "Bo");
  EXPECT_FALSE(Shown(rows[1], "Request"));
  EXPECT_TRUE(Shown(rows[1], "FriendText"));
  // A declined request is set apart by italics around the display name.
  EXPECT_EQ(Text(rows[2], "Title"), "<i>Cem</i>");
  EXPECT_TRUE(Shown(rows[2], "Request"));
  EXPECT_TRUE(Shown(rows[2], "Request/Accept"));
  EXPECT_FALSE(Shown(rows[2], "Request/Ignore"));  // a declined request offers accept only
  EXPECT_TRUE(Shown(rows[2], "Ignored"));
  for (GameObject* r : rows) EXPECT_EQ(r->GetComponent<engine::Button>()->onClick.size(), 1u);  // opens the profile
  EXPECT_FALSE(notFound->activeSelf());

  // Changing the flag does not redraw by itself, so Render is called. Of the three rows the
  // declined one drops out and two stay.
  list->show_declined = false;
  list->Render();
  EXPECT_EQ(Rows(table).size(), 2u);
  // The declined request of fs_cem is still in the profile, but show_declined is off, so the list
  // counts as empty and the notice appears.
  client_->assProfile.friend_request = MakeList<ASSUser>();
  client_->assProfile.friends = MakeList<ASSUser>();
  list->Render();
  EXPECT_TRUE(Rows(table).empty());
  EXPECT_TRUE(notFound->activeSelf());  // "no friends yet"
}

// SearchUser does two jobs depending on the box: with the box closed it opens it, with the box
// open and a name typed it takes the name, clears the field and closes the box.
TEST_F(FriendScreenTest, UsernameBoxOpensThenGoes) {
  GameObject* root = GameObject::Create("Friends");
  GameObject* box = GameObject::Create("Box", root);
  box->SetActive(false);
  auto* field = GameObject::Create("Field", box)->AddComponent<engine::InputField>();
  auto* list = root->AddComponent<CustomStoreFriendList>();
  list->input = box;
  list->SearchUser();
  EXPECT_TRUE(box->activeSelf());
  field->SetText("fs_bo");
  list->SearchUser();  // asks for the profile (no connection here) and closes the box
  EXPECT_FALSE(box->activeSelf());
  EXPECT_EQ(field->text(), "");
}

TEST_F(FriendScreenTest, SearchResultsAndAFailedSearch) {
  GameObject* root = GameObject::Create("Search");
  GameObject* table = GameObject::Create("Table", root);
  GameObject* proto = ButtonAt("Row", table);
  Label("Title", proto);
  GameObject* notFound = GameObject::Create("NotFound", root);
  auto* search = root->AddComponent<CustomStoreFriendSearcher>();
  search->table = table;
  search->proto = proto;
  search->notFound = notFound;
  // Drawn before any search: having no results yet already shows the notice.
  search->Render();
  EXPECT_TRUE(notFound->activeSelf());
  // Three entries give two rows: "c" is a string instead of an object and is skipped. The tags in
  // the second name must not reach the label, where they would act as rich text.
  search->OnResults(Reply(200, R"({"a":{"name":"Ayla","username":"fs_ayla"},"b":{"name":"<b>Bo</b>","username":"fs_bo"},"c":"junk"})"));
  auto rows = Rows(table);
  ASSERT_EQ(rows.size(), 2u);
  EXPECT_EQ(Text(rows[0], "Title"), "Ayla");
  EXPECT_EQ(Text(rows[1], "Title").find('<'), std::string::npos);
  EXPECT_FALSE(notFound->activeSelf());
  search->OnResults(Reply(500, "database down"));
  EXPECT_EQ(Rows(table).size(), 2u);  // the last results stay
  // Status 200 is not enough: a body that does not parse is treated like a failed search and keeps
  // the two rows.
  search->OnResults(Reply(200, "<html>not json</html>"));
  EXPECT_EQ(Rows(table).size(), 2u);
  // An empty object is a valid answer with no matches, so this time the old rows do go.
  search->OnResults(Reply(200, "{}"));
  EXPECT_TRUE(Rows(table).empty());
  EXPECT_TRUE(notFound->activeSelf());
}

// Search sets the waiting state and OnResults ends it. The reply is fed in by hand, and a failed
// one is used because an error must release the loading screen as well.
TEST_F(FriendScreenTest, ASecondSearchWaitsForTheFirst) {
  GameObject* root = GameObject::Create("Search");
  auto* search = root->AddComponent<CustomStoreFriendSearcher>();
  GameObject* loading = GameObject::Create("Loading");
  loading->SetActive(false);
  search->loadingScreen = loading;
  search->Search();
  EXPECT_TRUE(search->searching());
  EXPECT_TRUE(loading->activeSelf());
  search->Search();  // ignored: still the first one
  // One reply ends the wait although Search was called twice.
  search->OnResults(Reply(500, ""));
  EXPECT_FALSE(search->searching());
  EXPECT_FALSE(loading->activeSelf());  // never stuck loading
}

// Both binders listen for the same message: one turns the username into a picture path for the
// loader, the other sets the button's click.
TEST_F(FriendScreenTest, RowBindersTakeTheUsername) {
  GameObject* row = GameObject::Create("Row");
  row->AddComponent<engine::Image>();
  row->AddComponent<engine::Button>();
  auto* loader = row->AddComponent<Kestrel::KestrelImageLoader>();
  row->AddComponent<CustomStoreUsernameToImage>();
  row->AddComponent<UsernameToSendMessage>();
  auto* button = row->GetComponent<engine::Button>();
  button->onClick.AddListener([] {});
  // The return value is the number of components that took the message, here the two binders.
  EXPECT_EQ(engine::BroadcastMessage(*row, "RefleshUsername", std::string("fs_ayla")), 2);
  EXPECT_EQ(loader->url, "users/fs_ayla/profile.png");
  EXPECT_EQ(button->onClick.size(), 1u);  // the old listener replaced
}

// The add-friend button of a list row, bound by the username and then the profile the row
// fetched: a friend's row opens her profile, a stranger's sends one request and says how it went.
struct FriendAddRow {
  GameObject* row;
  GameObject* isFriend;
  GameObject* isNotFriend;
  engine::Button* button;
  ProfileToFriendAdd* add;
};
// Builds the row in the current scene, so a caller needs an open ScopedScene. It registers the
// types itself because the plain tests below have no fixture to do it; it runs once per row, so
// registration has to bear repeated calls.
FriendAddRow MakeFriendAddRow() {
  RegisterSocialClientTypes();
  GameObject* row = GameObject::Create("Row");
  auto* add = row->AddComponent<ProfileToFriendAdd>();
  auto* button = row->AddComponent<engine::Button>();
  GameObject* isFriend = GameObject::Create("FriendMark", row);
  GameObject* isNotFriend = GameObject::Create("AddMark", row);
  add->go_isFriend = isFriend;
  add->go_isNotFriend = isNotFriend;
  return {row, isFriend, isNotFriend, button, add};
}

// A profile as it arrives, and which of the two marks it should leave showing.
struct FriendAddCase {
  const char* profile;
  bool friendShown, addShown;
};

// The flag need not be a JSON boolean: the number 1 counts as a friend, and the string "false"
// does not, although it is a non-empty string.
TEST(ProfileToFriendAddTest, MarksFollowTheFriendFlag) {
  auto core = std::make_shared<::testing::NiceMock<testing::FakeCore>>();
  ASS::core = core;
  // The player is someone other than pf_ayla, so the row is not treated as her own.
  ON_CALL(*core, GetProfile()).WillByDefault(::testing::Return(ASSProfile("pf_me")));
  const FriendAddCase cases[] = {
      {R"({"friend": true, "block": false})", true, false},
      {R"({"friend": false, "block": false})", false, true},
      {R"({"friend": 1})", true, false},
      {R"({"friend": "false"})", false, true},
  };
  engine::Scene scene{"friend-add-marks"};
  engine::ScopedScene use{scene};
  for (const auto& c : cases) {
    FriendAddRow r = MakeFriendAddRow();
    // Both marks start as the opposite of what is expected, so a component that left either one
    // alone would fail.
    r.isFriend->SetActive(!c.friendShown);
    r.isNotFriend->SetActive(!c.addShown);
    EXPECT_EQ(engine::BroadcastMessage(*r.row, "RefleshUsername", std::string("pf_ayla")), 1);
    EXPECT_EQ(r.add->username(), "pf_ayla");
    EXPECT_EQ(engine::BroadcastMessage(*r.row, "RefleshProfile", std::string(c.profile)), 1);
    EXPECT_EQ(r.isFriend->activeSelf(), c.friendShown) << c.profile;
    EXPECT_EQ(r.isNotFriend->activeSelf(), c.addShown) << c.profile;
    // Friend or stranger, the row ends with exactly one click action; what differs is what it
    // does.
    EXPECT_EQ(r.button->onClick.size(), 1u) << c.profile;
  }
  // Lets go of the mock here; held by the global, it would live on into later tests.
  ASS::core.reset();
}

// The mock keeps the callback instead of answering, so the test can look at the row between the
// click and the answer, then give success or failure itself.
TEST(ProfileToFriendAddTest, AStrangersRowSendsARequestAndSaysHowItWent) {
  auto core = std::make_shared<::testing::NiceMock<testing::FakeCore>>();
  ASS::core = core;
  engine::Scene scene{"friend-add-request"};
  engine::ScopedScene use{scene};
  struct Case {
    bool ok;
    const char* title;
    const char* description;
    const char* icon;
  } cases[] = {{true, "Friend Request Sent!", "pf_ayla", "success"},
               {false, "Friend Request Send Failed!", "User not found or already sent request", "error"}};
  for (const auto& c : cases) {
    // The queue is shared by the whole program, so it is emptied for each case; otherwise the
    // count of one below would include the banner of the case before.
    CustomStoreNotificationQueue::queue().clear();
    FriendAddRow r = MakeFriendAddRow();
    engine::BroadcastMessage(*r.row, "RefleshUsername", std::string("pf_ayla"));
    engine::BroadcastMessage(*r.row, "RefleshProfile", std::string(R"({"friend": false})"));
    ASS::ResultCallback answer;
    // Set anew for each row and verified at the end of the turn, so one click must send exactly
    // one request.
    EXPECT_CALL(*core, FriendRequest("pf_ayla", _)).WillOnce([&](const std::string&, ASS::ResultCallback cb) { answer = cb; });
    r.button->onClick.Invoke();
    ASSERT_FALSE(answer.empty());
    EXPECT_TRUE(r.isNotFriend->activeSelf()) << "nothing changes before the answer";
    answer(c.ok);
    // This holds for the failed case too: the mark goes once an answer has come, whichever it is.
    EXPECT_FALSE(r.isNotFriend->activeSelf()) << "the request is out: the add mark goes";
    ASSERT_EQ(CustomStoreNotificationQueue::queue().size(), 1u);
    const auto& banner = CustomStoreNotificationQueue::queue().front();
    EXPECT_EQ(banner.title, c.title);
    EXPECT_EQ(banner.description, c.description);
    EXPECT_EQ(banner.iconURL, c.icon);
    ::testing::Mock::VerifyAndClearExpectations(core.get());
  }
  CustomStoreNotificationQueue::queue().clear();
  ASS::core.reset();
}

// Three ways to end with no offer: a profile without the flag, a body that is not JSON, and the
// player's own row, where the flag is present but the username matches GetProfile.
TEST(ProfileToFriendAddTest, ProfileWithoutFriendFlagOrOfOneselfOffersNothing) {
  auto core = std::make_shared<::testing::NiceMock<testing::FakeCore>>();
  ASS::core = core;
  ON_CALL(*core, GetProfile()).WillByDefault(::testing::Return(ASSProfile("pf_me")));
  // Any request at all fails the test, which gives the click at the end of each turn its meaning.
  EXPECT_CALL(*core, FriendRequest(_, _)).Times(0);
  engine::Scene scene{"friend-add-nothing"};
  engine::ScopedScene use{scene};
  struct Case {
    const char* username;
    const char* profile;
  } cases[] = {{"pf_ayla", R"({"block": false})"}, {"pf_ayla", "not json"}, {"pf_me", R"({"friend": false})"}};
  for (const auto& c : cases) {
    FriendAddRow r = MakeFriendAddRow();
    // With a listener already in place, the count of zero below shows that binding removed it, not
    // merely that none was added.
    r.button->onClick.AddListener([] {});  // left from an earlier binding
    r.isFriend->SetActive(false);
    engine::BroadcastMessage(*r.row, "RefleshUsername", std::string(c.username));
    engine::BroadcastMessage(*r.row, "RefleshProfile", std::string(c.profile));
    EXPECT_FALSE(r.isFriend->activeSelf()) << c.profile;
    // The add mark is checked for the player's own row alone; the other two cases make no claim
    // about it.
    if (std::string(c.username) == "pf_me") { EXPECT_FALSE(r.isNotFriend->activeSelf()) << "no add button on one's own row"; }
    EXPECT_EQ(r.button->onClick.size(), 0u) << c.username << " " << c.profile;
    r.button->onClick.Invoke();
  }
  ASS::core.reset();
}

// A board drawn again (say a shorter page) leaves nothing offered on a row until its new
// player's profile has come.
TEST(ProfileToFriendAddTest, ABoardDrawnAgainForgetsTheLastOffer) {
  auto core = std::make_shared<::testing::NiceMock<testing::FakeCore>>();
  ASS::core = core;
  EXPECT_CALL(*core, FriendRequest(_, _)).Times(0);
  engine::Scene scene{"friend-add-redrawn"};
  engine::ScopedScene use{scene};
  FriendAddRow r = MakeFriendAddRow();
  engine::BroadcastMessage(*r.row, "RefleshUsername", std::string("pf_ayla"));
  engine::BroadcastMessage(*r.row, "RefleshProfile", std::string(R"({"friend": false})"));
  // The offer must really be there first, or the checks after the redraw would pass without
  // showing anything.
  ASSERT_TRUE(r.isNotFriend->activeSelf());
  // The redraw message alone clears the row: both marks are hidden and the click is unbound, with
  // no new username or profile sent.
  EXPECT_EQ(engine::BroadcastMessage(*r.row, "RefleshScoreboard", std::string("style")), 1);
  EXPECT_FALSE(r.isNotFriend->activeSelf());
  EXPECT_FALSE(r.isFriend->activeSelf());
  EXPECT_EQ(r.button->onClick.size(), 0u);
  r.button->onClick.Invoke();
  ASS::core.reset();
}

// Uses the fixture's client instead of the mock. The client's loading screen serves as the sign
// that the click started a profile fetch, since no reply comes here.
TEST_F(FriendScreenTest, FriendsRowOpensTheirProfile) {
  GameObject* loading = GameObject::Create("Loading");
  loading->SetActive(false);
  client_->loadingScreen = loading;
  FriendAddRow r = MakeFriendAddRow();
  engine::BroadcastMessage(*r.row, "RefleshUsername", std::string("fs_ayla"));
  engine::BroadcastMessage(*r.row, "RefleshProfile", std::string(R"({"friend": true})"));
  r.button->onClick.Invoke();
  EXPECT_TRUE(loading->activeSelf()) << "the profile of fs_ayla is being fetched";
}

}  // namespace
}  // namespace Loom::Social
