// KestrelHL: the logged-in session on top of the backend client. Logs in with a user name and
// password, keeps the login record (the key in secret storage, see KestrelProfileStore),
// presents the key again with SETKEY on every connection, logs out, tells subscribers when
// the player is authenticated, switches object groups between their logged-in and logged-out
// look, and runs work on the main thread.
//
// Order on every (re)connection: the connection holds back everything queued; first the keys
// of sessions logged out while offline are revoked (SETKEY with the old key, then LOGOUT),
// then the stored record's key is presented (SETKEY), and only after its answer does the rest
// go out. So no queued write ever reaches the server ahead of the key. Only "invalid key" ends
// the session; another SETKEY error (a rate limit) keeps it for the next connection.
//
// Logout forgets the key, the record and the "auth_key" cookie at once, online or not; the
// key is revoked on the server as the first thing of the current or the next connection (it
// waits in secret storage until then, across restarts).
//
// Threads: acknowledgements and connection changes arrive on the connection's I/O thread.
// Everything that touches scene objects, subscribers, the Database or `profile` is moved to
// the main thread with RunAsync; the queue (`asenk`) is the only structure shared with the
// I/O thread and is guarded by `senkLock`. It is emptied every frame in Update.
#pragma once

#include <atomic>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "backend/kestrel.h"
#include "backend/subscribers.h"
#include "db/kestrel_profile.h"
#include "engine/core/event_list.h"
#include "vars/v_referance.h"

namespace engine {
class InputField;
class GameObject;
}  // namespace engine

namespace Loom::Kestrel {

class KestrelHL : public Kestrel {
  DRESSUP_COMPONENT(KestrelHL, Kestrel)

 public:
  using Asenk = std::function<void()>;
  using AuthCallback = std::function<void(const DB::KestrelProfile& profile)>;
  using LoginErrorCallback = std::function<void(const std::string& error)>;

  VAR::V_StringReferance Username;
  VAR::V_StringReferance Password;
  engine::Handle<engine::InputField> UsernameInput;
  engine::Handle<engine::InputField> PasswordInput;
  std::vector<engine::Handle<engine::GameObject>> forLogged;
  std::vector<engine::Handle<engine::GameObject>> forNotLogged;
  std::vector<engine::Handle<engine::GameObject>> forUsername;
  engine::EventList onLoginEvent, onLogoutEvent, onConnectEvent, onDisconnectEvent;

  // Main thread.
  bool isConnected = false;
  bool isLogged() const { return isLogged_.load(); }
  // The session's login record (with its key); null when logged out. Main thread.
  std::shared_ptr<DB::KestrelProfile> profile;

  // Main thread; told on authentication / a failed password login.
  Subscribers<const DB::KestrelProfile&> onAuth;
  Subscribers<const std::string&> loginError;

  std::string username() const;
  std::string password() const;
  bool auth() const { return profile != nullptr; }

  void Login();
  void Login(const std::string& username, const std::string& password);
  void Logout();
  void CheckAuth();
  Subscribers<const DB::KestrelProfile&>::Id OnAuth(AuthCallback callback) { return onAuth.Add(std::move(callback)); }
  // On the main thread: runs `callback` now. Elsewhere (or before the first frame): queues it
  // for the next frame.
  void RunAsync(Asenk callback);
  void SaveProfileToDB();
  std::size_t PendingAsync() const;

  void Start() override;
  void Update() override;

  static void Reflect(engine::TypeBuilder<KestrelHL>& t);

 protected:
  bool HoldsQueueOnConnect() const override { return true; }

 private:
  void Authenticated(const DB::KestrelProfile& p);
  void LoggedOutLook();
  // The next step of a connection's start (revoke, present, release); any thread.
  void StartNext();
  void Revoked(const std::string& key);
  void StepUnanswered(const std::string& error);
  void Presented(const DB::KestrelProfile& presented, const Error& error);
  void EndSession(bool revoke);

  mutable std::mutex startLock_;               // guards the three below
  std::vector<std::string> revoke_;            // keys still to revoke (mirrored in secret storage)
  std::optional<DB::KestrelProfile> present_;  // the record to present at the next step
  bool stepOut_ = false;                       // a step's answer is awaited

  std::atomic<bool> isLogged_{false};
  std::atomic<std::thread::id> mainThread_{};
  mutable std::mutex senkLock;
  std::deque<Asenk> asenk;
};

}  // namespace Loom::Kestrel
