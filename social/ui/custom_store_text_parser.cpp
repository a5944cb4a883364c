/*
 * Parse collects the placeholders from the untouched input first and swaps them in a copy
 * afterwards, so the positions it finds stay valid while the copy changes length. OnEnable looks
 * up the label and starts the timer that runs Reflesh until OnDisable. A placeholder without a
 * name yet stays in the label's text, where the next tick finds it again.
 */
#include "social/ui/custom_store_text_parser.h"

#include <vector>

#include "engine/core/game_object.h"
#include "engine/ui/text.h"
#include "social/ass_records.h"

namespace Loom::Social {

namespace {

constexpr std::string_view kMark = "\u00ae";  // "®", two bytes in UTF-8

// The search resumes behind the inserted text, so a replacement that itself contains from cannot
// loop. from must not be empty; Parse passes at least the "$" and the mark.
void ReplaceAll(std::string& s, const std::string& from, const std::string& to) {
  for (std::size_t at = s.find(from); at != std::string::npos; at = s.find(from, at + to.size()))
    s.replace(at, from.size(), to);
}

}  // namespace

std::string CustomStoreTextParser::Parse(const std::string& text) {
  // Each "$" opens a placeholder that the nearest "®" on the same line closes.
  std::vector<std::string> matches;
  for (std::size_t i = text.find('$'); i != std::string::npos;) {
    const std::size_t end = text.find(kMark, i + 1);
    const std::size_t line = text.find('\n', i + 1);
    if (end == std::string::npos) break;
    if (line != std::string::npos && line < end) {
      i = text.find('$', i + 1);
      continue;
    }
    // For "$bob®" i is 0 and end is 4, so six bytes are kept, the "$" and both bytes of the mark
    // included.
    matches.push_back(text.substr(i, end + kMark.size() - i));
    i = text.find('$', end + kMark.size());
  }
  std::string out = text;
  for (const auto& m : matches) {
    std::string username = m;
    while (!username.empty() && username.front() == '$') username.erase(0, 1);
    while (username.size() >= kMark.size() && username.compare(username.size() - kMark.size(), kMark.size(), kMark) == 0)
      username.erase(username.size() - kMark.size());
    auto name = ASSUser::Username2Name.Get(username);
    // An empty entry means nobody has asked for the name yet: the placeholder stays.
    if (!name || name->empty()) continue;
    ReplaceAll(out, m, *name);
  }
  return out;
}

void CustomStoreTextParser::Reflesh() {
  if (!txt) return;
  std::string parsed = Parse(txt->text());
  // Ticks that resolve nothing leave the label untouched.
  if (parsed != txt->text()) txt->SetText(std::move(parsed));
}

void CustomStoreTextParser::OnEnable() {
  txt = GetComponent<engine::Text>();
  // Clears a timer that may still run, so enabling again does not stack a second one.
  CancelInvoke();
  InvokeRepeating(0.3, 0.3, [this] { Reflesh(); });
}

void CustomStoreTextParser::OnDisable() { CancelInvoke(); }

void CustomStoreTextParser::Reflect(engine::TypeBuilder<CustomStoreTextParser>& t) {
  t.Method("Reflesh", &CustomStoreTextParser::Reflesh);
}

}  // namespace Loom::Social
