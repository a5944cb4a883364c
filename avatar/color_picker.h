// ColorPicker: a palette image. A tap or a drag over it reads the palette pixel under the
// finger into `color` and then runs `onPick` (wired to GirlColorManager.SetColor).
//
// The pixel is measured from the image's lower-left corner, so every point of the palette
// gives its own colour whatever the image's pivot. A palette without a texture picks nothing
// and says so once.
#pragma once

#include "engine/core/component.h"
#include "engine/core/event_list.h"
#include "engine/core/handle.h"
#include "engine/render/texture.h"
#include "engine/ui/event_handlers.h"
#include "vars/v_color_value.h"

namespace Loom::Avatar {

class ColorPicker : public engine::Component,
                    public engine::IPointerDownHandler,
                    public engine::IPointerClickHandler,
                    public engine::IDragHandler {
  DRESSUP_COMPONENT(ColorPicker, engine::Component)

 public:
  engine::Handle<VAR::V_ColorValue> color;
  engine::EventList onPick;

  void Start() override;
  void OnPointerDown(engine::PointerEventData& e) override {}
  void OnPointerClick(engine::PointerEventData& e) override { PickAt(e.position); }
  void OnDrag(engine::PointerEventData& e) override { PickAt(e.position); }

  // Picks the palette pixel under a screen point; false when nothing was picked.
  bool PickAt(engine::Vector2 screen);
  // Picks at a fraction (0..1) of the palette's width, halfway up (scripts and tests).
  bool PickAtFraction(float u);
  // The pixel (column, row) for a point in the image, from its lower-left corner.
  static engine::Vector2Int PixelFor(engine::Vector2 fromCorner, engine::Vector2 imageSize, int texWidth,
                                     int texHeight);

  static void Reflect(engine::TypeBuilder<ColorPicker>& t);

 private:
  engine::Texture* Palette();
  engine::Handle<engine::Texture> texture_;
  bool warned_ = false;
};

}  // namespace Loom::Avatar
