// The profile screen's actions by relation and its checks of the service's answer; the mailbox's
// rows, unread filter, marking read and composer; the friend picker's single and multiple modes.
// A client object that never connects holds the player's records.
#include <gtest/gtest.h>

#include "engine/core/game_object.h"
#include "engine/core/scene.h"
#include "engine/platform/captured_log.h"
#include "engine/ui/button.h"
#include "engine/ui/input_field.h"
#include "engine/ui/text.h"
#include "engine/ui/toggle.h"
#include "engine/testing/scene_objects.h"
#include "social/ass_custom.h"
#include "social/client_register_types.h"
#include "social/ui/custom_store_friend_selector.h"
#include "social/ui/custom_store_message_renderer.h"
#include "social/ui/custom_store_profile_viewer.h"

namespace Loom::Social {
namespace {

using engine::GameObject;
using engine::testing::Label;
using engine::testing::ButtonAt;
using engine::testing::Rows;
using engine::testing::Text;
using Json = ASS_CUSTOM::Json;

// Gives each test its own scene and a client that plays the service's shared core, with "pm_me" as
// the player. Tests write records straight into client_ or into the static shownProfile fields,
// then call the screens' methods themselves, so what they check does not wait on a reply.
class SocialScreenTest : public ::testing::Test {
 protected:
  void SetUp() override {
    RegisterSocialClientTypes();
    GameObject* holder = GameObject::Create("Social");
    holder->SetActive(false);  // never starts: no connection in these tests
    client_ = holder->AddComponent<ASS_CUSTOM>();
    client_->autoInit = false;
    // Sharing an empty shared_ptr makes a pointer with no owner count: ASS::core points at the
    // component but does not own it, and resetting it deletes nothing.
    ASS::core = std::shared_ptr<IASSCORE>(std::shared_ptr<void>(), static_cast<IASSCORE*>(client_));
    client_->assProfile.username = "pm_me";
    // Mail titles and the receiver list are expected to show these names instead of the usernames,
    // so the texts compared below depend on them.
    ASSUser::Username2Name.Set("pm_me", "Me Myself");
    ASSUser::Username2Name.Set("pm_ayla", "Ayla");
    ASSUser::Username2Name.Set("pm_bo", "Bo");
  }
  // These are statics and outlive the test; a selection, callback or mode left behind would steer
  // the next one. The core is also dropped here, while the scene still exists, because it does not
  // keep the client alive and would dangle once the object is gone.
  void TearDown() override {
    ASS::core.reset();
    ASS_CUSTOM::shownProfileData = Json();
    ASS_CUSTOM::shownProfileUsername.clear();
    CustomStoreFriendSelector::selected.clear();
    CustomStoreFriendSelector::callback = {};
    CustomStoreFriendSelector::multiple = false;
  }
  void Frames(int n) {
    for (int i = 0; i < n; ++i) scene_.Tick(1.0 / 60);
  }

