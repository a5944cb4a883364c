#include "social/custom_store_notifications_renderer.h"

#include "engine/core/game_object.h"
#include "engine/ui/toggle.h"
#include "social/ass_custom.h"
#include "social/ass_reply.h"

namespace Loom::Social {

namespace {

using Json = ASS_CUSTOM::Json;

// The message as a JSON object, when it is the text of one.
std::optional<Json> MessageObject(const ASSNotification& n) {
  auto j = Json::parse(n.message, nullptr, false);
  if (j.is_discarded() || !j.is_object()) return std::nullopt;
  return j;
}

// The "friend" username of the raw notification; "" when unknown.
std::string FriendOf(const ASSNotification& n) {
  auto client = ASS_CUSTOM::Instance();
  if (!client) return "";
  std::lock_guard lock(client->recordsLock);
  auto it = client->notifications_datas.find(n.id);
  if (it == client->notifications_datas.end()) return "";
  return MemberText(it->second, "friend").value_or("");
}

// The friend's display name as the cache holds it (constructing the user asks for it).
std::string FriendName(const ASSNotification& n) {
  const std::string user = FriendOf(n);
  if (user.empty()) return "";
  return ASSUser(user).name();
}

}  // namespace

std::string CustomStoreNotificationsRenderer::Type2Title(const ASSNotification& n) {
  if (n.type == "new_friend") return ASS_CUSTOM::Translate("New Friend : ") + FriendName(n);
  if (n.type == "friend_request") return ASS_CUSTOM::Translate("Friend request from : ") + FriendName(n);
  if (n.type == "achievement") return ASS_CUSTOM::Translate("Achievement unlocked");
  return ASS_CUSTOM::Translate(n.type);
}

std::string CustomStoreNotificationsRenderer::Message2String(const ASSNotification& n) {
  auto object = MessageObject(n);
  if (!object) return ASS_CUSTOM::Translate(n.message);
  if (n.type != "achievement") return "";
  auto client = ASS_CUSTOM::Instance();
  if (!client) return "";
  const std::string id = MemberText(*object, "achievement").value_or("");
  ASSList<ASSAchievement> list;
  {
    std::lock_guard lock(client->recordsLock);
    list = client->lastAchievementList;
  }
  if (list) {
    needUpdate = false;
    for (const auto& a : *list)
      if (a.id == id) return ASS_CUSTOM::Translate(a.name);
    return "";
  }
  if (!needUpdate) {
    needUpdate = true;
    client->LoadAchievements(ASS::AchievementsCallback{}, "");
  }
  return "";
}

std::string CustomStoreNotificationsRenderer::Type2ImageURL(const ASSNotification& n) {
  if (n.type == "achievement")
    if (auto object = MessageObject(n))
      return "games/" + MemberText(*object, "game").value_or("") + "/achievements/" +
             MemberText(*object, "achievement").value_or("") + "/icon.png";
  if (n.type == "new_friend" || n.type == "friend_request") return "users/" + FriendOf(n) + "/profile.png";
  return n.type;
}

void CustomStoreNotificationsRenderer::Reflect(engine::TypeBuilder<CustomStoreNotificationsRenderer>& t) {
  t.Field("openOnly", &CustomStoreNotificationsRenderer::openOnly)
      .Field("table", &CustomStoreNotificationsRenderer::table)
      .Field("proto", &CustomStoreNotificationsRenderer::proto)
      .Field("updated", &CustomStoreNotificationsRenderer::updated)
      .Field("ready", &CustomStoreNotificationsRenderer::ready);
}

}  // namespace Loom::Social
