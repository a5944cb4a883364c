// Slider: a value between minValue and maxValue, dragged along its rectangle or set from
// code. The value is clamped, and rounded half to even (2.5 → 2, 3.5 → 4) when wholeNumbers
// is set. onValueChanged gets the new value (a float) only when the value really changes;
// SetValueWithoutNotify moves it silently (two controls that mirror each other use it to
// stop echoing). Values set by the scene file before the slider wakes do not notify.
#pragma once

#include "engine/core/event_list.h"
#include "engine/core/handle.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/selectable.h"

namespace engine {

enum class SliderDirection { LeftToRight, RightToLeft, BottomToTop, TopToBottom };

class Slider : public Selectable, public IDragHandler, public IInitializePotentialDragHandler {
  DRESSUP_COMPONENT(Slider, Selectable)

 public:
  Handle<RectTransform> fillRect;
  Handle<RectTransform> handleRect;
  SliderDirection direction = SliderDirection::LeftToRight;
  EventList onValueChanged;

  float minValue() const { return min_; }
  float maxValue() const { return max_; }
  bool wholeNumbers() const { return whole_; }
  float value() const { return value_; }
  void SetMinValue(float v);
  void SetMaxValue(float v);
  void SetWholeNumbers(bool on);
  void SetValue(float v);
  void SetValueWithoutNotify(float v);
  float normalizedValue() const;
  void SetNormalizedValue(float t);

  // The value `v` would become (clamped and rounded).
  float ClampValue(float v) const;

  void OnPointerDown(PointerEventData& e) override;
  void OnDrag(PointerEventData& e) override;
  void OnInitializePotentialDrag(PointerEventData& e) override {}

  void Awake() override;
  void OnEnable() override;

  static void Reflect(TypeBuilder<Slider>& t);

 private:
  void Set(float v, bool notify);
  void UpdateVisuals();
  void ValueFromPointer(const PointerEventData& e);

  float min_ = 0, max_ = 1, value_ = 0;
  bool whole_ = false;
  bool awake_ = false;
};

}  // namespace engine
