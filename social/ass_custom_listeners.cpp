// ASS_CUSTOM: the live listeners started at every sign-in, and the records they keep current -
// the games catalogue, the player's profile document and relations, messages and
// notifications with their unread counters.
//
// Deliveries arrive on the connection's I/O thread. Each one builds new lists from the old
// ones and swaps them in under recordsLock (a screen holding an older list keeps reading it
// undisturbed); events are told after the lock is released.
#include "engine/log/log.h"
#include "social/ass_custom.h"
#include "social/ass_reply.h"

namespace Loom::Social {

using ::Loom::Kestrel::Error;
using ::Loom::Kestrel::LISTENER_TYPE;

void ASS_CUSTOM::Listen(const std::string& path, LISTENER_TYPE type, ::Loom::Kestrel::ListenerCallback callback) {
  // ON fills a list of its own; the trackers are then added under the lock, because the deeper
  // message listeners are started from the I/O thread while a sign-out may be clearing them.
  auto started = ON(path, type, std::move(callback));
  std::lock_guard lock(recordsLock);
  trackers->insert(trackers->end(), started->begin(), started->end());
}

// Messages sit two levels below their top listener: a key under /messages/ is a sender, and a key
// under that is a receiver. Keys "ann" and then "bob" thus lead to a listener on
// /messages/ann/bob/, whose deliveries reach OnMessage.
void ASS_CUSTOM::StartListeners(const std::string& username, std::uint64_t session) {
  // Holds its own copy of the session number: a listener started in session 3 is ignored once
  // session_ has moved to 4, however late its delivery arrives.
  auto live = [this, session] { return session_.load() == session; };
  Listen("/games/", LISTENER_TYPE::VALUE,
         [this, live](const Json& data, const std::optional<std::string>&, const Error& error) {
           if (live()) OnGames(data, error);
         });
  Listen("/users/" + username + "/", LISTENER_TYPE::VALUE,
         [this, live](const Json& data, const std::optional<std::string>&, const Error& error) {
           if (live()) OnProfileDocument(data, error);
         });
  {
    // Must come before the listener is opened. OnMessage appends to the list it finds, so clearing
    // later could throw away messages already delivered. The notification list below follows the
    // same order.
    std::lock_guard lock(recordsLock);
    assProfile.messages = MakeList<ASSMessage>();
  }
  Listen("/messages/", LISTENER_TYPE::CHILD_ADD,
         [this, live, session](const Json&, const std::optional<std::string>& key, const Error& error) {
           if (live()) OnMessageSender(key, error, session);
         });
  {
    std::lock_guard lock(recordsLock);
    assProfile.notifications = MakeList<ASSNotification>();
  }
  Listen("/notifications/" + username + "/", LISTENER_TYPE::CHILD_ADD,
         [this, live](const Json& value, const std::optional<std::string>& key, const Error& error) {
           if (live()) OnNotificationChild(value, key, error);
         });
}

void ASS_CUSTOM::OnGames(const Json& data, const Error& error) {
  // A failed or empty delivery keeps the previous catalogue; the fallback text covers a missing or
  // null "value" that came without an error.
  if (!error && data.is_object() && data.contains("value") && !data["value"].is_null()) {
    std::lock_guard lock(recordsLock);
    games = data["value"];
    return;
  }
  engine::Log::Error("CustomStore/ games : " + error.value_or("the catalogue has no value"));
}

void ASS_CUSTOM::OnProfileDocument(const Json& data, const Error& error) {
  if (error) {
    engine::Log::Error("CustomStore/ profile : " + *error);
    return;
  }
  Json value = data.is_object() && data.contains("value") ? data["value"] : Json();
  // A missing "value" is null by now. Null or an empty object is stored as the document, but the
  // relation lists stay as they were and onProfileUpdate is not told.
  if (value.is_null() || (value.is_object() && value.empty())) {
    std::lock_guard lock(recordsLock);
    jsonProfile = value;
    return;
  }
  {
    std::lock_guard lock(recordsLock);
    jsonProfile = value;
    auto relations = value.is_object() ? value.find("relations") : value.end();
    if (value.is_object() && relations != value.end() && relations->is_object()) {
      std::vector<ASSUser> friends;
      // Usernames are the keys of this object and its values are not read. Without a "friend"
      // object the friend list becomes empty.
      auto f = relations->find("friend");
      if (f != relations->end() && f->is_object())
        for (auto it = f->begin(); it != f->end(); ++it) friends.emplace_back(it.key());
      assProfile.friends = MakeList(std::move(friends));

      auto r = relations->find("friend_request");
      if (r != relations->end() && r->is_object()) {
        std::vector<ASSUser> open, declined;
        for (auto it = r->begin(); it != r->end(); ++it) {
          const Json& v = it.value();
          // Only a boolean true declines a request: with ann holding {} and bob holding
          // {"declined": true}, ann goes to the open list and bob to the declined one.
          const bool isDeclined = v.is_object() && v.contains("declined") && v["declined"].is_boolean() &&
                                  v["declined"].get<bool>();
          (isDeclined ? declined : open).emplace_back(it.key());
        }
        assProfile.friend_request = MakeList(std::move(open));
        assProfile.friend_request_declined = MakeList(std::move(declined));
      } else {
        assProfile.friend_request = MakeList<ASSUser>();
      }
    }
  }
  // Told outside the block above because recordsLock is not recursive, and a handler such as
  // CountFriendRequests takes it again.
  onProfileUpdate(true);
}

// Declined requests have their own list and are not counted; a false result leaves the old number
// standing.
void ASS_CUSTOM::CountFriendRequests(bool result) {
  if (!result) return;
  std::lock_guard lock(recordsLock);
  friendRequestCount = static_cast<std::int32_t>(assProfile.friend_request->size());
}

void ASS_CUSTOM::OnMessageSender(const std::optional<std::string>& key, const Error& error, std::uint64_t session) {
  if (error || !key) {
    engine::Log::Error("CustomStore/ messages : " + error.value_or("a conversation without a key"));
    return;
  }
  const std::string sender = *key;
  engine::Log::Info(" MSG NEW SENDER : " + sender);
  // The session number is handed down, not read afresh, so a listener opened just as a sign-out
  // happens carries the ended number and its deliveries are dropped.
  Listen("/messages/" + sender + "/", LISTENER_TYPE::CHILD_ADD,
         [this, sender, session](const Json&, const std::optional<std::string>& k, const Error& e) {
           if (session_.load() == session) OnMessageReceiver(sender, k, e, session);
         });
}

void ASS_CUSTOM::OnMessageReceiver(const std::string& sender, const std::optional<std::string>& key,
                                   const Error& error, std::uint64_t session) {
  if (error || !key) {
    engine::Log::Error("CustomStore/ messages of " + sender + " : " + error.value_or("a conversation without a key"));
    return;
  }
  const std::string receiver = *key;
  engine::Log::Info(" MSG NEW RECEIVER : " + receiver);
  Listen("/messages/" + sender + "/" + receiver + "/", LISTENER_TYPE::CHILD_ADD,
         [this, sender, receiver, session](const Json& value, const std::optional<std::string>& k, const Error& e) {
           if (session_.load() == session) OnMessage(sender, receiver, value, k, e);
         });
}

void ASS_CUSTOM::OnMessage(const std::string& sender, const std::string& receiver, const Json& value,
                           const std::optional<std::string>& key, const Error& error) {
  if (error || !key) {
    engine::Log::Error("CustomStore/ messages " + sender + " to " + receiver + " : " +
                       error.value_or("a message without a key"));
    return;
  }
  // "length" arrives as a sibling of the message ids; without this check it would be listed as a
  // message.
  if (*key == "length") return;
  ASSMessage m;
  m.sender = ASSUser(sender);
  m.receiver = ASSUser(receiver);
  m.id = *key;
  // Missing members become empty text. A message without a status is then not counted as unread,
  // and one without a time is skipped by LastMessage.
  m.message = MemberText(value, "message").value_or("");
  m.status = MemberText(value, "status").value_or("");
  m.time = MemberText(value, "time").value_or("");
  {
    std::lock_guard lock(recordsLock);
    std::vector<ASSMessage> next(*assProfile.messages);
    next.push_back(m);
    // Recounted from the whole list, so the counter always matches the list stored with it. One
    // unread message from the player, one unread from a friend and one read give 1.
    std::int32_t unread = 0;
    for (const auto& x : next)
      if (x.status == "unread" && x.sender.username != listenUser_) ++unread;
    unreadMessageCount = unread;
    assProfile.messages = MakeList(std::move(next));
  }
  // ShowMessageToast locks recordsLock itself, so telling subscribers inside the block above would
  // deadlock.
  messageCallbacks(m);
}

void ASS_CUSTOM::OnNotificationChild(const Json& value, const std::optional<std::string>& key, const Error& error) {
  if (error || !key) {
    engine::Log::Error("CustomStore/ notifications : " + error.value_or("a notification without a key"));
    return;
  }
  if (*key == "length") return;
  ASSNotification n;
  n.id = *key;
  // Without a usable "message" the whole value is kept as JSON text, so the notification still has
  // something to show.
  if (value.is_object() && value.contains("message") && !value["message"].is_null())
    n.message = JsonText(value["message"]);
  else
    n.message = value.dump();
  n.status = MemberText(value, "status").value_or("");
  n.type = MemberText(value, "type").value_or("");
  n.time = MemberText(value, "time").value_or("");
  {
    std::lock_guard lock(recordsLock);
    notifications_datas[*key] = value;
    std::vector<ASSNotification> next(*assProfile.notifications);
    next.push_back(n);
    std::int32_t unread = 0;
    for (const auto& x : next)
      if (x.status == "unread") ++unread;
    unreadNotificationCount = unread;
    assProfile.notifications = MakeList(std::move(next));
  }
  // The exchange succeeds only while the flag is still true, and clears it in the same atomic
  // step, so exactly one delivery stops here. That notification is already listed and counted;
  // only its callbacks are skipped.
  bool first = true;
  if (dontNotificateFirstTime.compare_exchange_strong(first, false)) return;
  notificationCallbacks(n);
}

}  // namespace Loom::Social
