// DilListener: for containers whose rows are made at run time (lists, menus). When its
// object's children change while a translation is shown, it waits a moment (0.01 s, so the
// new rows have their texts) and passes every label among its shown descendants to Dil.
#pragma once

#include "engine/core/component.h"

namespace Loom::DIL {

class DilListener : public engine::Component {
  DRESSUP_COMPONENT(DilListener, engine::Component)

 public:
  void OnTransformChildrenChanged() override;
  static void Reflect(engine::TypeBuilder<DilListener>&) {}
};

}  // namespace Loom::DIL
