/*
 * Publishes this mask on its rectangle while enabled; disabling leaves a different mask registered
 * there untouched.
 */
#include "engine/ui/rect_mask_2d.h"

#include "engine/ui/rect_transform.h"

namespace engine {

void RectMask2D::Awake() { rect_ = AsRect(transform()); }
void RectMask2D::OnEnable() {
  if (rect_) rect_->mask_ = this;
}
void RectMask2D::OnDisable() {
  if (rect_ && rect_->mask_ == this) rect_->mask_ = nullptr;
}

}  // namespace engine
