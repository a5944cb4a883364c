/*
 * Shows a tinted message box when one of three bullets arrives and hides it after a delay. OnFire
 * joins the bullet's words from the hub's last_event_parameters and hands them to Show, which
 * fills the box and schedules Hide. Each Show that finds its box takes a new number from shown_,
 * and a timer hides the box only while its number is still the latest.
 */
#include "events/message_banner.h"

#include "engine/core/game_object.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "events/game_manager.h"

namespace Loom::GMES {

namespace {
constexpr const char* kKinds[] = {"MessageBoxSuccess", "MessageBoxWarning", "MessageBoxError"};
}

ListenerState MessageBanner::OnFire(const std::string& event_name) {
  bool ours = false;
  for (const char* k : kKinds) ours = ours || event_name == k;
  if (!ours) return ListenerState::PASS;
  std::string text;
  if (GameManager* hub = GameManager::Instance()) {
    auto it = hub->last_event_parameters.find(event_name);
    // Entry 0 is the bullet's own name, so the words start at 1. The arguments 'Saved' '' 'Slot 2'
    // give "Saved: Slot 2", as the empty one adds no separator.
    if (it != hub->last_event_parameters.end())
      for (std::size_t i = 1; i < it->second.size(); ++i) {
        if (it->second[i].empty()) continue;
        text += (text.empty() ? "" : ": ") + it->second[i];
      }
  }
  Show(event_name, text);
  return ListenerState::PASS;  // others may hear it too
}

void MessageBanner::Show(const std::string& kind, const std::string& text) {
  // Recorded before the box is looked up, so both fields change even when there is no box to show.
  lastKind = kind;
  lastText = text;
  engine::GameObject* box = gameObject().Find(boxPath);
  if (!box) return;
  if (auto* img = box->GetComponent<engine::Image>())
    img->SetColor(kind == "MessageBoxError" ? errorColor : kind == "MessageBoxWarning" ? warningColor : successColor);
  if (engine::GameObject* label = gameObject().Find(textPath))
    if (auto* t = label->GetComponent<engine::Text>()) t->SetText(text);
  box->SetActive(true);
  unsigned mine = ++shown_;
  Invoke(seconds, [this, mine] {
    if (mine == shown_) Hide();
  });
}

void MessageBanner::Hide() {
  if (engine::GameObject* box = gameObject().Find(boxPath)) box->SetActive(false);
}

void MessageBanner::Reflect(engine::TypeBuilder<MessageBanner>& t) {
  t.Field("boxPath", &MessageBanner::boxPath)
      .Field("textPath", &MessageBanner::textPath)
      .Field("seconds", &MessageBanner::seconds)
      .Field("successColor", &MessageBanner::successColor)
      .Field("warningColor", &MessageBanner::warningColor)
      .Field("errorColor", &MessageBanner::errorColor)
      .Field("lastKind", &MessageBanner::lastKind)
      .Field("lastText", &MessageBanner::lastText)
      .Method("Show", &MessageBanner::Show)
      .Method("Hide", &MessageBanner::Hide);
}

}  // namespace Loom::GMES
