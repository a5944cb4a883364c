/*
 * Turns a fired event into a timed on-screen message. OnFire picks out its own event and hands the
 * stored parameters to Show. Show has Compose build the text, swaps the panels and starts a timer,
 * and shown_ ties each timer to the message that started it.
 */
#include "avatar/message_banner.h"

#include <map>

#include "avatar/screen_text.h"
#include "engine/log/log.h"
#include "events/game_manager.h"

namespace Loom::Avatar {

GMES::ListenerState MessageBanner::OnFire(const std::string& event_name) {
  if (event_name != eventName) return GMES::ListenerState::PASS;
  GMES::GameManager* hub = GMES::GameManager::Instance();
  std::vector<std::string> args;
  if (hub) {
    auto it = hub->last_event_parameters.find(event_name);
    // The first stored parameter is skipped. With one or none, args stays empty and Compose turns
    // to the fallback.
    if (it != hub->last_event_parameters.end() && it->second.size() > 1) args.assign(it->second.begin() + 1, it->second.end());
  }
  Show(args);
  return GMES::ListenerState::ACCEPT;
}

std::string MessageBanner::Compose(const std::vector<std::string>& arguments) const {
  // "key=value" fills a placeholder only when some line asks for "${key}"; anything else is a
  // line of its own, "=" or not.
  auto placeholder = [&](const std::string& a) -> std::size_t {
    const auto eq = a.find('=');
    if (eq == std::string::npos || eq == 0) return std::string::npos;
    const std::string mark = "${" + a.substr(0, eq) + "}";
    // The address test keeps an argument from asking for itself, so a lone "a=${a}" stays a line.
    // It works because the lambda gets the vector's own elements by reference; a copy would match
    // itself.
    for (const std::string& other : arguments)
      if (&other != &a && other.find(mark) != std::string::npos) return eq;
    return std::string::npos;
  };
  std::map<std::string, std::string> data;
  std::vector<std::string> lines;
  for (const std::string& a : arguments) {
    // The split is at the first "=", so "k=a=b" gives k the value "a=b". When a key comes twice,
    // the later value wins.
    if (const auto eq = placeholder(a); eq != std::string::npos) data[a.substr(0, eq)] = a.substr(eq + 1);
    else if (!a.empty()) lines.push_back(a);
  }
  if (lines.empty() && !fallback.empty()) lines.push_back(fallback);
  std::string text;
  // Translation comes before filling, so ScreenText is asked for the line with its marks, not for
  // a text that changes with every amount.
  for (const std::string& l : lines) text += (text.empty() ? "" : "\n") + FillText(ScreenText(l), data);
  return text;
}

void MessageBanner::Show(const std::vector<std::string>& arguments) {
  const std::string text = Compose(arguments);
  engine::Log::Info("Banner " + eventName + ": " + text);
  for (auto& o : others)
    if (o && o.get() != panel.get()) o->SetActive(false);
  if (engine::Text* t = label.get()) t->SetText(text);
  if (engine::GameObject* p = panel.get()) p->SetActive(true);
  // Two shows in quick succession leave two timers: the first holds 1, finds shown_ at 2 and
  // leaves the panel up; the second hides it.
  const int mine = ++shown_;
  Invoke(seconds, [this, mine] {
    if (mine != shown_) return;  // a newer message restarted the time
    if (engine::GameObject* p = panel.get()) p->SetActive(false);
  });
}

void MessageBanner::Reflect(engine::TypeBuilder<MessageBanner>& t) {
  t.Field("eventName", &MessageBanner::eventName)
      .Field("panel", &MessageBanner::panel)
      .Field("label", &MessageBanner::label)
      .Field("others", &MessageBanner::others)
      .Field("fallback", &MessageBanner::fallback)
      .Field("seconds", &MessageBanner::seconds)
      .Method("Compose", &MessageBanner::Compose);
}

}  // namespace Loom::Avatar
