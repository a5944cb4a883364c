// SDL stream helpers: SDL_image writes through an SDL_RWops, which has no growable memory
// kind of its own. Any thread (each stream is used by one caller).
#pragma once

#include <cstdint>
#include <vector>

struct SDL_RWops;

namespace engine::sdl {

// A write-only stream appending to `out` (which must outlive it). Close it with SDL_RWclose
// (IMG_SavePNG_RW does when asked to free it).
SDL_RWops* VectorWriter(std::vector<std::uint8_t>& out);

}  // namespace engine::sdl
