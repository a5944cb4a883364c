// Open SDL_ttf fonts by (file, size, style), kept for the process: opening a face costs far
// more than a shaping, and labels ask for the same few sizes again and again.
// A file that is missing or unreadable is reported once (naming it and the default font)
// and the default font stands in. Main thread only (SDL_ttf is not thread-safe).
#pragma once

#include <string>

typedef struct _TTF_Font TTF_Font;

namespace engine::sdl {

struct TtfFace {
  TTF_Font* font = nullptr;  // nullptr only when not even the default font opens
  bool isFallback = false;   // the requested file failed; this is the default font
};

// `italic` and `bold` are separate faces so that no style switch flushes a glyph cache.
TtfFace OpenTtf(const std::string& path, int size, bool italic, bool bold);
// Whether SDL_ttf was built with HarfBuzz (per-run script and direction work).
bool TtfHasHarfBuzz();

}  // namespace engine::sdl
