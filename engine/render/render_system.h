// The draw phase: every frame, the registered draw sources add their quads to one DrawList
// (reused, so a still frame allocates nothing), which the renderer then draws.
//
// Install() adds the scene's hooks: FramePhase::Draw collects and draws, FramePhase::
// EndOfFrame serves pending screenshots. Without a renderer (tests of layout alone) the
// list is still collected, just not drawn. World sprites are one source (SpriteRenderer);
// the screen-layout canvases register as another. Main thread only.
#pragma once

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
};

}  // namespace engine
