// A sprite: a rectangle of a texture with a pivot, drawn by images and sprite renderers.
#pragma once

#include "engine/core/handle.h"
#include "engine/render/texture.h"

namespace engine {

class Sprite : public Object {
  DRESSUP_OBJECT(Sprite, Object)

 public:
  Handle<Texture> texture;
  Rect rect;                   // in texture pixels, origin bottom-left
  Vector2 pivot{0.5f, 0.5f};   // 0..1 within rect
  float pixelsPerUnit = 100;

  // A sprite covering the whole texture, pivot at its centre, 100 pixels per unit. The
  // sprite is handed to the asset store (Assets::Adopt), which frees it once nothing refers
  // to it; the texture stays the caller's (or the store's, if adopted too).
  static Sprite* Create(Texture* texture, const std::string& name = {});

  // Reads a PNG/JPEG file into a new texture and a sprite covering it, both adopted by the
  // asset store (a PNG reads its size now and its pixels when first drawn). A missing or undecodable file logs a warning naming it and gives the
  // placeholder instead (never nullptr).
  static Sprite* LoadFile(const std::string& path, const std::string& name = {});
  // The visible stand-in for a sprite that could not be loaded: a magenta 8x8 square.
  // Shared, lives for the process.
  static Sprite* Placeholder();
  bool IsPlaceholder() const { return this == Placeholder(); }

  // Size in world units (rect / pixelsPerUnit).
  Vector2 worldSize() const;

  static void Reflect(TypeBuilder<Sprite>& t);
};

}  // namespace engine