  // The order of these two members matters: use_ refers to scene_, so it must be built after it
  // and destroyed before it. Both exist before SetUp creates the first object.
  engine::Scene scene_{"social-screen-test"};
  engine::ScopedScene use_{scene_};
  ASS_CUSTOM* client_ = nullptr;
};

// One profile screen with the objects the tests look at. The counters are raised by listeners that
// capture the rig by reference, so the rig has to be in scope whenever its viewer raises an event.
struct ProfileRig {
  CustomStoreProfileViewer* viewer;
  GameObject *add, *message, *remove, *block, *unblock, *accept, *sent, *status, *table, *proto;
  int online = 0, offline = 0, isFriend = 0, self = 0, blocked = 0;
};

// Builds the object tree and wires it to a viewer by hand, as a scene would. Listeners are left to
// the caller, since a reference to the local r taken here could dangle after the return.
ProfileRig MakeProfile() {
  ProfileRig r{};
  GameObject* root = GameObject::Create("Profile");
  r.viewer = root->AddComponent<CustomStoreProfileViewer>();
  r.add = ButtonAt("Add", root);
  r.message = ButtonAt("Message", root);
  r.remove = ButtonAt("Remove", root);
  r.block = ButtonAt("Block", root);
  r.unblock = ButtonAt("Unblock", root);
  r.accept = ButtonAt("Accept", root);
  r.sent = GameObject::Create("RequestSent", root);
  r.status = Label("Status", root);
  r.table = GameObject::Create("Games", root);
  // The row template is itself a child of the table, so whoever walks the table's children has to
  // tell it from real rows; it is expected to be inactive after Render.
  r.proto = GameObject::Create("Game", r.table);
  Label("Title", r.proto);
  Label("Info", r.proto);
  r.viewer->sendRequest = r.add;
  r.viewer->sendMessage = r.message;
  r.viewer->sendRemove = r.remove;
  r.viewer->sendBlock = r.block;
  r.viewer->removeBlock = r.unblock;
  r.viewer->acceptRequest = r.accept;
  r.viewer->requestSent = r.sent;
  r.viewer->Status = r.status;
  r.viewer->Name = Label("Name", root);
  r.viewer->Username = Label("Username", root);
  r.viewer->table = r.table;
  r.viewer->proto = r.proto;
  return r;
}

// Draws a new screen for each case and compares the seven objects, then the events. The table
// fixes which fact wins: being oneself hides a received request's Accept, a block hides what
// friendship or a request would show, and a received request wins over a sent one.
TEST_F(SocialScreenTest, ProfileActionsFollowTheRelation) {
  // -1: the reply has no request fields (an older server); 0 / 1: they are false / true.
  struct Case {
    const char* who;
    bool block, isFriend;
    int sent, received;
    // The expected visibility after Render, in the order of the checks below. For pm_bo with sent
    // 1 and received 0, Add goes away, Message and Block stay, and the note appears in place of
    // Accept.
    bool add, message, remove, blockButton, unblock, accept, sentNote;
  };
  const std::vector<Case> cases = {
      {"pm_me", false, false, -1, -1, false, false, false, false, false, false, false},  // oneself: no actions
      {"pm_ayla", true, false, -1, -1, false, false, false, false, true, false, false},  // blocked: only unblock
      {"pm_ayla", true, true, -1, -1, false, false, false, false, true, false, false},   // a blocked friend too
      {"pm_ayla", false, true, -1, -1, false, true, true, true, false, false, false},    // a friend
      {"pm_bo", false, false, -1, -1, true, true, false, true, false, false, false},     // a stranger: add
      {"pm_bo", false, false, 0, 0, true, true, false, true, false, false, false},       // no request either way
      {"pm_bo", false, false, 1, 0, false, true, false, true, false, false, true},       // asked: the note
      {"pm_bo", false, false, 0, 1, false, true, false, true, false, true, false},       // asked by her: accept
      {"pm_bo", false, false, 1, 1, false, true, false, true, false, true, false},       // both: accept wins
      {"pm_bo", true, false, 0, 1, false, false, false, false, true, false, false},      // blocked: no accept
      {"pm_me", false, false, 0, 1, false, false, false, false, false, false, false},    // oneself, whatever
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.who) + (c.block ? " blocked" : "") + (c.isFriend ? " friend" : "") + " sent " +
                 std::to_string(c.sent) + " received " + std::to_string(c.received));
    ProfileRig r = MakeProfile();
    r.viewer->IfOnline.AddListener([&] { ++r.online; });
    r.viewer->IfOffline.AddListener([&] { ++r.offline; });
    r.viewer->_isFriend.AddListener([&] { ++r.isFriend; });
    r.viewer->_isSelf.AddListener([&] { ++r.self; });
    r.viewer->_isBlocked.AddListener([&] { ++r.blocked; });
    ASS_CUSTOM::shownProfileUsername = c.who;
    ASS_CUSTOM::shownProfileData =
        Json{{"block", c.block}, {"friend", c.isFriend}, {"name", "Someone"}, {"status", "offline"}, {"games", Json::object()}};
    if (c.sent >= 0) ASS_CUSTOM::shownProfileData["request_sent"] = c.sent == 1;
    if (c.received >= 0) ASS_CUSTOM::shownProfileData["request_received"] = c.received == 1;
    // Render takes its input from the two statics set above, so both must be filled before the
    // call.
    r.viewer->Render();
    EXPECT_EQ(r.add->activeSelf(), c.add);
    EXPECT_EQ(r.message->activeSelf(), c.message);
    EXPECT_EQ(r.remove->activeSelf(), c.remove);
    EXPECT_EQ(r.block->activeSelf(), c.blockButton);
    EXPECT_EQ(r.unblock->activeSelf(), c.unblock);
    EXPECT_EQ(r.accept->activeSelf(), c.accept);
    EXPECT_EQ(r.sent->activeSelf(), c.sentNote);
    // The events do not exclude one another as the buttons do: the blocked friend is expected to
    // raise _isFriend and _isBlocked once each, though only Unblock is shown. On the player's own
    // profile neither is raised, only _isSelf.
    const bool self = std::string(c.who) == "pm_me";
    EXPECT_EQ(r.self, self ? 1 : 0);
    EXPECT_EQ(r.isFriend, (!self && c.isFriend) ? 1 : 0);
    EXPECT_EQ(r.blocked, (!self && c.block) ? 1 : 0);
    // The status is "offline" in all cases, so presence is reported once whatever the relation,
    // oneself and blocked users included.
    EXPECT_EQ(r.offline, 1);
    EXPECT_EQ(r.online, 0);
  }
}

