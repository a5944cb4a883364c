/*
 * Sends a container's labels to Dil shortly after its children change.
 */
#include "lang/dil_listener.h"

#include "engine/core/game_object.h"
#include "engine/ui/text.h"
#include "lang/dil.h"

namespace Loom::DIL {

void DilListener::OnTransformChildrenChanged() {
  Dil* dil = Dil::Instance();
  if (!dil || !dil->translated) return;
  Invoke(0.01, [this] {
    // Looked up again, since the earlier one may be gone after the delay.
    Dil* d = Dil::Instance();
    if (!d) return;
    for (engine::Text* t : GetComponentsInChildren<engine::Text>(false)) d->Process(t);
  });
}

}  // namespace Loom::DIL
