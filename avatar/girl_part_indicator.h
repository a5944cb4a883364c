// GirlPartIndicator: marks that belong to a group (the selected tab's underline, say); one
// call shows or hides every indicator of the group, wherever it is in the scene.
#pragma once

#include <string>

#include "engine/core/component.h"

namespace Loom::Avatar {

class GirlPartIndicator : public engine::Component {
  DRESSUP_COMPONENT(GirlPartIndicator, engine::Component)

 public:
  std::string group;

  void SetActiveGroup(bool state);
  void EnableGroup() { SetActiveGroup(true); }
  void DisableGroup() { SetActiveGroup(false); }

  static void Reflect(engine::TypeBuilder<GirlPartIndicator>& t);
};

}  // namespace Loom::Avatar