// A status that is free text, not just the word "online", counts as being online and is shown as
// it came. Game titles come from the client's games record, keyed by the same ids as the profile's
// "games".
TEST_F(SocialScreenTest, ProfilePresenceAndGames) {
  ProfileRig r = MakeProfile();
  r.viewer->IfOnline.AddListener([&] { ++r.online; });
  {
    // The games record is written under its lock, and the inner block releases it before Render,
    // which takes the title "Dress Up" from that record.
    std::lock_guard lock(client_->recordsLock);
    client_->games = Json{{"dressup", {{"name", "Dress Up"}}}};
  }
  ASS_CUSTOM::shownProfileUsername = "pm_bo";
  ASS_CUSTOM::shownProfileData = Json{{"block", false}, {"friend", false}, {"name", "<i>Bo</i>"}, {"status", "Playing Dress Up"},
                                      {"games", {{"dressup", {{"ptime", "1612343100"}}}, {"other", Json::object()}}}};
  r.viewer->Render();
  EXPECT_EQ(r.online, 1);
  EXPECT_EQ(r.status->GetComponent<engine::Text>()->text(), "Playing Dress Up");
  EXPECT_EQ(r.viewer->Name->GetComponent<engine::Text>()->text().find('<'), std::string::npos);
  // Counts only live rows: the table also holds the inactive template, and a row already marked
  // for destruction may still be among the children.
  std::vector<std::string> titles;
  for (const auto& c : r.table->children())
    if (c->activeSelf() && !c->IsBeingDestroyed()) titles.push_back(c->Find("Title")->GetComponent<engine::Text>()->text());
  EXPECT_EQ(titles, (std::vector<std::string>{"Dress Up", "other"}));  // an unknown game shows its id
  EXPECT_FALSE(r.proto->activeSelf());
}

