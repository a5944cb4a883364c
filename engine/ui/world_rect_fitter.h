// WorldRectFitter: keeps a world object (sprites seen through the main camera) inside a
// rectangle of the screen layout, so a figure drawn in the world follows the panel meant for
// it when the layout changes with the screen's size, orientation or direction. The object's
// content is a box of `contentSize` world units around `contentCenter` (in its own units, at
// scale 1); the fitter gives the object the uniform scale at which that box fits the target
// rectangle, proportions kept, and centres it there. It runs at the end of a layout pass that
// did work (so the figure moves in the same frame as its panel, and a still frame costs
// nothing) and writes the transform only when the rectangle moved. The object is expected to
// be a scene root (its position and scale are written as world values). Main thread only.
#pragma once

#include "engine/core/component.h"
#include "engine/core/handle.h"
#include "engine/core/math.h"

namespace engine {

class RectTransform;

class WorldRectFitter : public Component {
  DRESSUP_COMPONENT(WorldRectFitter, Component)

 public:
  Handle<RectTransform> target;
  Vector2 contentSize{1, 1};
  Vector2 contentCenter;

  // Places the object now; false (and nothing moves) when there is no main camera, no target
  // or the target has no area on screen.
  bool Fit();

  // Layout pass: every enabled fitter whose target moved places its object again.
  static void AfterLayout();

  void OnEnable() override;
  void OnDisable() override;

  static void Reflect(TypeBuilder<WorldRectFitter>& t);

 private:
  void Refit();

  Rect last_{0, 0, -1, -1};
  int lastScreenW_ = 0, lastScreenH_ = 0;
};

}  // namespace engine
