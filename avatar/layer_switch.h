// GirlLayerSwitch: a layer whose depth depends on another part's look. It sits on a part's
// selector (the earrings) and, at every refresh of the outfit, places that selector directly
// behind `pivot` (the hair's selector) while the outfit's `property` (Hair) is one of
// `values` (styles that fall over the ears), and directly in front of it otherwise. Sprites
// are drawn in scene order, so sibling order is depth. Main thread only.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "avatar/girl_data.h"
#include "engine/core/component.h"
#include "engine/core/game_object.h"
#include "engine/core/handle.h"

namespace Loom::Avatar {

class GirlLayerSwitch : public engine::Component {
  DRESSUP_COMPONENT(GirlLayerSwitch, engine::Component)

 public:
  std::string property;
  std::vector<std::string> values;
  engine::Handle<engine::GameObject> pivot;

  void RefleshData(std::shared_ptr<GirlData> data);
  // The move itself waits for the end of the frame's updates: the refresh that asks for it
  // is still walking these siblings.
  void LateUpdate() override;

  static void Reflect(engine::TypeBuilder<GirlLayerSwitch>& t);

 private:
  int wanted_ = 0;  // -1 behind the pivot, 1 in front, 0 nothing asked
};

}  // namespace Loom::Avatar
