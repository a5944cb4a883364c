// GirlDataChildSelector: the selector of one part of the outfit. Each refresh shows the
// child named like the part's value; Set() writes the shown child back into the outfit.
#pragma once

#include <memory>
#include <string>

#include "avatar/child_selector.h"
#include "avatar/girl_data.h"

namespace Loom::Avatar {

class GirlDataChildSelector : public ChildSelector {
  DRESSUP_COMPONENT(GirlDataChildSelector, ChildSelector)

 public:
  std::string property;

  void RefleshData(std::shared_ptr<GirlData> data);
  // The first shown child's name goes into the viewer's outfit under `property`, directly:
  // no history step, no refresh.
  void Set();

  static void Reflect(engine::TypeBuilder<GirlDataChildSelector>& t);
};

}  // namespace Loom::Avatar
