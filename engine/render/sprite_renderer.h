// Draws a sprite in the world, seen through the main camera. All sprite renderers are one
// draw source (order 0): in the draw phase they add their quads in scene order (later
// objects on top), tinted by `color`. A renderer without a sprite draws nothing; one whose
// sprite was freed draws the magenta placeholder so the gap is visible. Main thread only.
#pragma once

#include "engine/core/component.h"
#include "engine/core/handle.h"
#include "engine/core/math.h"
#include "engine/render/bounds.h"
#include "engine/render/picture_cache.h"
#include "engine/render/sprite.h"

namespace engine {

class DrawList;

class SpriteRenderer : public Component {
  DRESSUP_COMPONENT(SpriteRenderer, Component)

 public:
  Handle<Sprite> sprite;
  Color color{1, 1, 1, 1};
  bool flipX = false, flipY = false;

  Sprite* GetSprite() const { return sprite.get(); }
  void SetSprite(Sprite* s) { sprite = s; }
  Color GetColor() const { return color; }
  void SetColor(Color c) { color = c; }

  // World-space box around the drawn sprite (rotation included); empty at the object's
  // position when there is no sprite.
  Bounds bounds() const;

  // Adds this renderer's quad as seen through `camera` onto a screen of the given size.
  void AppendQuad(DrawList& out, const class Camera& camera, int screenWidth, int screenHeight) const;

  // Registers the shared draw source with the render system (RenderSystem::Install does).
  static void EnsureDrawSource();

  void OnEnable() override;
  void OnDisable() override;

  static void Reflect(TypeBuilder<SpriteRenderer>& t);

 private:
  mutable PictureHold picture_;  // the texture drawn last, kept decoded while shown
};

}  // namespace engine
