// The login session against the reference server: password and Google logins, the key kept
// out of the saved form and the log, SETKEY on every connection, logout, and the main-thread
// queue.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iostream>
#include <cstdlib>
#include <random>
#include <set>
#include <sstream>
#include <thread>

#include "backend/backend_test_fixture.h"
#include "backend/kestrel_google_login.h"
#include "backend/kestrel_hl.h"
#include "backend/kestrel_profile_store.h"
#include "db/database.h"
#include "engine/assets/json_fields.h"
#include "engine/core/game_object.h"
#include "engine/reflect/invoke.h"
#include "engine/platform/data_folder.h"
#include "engine/platform/sign_in.h"
#include "engine/ui/text.h"

namespace Loom::Kestrel::testing {
namespace {

using engine::LogType;

class KestrelSession : public BackendServerTest {
 protected:
  void SetUp() override {
    BackendServerTest::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    logged = MakeObject("Logged", false);
    notLogged = MakeObject("NotLogged", false);
    name = MakeObject("Name", false);
    label = name->AddComponent<engine::Text>();
  }

  // Realtime to `server` alone (no fallback to the suite's nodes: it must wait for this one).
  static void UseOnly(Kestrel& k, const engine::net::testing::ServerProcess& server) {
    k.socket->url = "ws://127.0.0.1:" + std::to_string(server.Port());
    k.socket->fallbackUrls.clear();
  }

  // `server`: another server than the suite's (one that keeps its data across restarts).
  KestrelHL* MakeSession(engine::net::testing::ServerProcess* server = nullptr) {
    auto* o = MakeObject("Session", true);
    auto* hl = o->AddComponent<KestrelHL>();
    Wire(o, hl, 5);
    if (server) UseOnly(*hl, *server);
    hl->forLogged = {logged};
    hl->forNotLogged = {notLogged};
    hl->forUsername = {name};
    hl->onLoginEvent.AddListener([this] { ++loginEvents; });
    hl->onLogoutEvent.AddListener([this] { ++logoutEvents; });
    hl->onConnectEvent.AddListener([this] { ++connectEvents; });
    hl->onDisconnectEvent.AddListener([this] { ++disconnectEvents; });
    o->SetActive(true);
    hl->OnAuth([this](const DB::KestrelProfile& p) {
      ++auths;
      lastAuth = p.username;
    });
    return hl;
  }

  // A password account made through the HTTP API.
  void Register(Kestrel& k, const std::string& user, const std::string& password) {
    auto r = Http(k, [&](RequestCallback cb) {
      k.request("/store-api/auth/register",
                Json{{"email", user + "@example.com"}, {"username", user}, {"password", password}, {"name", user + "name"}},
                cb);
    });
    ASSERT_TRUE(r);
    ASSERT_FALSE(r->error()) << r->text();
  }

  std::string SavedForm() {
    DB::Database::Save();
    std::ifstream in(engine::DataFolder::Path() / "database.json");
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  }

  void ExpectKeyNowhere(const std::string& key) {
    ASSERT_FALSE(key.empty());
    EXPECT_EQ(SavedForm().find(key), std::string::npos);
    ASSERT_TRUE(DB::Database::Instance()->kestrelProfile);
    EXPECT_TRUE(DB::Database::Instance()->kestrelProfile->key.empty());
    for (const auto& m : log->Messages()) EXPECT_EQ(m.text.find(key), std::string::npos) << m.text;
  }

  // The server refuses `key`, asked on a connection of its own.
  void ExpectRevoked(const std::string& key, engine::net::testing::ServerProcess* server = nullptr) {
    auto* probe = MakeClient<Kestrel>("Probe", 5, true);
    if (server) UseOnly(*probe, *server);
    probe->gameObject().SetActive(true);
    ASSERT_TRUE(WaitConnected(*probe));
    AckBox box;
    probe->SETKEY(key, box.Callback());
    ASSERT_TRUE(env->TickUntil([&] { return box.Calls() == 1; }));
    EXPECT_EQ(box.error(), std::optional<std::string>("invalid key"));
  }

  // A server of the test's own whose data (accounts, keys, the tree) survives a restart.
  std::unique_ptr<engine::net::testing::ServerProcess> DurableServer() {
    const auto dir = engine::DataFolder::Path() / "server-data";
    std::filesystem::create_directories(dir);
    auto server = std::make_unique<engine::net::testing::ServerProcess>(
        std::vector<std::string>{"--test-mode", "--dev", "--data", dir.string()});
    if (!server->Start()) ADD_FAILURE() << server->Error();
    return server;
  }