// A display name is whatever its owner typed: markup in it shows as plain text (it cannot
// colour or resize the label), and a very long one is cut short with a mark, so the screen keeps
// its layout.
TEST_F(SocialScreenTest, ProfileNameWithMarkupOrThreeHundredCharactersStaysReadable) {
  std::string arabic;
  // 300 letters make 600 bytes here, so a limit counted in bytes and one counted in letters give
  // different results.
  for (int i = 0; i < 300; ++i) arabic += "ب";  // one two-byte letter, 300 times
  struct Case {
    std::string name;
    // A piece that has to survive the clean-up. In the third case it shows that the closing
    // bracket turns into the look-alike U+203A while the letters of the tag are kept, so the
    // player can still read what was typed.
    std::string contains;
    bool cut;
  } cases[] = {
      {"<b>" + std::string(300, 'x') + "</b>", "xxxx", true},
      {arabic, "بب", true},
      {"<color=red>Bo</color> <size=90>Lind</size>", "size=90\u203aLind", false},
  };
  for (const auto& c : cases) {
    // Twenty bytes are ten whole letters of the Arabic name, so the trace does not end in half a
    // character.
    SCOPED_TRACE(c.name.substr(0, 20));
    ProfileRig r = MakeProfile();
    ASS_CUSTOM::shownProfileUsername = "pm_bo";
    ASS_CUSTOM::shownProfileData =
        Json{{"block", false}, {"friend", false}, {"name", c.name}, {"status", "offline"}, {"games", Json::object()}};
    r.viewer->Render();
    const std::string shown = r.viewer->Name->GetComponent<engine::Text>()->text();
    EXPECT_EQ(shown.find('<'), std::string::npos) << shown;
    EXPECT_NE(shown.find(c.contains), std::string::npos) << shown;
    std::size_t letters = 0;
    // Counts characters, not bytes: a UTF-8 continuation byte has 10 as its top bits and is passed
    // over. The Arabic letter is 0xD8 0xA8; 0xD8 & 0xC0 is 0xC0 and counts, 0xA8 & 0xC0 is 0x80
    // and does not.
    for (unsigned char b : shown) letters += (b & 0xC0) != 0x80;
    // U+2026 takes three bytes in UTF-8. The size test comes first because size() - 3 is unsigned
    // and would wrap on a shorter text, making compare throw.
    const bool cut = shown.size() >= 3 && shown.compare(shown.size() - 3, 3, "\u2026") == 0;
    EXPECT_EQ(cut, c.cut) << shown;
    // The mark counts as one letter in this sum, hence 61 and not 60.
    EXPECT_LE(letters, 61u) << "at most 60 letters and the mark";
    EXPECT_TRUE(r.add->activeSelf()) << "the rest of the screen is drawn as usual";
  }
}

// Each object adds the next key, so the expected warnings also fix the order of the checks: block,
// friend, name, status, games. The checks must all pass before anything is drawn: in the case that
// lacks only "games" a name is there, yet the label stays empty. An answer that is no object at
// all fails at the first check.
TEST_F(SocialScreenTest, ProfileAnswerWithMissingPartsLeavesTheScreen) {
  struct Case {
    Json data;
    const char* message;
  };
  const std::vector<Case> cases = {
      {Json::object(), "block data not found"},
      {Json{{"block", false}}, "friend data not found"},
      {Json{{"block", false}, {"friend", false}}, "name data not found"},
      {Json{{"block", false}, {"friend", false}, {"name", "x"}}, "status data not found"},
      {Json{{"block", false}, {"friend", false}, {"name", "x"}, {"status", "online"}}, "games data not found"},
      {Json("not an object"), "block data not found"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.message);
    ProfileRig r = MakeProfile();
    ASS_CUSTOM::shownProfileUsername = "pm_bo";
    ASS_CUSTOM::shownProfileData = c.data;
    engine::CapturedLog log;
    r.viewer->Render();
    EXPECT_TRUE(log.Has(engine::LogType::Warning, {c.message}));
    EXPECT_TRUE(r.add->activeSelf());  // untouched
    EXPECT_EQ(r.viewer->Name->GetComponent<engine::Text>()->text(), "");
  }
}

// All six parameters are strings, so a swapped pair still compiles; keep the order sender,
// receiver, id, time, status, text.
ASSMessage Msg(const std::string& from, const std::string& to, const std::string& id, const std::string& time,
               const std::string& status, const std::string& text) {
  ASSMessage m;
  m.sender.username = from;
  m.receiver.username = to;
  m.id = id;
  m.time = time;
  m.status = status;
  m.message = text;
  return m;
}

struct MailRig {
  CustomStoreMessageRenderer* mail;
  GameObject *table, *proto, *notFound, *composer;
  engine::Toggle* unread;
  engine::InputField* field;
  engine::Text* receivers;
};

