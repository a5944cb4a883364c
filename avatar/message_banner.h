// MessageBanner: shows the text of a message bullet ("MessageBoxWarning 'Not enough coins'")
// on a banner for a few seconds. The component sits on an object that stays shown (a hidden
// listener hears nothing) and shows its `panel`, hiding the `others` so that one banner shows
// at a time.
//
// The bullet's arguments are the banner's lines, each translated; an argument "key=value" is
// no line but fills "${key}" in the lines after they are translated:
//   MessageBoxWarning 'Not enough coins' 'You need ${amount} more ${currency}' 'amount=40' 'currency=Coins'
// A bullet without lines shows `fallback`. Main thread only.
#pragma once

#include <string>
#include <vector>

#include "engine/core/game_object.h"
#include "engine/core/handle.h"
#include "engine/ui/text.h"
#include "events/game_event_listener.h"

namespace Loom::Avatar {

class MessageBanner : public GMES::GameEventListener {
  DRESSUP_COMPONENT(MessageBanner, GMES::GameEventListener)

 public:
  std::string eventName = "MessageBoxWarning";
  engine::Handle<engine::GameObject> panel;
  engine::Handle<engine::Text> label;
  std::vector<engine::Handle<engine::GameObject>> others;
  std::string fallback;
  float seconds = 3;

  GMES::ListenerState OnFire(const std::string& event_name) override;
  // Shows these bullet arguments (what OnFire does with the bullet's).
  void Show(const std::vector<std::string>& arguments);

  // The banner's text for these arguments (exposed for tests).
  std::string Compose(const std::vector<std::string>& arguments) const;

  static void Reflect(engine::TypeBuilder<MessageBanner>& t);

 private:
  int shown_ = 0;  // counts shows, so that only the last one's timer hides the banner
};

}  // namespace Loom::Avatar
