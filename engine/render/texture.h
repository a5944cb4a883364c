// Textures: RGBA8 pixels kept on the CPU side (so they can be read per pixel and encoded),
// uploaded to the renderer lazily when drawn. A texture made from bytes that do not decode
// stays empty and the failure is logged.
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

  // Rows top to bottom, 4 bytes per pixel (R, G, B, A).
  const std::vector<std::uint8_t>& pixels() const { return pixels_; }
  void SetPixels(int width, int height, std::vector<std::uint8_t> rgba);
  // Bumped on every change, so the renderer knows when to upload again.
  std::uint64_t revision() const { return revision_; }

  static void Reflect(TypeBuilder<Texture>& t);

 private:
  int width_ = 0, height_ = 0;
  std::vector<std::uint8_t> pixels_;
  std::uint64_t revision_ = 1;
};

}  // namespace engine
