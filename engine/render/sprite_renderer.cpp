/*
 * Turns sprite components into screen quads. One shared source walks the current scene and asks
 * each active renderer to append its quad; nothing is drawn without a scene or a main camera.
 * Sprite size, pivot, scale and rotation are first resolved into world geometry, which both the
 * bounds and the quad are computed from. The enable and disable hooks keep a count that lets the
 * walk be skipped when no renderer is live.
 */
#include "engine/render/sprite_renderer.h"

#include <algorithm>
#include <cmath>

#include "engine/core/game_object.h"
#include "engine/core/scene.h"
#include "engine/core/transform.h"
#include "engine/render/camera.h"
#include "engine/render/draw_list.h"
#include "engine/render/render_system.h"
#include "engine/render/screen.h"

namespace engine {

namespace {

// Raised in OnEnable and lowered in OnDisable; the two must stay paired, or the early exit in
// CollectDraws hides sprites or walks for nothing.
int liveRenderers = 0;

struct Geometry {
  Vector3 center;       // world
  float width, height;  // world, signed by the scale
  float degrees;        // about z
};

// A handle that was set but no longer resolves gives the placeholder; one that was never set gives
// nullptr.
const Sprite* DrawnSprite(const SpriteRenderer& r) {
  if (Sprite* s = r.sprite.get()) return s;
  return r.sprite.IsSet() ? Sprite::Placeholder() : nullptr;
}

Geometry GeometryOf(const SpriteRenderer& r, const Sprite& s) {
  const Transform& t = r.transform();
  const Vector3 scale = t.lossyScale();
  const Vector2 size = s.worldSize();
  Geometry g;
  g.width = size.x * scale.x;
  g.height = size.y * scale.y;
  g.degrees = t.eulerAngles().z;
  // The pivot stays on the object's position; the quad's centre turns around it.
  const float cx = (0.5f - s.pivot.x) * g.width, cy = (0.5f - s.pivot.y) * g.height;
  const float rad = g.degrees * 3.14159265358979f / 180.0f, c = std::cos(rad), sn = std::sin(rad);
  const Vector3 p = t.position();
  // Rotates the pivot-to-centre offset. A 2x1 sprite with pivot (0, 0) has offset (1, 0.5); at 90
  // degrees it becomes (-0.5, 1).
  g.center = {p.x + cx * c - cy * sn, p.y + cx * sn + cy * c, p.z};
  return g;
}

// One source for every sprite renderer, walking the current scene in order.
class SpriteSource : public IDrawSource {
 public:
  void CollectDraws(DrawList& out) override {
    if (liveRenderers == 0) return;
    Scene* scene = Scene::Current();
    const Camera* cam = Camera::main();
    if (!scene || !cam) return;
    Walk walk{&out, cam, Screen::width(), Screen::height()};
    Walk* w = &walk;  // one pointer: std::function keeps it inline, no allocation per frame
    scene->ForEachObject([w](const GameObject& o) {
      if (!o.activeInHierarchy()) return;
      for (const auto& c : o.components())
        if (auto* r = dynamic_cast<const SpriteRenderer*>(c.get()); r && r->isActiveAndEnabled())
          r->AppendQuad(*w->out, *w->camera, w->width, w->height);
    });
  }

 private:
  struct Walk {
    DrawList* out;
    const Camera* camera;
    int width, height;
  };
};

}  // namespace

void SpriteRenderer::EnsureDrawSource() {
  // The function-local static registers the source once, however often this is called.
  static SpriteSource* source = [] {
    auto* s = new SpriteSource;  // lives for the process, like the render system
    RenderSystem::AddSource(s);
    return s;
  }();
  (void)source;
}

void SpriteRenderer::OnEnable() { ++liveRenderers; }
void SpriteRenderer::OnDisable() {
  --liveRenderers;
  picture_.Clear();  // hidden: its picture may go
}

Bounds SpriteRenderer::bounds() const {
  const Sprite* s = DrawnSprite(*this);
  if (!s) return Bounds{transform().position(), {}};
  const Geometry g = GeometryOf(*this, *s);
  const float rad = g.degrees * 3.14159265358979f / 180.0f;
  const float c = std::fabs(std::cos(rad)), sn = std::fabs(std::sin(rad));
  const float w = std::fabs(g.width), h = std::fabs(g.height);
  // Full side lengths of the axis-aligned box around the turned quad: 2x1 at 90 degrees gives 1x2.
  // Absolute values keep mirrored scales from shrinking it.
  return Bounds{g.center, {w * c + h * sn, w * sn + h * c, 0}};
}

void SpriteRenderer::AppendQuad(DrawList& out, const Camera& camera, int screenWidth, int screenHeight) const {
  const Sprite* s = DrawnSprite(*this);
  if (!s) return;
  const Texture* tex = s->texture.get();
  // Sprite and texture are swapped together, so the rect still matches the texture and the UV
  // division below does not divide by zero.
  if (!tex || tex->empty()) {
    s = Sprite::Placeholder();
    tex = s->texture.get();
  }
  picture_.Show(tex);
  const Geometry g = GeometryOf(*this, *s);
  // orthographicSize is half the visible height: 480 pixels at size 5 gives 48 pixels per unit.
  // The floor keeps a zero size from dividing by zero.
  const float pixelsPerUnit = screenHeight / (2 * std::max(1e-6f, camera.orthographicSize));
  const Vector3 c = camera.WorldToScreenPoint(g.center);
  const float w = std::fabs(g.width) * pixelsPerUnit, h = std::fabs(g.height) * pixelsPerUnit;
  DrawQuad q;
  q.rect = Rect{c.x - w / 2, c.y - h / 2, w, h};
  q.texture = tex;
  const float tw = static_cast<float>(tex->width()), th = static_cast<float>(tex->height());
  q.uv = Rect{s->rect.x / tw, s->rect.y / th, s->rect.width / tw, s->rect.height / th};
  // A flip and a negative scale cancel out. Mirroring starts at the far edge and runs back: x 0,
  // width 1 becomes x 1, width -1.
  if (flipX != (g.width < 0)) {
    q.uv.x += q.uv.width;
    q.uv.width = -q.uv.width;
  }
  if (flipY != (g.height < 0)) {
    q.uv.y += q.uv.height;
    q.uv.height = -q.uv.height;
  }
  q.color = color;
  // Turning the camera turns the picture the other way: at camera angle 30 an unrotated sprite is
  // drawn at -30.
  q.rotationDegrees = g.degrees - camera.transform().eulerAngles().z;
  out.Add(q);
}

void SpriteRenderer::Reflect(TypeBuilder<SpriteRenderer>& t) {
  t.Field("sprite", &SpriteRenderer::sprite)
      .Field("color", &SpriteRenderer::color)
      .Field("flipX", &SpriteRenderer::flipX)
      .Field("flipY", &SpriteRenderer::flipY)
      .ReadOnly("bounds", &SpriteRenderer::bounds);
}

}  // namespace engine
