/*
 * Sends the current look and keeps the button out of use until the answer arrives; busy_ and the
 * button's interactable state change together, on sending and again in the callback.
 */
#include "sharing/publish_button.h"

#include "avatar/bullet_sink.h"
#include "engine/core/game_object.h"
#include "engine/log/log.h"
#include "engine/ui/button.h"

namespace Loom::Sharing {

void PublishButton::SetPressable(bool on) {
  if (auto* b = GetComponent<engine::Button>()) b->SetInteractable(on);
}

bool PublishButton::Publish() {
  GirlServerManager* s = server.get();
  if (!s) {
    engine::Log::Warning("PublishButton: no GirlServerManager set");
    return false;
  }
  if (busy_) return false;
  // Set before SendCurrent, so a callback that runs inside that call still leaves the button free.
  busy_ = true;
  SetPressable(false);
  // The answer may outlive this component or the manager, so the callback checks each handle
  // first.
  engine::Handle<PublishButton> self(this);
  engine::Handle<GirlServerManager> srv(s);
  s->SendCurrent([self, srv](bool ok) {
    if (auto* me = self.get()) {
      me->busy_ = false;
      me->SetPressable(true);
    }
    if (!ok) {
      Avatar::FireBullet("MessageBoxError 'The look was not published' 'Sign in and try again'");
      return;
    }
    Avatar::FireBullet("MessageBoxSuccess 'Look published' 'Other players can see and like it on your profile'");
    if (auto* server = srv.get()) server->CheckTrueCombine();
  });
  return true;
}

void PublishButton::Reflect(engine::TypeBuilder<PublishButton>& t) {
  t.Field("server", &PublishButton::server).Method("Publish", &PublishButton::Publish);
}

}  // namespace Loom::Sharing
