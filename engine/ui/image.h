// Image: draws a sprite (or a plain colour when it has none) over its rectangle, tinted by
// its colour. A sprite that was set but is gone (freed, or never loaded) draws the magenta
// placeholder and warns once, so the gap is visible instead of silent.
#pragma once

#include "engine/core/handle.h"
#include "engine/render/picture_cache.h"
#include "engine/render/sprite.h"
#include "engine/ui/graphic.h"

namespace engine {

class Image : public Graphic {
  DRESSUP_COMPONENT(Image, Graphic)

 public:
  bool preserveAspect = false;

  Sprite* sprite() const { return sprite_.get(); }
  void SetSprite(Sprite* s);
  // The sprite's name, "" when none.
  std::string spriteName() const;

  void AddQuads(DrawList& out, const UiDrawContext& ctx) override;
  Vector2 GetPreferredSize() override;
  void OnDisable() override;

  static void Reflect(TypeBuilder<Image>& t);

 private:
  Handle<Sprite> sprite_;
  bool warned_ = false;
  PictureHold picture_;  // the texture drawn last, kept decoded while shown
};

}  // namespace engine
