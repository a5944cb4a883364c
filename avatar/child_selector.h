// ChildSelector: shows exactly the direct children of its object that carry a given name
// (each look of a part is a child named after the look). Names are compared exactly.
#pragma once

#include <string>

#include "engine/core/component.h"

namespace Loom::Avatar {

class ChildSelector : public engine::Component {
  DRESSUP_COMPONENT(ChildSelector, engine::Component)

 public:
  // Hides every direct child, then shows those named `child_name`; warns when none is.
  void Select(const std::string& child_name);
  // Shows the object itself, then Select.
  void OpenSelfAndSelect(const std::string& child_name);

  static void Reflect(engine::TypeBuilder<ChildSelector>& t);
};

}  // namespace Loom::Avatar
