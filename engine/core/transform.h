// Position, rotation and scale of a scene object relative to its parent.
// Every object has exactly one, as its first component; screen-layout rectangles derive
// from it. Rotation is kept as Euler angles in degrees (applied Z, then X, then Y).
#pragma once

#include "engine/core/component.h"
#include "engine/core/math.h"

namespace engine {

// Column-major affine transform (3x3 linear part + translation).
struct Affine {
  float m[3][3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};  // m[row][col]
  Vector3 t;
  Vector3 Apply(Vector3 p) const;
  Vector3 ApplyVector(Vector3 v) const;  // no translation
  Affine operator*(const Affine& o) const;
  Affine Inverse() const;
  static Affine TRS(Vector3 position, Vector3 eulerDegrees, Vector3 scale);
};

class Transform : public Component {
  DRESSUP_COMPONENT(Transform, Component)

 public:
  Vector3 localPosition() const { return localPosition_; }
  void SetLocalPosition(Vector3 p) { localPosition_ = p; hasChanged = true; OnTransformChanged(); }
  Vector3 localEulerAngles() const { return localEuler_; }
  void SetLocalEulerAngles(Vector3 e) { localEuler_ = e; hasChanged = true; OnTransformChanged(); }
  Vector3 localScale() const { return localScale_; }
  void SetLocalScale(Vector3 s) { localScale_ = s; hasChanged = true; OnTransformChanged(); }

  Vector3 position() const;  // world
  void SetPosition(Vector3 world);
  Vector3 eulerAngles() const;  // world (sum of the chain's angles; exact for rotations about one axis)
  void SetEulerAngles(Vector3 world);
  Vector3 lossyScale() const;

  Vector3 forward() const { return TransformDirection({0, 0, 1}); }
  Vector3 up() const { return TransformDirection({0, 1, 0}); }
  Vector3 right() const { return TransformDirection({1, 0, 0}); }

  Vector3 TransformPoint(Vector3 local) const { return LocalToWorld().Apply(local); }
  Vector3 InverseTransformPoint(Vector3 world) const { return LocalToWorld().Inverse().Apply(world); }
  Vector3 TransformDirection(Vector3 local) const;

  void Translate(Vector3 delta, bool worldSpace = false);
  void Rotate(Vector3 eulerDegrees, bool worldSpace = false);

  Affine LocalMatrix() const { return Affine::TRS(localPosition_, localEuler_, localScale_); }
  Affine LocalToWorld() const;

  bool hasChanged = false;

  static void Reflect(TypeBuilder<Transform>& t);

 protected:
  virtual void OnTransformChanged() {}

 private:
  Vector3 localPosition_;
  Vector3 localEuler_;
  Vector3 localScale_{1, 1, 1};
};

}  // namespace engine
