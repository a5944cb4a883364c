// The records the sign-in's live listeners keep, fed with deliveries as the backend client makes
// them: relations from the profile document, messages with their unread count, notifications
// with theirs and the first one of the client's life announced to nobody.
#include <gtest/gtest.h>

#include "engine/core/game_object.h"
#include "engine/core/scene.h"
#include "social/ass_custom.h"
#include "social/client_register_types.h"

namespace Loom::Social {

// Calls the listener handlers directly, so each delivery runs to its end on the test's thread and
// the records can be checked on the next line. Every forwarder but ProfileError passes nullopt as
// the error.
struct ASS_CUSTOMTestAccess {
  static void Profile(ASS_CUSTOM& c, const Kestrel::Json& d) { c.OnProfileDocument(d, std::nullopt); }
  static void ProfileError(ASS_CUSTOM& c, const std::string& e) { c.OnProfileDocument(Kestrel::Json(), e); }
  static void Message(ASS_CUSTOM& c, const std::string& from, const std::string& to, const Kestrel::Json& v,
                      const std::string& key) {
    c.OnMessage(from, to, v, key, std::nullopt);
  }
  static void Notification(ASS_CUSTOM& c, const Kestrel::Json& v, const std::string& key) {
    c.OnNotificationChild(v, key, std::nullopt);
  }
  static void Count(ASS_CUSTOM& c, bool r) { c.CountFriendRequests(r); }
  // Sets the listening user and a fresh profile under one hold of recordsLock, so the handlers
  // find both naming the same player. No key or connection is involved.
  static void SignedInAs(ASS_CUSTOM& c, const std::string& me) {
    std::lock_guard lock(c.recordsLock);
    c.listenUser_ = me;
    c.assProfile = ASSProfile(me);
  }
};

namespace {

using Json = Kestrel::Json;
using A = ASS_CUSTOMTestAccess;

class SocialListeners : public ::testing::Test {
 protected:
  void SetUp() override {
    RegisterSocialClientTypes();
    object_ = engine::GameObject::Create("Client");
    object_->SetActive(false);  // never woken: no connection, only the records
    c = object_->AddComponent<ASS_CUSTOM>();
    A::SignedInAs(*c, "me_1");
    // The friend request counter is run from the update announcement, so a document that is not
    // announced would not run it here.
    c->onProfileUpdate.Add([this](bool r) {
      ++updates;
      A::Count(*c, r);
    });
  }
  engine::Scene scene_;
  // Declared after scene_, so it is destroyed before the scene it refers to. Swapping the two
  // would reverse that.
  engine::ScopedScene use_{scene_};
  engine::GameObject* object_ = nullptr;
  ASS_CUSTOM* c = nullptr;
  int updates = 0;
};

std::vector<std::string> Names(const ASSList<ASSUser>& l) {
  std::vector<std::string> out;
  for (const auto& u : *l) out.push_back(u.username);
  return out;
}

TEST_F(SocialListeners, RelationsSplitOpenAndDeclinedRequests) {
  // Three requests come in. Only cat_1 has declined set to true; dan_1 lacks the member and eve_1
  // has it false, so both stay open and the count is 2.
  A::Profile(*c, Json::parse(R"({"value":{"relations":{
      "friend":{"ann_1":true,"bob_1":true},
      "friend_request":{"cat_1":{"declined":true},"dan_1":{},"eve_1":{"declined":false}}}}})"));
  auto p = c->GetProfile();
  EXPECT_EQ(Names(p.friends), (std::vector<std::string>{"ann_1", "bob_1"}));
  EXPECT_EQ(Names(p.friend_request), (std::vector<std::string>{"dan_1", "eve_1"}));
  EXPECT_EQ(Names(p.friend_request_declined), (std::vector<std::string>{"cat_1"}));
  EXPECT_EQ(c->friendRequestCount.load(), 2);
  EXPECT_EQ(updates, 1);
}

TEST_F(SocialListeners, ADocumentWithoutRelationsKeepsThemButIsAnnounced) {
  A::Profile(*c, Json::parse(R"({"value":{"relations":{"friend":{"ann_1":1},"friend_request":{"dan_1":{}}}}})"));
  const auto before = c->GetProfile();
  // The value is not empty but has no relations: the lists stay, the "playing" branch is still
  // stored, and the second delivery makes updates 2.
  A::Profile(*c, Json::parse(R"({"value":{"playing":{"dress-game":{"score":3}}}})"));
  auto after = c->GetProfile();
  EXPECT_EQ(after.friends, before.friends) << "the very same list, not a copy";
  EXPECT_EQ(Names(after.friend_request), (std::vector<std::string>{"dan_1"}));
  EXPECT_EQ(updates, 2);
  // jsonProfile is read in place here, so the test takes the lock that guards the records.
  std::lock_guard lock(c->recordsLock);
  EXPECT_EQ(c->jsonProfile["playing"]["dress-game"]["score"], 3);
}