// Builds the mailbox inactive and switches it on last, so the renderer has its fields set by the
// time it is enabled. Tests that expect rows put the messages into the client's profile before
// calling this.
MailRig MakeMail() {
  MailRig r{};
  GameObject* root = GameObject::Create("Mail");
  root->SetActive(false);
  r.table = GameObject::Create("Table", root);
  r.proto = GameObject::Create("Row", r.table);
  for (const char* n : {"Title", "Description", "Time"}) Label(n, r.proto);
  ButtonAt("Click", r.proto);
  ButtonAt("Reply", r.proto);
  ButtonAt("Image", r.proto);
  GameObject* lock = GameObject::Create("Lock", r.proto);
  ButtonAt("Unread", lock);
  r.notFound = GameObject::Create("NotFound", root);
  r.composer = GameObject::Create("Composer", root);
  // The composer starts closed. This matters to SendMessage2user without arguments, which sends
  // when the composer is open and opens the friend picker when it is closed.
  r.composer->SetActive(false);
  r.field = GameObject::Create("Field", r.composer)->AddComponent<engine::InputField>();
  r.receivers = Label("To", r.composer)->GetComponent<engine::Text>();
  r.unread = GameObject::Create("UnreadOnly", root)->AddComponent<engine::Toggle>();
  r.unread->SetIsOnWithoutNotify(false);
  r.mail = root->AddComponent<CustomStoreMessageRenderer>();
  r.mail->table = r.table;
  r.mail->proto = r.proto;
  r.mail->notFound = r.notFound;
  r.mail->messageUI = r.composer;
  r.mail->messageField = r.field;
  r.mail->receiverList = r.receivers;
  r.mail->unreadOnly = r.unread;
  root->SetActive(true);
  return r;
}

// The messages go in oldest first, so the rows are expected as m3, m2, m1. A received message is
// titled with its sender and a colon, an own one with sender > receiver. The lock needs both
// conditions, received and unread: m2 is unread but own, m1 is received but read, so only m3 has
// it.
TEST_F(SocialScreenTest, MailboxListsNewestFirstWithWhoWroteToWhom) {
  client_->assProfile.messages = MakeList<ASSMessage>({
      Msg("pm_ayla", "pm_me", "m1", "1612343100", "read", "hello"),
      Msg("pm_me", "pm_ayla", "m2", "1612343200", "unread", "hi back"),
      Msg("pm_bo", "pm_me", "m3", "1612343300", "unread", "<b>look</b>"),
  });
  MailRig r = MakeMail();
  // Nothing here calls Render; the frame lets the screen that was just enabled draw itself.
  Frames(1);
  auto rows = Rows(r.table);
  ASSERT_EQ(rows.size(), 3u);
  EXPECT_EQ(Text(rows[0], "Title"), "Bo :");
  EXPECT_TRUE(rows[0]->Find("Lock")->activeSelf());
  EXPECT_EQ(Text(rows[1], "Title"), "Me Myself > Ayla");
  EXPECT_FALSE(rows[1]->Find("Lock")->activeSelf());  // own messages carry no lock nor reply
  EXPECT_FALSE(rows[1]->Find("Reply")->activeSelf());
  EXPECT_EQ(Text(rows[2], "Title"), "Ayla :");
  EXPECT_FALSE(rows[2]->Find("Lock")->activeSelf());
  EXPECT_FALSE(r.notFound->activeSelf());
  EXPECT_FALSE(r.proto->activeSelf());
}

// The only unread message is the player's own, which the filter does not take for unread mail.
// Finding nothing, Render shows the notice and turns the filter off by itself, so that the next
// Render lists both messages instead of leaving the player with an empty box.
TEST_F(SocialScreenTest, MailboxUnreadOnlyWithNothingUnreadSwitchesOff) {
  client_->assProfile.messages = MakeList<ASSMessage>({
      Msg("pm_ayla", "pm_me", "m1", "100", "read", "hello"),
      Msg("pm_me", "pm_ayla", "m2", "200", "unread", "own, unread"),
  });
  MailRig r = MakeMail();
  r.unread->SetIsOn(true);
  r.mail->Render();
  EXPECT_TRUE(r.notFound->activeSelf());
  EXPECT_FALSE(r.unread->isOn());
  r.mail->Render();
  EXPECT_EQ(Rows(r.table).size(), 2u);
}

