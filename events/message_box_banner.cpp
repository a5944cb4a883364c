/*
 * Turns a message bullet into a headline with detail lines and shows them in a box for a while.
 * OnFire takes the arguments from the hub's last_event_parameters, Show has Compose sort them into
 * lines and placeholder values, and the result goes to the log and the labels. The translator is
 * shared by all banners, while shown_ belongs to one banner and ties each hide timer to its
 * message.
 */
#include "events/message_box_banner.h"

#include <map>

#include "engine/core/game_object.h"
#include "engine/log/log.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "events/game_manager.h"

namespace Loom::GMES {

namespace {
constexpr const char* kKinds[] = {"MessageBoxSuccess", "MessageBoxWarning", "MessageBoxError"};

// A function-local static is built on first use, so a translator can be installed even during
// static initialisation of another source file.
std::function<std::string(const std::string&)>& Translator() {
  static std::function<std::string(const std::string&)> t;
  return t;
}

std::string Translate(const std::string& line) {
  if (line.empty() || !Translator()) return line;
  return Translator()(line);
}

std::string Fill(std::string text, const std::map<std::string, std::string>& data) {
  for (const auto& [key, value] : data) {
    const std::string mark = "${" + key + "}";
    // The search resumes after the inserted value, so a value containing its own mark cannot loop
    // forever. Keys are filled in map order: with a=${b} and b=2, "${a}" becomes "${b}" and then
    // "2".
    for (std::size_t at = text.find(mark); at != std::string::npos; at = text.find(mark, at + value.size()))
      text.replace(at, mark.size(), value);
  }
  return text;
}
}  // namespace

void MessageBoxBanner::SetTranslator(std::function<std::string(const std::string&)> translator) {
  Translator() = std::move(translator);
}

ListenerState MessageBoxBanner::OnFire(const std::string& event_name) {
  bool ours = false;
  for (const char* k : kKinds) ours = ours || event_name == k;
  if (!ours) return ListenerState::PASS;
  std::vector<std::string> args;
  if (GameManager* hub = GameManager::Instance()) {
    auto it = hub->last_event_parameters.find(event_name);
    // Entry 0 is the bullet's name. With nothing after it, args stays empty and Compose picks a
    // fallback.
    if (it != hub->last_event_parameters.end() && it->second.size() > 1)
      args.assign(it->second.begin() + 1, it->second.end());
  }
  Show(event_name, args);
  return ListenerState::PASS;  // others may hear it too
}

MessageBoxBanner::Words MessageBoxBanner::Compose(const std::string& kind,
                                                  const std::vector<std::string>& arguments) const {
  // "key=value" fills a placeholder only when some other argument asks for "${key}"; anything
  // else is a line of its own, "=" or not.
  auto placeholder = [&](std::size_t i) -> std::size_t {
    // For 'amount=40' eq is 6 and the mark is "${amount}". The j != i test keeps an argument such
    // as 'a=${a}' from counting as its own request.
    const std::string& a = arguments[i];
    const auto eq = a.find('=');
    if (eq == std::string::npos || eq == 0) return std::string::npos;
    const std::string mark = "${" + a.substr(0, eq) + "}";
    for (std::size_t j = 0; j < arguments.size(); ++j)
      if (j != i && arguments[j].find(mark) != std::string::npos) return eq;
    return std::string::npos;
  };
  // All values are gathered before any line is filled, so a placeholder argument may stand before
  // or after the line that uses it. If a key comes twice, the later value wins.
  std::map<std::string, std::string> data;
  std::vector<std::string> lines;
  for (std::size_t i = 0; i < arguments.size(); ++i) {
    const std::string& a = arguments[i];
    if (const auto eq = placeholder(i); eq != std::string::npos) data[a.substr(0, eq)] = a.substr(eq + 1);
    else if (!a.empty()) lines.push_back(a);
  }
  // The fallback joins lines as an ordinary entry, so it is translated below like any other.
  if (lines.empty()) lines.push_back(kind == "MessageBoxSuccess" ? successFallback : fallback);
  Words w;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    // Translating first lets the translator match the wording with its marks still in place,
    // whatever the values are, and lets a translation move the marks.
    const std::string line = Fill(Translate(lines[i]), data);
    if (i == 0) w.text = line;
    else w.detail += (w.detail.empty() ? "" : "\n") + line;
  }
  return w;
}

void MessageBoxBanner::Show(const std::string& kind, const std::vector<std::string>& arguments) {
  const Words w = Compose(kind, arguments);
  lastKind = kind;
  lastText = w.text;
  lastDetail = w.detail;
  // Logged before the box lookup, so the message leaves a trace even when the banner has no box.
  engine::Log::Info("Banner " + kind + ": " + w.text + (w.detail.empty() ? "" : "\n" + w.detail));
  engine::GameObject* box = gameObject().Find(boxPath);
  if (!box) {
    engine::Log::Warning("Message banner on " + gameObject().name() + " has no box at " + boxPath);
    return;
  }
  if (auto* img = box->GetComponent<engine::Image>())
    img->SetColor(kind == "MessageBoxError" ? errorColor : kind == "MessageBoxWarning" ? warningColor : successColor);
  if (engine::GameObject* label = gameObject().Find(textPath))
    if (auto* t = label->GetComponent<engine::Text>()) t->SetText(w.text);
  if (engine::GameObject* label = gameObject().Find(detailPath)) {
    label->SetActive(!w.detail.empty());
    if (auto* t = label->GetComponent<engine::Text>()) t->SetText(w.detail);
  }
  box->SetActive(true);
  // With seconds at 3, messages at 0 s and 2 s get numbers 1 and 2. The timer at 3 s finds shown_
  // at 2 and does nothing; the one at 5 s hides the box.
  unsigned mine = ++shown_;
  Invoke(seconds, [this, mine] {
    if (mine == shown_) Hide();
  });
}

void MessageBoxBanner::Hide() {
  if (engine::GameObject* box = gameObject().Find(boxPath)) box->SetActive(false);
}

// The reflected name "Show" is bound to ShowText, which takes a single string, so a call through
// reflection gives a success message.
void MessageBoxBanner::Reflect(engine::TypeBuilder<MessageBoxBanner>& t) {
  t.Field("boxPath", &MessageBoxBanner::boxPath)
      .Field("textPath", &MessageBoxBanner::textPath)
      .Field("detailPath", &MessageBoxBanner::detailPath)
      .Field("seconds", &MessageBoxBanner::seconds)
      .Field("successColor", &MessageBoxBanner::successColor)
      .Field("warningColor", &MessageBoxBanner::warningColor)
      .Field("errorColor", &MessageBoxBanner::errorColor)
      .Field("successFallback", &MessageBoxBanner::successFallback)
      .Field("fallback", &MessageBoxBanner::fallback)
      .Field("lastKind", &MessageBoxBanner::lastKind)
      .Field("lastText", &MessageBoxBanner::lastText)
      .Field("lastDetail", &MessageBoxBanner::lastDetail)
      .Method("Show", &MessageBoxBanner::ShowText)
      .Method("Hide", &MessageBoxBanner::Hide);
}

}  // namespace Loom::GMES
