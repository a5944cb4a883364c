#include "vars/text_translator.h"

namespace Loom::VAR {
namespace {
TextTranslator& Slot() {
  static TextTranslator t;
  return t;
}
}  // namespace

void SetTextTranslator(TextTranslator translator) { Slot() = std::move(translator); }

std::optional<std::string> TranslateText(const std::string& text, bool noError) {
  if (!Slot()) return std::nullopt;
  return Slot()(text, noError);
}

}  // namespace Loom::VAR