  engine::GameObject *logged = nullptr, *notLogged = nullptr, *name = nullptr;
  engine::Text* label = nullptr;
  int loginEvents = 0, logoutEvents = 0, connectEvents = 0, disconnectEvents = 0, auths = 0;
  std::string lastAuth;
};

TEST_F(KestrelSession, PasswordLoginAnnouncesOnceAndKeepsTheKeySecret) {
  auto* hl = MakeSession();
  env->scene.Tick(1.0 / 60);  // start-up: the logged-out look
  EXPECT_FALSE(logged->activeSelf());
  EXPECT_TRUE(notLogged->activeSelf());
  EXPECT_FALSE(name->activeSelf());
  ASSERT_TRUE(env->TickUntil([&] { return hl->isConnected; }));
  EXPECT_EQ(connectEvents, 1);
  Register(*hl, "pwuser", "secret-pw");

  hl->Username.SetValue("pwuser");
  hl->Password.SetValue("secret-pw");
  hl->Login();
  ASSERT_TRUE(env->TickUntil([&] { return hl->isLogged(); }));
  EXPECT_EQ(auths, 1);
  EXPECT_EQ(lastAuth, "pwuser");
  EXPECT_EQ(loginEvents, 1);
  EXPECT_TRUE(logged->activeSelf());
  EXPECT_FALSE(notLogged->activeSelf());
  EXPECT_TRUE(name->activeSelf());
  EXPECT_EQ(label->text(), "pwuser");
  ASSERT_TRUE(hl->profile);
  const std::string key = hl->profile->key;
  EXPECT_EQ(key.size(), 64u);
  EXPECT_EQ(*hl->Cookies.find("auth_key"), key);
  EXPECT_EQ(env->secrets->secrets[KestrelProfileStore::kSecretName], key);
  EXPECT_EQ(DB::Database::Instance()->kestrelProfile->username, "pwuser");
  ExpectKeyNowhere(key);
  for (const auto& m : log->Messages()) EXPECT_EQ(m.text.find("secret-pw"), std::string::npos) << m.text;

  // The cookie signs HTTP requests in.
  auto who = Http(*hl, [&](RequestCallback cb) { hl->request("/test/echo", cb); });
  ASSERT_TRUE(who);
  EXPECT_EQ(who->json()["user"], "pwuser");
}

// The password is a field a scene sets, and nothing ever shows it: not the log (ours or the
// server's), not a dump of the object, not the saved form, not a read by name.
TEST_F(KestrelSession, ThePasswordIsInNoLogNoDumpAndNoSave) {
  const std::string pw = "Pw-7f3c91-unique";
  auto* hl = MakeSession();
  ASSERT_TRUE(env->TickUntil([&] { return hl->isConnected; }));
  Register(*hl, "pwsecret", pw);
  hl->Username.SetValue("pwsecret");
  hl->Password.SetValue("wrong-" + pw);
  hl->Login();
  ASSERT_TRUE(env->TickUntil([&] { return log->Count(LogType::Error, "invalid username or password") == 1; }));
  hl->Password.SetValue(pw);
  hl->Login();
  ASSERT_TRUE(env->TickUntil([&] { return hl->isLogged(); }));
  EXPECT_EQ(hl->password(), pw);  // the session itself still has it

  const Json dump = engine::WriteJsonObject(hl->type(), static_cast<const void*>(hl),
                                            [](const engine::Object*) { return Json(); });
  EXPECT_TRUE(dump.contains("Username"));
  EXPECT_FALSE(dump.contains("Password"));
  EXPECT_EQ(dump.dump().find(pw), std::string::npos) << dump.dump();
  EXPECT_THROW(engine::GetMember(*hl, "Password"), engine::CallError);
  const engine::FieldInfo* field = hl->type().FindField("Password");
  ASSERT_TRUE(field);
  EXPECT_FALSE(field->saved);

  hl->Logout();
  ASSERT_TRUE(env->TickUntil([&] { return env->secrets->secrets.empty(); }));
  EXPECT_EQ(SavedForm().find(pw), std::string::npos);
  for (const auto& m : log->Messages()) EXPECT_EQ(m.text.find(pw), std::string::npos) << m.text;
  EXPECT_EQ(ServerOutput().find(pw), std::string::npos);
}

TEST_F(KestrelSession, FailedLoginGoesToSubscribersOrTheErrorLog) {
  auto* hl = MakeSession();
  ASSERT_TRUE(env->TickUntil([&] { return hl->isConnected; }));
  hl->Login("nobody", "wrong");
  ASSERT_TRUE(env->TickUntil([&] { return log->Count(LogType::Error, "invalid username or password") == 1; }));
  std::vector<std::string> errors;
  hl->loginError.Add([&](const std::string& e) { errors.push_back(e); });
  hl->Login("nobody", "wrong");
  ASSERT_TRUE(env->TickUntil([&] { return errors.size() == 1; }));
  EXPECT_EQ(errors[0], "invalid username or password");
  EXPECT_EQ(log->Count(LogType::Error, "invalid username or password"), 1);
  EXPECT_FALSE(hl->isLogged());
  EXPECT_FALSE(hl->profile);
  EXPECT_FALSE(DB::Database::Instance()->kestrelProfile);
}

TEST_F(KestrelSession, StoredRecordIsPresentedOnEveryConnection) {
  {
    auto* first = MakeSession();
    ASSERT_TRUE(env->TickUntil([&] { return first->isConnected; }));
    first->Login("google-again", "dev-google:again");
    ASSERT_TRUE(env->TickUntil([&] { return first->isLogged(); }));
    env->scene.Destroy(&first->gameObject());
    env->scene.Tick(1.0 / 60);
  }
  auths = loginEvents = connectEvents = 0;
  // A restart: the record and the key come from storage; SETKEY authenticates.
  auto* hl = MakeSession();
  ASSERT_TRUE(env->TickUntil([&] { return hl->isLogged(); }));
  EXPECT_EQ(auths, 1);
  EXPECT_EQ(lastAuth, "google-again");
  EXPECT_EQ(log->Count(LogType::Info, "KestrelHL/setkey"), 1);
  const std::string key = hl->profile->key;
  EXPECT_EQ(*hl->Cookies.find("auth_key"), key);

  // A reconnection sends SETKEY again and announces nothing.
  logged->SetActive(false);  // a look change would show up here
  ASSERT_TRUE(Hook(*hl, "TEST_DISCONNECT", Json::array()));
  ASSERT_TRUE(env->TickUntil([&] { return disconnectEvents == 1 && connectEvents == 2; }));
  ASSERT_TRUE(env->TickUntil([&] { return log->Count(LogType::Info, "KestrelHL/setkey") == 2; }));
  env->TickFor(100ms);
  EXPECT_EQ(auths, 1);
  EXPECT_EQ(loginEvents, 1);
  EXPECT_FALSE(logged->activeSelf());
  EXPECT_TRUE(hl->isLogged());
  ExpectKeyNowhere(key);

  // The key stops working: the next connection logs the player out and removes the record.
  env->secrets->secrets[KestrelProfileStore::kSecretName] = "0000";
  ASSERT_TRUE(Hook(*hl, "TEST_DISCONNECT", Json::array()));
  ASSERT_TRUE(env->TickUntil([&] { return !hl->isLogged(); }));
  EXPECT_TRUE(log->WaitFor(LogType::Warning, "KestrelHL/setkey : invalid key"));
  EXPECT_EQ(logoutEvents, 1);
  EXPECT_FALSE(hl->profile);
  EXPECT_FALSE(DB::Database::Instance()->kestrelProfile);
  EXPECT_FALSE(env->secrets->secrets.contains(KestrelProfileStore::kSecretName));
  EXPECT_TRUE(notLogged->activeSelf());
}

TEST_F(KestrelSession, OldSavedRecordWithAKeyMovesItToSecretStorage) {
  DB::Database::Instance()->kestrelProfile = std::make_shared<DB::KestrelProfile>(DB::KestrelProfile{"old", "oldkey123"});
  auto* hl = MakeSession();
  env->scene.Tick(1.0 / 60);
  EXPECT_EQ(env->secrets->secrets[KestrelProfileStore::kSecretName], "oldkey123");
  EXPECT_TRUE(DB::Database::Instance()->kestrelProfile->key.empty());
  EXPECT_EQ(SavedForm().find("oldkey123"), std::string::npos);
  // The server does not know the key: the record goes at the first connection.
  ASSERT_TRUE(env->TickUntil([&] { return !DB::Database::Instance()->kestrelProfile; }));
  EXPECT_FALSE(hl->isLogged());
}

// The key is a credential: logging out forgets it and the "auth_key" cookie at once, and the
// server revokes it.
TEST_F(KestrelSession, LogoutEndsTheSessionForgetsTheCookieAndRevokesTheKey) {
  auto* hl = MakeSession();
  ASSERT_TRUE(env->TickUntil([&] { return hl->isConnected; }));
  hl->Login("google-leaver", "dev-google:leaver");
  ASSERT_TRUE(env->TickUntil([&] { return hl->isLogged(); }));
  const std::string key = hl->profile->key;
  hl->Logout();
  EXPECT_FALSE(hl->isLogged());  // on the main thread: at once
  EXPECT_EQ(logoutEvents, 1);
  EXPECT_FALSE(hl->profile);
  EXPECT_FALSE(DB::Database::Instance()->kestrelProfile);
  EXPECT_FALSE(hl->Cookies.contains("auth_key"));
  EXPECT_FALSE(env->secrets->secrets.contains(KestrelProfileStore::kSecretName));
  EXPECT_FALSE(logged->activeSelf());
  EXPECT_TRUE(notLogged->activeSelf());
  // Once the server has revoked it, nothing about the key is kept.
  ASSERT_TRUE(env->TickUntil([&] { return env->secrets->secrets.empty(); }));
  ExpectRevoked(key);
}

// Logged out while the server is down: the key, the record and the cookie go at once; the next
// connection (even after a restart of the game) revokes the old key before anything queued
// goes out, so a write queued meanwhile reaches a signed-out socket and is refused.
TEST_F(KestrelSession, LogoutWhileOfflineRevokesTheOldKeyFirstOnTheNextConnection) {
  auto server = DurableServer();
  ASSERT_TRUE(server->Running());
  auto* hl = MakeSession(server.get());
  ASSERT_TRUE(env->TickUntil([&] { return hl->isConnected; }));
  hl->Login("google-offline", "dev-google:offline");
  ASSERT_TRUE(env->TickUntil([&] { return hl->isLogged(); }));
  const std::string key = hl->profile->key;

  server->Kill();
  ASSERT_TRUE(env->TickUntil([&] { return !hl->isConnected; }));
  hl->Logout();
  EXPECT_FALSE(hl->isLogged());
  EXPECT_FALSE(hl->profile);
  EXPECT_FALSE(hl->Cookies.contains("auth_key"));
  EXPECT_FALSE(DB::Database::Instance()->kestrelProfile);
  EXPECT_FALSE(env->secrets->secrets.contains(KestrelProfileStore::kSecretName));
  EXPECT_EQ(env->secrets->secrets[KestrelProfileStore::kRevokeSecretName], key + "\n");

  // The game restarts before the server is back.
  env->scene.Destroy(&hl->gameObject());
  env->scene.Tick(1.0 / 60);
  auto* again = MakeSession(server.get());
  env->scene.Tick(1.0 / 60);
  AckBox write;
  again->UPDATE("/users/google-offline/notes/", Json{{"queued", 1}}, write.Callback());
  ASSERT_TRUE(server->Start(server->Port())) << server->Error();
  ASSERT_TRUE(env->TickUntil([&] { return write.Calls() == 1; }, 20s));
  EXPECT_EQ(write.error(), std::optional<std::string>("forbidden"));
  EXPECT_TRUE(env->TickUntil([&] { return env->secrets->secrets.empty(); }));
  EXPECT_FALSE(again->isLogged());
  ExpectRevoked(key, server.get());
  // On the server: the old key signed in, was revoked, and only then came the write.
  const std::string out = server->Output();
  const auto setkey = out.find("SETKEY google-offline");
  const auto logout = out.find("LOGOUT google-offline", setkey == std::string::npos ? 0 : setkey);
  const auto update = out.find("UPDATE", logout == std::string::npos ? 0 : logout);
  EXPECT_NE(setkey, std::string::npos) << out;
  EXPECT_NE(logout, std::string::npos) << out;
  EXPECT_NE(update, std::string::npos) << out;
}

// Only "invalid key" is a verdict on the key. A SETKEY refused by a rate limit (here: another
// client of the same address tried 30 wrong keys) keeps the session, the record and its key.
TEST_F(KestrelSession, ARateLimitedKeyIsNotALogout) {
  auto server = DurableServer();
  ASSERT_TRUE(server->Running());
  auto* hl = MakeSession(server.get());
  ASSERT_TRUE(env->TickUntil([&] { return hl->isConnected; }));
  hl->Login("google-limited", "dev-google:limited");
  ASSERT_TRUE(env->TickUntil([&] { return hl->isLogged(); }));
  const std::string key = hl->profile->key;

  auto* flood = MakeClient<Kestrel>("Flood", 5, true);
  UseOnly(*flood, *server);
  flood->gameObject().SetActive(true);
  ASSERT_TRUE(WaitConnected(*flood));
  Error last;
  for (int i = 0; i < 40 && last != std::optional<std::string>("too many attempts"); ++i) {
    AckBox box;
    flood->SETKEY("wrong" + std::to_string(i), box.Callback());
    ASSERT_TRUE(env->TickUntil([&] { return box.Calls() == 1; }));
    last = box.error();
  }
  ASSERT_EQ(last, std::optional<std::string>("too many attempts"));

  ASSERT_TRUE(Hook(*hl, "TEST_DISCONNECT", Json::array()));
  ASSERT_TRUE(env->TickUntil([&] { return log->Count(LogType::Warning, "KestrelHL/setkey : too many attempts") == 1; }));
  env->TickFor(100ms);
  EXPECT_TRUE(hl->isLogged());
  EXPECT_EQ(logoutEvents, 0);
  ASSERT_TRUE(DB::Database::Instance()->kestrelProfile);
  EXPECT_EQ(env->secrets->secrets[KestrelProfileStore::kSecretName], key);
}

// Server restarts with writes queued during each outage: on every reconnection the key goes
// first, so each queued write is applied (never refused as "forbidden"); writes in flight at a
// kill are told so (they may or may not have been applied); every write hears back once.
TEST_F(KestrelSession, QueuedWritesGoAfterTheKeyAcrossTwentyServerRestarts) {
  constexpr int kRestarts = 20;
  // TEST_SEED=N replays a run.
  const char* fixed = std::getenv("TEST_SEED");
  const unsigned seed = fixed ? static_cast<unsigned>(std::strtoul(fixed, nullptr, 10)) : std::random_device{}();
  std::cout << "seed " << seed << std::endl;
  SCOPED_TRACE("seed " + std::to_string(seed));
  std::mt19937 random(seed);
  auto server = DurableServer();
  ASSERT_TRUE(server->Running());
  auto* hl = MakeSession(server.get());
  ASSERT_TRUE(env->TickUntil([&] { return hl->isConnected; }));
  hl->Login("google-restarts", "dev-google:restarts");
  ASSERT_TRUE(env->TickUntil([&] { return hl->isLogged(); }));

  struct Write {
    std::string name;
    bool queued;  // made while the server was down
    AckBox box;
  };
  std::vector<std::unique_ptr<Write>> writes;
  auto write = [&](bool queued) {
    auto w = std::make_unique<Write>();
    w->name = "w" + std::to_string(writes.size());
    w->queued = queued;
    hl->UPDATE("/users/google-restarts/notes/", Json{{w->name, static_cast<int>(writes.size())}}, w->box.Callback());
    writes.push_back(std::move(w));
  };
  auto allHeard = [&] {
    for (auto& w : writes)
      if (w->box.Calls() == 0) return false;
    return true;
  };
  for (int round = 0; round < kRestarts; ++round) {
    SCOPED_TRACE("round " + std::to_string(round));
    for (int i = std::uniform_int_distribution(0, 3)(random); i > 0; --i) write(false);  // in flight at the kill
    server->Kill();
    ASSERT_TRUE(env->TickUntil([&] { return !hl->isConnected; }));
    for (int i = std::uniform_int_distribution(3, 20)(random); i > 0; --i) write(true);
    ASSERT_TRUE(server->Start(server->Port())) << server->Error();
    ASSERT_TRUE(env->TickUntil(allHeard, 20s));
  }
  AckBox read;
  hl->GET("/users/google-restarts/notes/", read.Callback());
  ASSERT_TRUE(env->TickUntil([&] { return read.Calls() == 1; }));
  ASSERT_FALSE(read.error()) << *read.error();
  const Json stored = read.result()["value"];
  int applied = 0, lost = 0, lostYetApplied = 0;
  for (auto& w : writes) {
    SCOPED_TRACE(w->name);
    EXPECT_EQ(w->box.Calls(), 1);
    if (!w->box.error()) {
      EXPECT_TRUE(stored.contains(w->name));  // answered: applied
      ++applied;
    } else if (w->queued) {
      ADD_FAILURE() << "a write queued during an outage failed: " << *w->box.error();
    } else {
      EXPECT_EQ(*w->box.error(), Kestrel::kConnectionLost);
      ++lost;
      if (stored.contains(w->name)) ++lostYetApplied;  // why the docs say "may have been applied"
    }
  }
  std::cout << writes.size() << " writes: " << applied << " applied, " << lost << " lost with a connection ("
            << lostYetApplied << " of them applied all the same)" << std::endl;
  EXPECT_TRUE(hl->isLogged());
}

TEST_F(KestrelSession, RunAsyncRunsInlineOnTheMainThreadAndQueuesElsewhere) {
  auto* hl = MakeSession();
  env->scene.Tick(1.0 / 60);
  bool inline_ran = false;
  hl->RunAsync([&] { inline_ran = true; });
  EXPECT_TRUE(inline_ran);
  std::atomic<bool> ran{false};
  std::thread other([&] {
    hl->RunAsync([] { throw std::runtime_error("queued work failed"); });
    hl->RunAsync([&] { ran = true; });
  });
  other.join();
  EXPECT_FALSE(ran);
  EXPECT_GE(hl->PendingAsync(), 2u);  // the connection's own notice may be queued too
  env->scene.Tick(1.0 / 60);
  EXPECT_TRUE(ran);
  EXPECT_TRUE(log->WaitFor(LogType::Exception, "queued work failed"));
}

TEST_F(KestrelSession, GoogleLoginExchangesTheTokenForAKey) {
  auto signIn = std::make_unique<engine::TestSignIn>();
  auto* fake = signIn.get();
  fake->Succeed({"Gina", "gina", "dev-google:gina"});
  engine::GoogleSignIn::Use(std::move(signIn));
  auto* hl = MakeSession();
  ASSERT_TRUE(env->TickUntil([&] { return hl->isConnected; }));
  auto* o = MakeObject("Google", true);
  auto* google = o->AddComponent<KestrelGoogleLogin>();
  google->kestrel = hl;
  google->webClientId = "client-from-settings";
  o->SetActive(true);
  EXPECT_EQ(fake->configuredClientId, "client-from-settings");
  EXPECT_TRUE(fake->requestedIdToken);
  google->Login();
  ASSERT_TRUE(env->TickUntil([&] { return hl->isLogged(); }));
  EXPECT_EQ(google->name, "google-gina");
  EXPECT_EQ(google->GetGoogleAuth(), "dev-google:gina");
  EXPECT_EQ(lastAuth, "google-gina");
  EXPECT_TRUE(log->WaitFor(LogType::Info, "Google Web Client ID : client-from-settings"));
  ExpectKeyNowhere(hl->profile->key);

  // With a record stored, a second sign-in changes only name and token.
  fake->Succeed({"Other", "other", "dev-google:other"});
  google->Login();
  env->TickFor(200ms);
  EXPECT_EQ(google->name, "google-other");
  EXPECT_EQ(DB::Database::Instance()->kestrelProfile->username, "google-gina");
  EXPECT_EQ(auths, 1);

  fake->Cancel();
  google->Login();
  EXPECT_TRUE(log->WaitFor(LogType::Error, "Canceled"));
  fake->Fault({{12, "no network"}});
  google->Login();
  EXPECT_TRUE(log->WaitFor(LogType::Warning, "Got Error: 12 no network"));
  engine::GoogleSignIn::Use(nullptr);
}

TEST_F(KestrelSession, RefusedGoogleExchangeLeavesThePlayerLoggedOut) {
  auto signIn = std::make_unique<engine::TestSignIn>();
  signIn->Succeed({"Real", "123", "a-real-google-token"});
  engine::GoogleSignIn::Use(std::move(signIn));
  auto* hl = MakeSession();
  auto* o = MakeObject("Google", false);
  auto* google = o->AddComponent<KestrelGoogleLogin>();
  google->kestrel = hl;
  google->Login();
  ASSERT_TRUE(env->TickUntil([&] { return log->Count(LogType::Error, "error") >= 1; }));
  env->TickFor(100ms);
  EXPECT_FALSE(DB::Database::Instance()->kestrelProfile);
  EXPECT_FALSE(hl->isLogged());
  engine::GoogleSignIn::Use(nullptr);
}

}  // namespace
}  // namespace Loom::Kestrel::testing
