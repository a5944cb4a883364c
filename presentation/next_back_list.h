// NextBackList: steps through its object's children one at a time (a "previous / next" pair of
// arrows over a set of looks), wrapping around at both ends. Selecting shows exactly the child
// of that name (ChildSelector). Main thread only.
#pragma once

#include "avatar/child_selector.h"

namespace Loom::Presentation {

class NextBackList : public Avatar::ChildSelector {
  DRESSUP_COMPONENT(NextBackList, Avatar::ChildSelector)

 public:
  // The child after the first shown one; the first child when none is shown or the last is.
  void Next();
  // The child before the first shown one; the last child when none is shown or the first is.
  void Back();

  static void Reflect(engine::TypeBuilder<NextBackList>& t);
};

}  // namespace Loom::Presentation
