// The draw phase: every frame, the registered draw sources add their quads to one DrawList
// (reused, so a still frame allocates nothing), which the renderer then draws.
//
// Install() adds the scene's hooks: FramePhase::Draw collects and draws, FramePhase::
// EndOfFrame serves pending screenshots. Without a renderer (tests of layout alone) the
// list is still collected, just not drawn. World sprites are one source (SpriteRenderer);
// the screen-layout canvases register as another. Main thread only.
//
// Redrawing only what changed: collecting is cheap, drawing is not (a software renderer
// fills every pixel). When a frame's list equals the last drawn one (same quads, same
// textures at the same revisions, same clear colour and screen size) and no screenshot waits,
// the renderer is not called at all: the frame on screen (or in the offscreen surface) is
// already the right one. Invalidate() forces the next frame out, for when the shown picture
// was lost (a window exposed again, a renderer reset).
#pragma once

#include <cstdint>

#include "engine/core/math.h"
#include "engine/render/draw_list.h"
#include "engine/render/renderer.h"

namespace engine {

class Scene;

class RenderSystem {
 public:
  static void SetRenderer(IRenderer* renderer);  // nullptr: collect only
  static IRenderer* renderer();

  // Sources draw in ascending order(), ties in registration order. A source must be
  // removed before it is destroyed. Adding one twice is ignored.
  static void AddSource(IDrawSource* source);
  static void RemoveSource(IDrawSource* source);

  // Adds the draw and end-of-frame hooks to `scene` (once per scene).
  static void Install(Scene& scene);

  // What the draw hook does: collect every source, then clear to the main camera's
  // background colour, draw and end the frame.
  static void DrawFrame();
  // The list of the last frame (tests read it).
  static const DrawList& lastFrame();
  // The colour the last frame was cleared to.
  static Color clearColor();

  // The next frame draws even if nothing changed.
  static void Invalidate();
  // Frames the renderer drew, and frames skipped because the picture had not changed.
  static std::uint64_t drawnFrames();
  static std::uint64_t skippedFrames();
};

}  // namespace engine
