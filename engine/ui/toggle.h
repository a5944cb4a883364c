// Toggle: an on/off switch. A tap flips it; `graphic` (the check mark) is shown while on.
// onValueChanged gets the new state (a bool) only when it really changes.
#pragma once

#include "engine/core/event_list.h"
#include "engine/ui/selectable.h"

namespace engine {

class Toggle : public Selectable, public IPointerClickHandler {
  DRESSUP_COMPONENT(Toggle, Selectable)

 public:
  Handle<Graphic> graphic;
  EventList onValueChanged;

  bool isOn() const { return on_; }
  void SetIsOn(bool on);
  void SetIsOnWithoutNotify(bool on);

  void OnPointerClick(PointerEventData& e) override;
  void Awake() override;
  void OnEnable() override;

  static void Reflect(TypeBuilder<Toggle>& t);

 private:
  void Set(bool on, bool notify);
  void UpdateGraphic();
  bool on_ = true;
  bool awake_ = false;
};

}  // namespace engine
