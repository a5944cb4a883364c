/*
 * Tracks the enabled cameras and converts points between world, viewport and screen space.
 * OnEnable and OnDisable maintain the list that main() searches. The two viewport conversions hold
 * the geometry and are inverses of each other; the screen versions only scale by the pixel size
 * around them. All of them work from orthographicSize, whatever the `orthographic` flag says.
 */
#include "engine/render/camera.h"

#include <algorithm>
#include <vector>

#include "engine/core/game_object.h"
#include "engine/core/transform.h"
#include "engine/render/screen.h"

namespace engine {

namespace {
// Enabled cameras in the order they were enabled; main() picks from here without a scene walk.
std::vector<Camera*>& Live() {
  // Allocated once and never deleted, so a camera disabled during program shutdown still finds a
  // valid list.
  static auto* v = new std::vector<Camera*>;
  return *v;
}
}  // namespace

void Camera::OnEnable() { Live().push_back(this); }
// Erasing keeps the order of the rest, so the front stays the camera enabled longest ago.
void Camera::OnDisable() { std::erase(Live(), this); }

// Tags are compared on every call, so retagging a camera takes effect without enabling it again.
Camera* Camera::main() {
  for (Camera* c : Live())
    if (c->gameObject().CompareTag("MainCamera")) return c;
  return Live().empty() ? nullptr : Live().front();
}

// Zero or a negative `aspect_` means no override. A screen of height 0 gives 1 instead of dividing
// by zero.
float Camera::aspect() const {
  if (aspect_ > 0) return aspect_;
  return Screen::height() > 0 ? static_cast<float>(Screen::width()) / Screen::height() : 1.0f;
}
int Camera::pixelWidth() const { return Screen::width(); }
int Camera::pixelHeight() const { return Screen::height(); }

// Moves the origin to the view centre, then scales to world units. With orthographicSize 5 and
// aspect 2 the half sizes are 10 and 5, so (0.75, 0.5, 3) becomes 5 right, 0 up and 3 forward of
// the camera.
Vector3 Camera::ViewportToWorldPoint(Vector3 v) const {
  const float halfH = orthographicSize, halfW = orthographicSize * aspect();
  const Vector3 local{(v.x - 0.5f) * 2 * halfW, (v.y - 0.5f) * 2 * halfH, v.z};
  // Camera scale does not zoom: only position and rotation map camera space to the world.
  const Transform& t = transform();
  const Vector3 right = t.TransformDirection({1, 0, 0}), up = t.TransformDirection({0, 1, 0}),
                fwd = t.TransformDirection({0, 0, 1});
  // Strips any length from an axis so that it only gives direction; a zero vector is returned as
  // it is, avoiding a division by zero.
  auto unit = [](Vector3 d) {
    const float l = d.Length();
    return l > 0 ? d * (1 / l) : d;
  };
  return t.position() + unit(right) * local.x + unit(up) * local.y + unit(fwd) * local.z;
}

Vector3 Camera::WorldToViewportPoint(Vector3 w) const {
  const Transform& t = transform();
  auto unit = [](Vector3 d) {
    const float l = d.Length();
    return l > 0 ? d * (1 / l) : d;
  };
  // Projecting the offset onto the unit axes recovers the local coordinates. In the example above,
  // 5 to the right gives 5 / 20 + 0.5 = 0.75. orthographicSize must not be 0, as it ends up in
  // both divisors.
  const Vector3 d = w - t.position();
  const Vector3 right = unit(t.TransformDirection({1, 0, 0})), up = unit(t.TransformDirection({0, 1, 0})),
                fwd = unit(t.TransformDirection({0, 0, 1}));
  auto dot = [](Vector3 a, Vector3 b) { return a.x * b.x + a.y * b.y + a.z * b.z; };
  const float halfH = orthographicSize, halfW = orthographicSize * aspect();
  return {dot(d, right) / (2 * halfW) + 0.5f, dot(d, up) / (2 * halfH) + 0.5f, dot(d, fwd)};
}

Vector3 Camera::ScreenToWorldPoint(Vector3 s) const {
  // At least one pixel per axis, so an empty screen does not divide by zero.
  const float w = static_cast<float>(std::max(1, pixelWidth())), h = static_cast<float>(std::max(1, pixelHeight()));
  return ViewportToWorldPoint({s.x / w, s.y / h, s.z});
}

// Results are not clamped: a point outside the view gives pixels below 0 or beyond the screen
// size.
Vector3 Camera::WorldToScreenPoint(Vector3 world) const {
  const Vector3 v = WorldToViewportPoint(world);
  return {v.x * pixelWidth(), v.y * pixelHeight(), v.z};
}

// Reading "aspect" by name gives the computed ratio, while writing it installs an override that
// stops following the screen.
void Camera::Reflect(TypeBuilder<Camera>& t) {
  t.Field("orthographic", &Camera::orthographic)
      .Field("orthographicSize", &Camera::orthographicSize)
      .Field("fieldOfView", &Camera::fieldOfView)
      .Field("depth", &Camera::depth)
      .Field("nearClipPlane", &Camera::nearClipPlane)
      .Field("farClipPlane", &Camera::farClipPlane)
      .Field("backgroundColor", &Camera::backgroundColor)
      .Property("aspect", &Camera::aspect, &Camera::SetAspect)
      .Method("ViewportToWorldPoint", &Camera::ViewportToWorldPoint)
      .Method("WorldToViewportPoint", &Camera::WorldToViewportPoint)
      .Method("ScreenToWorldPoint", &Camera::ScreenToWorldPoint)
      .Method("WorldToScreenPoint", &Camera::WorldToScreenPoint)
      .Static("main", &Camera::main);
}

}  // namespace engine
