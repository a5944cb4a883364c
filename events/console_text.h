// The console's text: rich-text colour spans appended to one label, and the limit that keeps
// the label small enough to lay out every frame. Pure functions, any thread.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace Loom::GMES {

// Past this length (in UTF-16 units, as phones count text) the console starts afresh.
inline constexpr std::size_t kConsoleCharLimit = 15000;

// "\n <color=C>T</color>": a new line.
std::string ConsoleLine(std::string_view txt, std::string_view color);
// "<color=C>T</color>": more on the current line.
std::string ConsoleSpan(std::string_view txt, std::string_view color);
// UTF-16 units of UTF-8 text: one per code point, two above U+FFFF; a stray byte counts one.
std::size_t Utf16Length(std::string_view utf8);

}  // namespace Loom::GMES
