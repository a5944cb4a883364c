/*
 * Builds an SDL stream whose callbacks append to a caller's byte vector, reached through the
 * stream's user-data slot, so the end of the vector is also the write position.
 */
#include "engine/render/sdl/sdl_rwops.h"

#include <SDL.h>

#include <cstring>

namespace engine::sdl {

namespace {
std::vector<std::uint8_t>& Target(SDL_RWops* rw) {
  return *static_cast<std::vector<std::uint8_t>*>(rw->hidden.unknown.data1);
}

Sint64 Size(SDL_RWops* rw) { return static_cast<Sint64>(Target(rw).size()); }
Sint64 Seek(SDL_RWops* rw, Sint64 offset, int whence) {
  // libpng only asks where it is; writes always append.
  auto& v = Target(rw);
  Sint64 pos = whence == RW_SEEK_SET   ? offset
               : whence == RW_SEEK_CUR ? static_cast<Sint64>(v.size()) + offset
                                       : static_cast<Sint64>(v.size()) + offset;
  // Succeeds just when the target is the current end: with 100 bytes stored, RW_SEEK_CUR with
  // offset 0 gives 100, RW_SEEK_SET to 40 gives -1.
  return pos == static_cast<Sint64>(v.size()) ? pos : -1;
}
size_t Read(SDL_RWops*, void*, size_t, size_t) { return 0; }
size_t Write(SDL_RWops* rw, const void* p, size_t size, size_t n) {
  auto& v = Target(rw);
  const auto* b = static_cast<const std::uint8_t*>(p);
  v.insert(v.end(), b, b + size * n);
  return n;
}
// Frees the stream alone; the vector and its bytes stay with the caller.
int Close(SDL_RWops* rw) {
  SDL_FreeRW(rw);
  return 0;
}
}  // namespace

SDL_RWops* VectorWriter(std::vector<std::uint8_t>& out) {
  SDL_RWops* rw = SDL_AllocRW();
  if (!rw) return nullptr;
  rw->size = Size;
  rw->seek = Seek;
  rw->read = Read;
  rw->write = Write;
  rw->close = Close;
  rw->type = SDL_RWOPS_UNKNOWN;
  rw->hidden.unknown.data1 = &out;
  return rw;
}

}  // namespace engine::sdl
