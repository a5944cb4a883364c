// The drawing interface. The SDL2 implementation (render/sdl/) draws into a window or,
// headless, into SDL's offscreen/dummy video driver; the pictures are the same.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "engine/core/math.h"
#include "engine/render/draw_list.h"

namespace engine {

class Texture;

class IRenderer {
 public:
  virtual ~IRenderer() = default;
  virtual int width() const = 0;   // drawable size in pixels
  virtual int height() const = 0;
  virtual void BeginFrame(Color clear) = 0;
  virtual void Draw(const DrawList& list) = 0;
  virtual void EndFrame() = 0;  // presents (window) or keeps the frame (headless)
  // The last drawn frame (rows top to bottom, RGBA).
  virtual std::shared_ptr<Texture> ReadPixels() = 0;
  // Asks the renderer to keep a copy of the next frame before presenting it, for
  // ReadPixels after EndFrame (screenshots). Renderers that keep every frame ignore it.
  virtual void KeepNextFrame() {}
  // Frames begun on this renderer so far, by anyone; 0 from renderers that do not count. The
  // render system skips unchanged frames only while the renderer holds what it drew last.
  virtual std::uint64_t frameCount() const { return 0; }
};

// Something that adds quads to the frame in the draw phase (sprite renderers, canvases).
// Sources draw in ascending `order`, ties in registration order.
class IDrawSource {
 public:
  virtual ~IDrawSource() = default;
  virtual void CollectDraws(DrawList& out) = 0;
  virtual int order() const { return 0; }
};

}  // namespace engine