// Status and count follow different rules. ReadAll turns every unread message to "read", the
// player's own included, but the count goes down only for those from others: m2 and m3 are both
// marked, and the count moves from 1 to 0, not to -1.
TEST_F(SocialScreenTest, ReadingMarksOnlyUnreadMessagesAndCountsOnlyOthers) {
  client_->assProfile.messages = MakeList<ASSMessage>({
      Msg("pm_ayla", "pm_me", "m1", "100", "read", "old"),
      Msg("pm_bo", "pm_me", "m2", "200", "unread", "new"),
      Msg("pm_me", "pm_bo", "m3", "300", "unread", "mine"),
  });
  // Set by hand to agree with the list, where m2 is the one unread message from somebody else.
  client_->unreadMessageCount = 1;
  CustomStoreMessageRenderer::MarkRead(client_->GetProfile().messages->at(0), {});
  EXPECT_EQ(client_->unreadMessageCount.load(), 1);  // already read: nothing changes
  MailRig r = MakeMail();
  r.mail->ReadAll();
  EXPECT_EQ(client_->unreadMessageCount.load(), 0);  // the own unread message is not in the count
  for (const auto& m : *client_->GetProfile().messages) EXPECT_EQ(m.status, "read") << m.id;
  // With nothing left unread a second pass must leave the count at 0 and not take it below.
  r.mail->ReadAll();
  EXPECT_EQ(client_->unreadMessageCount.load(), 0);
}

TEST_F(SocialScreenTest, ComposerListsReceiversAndCancelClearsIt) {
  MailRig r = MakeMail();
  ASSUser ayla, bo;
  ayla.username = "pm_ayla";
  bo.username = "pm_bo";
  // Given receivers, the call opens the composer and sends nothing yet; the text is typed
  // afterwards and the call without arguments sends it.
  r.mail->SendMessage2user({ayla, bo});
  EXPECT_TRUE(r.composer->activeSelf());
  // Each receiver is put on a line of its own with the break in front, so the text begins with an
  // empty line.
  EXPECT_EQ(r.receivers->text(), "\nAyla\nBo");
  EXPECT_EQ(r.mail->receivers().size(), 2u);
  r.field->SetText("see you");
  r.mail->CancelMessage();
  EXPECT_FALSE(r.composer->activeSelf());
  EXPECT_EQ(r.field->text(), "");
}

// A message the service refuses comes back into the composer for those it did not reach, so
// the player can send it again instead of typing it anew.
TEST_F(SocialScreenTest, ARefusedMessageComesBackIntoTheComposer) {
  MailRig r = MakeMail();
  ASSUser bad1("not a name!"), bad2("nor this?");
  r.mail->SendMessage2user({bad1, bad2});
  r.field->SetText("see you at eight");
  // The refusal comes back within this call, which is why the composer can be checked without
  // running a frame.
  r.mail->SendMessage2user();  // both refused at once: neither is a username
  EXPECT_TRUE(r.composer->activeSelf());
  EXPECT_EQ(r.field->text(), "see you at eight");
  EXPECT_EQ(r.mail->receivers().size(), 2u);

  // Clears the two receivers of the first part, so that the single one counted at the end can only
  // come from the second.
  r.mail->CancelMessage();
  r.mail->SendMessage2user({bad1});
  r.field->SetText("\x01");  // refused: a control character
  r.mail->SendMessage2user();
  ASSERT_TRUE(r.composer->activeSelf());
  EXPECT_EQ(r.field->text(), "\x01");
  ASSERT_EQ(r.mail->receivers().size(), 1u);
  // The receivers are keyed by username, and a refused one is kept exactly as it was given.
  EXPECT_EQ(r.mail->receivers().begin()->first, "not a name!");
}

