// GMESCONSOLE: the on-screen console. It mirrors the log in colour (errors red with their
// stack in white, and they open the panel; warnings orange; the rest white), shows every
// dispatched bullet with its arguments, and fires what the tester types (Return), or clears
// itself on "clear_console". It exists only when developer tools are allowed (--console).
//
// It sits on the console canvas root, always enabled, so it records while its "Console"
// panel is hidden and the history is there when the panel opens. The log arrives through a
// main-thread subscription (drained once per frame), so writing to the label is safe.
// The label starts afresh past kConsoleCharLimit UTF-16 units. Every writer does nothing once
// the label is gone. Main thread only.
#pragma once

#include <string>

#include "engine/core/handle.h"
#include "engine/log/log.h"
#include "engine/ui/input_field.h"
#include "engine/ui/scroll_rect.h"
#include "engine/ui/text.h"
#include "events/console_text.h"
#include "events/game_event_listener.h"

namespace Loom::GMES {

class GMESCONSOLE : public GameEventListener {
  DRESSUP_COMPONENT(GMESCONSOLE, GameEventListener)

 public:
  static constexpr std::size_t char_limit = kConsoleCharLimit;

  engine::Handle<engine::Text> text;
  engine::Handle<engine::InputField> inputField;
  engine::Handle<engine::ScrollRect> scrollRect;

  // " > name" in cyan, then each argument on the same line, orange and lime in turn. PASS.
  ListenerState OnFire(const std::string& name) override;
  void Send();
  void WriteLn(const std::string& txt, const std::string& color);
  void Write(const std::string& txt, const std::string& color);
  void Clear();
  void Check();
  // Shows or hides the "Console" panel. Shown, the input has the keyboard focus and the log
  // shows its newest line.
  void Show(bool shown);

  void Awake() override;
  void Update() override;
  void LateUpdate() override;
  void OnDestroy() override;
  ~GMESCONSOLE() override;

  static void Reflect(engine::TypeBuilder<GMESCONSOLE>& t);

 private:
  void OnLog(const engine::LogMessage& m);
  engine::GameObject* Panel() const;
  void FocusInput();
  engine::Log::SubscriptionId logSubscription_ = 0;
  // Frames left in which the log is scrolled to its end: a new line reaches the content's size
  // only at the next layout, so the scroll is repeated once after it.
  int followFrames_ = 0;
};

}  // namespace Loom::GMES
