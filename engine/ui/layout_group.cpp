/*
 * Shared base of the layout groups: registers with UiSystem while enabled, watches the shown
 * children and writes their placement. A change to the group or its children marks the rectangle
 * dirty; derived groups then place the list from Children through PlaceChild.
 */
#include "engine/ui/layout_group.h"

#include "engine/core/game_object.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/ui_system.h"

namespace engine {

void LayoutGroup::Awake() { rect_ = AsRect(transform()); }

void LayoutGroup::OnEnable() {
  if (!rect_) return;
  rect_->layoutController_ = this;
  UiSystem::AddLayoutGroup(this);
  // Forgetting the old list makes the next CheckChildren treat any shown child as a change.
  seen_.clear();
  SetDirty();
}

void LayoutGroup::OnDisable() {
  UiSystem::RemoveLayoutGroup(this);
  if (!rect_) return;
  // A rectangle holds one controller, so a group that has since taken the slot must not be
  // cleared.
  if (rect_->layoutController_ == this) rect_->layoutController_ = nullptr;
  SetDirty();
}

void LayoutGroup::SetDirty() {
  if (rect_) rect_->SetDirty();
}

const std::vector<RectTransform*>& LayoutGroup::Children() {
  children_.clear();
  for (const auto& c : gameObject().children()) {
    RectTransform* rt = AsRect(*c);
    if (rt && LayoutUtility::Participates(*rt)) children_.push_back(rt);
  }
  return children_;
}

void LayoutGroup::CheckChildren() {
  const auto& kids = gameObject().children();
  std::size_t n = 0;
  bool same = true;
  for (const auto& c : kids) {
    if (!c->activeSelf()) continue;
    // Compares position by position, so a swap of two children is noticed even though the count
    // stays the same.
    if (n >= seen_.size() || seen_[n] != c.get()) same = false;
    ++n;
  }
  if (same && n == seen_.size()) return;
  seen_.clear();
  for (const auto& c : kids)
    if (c->activeSelf()) seen_.push_back(c.get());
  SetDirty();
}

// Anchors go to the left or top edge and the pivot offset is added. With pivot 0.5, pos 10 and
// size 50 give x 35; down the y axis, pos 10 and size 40 give -30.
void LayoutGroup::PlaceChild(RectTransform& child, int axis, float pos, float size) {
  Vector2 aMin = child.anchorMin(), aMax = child.anchorMax(), ap = child.anchoredPosition(), sd = child.sizeDelta();
  Vector2 pv = child.pivot();
  if (axis == 0) {
    aMin.x = aMax.x = 0;
    ap.x = pos + size * pv.x;
    sd.x = size;
  } else {
    aMin.y = aMax.y = 1;
    ap.y = -pos - size * (1 - pv.y);
    sd.y = size;
  }
  // Only a child whose values change is redone in this pass (see UiLayoutPass).
  if (aMin == child.anchorMin() && aMax == child.anchorMax() && ap == child.anchoredPosition() && sd == child.sizeDelta())
    return;
  child.SetLayoutValues(aMin, aMax, ap, sd);
  child.selfDirty_ = true;
  child.moveOnly_ = false;
}

float LayoutGroup::AlignmentFraction(int axis) const {
  int a = static_cast<int>(childAlignment_);
  // Values run row by row, three to a row: 5 is column 2 and row 1, giving 1 across and 0.5 down.
  return axis == 0 ? (a % 3) * 0.5f : (a / 3) * 0.5f;
}

void LayoutGroup::Reflect(TypeBuilder<LayoutGroup>& t) {
  t.Property("padding", &LayoutGroup::padding, &LayoutGroup::SetPadding, true)
      .Property("childAlignment", &LayoutGroup::childAlignment, &LayoutGroup::SetChildAlignment, true);
}

}  // namespace engine
