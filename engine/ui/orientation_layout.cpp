/*
 * Enabled components register in a shared list, and ApplyAll walks it, calling Apply on those
 * whose placement differs from the screen's orientation. Apply saves the landscape values on the
 * way into portrait and puts them back on the way out.
 */
#include "engine/ui/orientation_layout.h"

#include <algorithm>
#include <vector>

#include "engine/core/game_object.h"
#include "engine/render/screen.h"
#include "engine/ui/rect_transform.h"

namespace engine {

namespace {
std::vector<OrientationLayout*>& Enabled() {
  static auto* v = new std::vector<OrientationLayout*>;  // layout may run while statics go
  return *v;
}
}  // namespace

// A 0x500 screen is not portrait, and neither is a square one.
bool OrientationLayout::IsPortrait(int width, int height) { return width > 0 && height > width; }

void OrientationLayout::ApplyAll() {
  const bool p = IsPortrait(Screen::width(), Screen::height());
  // The comparison matters: a second Apply(true) would save the portrait values as the landscape
  // ones. Apply must not enable or disable any of these components, as that would change the list
  // during the walk.
  for (OrientationLayout* o : Enabled())
    if (o->portrait_ != p) o->Apply(p);
}

void OrientationLayout::Apply(bool portrait) {
  if (!rect_) return;
  if (portrait) {
    // Must come before the setters below, which overwrite these values.
    landAnchorMin_ = rect_->anchorMin(), landAnchorMax_ = rect_->anchorMax();
    landAnchoredPosition_ = rect_->anchoredPosition(), landSizeDelta_ = rect_->sizeDelta();
    landPivot_ = rect_->pivot();
    applied_ = true;
    rect_->SetAnchorMin(portraitAnchorMin);
    rect_->SetAnchorMax(portraitAnchorMax);
    rect_->SetPivot(portraitPivot);
    rect_->SetSizeDelta(portraitSizeDelta);
    rect_->SetAnchoredPosition(portraitAnchoredPosition);
  } else if (applied_) {
    rect_->SetAnchorMin(landAnchorMin_);
    rect_->SetAnchorMax(landAnchorMax_);
    rect_->SetPivot(landPivot_);
    rect_->SetSizeDelta(landSizeDelta_);
    rect_->SetAnchoredPosition(landAnchoredPosition_);
    applied_ = false;
  }
  portrait_ = portrait;
}

void OrientationLayout::OnEnable() {
  rect_ = AsRect(gameObject());
  // Prevents a second entry for the same component.
  if (std::find(Enabled().begin(), Enabled().end(), this) == Enabled().end()) Enabled().push_back(this);
  if (rect_) rect_->SetDirty();  // the next layout pass applies the current orientation
}

void OrientationLayout::OnDisable() {
  std::erase(Enabled(), this);
  // Changes the rectangle only if portrait values are in place.
  Apply(false);  // a disabled one leaves the rectangle as designed
}

void OrientationLayout::Reflect(TypeBuilder<OrientationLayout>& t) {
  t.Field("portraitAnchorMin", &OrientationLayout::portraitAnchorMin)
      .Field("portraitAnchorMax", &OrientationLayout::portraitAnchorMax)
      .Field("portraitAnchoredPosition", &OrientationLayout::portraitAnchoredPosition)
      .Field("portraitSizeDelta", &OrientationLayout::portraitSizeDelta)
      .Field("portraitPivot", &OrientationLayout::portraitPivot)
      .ReadOnly("portrait", &OrientationLayout::portrait);
}

}  // namespace engine
