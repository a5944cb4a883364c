/*
 * Draws one quad per frame from the sprite's part of its texture, or a plain one without a sprite.
 * The handle tells "never set" from "set but gone", which decides between plain colour and
 * placeholder. picture_ follows the texture drawn and is let go on disable.
 */
#include "engine/ui/image.h"

#include "engine/core/game_object.h"
#include "engine/log/log.h"
#include "engine/render/draw_list.h"
#include "engine/ui/rect_transform.h"

namespace engine {

void Image::SetSprite(Sprite* s) {
  // A sprite that is gone also reads as null, so the second test lets SetSprite(nullptr) through
  // to clear the handle and end the placeholder.
  if (sprite_.get() == s && sprite_.IsSet() == (s != nullptr)) return;
  sprite_ = s;
  warned_ = false;
  SetLayoutDirty();
}

std::string Image::spriteName() const {
  Sprite* s = sprite_.get();
  return s ? s->name() : std::string();
}

Vector2 Image::GetPreferredSize() {
  Sprite* s = sprite_.get();
  return s ? Vector2{s->rect.width, s->rect.height} : Vector2{0, 0};
}

void Image::OnDisable() {
  Graphic::OnDisable();
  picture_.Clear();  // hidden: its picture may go
}

void Image::AddQuads(DrawList& out, const UiDrawContext& ctx) {
  if (!rect_) return;
  DrawQuad q;
  if (!RectQuad(ctx, q)) return;
  q.color = DrawColor(ctx);
  Sprite* s = sprite_.get();
  if (!s && sprite_.IsSet()) {
    if (!warned_) {
      warned_ = true;
      Log::Warning(gameObject().Path() + ": Image sprite is missing; drawing the placeholder");
    }
    s = Sprite::Placeholder();
    // Colour and tint are left out so they cannot disguise the placeholder; group fading still
    // applies.
    q.color = {1, 1, 1, ctx.alpha};
  }
  if (s) {
    const Texture* tex = s->texture.get();
    if (tex && !tex->empty()) {
      q.texture = tex;
      const float tw = static_cast<float>(tex->width()), th = static_cast<float>(tex->height());
      // Pixels become fractions of the texture: x 64 and width 32 in a 256-wide texture give 0.25
      // and 0.125.
      q.uv = {s->rect.x / tw, s->rect.y / th, s->rect.width / tw, s->rect.height / th};
      if (preserveAspect && s->rect.width > 0 && s->rect.height > 0 && q.rotationDegrees == 0) {
        float aspect = s->rect.width / s->rect.height;
        float w = q.rect.width, h = q.rect.height;
        // Shrinks the longer side and centres the result: a 2:1 sprite in a 100 by 100 box becomes
        // 100 by 50, moved by 25 in y. Rotated quads skip this and fill their box.
        if (w / h > aspect) q.rect.x += (w - h * aspect) / 2, q.rect.width = h * aspect;
        else q.rect.y += (h - w / aspect) / 2, q.rect.height = w / aspect;
      }
    }
  }
  // Reached only when something is drawn, so an image clipped away entirely keeps holding its last
  // picture.
  picture_.Show(q.texture);
  out.Add(q);
}

void Image::Reflect(TypeBuilder<Image>& t) {
  t.Property("sprite", &Image::sprite, &Image::SetSprite, true)
      .Field("preserveAspect", &Image::preserveAspect)
      .ReadOnly("spriteName", &Image::spriteName)
      .Method("SetSprite", &Image::SetSprite);
}

}  // namespace engine
