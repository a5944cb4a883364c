#include "backend/kestrel_hl.h"

#include "backend/kestrel_profile_store.h"
#include "engine/core/game_object.h"
#include "engine/log/log.h"
#include "engine/ui/input_field.h"
#include "engine/ui/text.h"

namespace Loom::Kestrel {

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
  if (!stored) return;
  profile = stored;
  DB::KestrelProfile presented = *stored;
  SETKEY(presented.key, [this, presented](const Error& error, const Json&) {
    engine::Log::Info("KestrelHL/setkey");
    if (error) {
      engine::Log::Warning("KestrelHL/setkey : " + *error);
      Logout();
      return;
    }
    if (isLogged_) return;  // a reconnection of a running session: nobody is told again
    RunAsync([this, presented] { onAuth.Invoke(presented); });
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

void KestrelHL::Logout() {
  LOGOUT(nullptr);
  RunAsync([this] {
    profile.reset();
    SaveProfileToDB();
    LoggedOutLook();
    onLogoutEvent.Invoke();
    isLogged_ = false;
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
  // the login key and the password in object dumps.
  t.Field("Username", &KestrelHL::Username)
      .Field("Password", &KestrelHL::Password)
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
