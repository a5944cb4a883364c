// RawImage: draws a texture (a palette, a camera picture) over its rectangle, with a uv
// rectangle to show part of it. No texture: a plain colour quad.
#pragma once

#include "engine/core/handle.h"
#include "engine/render/texture.h"
#include "engine/ui/graphic.h"

namespace engine {

class RawImage : public Graphic {
  DRESSUP_COMPONENT(RawImage, Graphic)

 public:
  Handle<Texture> texture;
  Rect uvRect{0, 0, 1, 1};

  void AddQuads(DrawList& out, const UiDrawContext& ctx) override;
  Vector2 GetPreferredSize() override;

  static void Reflect(TypeBuilder<RawImage>& t);
};

}  // namespace engine
