/*
 * Reads and writes the system clipboard through SDL. A missing, empty or unreadable text gives
 * nullopt, so callers need not handle an empty string.
 */
#include "engine/render/sdl/sdl_clipboard.h"

#include <SDL.h>

#include "engine/log/log.h"

namespace engine::sdl {

std::optional<std::string> SdlClipboard::GetText() {
  if (!SDL_HasClipboardText()) return std::nullopt;
  char* text = SDL_GetClipboardText();  // "" and an error on failure; always freed
  if (!text) return std::nullopt;
  // Copied first, because the buffer belongs to SDL and is released on the next line.
  std::string out(text);
  SDL_free(text);
  if (out.empty()) {
    const char* err = SDL_GetError();
    if (err && *err) Log::Warning(std::string("Clipboard: cannot read: ") + err);
    return std::nullopt;
  }
  return out;
}

bool SdlClipboard::SetText(const std::string& text) {
  if (SDL_SetClipboardText(text.c_str()) != 0) {
    Log::Error(std::string("Clipboard: cannot copy: ") + SDL_GetError());
    return false;
  }
  return true;
}

}  // namespace engine::sdl
