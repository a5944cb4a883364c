/*
 * Colours one sprite from the outfit data: the part's own colour entry comes first, then the tint
 * listed for its look, and without a usable colour the sprite keeps what it has.
 */
#include "avatar/tint_follower.h"

#include "avatar/html_color.h"
#include "engine/core/game_object.h"
#include "engine/render/sprite_renderer.h"

namespace Loom::Avatar {

void GirlTintFollower::RefleshData(std::shared_ptr<GirlData> data) {
  auto* sprite = GetComponent<engine::SpriteRenderer>();
  if (!data || !sprite) return;
  std::optional<engine::Color> c;
  if (const std::string* set = data->dic.find(property + "_color")) c = ParseHtmlColor(*set);
  // Also reached when the entry exists but did not parse, so a malformed colour falls back to the
  // look's tint.
  if (!c)
    if (const std::string* look = data->dic.find(property))
      if (auto it = tints.find(*look); it != tints.end()) c = ParseHtmlColor(it->second);
  if (c) sprite->color = *c;
}

void GirlTintFollower::Reflect(engine::TypeBuilder<GirlTintFollower>& t) {
  t.Field("property", &GirlTintFollower::property)
      .Field("tints", &GirlTintFollower::tints)
      .Method("RefleshData", &GirlTintFollower::RefleshData);
}

}  // namespace Loom::Avatar
