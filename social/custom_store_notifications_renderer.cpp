#include "social/custom_store_notifications_renderer.h"

#include "engine/core/game_object.h"
#include "engine/core/main_thread.h"
#include "engine/log/log.h"
#include "engine/ui/toggle.h"
#include "lang/dil.h"
#include "lang/dil_controller.h"
#include "social/ass_custom.h"
#include "social/ass_reply.h"
#include "social/ui/social_table.h"
#include "social/ui/time_util.h"

namespace Loom::Social {

namespace {

using Json = ASS_CUSTOM::Json;

// The language the texts are shown in (-1 without a language system).
int LanguageNow() {
  auto* dil = DIL::Dil::Instance();
  return dil ? dil->langId() : -1;
}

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
  // The server writes these two in English around the username; the game says them in the
  // player's language, with her display name as the title shows it.
  if (!object && (n.type == "friend_request" || n.type == "new_friend"))
    if (const std::string name = FriendName(n); !name.empty())
      return DIL::FillPlaceholders(ASS_CUSTOM::Translate(n.type == "friend_request" ? "${name} wants to be your friend"
                                                                                    : "${name} accepted your friend request"),
                                   {{"name", name}});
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
    // A failed fetch must not leave the list waiting (and redrawing) for good: the next
    // notification asks again.
    client->LoadAchievements(ASS::AchievementsCallback([](const ASSList<ASSAchievement>&) {
                               auto c = ASS_CUSTOM::Instance();
                               if (!c) return;
                               std::lock_guard lock(c->recordsLock);
                               if (!c->lastAchievementList) {
                                 needUpdate = false;
                                 engine::Log::Warning("CustomStore/ notifications : the achievement names did not arrive");
                               }
                             }),
                             "");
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

void CustomStoreNotificationsRenderer::Awake() {
  engine::Handle<CustomStoreNotificationsRenderer> self(this);
  // Told on the connection's thread: only a flag for the next frame, set on the main thread. A
  // screen closed or gone by then draws nothing (a closed one draws when it opens again).
  callback = ASS::NotificationCallback([self](const ASSNotification&) {
    engine::MainThread::Post([self] {
      if (auto* s = self.get()) s->updated = true;
    });
  });
}

void CustomStoreNotificationsRenderer::OnEnable() {
  updated = true;
  auto client = ASS_CUSTOM::Instance();
  ready = client && !client->GetProfile().username.empty();
  if (ready) callbackId_ = client->notificationCallbacks.Add([cb = callback](const ASSNotification& n) { cb(n); });
}

void CustomStoreNotificationsRenderer::OnDisable() {
  if (ready)
    if (auto client = ASS_CUSTOM::Instance()) client->notificationCallbacks.Remove(callbackId_);
  ready = false;
}

void CustomStoreNotificationsRenderer::Update() {
  // The rows' texts are written in the language of their drawing: a switch draws them again.
  if (updated || needUpdate || LanguageNow() != shownLanguage_) {
    Render();
    return;
  }
  // The achievement names failed to come: stop showing the wait.
  if (auto* l = loadingScreen.get(); l && l->activeSelf()) l->SetActive(false);
}

void CustomStoreNotificationsRenderer::Render() {
  updated = false;
  shownLanguage_ = LanguageNow();
  if (auto* p = proto.get()) p->SetActive(false);
  ClearTable(table.get());
  rows_ = 0;
  auto finish = [this] {
    if (auto* n = notFound.get()) n->SetActive(rows_ == 0);
    if (auto* l = loadingScreen.get()) l->SetActive(needUpdate);
  };
  auto client = ASS_CUSTOM::Instance();
  if (!client) return finish();
  const ASSProfile profile = client->GetProfile();
  if (profile.username.empty()) return finish();
  const bool onlyUnread = openOnly && openOnly->isOn();
  const auto& list = *profile.notifications;
  for (auto it = list.rbegin(); it != list.rend(); ++it) {
    const ASSNotification& n = *it;
    if (onlyUnread && n.status != "unread") continue;
    engine::GameObject* row = AddRow(proto.get(), table.get());
    if (!row) break;
    ++rows_;
    SetLabel(row, "Title", Type2Title(n));
    SetLabel(row, "Description", Message2String(n));
    SetLabel(row, "Time", TimeUtil::RelativeTime(n.time));
    ShowChild(row, "Lock", n.status == "unread");
    LoadPicture(row, "Image", Type2ImageURL(n));
    std::function<void()> open;
    if (n.type == "new_friend" || n.type == "friend_request")
      open = [] {
        if (auto c = ASS_CUSTOM::Instance()) c->ShowFriends();
      };
    else if (n.type == "achievement")
      open = [] {
        if (auto c = ASS_CUSTOM::Instance()) c->ShowAchievements();
      };
    OnPress(row, "", std::move(open));
  }
  if (onlyUnread && rows_ == 0) openOnly->SetIsOn(false);
  finish();
}

void CustomStoreNotificationsRenderer::ReadAll() {
  auto client = ASS_CUSTOM::Instance();
  if (!client) return;
  if (client->GetProfile().username.empty()) return;
  std::vector<std::string> ids;
  {
    // Under the lock, from the list as it is now: a notification arriving meanwhile is kept.
    std::lock_guard lock(client->recordsLock);
    std::vector<ASSNotification> list = *client->assProfile.notifications;
    for (auto& n : list) {
      if (n.status == "unread") {
        std::int32_t count = client->unreadNotificationCount.load();
        while (count > 0 && !client->unreadNotificationCount.compare_exchange_weak(count, count - 1)) {
        }
      }
      n.status = "read";
      ids.push_back(n.id);
    }
    client->assProfile.notifications = MakeList(std::move(list));
  }
  for (const auto& id : ids) client->ReadNotification(id, ASS::ResultCallback{});
  updated = true;  // the unread marks go on the next frame
}

void CustomStoreNotificationsRenderer::Reflect(engine::TypeBuilder<CustomStoreNotificationsRenderer>& t) {
  using N = CustomStoreNotificationsRenderer;
  t.Field("openOnly", &N::openOnly)
      .Field("table", &N::table)
      .Field("proto", &N::proto)
      .Field("notFound", &N::notFound)
      .Field("loadingScreen", &N::loadingScreen)
      .Field("updated", &N::updated)
      .Field("ready", &N::ready)
      .Method("Render", &N::Render)
      .Method("ReadAll", &N::ReadAll);
}

}  // namespace Loom::Social
