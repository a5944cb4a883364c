/*
 * Holds RGBA images as four bytes per pixel, top row first, while callers address pixels with y
 * counted from the bottom. Pixels come from memory (a blank size, decoded bytes or a raw array) or
 * from a PNG file whose header alone is read at first. For a file, Decode() fills the pixels later
 * and ReleasePixels() can drop them again, because source_ says where to get them back. Writing a
 * pixel or replacing the image cuts that link, so edits can't be lost to a release. Changes of
 * content or source raise revision_; decoding and releasing do not.
 */
#include "engine/render/texture.h"

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <cstring>
#include <fstream>

#include "engine/log/log.h"
#include "engine/render/sdl/sdl_rwops.h"

namespace engine {

namespace {
std::uint8_t ToByte(float v) {
  v = std::clamp(v, 0.0f, 1.0f);
  return static_cast<std::uint8_t>(v * 255.0f + 0.5f);
}

// Shared by all textures and raised by Decode() alone, failed attempts included; LoadImage() does
// not count.
std::uint64_t decodes = 0;

// RGBA rows of a decoded image, or false when the bytes are not an image SDL_image reads.
bool DecodeRgba(std::span<const std::uint8_t> bytes, int& w, int& h, std::vector<std::uint8_t>& px, std::string& why) {
  SDL_RWops* rw = SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size()));
  // The 1 hands rw to SDL_image, which closes it on failure too, so no path here frees it.
  SDL_Surface* decoded = rw ? IMG_Load_RW(rw, 1) : nullptr;
  if (!decoded) {
    why = IMG_GetError();
    return false;
  }
  // ABGR8888 is R, G, B, A in memory on little- and big-endian alike (SDL names packed words).
  SDL_Surface* rgba = SDL_ConvertSurfaceFormat(decoded, SDL_PIXELFORMAT_RGBA32, 0);
  SDL_FreeSurface(decoded);
  if (!rgba) {
    why = std::string("cannot convert the image to RGBA: ") + SDL_GetError();
    return false;
  }
  px.resize(static_cast<std::size_t>(rgba->w) * rgba->h * 4);
  SDL_LockSurface(rgba);
  // Copied row by row because a surface's pitch may exceed width * 4, while px is tightly packed.
  for (int row = 0; row < rgba->h; ++row)
    std::memcpy(px.data() + static_cast<std::size_t>(row) * rgba->w * 4,
                static_cast<const std::uint8_t*>(rgba->pixels) + static_cast<std::size_t>(row) * rgba->pitch,
                static_cast<std::size_t>(rgba->w) * 4);
  SDL_UnlockSurface(rgba);
  w = rgba->w, h = rgba->h;
  SDL_FreeSurface(rgba);
  return true;
}

}  // namespace

Texture::Texture(int width, int height) {
  if (width < 0 || height < 0) {
    Log::Warning("Texture size " + std::to_string(width) + "x" + std::to_string(height) + " is negative; made empty");
    return;
  }
  width_ = width;
  height_ = height;
  pixels_.assign(static_cast<std::size_t>(width) * height * 4, 0);
}

bool Texture::LoadImage(std::span<const std::uint8_t> bytes) {
  if (bytes.empty()) {
    Log::Warning("Texture.LoadImage: no bytes to decode");
    return false;
  }
  int w = 0, h = 0;
  std::vector<std::uint8_t> px;
  std::string why;
  if (!DecodeRgba(bytes, w, h, px, why)) {
    Log::Warning(std::string("Texture.LoadImage: the ") + std::to_string(bytes.size()) +
                 " bytes are not a PNG or JPEG image (" + why + ")");
    return false;
  }
  SetPixels(w, h, std::move(px));
  return true;
}

bool Texture::SetSourceFile(const std::string& path) {
  // Signature, IHDR length and name, then width and height as big-endian words.
  std::uint8_t head[24] = {};
  std::ifstream in(path, std::ios::binary);
  if (!in.read(reinterpret_cast<char*>(head), sizeof head)) return false;
  static const std::uint8_t kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  if (std::memcmp(head, kSignature, 8) != 0 || std::memcmp(head + 12, "IHDR", 4) != 0) return false;
  // Each byte is widened to 32 bits before shifting, so a high top byte can't overflow a signed
  // int. Bytes 0, 0, 1, 0 give 256.
  auto word = [&](int at) {
    return (std::uint32_t{head[at]} << 24) | (std::uint32_t{head[at + 1]} << 16) | (std::uint32_t{head[at + 2]} << 8) |
           std::uint32_t{head[at + 3]};
  };
  const std::uint32_t w = word(16), h = word(20);
  if (w == 0 || h == 0 || w > 16384 || h > 16384) return false;
  // Nothing is modified until every check has passed, so a false return leaves the texture as it
  // was. From here the size is known though no pixel is decoded.
  width_ = static_cast<int>(w);
  height_ = static_cast<int>(h);
  pixels_.clear();
  pixels_.shrink_to_fit();
  source_ = path;
  resident_ = false;
  ++revision_;
  return true;
}

