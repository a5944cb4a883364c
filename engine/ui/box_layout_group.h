// Horizontal and vertical layout groups: children in a row (left to right) or a column (top
// to bottom), `spacing` apart. On an axis where the group controls child size, each child
// gets its preferred size, then a share of the room left in proportion to its flexible size
// (childForceExpand counts every child as flexible 1); when room is short, sizes shrink from
// preferred towards minimum. Without control, a child keeps its own size.
#pragma once

#include "engine/ui/layout_group.h"

namespace engine {

class HorizontalOrVerticalLayoutGroup : public LayoutGroup {
  DRESSUP_COMPONENT(HorizontalOrVerticalLayoutGroup, LayoutGroup)

 public:
  float spacing() const { return spacing_; }
  void SetSpacing(float s) { spacing_ = s; SetDirty(); }
  bool childControlWidth() const { return control_[0]; }
  bool childControlHeight() const { return control_[1]; }
  bool childForceExpandWidth() const { return expand_[0]; }
  bool childForceExpandHeight() const { return expand_[1]; }
  void SetChildControlWidth(bool on) { control_[0] = on; SetDirty(); }
  void SetChildControlHeight(bool on) { control_[1] = on; SetDirty(); }
  void SetChildForceExpandWidth(bool on) { expand_[0] = on; SetDirty(); }
  void SetChildForceExpandHeight(bool on) { expand_[1] = on; SetDirty(); }

  LayoutSizes CalcSizes(int axis) override;
  void ApplyLayout() override;

  static void Reflect(TypeBuilder<HorizontalOrVerticalLayoutGroup>& t);

 protected:
  explicit HorizontalOrVerticalLayoutGroup(int mainAxis = 0) : mainAxis_(mainAxis) {}

 private:
  LayoutSizes ChildSizes(RectTransform& child, int axis) const;
  void LayoutAxis(int axis, const std::vector<RectTransform*>& kids);

  int mainAxis_;
  float spacing_ = 0;
  bool control_[2] = {true, true};
  bool expand_[2] = {true, true};
};

class HorizontalLayoutGroup : public HorizontalOrVerticalLayoutGroup {
  DRESSUP_COMPONENT(HorizontalLayoutGroup, HorizontalOrVerticalLayoutGroup)
 public:
  HorizontalLayoutGroup() : HorizontalOrVerticalLayoutGroup(0) {}
};

class VerticalLayoutGroup : public HorizontalOrVerticalLayoutGroup {
  DRESSUP_COMPONENT(VerticalLayoutGroup, HorizontalOrVerticalLayoutGroup)
 public:
  VerticalLayoutGroup() : HorizontalOrVerticalLayoutGroup(1) {}
};

}  // namespace engine
