/*
 * Holds a number within bounds and mirrors it in the anchors of a fill and a handle rectangle.
 * Changes after waking pass through Set, which clamps, drops repeats, updates the visuals and then
 * notifies. Pointer input takes the same road: ValueFromPointer finds the share along the track
 * and hands it to SetNormalizedValue. Until Awake sets awake_, neither visuals nor notifications
 * happen.
 */
#include "engine/ui/slider.h"

#include <cmath>

#include "engine/core/game_object.h"

namespace engine {

float Slider::ClampValue(float v) const {
  // NaN and infinities become min_. Sorting the bounds lets min_ exceed max_: with 10 and 0, an
  // input of 12 gives 10.
  if (!std::isfinite(v)) v = min_;
  float lo = std::min(min_, max_), hi = std::max(min_, max_);
  v = std::clamp(v, lo, hi);
  if (whole_) v = std::nearbyint(v);  // default rounding mode: halves go to the even neighbour
  return v;
}

void Slider::Set(float v, bool notify) {
  v = ClampValue(v);
  // Also ends loops: a listener that sets the same value again stops here. The event comes last,
  // so listeners read the new value and see updated rectangles.
  if (v == value_) return;
  value_ = v;
  UpdateVisuals();
  if (notify) onValueChanged.Invoke(Value(value_));
}

void Slider::SetValue(float v) { Set(v, awake_); }
void Slider::SetValueWithoutNotify(float v) { Set(v, false); }
void Slider::SetMinValue(float v) {
  if (v == min_ || !std::isfinite(v)) return;
  min_ = v;
  Set(value_, awake_);
  // Needed even when the value stays the same, because its share of the range has changed: 5 is
  // 0.5 of 0 to 10 but 0.25 of 0 to 20.
  UpdateVisuals();
}
void Slider::SetMaxValue(float v) {
  if (v == max_ || !std::isfinite(v)) return;
  max_ = v;
  Set(value_, awake_);
  UpdateVisuals();
}
void Slider::SetWholeNumbers(bool on) {
  if (on == whole_) return;
  whole_ = on;
  Set(value_, awake_);
}

float Slider::normalizedValue() const {
  // An empty range would divide by zero; it counts as the start.
  if (max_ == min_) return 0;
  return (value_ - min_) / (max_ - min_);
}
void Slider::SetNormalizedValue(float t) { SetValue(min_ + (max_ - min_) * t); }

void Slider::UpdateVisuals() {
  if (!awake_) return;
  float t = std::clamp(normalizedValue(), 0.0f, 1.0f);
  const bool vertical = direction == SliderDirection::BottomToTop || direction == SliderDirection::TopToBottom;
  const bool reverse = direction == SliderDirection::RightToLeft || direction == SliderDirection::TopToBottom;
  const int axis = vertical ? 1 : 0;
  if (RectTransform* fill = fillRect.get()) {
    Vector2 aMin{0, 0}, aMax{1, 1};
    // Only the edge that moves is changed. At t = 0.25 the fill spans 0 to 0.25, or 0.75 to 1 when
    // reversed.
    if (axis == 0) (reverse ? aMin.x : aMax.x) = reverse ? 1 - t : t;
    else (reverse ? aMin.y : aMax.y) = reverse ? 1 - t : t;
    fill->SetAnchorMin(aMin);
    fill->SetAnchorMax(aMax);
  }
  if (RectTransform* h = handleRect.get()) {
    Vector2 aMin = h->anchorMin(), aMax = h->anchorMax();
    float at = reverse ? 1 - t : t;
    // Both anchors meet at one point along the track and stretch fully across it.
    if (axis == 0) aMin.x = aMax.x = at, aMin.y = 0, aMax.y = 1;
    else aMin.y = aMax.y = at, aMin.x = 0, aMax.x = 1;
    h->SetAnchorMin(aMin);
    h->SetAnchorMax(aMax);
  }
}

void Slider::ValueFromPointer(const PointerEventData& e) {
  RectTransform* area = nullptr;
  // The handle's anchors are shares of its parent, so measuring the pointer in that same rectangle
  // brings the handle under it. The fill's parent and then the slider's own rectangle are the
  // fallbacks.
  if (RectTransform* h = handleRect.get(); h && h->gameObject().parent()) area = AsRect(*h->gameObject().parent());
  else if (RectTransform* f = fillRect.get(); f && f->gameObject().parent()) area = AsRect(*f->gameObject().parent());
  if (!area) area = AsRect(transform());
  if (!area) return;
  Vector2 local;
  if (!area->ScreenPointToLocalPoint(e.position, local)) return;
  Rect r = area->rect();
  const bool vertical = direction == SliderDirection::BottomToTop || direction == SliderDirection::TopToBottom;
  float len = vertical ? r.height : r.width;
  if (len <= 0) return;
  // With an area from -100 to 100, a pointer at -50 gives 50 / 200 = 0.25, which a reversed
  // direction turns into 0.75. Pointers beyond the ends count as the ends.
  float t = std::clamp(vertical ? (local.y - r.y) / len : (local.x - r.x) / len, 0.0f, 1.0f);
  if (direction == SliderDirection::RightToLeft || direction == SliderDirection::TopToBottom) t = 1 - t;
  SetNormalizedValue(t);
}

void Slider::OnPointerDown(PointerEventData& e) {
  Selectable::OnPointerDown(e);
  if (e.button == InputButton::Left && IsInteractable()) ValueFromPointer(e);
}
void Slider::OnDrag(PointerEventData& e) {
  if (e.button == InputButton::Left && IsInteractable()) ValueFromPointer(e);
}

void Slider::Awake() {
  Selectable::Awake();
  awake_ = true;
  // Assigned directly, so waking does not notify; OnEnable draws the result.
  value_ = ClampValue(value_);
}
void Slider::OnEnable() {
  Selectable::OnEnable();
  UpdateVisuals();
}

void Slider::Reflect(TypeBuilder<Slider>& t) {
  // SetValue clamps to the bounds in force when it runs, so a value applied ahead of its bounds
  // would be cut to the old range.
  t.Property("minValue", &Slider::minValue, &Slider::SetMinValue, true)
      .Property("maxValue", &Slider::maxValue, &Slider::SetMaxValue, true)
      .Property("wholeNumbers", &Slider::wholeNumbers, &Slider::SetWholeNumbers, true)
      .Property("value", &Slider::value, &Slider::SetValue, true)
      .Property("normalizedValue", &Slider::normalizedValue, &Slider::SetNormalizedValue)
      .Field("fillRect", &Slider::fillRect)
      .Field("handleRect", &Slider::handleRect)
      .Field("direction", &Slider::direction)
      .Field("onValueChanged", &Slider::onValueChanged)
      .Method("SetValue", &Slider::SetValue)
      .Method("GetValue", &Slider::value)
      .Method("SetValueWithoutNotify", &Slider::SetValueWithoutNotify);
}

}  // namespace engine
