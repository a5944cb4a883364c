// What a frame draws: textured, tinted quads in screen pixels (origin bottom-left), in
// order (later on top). Screen-space UI and world sprites both end up here.
#pragma once

#include <vector>

#include "engine/core/math.h"

namespace engine {

class Texture;

struct DrawQuad {
  Rect rect;                      // screen pixels, origin bottom-left
  const Texture* texture = nullptr;  // nullptr: a plain colour quad
  Rect uv{0, 0, 1, 1};            // 0..1 texture coordinates, origin bottom-left; a negative
                                  // width or height mirrors the texture on that axis
  Color color{1, 1, 1, 1};        // multiplies the texture
  float rotationDegrees = 0;      // about the quad's centre, counter-clockwise
  Rect clip{0, 0, 0, 0};          // scissor in screen pixels (origin bottom-left); empty: none
};

class DrawList {
 public:
  void Clear() { quads_.clear(); }  // keeps capacity: a steady frame allocates nothing
  void Add(const DrawQuad& q) { quads_.push_back(q); }
  const std::vector<DrawQuad>& quads() const { return quads_; }
  std::size_t size() const { return quads_.size(); }
  void Reserve(std::size_t n) { quads_.reserve(n); }

 private:
  std::vector<DrawQuad> quads_;
};

}  // namespace engine
