// ScrollRect: moves its content inside a viewport by dragging and by the mouse wheel, and
// keeps gliding afterwards with `velocity`, slowed by decelerationRate (the share of speed
// left after one second). Setting velocity from code scrolls the same way (a chat jumps to
// its newest line by setting a large upward speed). At the edges the content springs back
// (Elastic), stops (Clamped) or goes on (Unrestricted).
// The content is expected to be a direct child of the viewport (the usual Viewport/Content).
#pragma once

#include "engine/core/handle.h"
#include "engine/core/math.h"
#include "engine/ui/event_handlers.h"
#include "engine/ui/rect_transform.h"

namespace engine {

enum class MovementType { Unrestricted, Elastic, Clamped };

class ScrollRect : public Component,
                   public IInitializePotentialDragHandler,
                   public IBeginDragHandler,
                   public IDragHandler,
                   public IEndDragHandler,
                   public IScrollHandler {
  DRESSUP_COMPONENT(ScrollRect, Component)

 public:
  Handle<RectTransform> content;
  Handle<RectTransform> viewport;  // none: this object's rectangle
  bool horizontal = true;
  bool vertical = true;
  MovementType movementType = MovementType::Elastic;
  float elasticity = 0.1f;  // seconds to spring back
  bool inertia = true;
  float decelerationRate = 0.135f;
  float scrollSensitivity = 30;  // pixels per wheel step

  Vector2 velocity() const { return velocity_; }
  void SetVelocity(Vector2 v) { velocity_ = v; }
  void StopMovement() { velocity_ = {}; }
  bool isDragging() const { return dragging_; }

  // Shows the end of the content at once: its bottom edge on the viewport's bottom edge when it
  // is taller than the viewport (the newest line of a log). Uses the layout as last computed.
  void ScrollToEnd();

  // How far the content must move on each axis to sit inside the viewport (0: it does).
  Vector2 CalculateOffset(Vector2 delta = {}) const;

  void OnInitializePotentialDrag(PointerEventData& e) override;
  void OnBeginDrag(PointerEventData& e) override;
  void OnDrag(PointerEventData& e) override;
  void OnEndDrag(PointerEventData& e) override;
  void OnScroll(PointerEventData& e) override;

  void LateUpdate() override;
  void OnDisable() override;

  static void Reflect(TypeBuilder<ScrollRect>& t);

 private:
  RectTransform* View() const;
  void SetContentPosition(Vector2 p);

  Vector2 velocity_;
  bool dragging_ = false;
  Vector2 pointerStart_, contentStart_, prevPosition_;
};

}  // namespace engine
