// GirlSaveController: the save button's gate. It builds the cart of what the outfit lacks;
// an empty cart means everything worn is owned and the player may go on (canContinue),
// otherwise the cart screen takes over (cannotContinue).
#pragma once

#include "engine/core/component.h"
#include "engine/core/event_list.h"

namespace Loom::Avatar {

class GirlSaveController : public engine::Component {
  DRESSUP_COMPONENT(GirlSaveController, engine::Component)

 public:
  engine::EventList canContinue;
  engine::EventList cannotContinue;

  void Redirect();

  static void Reflect(engine::TypeBuilder<GirlSaveController>& t);
};

}  // namespace Loom::Avatar
