// CustomStoreAlonePanel: one social panel on the screen at a time. Showing a panel hides the one
// shown before and puts it on a back stack (each object at most once); Back() - also Escape and
// the Android back key, which reaches the game as Escape - hides the current panel and shows the
// one below it on the stack. The state is shared by every panel of the process. Main thread only.
#pragma once

#include <vector>

#include "engine/core/component.h"
#include "engine/core/handle.h"

namespace engine {
class GameObject;
}

namespace Loom::Social {

class CustomStoreAlonePanel : public engine::Component {
  DRESSUP_COMPONENT(CustomStoreAlonePanel, engine::Component)

 public:
  // The panel shown now (missing when none), and the back stack, top last.
  static inline engine::Handle<CustomStoreAlonePanel> last;
  static std::vector<engine::Handle<engine::GameObject>>& prev();

  // Does nothing when the stack is empty.
  void Back();
  // Back() from anywhere (a close button that is no panel itself).
  static void GoBack();

  void OnEnable() override;
  void OnDisable() override;
  void Update() override;

  static void Reflect(engine::TypeBuilder<CustomStoreAlonePanel>& t);
};

}  // namespace Loom::Social
