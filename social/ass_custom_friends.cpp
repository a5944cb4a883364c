// ASS_CUSTOM: the requests that change relations, send and read messages and read
// notifications, and the banners that announce new messages and notifications.
//
// None of the requests changes local state: the change comes back through the live listeners.
// A message is checked before it leaves: an empty text, one longer than kMaxMessageBytes, one
// with control characters, or a receiver that cannot be a username is refused here with a log
// line and a false callback (the player keeps the text).
#include "engine/log/log.h"
#include "social/ass_custom.h"
#include "social/ass_reply.h"
#include "social/custom_store_notifications_renderer.h"
#include "social/ui/custom_store_notification_queue.h"
#include "social/ui/custom_store_notification_viewer.h"

namespace Loom::Social {

namespace {

using ::Loom::Kestrel::KestrelRequest;

// Usernames have no slash, backslash or space (the register form refuses them); anything else
// would address another path on the service.
bool UsableName(const std::string& username) {
  if (username.empty() || username.size() > 64) return false;
  for (char c : username)
    if (c == '/' || c == '\\' || c == ' ' || static_cast<unsigned char>(c) < 0x20) return false;
  return true;
}

// Shows the banner now, or queues it for the first banner that appears on a screen.
void ShowBanner(CustomStoreNotificationQueue entry) {
  if (auto* viewer = CustomStoreNotificationViewer::Instance()) {
    viewer->Show(entry.title, entry.description, entry.buttonText, entry.iconURL, entry.color, entry.callback);
    return;
  }
  CustomStoreNotificationQueue::Enqueue(std::move(entry));
}

// Control characters other than tab and line feed would garble the labels a message is shown in.
bool HasControl(const std::string& text) {
  for (std::size_t i = 0; i < text.size(); ++i) {
    const auto c = static_cast<unsigned char>(text[i]);
    if ((c < 0x20 && c != '\t' && c != '\n') || c == 0x7F) return true;
    if (c == 0xC2 && i + 1 < text.size() && static_cast<unsigned char>(text[i + 1]) <= 0x9F &&
        static_cast<unsigned char>(text[i + 1]) >= 0x80)
      return true;
  }
  return false;
}

}  // namespace

void ASS_CUSTOM::Relation(const char* what, const std::string& path, const std::string& username,
                          ASS::ResultCallback callback) {
  if (!UsableName(username)) {
    engine::Log::Warning(std::string("CustomStore/ ") + what + " : \"" + username + "\" is no username");
    if (!callback.empty()) callback(false);
    return;
  }
  StoreRequest(path, Json{{"to", username}}, [what, username, callback](const KestrelRequest& req) {
    const bool ok = !req.error();
    if (!ok) engine::Log::Warning(std::string("CustomStore/ ") + what + " " + username + " : " + ReplyReason(req));
    if (!callback.empty()) callback(ok);
  });
}

void ASS_CUSTOM::FriendRequest(const std::string& username, ASS::ResultCallback callback) {
  Relation("FriendRequest", "/store-api/client/friend/request", username, std::move(callback));
}
void ASS_CUSTOM::FriendAccept(const std::string& username, ASS::ResultCallback callback) {
  Relation("FriendAccept", "/store-api/client/friend/accept", username, std::move(callback));
}
void ASS_CUSTOM::FriendRemove(const std::string& username, ASS::ResultCallback callback) {
  Relation("FriendRemove", "/store-api/client/friend/remove", username, std::move(callback));
}
void ASS_CUSTOM::FriendBlock(const std::string& username, ASS::ResultCallback callback) {
  Relation("FriendBlock", "/store-api/client/friend/block", username, std::move(callback));
}
void ASS_CUSTOM::FriendRemoveBlock(const std::string& username, ASS::ResultCallback callback) {
  Relation("FriendRemoveBlock", "/store-api/client/friend/remove_block", username, std::move(callback));
}

void ASS_CUSTOM::SendMessage(const std::string& username, const std::string& message, ASS::ResultCallback callback) {
  std::string why;
  if (!UsableName(username))
    why = "\"" + username + "\" is no username";
  else if (message.empty())
    why = "the message is empty";
  else if (message.size() > kMaxMessageBytes)
    why = "the message is " + std::to_string(message.size()) + " bytes, more than " + std::to_string(kMaxMessageBytes);
  else if (HasControl(message))
    why = "the message holds control characters";
  if (!why.empty()) {
    engine::Log::Warning("CustomStore/ SendMessage to " + username + " : " + why + "; not sent");
    if (!callback.empty()) callback(false);
    return;
  }
  StoreRequest("/store-api/client/message/send", Json{{"to", username}, {"message", message}},
               [username, callback](const KestrelRequest& req) {
                 const bool ok = !req.error();
                 if (!ok) engine::Log::Warning("CustomStore/ SendMessage to " + username + " : " + ReplyReason(req));
                 if (!callback.empty()) callback(ok);
               });
}

void ASS_CUSTOM::ReadMessage(const std::string& username, const std::string& id, ASS::ResultCallback callback) {
  StoreRequest("/store-api/client/message/read", Json{{"from", username}, {"id", id}},
               [callback](const KestrelRequest& req) {
                 if (!callback.empty()) callback(!req.error());
               });
}

void ASS_CUSTOM::ReadNotification(const std::string& id, ASS::ResultCallback callback) {
  StoreRequest("/store-api/client/notification/read", Json{{"id", id}}, [callback](const KestrelRequest& req) {
    if (!callback.empty()) callback(!req.error());
  });
}

void ASS_CUSTOM::ListenMessages(ASS::MessageCallback callback) {
  messageCallbacks.Add([callback](const ASSMessage& m) { callback(m); });
}
void ASS_CUSTOM::ListenNotifications(ASS::NotificationCallback callback) {
  notificationCallbacks.Add([callback](const ASSNotification& n) { callback(n); });
}

std::optional<ASSUser> ASS_CUSTOM::GetFriend(const std::string& username) const {
  std::lock_guard lock(recordsLock);
  for (const auto& f : *assProfile.friends)
    if (f.username == username) return f;
  return std::nullopt;
}

std::optional<ASSMessage> ASS_CUSTOM::LastMessage() const {
  ASSList<ASSMessage> list;
  {
    std::lock_guard lock(recordsLock);
    list = assProfile.messages;
  }
  std::optional<ASSMessage> best;
  double bestTime = 0;
  for (const auto& m : *list) {
    double t = 0;
    try {
      t = std::stod(m.time);
    } catch (const std::exception&) {
      continue;  // no readable time: never the last one
    }
    if (t > bestTime) {
      bestTime = t;
      best = m;
    }
  }
  return best;
}

void ASS_CUSTOM::ShowMessageToast(const ASSMessage& message) {
  if (message.status == "read" || !show_message_notifications) return;
  std::string me;
  {
    std::lock_guard lock(recordsLock);
    me = listenUser_;
  }
  if (message.sender.username == me) return;
  RunAsync([this, message] {
    onMessage.Invoke();
    ShowBanner({message.sender.name(), CleanDisplayName(message.message), "Read", "message", messageNotifColor,
                ASS::ResultCallback([this](bool pressed) {
                  if (pressed) ShowMessages();
                })});
  });
}

void ASS_CUSTOM::ShowNotificationToast(const ASSNotification& notification) {
  if (notification.status == "read") return;
  RunAsync([this, notification] {
    if (!show_notifications) return;
    onNotification.Invoke();
    ShowBanner({CustomStoreNotificationsRenderer::Type2Title(notification),
                CustomStoreNotificationsRenderer::Message2String(notification), Translate("Show"),
                CustomStoreNotificationsRenderer::Type2ImageURL(notification), notifColor,
                ASS::ResultCallback([this](bool pressed) {
                  if (pressed) ShowNotifications();
                })});
  });
}

}  // namespace Loom::Social
