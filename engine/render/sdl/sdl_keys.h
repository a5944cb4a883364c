// SDL key codes to the key names the game uses (input_sink.h). Any thread.
#pragma once

#include <cstdint>
#include <string>

namespace engine::sdl {

// "a".."z", "0".."9", "Return", "Escape", "BackQuote", ...; other keys by SDL's own name;
// empty for keys without a name.
std::string KeyName(std::int32_t sdlKeycode);
// Keys whose auto-repeat is delivered (text editing).
bool RepeatsWhenHeld(const std::string& name);

}  // namespace engine::sdl
