/*
 * Works out the room a row or column of children needs and places them inside the group's
 * rectangle. CalcSizes() and LayoutAxis() both read a child through ChildSizes(), so the reported
 * size and the placement rest on the same numbers. Along the main axis sizes add up with the
 * spacing; across it the largest child decides.
 */
#include "engine/ui/box_layout_group.h"

#include <algorithm>

#include "engine/ui/rect_transform.h"

namespace engine {

LayoutSizes HorizontalOrVerticalLayoutGroup::ChildSizes(RectTransform& child, int axis) const {
  LayoutSizes s;
  if (control_[axis]) {
    s = LayoutUtility::Get(child, axis);
  } else {
    Vector2 size = child.size();
    // Minimum equals preferred here, so an uncontrolled child has no range to shrink in.
    s.min = s.preferred = axis == 0 ? size.x : size.y;
  }
  // This applies without control too, but then it only reaches the group's own reported flexible
  // size, because LayoutAxis() resizes controlled children alone.
  if (expand_[axis]) s.flexible = std::max(s.flexible, 1.0f);
  return s;
}

LayoutSizes HorizontalOrVerticalLayoutGroup::CalcSizes(int axis) {
  const auto& kids = Children();
  const float pad = static_cast<float>(axis == 0 ? padding_.horizontal() : padding_.vertical());
  LayoutSizes total;
  const bool along = axis == mainAxis_;
  for (std::size_t i = 0; i < kids.size(); ++i) {
    LayoutSizes s = ChildSizes(*kids[i], axis);
    if (along) {
      // The gap comes before every child but the first. Children preferring 100 and 50 with
      // spacing 10 and padding 5 on both sides report 170 along the axis and 110 across it.
      total.min += s.min + (i ? spacing_ : 0);
      total.preferred += s.preferred + (i ? spacing_ : 0);
      total.flexible += s.flexible;
    } else {
      total.min = std::max(total.min, s.min);
      total.preferred = std::max(total.preferred, s.preferred);
      total.flexible = std::max(total.flexible, s.flexible);
    }
  }
  total.min += pad;
  total.preferred += pad;
  return total;
}

void HorizontalOrVerticalLayoutGroup::LayoutAxis(int axis, const std::vector<RectTransform*>& kids) {
  if (kids.empty()) return;
  const Vector2 size = rect_->size();
  const float start = static_cast<float>(axis == 0 ? padding_.left : padding_.top);
  const float inner = (axis == 0 ? size.x - padding_.horizontal() : size.y - padding_.vertical());
  const float align = AlignmentFraction(axis);

  if (axis != mainAxis_) {
    for (RectTransform* c : kids) {
      LayoutSizes s = ChildSizes(*c, axis);
      // A flexible child fills the inner room but never goes below its minimum; others take their
      // preferred size, cut to the room. The upper bound is raised to the minimum because
      // std::clamp needs ordered bounds: minimum 80, preferred 200 and room 50 give 80.
      float v = control_[axis] ? (s.flexible > 0 ? std::max(inner, s.min) : std::clamp(s.preferred, s.min, std::max(s.min, inner)))
                               : s.preferred;
      PlaceChild(*c, axis, start + (inner - v) * align, v);
    }
    return;
  }

  // The totals must be complete before the first child is placed, since each child's size depends
  // on them.
  float totalMin = 0, totalPref = 0, totalFlex = 0;
  for (std::size_t i = 0; i < kids.size(); ++i) {
    LayoutSizes s = ChildSizes(*kids[i], axis);
    float gap = i ? spacing_ : 0;
    totalMin += s.min + gap;
    totalPref += s.preferred + gap;
    totalFlex += s.flexible;
  }
  const bool control = control_[axis];
  float extra = control ? std::max(0.0f, inner - totalPref) : 0;
  float shrink = 1;  // 1: preferred sizes; 0: minimum sizes
  // With room 160, minimum total 100 and preferred total 200, shrink is 0.6, so a child of 40 to
  // 100 gets 76. Gaps are in both totals and keep their full width. Equal totals would divide by
  // zero, hence the second test.
  if (control && inner < totalPref)
    shrink = totalPref > totalMin ? std::clamp((inner - totalMin) / (totalPref - totalMin), 0.0f, 1.0f) : 1;
  float used = totalPref;
  // Flexible children take up all spare room, which leaves nothing for the alignment to shift.
  if (control && inner >= totalPref && totalFlex > 0) used = inner;
  else if (control && inner < totalPref) used = std::max(totalMin, inner);
  // Children that overflow begin at the padding edge whatever the alignment, as the spare room is
  // held at 0.
  float pos = start + std::max(0.0f, inner - used) * align;
  for (RectTransform* c : kids) {
    LayoutSizes s = ChildSizes(*c, axis);
    float v = s.preferred;
    if (control) {
      v = s.min + (s.preferred - s.min) * shrink;
      // With 100 to spare and flexible sizes 1 and 3, the children gain 25 and 75. While sizes
      // shrink, extra is 0.
      if (totalFlex > 0) v += extra * s.flexible / totalFlex;
    }
    PlaceChild(*c, axis, pos, v);
    pos += v + spacing_;
  }
}

void HorizontalOrVerticalLayoutGroup::ApplyLayout() {
  if (!rect_) return;
  const auto& kids = Children();
  LayoutAxis(0, kids);
  LayoutAxis(1, kids);
}

void HorizontalOrVerticalLayoutGroup::Reflect(TypeBuilder<HorizontalOrVerticalLayoutGroup>& t) {
  t.Property("spacing", &HorizontalOrVerticalLayoutGroup::spacing, &HorizontalOrVerticalLayoutGroup::SetSpacing, true)
      .Property("childControlWidth", &HorizontalOrVerticalLayoutGroup::childControlWidth,
                &HorizontalOrVerticalLayoutGroup::SetChildControlWidth, true)
      .Property("childControlHeight", &HorizontalOrVerticalLayoutGroup::childControlHeight,
                &HorizontalOrVerticalLayoutGroup::SetChildControlHeight, true)
      .Property("childForceExpandWidth", &HorizontalOrVerticalLayoutGroup::childForceExpandWidth,
                &HorizontalOrVerticalLayoutGroup::SetChildForceExpandWidth, true)
      .Property("childForceExpandHeight", &HorizontalOrVerticalLayoutGroup::childForceExpandHeight,
                &HorizontalOrVerticalLayoutGroup::SetChildForceExpandHeight, true);
}

}  // namespace engine
