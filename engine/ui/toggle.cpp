/*
 * An on/off switch whose state changes all pass through Set, which stores the value, shows or
 * hides the graphic, then tells listeners. Until Awake has run, SetIsOn changes the state
 * silently.
 */
#include "engine/ui/toggle.h"

namespace engine {

void Toggle::Set(bool on, bool notify) {
  if (on == on_) return;
  on_ = on;
  UpdateGraphic();
  if (notify) onValueChanged.Invoke(Value(on_));
}
void Toggle::SetIsOn(bool on) { Set(on, awake_); }
void Toggle::SetIsOnWithoutNotify(bool on) { Set(on, false); }

void Toggle::UpdateGraphic() {
  if (Graphic* g = graphic.get()) g->SetEnabled(on_);
}

void Toggle::OnPointerClick(PointerEventData& e) {
  if (e.button != InputButton::Left || !IsInteractable()) return;
  SetIsOn(!on_);
}

void Toggle::Awake() {
  Selectable::Awake();
  awake_ = true;
}
void Toggle::OnEnable() {
  Selectable::OnEnable();
  // Set returns early when the value is unchanged, so the graphic is matched to the state here
  // too.
  UpdateGraphic();
}

void Toggle::Reflect(TypeBuilder<Toggle>& t) {
  t.Property("isOn", &Toggle::isOn, &Toggle::SetIsOn, true)
      .Field("graphic", &Toggle::graphic)
      .Field("onValueChanged", &Toggle::onValueChanged)
      .Method("SetIsOnWithoutNotify", &Toggle::SetIsOnWithoutNotify);
}

}  // namespace engine
