/*
 * Fills a list row from a user name by way of messages. RefleshUsername brings the name;
 * BroadcastProfile asks the service for that user's profile and sends it on as RefleshProfile,
 * from which ProfileToFriendAdd decides what its button does. The components share no state and
 * meet only through message names, so the strings here and in the scoreboard must match. Rows are
 * reused for other users, so a button's old actions are cleared before a new one is added.
 */
#include "social/ui/custom_store_row_binders.h"

#include "backend/kestrel_image_loader.h"
#include "backend/kestrel_request.h"
#include "engine/core/game_object.h"
#include "engine/core/messages.h"
#include "engine/log/log.h"
#include "engine/ui/button.h"
#include "social/ass_custom.h"
#include "social/ass_reply.h"
#include "social/ui/custom_store_message_renderer.h"
#include "social/ui/social_banner.h"

namespace Loom::Social {

void CustomStoreUsernameToImage::RefleshUsername(const std::string& username) {
  if (auto* loader = GetComponent<Kestrel::KestrelImageLoader>()) loader->SetURL("users/" + username + "/profile.png");
}

void CustomStoreUsernameToImage::Reflect(engine::TypeBuilder<CustomStoreUsernameToImage>& t) {
  t.Method("RefleshUsername", &CustomStoreUsernameToImage::RefleshUsername);
}

void BroadcastProfile::RefleshUsername(const std::string& username) {
  if (waiting_) return;
  auto client = ASS_CUSTOM::Instance();
  if (!client) return;
  waiting_ = true;
  engine::Handle<BroadcastProfile> self(this);
  client->StoreRequest("/store-api/client/profile/get", Kestrel::Json{{"username", username}},
                       [self](const Kestrel::KestrelRequest& r) {
                         auto* s = self.get();
                         if (!s) return;  // the row is gone
                         // Cleared before the reply is judged, so a refused request does not block
                         // the row's next one.
                         s->waiting_ = false;
                         std::optional<Kestrel::Json> reply;
                         if (!r.error()) reply = ReplyObject(r);
                         if (!reply) {
                           engine::Log::Error("CustomStore/ profile : " + ReplyReason(r));
                           return;
                         }
                         engine::BroadcastMessage(s->gameObject(), "RefleshProfile", reply->dump());
                       });
}

void BroadcastProfile::Reflect(engine::TypeBuilder<BroadcastProfile>& t) {
  t.Method("RefleshUsername", &BroadcastProfile::RefleshUsername);
}

void UsernameToSendMessage::RefleshUsername(const std::string& username) {
  auto* button = GetComponent<engine::Button>();
  if (!button) {
    engine::Log::Warning("UsernameToSendMessage: no button on " + gameObject().name());
    return;
  }
  // Without the clearing, a row drawn first for anna and then for ben would open a composer for
  // each on one press.
  button->onClick.RemoveAllListeners();
  button->onClick.calls.clear();
  button->onClick.AddListener([username] { CustomStoreMessageRenderer::OpenComposerFor({ASSUser(username)}); });
}

void UsernameToSendMessage::Reflect(engine::TypeBuilder<UsernameToSendMessage>& t) {
  t.Method("RefleshUsername", &UsernameToSendMessage::RefleshUsername);
}

// Only stored here: RefleshProfile() compares it with the signed-in player and builds the button's
// action from it, so the name has to arrive before the profile.
void ProfileToFriendAdd::RefleshUsername(const std::string& username) { username_ = username; }

void ProfileToFriendAdd::RefleshProfile(const std::string& profileJson) {
  auto* button = GetComponent<engine::Button>();
  if (button) {
    button->onClick.RemoveAllListeners();
    button->onClick.calls.clear();
  }
  // Parsed without exceptions: broken text gives a value that is not an object and ends in the
  // warning below, with the button already cleared of its former action.
  const auto profile = Kestrel::Json::parse(profileJson, nullptr, false);
  if (!profile.is_object() || !profile.contains("friend")) {
    engine::Log::Warning("ProfileToFriendAdd: friend data not found for " + username_);
    return;
  }
  const auto& f = profile["friend"];
  // The flag may be a boolean, a number or text: true, 1 and "true" mean friend; false, 0, null
  // and "false" do not.
  const bool isFriend = f.is_boolean() ? f.get<bool>() : f.is_number() ? f.get<double>() != 0 : f == "true";
  auto core = ASS::core;
  const bool self = core && !username_.empty() && core->GetProfile().username == username_;
  auto show = [](const engine::Handle<engine::GameObject>& o, bool on) {
    if (auto* g = o.get()) g->SetActive(on);
  };
  show(go_isFriend, isFriend && !self);
  show(go_isNotFriend, !isFriend && !self);
  // The marks above are set even without a button. On the player's own row the button is left with
  // no action.
  if (!button || self) return;
  const std::string username = username_;
  if (isFriend) {
    button->onClick.AddListener([username] {
      if (auto client = ASS_CUSTOM::Instance()) client->ShowUserProfile(username);
    });
    return;
  }
  engine::Handle<ProfileToFriendAdd> me(this);
  // The banner needs only the copied name, so the result is told even if the row is gone by then;
  // the handle is checked just for the mark.
  button->onClick.AddListener([me, username] {
    auto c = ASS::core;
    if (!c) return;
    c->FriendRequest(username, [me, username](bool ok) {
      if (ok)
        SocialBanner(ASS_CUSTOM::Translate("Friend Request Sent!"), username, "success");
      else
        SocialBanner(ASS_CUSTOM::Translate("Friend Request Send Failed!"),
                     ASS_CUSTOM::Translate("User not found or already sent request"), "error");
      if (auto* s = me.get())
        if (auto* g = s->go_isNotFriend.get()) g->SetActive(false);
    });
  });
}

// Keeps username_: the scoreboard sends the names first and this message last, and the profile
// that follows still needs the name.
void ProfileToFriendAdd::RefleshScoreboard() {
  if (auto* button = GetComponent<engine::Button>()) {
    button->onClick.RemoveAllListeners();
    button->onClick.calls.clear();
  }
  for (auto* h : {&go_isFriend, &go_isNotFriend})
    if (auto* g = h->get()) g->SetActive(false);
}

void ProfileToFriendAdd::Reflect(engine::TypeBuilder<ProfileToFriendAdd>& t) {
  t.Field("go_isFriend", &ProfileToFriendAdd::go_isFriend)
      .Field("go_isNotFriend", &ProfileToFriendAdd::go_isNotFriend)
      .Method("RefleshUsername", &ProfileToFriendAdd::RefleshUsername)
      .Method("RefleshProfile", &ProfileToFriendAdd::RefleshProfile)
      .Method("RefleshScoreboard", &ProfileToFriendAdd::RefleshScoreboard);
}

}  // namespace Loom::Social
