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
  button->onClick.RemoveAllListeners();
  button->onClick.calls.clear();
  button->onClick.AddListener([username] { CustomStoreMessageRenderer::OpenComposerFor({ASSUser(username)}); });
}

void UsernameToSendMessage::Reflect(engine::TypeBuilder<UsernameToSendMessage>& t) {
  t.Method("RefleshUsername", &UsernameToSendMessage::RefleshUsername);
}

}  // namespace Loom::Social
