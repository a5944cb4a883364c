/*
 * Keeps the pressed and hovered state of a control and shows it as a tint on a graphic. Pointer
 * events and SetInteractable change the flags, then call RefreshTint, which picks the colour
 * afresh from all of them.
 */
#include "engine/ui/selectable.h"

#include "engine/core/game_object.h"
#include "engine/ui/canvas_group.h"

namespace engine {

void Selectable::SetInteractable(bool on) {
  if (on == interactable_) return;
  interactable_ = on;
  // Otherwise a control switched off while held would come back looking pressed.
  if (!on) pressed_ = false;
  RefreshTint();
}

bool Selectable::IsInteractable() const {
  return interactable_ && isActiveAndEnabled() && CanvasGroup::AllowsInteraction(gameObject());
}

Graphic* Selectable::Target() const {
  if (Graphic* g = targetGraphic.get()) return g;
  return gameObject().GetComponent<Graphic>();
}

// The order sets the priority: disabled beats pressed, and pressed beats hovered.
void Selectable::RefreshTint() {
  Graphic* g = Target();
  if (!g) return;
  if (!IsInteractable()) g->SetTint(disabledColor);
  else if (pressed_) g->SetTint(pressedColor);
  else if (hovered_) g->SetTint(highlightedColor);
  else g->SetTint(normalColor);
}

void Selectable::OnPointerDown(PointerEventData& e) {
  if (e.button != InputButton::Left || !IsInteractable()) return;
  pressed_ = true;
  RefreshTint();
}
// Does not ask IsInteractable, so a press is released even if the control was disabled meanwhile.
void Selectable::OnPointerUp(PointerEventData& e) {
  if (e.button != InputButton::Left) return;
  pressed_ = false;
  RefreshTint();
}
void Selectable::OnPointerEnter(PointerEventData&) {
  hovered_ = true;
  RefreshTint();
}
void Selectable::OnPointerExit(PointerEventData&) {
  hovered_ = false;
  RefreshTint();
}

void Selectable::Awake() {
  if (!targetGraphic.IsSet()) targetGraphic = gameObject().GetComponent<Graphic>();
}
void Selectable::OnEnable() { RefreshTint(); }
void Selectable::OnDisable() {
  pressed_ = hovered_ = false;
  // Set directly, because RefreshTint gives disabledColor to a control that is not active and
  // enabled.
  if (Graphic* g = Target()) g->SetTint(normalColor);
}

void Selectable::Reflect(TypeBuilder<Selectable>& t) {
  t.Property("interactable", &Selectable::interactable, &Selectable::SetInteractable, true)
      .Field("targetGraphic", &Selectable::targetGraphic)
      .Field("normalColor", &Selectable::normalColor)
      .Field("highlightedColor", &Selectable::highlightedColor)
      .Field("pressedColor", &Selectable::pressedColor)
      .Field("disabledColor", &Selectable::disabledColor)
      .Method("IsInteractable", &Selectable::IsInteractable);
}

}  // namespace engine
