/*
 * Writes into sizeDelta the size the layout system measures for the object, axis by axis. While
 * enabled, the component is registered in its RectTransform's fitter_ slot; changes to it mark
 * that rectangle dirty.
 */
#include "engine/ui/content_size_fitter.h"

#include "engine/ui/layout_utility.h"
#include "engine/ui/rect_transform.h"

namespace engine {

void ContentSizeFitter::Awake() { rect_ = AsRect(transform()); }
void ContentSizeFitter::OnEnable() {
  if (rect_) rect_->fitter_ = this;
  SetDirty();
}
void ContentSizeFitter::OnDisable() {
  // Clears the slot only if it still points here, so another fitter registered since keeps it.
  if (rect_ && rect_->fitter_ == this) rect_->fitter_ = nullptr;
  SetDirty();
}
void ContentSizeFitter::SetDirty() {
  if (rect_) rect_->SetDirty();
}

void ContentSizeFitter::Apply() {
  if (!rect_) return;
  Vector2 sd = rect_->sizeDelta();
  const Vector2 ps = rect_->parentSize();
  const Vector2 aMin = rect_->anchorMin(), aMax = rect_->anchorMax();
  for (int axis = 0; axis < 2; ++axis) {
    if (fit_[axis] == FitMode::Unconstrained) continue;
    LayoutSizes s = LayoutUtility::Get(*rect_, axis);
    float want = fit_[axis] == FitMode::MinSize ? s.min : s.preferred;
    // sizeDelta is the size beyond the anchor span: wanting 300 in a parent 200 wide with anchors
    // 0 to 1 gives 100.
    if (axis == 0) sd.x = want - ps.x * (aMax.x - aMin.x);
    else sd.y = want - ps.y * (aMax.y - aMin.y);
  }
  rect_->SetLayoutSizeDelta(sd);
}

void ContentSizeFitter::Reflect(TypeBuilder<ContentSizeFitter>& t) {
  t.Property("horizontalFit", &ContentSizeFitter::horizontalFit, &ContentSizeFitter::SetHorizontalFit, true)
      .Property("verticalFit", &ContentSizeFitter::verticalFit, &ContentSizeFitter::SetVerticalFit, true);
}

}  // namespace engine
