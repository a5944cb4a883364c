/*
 * Shows log messages and fired events as coloured text in an overlay, and fires whatever is typed
 * into its input field. Log lines arrive through a subscription made in Awake, event names through
 * OnFire; both end in WriteLn and Write, which append to a single label and let Check empty it
 * when it grows too long. Update sends the typed line while the panel is visible, and LateUpdate
 * scrolls to the newest text over the frames counted in followFrames_.
 */
#include "events/gmes_console.h"

#include "engine/core/game_object.h"
#include "events/console_keys.h"
#include "events/game_manager.h"

namespace Loom::GMES {

// Covers a console destroyed without OnDestroy; OnDestroy sets the id to 0, so the subscription is
// not cancelled twice.
GMESCONSOLE::~GMESCONSOLE() {
  if (logSubscription_) engine::Log::Unsubscribe(logSubscription_);
}

void GMESCONSOLE::Awake() {
  // The callback holds a handle instead of this, so a message delivered after the console is gone
  // finds null and is dropped.
  engine::Handle<GMESCONSOLE> self(this);
  logSubscription_ = engine::Log::SubscribeMainThread([self](const engine::LogMessage& m) {
    if (GMESCONSOLE* c = self.get()) c->OnLog(m);
  });
}

void GMESCONSOLE::OnDestroy() {
  if (logSubscription_) engine::Log::Unsubscribe(logSubscription_);
  logSubscription_ = 0;
}

void GMESCONSOLE::OnLog(const engine::LogMessage& m) {
  switch (m.type) {
    case engine::LogType::Error:
    case engine::LogType::Exception:
      WriteLn(m.text, "red");
      Write(m.stack, "white");
      // An error opens the panel by itself; warnings and plain messages only add text.
      Show(true);
      break;
    case engine::LogType::Warning: WriteLn(m.text, "orange"); break;
    default: WriteLn(m.text, "white"); break;
  }
}

engine::GameObject* GMESCONSOLE::Panel() const { return gameObject().Find("Console"); }

// Always answers PASS, so watching an event never makes it count as handled. The hub records the
// parts before it asks listeners, so they belong to this bullet. Part 0 is the name, already
// written; then part 1 is orange, part 2 lime, and so on.
ListenerState GMESCONSOLE::OnFire(const std::string& name) {
  WriteLn(" > " + name, "cyan");
  GameManager* hub = GameManager::Instance();
  if (!hub) return ListenerState::PASS;
  auto it = hub->last_event_parameters.find(name);
  if (it == hub->last_event_parameters.end()) return ListenerState::PASS;
  const auto& parts = it->second;
  for (std::size_t i = 1; i < parts.size(); ++i) Write(" " + parts[i], i % 2 == 1 ? "orange" : "lime");
  return ListenerState::PASS;
}

void GMESCONSOLE::Send() {
  engine::InputField* field = inputField.get();
  if (!field) return;
  const std::string typed = field->text();
  if (typed == "clear_console") {
    Clear();
  } else if (!typed.empty()) {
    if (GameManager* hub = GameManager::Instance()) hub->FireEvent(typed);
    else GameManager::Fire(typed);  // says that the scene has no hub
  }
  field->SetText("");
}

void GMESCONSOLE::WriteLn(const std::string& txt, const std::string& color) {
  engine::Text* label = text.get();
  if (!label) return;
  label->SetText(label->text() + ConsoleLine(txt, color));
  followFrames_ = 2;
  Check();
}

void GMESCONSOLE::Write(const std::string& txt, const std::string& color) {
  engine::Text* label = text.get();
  if (!label) return;
  label->SetText(label->text() + ConsoleSpan(txt, color));
  Check();
}

// Write calls Check, which calls Clear again if the text is over the limit. char_limit must
// therefore be at least the length of the marker with its colour markup, or the calls would not
// end.
void GMESCONSOLE::Clear() {
  engine::Text* label = text.get();
  if (!label) return;
  label->SetText("");
  Write("--- Cleared ---", "red");
}

void GMESCONSOLE::Check() {
  engine::Text* label = text.get();
  if (!label) return;
  if (Utf16Length(label->text()) > char_limit) Clear();
}

void GMESCONSOLE::Show(bool shown) {
  engine::GameObject* panel = Panel();
  if (!panel) return;
  const bool wasShown = panel->activeSelf();
  panel->SetActive(shown);
  if (!shown) return;
  followFrames_ = 2;
  // Focuses only when the panel was hidden, so an error arriving while it is open does not select
  // the field again.
  if (!wasShown) FocusInput();
}

void GMESCONSOLE::FocusInput() {
  if (engine::InputField* field = inputField.get()) {
    field->Select();
    field->ActivateInputField();
  }
}

void GMESCONSOLE::Update() {
  engine::GameObject* panel = Panel();
  if (!panel || !panel->activeInHierarchy() || !ConsoleSendKeyDown()) return;
  FocusInput();
  Send();
}

void GMESCONSOLE::LateUpdate() {
  if (followFrames_ <= 0) return;
  engine::GameObject* panel = Panel();
  // Returns before counting down, so frames with the panel hidden do not use up the pending
  // scroll.
  if (!panel || !panel->activeInHierarchy()) return;
  --followFrames_;
  if (engine::ScrollRect* view = scrollRect.get()) view->ScrollToEnd();
}

void GMESCONSOLE::Reflect(engine::TypeBuilder<GMESCONSOLE>& t) {
  t.Field("text", &GMESCONSOLE::text)
      .Field("inputField", &GMESCONSOLE::inputField)
      .Field("scrollRect", &GMESCONSOLE::scrollRect)
      .Method("Send", &GMESCONSOLE::Send)
      .Method("WriteLn", &GMESCONSOLE::WriteLn)
      .Method("Write", &GMESCONSOLE::Write)
      .Method("Clear", &GMESCONSOLE::Clear)
      .Method("Check", &GMESCONSOLE::Check)
      .Method("Show", &GMESCONSOLE::Show);
}

}  // namespace Loom::GMES
