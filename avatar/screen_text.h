// Texts that the dress-up screen's widgets compose in code (prices, balances, banners, the
// cart): translated through the language system when the scene has one, with "${key}"
// placeholders filled after translating. Their labels carry DilIgnore, so the language system
// does not translate them a second time; the widgets compose them again when the language
// changes (ScreenLanguage() tells them).
#pragma once

#include <map>
#include <string>

namespace Loom::Avatar {

// The translation of `source` in the current language; `source` itself when no row or no
// language system translates it.
std::string ScreenText(const std::string& source);
// `text` with every "${key}" of `data` replaced by its value.
std::string FillText(std::string text, const std::map<std::string, std::string>& data);
// The current language (a column of the translation table), as stored.
int ScreenLanguage();
// "12", "12.5": amounts as the market shows them.
std::string AmountText(float amount);
// The plural word the screen uses for a currency ("Coin" -> "Coins"), untranslated.
std::string CurrencyWord(const std::string& currency);

}  // namespace Loom::Avatar
