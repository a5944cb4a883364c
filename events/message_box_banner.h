// MessageBoxBanner: the strip that tells the player how an action went. It hears the bullets
// "MessageBoxSuccess 'text' ['more']", "MessageBoxWarning ..." and "MessageBoxError ...",
// shows their words in its box tinted by kind, and hides the box `seconds` later (a new
// message restarts the wait). The box lets the pointer through, so it never hides a control.
// Place the template assets/templates/MessageBoxBanner.json on a screen's canvas.
#pragma once

#include <string>

#include "engine/core/math.h"
#include "engine/core/handle.h"
#include "events/game_event_listener.h"

namespace Loom::GMES {

class MessageBoxBanner : public GameEventListener {
  DRESSUP_COMPONENT(MessageBoxBanner, GameEventListener)

 public:
  std::string boxPath = "Box";
  std::string textPath = "Box/Text";
  std::string detailPath = "Box/Detail";
  float seconds = 3;
  engine::Color successColor{0.79f, 0.95f, 0.84f, 0.95f};
  engine::Color warningColor{1.0f, 0.89f, 0.65f, 0.95f};
  engine::Color errorColor{0.97f, 0.72f, 0.72f, 0.95f};
  // The kind and text of the last message shown ("" before the first).
  std::string lastKind;
  std::string lastText;
  std::string lastDetail;

  ListenerState OnFire(const std::string& event_name) override;
  void Show(const std::string& kind, const std::string& text, const std::string& detail = "");
  // One-argument form for event lists: a success message.
  void ShowText(const std::string& text) { Show("MessageBoxSuccess", text); }
  void Hide();

  static void Reflect(engine::TypeBuilder<MessageBoxBanner>& t);

 private:
  unsigned shown_ = 0;  // counts messages, so an old hide timer leaves a newer one alone
};

}  // namespace Loom::GMES