TEST_F(SocialListeners, EmptyOrFailedDocumentsAnnounceNothing) {
  // Three ways to carry nothing: a null value, an empty object, and an error with a null document.
  // None may reach onProfileUpdate.
  A::Profile(*c, Json::parse(R"({"value":null})"));
  A::Profile(*c, Json::parse(R"({"value":{}})"));
  A::ProfileError(*c, "boom");
  EXPECT_EQ(updates, 0);
}

TEST_F(SocialListeners, MessagesCountOnlyUnreadOnesFromOthers) {
  // Taken before the first delivery, so it shows that a new message replaces the list in the
  // record and leaves this one empty.
  ASSList<ASSMessage> held = c->GetProfile().messages;
  // Five deliveries leave four records, as the key "length" is dropped. Only m1 counts as unread:
  // m2 is the player's own, m3 is read and m4 has no status. The time comes out as text whether it
  // was sent as a number or a string.
  A::Message(*c, "ann_1", "me_1", Json::parse(R"({"message":"hi","status":"unread","time":1700000000})"), "m1");
  A::Message(*c, "me_1", "ann_1", Json::parse(R"({"message":"hello","status":"unread","time":"1700000001"})"), "m2");
  A::Message(*c, "ann_1", "me_1", Json::parse(R"({"message":"old","status":"read"})"), "m3");
  A::Message(*c, "ann_1", "me_1", Json::parse(R"({"message":"x"})"), "length");
  A::Message(*c, "ann_1", "me_1", Json::parse(R"([1,2])"), "m4");  // no members: empty texts
  auto p = c->GetProfile();
  ASSERT_EQ(p.messages->size(), 4u);
  EXPECT_EQ((*p.messages)[0].time, "1700000000");
  EXPECT_EQ((*p.messages)[1].time, "1700000001");
  EXPECT_EQ((*p.messages)[3].message, "");
  EXPECT_EQ(c->unreadMessageCount.load(), 1) << "the player's own unread message does not count";
  EXPECT_TRUE(held->empty()) << "a list a screen holds is never edited";
}

TEST_F(SocialListeners, TheFirstNotificationOfTheClientsLifeIsNotAnnounced) {
  std::vector<std::string> told;
  c->notificationCallbacks.Add([&](const ASSNotification& n) { told.push_back(n.id); });
  // Announcing and counting are separate: n1 is told to nobody, yet it is stored and counted, so
  // two ids are told while the unread count is 3.
  for (const char* id : {"n1", "n2", "n3"})
    A::Notification(*c, Json::parse(R"({"type":"friend_request","friend":"ann_1","message":"x","status":"unread","time":5})"), id);
  A::Notification(*c, Json::parse(R"({"type":"x"})"), "length");
  EXPECT_EQ(told, (std::vector<std::string>{"n2", "n3"}));
  EXPECT_EQ(c->unreadNotificationCount.load(), 3);
  EXPECT_EQ(c->GetProfile().notifications->size(), 3u);
}

TEST_F(SocialListeners, ANotificationWithoutMessageStandsForItself) {
  // n1 has no message member, so its whole document is kept as the message text, and parsing that
  // text gives back the type. n2 has an object there, and just that object is kept as text.
  A::Notification(*c, Json::parse(R"({"type":"achievement","status":"read","time":7})"), "n1");
  A::Notification(*c, Json::parse(R"({"type":"achievement","message":{"achievement":"a1","game":"g"}})"), "n2");
  auto p = c->GetProfile();
  ASSERT_EQ(p.notifications->size(), 2u);
  EXPECT_EQ(Json::parse((*p.notifications)[0].message)["type"], "achievement");
  EXPECT_EQ((*p.notifications)[0].time, "7");
  EXPECT_EQ(Json::parse((*p.notifications)[1].message)["achievement"], "a1");
  EXPECT_EQ(c->unreadNotificationCount.load(), 0);
  // The raw document is also kept under its key, with the message still an object rather than
  // text.
  std::lock_guard lock(c->recordsLock);
  EXPECT_EQ(c->notifications_datas.at("n2")["message"]["game"], "g");
}

}  // namespace
}  // namespace Loom::Social