// Follows the whole path: sending with the composer closed shows the picker, presses toggle
// friends, and Done closes the picker and opens the composer for those still selected. Ayla stays
// selected and Bo is taken off again, so only Ayla is listed.
TEST_F(SocialScreenTest, SendWithTheComposerClosedOpensThePickerInMultipleMode) {
  MailRig r = MakeMail();
  GameObject* pickerObject = GameObject::Create("Picker");
  pickerObject->SetActive(false);
  GameObject* table = GameObject::Create("Table", pickerObject);
  GameObject* proto = GameObject::Create("Row", table);
  proto->AddComponent<engine::Button>();
  Label("Title", proto);
  GameObject::Create("Selected", proto);
  auto* picker = pickerObject->AddComponent<CustomStoreFriendSelector>();
  picker->table = table;
  picker->proto = proto;
  // The mailbox is given the picker's object, which is still inactive; the send below is what
  // switches it on. Its table and row template therefore have to be wired by now.
  r.mail->friendSelector = pickerObject;
  ASSUser ayla("pm_ayla"), bo("pm_bo");
  // The friends must be in the profile before the picker opens, as it fills its rows then.
  client_->assProfile.friends = MakeList<ASSUser>({ayla, bo});
  r.mail->SendMessage2user();
  ASSERT_TRUE(pickerObject->activeSelf());
  EXPECT_TRUE(CustomStoreFriendSelector::multiple);
  auto rows = Rows(table);
  ASSERT_EQ(rows.size(), 2u);
  rows[0]->GetComponent<engine::Button>()->Press();
  rows[1]->GetComponent<engine::Button>()->Press();
  EXPECT_TRUE(rows[0]->Find("Selected")->activeSelf());
  EXPECT_TRUE(rows[1]->Find("Selected")->activeSelf());
  rows[1]->GetComponent<engine::Button>()->Press();  // unselect
  EXPECT_FALSE(rows[1]->Find("Selected")->activeSelf());
  picker->Done();
  EXPECT_FALSE(pickerObject->activeSelf());
  EXPECT_TRUE(r.composer->activeSelf());
  EXPECT_EQ(r.receivers->text(), "\nAyla");
}

// In single mode, which the fixture restores after each test, pressing a second friend replaces
// the first instead of adding to it. Cancel answers the waiting callback with false and then lets
// go of it, so it cannot be told twice.
TEST_F(SocialScreenTest, PickerSingleModeKeepsOneAndCancelTellsFalse) {
  GameObject* pickerObject = GameObject::Create("Picker");
  pickerObject->SetActive(false);
  GameObject* table = GameObject::Create("Table", pickerObject);
  GameObject* proto = GameObject::Create("Row", table);
  proto->AddComponent<engine::Button>();
  GameObject::Create("Selected", proto);
  GameObject* notFound = GameObject::Create("NotFound", pickerObject);
  auto* picker = pickerObject->AddComponent<CustomStoreFriendSelector>();
  picker->table = table;
  picker->proto = proto;
  picker->notFound = notFound;
  pickerObject->SetActive(true);
  EXPECT_TRUE(notFound->activeSelf());  // no friends yet
  client_->assProfile.friends = MakeList<ASSUser>({ASSUser("pm_ayla"), ASSUser("pm_bo")});
  // Starts empty to tell a callback that never ran from one that ran with false.
  std::optional<bool> told;
  CustomStoreFriendSelector::callback = ASS::ResultCallback([&](bool ok) { told = ok; });
  // The friends arrived after the screen was first drawn, so it has to be drawn again for the
  // notice to go away.
  picker->Render(true);
  EXPECT_FALSE(notFound->activeSelf());
  picker->Press(ASSUser("pm_ayla"));
  picker->Press(ASSUser("pm_bo"));
  EXPECT_EQ(CustomStoreFriendSelector::selected.size(), 1u);
  EXPECT_EQ(CustomStoreFriendSelector::selected.count("pm_bo"), 1u);
  picker->Cancel();
  EXPECT_EQ(told, std::optional<bool>(false));
  EXPECT_TRUE(CustomStoreFriendSelector::callback.empty());
}

}  // namespace
}  // namespace Loom::Social
