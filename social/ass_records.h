// The social client's records: what it hands the rest of the game about accounts, messages,
// notifications, achievements and scoreboards. Plain data; filling them is the client's work,
// drawing them the screens'.
//
// Lists are shared, immutable snapshots (ASSList): the client builds a new list and swaps the
// field, never edits one in place, so a screen that keeps the list it was given reads a
// consistent one while the client moves on. A list is never null: empty lists are empty.
//
// The display-name cache (ASSUser::Username2Name) is shared by the whole process and written
// from the thread that delivers live changes as well as from the main thread; it is locked.
#pragma once

#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "social/ass_event.h"

namespace Loom::Social {

template <class T>
using ASSList = std::shared_ptr<const std::vector<T>>;

template <class T>
ASSList<T> MakeList(std::vector<T> items = {}) {
  return std::make_shared<const std::vector<T>>(std::move(items));
}

// username → display name, process-wide. Entries are added or overwritten, never removed.
class UsernameCache {
 public:
  std::optional<std::string> Get(const std::string& username) const;
  bool Contains(const std::string& username) const;
  void Set(const std::string& username, const std::string& name);
  // Adds username → "" when absent; true when it was absent.
  bool AddIfAbsent(const std::string& username);
  std::map<std::string, std::string> Snapshot() const;
  std::size_t size() const;

 private:
  mutable std::mutex mutex_;
  std::map<std::string, std::string> names_;
};

// One account as others see it.
struct ASSUser {
  using NameRequest = ASSEvent<const std::string&>;

  std::string username;

  static UsernameCache Username2Name;
  // Told the username every time an ASSUser is made, also for names already cached: the
  // subscriber decides whether to ask the service.
  static NameRequest nameRequestListener;

  ASSUser() = default;
  explicit ASSUser(std::string username);

  // The cache's entry: absent (never seen) reads "", "" (known, nothing asked), the placeholder
  // while a request is out or after it failed, or the display name.
  std::string name() const;
  // "$" + username + "®": what a label shows until the name arrives; the text parser of the
  // social screens rewrites it later.
  static std::string Placeholder(const std::string& username);
};

struct ASSMessage {
  ASSUser sender;    // first user key of the message's path on the service
  ASSUser receiver;  // second user key
  std::string id;    // key under its conversation
  std::string message;
  std::string status;  // "unread" or "read"
  std::string time;    // seconds since 1970 UTC, decimal text
};

struct ASSNotification {
  std::string id;
  std::string type;     // "friend_request", "new_friend", "friend", "achievement" or any other word
  std::string message;  // plain text or the text of a JSON object
  std::string status;   // "unread" or "read"
  std::string time;     // seconds since 1970 UTC, decimal text
};

// The signed-in player.
struct ASSProfile : ASSUser {
  using ResultCallback = ASSEvent<bool>;

  ASSList<ASSUser> friends = MakeList<ASSUser>();
  ASSList<ASSUser> friend_request = MakeList<ASSUser>();
  ASSList<ASSUser> friend_request_declined = MakeList<ASSUser>();
  ASSList<ASSMessage> messages = MakeList<ASSMessage>();
  ASSList<ASSNotification> notifications = MakeList<ASSNotification>();

  ASSProfile() = default;
  // The lists start empty, then the own name is requested like any other user's.
  explicit ASSProfile(std::string username);

  // Forwarded to the active client (ASS::core). Without one they log it and answer false.
  void FriendRequest(const std::string& username, ResultCallback callback) const;
  void FriendAccept(const std::string& username, ResultCallback callback) const;
  void FriendRemove(const std::string& username, ResultCallback callback) const;
  void FriendBlock(const std::string& username, ResultCallback callback) const;
  void FriendRemoveBlock(const std::string& username, ResultCallback callback) const;
  void Logout(ResultCallback callback) const;
};

struct ASSAchievement {
  std::string id;
  std::string name;         // translated before display
  std::string description;  // translated before display
  std::string score;        // points, as text
  bool open = false;        // unlocked by the player
};

struct ASSScore {
  ASSUser user;
  float score = 0;
  int ranking = 0;  // 1-based place on the board
};

struct ASSScoreboard {
  std::string id;
  std::string name;
  std::string description;
  bool highest = true;
  ASSList<ASSScore> top10 = MakeList<ASSScore>();
  ASSScore yourScore;
};

}  // namespace Loom::Social
