// ASS_CUSTOM: friends, messages and notifications requests, and their banners.
//
// Not built yet in this version of the client: every request answers false at once and logs
// why, so a screen that calls it reports a failure instead of waiting for an answer that never
// comes. The listeners that fill the player's relations, messages and notifications run
// already (ass_custom_listeners.cpp).
#include "engine/log/log.h"
#include "social/ass_custom.h"

namespace Loom::Social {

namespace {
void NotYet(const char* what, const ASS::ResultCallback& callback) {
  engine::Log::Warning(std::string("CustomStore/ ") + what + " : not available yet");
  if (!callback.empty()) callback(false);
}
}  // namespace

void ASS_CUSTOM::FriendRequest(const std::string&, ASS::ResultCallback callback) { NotYet("FriendRequest", callback); }
void ASS_CUSTOM::FriendAccept(const std::string&, ASS::ResultCallback callback) { NotYet("FriendAccept", callback); }
void ASS_CUSTOM::FriendRemove(const std::string&, ASS::ResultCallback callback) { NotYet("FriendRemove", callback); }
void ASS_CUSTOM::FriendBlock(const std::string&, ASS::ResultCallback callback) { NotYet("FriendBlock", callback); }
void ASS_CUSTOM::FriendRemoveBlock(const std::string&, ASS::ResultCallback callback) {
  NotYet("FriendRemoveBlock", callback);
}
void ASS_CUSTOM::SendMessage(const std::string&, const std::string&, ASS::ResultCallback callback) {
  NotYet("SendMessage", callback);
}
void ASS_CUSTOM::ReadMessage(const std::string&, const std::string&, ASS::ResultCallback callback) {
  NotYet("ReadMessage", callback);
}
void ASS_CUSTOM::ReadNotification(const std::string&, ASS::ResultCallback callback) {
  NotYet("ReadNotification", callback);
}

void ASS_CUSTOM::ListenMessages(ASS::MessageCallback callback) {
  (void)callback;
  engine::Log::Warning("CustomStore/ ListenMessages : not available yet");
}
void ASS_CUSTOM::ListenNotifications(ASS::NotificationCallback callback) {
  (void)callback;
  engine::Log::Warning("CustomStore/ ListenNotifications : not available yet");
}

std::optional<ASSUser> ASS_CUSTOM::GetFriend(const std::string&) const {
  engine::Log::Warning("CustomStore/ GetFriend : not available yet");
  return std::nullopt;
}
std::optional<ASSMessage> ASS_CUSTOM::LastMessage() const {
  engine::Log::Warning("CustomStore/ LastMessage : not available yet");
  return std::nullopt;
}

// Banners for new messages and notifications: logged only until the banner texts exist.
void ASS_CUSTOM::ShowMessageToast(const ASSMessage& message) {
  engine::Log::Info("CustomStore/ message " + message.id + " from " + message.sender.username + " (no banner yet)");
}
void ASS_CUSTOM::ShowNotificationToast(const ASSNotification& notification) {
  engine::Log::Info("CustomStore/ notification " + notification.id + " (" + notification.type + ", no banner yet)");
}

}  // namespace Loom::Social
