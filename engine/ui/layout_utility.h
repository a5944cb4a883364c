// The sizes a layout reads from one child, per axis (0 width, 1 height): what its content
// wants (a nested layout group, else its graphic), overridden by its LayoutElement.
#pragma once

namespace engine {

class RectTransform;

struct LayoutSizes {
  float min = 0, preferred = 0, flexible = 0;
};

class LayoutUtility {
 public:
  static LayoutSizes Get(RectTransform& rt, int axis);
  static float GetPreferredSize(RectTransform& rt, int axis) { return Get(rt, axis).preferred; }
  // A shown child that takes part in its parent's layout.
  static bool Participates(const RectTransform& rt);
};

}  // namespace engine
