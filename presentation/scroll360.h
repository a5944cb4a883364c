// scroll360: a wide picture as an endless horizontal panorama in a panel. Drag it sideways
// (it glides on, slowing by `friction` a frame), up and down within limits, zoom by pinch or
// wheel, and with the compass on, turning the device turns the panorama. Two copies of the
// picture lie side by side; when the view nears the outer edge of the pair, the far copy jumps
// to the other side. Main thread only.
#pragma once

#include <deque>

#include "engine/core/component.h"
#include "engine/core/handle.h"
#include "engine/core/math.h"
#include "engine/ui/event_handlers.h"
#include "engine/ui/rect_transform.h"

namespace Loom::Presentation {

class scroll360 : public engine::Component, public engine::IDragHandler {
  DRESSUP_COMPONENT(scroll360, engine::Component)

 public:
  engine::Handle<engine::RectTransform> left;   // the picture
  engine::Handle<engine::RectTransform> right;  // its copy, made at start
  float friction = 0.1f;
  float orthoZoomTouchSpeed = 0.5f;
  float orthoZoomScrollSpeed = 5;
  float minY = -1500, maxY = 1500;
  float zoomMin = 0.01f, zoomMax = 10;

  bool CompassEnabled() const;
  void SetCompassEnabled(bool on);

  float width() const { return width_; }
  float totalWidth() const { return totalWidth_; }
  bool reversed() const { return reversed_; }
  engine::Vector2 vdelta() const { return vdelta_; }
  float d_angle() const { return d_angle_; }

  // Swaps the far copy to the other side of the pair.
  void Reverse(bool toLeft);

  void Start() override;
  void Update() override;
  void OnDrag(engine::PointerEventData& e) override;

  static void Reflect(engine::TypeBuilder<scroll360>& t);

 private:
  void MoveX(float dx);
  void EdgeTest();
  void ZoomBy(float amount);
  void CompassStep();

  float width_ = 0, totalWidth_ = 0;
  bool reversed_ = false;
  engine::Vector2 vdelta_;
  bool dragging_ = false;
  std::deque<float> compassData_;
  float lastAvg_ = 0, last_ = 0, d_angle_ = 0;
};

}  // namespace Loom::Presentation
