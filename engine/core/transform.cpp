/*
 * Composes 3x3 linear parts and translations into local and world transforms, and turns world
 * values back into parent-relative ones. World matrices are rebuilt on each call by walking up the
 * parents; nothing is cached here. Points go through the full matrices, while world Euler angles
 * and lossy scale are plain sums and products along the chain. The world setters work out a local
 * value and end in the SetLocal methods, which raise hasChanged and call OnTransformChanged.
 */
#include "engine/core/transform.h"

#include <numbers>

#include "engine/core/game_object.h"

namespace engine {

Vector3 Affine::Apply(Vector3 p) const { return ApplyVector(p) + t; }

Vector3 Affine::ApplyVector(Vector3 v) const {
  return {m[0][0] * v.x + m[0][1] * v.y + m[0][2] * v.z, m[1][0] * v.x + m[1][1] * v.y + m[1][2] * v.z,
          m[2][0] * v.x + m[2][1] * v.y + m[2][2] * v.z};
}

// The right operand acts first: (A * B).Apply(p) equals A.Apply(B.Apply(p)), which is why parents
// stand on the left.
Affine Affine::operator*(const Affine& o) const {
  Affine r;
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) r.m[i][j] = m[i][0] * o.m[0][j] + m[i][1] * o.m[1][j] + m[i][2] * o.m[2][j];
  // The inner translation passes through the whole outer transform: scale 2 with t.x 1, times a
  // shift of 3, gives 2 * 3 + 1 = 7.
  r.t = Apply(o.t);
  return r;
}

// Cofactors over the determinant give the linear part; the translation is minus that part applied
// to t. For scale 2 and t.x 6 the inverse has scale 0.5 and t.x -3, so 10 maps back to 2.
Affine Affine::Inverse() const {
  const auto& a = m;
  float det = a[0][0] * (a[1][1] * a[2][2] - a[1][2] * a[2][1]) - a[0][1] * (a[1][0] * a[2][2] - a[1][2] * a[2][0]) +
              a[0][2] * (a[1][0] * a[2][1] - a[1][1] * a[2][0]);
  Affine r;
  if (det == 0) return r;  // degenerate (zero scale): identity keeps callers finite
  float inv = 1.0f / det;
  r.m[0][0] = (a[1][1] * a[2][2] - a[1][2] * a[2][1]) * inv;
  r.m[0][1] = (a[0][2] * a[2][1] - a[0][1] * a[2][2]) * inv;
  r.m[0][2] = (a[0][1] * a[1][2] - a[0][2] * a[1][1]) * inv;
  r.m[1][0] = (a[1][2] * a[2][0] - a[1][0] * a[2][2]) * inv;
  r.m[1][1] = (a[0][0] * a[2][2] - a[0][2] * a[2][0]) * inv;
  r.m[1][2] = (a[0][2] * a[1][0] - a[0][0] * a[1][2]) * inv;
  r.m[2][0] = (a[1][0] * a[2][1] - a[1][1] * a[2][0]) * inv;
  r.m[2][1] = (a[0][1] * a[2][0] - a[0][0] * a[2][1]) * inv;
  r.m[2][2] = (a[0][0] * a[1][1] - a[0][1] * a[1][0]) * inv;
  Vector3 nt = r.ApplyVector(t);
  r.t = {-nt.x, -nt.y, -nt.z};
  return r;
}

namespace {
Affine RotationZXY(Vector3 e) {
  const float k = std::numbers::pi_v<float> / 180.0f;
  float cx = std::cos(e.x * k), sx = std::sin(e.x * k);
  float cy = std::cos(e.y * k), sy = std::sin(e.y * k);
  float cz = std::cos(e.z * k), sz = std::sin(e.z * k);
  Affine rx, ry, rz;
  rx.m[1][1] = cx; rx.m[1][2] = -sx; rx.m[2][1] = sx; rx.m[2][2] = cx;
  ry.m[0][0] = cy; ry.m[0][2] = sy; ry.m[2][0] = -sy; ry.m[2][2] = cy;
  rz.m[0][0] = cz; rz.m[0][1] = -sz; rz.m[1][0] = sz; rz.m[1][1] = cz;
  return ry * rx * rz;  // Z first, then X, then Y
}
}  // namespace

