// Textures: RGBA8 pixels kept on the CPU side (so they can be read per pixel and encoded),
// uploaded to the renderer lazily when drawn. A texture made from bytes that do not decode
// stays empty and the failure is logged.
//
// A texture read from a PNG file knows its size from the file's header and decodes its
// pixels only when they are first needed (drawn, read, encoded); ReleasePixels lets them go
// again (the picture cache does, when nothing shows the texture), to be decoded again on the
// next use. A texture whose pixels were changed in memory is no longer backed by its file
// and keeps its pixels.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "engine/core/math.h"
#include "engine/core/component.h"  // DRESSUP_OBJECT
#include "engine/core/object.h"
#include "engine/reflect/registry.h"

namespace engine {

class Texture : public Object {
  DRESSUP_OBJECT(Texture, Object)

 public:
  Texture() = default;
  Texture(int width, int height);  // transparent black

  int width() const { return width_; }
  int height() const { return height_; }
  bool empty() const { return width_ == 0 || height_ == 0; }

  // Decodes PNG or JPEG bytes and takes the image's size; false (texture unchanged) when
  // they do not decode.
  bool LoadImage(std::span<const std::uint8_t> bytes);
  Color GetPixel(int x, int y) const;  // clamped to the edges; (0,0) is the bottom-left
  void SetPixel(int x, int y, Color c);
  std::vector<std::uint8_t> EncodeToPNG() const;

  // Backs this texture by a PNG file: reads only its header for the size; the pixels are
  // decoded on first use. False (texture unchanged) when the file is not a PNG whose size
  // can be read; the caller then decodes it at once.
  bool SetSourceFile(const std::string& path);
  // Whether the pixels are decoded (always true for a texture not backed by a file).
  bool resident() const { return resident_; }
  // Drops the decoded pixels of a file-backed texture; false (nothing changed) for one that
  // is not file-backed. The size, the revision and the content seen by readers stay the same.
  bool ReleasePixels();
  // Pictures decoded from files since start, for tests and benchmarks.
  static std::uint64_t fileDecodes();

  // Rows top to bottom, 4 bytes per pixel (R, G, B, A). Decodes a file-backed texture.
  const std::vector<std::uint8_t>& pixels() const {
    if (!resident_) Decode();
    return pixels_;
  }
  void SetPixels(int width, int height, std::vector<std::uint8_t> rgba);
  // Bumped on every change, so the renderer knows when to upload again.
  std::uint64_t revision() const { return revision_; }

  static void Reflect(TypeBuilder<Texture>& t);

 private:
  void Decode() const;
  void Detach();  // the pixels are about to change in memory: forget the file

  int width_ = 0, height_ = 0;
  mutable std::vector<std::uint8_t> pixels_;
  std::uint64_t revision_ = 1;
  std::string source_;           // the PNG file behind this texture; "" when none
  mutable bool resident_ = true;
};

}  // namespace engine
