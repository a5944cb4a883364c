/*
 * Moves and zooms an orthographic camera over a flat picture. Input and eased moves change the
 * camera directly, and LateUpdate then judges the outcome: a view inside the picture becomes the
 * new fallback, any other is replaced by the fallback. Size and position are kept and put back as
 * a pair. SetZoom and SetPosition move nothing themselves; they record a start, a target and an
 * end time that Update works through.
 */
#include "presentation/camera_framing.h"

#include <algorithm>
#include <cmath>

#include "engine/core/game_object.h"
#include "engine/core/transform.h"
#include "engine/time/time.h"
#include "engine/ui/input.h"

namespace Loom::Presentation {

namespace {
float PlaneDistance(engine::Vector3 a, engine::Vector3 b) { return std::hypot(a.x - b.x, a.y - b.y); }
float Now() { return static_cast<float>(engine::Time::time()); }
}  // namespace

// Averages r and its square, so a move starts fast and slows down: r = 0.5 gives (0.5 + 0.25) / 2
// = 0.375, with 62.5% of the way already covered.
float CameraRectHolder::Ease(float r) { return std::clamp((r + r * r) / 2, 0.0f, 1.0f); }

engine::Camera* CameraRectHolder::Cam() const { return gameObject().GetComponent<engine::Camera>(); }

void CameraRectHolder::Awake() {
  // Seeds the fallback; otherwise a first frame outside the picture would put back size 0.
  if (engine::Camera* c = Cam()) size_ = c->orthographicSize;
  position_ = transform().position();
}

engine::Vector3 CameraRectHolder::LowerLeft() const {
  engine::Camera* c = Cam();
  return c ? c->ViewportToWorldPoint({0, 0, c->nearClipPlane}) : transform().position();
}

void CameraRectHolder::Translate(engine::Vector3 v) {
  engine::Camera* c = Cam();
  const float s = c ? c->orthographicSize : 1;
  engine::Vector3 p = transform().position();
  p.x += v.x * s;
  p.y += v.y * s;
  transform().SetPosition(p);
}

void CameraRectHolder::Zoom(float amount, engine::Vector3) {
  engine::Camera* c = Cam();
  if (!c) return;
  // Read before the size changes, as p0 to p1 measures how far the zoom moved the corner.
  const engine::Vector3 p0 = LowerLeft();
  c->orthographicSize = std::clamp(c->orthographicSize + amount, min, max);
  if (amount <= 0) return;
  // Zooming out drifts towards the picture's centre, by as much as the corner moved.
  const engine::Vector3 p1 = LowerLeft();
  auto* b = bound.get();
  if (!b) return;
  const engine::Vector3 centre = b->bounds().center;
  const engine::Vector3 cam = transform().position();
  const float d1 = PlaneDistance(p0, p1);
  const float d2 = PlaneDistance(cam, centre);
  const float f = d1 / d2;
  // 0 / 0 arises when the camera sits on the centre and the size was already at its limit. A moved
  // corner over a zero distance gives infinity, which the clamp turns into 1.
  if (std::isnan(f)) return;
  const float k = std::clamp(f, 0.0f, 1.0f);
  transform().SetPosition({cam.x + (centre.x - cam.x) * k, cam.y + (centre.y - cam.y) * k, cam.z});
}

// A call during a running zoom starts over from the size reached so far, with the full duration
// again.
void CameraRectHolder::SetZoom(float zoom) {
  engine::Camera* c = Cam();
  sZoom_ = c ? c->orthographicSize : zoom;
  targetZoom_ = zoom;
  targetTimeZoom_ = Now() + smoothingTime;
}

void CameraRectHolder::SetPosition(engine::GameObject* t) {
  targetPos_ = engine::Handle<engine::GameObject>(t);
  sPos_ = transform().position();
  targetTimePosition_ = Now() + smoothingTime;
}

void CameraRectHolder::Update() {
  engine::Camera* c = Cam();
  if (!c) return;
  if (engine::Input::touchCount() == 2) {
    const engine::Touch a = engine::Input::GetTouch(0), b = engine::Input::GetTouch(1);
    // Taking off the deltas gives the previous positions. Fingers going from 100 to 120 apart give
    // (100 - 120) * 0.5 = -10, which zooms in.
    const engine::Vector2 pa = a.position - a.deltaPosition, pb = b.position - b.deltaPosition;
    const float before = std::hypot(pa.x - pb.x, pa.y - pb.y);
    const float now = std::hypot(a.position.x - b.position.x, a.position.y - b.position.y);
    Zoom((before - now) * orthoZoomTouchSpeed);
  } else if (engine::Input::mouseScrollDelta().y != 0) {
    Zoom(engine::Input::mouseScrollDelta().y * orthoZoomScrollSpeed);
  }
  const float now = Now();
  if (now < targetTimeZoom_ && smoothingTime > 0) {
    const float k = Ease((targetTimeZoom_ - now) / smoothingTime);
    // Overwrites the size a pinch or the wheel set above, so an eased zoom wins over input until
    // it ends.
    c->orthographicSize = targetZoom_ + (sZoom_ - targetZoom_) * k;
  } else if (targetTimeZoom_ > 0 && now >= targetTimeZoom_) {
    c->orthographicSize = targetZoom_;  // land exactly on the target
    // Zero means no zoom is pending and leaves the size to input again.
    targetTimeZoom_ = 0;
  }
  if (auto* target = targetPos_.get()) {
    // Read anew each frame, so a target that moves is followed.
    const engine::Vector3 t = target->transform().position();
    if (now < targetTimePosition_ && smoothingTime > 0) {
      const float k = Ease((targetTimePosition_ - now) / smoothingTime);
      transform().SetPosition({t.x + (sPos_.x - t.x) * k, t.y + (sPos_.y - t.y) * k, t.z + (sPos_.z - t.z) * k});
    } else {
      transform().SetPosition(t);  // land exactly on the target
      targetPos_.reset();
    }
  }
}

bool CameraRectHolder::ViewInsideBound() const {
  engine::Camera* c = Cam();
  auto* b = bound.get();
  if (!c || !b) return true;
  const engine::Bounds box = b->bounds();
  engine::Vector3 lo = c->ViewportToWorldPoint({0, 0, c->nearClipPlane});
  engine::Vector3 hi = c->ViewportToWorldPoint({1, 1, c->nearClipPlane});
  // Both corners take the picture's depth, so Contains is decided by x and y alone.
  lo.z = hi.z = box.center.z;
  return box.Contains(lo) && box.Contains(hi);
}

// The eased targets are not cancelled here: a move that leaves the picture is held at the last
// good view while its time runs on.
void CameraRectHolder::LateUpdate() {
  engine::Camera* c = Cam();
  if (!c) return;
  if (ViewInsideBound()) {
    size_ = c->orthographicSize;
    position_ = transform().position();
  } else {
    c->orthographicSize = size_;
    transform().SetPosition(position_);
  }
}

void CameraRectHolder::Reflect(engine::TypeBuilder<CameraRectHolder>& t) {
  using C = CameraRectHolder;
  t.Field("orthoZoomTouchSpeed", &C::orthoZoomTouchSpeed)
      .Field("orthoZoomScrollSpeed", &C::orthoZoomScrollSpeed)
      .Field("max", &C::max)
      .Field("min", &C::min)
      .Field("bound", &C::bound)
      .Field("smoothingTime", &C::smoothingTime)
      .Method("SetZoom", &C::SetZoom)
      .Method("SetPosition", &C::SetPosition);
}

void Camera2DMove::OnDrag(engine::PointerEventData& e) {
  if (engine::Input::touchCount() == 2) return;  // a pinch, not a pan
  auto* holder = cam.get();
  // The object where the press began, so a drag keeps panning after the pointer leaves it.
  engine::GameObject* hit = e.pointerPressRaycast.gameObject;
  if (!holder || !hit || !hit->CompareTag(hitTag)) return;
  holder->Translate({e.delta.x * speed, e.delta.y * speed, 0});
}

void Camera2DMove::Reflect(engine::TypeBuilder<Camera2DMove>& t) {
  t.Field("cam", &Camera2DMove::cam).Field("speed", &Camera2DMove::speed).Field("hitTag", &Camera2DMove::hitTag);
}

void CameraOrtZoom::Awake() {
  if (!cam) cam = engine::Handle<engine::Camera>(gameObject().GetComponent<engine::Camera>());
}

void CameraOrtZoom::Reflect(engine::TypeBuilder<CameraOrtZoom>& t) { t.Field("cam", &CameraOrtZoom::cam); }

}  // namespace Loom::Presentation
