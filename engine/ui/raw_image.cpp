/*
 * Adds at most one quad per call, and sizes itself from the part of the texture that uvRect shows.
 */
#include "engine/ui/raw_image.h"

#include "engine/render/draw_list.h"

namespace engine {

void RawImage::AddQuads(DrawList& out, const UiDrawContext& ctx) {
  if (!rect_) return;
  DrawQuad q;
  if (!RectQuad(ctx, q)) return;
  q.color = DrawColor(ctx);
  const Texture* tex = texture.get();
  if (tex && !tex->empty()) {
    q.texture = tex;
    q.uv = uvRect;
  }
  out.Add(q);
}

Vector2 RawImage::GetPreferredSize() {
  const Texture* tex = texture.get();
  // A 200 by 100 texture with a uvRect 0.5 wide and 1 high gives 100 by 100.
  return tex ? Vector2{tex->width() * uvRect.width, tex->height() * uvRect.height} : Vector2{0, 0};
}

void RawImage::Reflect(TypeBuilder<RawImage>& t) { t.Field("texture", &RawImage::texture).Field("uvRect", &RawImage::uvRect); }

}  // namespace engine
