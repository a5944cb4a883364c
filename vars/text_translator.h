// The translation hook variables use for LanguageTranslate and TranslateVARtoText.
//
// Variables sit below the language system, so they cannot call it directly; the language
// system installs its Translate here when its instance appears and removes it when it goes.
// An empty hook means "no language system": callers then leave the text as it is.
// Main thread only.
#pragma once

#include <functional>
#include <optional>
#include <string>

namespace Loom::VAR {

using TextTranslator = std::function<std::string(const std::string& text, bool noError)>;

void SetTextTranslator(TextTranslator translator);
// The translation of `text`, or nothing when no language system is installed.
std::optional<std::string> TranslateText(const std::string& text, bool noError);

}  // namespace Loom::VAR
