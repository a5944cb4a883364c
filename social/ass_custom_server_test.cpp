// The social client against the reference server (started per suite on a free port) and, for
// replies of the wrong shape, against a scripted HTTP peer: registration, sign-in with the
// password and by the stored key after a restart, sign-out, display names, presence, pictures,
// remote settings, and every bad reply leaving the player's state as it was.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <random>

#include "backend/backend_test_fixture.h"
#include "backend/kestrel_image_loader.h"
#include "engine/core/game_object.h"
#include "engine/platform/data_folder.h"
#include "engine/platform/preferences.h"
#include "engine/render/texture.h"
#include "engine/ui/image.h"
#include "social/ass_custom.h"
#include "social/client_register_types.h"
#include "social/ui/custom_store_notification_queue.h"
#include "engine/net/testing/raw_peer.h"

namespace Loom::Social {
namespace {

using Kestrel::Json;
using Kestrel::KestrelRequest;
using Kestrel::testing::BackendServerTest;
using engine::LogType;
using engine::net::testing::PeerHttpRequest;
using engine::net::testing::PeerHttpResponse;
using engine::net::testing::RawPeer;
using namespace std::chrono_literals;

// Unique per run: the server lives for the whole suite and the name cache for the process.
std::string Unique(const std::string& stem) {
  // The counter keeps names apart within the process, the random part between processes. A third
  // call with "dup" gives "dup3x" followed by up to five digits.
  static std::mt19937 rng{std::random_device{}()};
  static int n = 0;
  return stem + std::to_string(++n) + "x" + std::to_string(rng() % 100000);
}

// Runs each test with an empty banner queue and no stored device id. Both outlive a single client,
// so without the reset one test's leftovers would show up in the next.
class SocialClient : public BackendServerTest {
 protected:
  void SetUp() override {
    BackendServerTest::SetUp();
    // The base set-up can skip or fail, and its return does not stop this function. Without the
    // check the rest would go on without a working environment.
    if (IsSkipped() || HasFatalFailure()) return;
    RegisterSocialClientTypes();
    CustomStoreNotificationQueue::queue().clear();
    // The text "none" stands for no id, so a client started by the test registers the device anew.
    engine::Preferences::SetString("cs-device-id", "none");
  }
  void TearDown() override {
    CustomStoreNotificationQueue::queue().clear();
    BackendServerTest::TearDown();
  }

