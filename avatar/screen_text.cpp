/*
 * Composes the screen's texts in steps that callers chain: translate a source text, fill its
 * placeholders, and format amounts and currency words to put into it.
 */
#include "avatar/screen_text.h"

#include <cmath>

#include "db/database.h"
#if AVATAR_HAS_COLOR
#include "vars/text_translator.h"
#endif

namespace Loom::Avatar {

std::string ScreenText(const std::string& source) {
  if (source.empty()) return source;
#if AVATAR_HAS_COLOR
  return VAR::TranslateText(source, /*noError=*/true).value_or(source);
#else
  return source;
#endif
}

std::string FillText(std::string text, const std::map<std::string, std::string>& data) {
  for (const auto& [key, value] : data) {
    const std::string mark = "${" + key + "}";
    // The search resumes behind the inserted value, so a value that contains its own "${key}"
    // cannot loop forever.
    for (std::size_t at = text.find(mark); at != std::string::npos; at = text.find(mark, at + value.size()))
      text.replace(at, mark.size(), value);
  }
  return text;
}

int ScreenLanguage() { return DB::Database::Instance()->Language; }

std::string AmountText(float amount) {
  if (std::floor(amount) == amount && std::fabs(amount) < 1e9f) return std::to_string(static_cast<long long>(amount));
  char buf[32];
  // 12.5 prints as "12.50" and loses its last zero; 12.004 prints as "12.00" and loses the zeros,
  // then the point.
  std::snprintf(buf, sizeof buf, "%.2f", amount);
  std::string s = buf;
  while (!s.empty() && s.back() == '0') s.pop_back();
  if (!s.empty() && s.back() == '.') s.pop_back();
  return s;
}

std::string CurrencyWord(const std::string& currency) { return currency.empty() ? currency : currency + "s"; }

}  // namespace Loom::Avatar
