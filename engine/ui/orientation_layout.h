// OrientationLayout: a second placement of a rectangle for portrait screens, so one scene
// lays out a landscape window and a portrait phone (as a phone's layout-for-orientation does).
// The rectangle's own values are its landscape placement; while the screen is taller than
// wide the portrait values below take their place, and they are put back when it turns
// landscape again. The switch happens in the layout pass (before the canvases fit the
// screen), so a window resized across the square shape re-lays out in the same frame.
// Main thread only.
#pragma once

#include "engine/core/component.h"
#include "engine/core/math.h"

namespace engine {

class RectTransform;

class OrientationLayout : public Component {
  DRESSUP_COMPONENT(OrientationLayout, Component)

 public:
  Vector2 portraitAnchorMin{0.5f, 0.5f};
  Vector2 portraitAnchorMax{0.5f, 0.5f};
  Vector2 portraitAnchoredPosition;
  Vector2 portraitSizeDelta{100, 100};
  Vector2 portraitPivot{0.5f, 0.5f};

  // True while the portrait values are in place.
  bool portrait() const { return portrait_; }

  // True for a screen taller than wide (a degenerate one counts as landscape).
  static bool IsPortrait(int width, int height);
  // Layout pass: every enabled OrientationLayout takes the placement for the current screen.
  static void ApplyAll();

  void OnEnable() override;
  void OnDisable() override;

  static void Reflect(TypeBuilder<OrientationLayout>& t);

 private:
  void Apply(bool portrait);

  RectTransform* rect_ = nullptr;
  bool portrait_ = false;
  bool applied_ = false;  // the landscape values below are the ones to put back
  Vector2 landAnchorMin_, landAnchorMax_, landAnchoredPosition_, landSizeDelta_, landPivot_;
};

}  // namespace engine
