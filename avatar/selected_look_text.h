// SelectedLookText: names the look of the part button last pressed, by its display name in
// the current language, with its price while the player does not own it ("Blouse · 100
// Coins"); empty for looks that are not items ("none"). Composed again when another button is
// pressed, the language changes or the look gets bought. Main thread only.
#pragma once

#include <cstdint>

#include "engine/core/component.h"
#include "engine/core/handle.h"
#include "engine/ui/text.h"

namespace Loom::Avatar {

class SelectedLookText : public engine::Component {
  DRESSUP_COMPONENT(SelectedLookText, engine::Component)

 public:
  engine::Handle<engine::Text> label;  // none: the label on the same object

  void LateUpdate() override;

  static void Reflect(engine::TypeBuilder<SelectedLookText>& t);

 private:
  std::uint64_t presses_ = 0;
  int language_ = -1;
  bool owned_ = false;
};

}  // namespace Loom::Avatar