  ASS_CUSTOM* MakeSocial(const std::string& name = "Social") {
    auto* c = MakeClient<ASS_CUSTOM>(name, 5, true);
    // Must be set before the object is switched on: that starts the client, and requests it sends
    // carry game_id in their body.
    c->game_id = "dress-game";
    c->gameObject().SetActive(true);
    return c;
  }
  // Registers an account and waits for the answer.
  bool Register(ASS_CUSTOM& c, const std::string& user, const std::string& pass) {
    std::optional<bool> done;
    c.Register(user, pass, "Name " + user, user + "@example.com", [&](bool ok) { done = ok; });
    // A refusal and a timeout both return false, but a timeout also fails the test here, so
    // callers that expect a refusal are not satisfied by silence.
    EXPECT_TRUE(env->TickUntil([&] { return done.has_value(); }));
    return done.value_or(false);
  }
  // Signs in with the password and waits for the social sign-in to complete.
  std::optional<ASSProfile> SignIn(ASS_CUSTOM& c, const std::string& user, const std::string& pass) {
    std::optional<ASSProfile> got;
    c.onProfile.Add([&](bool ok, const ASSProfile& p) {
      if (ok) got = p;
    });
    c.Login(user, pass);
    // Only a successful sign-in ends the wait. A refused one runs into the time limit and returns
    // nullopt, so tests of a refusal watch the banner queue instead.
    env->TickUntil([&] { return got.has_value(); });
    return got;
  }
  // Returns a copy and leaves the queue as it is, so the result can be indexed while the client
  // goes on adding banners.
  static std::vector<CustomStoreNotificationQueue> Banners() {
    auto& q = CustomStoreNotificationQueue::queue();
    return {q.begin(), q.end()};
  }
};

TEST_F(SocialClient, RegisterSignInAndStaySignedInAcrossARestart) {
  auto* c = MakeSocial();
  ASSERT_TRUE(WaitConnected(*c));
  EXPECT_EQ(ASS_CUSTOM::Instance().get(), c) << "Start runs AutoInit, which publishes the client";
  const std::string user = Unique("reg");
  ASSERT_TRUE(Register(*c, user, "pass-1234"));
  EXPECT_FALSE(c->auth()) << "registering does not sign in";

  auto p = SignIn(*c, user, "pass-1234");
  ASSERT_TRUE(p);
  EXPECT_EQ(p->username, user);
  EXPECT_EQ(c->GetProfile().username, user);
  EXPECT_TRUE(log->WaitFor(LogType::Info, "CustomStore/ Welcome : "));
  {
    std::lock_guard lock(c->recordsLock);  // the deeper message listeners are added from the I/O thread
    EXPECT_FALSE(c->trackers->empty()) << "the live listeners of the sign-in are tracked";
  }

  // Restart: the object goes, a new one with the same storage comes and is signed in by key.
  env->scene.Destroy(&c->gameObject());
  // The frames let the destruction go through before Instance is asked again.
  env->TickFor(50ms);
  EXPECT_EQ(ASS_CUSTOM::Instance(), nullptr) << "a destroyed client is not reachable any more";
  auto* again = MakeClient<ASS_CUSTOM>("Social2", 5, true);
  again->game_id = "dress-game";
  std::optional<std::string> byKey;
  // Registered before the object is switched on, so the result of the sign-in by key cannot be
  // missed. No password is given to this second client; the stored key is all it has.
  again->Authenticate([&](bool ok, const ASSProfile& prof) {
    if (ok) byKey = prof.username;
  });
  again->gameObject().SetActive(true);
  ASSERT_TRUE(env->TickUntil([&] { return byKey.has_value(); }));
  EXPECT_EQ(*byKey, user);
  EXPECT_EQ(again->GetProfile().username, user);
}

TEST_F(SocialClient, AuthenticateWhileSignedInNeverCallsBackNorShowsTheForm) {
  // Hidden at first, so that its becoming active can only come from the client.
  auto* login = MakeObject("Login", false);
  login->SetActive(false);
  auto* c = MakeSocial();
  c->LoginScreen = login;
  ASSERT_TRUE(WaitConnected(*c));
  const std::string user = Unique("auth");
  ASSERT_TRUE(Register(*c, user, "pass-1234"));
  EXPECT_TRUE(login->activeSelf()) << "AutoInit's Authenticate shows the login form while signed out";
  ASSERT_TRUE(SignIn(*c, user, "pass-1234"));
  EXPECT_FALSE(login->activeSelf()) << "the sign-in hides it";
  // Counts calls with either result. The 200 ms of frames give a late call time to arrive before
  // the count is taken to be 0.
  int told = 0;
  c->Authenticate([&](bool, const ASSProfile&) { ++told; });
  env->TickFor(200ms);
  EXPECT_EQ(told, 0);
  EXPECT_FALSE(login->activeSelf());
}

TEST_F(SocialClient, MessagesArriveWhileSignedInAndStopAtSignOut) {
  auto* c = MakeSocial();
  // Both screens are left on, so the check after the sign-out shows that the client switched them
  // off.
  auto* friends = MakeObject("Friends", false);
  auto* menu = MakeObject("Menu", false);
  c->friendsScreen = friends;
  c->usermenuScreen = menu;
  ASSERT_TRUE(WaitConnected(*c));
  const std::string me = Unique("inbox");
  const std::string other = Unique("sender");
  ASSERT_TRUE(Register(*c, me, "pass-1234"));
  ASSERT_TRUE(Register(*c, other, "pass-1234"));
  ASSERT_TRUE(SignIn(*c, me, "pass-1234"));
  // Deliveries come on the connection's thread: the list is read under its lock.
  std::mutex arrivedLock;
  std::vector<std::string> arrived;
  c->messageCallbacks.Add([&](const ASSMessage& m) {
    std::lock_guard lock(arrivedLock);
    arrived.push_back(m.message);
  });
  // Returns a copy made under the lock, so the checks below work on a list that no delivery can
  // change meanwhile.
  auto arrivedCopy = [&] {
    std::lock_guard lock(arrivedLock);
    return arrived;
  };

  // The other player writes over HTTP with a session of their own.
  auto* k = MakeClient<Kestrel::Kestrel>("Other");
  ASSERT_TRUE(WaitConnected(*k));
  Kestrel::testing::AckBox login;
  k->LOGIN(other, "pass-1234", login.Callback());
  ASSERT_TRUE(env->TickUntil([&] { return login.Calls() == 1; }));
  ASSERT_FALSE(login.error()) << *login.error();
  // The plain client has no social sign-in to set its cookie, so the test copies the key itself.
  // The message body names only the receiver; the sender has to come from this session.
  k->Cookies["auth_key"] = login.result()["key"].get<std::string>();
  auto send = [&](const std::string& text) {
    auto r = Http(*k, [&](Kestrel::RequestCallback cb) {
      k->request("/store-api/client/message/send", Json{{"to", me}, {"message", text}}, cb);
    });
    ASSERT_TRUE(r);
    ASSERT_FALSE(r->error()) << *r->error();
  };
  send("hello");
  // Waits for the callback, not for the HTTP reply: the reply to the sender does not show that the
  // delivery has reached the receiver.
  ASSERT_TRUE(env->TickUntil([&] { return arrivedCopy().size() == 1; }));
  EXPECT_EQ(arrivedCopy()[0], "hello");
  auto profile = c->GetProfile();
  ASSERT_EQ(profile.messages->size(), 1u);
  EXPECT_EQ((*profile.messages)[0].sender.username, other);
  EXPECT_EQ((*profile.messages)[0].receiver.username, me);
  EXPECT_EQ((*profile.messages)[0].status, "unread");
  EXPECT_EQ(c->unreadMessageCount.load(), 1);

  std::optional<bool> done;
  c->Deauthenticate([&](bool ok) { done = ok; });
  // No frame runs between the call and this check, so the callback must have been called before
  // Deauthenticate returned.
  ASSERT_TRUE(done.has_value()) << "Deauthenticate answers at once";
  EXPECT_TRUE(*done);
  env->TickFor(50ms);
  EXPECT_FALSE(c->auth());
  EXPECT_FALSE(friends->activeSelf());
  EXPECT_FALSE(menu->activeSelf());
  // The sender's own session is still good, so the message is accepted by the server and only the
  // missing listeners keep it from arriving.
  send("after sign-out");
  env->TickFor(300ms);
  EXPECT_EQ(arrivedCopy().size(), 1u) << "the listeners stopped at sign-out";
  EXPECT_EQ(c->GetProfile().messages->size(), 1u) << "the record stays until the next sign-in";
}

TEST_F(SocialClient, DuplicateRegisterFailsWithAReadableBanner) {
  auto* c = MakeSocial();
  ASSERT_TRUE(WaitConnected(*c));
  const std::string user = Unique("dup");
  ASSERT_TRUE(Register(*c, user, "pass-1234"));
  // Drops what the first registration may have shown, so the single banner expected below belongs
  // to the refusal.
  CustomStoreNotificationQueue::queue().clear();
  EXPECT_FALSE(Register(*c, user, "pass-1234"));
  auto banners = Banners();
  ASSERT_EQ(banners.size(), 1u);
  EXPECT_EQ(banners[0].title, "Register Failed");
  EXPECT_EQ(banners[0].iconURL, "error");
  EXPECT_EQ(banners[0].color, (engine::Color{1, 0, 0, 1}));
  EXPECT_FALSE(banners[0].description.empty());
  // No opening angle bracket means that no raw markup from a reply reached the text shown to the
  // player.
  EXPECT_EQ(banners[0].description.find('<'), std::string::npos);
}

TEST_F(SocialClient, SignInAnsweredAfterTheSceneChangedReachesNothing) {
  auto* c = MakeSocial();
  ASSERT_TRUE(WaitConnected(*c));
  const std::string user = Unique("late");
  ASSERT_TRUE(Register(*c, user, "pass-1234"));
  // The counter is shared with the callback and not a local captured by reference, so a call that
  // came late would still write to live memory and be counted.
  auto told = std::make_shared<int>(0);
  c->onProfile.Add([told](bool, const ASSProfile&) { ++*told; });
  c->Login(user, "pass-1234");
  // Destroyed without a frame in between, so the answer to the sign-in can only come when the
  // client is already on its way out. The 500 ms below leave it time to arrive.
  env->scene.Destroy(&c->gameObject());
  env->TickFor(500ms);
  EXPECT_EQ(*told, 0);
  EXPECT_EQ(ASS_CUSTOM::Instance(), nullptr);
}

TEST_F(SocialClient, ServerDownDuringSignInShowsLoginFailed) {
  auto* c = MakeClient<ASS_CUSTOM>("Down", 1, true);
  // Both addresses are replaced before the object is switched on, so neither the socket nor HTTP
  // reaches the suite's server.
  c->socket->url = "ws://127.0.0.1:9";  // nothing listens there
  c->httpURL = "http://127.0.0.1:9";
  c->gameObject().SetActive(true);
  env->TickFor(50ms);
  c->Login("nobody1", "pass-1234");
  ASSERT_TRUE(env->TickUntil([] { return !CustomStoreNotificationQueue::queue().empty(); }, 5s));
  auto banners = Banners();
  // The newest banner is checked, since the queue is not cleared after the start and may hold
  // others before it.
  EXPECT_EQ(banners.back().title, "Login Failed");
  EXPECT_FALSE(banners.back().description.empty());
  EXPECT_FALSE(c->auth());
}

TEST_F(SocialClient, RemoteSettingsAreReadAsTexts) {
  auto* c = MakeSocial();
  ASSERT_TRUE(WaitConnected(*c));
  std::optional<std::pair<bool, std::map<std::string, std::string>>> got;
  // The outer braces build the optional and the inner ones the pair, so the flag and the settings
  // are stored together and a false flag also ends the wait.
  c->GetRemoteSettings([&](bool ok, const std::map<std::string, std::string>& m) { got = {{ok, m}}; });
  ASSERT_TRUE(env->TickUntil([&] { return got.has_value(); }));
  EXPECT_TRUE(got->first);
  ASSERT_TRUE(got->second.count("last_db_version")) << "the game's seeded settings carry the database version";
  const std::string v = got->second.at("last_db_version");
  EXPECT_FALSE(v.empty());
  // The version itself may change with the server's data, so only its form is checked: digits and
  // nothing else.
  EXPECT_EQ(v.find_first_not_of("0123456789"), std::string::npos) << v;
}

// The reset key from the newest mail the server wrote to `email` (its mail folder is in its log).
std::optional<std::string> MailedKey(const std::string& serverOutput, const std::string& email) {
  // Finds the folder in the server's log, then looks through the mails for one to this address
  // that carries a key. nullopt means not yet as well as never, so callers poll it.
  const std::string tag = "mail folder ";
  const auto at = serverOutput.find(tag);
  if (at == std::string::npos) return std::nullopt;
  // Takes the rest of the line after the tag. If the line has no end yet, find gives npos, the
  // count becomes very large and substr stops at the end of the text.
  std::string folder = serverOutput.substr(at + tag.size(), serverOutput.find('\n', at) - at - tag.size());
  while (!folder.empty() && (folder.back() == '\r' || folder.back() == ' ')) folder.pop_back();
  std::vector<std::filesystem::path> mails;
  // With an error code a folder that cannot be opened yields an empty range instead of an
  // exception, and the caller simply tries again.
  std::error_code ec;
  for (auto& e : std::filesystem::directory_iterator(folder, ec))
    if (e.path().extension() == ".eml" && e.path().filename().string()[0] != '.') mails.push_back(e.path());
  // Sorting through reverse iterators puts the greatest path first. That is the newest mail only
  // as long as the file names sort by time.
  std::sort(mails.rbegin(), mails.rend());
  for (auto& m : mails) {
    std::ifstream f(m);
    std::string line, to, key;
    // Stops at the first empty line, which ends the headers, so text in the mail's body is not
    // taken for a header.
    while (std::getline(f, line) && !line.empty()) {
      if (line.rfind("To: ", 0) == 0) to = line.substr(4);
      // rfind with position 0 tests for a prefix without searching the rest of the line. 21 is the
      // length of this prefix, as 4 is that of "To: "; a changed prefix needs a changed number.
      if (line.rfind("X-Dressup-Reset-Key: ", 0) == 0) key = line.substr(21);
    }
    if (to == email && !key.empty()) return key;
  }
  return std::nullopt;
}

TEST_F(SocialClient, PasswordResetThroughTheMailedKey) {
  auto* c = MakeSocial();
  ASSERT_TRUE(WaitConnected(*c));
  const std::string user = Unique("reset");
  const std::string email = user + "@example.com";
  ASSERT_TRUE(Register(*c, user, "old-pass-1"));
  std::optional<KestrelRequest> sent;
  c->SendResetPasswordKey(email, [&](const KestrelRequest& r) { sent = r; });
  ASSERT_TRUE(env->TickUntil([&] { return sent.has_value(); }));
  ASSERT_FALSE(sent->error()) << *sent->error() << " " << sent->text();
  std::optional<std::string> key;
  // Polled because the mail may be written after the request was answered. The condition stores
  // the key as it goes, so key is filled once the wait succeeds.
  ASSERT_TRUE(env->TickUntil([&] { return (key = MailedKey(server_->Output(), email)).has_value(); }, 5s))
      << "no reset mail for " << email;

  std::optional<KestrelRequest> wrong;
  // The wrong key is tried before the right one, so the test also shows that a failed attempt does
  // not use up the mailed key.
  c->UseResetPasswordKey(email, "WRONGKEY2345", "new-pass-2", [&](const KestrelRequest& r) { wrong = r; });
  ASSERT_TRUE(env->TickUntil([&] { return wrong.has_value(); }));
  EXPECT_TRUE(wrong->error());

  std::optional<KestrelRequest> reset;
  c->UseResetPasswordKey(email, *key, "new-pass-2", [&](const KestrelRequest& r) { reset = r; });
  ASSERT_TRUE(env->TickUntil([&] { return reset.has_value(); }));
  ASSERT_FALSE(reset->error()) << *reset->error() << " " << reset->text();

  CustomStoreNotificationQueue::queue().clear();
  // The old password has to stop working, not just the new one start. The queue was emptied above,
  // so the banner that ends this wait comes from this attempt.
  c->Login(user, "old-pass-1");
  ASSERT_TRUE(env->TickUntil([] { return !CustomStoreNotificationQueue::queue().empty(); }));
  EXPECT_EQ(Banners().back().title, "Login Failed");
  EXPECT_TRUE(SignIn(*c, user, "new-pass-2"));
}

TEST_F(SocialClient, OwnDisplayNameArrivesAfterSignIn) {
  auto* c = MakeSocial();
  ASSERT_TRUE(WaitConnected(*c));
  const std::string user = Unique("named");
  ASSERT_TRUE(Register(*c, user, "pass-1234"));
  std::vector<std::string> told;
  // Added before the sign-in, so the first announcement is caught. The filter keeps out names of
  // other users that the client may ask for.
  c->userNameUpdateListerners.Add([&](const std::string& u, const std::string& n) {
    if (u == user) told.push_back(n);
  });
  ASSERT_TRUE(SignIn(*c, user, "pass-1234"));
  ASSERT_TRUE(env->TickUntil([&] { return !told.empty(); }));
  EXPECT_EQ(told[0], "Name " + user);
  EXPECT_EQ(ASSUser(user).name(), "Name " + user);
  // Counts to exactly one: the own name is logged once, even if several records of the same user
  // are made during the sign-in.
  EXPECT_TRUE(env->TickUntil([&] { return log->Count(LogType::Info, user + " is Name " + user) == 1; }));
}

TEST_F(SocialClient, DeviceRegistrationKeepsItsId) {
  auto* c = MakeSocial();
  ASSERT_TRUE(WaitConnected(*c));
  ASSERT_TRUE(env->TickUntil([&] { return c->isDeviceLogged(); })) << "AutoInit registers the device";
  const std::string id = engine::Preferences::GetString("cs-device-id", "none");
  EXPECT_NE(id, "none");
  env->scene.Destroy(&c->gameObject());
  env->TickFor(20ms);
  // A new client rather than a second call, because registration runs once per object. It finds
  // the id left in the preferences by the first one.
  auto* again = MakeSocial("Again");
  ASSERT_TRUE(env->TickUntil([&] { return again->isDeviceLogged(); }));
  EXPECT_EQ(engine::Preferences::GetString("cs-device-id", "none"), id) << "a known device keeps its id";
}

TEST_F(SocialClient, SigningStraightBackInAfterSigningOutKeepsTheNewSession) {
  // The old key is revoked over the socket after sign-out; a sign-in sent meanwhile must not be
  // caught by that revocation (it would revoke the new key and every cookie request then fails).
  auto* c = MakeSocial();
  ASSERT_TRUE(WaitConnected(*c));
  const std::string user = Unique("again");
  ASSERT_TRUE(Register(*c, user, "pass-1234"));
  ASSERT_TRUE(SignIn(*c, user, "pass-1234"));
  // An empty callback is allowed here. The sign-in follows without a frame in between, which is
  // the order that lets it meet the revocation of the old key.
  c->Deauthenticate({});
  auto p = SignIn(*c, user, "pass-1234");
  ASSERT_TRUE(p);
  env->TickFor(300ms);  // the revocation's answers have come back by now
  for (int round = 1; round <= 2; ++round) {
    c->ChangeStatus(ASS_CUSTOM::PlayingPrefix() + " : Round " + std::to_string(round));
    ASSERT_TRUE(env->TickUntil([&] {
      // Either line ends the wait, so a refused status is caught by the warning count below with
      // its own message, not reported as a timeout here.
      return log->Count(LogType::Info, "customstore/status '") + log->Count(LogType::Warning, "CustomStore/ status") >= round;
    }));
  }
  EXPECT_EQ(log->Count(LogType::Warning, "CustomStore/ status"), 0) << "the new session's cookie was revoked";
  EXPECT_TRUE(c->auth());
}

TEST_F(SocialClient, StatusChangeIsSeenByAnotherPlayer) {
  auto* c = MakeSocial();
  ASSERT_TRUE(WaitConnected(*c));
  const std::string user = Unique("stat");
  ASSERT_TRUE(Register(*c, user, "pass-1234"));
  ASSERT_TRUE(SignIn(*c, user, "pass-1234"));
  c->ChangeStatus(ASS_CUSTOM::PlayingPrefix() + " : Menu");
  ASSERT_TRUE(env->TickUntil([&] { return log->Count(LogType::Info, "customstore/status '") >= 1; }));
  EXPECT_EQ(log->Count(LogType::Warning, "CustomStore/ status"), 0);

  // This client never signs in and reads the profile over HTTP, so the status it gets is the one
  // held by the server, not a value kept in the first client.
  auto* other = MakeClient<Kestrel::Kestrel>("Other");
  auto r = Http(*other, [&](Kestrel::RequestCallback cb) {
    other->request("/store-api/client/profile/get", Json{{"username", user}}, cb);
  });
  ASSERT_TRUE(r);
  ASSERT_FALSE(r->error()) << *r->error();
  EXPECT_EQ(r->json()["status"], ASS_CUSTOM::PlayingPrefix() + " : Menu");
  EXPECT_EQ(r->json()["name"], "Name " + user);
}

TEST_F(SocialClient, UploadedPictureLoadsBackThroughTheImageLoader) {
  auto* c = MakeSocial();
  ASSERT_TRUE(WaitConnected(*c));
  const std::string user = Unique("pic");
  ASSERT_TRUE(Register(*c, user, "pass-1234"));
  ASSERT_TRUE(SignIn(*c, user, "pass-1234"));
  // Takes the picture from the server itself, so the upload below sends a real image and the test
  // needs no file of its own.
  auto png = Http(*c, [&](Kestrel::RequestCallback cb) { c->request("/test/image.png", cb); });
  ASSERT_TRUE(png && !png->error());
  const auto path = engine::DataFolder::Path() / "picked.png";
  {
    std::ofstream f(path, std::ios::binary);
    f << png->text();
  }
  c->UploadProfilePhotoFile(path.string());
  ASSERT_TRUE(env->TickUntil([&] { return log->Count(LogType::Info, "customstore/ppupdate") == 1; }));
  // The ppupdate line is logged for a failed upload too, so the wait above proves only that the
  // upload ended. This count proves that it worked.
  EXPECT_EQ(log->Count(LogType::Error, "CustomStore/ profile picture"), 0);

  auto* o = MakeObject("Picture", true);
  o->AddComponent<engine::Image>();
  auto* loader = o->AddComponent<Kestrel::KestrelImageLoader>();
  loader->url = "users/" + user + "/profile.png";
  o->SetActive(true);
  auto shown = [&] { return o->GetComponent<engine::Image>()->sprite(); };
  // The sprite shown before the download has finished. The wait compares pointers: a different
  // sprite with a texture means that the picture has arrived.
  auto* placeholder = shown();
  ASSERT_TRUE(env->TickUntil([&] { return shown() != placeholder && shown() && shown()->texture; }));
  // The served test image is 4 pixels wide, which tells the uploaded picture from some other
  // sprite.
  EXPECT_EQ(shown()->texture->width(), 4);
}

// --- Replies of the wrong shape, from a scripted peer ------------------------------------------

class SocialBadReplies : public SocialClient {
 protected:
  void SetUp() override {
    SocialClient::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    RawPeer::Options o;
    o.kind = RawPeer::Options::Kind::Http;
    // Records the request before answering it, so a test can count a request even while its reply
    // is still on the way. A path without a scripted reply gets a 404 with a JSON error.
    o.onRequest = [this](const PeerHttpRequest& r) {
      std::lock_guard lock(mutex_);
      seen_.push_back(r);
      auto it = replies_.find(r.target);
      if (it != replies_.end()) return it->second;
      PeerHttpResponse nf;
      nf.status = 404;
      nf.headers = {{"Content-Type", "application/json"}};
      nf.body = R"({"error":"not found"})";
      return nf;
    };
    peer_ = std::make_unique<RawPeer>(o);
  }
  // The base goes first, so the peer can still answer during its tear-down. After a skipped set-up
  // peer_ is null and the reset does nothing.
  void TearDown() override {
    SocialClient::TearDown();
    peer_.reset();
  }
  // A reply stays in force until the path is given another one, so repeated requests get the same
  // answer. An empty type sends no Content-Type header at all.
  void Reply(const std::string& path, int status, const std::string& type, const std::string& body) {
    PeerHttpResponse r;
    r.status = status;
    if (!type.empty()) r.headers = {{"Content-Type", type}};
    r.body = body;
    std::lock_guard lock(mutex_);
    replies_[path] = r;
  }
  // Compares the whole target, so a path with a query or a longer path is not counted.
  int Seen(const std::string& path) {
    std::lock_guard lock(mutex_);
    int n = 0;
    for (auto& r : seen_)
      if (r.target == path) ++n;
    return n;
  }
  ASS_CUSTOM* MakePeerSocial() {
    auto* c = MakeClient<ASS_CUSTOM>("Peer", 5, true);
    // Switched off before the object wakes, so the client sends nothing by itself and the request
    // counts hold only what the test asked for.
    c->autoInit = false;
    c->httpURL = "http://127.0.0.1:" + std::to_string(peer_->Port());
    c->gameObject().SetActive(true);
    env->TickFor(20ms);
    return c;
  }

