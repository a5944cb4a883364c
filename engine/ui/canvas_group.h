// CanvasGroup: settings for a whole subtree. `alpha` fades everything drawn below it,
// `blocksRaycasts` false lets the pointer pass through the subtree (a dragged entry switches
// it off so the zone under it gets the drop), `interactable` false disables the controls in
// it. A disabled group has no effect.
#pragma once

#include "engine/core/component.h"

namespace engine {

class RectTransform;

class CanvasGroup : public Component {
  DRESSUP_COMPONENT(CanvasGroup, Component)

 public:
  float alpha = 1;
  bool interactable = true;
  bool blocksRaycasts = true;
  bool ignoreParentGroups = false;

  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;

  // False when this object or an ancestor has an enabled group that is not interactable
  // (stopping at a group that ignores its parents).
  static bool AllowsInteraction(const class GameObject& o);

  static void Reflect(TypeBuilder<CanvasGroup>& t);

 private:
  RectTransform* rect_ = nullptr;
};

}  // namespace engine
