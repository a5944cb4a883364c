// MessageBoxBanner: the strip that tells the player how an action went, the one every screen
// places (the template assets/templates/MessageBanner.json). It hears the bullets
// "MessageBoxSuccess 'text' ['more' ...]", "MessageBoxWarning ..." and "MessageBoxError ...",
// shows their words in its box tinted by kind, and hides the box `seconds` later (a new
// message restarts the wait). The box lets the pointer through, so it never hides a control.
//
// The first argument is the message, the others are lines under it (a market's name, how
// many coins are missing). Each line is translated into the player's language; an argument
// "key=value" is no line when some line asks for "${key}": it fills that placeholder after
// translating:
//   MessageBoxWarning 'Not enough coins' 'You need ${amount} more ${currency}' 'amount=40' 'currency=Coins'
// A bullet without words shows the kind's fallback. The labels are filled in the current
// language here, so the template marks them for the language system to leave alone.
// Main thread only.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "engine/core/handle.h"
#include "engine/core/math.h"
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
  // What a bullet without words shows.
  std::string successFallback = "All done!";
  std::string fallback = "Something went wrong";
  // The kind and (translated) words of the last message shown ("" before the first).
  std::string lastKind;
  std::string lastText;
  std::string lastDetail;

  ListenerState OnFire(const std::string& event_name) override;
  // Shows a message of `kind` with these bullet arguments (what OnFire does with a bullet's).
  void Show(const std::string& kind, const std::vector<std::string>& arguments);
  // One-argument form for event lists: a success message.
  void ShowText(const std::string& text) { Show("MessageBoxSuccess", {text}); }
  void Hide();

  // The message line and the lines under it (joined by "\n") for these arguments, translated.
  struct Words {
    std::string text;
    std::string detail;
  };
  Words Compose(const std::string& kind, const std::vector<std::string>& arguments) const;

  // How lines are translated; the language system sits above this layer and installs it.
  // Without one, lines show as written.
  static void SetTranslator(std::function<std::string(const std::string&)> translator);

  static void Reflect(engine::TypeBuilder<MessageBoxBanner>& t);

 private:
  unsigned shown_ = 0;  // counts messages, so an old hide timer leaves a newer one alone
};

}  // namespace Loom::GMES
