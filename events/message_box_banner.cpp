#include "events/message_box_banner.h"

#include "engine/core/game_object.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "events/game_manager.h"

namespace Loom::GMES {

namespace {
constexpr const char* kKinds[] = {"MessageBoxSuccess", "MessageBoxWarning", "MessageBoxError"};
}

ListenerState MessageBoxBanner::OnFire(const std::string& event_name) {
  bool ours = false;
  for (const char* k : kKinds) ours = ours || event_name == k;
  if (!ours) return ListenerState::PASS;
  // The first argument is the message; the rest (a market's name, say) is its detail. They
  // go to two labels so that each is a whole row of the translation table.
  std::string text, detail;
  if (GameManager* hub = GameManager::Instance()) {
    auto it = hub->last_event_parameters.find(event_name);
    if (it != hub->last_event_parameters.end())
      for (std::size_t i = 1; i < it->second.size(); ++i) {
        if (i == 1) text = it->second[i];
        else if (!it->second[i].empty()) detail += (detail.empty() ? "" : " ") + it->second[i];
      }
  }
  Show(event_name, text, detail);
  return ListenerState::PASS;  // others may hear it too
}

void MessageBoxBanner::Show(const std::string& kind, const std::string& text, const std::string& detail) {
  lastKind = kind;
  lastText = text;
  lastDetail = detail;
  engine::GameObject* box = gameObject().Find(boxPath);
  if (!box) return;
  if (auto* img = box->GetComponent<engine::Image>())
    img->SetColor(kind == "MessageBoxError" ? errorColor : kind == "MessageBoxWarning" ? warningColor : successColor);
  if (engine::GameObject* label = gameObject().Find(textPath))
    if (auto* t = label->GetComponent<engine::Text>()) t->SetText(text);
  if (engine::GameObject* label = gameObject().Find(detailPath)) {
    label->SetActive(!detail.empty());
    if (auto* t = label->GetComponent<engine::Text>()) t->SetText(detail);
  }
  box->SetActive(true);
  unsigned mine = ++shown_;
  Invoke(seconds, [this, mine] {
    if (mine == shown_) Hide();
  });
}

void MessageBoxBanner::Hide() {
  if (engine::GameObject* box = gameObject().Find(boxPath)) box->SetActive(false);
}

void MessageBoxBanner::Reflect(engine::TypeBuilder<MessageBoxBanner>& t) {
  t.Field("boxPath", &MessageBoxBanner::boxPath)
      .Field("textPath", &MessageBoxBanner::textPath)
      .Field("detailPath", &MessageBoxBanner::detailPath)
      .Field("seconds", &MessageBoxBanner::seconds)
      .Field("successColor", &MessageBoxBanner::successColor)
      .Field("warningColor", &MessageBoxBanner::warningColor)
      .Field("errorColor", &MessageBoxBanner::errorColor)
      .Field("lastKind", &MessageBoxBanner::lastKind)
      .Field("lastText", &MessageBoxBanner::lastText)
      .Field("lastDetail", &MessageBoxBanner::lastDetail)
      .Method("Show", &MessageBoxBanner::ShowText)
      .Method("Hide", &MessageBoxBanner::Hide);
}

}  // namespace Loom::GMES
