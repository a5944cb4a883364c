/*
 * Turns a screen point into a palette colour: the point becomes local to the rect, is measured
 * from its lower-left corner and scaled to a pixel. The colour is stored before onPick runs, so
 * listeners read the new value. PickAtFraction also goes through PickAt, which leaves the variable
 * alone whenever it returns false.
 */
#include "avatar/color_picker.h"

#include <cmath>

#include "engine/core/game_object.h"
#include "engine/log/log.h"
#include "engine/ui/raw_image.h"
#include "engine/ui/rect_transform.h"

namespace Loom::Avatar {

void ColorPicker::Start() {
  if (auto* raw = GetComponent<engine::RawImage>()) texture_ = raw->texture;
}

engine::Texture* ColorPicker::Palette() {
  // Looks again while no texture is held, so a pick before Start, or an image given its texture
  // later, still works.
  if (!texture_)
    if (auto* raw = GetComponent<engine::RawImage>()) texture_ = raw->texture;
  engine::Texture* tex = texture_.get();
  if ((!tex || tex->empty()) && !warned_) {
    engine::Log::Warning("ColorPicker " + gameObject().name() + ": no palette texture, nothing picked");
    warned_ = true;
  }
  return tex && !tex->empty() ? tex : nullptr;
}

engine::Vector2Int ColorPicker::PixelFor(engine::Vector2 fromCorner, engine::Vector2 imageSize, int texWidth,
                                         int texHeight) {
  auto axis = [](float at, float size, int pixels) {
    if (size <= 0 || pixels <= 0) return 0;
    // With size 8 and 4 pixels, 3 gives 1.5 and 5 gives 2.5, both rounding to 2; 8 gives 4, which
    // is clamped to 3. A negative offset is mirrored: -3 also gives 2.
    int p = static_cast<int>(std::nearbyint(std::fabs(at / size * static_cast<float>(pixels))));  // halves to even
    return p >= pixels ? pixels - 1 : p;
  };
  return {axis(fromCorner.x, imageSize.x, texWidth), axis(fromCorner.y, imageSize.y, texHeight)};
}

bool ColorPicker::PickAt(engine::Vector2 screen) {
  engine::Texture* tex = Palette();
  auto* rt = dynamic_cast<engine::RectTransform*>(&transform());
  if (!tex || !rt) return false;
  engine::Vector2 local;
  if (!rt->ScreenPointToLocalPoint(screen, local)) return false;
  const engine::Rect r = rt->rect();
  const engine::Vector2Int px = PixelFor({local.x - r.x, local.y - r.y}, {r.width, r.height}, tex->width(), tex->height());
  if (!color) {
    engine::Log::Warning("ColorPicker " + gameObject().name() + " has no colour variable");
    return false;
  }
  color->Value = tex->GetPixel(px.x, px.y);
  onPick.Invoke();
  return true;
}

bool ColorPicker::PickAtFraction(float u) {
  auto* rt = dynamic_cast<engine::RectTransform*>(&transform());
  if (!rt) return false;
  engine::Vector3 corners[4];
  rt->GetWorldCorners(corners);  // bottom-left, top-left, top-right, bottom-right
  const float x = corners[0].x + (corners[3].x - corners[0].x) * u;
  const float y = (corners[0].y + corners[1].y) * 0.5f;
  // World corners go in as a screen point, so this relies on a canvas whose world units match
  // screen pixels.
  return PickAt({x, y});
}

void ColorPicker::Reflect(engine::TypeBuilder<ColorPicker>& t) {
  t.Field("color", &ColorPicker::color)
      .Field("onPick", &ColorPicker::onPick)
      .Method("PickAt", &ColorPicker::PickAt)
      .Method("PickAtFraction", &ColorPicker::PickAtFraction);
}

}  // namespace Loom::Avatar
