#include "events/bullet.h"

namespace Loom::GMES {

void ParseBulletInto(std::string_view bullet, std::vector<std::string>& out) {
  std::size_t used = 0;  // tokens of `out` filled so far; the rest is spare storage
  auto token = [&]() -> std::string& {
    if (used == out.size()) out.emplace_back();
    return out[used];
  };
  token().clear();
  char quote = 0;  // the character that closes the open quote, 0 outside quotes
  // The appended space closes the last token; a quote left open swallows it, which is what
  // drops an unterminated token.
  auto step = [&](char c) {
    if (quote) {
      if (c == quote) quote = 0;
      else token().push_back(c);
      return;
    }
    if (c == ' ') {
      ++used;
      token().clear();
    } else if (c == '"' || c == '\'') {
      quote = c;
    } else {
      token().push_back(c);
    }
  };
  for (char c : bullet) step(c);
  step(' ');
  out.resize(used);
}

std::vector<std::string> ParseBulletText(std::string_view bullet) {
  std::vector<std::string> out;
  ParseBulletInto(bullet, out);
  return out;
}

}  // namespace Loom::GMES
