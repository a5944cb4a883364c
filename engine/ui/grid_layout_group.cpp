/*
 * Sizes and places children in equal cells. CalcSizes reports the wanted width for axis 0 and
 * height for axis 1, and ApplyLayout positions the cells. In Flexible mode the height depends on
 * the current width through Columns, so the width must be settled before axis 1 is asked for.
 */
#include "engine/ui/grid_layout_group.h"

#include <algorithm>
#include <cmath>

#include "engine/ui/rect_transform.h"

namespace engine {

int GridLayoutGroup::Columns(int count) const {
  if (count <= 0) return 1;
  switch (constraint_) {
    case GridConstraint::FixedColumnCount: return constraintCount_;
    // Rounded up so the rows never exceed the constraint, though there may be fewer: 5 children
    // with a count of 4 give 2 columns and thus 3 rows.
    case GridConstraint::FixedRowCount: return std::max(1, (count + constraintCount_ - 1) / constraintCount_);
    case GridConstraint::Flexible: break;
  }
  float width = rect_ ? rect_->size().x - padding_.horizontal() : cellSize_.x;
  float step = cellSize_.x + spacing_.x;
  // N cells have only N - 1 gaps, so one spacing is added before dividing: width 320, cells 100
  // and spacing 10 give 330 / 110 = 3. The 0.001 keeps an exact fit from rounding down to 2. A
  // step of zero or less cannot divide, so everything goes in one row.
  int cols = step > 0 ? static_cast<int>(std::floor((width + spacing_.x + 0.001f) / step)) : count;
  return std::clamp(cols, 1, count);
}

LayoutSizes GridLayoutGroup::CalcSizes(int axis) {
  const int n = static_cast<int>(Children().size());
  LayoutSizes s;
  if (axis == 0) {
    // Flexible asks for a roughly square grid, 4 columns for 10 children, but accepts a single
    // column as its minimum.
    int cols = constraint_ == GridConstraint::Flexible ? std::max(1, static_cast<int>(std::ceil(std::sqrt(n))))
                                                       : Columns(n);
    int minCols = constraint_ == GridConstraint::Flexible ? 1 : cols;
    s.min = padding_.horizontal() + minCols * cellSize_.x + (minCols - 1) * spacing_.x;
    s.preferred = padding_.horizontal() + cols * cellSize_.x + std::max(0, cols - 1) * spacing_.x;
  } else {
    int cols = Columns(n);
    // An empty grid has no rows, and the max below then keeps the missing gap from being
    // subtracted from the padding.
    int rows = n ? (n + cols - 1) / cols : 0;
    s.min = s.preferred = padding_.vertical() + rows * cellSize_.y + std::max(0, rows - 1) * spacing_.y;
  }
  return s;
}

void GridLayoutGroup::ApplyLayout() {
  if (!rect_) return;
  const auto& kids = Children();
  const int n = static_cast<int>(kids.size());
  if (!n) return;
  const int cols = Columns(n);
  const int rows = (n + cols - 1) / cols;
  const Vector2 size = rect_->size();
  const float usedW = cols * cellSize_.x + (cols - 1) * spacing_.x;
  const float usedH = rows * cellSize_.y + (rows - 1) * spacing_.y;
  // Only spare room is shared out by alignment: 80 left over at fraction 0.5 shifts the grid by
  // 40. When the cells overflow, the grid starts at the padding.
  const float x0 = padding_.left + std::max(0.0f, size.x - padding_.horizontal() - usedW) * AlignmentFraction(0);
  const float y0 = padding_.top + std::max(0.0f, size.y - padding_.vertical() - usedH) * AlignmentFraction(1);
  for (int i = 0; i < n; ++i) {
    const int col = i % cols, row = i / cols;
    PlaceChild(*kids[i], 0, x0 + col * (cellSize_.x + spacing_.x), cellSize_.x);
    PlaceChild(*kids[i], 1, y0 + row * (cellSize_.y + spacing_.y), cellSize_.y);
  }
}

void GridLayoutGroup::Reflect(TypeBuilder<GridLayoutGroup>& t) {
  t.Property("cellSize", &GridLayoutGroup::cellSize, &GridLayoutGroup::SetCellSize, true)
      .Property("spacing", &GridLayoutGroup::spacing, &GridLayoutGroup::SetSpacing, true)
      .Property("constraint", &GridLayoutGroup::constraint, &GridLayoutGroup::SetConstraint, true)
      .Property("constraintCount", &GridLayoutGroup::constraintCount, &GridLayoutGroup::SetConstraintCount, true);
}

}  // namespace engine
