// UTF-8 <-> code points for text layout. Invalid bytes decode to U+FFFD, so any text can be
// drawn. Any thread.
#pragma once

#include <string>
#include <string_view>

namespace engine::utf8 {

std::u32string Decode(std::string_view text);
void AppendEncoded(std::string& out, char32_t cp);
std::string Encode(std::u32string_view text);

}  // namespace engine::utf8
