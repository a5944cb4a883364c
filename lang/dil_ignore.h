// DilIgnore: marks a label that code fills in the current language itself (a balance, a
// price, a banner's message, the cart's lines). The language system leaves such labels
// alone: translating them again would look up texts that are already translated.
#pragma once

#include "engine/core/component.h"

namespace Loom::DIL {

class DilIgnore : public engine::Component {
  DRESSUP_COMPONENT(DilIgnore, engine::Component)

 public:
  static void Reflect(engine::TypeBuilder<DilIgnore>&) {}
};

}  // namespace Loom::DIL