void Texture::Decode() const {
  // Set even if decoding then fails: the magenta pixels count as resident, so a bad file is not
  // read again until the pixels are released.
  resident_ = true;
  ++decodes;
  std::vector<std::uint8_t> px;
  int w = 0, h = 0;
  std::string why;
  std::ifstream in(source_, std::ios::binary);
  std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  bool ok = !bytes.empty() && DecodeRgba(bytes, w, h, px, why);
  if (bytes.empty()) why = "cannot read the file";
  if (ok && (w != width_ || h != height_)) ok = false, why = "its size changed since it was opened";
  if (!ok) {
    // The size was promised already: keep it, and show the magenta stand-in over it.
    Log::Warning("Texture '" + name() + "': '" + source_ + "' does not decode (" + why + "); drawing magenta");
    px.assign(static_cast<std::size_t>(width_) * height_ * 4, 0);
    for (std::size_t i = 0; i < px.size(); i += 4) px[i] = 255, px[i + 2] = 255, px[i + 3] = 255;
  }
  pixels_ = std::move(px);
}

bool Texture::ReleasePixels() {
  // Without a source file the pixels could not be rebuilt, so they are kept and the caller gets
  // false.
  if (source_.empty()) return false;
  if (resident_) {
    pixels_.clear();
    pixels_.shrink_to_fit();
    resident_ = false;
  }
  return true;
}

void Texture::Detach() {
  // Decode() reads source_, so it must run before the path is cleared.
  if (!resident_) Decode();
  source_.clear();
}

std::uint64_t Texture::fileDecodes() { return decodes; }

Color Texture::GetPixel(int x, int y) const {
  if (empty()) return {0, 0, 0, 0};
  x = std::clamp(x, 0, width_ - 1);
  y = std::clamp(y, 0, height_ - 1);
  // Flips y to the stored row order: with height 4, y = 0 reads row 3. Coordinates outside were
  // clamped above, so they return the nearest edge pixel, whereas SetPixel() ignores them.
  const std::uint8_t* p = &pixels()[(static_cast<std::size_t>(height_ - 1 - y) * width_ + x) * 4];
  return {p[0] / 255.0f, p[1] / 255.0f, p[2] / 255.0f, p[3] / 255.0f};
}

void Texture::SetPixel(int x, int y, Color c) {
  if (x < 0 || y < 0 || x >= width_ || y >= height_) return;  // outside: nothing to change
  Detach();
  std::uint8_t* p = &pixels_[(static_cast<std::size_t>(height_ - 1 - y) * width_ + x) * 4];
  p[0] = ToByte(c.r);
  p[1] = ToByte(c.g);
  p[2] = ToByte(c.b);
  p[3] = ToByte(c.a);
  ++revision_;
}

void Texture::SetPixels(int width, int height, std::vector<std::uint8_t> rgba) {
  // The byte count must match exactly, since the pixel indexing elsewhere relies on width * height
  // * 4 bytes.
  if (width < 0 || height < 0 || rgba.size() != static_cast<std::size_t>(width) * height * 4) {
    Log::Warning("Texture.SetPixels: " + std::to_string(rgba.size()) + " bytes do not make a " + std::to_string(width) +
                 "x" + std::to_string(height) + " RGBA image; texture unchanged");
    return;
  }
  source_.clear();
  resident_ = true;
  width_ = width;
  height_ = height;
  pixels_ = std::move(rgba);
  ++revision_;
}

std::vector<std::uint8_t> Texture::EncodeToPNG() const {
  std::vector<std::uint8_t> out;
  if (empty()) {
    Log::Warning("Texture.EncodeToPNG: the texture '" + name() + "' is empty");
    return out;
  }
  // The surface borrows the pixel memory rather than copying it, so the pixels must stay put until
  // SDL_FreeSurface(), which leaves them allocated.
  SDL_Surface* s = SDL_CreateRGBSurfaceWithFormatFrom(const_cast<std::uint8_t*>(pixels().data()), width_, height_, 32,
                                                      width_ * 4, SDL_PIXELFORMAT_RGBA32);
  if (!s) {
    Log::Error(std::string("Texture.EncodeToPNG: ") + SDL_GetError());
    return out;
  }
  SDL_RWops* rw = sdl::VectorWriter(out);
  if (!rw || IMG_SavePNG_RW(s, rw, 1) != 0) {
    Log::Error(std::string("Texture.EncodeToPNG failed: ") + IMG_GetError());
    // Drops any partly written PNG, so failure always yields an empty vector.
    out.clear();
  }
  SDL_FreeSurface(s);
  return out;
}

void Texture::Reflect(TypeBuilder<Texture>& t) {
  t.ReadOnly("width", &Texture::width)
      .ReadOnly("height", &Texture::height)
      .Method("GetPixel", &Texture::GetPixel)
      .Method("SetPixel", &Texture::SetPixel);
}

}  // namespace engine
