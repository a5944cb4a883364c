/*
 * Scrolls a content rectangle by writing its anchored position, from three sources: drags, wheel
 * steps and the per-frame glide or spring in LateUpdate. CalculateOffset is the shared measure of
 * how far the content is out of bounds, and each source applies it according to movementType. A
 * drag records its starting points in OnBeginDrag, OnDrag places the content from them, and
 * LateUpdate meanwhile measures the speed that carries on after release. Positions are handled in
 * the placed frame, and SetContentPosition turns them back into stored ones.
 */
#include "engine/ui/scroll_rect.h"

#include <cmath>

#include "engine/core/game_object.h"
#include "engine/time/time.h"

namespace engine {

namespace {
// Gives the overshoot shown for a pull past the edge: it grows ever more slowly, stays below
// viewSize and keeps the sign of the pull. A pull of 100 in a view of 200 shows 200 * (1 - 1 /
// 1.275), about 43.
float RubberDelta(float overStretch, float viewSize) {
  return (1 - 1 / (std::fabs(overStretch) * 0.55f / viewSize + 1)) * viewSize * (overStretch < 0 ? -1.0f : 1.0f);
}
}  // namespace

RectTransform* ScrollRect::View() const {
  if (RectTransform* v = viewport.get()) return v;
  return AsRect(transform());
}

namespace {
// Scrolling works where the pointer moves, in the placed frame: under right-to-left layout the
// content's stored x runs the other way (rect_transform.h).
Vector2 Placed(const RectTransform& c) {
  Vector2 p = c.anchoredPosition();
  if (c.mirrored()) p.x = -p.x;
  return p;
}
}  // namespace

// `delta` is a move not yet made, so callers can test a position before writing it. Adding the
// content's localPosition to its rect gives its edges in the view's frame, which holds only for a
// direct child. The result is zero for a disabled axis, a missing content or Unrestricted
// movement.
Vector2 ScrollRect::CalculateOffset(Vector2 delta) const {
  Vector2 offset;
  RectTransform* c = content.get();
  RectTransform* v = View();
  if (!c || !v || movementType == MovementType::Unrestricted) return offset;
  const Rect view = v->rect();
  const Rect cr = c->rect();
  const Vector3 lp = c->localPosition();
  for (int axis = 0; axis < 2; ++axis) {
    if (axis == 0 ? !horizontal : !vertical) continue;
    float vMin = axis == 0 ? view.x : view.y, vSize = axis == 0 ? view.width : view.height;
    float cMin = (axis == 0 ? lp.x + cr.x : lp.y + cr.y) + (axis == 0 ? delta.x : delta.y);
    float cSize = axis == 0 ? cr.width : cr.height;
    // Mirrored layout counts the horizontal pivot from the other side: 0.2 acts as 0.8.
    float pivot = axis == 0 ? (c->mirrored() ? 1 - c->pivot().x : c->pivot().x) : c->pivot().y;
    // With a view from 0 to 200, content 80 high and pivot 1, a bottom edge at 120 becomes 120 -
    // 120 = 0: no offset, so short content rests at the top.
    if (cSize < vSize) {
      // Smaller than the view: keep it where its pivot would put a view-sized content.
      cMin -= (vSize - cSize) * pivot;
      cSize = vSize;
    }
    float cMax = cMin + cSize, vMax = vMin + vSize;
    float o = 0;
    // The content is at least as long as the view by now, so only one edge can show a gap. A start
    // at 30 in a view starting at 0 gives -30.
    if (cMin > vMin) o = vMin - cMin;
    else if (cMax < vMax) o = vMax - cMax;
    (axis == 0 ? offset.x : offset.y) = o;
  }
  return offset;
}

void ScrollRect::SetContentPosition(Vector2 p) {
  RectTransform* c = content.get();
  if (!c) return;
  // Disabled axes take their current value in the placed frame, so this must come before the sign
  // flip below.
  Vector2 cur = Placed(*c);
  if (!horizontal) p.x = cur.x;
  if (!vertical) p.y = cur.y;
  if (c->mirrored()) p.x = -p.x;
  c->SetAnchoredPosition(p);
}

void ScrollRect::ScrollToEnd() {
  RectTransform* c = content.get();
  RectTransform* v = View();
  if (!c || !v || !vertical) return;
  // Without this, leftover speed would carry the content on in the next LateUpdate.
  velocity_ = {};
  const Rect view = v->rect();
  const Rect cr = c->rect();
  Vector2 pos = c->anchoredPosition();
  // Puts bottom edge on bottom edge: content reaching down to -300 in a view that ends at 0 is
  // raised by 300.
  if (cr.height > view.height) pos.y += view.y - (c->localPosition().y + cr.y);
  else pos = pos + CalculateOffset();
  SetContentPosition(pos);
}

void ScrollRect::OnInitializePotentialDrag(PointerEventData& e) {
  if (e.button == InputButton::Left) velocity_ = {};
}

void ScrollRect::OnBeginDrag(PointerEventData& e) {
  RectTransform* v = View();
  if (e.button != InputButton::Left || !content || !v) return;
  Vector2 local;
  if (!v->ScreenPointToLocalPoint(e.position, local)) return;
  pointerStart_ = local;
  contentStart_ = Placed(*content);
  // Set last, so a press that fails a check above leaves OnDrag with nothing to do.
  dragging_ = true;
}

void ScrollRect::OnDrag(PointerEventData& e) {
  RectTransform* v = View();
  RectTransform* c = content.get();
  if (!dragging_ || !c || !v) return;
  Vector2 local;
  if (!v->ScreenPointToLocalPoint(e.position, local)) return;
  // Measured from the start of the drag rather than the previous event, so edge corrections do not
  // pile up.
  Vector2 pos = contentStart_ + (local - pointerStart_);
  Vector2 offset = CalculateOffset(pos - Placed(*c));
  pos = pos + offset;
  if (movementType == MovementType::Elastic) {
    Rect view = v->rect();
    // `pos` is already pulled back to the edge; this lets it out again by the damped overshoot.
    if (offset.x != 0) pos.x -= RubberDelta(offset.x, view.width);
    if (offset.y != 0) pos.y -= RubberDelta(offset.y, view.height);
  }
  SetContentPosition(pos);
}

void ScrollRect::OnEndDrag(PointerEventData& e) {
  if (e.button == InputButton::Left) dragging_ = false;
}

void ScrollRect::OnScroll(PointerEventData& e) {
  RectTransform* c = content.get();
  if (!c) return;
  Vector2 d = e.scrollDelta;
  d.y = -d.y;  // wheel up shows what is above: the content moves down
  // With one axis enabled, the stronger wheel component drives it, so a sideways wheel also
  // scrolls a vertical list.
  if (vertical && !horizontal && std::fabs(d.x) > std::fabs(d.y)) d.y = d.x;
  if (horizontal && !vertical && std::fabs(d.y) > std::fabs(d.x)) d.x = d.y;
  Vector2 pos = Placed(*c) + d * scrollSensitivity;
  // Elastic content may pass the edge here; LateUpdate springs it back.
  if (movementType == MovementType::Clamped) pos = pos + CalculateOffset(pos - Placed(*c));
  SetContentPosition(pos);
}

void ScrollRect::LateUpdate() {
  RectTransform* c = content.get();
  if (!c) return;
  const float dt = static_cast<float>(Time::unscaledDeltaTime());
  // Also protects the division by dt below.
  if (dt <= 0) return;
  Vector2 offset = CalculateOffset();
  Vector2 pos = Placed(*c);
  // Content at rest inside its bounds is not written to at all.
  if (!dragging_ && (offset != Vector2{} || velocity_ != Vector2{})) {
    for (int axis = 0; axis < 2; ++axis) {
      float& v = axis == 0 ? velocity_.x : velocity_.y;
      float& p = axis == 0 ? pos.x : pos.y;
      float o = axis == 0 ? offset.x : offset.y;
      if (movementType == MovementType::Elastic && o != 0) {
        // Spring back: critically damped towards the edge within about `elasticity` seconds.
        float k = 1 - std::exp(-dt / std::max(0.01f, elasticity) * 3);
        // With elasticity 0.1 and a frame of 1/60 s, k is about 0.39; after 0.1 s about 5% of the
        // gap is left.
        p += o * k;
        v = 0;
      } else if (inertia) {
        // Raising the rate to dt makes the slowdown independent of frame rate: at 0.135, a speed
        // of 1000 falls to 135 in one second. Below 1 it is cut to zero so that the glide ends.
        v *= std::pow(decelerationRate, dt);
        if (std::fabs(v) < 1) v = 0;
        p += v * dt;
      } else {
        v = 0;
      }
    }
    if (movementType == MovementType::Clamped) {
      Vector2 o = CalculateOffset(pos - Placed(*c));
      pos = pos + o;
      // Speed into a hard edge is dropped on that axis only.
      if (o.x != 0) velocity_.x = 0;
      if (o.y != 0) velocity_.y = 0;
    }
    SetContentPosition(pos);
  }
  if (dragging_ && inertia) {
    Vector2 now = Placed(*c);
    Vector2 v = (now - prevPosition_) * (1 / dt);
    // Smooths the speed over several frames, so one jerky frame does not decide the glide. A frame
    // of 0.02 s closes 20% of the difference; from 0.1 s on, the new speed is taken whole.
    velocity_ = velocity_ + (v - velocity_) * std::min(1.0f, dt * 10);
  }
  // Recorded outside drags too, so a new drag starts from a recent position.
  prevPosition_ = Placed(*c);
}

void ScrollRect::OnDisable() {
  dragging_ = false;
  velocity_ = {};
}

void ScrollRect::Reflect(TypeBuilder<ScrollRect>& t) {
  t.Field("content", &ScrollRect::content)
      .Field("viewport", &ScrollRect::viewport)
      .Field("horizontal", &ScrollRect::horizontal)
      .Field("vertical", &ScrollRect::vertical)
      .Field("movementType", &ScrollRect::movementType)
      .Field("elasticity", &ScrollRect::elasticity)
      .Field("inertia", &ScrollRect::inertia)
      .Field("decelerationRate", &ScrollRect::decelerationRate)
      .Field("scrollSensitivity", &ScrollRect::scrollSensitivity)
      .Property("velocity", &ScrollRect::velocity, &ScrollRect::SetVelocity)
      .Method("StopMovement", &ScrollRect::StopMovement);
}

}  // namespace engine
