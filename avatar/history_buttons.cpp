/*
 * Each frame this compares the viewer's history index with both ends of the list and writes to a
 * button only when its state differs. Without a viewer both numbers are 0, which disables both
 * buttons.
 */
#include "avatar/history_buttons.h"

#include "avatar/girl_viewer.h"

namespace Loom::Avatar {

void HistoryButtons::LateUpdate() {
  GirlViewer* viewer = GirlViewer::Instance();
  const int index = viewer ? viewer->history_index : 0;
  const int last = viewer ? static_cast<int>(viewer->history.size()) - 1 : 0;
  if (engine::Selectable* u = undo.get(); u && u->interactable() != (index > 0)) u->SetInteractable(index > 0);
  if (engine::Selectable* r = redo.get(); r && r->interactable() != (index < last)) r->SetInteractable(index < last);
}

void HistoryButtons::Reflect(engine::TypeBuilder<HistoryButtons>& t) {
  t.Field("undo", &HistoryButtons::undo).Field("redo", &HistoryButtons::redo);
}

}  // namespace Loom::Avatar
