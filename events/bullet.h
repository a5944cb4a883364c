// Bullets: the text events of the game. A bullet is an event name (a "/"-separated path such
// as "Game/Start") followed by space-separated arguments; an argument that holds spaces is
// wrapped in single or double quotes.
//
// The grammar is deliberately tiny and has no escapes, because designers type bullets into
// scene data and the console by hand:
//   - one space ends a token, so two spaces in a row give an empty token between them, a
//     leading space an empty name and a trailing space an empty last argument;
//   - ' or " opens a quoted stretch that only the same character closes; the quotes are not
//     part of the token and may sit in the middle of one (ab'c d'e -> "abc de");
//   - a token whose quote never closes is dropped;
//   - the empty bullet is one empty token.
// Pure function, any thread.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace Loom::GMES {

std::vector<std::string> ParseBulletText(std::string_view bullet);

// The same, into `out` (cleared first), reusing its storage: the hub parses every bullet it
// dispatches and this keeps that free of allocations once warmed up.
void ParseBulletInto(std::string_view bullet, std::vector<std::string>& out);

}  // namespace Loom::GMES
