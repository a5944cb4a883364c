#include "vars/text_translator.h"

#ifdef DRESSUP_EVENTS_WITH_UI
#include "events/message_box_banner.h"
#endif

namespace Loom::VAR {
namespace {
TextTranslator& Slot() {
  static TextTranslator t;
  return t;
}
}  // namespace

void SetTextTranslator(TextTranslator translator) {
  Slot() = std::move(translator);
#ifdef DRESSUP_EVENTS_WITH_UI
  // The message banners sit below this layer; they translate through the same hook.
  if (Slot())
    GMES::MessageBoxBanner::SetTranslator(
        [](const std::string& text) { return TranslateText(text, /*noError=*/true).value_or(text); });
  else
    GMES::MessageBoxBanner::SetTranslator(nullptr);
#endif
}

std::optional<std::string> TranslateText(const std::string& text, bool noError) {
  if (!Slot()) return std::nullopt;
  return Slot()(text, noError);
}

}  // namespace Loom::VAR
