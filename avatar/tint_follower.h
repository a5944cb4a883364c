// GirlTintFollower: a piece that wears another part's colour (hair pieces take the hair's).
// At every refresh it tints its sprite with that part's colour entry, or, when the outfit has
// none, with the default tint of the look that part shows (`tints`: look -> "#RRGGBBAA").
// It sits after the piece's GirlPartColorable, so its tint is the one that stays.
// Main thread only.
#pragma once

#include <map>
#include <memory>
#include <string>

#include "avatar/girl_data.h"
#include "engine/core/component.h"

namespace Loom::Avatar {

class GirlTintFollower : public engine::Component {
  DRESSUP_COMPONENT(GirlTintFollower, engine::Component)

 public:
  std::string property = "Hair";
  std::map<std::string, std::string> tints;

  void RefleshData(std::shared_ptr<GirlData> data);

  static void Reflect(engine::TypeBuilder<GirlTintFollower>& t);
};

}  // namespace Loom::Avatar
