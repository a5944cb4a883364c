/*
 * Holds the process-wide state behind the social records, namely the display-name cache, the
 * name-request listener and the active client, and the code that works on it. Making an ASSUser
 * from a username first enters it in the cache and then tells the listener, and name() later reads
 * whatever the cache holds by then. Profile operations keep no state: each looks up the active
 * client, hands the callback over to it, or answers false at once when there is none. The cache
 * locks itself on each call, while ASS::core is read here without a lock.
 */
#include "social/ass_records.h"

#include "engine/log/log.h"
#include "social/iasscore.h"

namespace Loom::Social {

// --- UsernameCache ----------------------------------------------------------------------------

std::optional<std::string> UsernameCache::Get(const std::string& username) const {
  std::lock_guard lock(mutex_);
  auto it = names_.find(username);
  // A username never seen gives nullopt, while one that is known but has no name yet gives an
  // empty string.
  if (it == names_.end()) return std::nullopt;
  return it->second;
}

bool UsernameCache::Contains(const std::string& username) const {
  std::lock_guard lock(mutex_);
  return names_.count(username) != 0;
}

void UsernameCache::Set(const std::string& username, const std::string& name) {
  std::lock_guard lock(mutex_);
  names_[username] = name;
}

bool UsernameCache::AddIfAbsent(const std::string& username) {
  std::lock_guard lock(mutex_);
  // emplace leaves an existing entry alone, so a name already cached is not blanked when the same
  // user turns up again.
  return names_.emplace(username, std::string()).second;
}

std::map<std::string, std::string> UsernameCache::Snapshot() const {
  // Copies the whole map under the lock, so the caller can walk it while other threads go on
  // writing.
  std::lock_guard lock(mutex_);
  return names_;
}

std::size_t UsernameCache::size() const {
  std::lock_guard lock(mutex_);
  return names_.size();
}

// --- ASSUser ------------------------------------------------------------------------------------

UsernameCache ASSUser::Username2Name;
ASSUser::NameRequest ASSUser::nameRequestListener;
std::shared_ptr<IASSCORE> ASS::core;

ASSUser::ASSUser(std::string name) : username(std::move(name)) {
  // Uses the member, since the parameter has been moved from. The entry is made before the
  // listener runs, so a subscriber that stores a placeholder or a name is not overwritten.
  Username2Name.AddIfAbsent(username);
  if (!nameRequestListener.empty()) nameRequestListener.Invoke(username);
}

std::string ASSUser::name() const { return Username2Name.Get(username).value_or(std::string()); }

std::string ASSUser::Placeholder(const std::string& username) { return "$" + username + "\u00AE"; }

// --- ASSProfile ---------------------------------------------------------------------------------

ASSProfile::ASSProfile(std::string name) : ASSUser(std::move(name)) {}

namespace {
// The active client, or a log line and a `false` answer when there is none yet.
IASSCORE* CoreFor(const char* operation, const ASSProfile::ResultCallback& callback) {
  // The raw pointer does not keep the client alive; it is good only as long as something else
  // holds it.
  if (IASSCORE* core = ASS::core.get()) return core;
  engine::Log::Warning(std::string("ASS : no social client for ") + operation);
  if (!callback.empty()) callback.Invoke(false);
  return nullptr;
}
}  // namespace

void ASSProfile::FriendRequest(const std::string& user, ResultCallback callback) const {
  // CoreFor runs before the move, so the callback is still whole if it has to be answered with
  // false.
  if (IASSCORE* core = CoreFor("FriendRequest", callback)) core->FriendRequest(user, std::move(callback));
}
void ASSProfile::FriendAccept(const std::string& user, ResultCallback callback) const {
  if (IASSCORE* core = CoreFor("FriendAccept", callback)) core->FriendAccept(user, std::move(callback));
}
void ASSProfile::FriendRemove(const std::string& user, ResultCallback callback) const {
  if (IASSCORE* core = CoreFor("FriendRemove", callback)) core->FriendRemove(user, std::move(callback));
}
void ASSProfile::FriendBlock(const std::string& user, ResultCallback callback) const {
  if (IASSCORE* core = CoreFor("FriendBlock", callback)) core->FriendBlock(user, std::move(callback));
}
void ASSProfile::FriendRemoveBlock(const std::string& user, ResultCallback callback) const {
  if (IASSCORE* core = CoreFor("FriendRemoveBlock", callback)) core->FriendRemoveBlock(user, std::move(callback));
}
void ASSProfile::Logout(ResultCallback callback) const {
  if (IASSCORE* core = CoreFor("Logout", callback)) core->Deauthenticate(std::move(callback));
}

}  // namespace Loom::Social
