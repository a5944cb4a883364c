/*
 * Gives drawable components their shared parts: the link to the rectangle, the mixed colour and
 * the quad's geometry. Awake finds the RectTransform, and OnEnable then enters the graphic in that
 * rectangle's single graphic_ slot. Without a RectTransform the graphic never registers.
 */
#include "engine/ui/graphic.h"

#include "engine/core/game_object.h"
#include "engine/log/log.h"
#include "engine/render/draw_list.h"
#include "engine/ui/rect_transform.h"

namespace engine {

void Graphic::SetColor(Color c) {
  if (c == color_) return;
  color_ = c;
  OnColorChanged();
}

void Graphic::Awake() {
  rect_ = AsRect(transform());
  if (!rect_) Log::Warning(gameObject().name() + ": " + type().name + " needs a RectTransform to be drawn");
}

void Graphic::OnEnable() {
  if (!rect_) return;
  if (rect_->graphic_ && rect_->graphic_ != this)
    Log::Warning(gameObject().name() + " has two graphics; only the last enabled one is drawn");
  rect_->graphic_ = this;
  SetLayoutDirty();
}

void Graphic::OnDisable() {
  // The slot may already belong to a graphic enabled later, which must keep it.
  if (rect_ && rect_->graphic_ == this) rect_->graphic_ = nullptr;
  SetLayoutDirty();
}

void Graphic::SetLayoutDirty() {
  if (rect_) rect_->SetDirty();
}

Color Graphic::DrawColor(const UiDrawContext& ctx) const {
  // Factors multiply per channel; the group alpha fades only the alpha. Colour alpha 0.5 in a
  // group at 0.5 draws at 0.25.
  return {color_.r * tint_.r, color_.g * tint_.g, color_.b * tint_.b, color_.a * tint_.a * ctx.alpha};
}

// Needs a non-null rect_. The clip test uses the bounding box even when rotated, and a box that
// merely touches the clip edge counts as outside.
bool Graphic::RectQuad(const UiDrawContext& ctx, DrawQuad& q) const {
  const Rect wr = rect_->worldRect();
  if (ctx.clipped) {
    const Rect& c = ctx.clip;
    if (wr.x >= c.xMax() || wr.xMax() <= c.x || wr.y >= c.yMax() || wr.yMax() <= c.y) return false;
    q.clip = c;
  }
  if (rect_->worldRotation() == 0) {
    q.rect = wr;
  } else {
    // The cached box is the bounding box; a rotated quad wants its own size about the centre.
    Rect r = rect_->rect();
    Vector3 s = rect_->lossyScale();
    Vector3 centre = rect_->TransformPoint({r.x + r.width / 2, r.y + r.height / 2, 0});
    float w = r.width * s.x, h = r.height * s.y;
    q.rect = {centre.x - w / 2, centre.y - h / 2, w, h};
    q.rotationDegrees = rect_->worldRotation();
  }
  return true;
}

void Graphic::Reflect(TypeBuilder<Graphic>& t) {
  t.Property("color", &Graphic::color, &Graphic::SetColor, true)
      .Field("raycastTarget", &Graphic::raycastTarget)
      .Method("GetColor", &Graphic::color)
      .Method("SetColor", &Graphic::SetColor);
}

}  // namespace engine
