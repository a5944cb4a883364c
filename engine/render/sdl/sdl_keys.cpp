/*
 * Gives SDL key codes stable names and picks, by those names, the keys that may repeat while held.
 */
#include "engine/render/sdl/sdl_keys.h"

#include <SDL.h>

namespace engine::sdl {

std::string KeyName(std::int32_t k) {
  // SDL's codes for letters and digits are their ASCII values, so the code is itself the
  // character.
  if (k >= SDLK_a && k <= SDLK_z) return std::string(1, static_cast<char>(k));
  if (k >= SDLK_0 && k <= SDLK_9) return std::string(1, static_cast<char>(k));
  switch (k) {
    case SDLK_RETURN:
    case SDLK_KP_ENTER:
      return "Return";
    case SDLK_ESCAPE:
      return "Escape";
    case SDLK_BACKQUOTE:
      return "BackQuote";
    case SDLK_BACKSPACE:
      return "Backspace";
    case SDLK_DELETE:
      return "Delete";
    case SDLK_LEFT:
      return "Left";
    case SDLK_RIGHT:
      return "Right";
    case SDLK_UP:
      return "Up";
    case SDLK_DOWN:
      return "Down";
    case SDLK_HOME:
      return "Home";
    case SDLK_END:
      return "End";
    case SDLK_TAB:
      return "Tab";
    case SDLK_SPACE:
      return "Space";
    case SDLK_AC_BACK:
      return "Escape";  // Android's back button acts as Escape
    default:
      break;
  }
  const char* n = SDL_GetKeyName(static_cast<SDL_Keycode>(k));
  // An empty name makes PumpEvents() drop the key.
  return n ? n : "";
}

// Matches the spellings KeyName() returns; rename a key there and it stops repeating until changed
// here too.
bool RepeatsWhenHeld(const std::string& name) {
  return name == "Backspace" || name == "Delete" || name == "Left" || name == "Right" || name == "Up" ||
         name == "Down" || name == "Home" || name == "End";
}

}  // namespace engine::sdl
