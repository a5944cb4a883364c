#include "backend/kestrel_hl.h"

#include <algorithm>

#include "backend/kestrel_profile_store.h"
#include "engine/core/game_object.h"
#include "engine/log/log.h"
#include "engine/ui/input_field.h"
#include "engine/ui/text.h"

namespace Loom::Kestrel {

namespace {
// The server's word for a key it does not know (or no longer knows). Any other SETKEY error -
// "too many attempts" from a rate limit, "server busy" - says nothing about the key itself.
bool KeyRefused(const Error& error) { return error && *error == "invalid key"; }
}  // namespace

std::string KestrelHL::username() const {
  if (auto* input = UsernameInput.get()) return input->text();
  return Username.Value();
}

std::string KestrelHL::password() const {
  if (auto* input = PasswordInput.get()) return input->text();
  return Password.Value();
}

void KestrelHL::Start() {
  mainThread_ = std::this_thread::get_id();
  LoggedOutLook();
  // Moves a key an older save still carries out of the saved form straight away.
  KestrelProfileStore::Load();
  {
    std::lock_guard lock(startLock_);
    revoke_ = KestrelProfileStore::LoadRevocations();
  }
  onConnect([this] {
    RunAsync([this] {
      onConnectEvent.Invoke();
      isConnected = true;
      CheckAuth();
    });
  });
  onDisconnect([this] {
    RunAsync([this] {
      onDisconnectEvent.Invoke();
      isConnected = false;
    });
  });
  onAuth.Add([this](const DB::KestrelProfile& p) { Authenticated(p); });
}

void KestrelHL::Update() {
  Kestrel::Update();
  std::deque<Asenk> work;
  {
    std::lock_guard lock(senkLock);
    work.swap(asenk);
  }
  for (auto& w : work) {
    try {
      if (w) w();
    } catch (const std::exception& e) {
      engine::Log::Exception(e);
    }
  }
}

void KestrelHL::RunAsync(Asenk callback) {
  if (mainThread_.load() == std::this_thread::get_id()) {
    callback();
    return;
  }
  std::lock_guard lock(senkLock);
  asenk.push_back(std::move(callback));
}

std::size_t KestrelHL::PendingAsync() const {
  std::lock_guard lock(senkLock);
  return asenk.size();
}

void KestrelHL::SaveProfileToDB() { KestrelProfileStore::Save(profile); }

void KestrelHL::CheckAuth() {
  auto stored = KestrelProfileStore::Load();
  {
    std::lock_guard lock(startLock_);
    if (stored) present_ = *stored;
    else present_.reset();
  }
  if (stored) profile = stored;
  StartNext();
}

void KestrelHL::StartNext() {
  std::unique_lock lock(startLock_);
  if (stepOut_) return;  // the step's answer calls this again
  if (!revoke_.empty()) {
    const std::string old = revoke_.front();
    stepOut_ = true;
    lock.unlock();
    // LOGOUT revokes the key the socket is signed in with, so sign in with the old key first.
    EmitFirst(
        "SETKEY", Json::array({old}), "Kestrel SETKEY",
        [this, old](const Error& error, const Json&) {
          if (KeyRefused(error)) {
            engine::Log::Info("KestrelHL/revoke : the server no longer knows the old key");
            return Revoked(old);
          }
          if (error) return StepUnanswered(*error);  // kept: tried again at the next connection
          EmitFirst(
              "LOGOUT", Json::array(), "Kestrel LOGOUT",
              [this, old](const Error& error, const Json&) {
                if (error) engine::Log::Warning("KestrelHL/revoke : " + *error);
                Revoked(old);
              },
              [this](const std::string& e) { StepUnanswered(e); });
        },
        [this](const std::string& e) { StepUnanswered(e); });
    return;
  }
  if (present_) {
    DB::KestrelProfile presented = std::move(*present_);
    present_.reset();
    stepOut_ = true;
    lock.unlock();
    EmitFirst(
        "SETKEY", Json::array({presented.key}), "Kestrel SETKEY",
        [this, presented](const Error& error, const Json&) {
          {
            std::lock_guard lock(startLock_);
            stepOut_ = false;
          }
          Presented(presented, error);
          StartNext();
        },
        [this](const std::string& e) { StepUnanswered(e); });
    return;
  }
  lock.unlock();
  ReleaseQueued();
}

void KestrelHL::Revoked(const std::string& key) {
  std::vector<std::string> left;
  {
    std::lock_guard lock(startLock_);
    std::erase(revoke_, key);
    left = revoke_;
    stepOut_ = false;
  }
  RunAsync([left] { KestrelProfileStore::SaveRevocations(left); });
  StartNext();
}

void KestrelHL::StepUnanswered(const std::string& error) {
  {
    std::lock_guard lock(startLock_);
    stepOut_ = false;
  }
  // Connection gone: its successor starts again from the top (CheckAuth on connect). Still
  // connected (the server did not answer in time): let the rest go rather than hold it forever.
  engine::Log::Warning("KestrelHL/setkey : " + error);
  if (SocketConnected()) ReleaseQueued();
}

void KestrelHL::Presented(const DB::KestrelProfile& presented, const Error& error) {
  engine::Log::Info("KestrelHL/setkey");
  if (KeyRefused(error)) {
    engine::Log::Warning("KestrelHL/setkey : " + *error);
    EndSession(false);  // refused: nothing left to revoke
    return;
  }
  if (error) {
    // Not a verdict on the key (a rate limit, a busy server): logging out here would throw a
    // good session away. It is presented again at the next connection.
    engine::Log::Warning("KestrelHL/setkey : " + *error + "; the session is kept and presented again at the next connection");
    return;
  }
  if (isLogged_) return;  // a reconnection of a running session: nobody is told again
  RunAsync([this, presented] {
    // Logged out while the key was on its way: that session is over.
    auto stored = KestrelProfileStore::Load();
    if (!stored || stored->key != presented.key) return;
    onAuth.Invoke(presented);
  });
}

void KestrelHL::Login() { Login(username(), password()); }

void KestrelHL::Login(const std::string& user, const std::string& pass) {
  LOGIN(user, pass, [this, user](const Error& error, const Json& data) {
    if (error) {
      RunAsync([this, text = *error] {
        if (!loginError.empty())
          loginError.Invoke(text);
        else
          engine::Log::Error(text);
      });
      return;
    }
    auto key = data.is_object() ? data.find("key") : data.end();
    if (!data.is_object() || key == data.end() || !key->is_string()) {
      engine::Log::Warning("KestrelHL/login : the answer carries no login key");
      return;
    }
    // The record and the Database are main-thread state.
    RunAsync([this, user, k = key->get<std::string>()] {
      profile = std::make_shared<DB::KestrelProfile>(DB::KestrelProfile{user, k});
      SaveProfileToDB();
      DB::KestrelProfile announced = *profile;
      onAuth.Invoke(announced);
    });
  });
}

void KestrelHL::Logout() { EndSession(true); }

void KestrelHL::EndSession(bool revoke) {
  RunAsync([this, revoke] {
    std::string key = profile ? profile->key : "";
    if (key.empty()) {
      if (auto stored = KestrelProfileStore::Load()) key = stored->key;
    }
    {
      std::lock_guard lock(startLock_);
      present_.reset();  // a start step not yet sent must not present the forgotten record
    }
    profile.reset();
    SaveProfileToDB();
    // The cookie would keep the session alive over HTTP until the key is revoked.
    Cookies.erase("auth_key");
    LoggedOutLook();
    onLogoutEvent.Invoke();
    isLogged_ = false;
    if (!revoke) return;
    if (key.empty()) {
      LOGOUT(nullptr);  // no key known here: at least sign this socket out
      return;
    }
    std::vector<std::string> keys;
    {
      std::lock_guard lock(startLock_);
      if (std::find(revoke_.begin(), revoke_.end(), key) == revoke_.end()) revoke_.push_back(key);
      keys = revoke_;
    }
    KestrelProfileStore::SaveRevocations(keys);
    // Connected: revoked now, ahead of anything queued, and what is emitted meanwhile (a sign-in
    // straight after) waits until it is done - LOGOUT revokes whatever key the socket holds, so
    // a sign-in between the revocation's SETKEY and its LOGOUT would lose its new key. Offline:
    // at the next connection, which holds the queue anyway.
    if (SocketConnected()) {
      HoldQueued();
      StartNext();
    }
  });
}

void KestrelHL::Authenticated(const DB::KestrelProfile& p) {
  engine::Log::Info("KestrelHL/auth : " + p.username);
  Cookies["auth_key"] = p.key;
  onLoginEvent.Invoke();
  isLogged_ = true;
  for (auto& o : forNotLogged)
    if (o) o->SetActive(false);
  for (auto& o : forLogged)
    if (o) o->SetActive(true);
  for (auto& o : forUsername) {
    if (!o) continue;
    o->SetActive(true);
    if (auto* label = o->GetComponent<engine::Text>()) label->SetText(p.username);
  }
}

void KestrelHL::LoggedOutLook() {
  for (auto& o : forLogged)
    if (o) o->SetActive(false);
  for (auto& o : forNotLogged)
    if (o) o->SetActive(true);
  for (auto& o : forUsername)
    if (o) o->SetActive(false);
}

void KestrelHL::Reflect(engine::TypeBuilder<KestrelHL>& t) {
  // `profile`, the password property and the cookies stay out of reflection: they would show
  // the login key and the password in object dumps. `Password` is set in the scene, so it is a
  // field, but a secret one: never saved nor written into a dump.
  t.Field("Username", &KestrelHL::Username)
      .Field("Password", &KestrelHL::Password)
      .Secret()
      .Field("UsernameInput", &KestrelHL::UsernameInput)
      .Field("PasswordInput", &KestrelHL::PasswordInput)
      .Field("forLogged", &KestrelHL::forLogged)
      .Field("forNotLogged", &KestrelHL::forNotLogged)
      .Field("forUsername", &KestrelHL::forUsername)
      .Field("onLoginEvent", &KestrelHL::onLoginEvent)
      .Field("onLogoutEvent", &KestrelHL::onLogoutEvent)
      .Field("onConnectEvent", &KestrelHL::onConnectEvent)
      .Field("onDisconnectEvent", &KestrelHL::onDisconnectEvent)
      .Field("isConnected", &KestrelHL::isConnected)
      .ReadOnly("isLogged", &KestrelHL::isLogged)
      .ReadOnly("auth", &KestrelHL::auth)
      .ReadOnly("username", &KestrelHL::username)
      .Method("Login", static_cast<void (KestrelHL::*)()>(&KestrelHL::Login))
      .Method("Login", static_cast<void (KestrelHL::*)(const std::string&, const std::string&)>(&KestrelHL::Login))
      .Method("Logout", &KestrelHL::Logout)
      .Method("CheckAuth", &KestrelHL::CheckAuth)
      .Method("SaveProfileToDB", &KestrelHL::SaveProfileToDB);
}

}  // namespace Loom::Kestrel
