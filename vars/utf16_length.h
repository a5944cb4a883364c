// Text lengths as the game counts them: in UTF-16 units (a letter outside the basic plane
// counts two), while the text itself stays UTF-8. Invalid bytes count one unit each.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace Loom::VAR {

std::size_t Utf16Length(std::string_view text);
// The longest prefix of whole letters that is at most `units` UTF-16 units long.
std::string Utf16Prefix(std::string_view text, std::size_t units);
// Without leading and trailing white space (ASCII and the Unicode space characters).
std::string TrimWhiteSpace(std::string_view text);

}  // namespace Loom::VAR
