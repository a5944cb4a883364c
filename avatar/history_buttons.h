// HistoryButtons: Undo and Redo are usable only when there is a step to go back or forward to
// in the viewer's history; otherwise they show disabled and take no press. Checked once a
// frame against the history's position (two integers). Main thread only.
#pragma once

#include "engine/core/component.h"
#include "engine/core/handle.h"
#include "engine/ui/selectable.h"

namespace Loom::Avatar {

class HistoryButtons : public engine::Component {
  DRESSUP_COMPONENT(HistoryButtons, engine::Component)

 public:
  engine::Handle<engine::Selectable> undo;
  engine::Handle<engine::Selectable> redo;

  void LateUpdate() override;

  static void Reflect(engine::TypeBuilder<HistoryButtons>& t);
};

}  // namespace Loom::Avatar
