// GirlPartColorable: one tintable piece of a part (a sprite renderer drawn light and
// neutral). Its tint comes from the outfit's "<Part>_color" entry, or is its own default
// tint (the one it had when created) when the outfit has none.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "avatar/girl_data.h"
#include "engine/core/component.h"
#include "engine/core/handle.h"
#include "engine/core/math.h"
#include "engine/render/sprite_renderer.h"

namespace Loom::Avatar {

class GirlPartColorable : public engine::Component {
  DRESSUP_COMPONENT(GirlPartColorable, engine::Component)

 public:
  std::string Propery;  // the part whose colour this piece shows
  engine::Handle<engine::SpriteRenderer> img;
  engine::Color default_color{1, 1, 1, 1};
  bool awaken = false;

  void Awake() override;

  engine::Color GetColor() const;
  void SetColor(engine::Color c);
  void ResetColor();
  void RefleshData(std::shared_ptr<GirlData> data);

  // Every piece of that part whose object is shown, in scene order.
  static std::vector<GirlPartColorable*> GetColorables(const std::string& propery);

  static void Reflect(engine::TypeBuilder<GirlPartColorable>& t);

 private:
  std::string colorKey_, colorKeyOf_;  // "<Propery>_color", kept: refreshes are frequent
  std::string warnedText_;  // last colour text that did not read, so it is reported once
};

}  // namespace Loom::Avatar
