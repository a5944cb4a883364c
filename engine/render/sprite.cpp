/*
 * Makes sprites over textures, either from one the caller has or from an image file, and hands
 * them to the asset store. A file that is missing or does not decode yields one shared
 * placeholder, built on first use. Loading adopts the texture first and then goes through the same
 * creation path as any other sprite.
 */
#include "engine/render/sprite.h"

#include <memory>

#include "engine/assets/assets.h"
#include "engine/log/log.h"
#include "engine/platform/files.h"

namespace engine {

Sprite* Sprite::Create(Texture* texture, const std::string& name) {
  auto s = std::make_unique<Sprite>();
  s->setName(name.empty() && texture ? texture->name() : name);
  s->texture = texture;
  // Without a texture the rect keeps its default value.
  if (texture) s->rect = Rect{0, 0, static_cast<float>(texture->width()), static_cast<float>(texture->height())};
  return static_cast<Sprite*>(Assets::Adopt(std::move(s)));
}

Sprite* Sprite::LoadFile(const std::string& path, const std::string& name) {
  if (!Files::Exists(path)) {
    Log::Warning("Sprite file '" + path + "' not found; drawing the magenta placeholder");
    return Placeholder();
  }
  auto tex = std::make_unique<Texture>();
  // A PNG decodes when first drawn (see picture_cache.h); other images now.
  const bool lazy = tex->SetSourceFile(path);
  auto bytes = lazy ? std::nullopt : Files::ReadAllBytes(path);  // logs its own failure
  // Returning here destroys the texture, which the store has not yet adopted.
  if (!lazy && (!bytes || !tex->LoadImage(*bytes))) {
    Log::Warning("Sprite file '" + path + "' does not decode; drawing the magenta placeholder");
    return Placeholder();
  }
  tex->setName(name);
  auto* adopted = static_cast<Texture*>(Assets::Adopt(std::move(tex)));
  return Create(adopted, name);
}

Sprite* Sprite::Placeholder() {
  // Owned here, not by the store: Assets::Clear() in tests must not free it.
  static Texture* tex = [] {
    auto* t = new Texture(8, 8);
    t->setName("missing");
    for (int y = 0; y < 8; ++y)
      for (int x = 0; x < 8; ++x) t->SetPixel(x, y, Color{1, 0, 1, 1});
    return t;
  }();
  // Initialised after the texture above, which it points to.
  static Sprite* sprite = [] {
    auto* s = new Sprite;
    s->setName("missing");
    s->texture = tex;
    s->rect = Rect{0, 0, 8, 8};
    s->pixelsPerUnit = 8;  // one world unit: big enough to notice
    return s;
  }();
  return sprite;
}

Vector2 Sprite::worldSize() const {
  // Zero or negative values count as 100, which avoids dividing by zero: a 200-pixel rect is then
  // 2 units wide.
  const float ppu = pixelsPerUnit > 0 ? pixelsPerUnit : 100;
  return {rect.width / ppu, rect.height / ppu};
}

void Sprite::Reflect(TypeBuilder<Sprite>& t) {
  t.Field("texture", &Sprite::texture)
      .Field("rect", &Sprite::rect)
      .Field("pivot", &Sprite::pivot)
      .Field("pixelsPerUnit", &Sprite::pixelsPerUnit);
}

}  // namespace engine