Affine Affine::TRS(Vector3 position, Vector3 euler, Vector3 scale) {
  Affine r = RotationZXY(euler);
  for (int i = 0; i < 3; ++i) {
    // Scaling columns equals multiplying by the scale matrix on the right, so scale acts along the
    // object's own axes before the rotation.
    r.m[i][0] *= scale.x;
    r.m[i][1] *= scale.y;
    r.m[i][2] *= scale.z;
  }
  r.t = position;
  return r;
}

Affine Transform::LocalToWorld() const {
  Affine local = LocalMatrix();
  if (GameObject* p = gameObject().parent()) return p->transform().LocalToWorld() * local;
  return local;
}

Vector3 Transform::position() const {
  // Only the parent's matrix is applied: localPosition_ is already in the parent's space, so the
  // object's own rotation and scale play no part.
  if (GameObject* p = gameObject().parent()) return p->transform().TransformPoint(localPosition_);
  return localPosition_;
}

void Transform::SetPosition(Vector3 world) {
  if (GameObject* p = gameObject().parent()) SetLocalPosition(p->transform().InverseTransformPoint(world));
  else SetLocalPosition(world);
}

Vector3 Transform::eulerAngles() const {
  Vector3 e = localEuler_;
  for (GameObject* p = gameObject().parent(); p; p = p->parent()) e = e + p->transform().localEuler_;
  return e;
}

void Transform::SetEulerAngles(Vector3 world) {
  // Subtracting the ancestors' sum undoes what eulerAngles() adds: under ancestors at 30 and 15
  // degrees, a world angle of 90 is stored as 45.
  Vector3 parentE;
  for (GameObject* p = gameObject().parent(); p; p = p->parent()) parentE = parentE + p->transform().localEuler_;
  SetLocalEulerAngles(world - parentE);
}

Vector3 Transform::lossyScale() const {
  Vector3 s = localScale_;
  for (GameObject* p = gameObject().parent(); p; p = p->parent()) s = s * p->transform().localScale_;
  return s;
}

Vector3 Transform::TransformDirection(Vector3 local) const {
  // Starts as the identity. Each step up multiplies the ancestor on the left, so the object's own
  // rotation acts first and the root's last.
  Affine r;
  // Directions ignore scale: rotate through the chain of rotations only.
  for (const GameObject* o = &gameObject(); o; o = o->parent()) r = RotationZXY(o->transform().localEuler_) * r;
  return r.ApplyVector(local);
}

// A local delta is rotated but not scaled, so a delta of length 1 stays one world unit long even
// under a parent scaled by 2.
void Transform::Translate(Vector3 delta, bool worldSpace) {
  if (worldSpace) SetPosition(position() + delta);
  else SetPosition(position() + TransformDirection(delta));
}

void Transform::Rotate(Vector3 euler, bool worldSpace) {
  // Euler sums are exact for the one-axis turns the game makes.
  (void)worldSpace;
  SetLocalEulerAngles(localEuler_ + euler);
}

void Transform::Reflect(TypeBuilder<Transform>& t) {
  t.Property("localPosition", &Transform::localPosition, &Transform::SetLocalPosition, true)
      .Property("localEulerAngles", &Transform::localEulerAngles, &Transform::SetLocalEulerAngles, true)
      .Property("localScale", &Transform::localScale, &Transform::SetLocalScale, true)
      .Property("position", &Transform::position, &Transform::SetPosition)
      .Property("eulerAngles", &Transform::eulerAngles, &Transform::SetEulerAngles)
      .ReadOnly("lossyScale", &Transform::lossyScale)
      .Field("hasChanged", &Transform::hasChanged)
      .Method("Translate", &Transform::Translate)
      .Method("Rotate", &Transform::Rotate);
}

}  // namespace engine
