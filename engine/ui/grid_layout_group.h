// GridLayoutGroup: children in cells of `cellSize`, `spacing` apart, filled row by row from
// the top-left. The column count comes from the width (Flexible), or is fixed
// (FixedColumnCount), or follows from a fixed row count (FixedRowCount).
#pragma once

#include "engine/core/math.h"
#include "engine/ui/layout_group.h"

namespace engine {

enum class GridConstraint { Flexible, FixedColumnCount, FixedRowCount };

class GridLayoutGroup : public LayoutGroup {
  DRESSUP_COMPONENT(GridLayoutGroup, LayoutGroup)

 public:
  Vector2 cellSize() const { return cellSize_; }
  void SetCellSize(Vector2 v) { cellSize_ = v; SetDirty(); }
  Vector2 spacing() const { return spacing_; }
  void SetSpacing(Vector2 v) { spacing_ = v; SetDirty(); }
  GridConstraint constraint() const { return constraint_; }
  void SetConstraint(GridConstraint c) { constraint_ = c; SetDirty(); }
  int constraintCount() const { return constraintCount_; }
  void SetConstraintCount(int n) { constraintCount_ = n < 1 ? 1 : n; SetDirty(); }

  // Columns for `count` children at the current width.
  int Columns(int count) const;

  LayoutSizes CalcSizes(int axis) override;
  void ApplyLayout() override;

  static void Reflect(TypeBuilder<GridLayoutGroup>& t);

 private:
  Vector2 cellSize_{100, 100};
  Vector2 spacing_;
  GridConstraint constraint_ = GridConstraint::Flexible;
  int constraintCount_ = 2;
};

}  // namespace engine
