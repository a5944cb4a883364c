// Button: a tap runs onClick (the scene's calls, then code listeners). Press() does the
// same from code (an automatic click), and only when the button is interactable and shown.
#pragma once

#include "engine/core/event_list.h"
#include "engine/ui/selectable.h"

namespace engine {

class Button : public Selectable, public IPointerClickHandler {
  DRESSUP_COMPONENT(Button, Selectable)

 public:
  EventList onClick;

  void Press();
  void OnPointerClick(PointerEventData& e) override;

  static void Reflect(TypeBuilder<Button>& t);
};

}  // namespace engine