  // Guards replies_ and seen_, which the peer's handler and the test both use.
  std::mutex mutex_;
  std::map<std::string, PeerHttpResponse> replies_;
  std::vector<PeerHttpRequest> seen_;
  std::unique_ptr<RawPeer> peer_;
};

TEST_F(SocialBadReplies, DisplayNameRepliesOfTheWrongShapeKeepThePlaceholder) {
  struct Case {
    int status;
    std::string type, body;
  };
  // One case for each way to miss a name: no JSON, an empty body, an array, no "name" member, a
  // name that is not text, an error status and JSON that breaks off.
  const std::vector<Case> cases = {
      {200, "text/html", "<html><body>Welcome</body></html>"},
      {200, "application/json", ""},
      {200, "application/json", "[\"name\"]"},
      {200, "application/json", R"({"nom":"x"})"},
      {200, "application/json", R"({"name":{"first":"x"}})"},
      {500, "application/json", R"({"error":"boom"})"},
      {200, "application/json", "{\"name\": \"trunc"},
  };
  auto* c = MakePeerSocial();
  int told = 0;
  c->userNameUpdateListerners.Add([&](const std::string&, const std::string&) { ++told; });
  for (std::size_t i = 0; i < cases.size(); ++i) {
    SCOPED_TRACE(i);
    Reply("/store-api/client/profile/getname", cases[i].status, cases[i].type, cases[i].body);
    const int before = Seen("/store-api/client/profile/getname");
    // A new name each time, since a name already asked for is answered from the cache and would
    // send no request. Making the ASSUser is what sends it, so the count is taken before.
    const std::string u = Unique("shape");
    ASSUser user(u);
    ASSERT_TRUE(env->TickUntil([&] { return Seen("/store-api/client/profile/getname") > before; }));
    // The peer counts a request when it arrives, before its reply is handled. These frames let the
    // reply get through before the name is checked.
    env->TickFor(60ms);
    EXPECT_EQ(user.name(), ASSUser::Placeholder(u));
  }
  EXPECT_EQ(told, 0);
}

TEST_F(SocialBadReplies, DisplayNamesLoseMarkupAndControlCharacters) {
  auto* c = MakePeerSocial();
  // The doubled backslashes leave JSON escapes in the body, so the control character and the line
  // break appear only once the client has parsed the reply.
  Reply("/store-api/client/profile/getname", 200, "application/json",
        "{\"name\":\"<color=red>Bo\\u0007b</color>\\n\"}");
  std::vector<std::pair<std::string, std::string>> told;
  c->userNameUpdateListerners.Add([&](const std::string& u, const std::string& n) { told.emplace_back(u, n); });
  const std::string u = Unique("mark");
  ASSUser user(u);
  ASSERT_TRUE(env->TickUntil([&] { return !told.empty(); }));
  // Angle brackets become the similar single quotation marks U+2039 and U+203A, and control
  // characters vanish, so "Bo", the control character and "b" join to "Bob". The literal is split
  // because c and B are hex digits and would otherwise be read as part of the escape before them.
  EXPECT_EQ(user.name(), "\xE2\x80\xB9" "color=red\xE2\x80\xBA" "Bob\xE2\x80\xB9/color\xE2\x80\xBA");
  EXPECT_EQ(told[0].second, user.name());
  EXPECT_EQ(log->Count(LogType::Warning, "carried markup or control characters"), 1);
  // Asked once: a second record of the same user finds the name cached.
  ASSUser twice(u);
  env->TickFor(60ms);
  EXPECT_EQ(Seen("/store-api/client/profile/getname"), 1);
}

TEST_F(SocialBadReplies, DeviceRegistrationStoresOnlyAUsableId) {
  struct Case {
    int status;
    std::string type, body;
    std::string stored;  // "none": nothing stored
  };
  // A usable id may be a number, which is stored as the text "1234". An id with path characters, a
  // null, plain text that is not JSON and an error status store nothing.
  const std::vector<Case> cases = {
      {500, "text/html", "<html>Internal Server Error</html>", "none"},
      {200, "application/json", "", "none"},
      {200, "text/plain", "dev-1", "none"},
      {200, "application/json", R"({"id":"../../etc"})", "none"},
      {200, "application/json", R"({"id":null})", "none"},
      {200, "application/json", R"({"id":1234})", "1234"},
      {200, "application/json", R"({"id":"dev-77a"})", "dev-77a"},
  };
  for (std::size_t i = 0; i < cases.size(); ++i) {
    SCOPED_TRACE(i);
    // Undoes the id stored by the case before, which would otherwise pass for the result of this
    // one.
    engine::Preferences::SetString("cs-device-id", "none");
    Reply("/store-api/device/analyze/secure/intel", cases[i].status, cases[i].type, cases[i].body);
    auto* c = MakePeerSocial();
    const int before = Seen("/store-api/device/analyze/secure/intel");
    c->LogDevice();
    ASSERT_TRUE(env->TickUntil([&] { return Seen("/store-api/device/analyze/secure/intel") > before; }));
    env->TickFor(60ms);
    EXPECT_EQ(engine::Preferences::GetString("cs-device-id", "none"), cases[i].stored);
    EXPECT_EQ(c->isDeviceLogged(), cases[i].stored != "none");
    // Each case needs a client of its own, since registration runs once per object, and the old
    // one must be gone before the next is made.
    env->scene.Destroy(&c->gameObject());
    env->TickFor(10ms);
  }
}

TEST_F(SocialBadReplies, DeviceRegistrationSendsTheStoredIdAndTheAppInfo) {
  engine::Preferences::SetString("cs-device-id", "dev-1");
  Reply("/store-api/device/analyze/secure/intel", 200, "application/json", R"({"id":"dev-1"})");
  auto* c = MakePeerSocial();
  c->game_id = "dress-game";
  c->LogDevice();
  ASSERT_TRUE(env->TickUntil([&] { return c->isDeviceLogged(); }));
  c->LogDevice();  // once per object
  env->TickFor(60ms);
  // Held to the end of the test, because the loop walks seen_ in place. No frame may be awaited
  // below, or the peer's handler would block on the lock.
  std::lock_guard lock(mutex_);
  int n = 0;
  for (auto& r : seen_) {
    if (r.target != "/store-api/device/analyze/secure/intel") continue;
    ++n;
    auto body = Json::parse(r.body);
    EXPECT_EQ(body["id"], "dev-1");
    EXPECT_EQ(body["info"]["game"], "dress-game");
    EXPECT_TRUE(body["info"].contains("platform"));
    EXPECT_NE(body["info"]["app"].get<std::string>().find(' '), std::string::npos);
    EXPECT_EQ(r.Header("Content-Type").value_or(""), "application/json");
  }
  // LogDevice was called twice, so a count of 1 shows that the second call sent nothing.
  EXPECT_EQ(n, 1);
}

TEST_F(SocialBadReplies, RegisterFailureShowsTheStatusNotTheHtml) {
  Reply("/store-api/auth/register", 500, "text/html", "<html><h1>Internal Server Error</h1></html>");
  auto* c = MakePeerSocial();
  std::optional<bool> done;
  c->Register("someone", "pass-1234", "Some One", "some@example.com", [&](bool ok) { done = ok; });
  ASSERT_TRUE(env->TickUntil([&] { return done.has_value(); }));
  EXPECT_FALSE(*done);
  auto banners = Banners();
  ASSERT_EQ(banners.size(), 1u);
  EXPECT_EQ(banners[0].title, "Register Failed");
  // The status code is the useful part of such a reply: it must be in the banner, while the page
  // around it must not.
  EXPECT_NE(banners[0].description.find("500"), std::string::npos) << banners[0].description;
  EXPECT_EQ(banners[0].description.find("<"), std::string::npos);
}

TEST_F(SocialBadReplies, ProfileFetchFailuresLeaveTheScreenUsable) {
  auto* c = MakePeerSocial();
  auto* loading = MakeObject("Loading", false);
  loading->SetActive(false);
  auto* viewer = MakeObject("Viewer", false);
  viewer->SetActive(false);
  c->loadingScreen = loading;
  c->profileViewer = viewer;
  // An error status, a page instead of JSON and an empty reply must all end the same way: the
  // loading screen hidden again and the viewer not opened. One client goes through all three, so a
  // failure must not spoil the next attempt.
  for (auto [status, type, body] : std::vector<std::tuple<int, std::string, std::string>>{
           {500, "application/json", R"({"error":"boom"})"}, {200, "text/html", "<p>hi</p>"}, {200, "", ""}}) {
    Reply("/store-api/client/profile/get", status, type, body);
    const int before = Seen("/store-api/client/profile/get");
    c->ShowUserProfile("someone");
    ASSERT_TRUE(env->TickUntil([&] { return Seen("/store-api/client/profile/get") > before; }));
    env->TickFor(60ms);
    EXPECT_FALSE(loading->activeSelf());
    EXPECT_FALSE(viewer->activeSelf());
  }
  // The log is kept over the whole loop, so the three failures add up here. More than one line per
  // failure is accepted.
  EXPECT_GE(log->Count(LogType::Error, "CustomStore/ profile of someone"), 3);
}

TEST_F(SocialBadReplies, ProfileFetchOpensTheViewerWithTheAnswer) {
  auto* c = MakePeerSocial();
  auto* viewer = MakeObject("Viewer", false);
  c->profileViewer = viewer;  // already on: switched off and on again
  Reply("/store-api/client/profile/get", 200, "application/json",
        R"({"name":"Ann","status":"offline","friend":false,"block":false,"games":{}})");
  c->ShowUserProfile("ann1");
  // These two members are static and outlive the client, so the wait is for a name that no other
  // test in this suite shows.
  ASSERT_TRUE(env->TickUntil([&] { return ASS_CUSTOM::shownProfileUsername == "ann1"; }));
  EXPECT_EQ(ASS_CUSTOM::shownProfileData["name"], "Ann");
  EXPECT_TRUE(viewer->activeSelf());
  EXPECT_EQ(c->status, ASS_CUSTOM::PlayingPrefix() + " : Profile");
}

TEST_F(SocialBadReplies, AHugePictureIsRefusedBeforeItIsSent) {
  auto* c = MakePeerSocial();
  // Planted directly, so the client counts as signed in without a server that could answer a
  // login.
  c->profile = std::make_shared<DB::KestrelProfile>(DB::KestrelProfile{"pic1", "key"});
  const auto path = engine::DataFolder::Path() / "huge.png";
  {
    std::ofstream f(path, std::ios::binary);
    f << "\x89PNG\r\n\x1a\n";
    // Seeks past the end and writes one byte, which makes a file of 20971521 bytes, one more than
    // 20 MiB, without building its content in memory. It starts with a PNG signature, so it is the
    // size and not the type that gets it refused.
    f.seekp(20 * 1024 * 1024);
    f << '\0';
  }
  c->UploadProfilePhotoFile(path.string());
  env->TickFor(100ms);
  EXPECT_EQ(Seen("/store-api/client/pp/upload/"), 0);
  auto banners = Banners();
  ASSERT_EQ(banners.size(), 1u);
  EXPECT_EQ(banners[0].title, "Upload Failed");
  std::filesystem::remove(path);
}

TEST_F(SocialBadReplies, UploadSendsOneFileFieldAndAnnouncesEvenAFailure) {
  auto* c = MakePeerSocial();
  c->profile = std::make_shared<DB::KestrelProfile>(DB::KestrelProfile{"pic2", "key"});
  const auto path = engine::DataFolder::Path() / "small.png";
  {
    std::ofstream f(path, std::ios::binary);
    // The eight bytes of the PNG signature and 100 more: enough to pass as a PNG and be sent,
    // though it is no picture that could be decoded.
    f << "\x89PNG\r\n\x1a\n" << std::string(100, 'x');
  }
  // Status 200 with an error text: the client has to read the body to notice the failure.
  Reply("/store-api/client/pp/upload/", 200, "text/plain", "Error: not a picture");
  c->UploadProfilePhotoFile(path.string());
  ASSERT_TRUE(env->TickUntil([&] { return Seen("/store-api/client/pp/upload/") == 1; }));
  env->TickFor(60ms);
  {
    std::lock_guard lock(mutex_);
    const auto& r = seen_.back();
    EXPECT_NE(r.Header("Content-Type").value_or("").find("multipart/form-data"), std::string::npos);
    EXPECT_NE(r.body.find("name=\"file\""), std::string::npos);
    EXPECT_NE(r.body.find("Content-Type: image/png"), std::string::npos);
  }
  // The failure is logged once, and the update is announced all the same.
  EXPECT_EQ(log->Count(LogType::Error, "CustomStore/ profile picture"), 1);
  EXPECT_EQ(log->Count(LogType::Info, "customstore/ppupdate"), 1);
  std::filesystem::remove(path);
}

TEST_F(SocialBadReplies, StatusChangeIsAnnouncedAlsoWhenItFails) {
  auto* c = MakePeerSocial();
  c->game_id = "dress-game";
  Reply("/store-api/client/game/change_status", 500, "application/json", R"({"error":"down"})");
  c->ChangeStatus("Playing it's : Menu");
  ASSERT_TRUE(env->TickUntil([&] { return Seen("/store-api/client/game/change_status") == 1; }));
  EXPECT_TRUE(env->TickUntil([&] { return log->Count(LogType::Warning, "CustomStore/ status") == 1; }));
  // The log line carries the typographic apostrophe U+2019, while the body checked below has the
  // plain one. The replacement is for the quoted log text only and must not reach the server.
  EXPECT_TRUE(env->TickUntil(
      [&] { return log->Count(LogType::Info, "customstore/status 'Playing it\xE2\x80\x99s : Menu'") == 1; }));
  std::lock_guard lock(mutex_);
  auto body = Json::parse(seen_.back().body);
  EXPECT_EQ(body, (Json{{"game", "dress-game"}, {"game_status", "playing"}, {"status", "Playing it's : Menu"}}));
}

TEST_F(SocialBadReplies, ScreenOpenersWithoutTheirScreenOnlyLog) {
  auto* c = MakePeerSocial();
  // The only screen given to the client. The eight calls before ShowGames have none, which gives
  // the eight warnings expected below.
  auto* games = MakeObject("Games", false);
  games->SetActive(false);
  c->gamesScreen = games;
  c->ShowAchievements();
  c->ShowLeaderboards();
  c->ShowLeaderboard("board-1");
  c->ShowFriends();
  c->ShowMessages();
  c->ShowNotifications();
  c->ShowUsermenu();
  c->ShowBugReporter();
  c->ShowGames();
  EXPECT_TRUE(games->activeSelf());
  // The chosen board is remembered even though its screen is missing.
  EXPECT_EQ(ASS_CUSTOM::lastLeaderboard, "board-1");
  EXPECT_EQ(log->Count(LogType::Warning, ": not on this screen"), 8);
  // ShowGames came last and has its screen, so its status is the one left.
  EXPECT_EQ(c->status, ASS_CUSTOM::PlayingPrefix() + " : Looking for other games");
}

TEST_F(SocialBadReplies, ErrorsInTheLogOpenTheErrorDialogWarningsDoNot) {
  auto* c = MakePeerSocial();
  auto* dialog = MakeObject("TextViewer", false);
  dialog->SetActive(false);
  c->textViewer = dialog;
  Reply("/store-api/device/analyze/secure/intel", 200, "application/json", R"({"id":"dev-9"})");
  c->LogDevice();  // installs the hook
  ASSERT_TRUE(env->TickUntil([&] { return c->isDeviceLogged(); }));
  // Only the level differs from the error logged below, so this is the check that warnings do not
  // open the dialog.
  engine::Log::Warning("just a warning");
  env->TickFor(40ms);
  EXPECT_FALSE(dialog->activeSelf());
  // Logged and joined before the next frame, so the error comes from a thread that is already gone
  // when the dialog opens. The frames that follow have to pick it up.
  std::thread([] { engine::Log::Error("broken on another thread"); }).join();
  env->TickFor(40ms);
  EXPECT_TRUE(dialog->activeSelf());
}

}  // namespace
}  // namespace Loom::Social
