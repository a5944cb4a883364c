// PublishButton: the dress-up screen's "Publish" button. A tap sends the look on the avatar to
// the player's design profile (GirlServerManager::SendCurrent), then awards the outfit-set
// achievements the look completes. The button cannot be tapped again while a publish is on its
// way, so one tap is one outfit; the outcome is told on the message banner. Main thread only.
#pragma once

#include "engine/core/component.h"
#include "engine/core/handle.h"
#include "sharing/girl_server_manager.h"

namespace Loom::Sharing {

class PublishButton : public engine::Component {
  DRESSUP_COMPONENT(PublishButton, engine::Component)

 public:
  engine::Handle<GirlServerManager> server;

  // False when nothing was sent (no request component, or a publish still under way).
  bool Publish();
  bool busy() const { return busy_; }

  static void Reflect(engine::TypeBuilder<PublishButton>& t);

 private:
  void SetPressable(bool on);
  bool busy_ = false;
};

}  // namespace Loom::Sharing
