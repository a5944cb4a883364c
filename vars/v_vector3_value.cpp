/*
 * Does arithmetic on a vector asset, evaluates text expressions into its components, and copies it
 * to and from transforms. Results go either into this asset's Value or into another asset passed
 * as a pointer, and Missing guards those pointers before they are read or written. The plain
 * transform bridges are stamped out by two macros, while pointing an axis is written by hand
 * because a direction must first be turned into angles. Enabling prepares the expression parser
 * for every asset, but registers only stored ones and hooks only those to the database reset.
 */
#include "vars/v_vector3_value.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "engine/core/transform.h"
#include "engine/log/log.h"
#include "vars/v_float_value.h"

namespace Loom::VAR {

namespace {
// Degrees per radian, about 57.3: the C++ angle functions return radians and the transform takes
// degrees.
constexpr float kDegrees = 180.0f / std::numbers::pi_v<float>;
float Distance(engine::Vector3 a, engine::Vector3 b) { return (a - b).Length(); }
// Vectors no longer than 0.00001 become exactly zero, which avoids dividing by zero. The axis
// setters below compare against that exact zero to detect a missing direction.
engine::Vector3 Normalized(engine::Vector3 v) {
  const float len = v.Length();
  return len > 1e-5f ? v * (1.0f / len) : engine::Vector3{};
}
}  // namespace

ValueRegistry<V_Vector3Value>::Map& V_Vector3Value::Values() { return ValueRegistry<V_Vector3Value>::map(); }

void V_Vector3Value::OnEnable() {
  // Made before the early return because assets that are not stored evaluate expressions too.
  parser = std::make_unique<FloatExpression>();
  if (!storeInDatabase) return;
  if (!ValueRegistry<V_Vector3Value>::Add(*this)) engine::Log::Error("Duplicate Vector3Value for database store!" + name());
  SubscribeReset();
}

V_Vector3Value::~V_Vector3Value() { ValueRegistry<V_Vector3Value>::Remove(*this); }

// Makes the parser on demand, so that SetX, SetY and SetZ also work before OnEnable has run. If
// evaluation throws, their assignment is not reached and the component keeps its value.
float V_Vector3Value::EvaluateComponent(const std::string& expression) {
  if (!parser) parser = std::make_unique<FloatExpression>();
  return V_FloatValue::Evaluate(*parser, expression);
}

void V_Vector3Value::Set(V_Vector3Value* val) { if (!Missing(val, "Set")) Value = val->Value; }
void V_Vector3Value::SetX(const std::string& e) { Value.x = EvaluateComponent(e); }
void V_Vector3Value::SetY(const std::string& e) { Value.y = EvaluateComponent(e); }
void V_Vector3Value::SetZ(const std::string& e) { Value.z = EvaluateComponent(e); }
void V_Vector3Value::GetXTo(V_FloatValue* to) const { if (!Missing(to, "GetXTo")) to->Value = Value.x; }
void V_Vector3Value::GetYTo(V_FloatValue* to) const { if (!Missing(to, "GetYTo")) to->Value = Value.y; }
void V_Vector3Value::GetZTo(V_FloatValue* to) const { if (!Missing(to, "GetZTo")) to->Value = Value.z; }
// Normalized works on a copy, so `to` may be this same asset.
void V_Vector3Value::GetNormalizedTo(V_Vector3Value* to) const { if (!Missing(to, "GetNormalizedTo")) to->Value = Normalized(Value); }
// Skips the square root: (6, 4, 0) gives 36 + 16 + 0 = 52.
void V_Vector3Value::GetsqrMagnitudeTo(V_FloatValue* to) const {
  if (!Missing(to, "GetsqrMagnitudeTo")) to->Value = Value.x * Value.x + Value.y * Value.y + Value.z * Value.z;
}
void V_Vector3Value::GetMagnitudeTo(V_FloatValue* to) const { if (!Missing(to, "GetMagnitudeTo")) to->Value = Value.Length(); }
void V_Vector3Value::Add(V_Vector3Value* other) { if (!Missing(other, "Add")) Value = Value + other->Value; }
void V_Vector3Value::Multiply(V_FloatValue* other) { if (!Missing(other, "Multiply")) Value = Value * other->Value; }
bool V_Vector3Value::Equals(V_Vector3Value* other) const { return !Missing(other, "Equals") && Value == other->Value; }
// The comparison is strict here and in DistanceLess: two points exactly `distance` apart make both
// false. A null other also makes both false, so one is not simply the negation of the other.
bool V_Vector3Value::DistanceGreater(V_Vector3Value* other, float distance) const {
  return !Missing(other, "DistanceGreater") && Distance(Value, other->Value) < distance;
}
bool V_Vector3Value::DistanceLess(V_Vector3Value* other, float distance) const {
  return !Missing(other, "DistanceLess") && Distance(Value, other->Value) > distance;
}

// Defines a bridge that reads from the transform into Value. The expression can use the parameter
// t, and #Op turns the method name into the text of the warning.
#define VEC_GET(Op, expr) \
  void V_Vector3Value::Op(engine::Transform* t) { if (!Missing(t, #Op)) Value = (expr); }
// The opposite direction: runs a statement on t, usually with Value as its argument. Commas inside
// the call's parentheses do not split the macro argument.
#define VEC_DO(Op, stmt) \
  void V_Vector3Value::Op(engine::Transform* t) { if (!Missing(t, #Op)) { stmt; } }
// The bool passed to Rotate and Translate is true for the World variants and false for the others.
// Forward and up have only getters here; their setters follow below.
VEC_GET(GetTransformPosition, t->position())
VEC_DO(SetTransformPosition, t->SetPosition(Value))
VEC_GET(GetTransformLocalPosition, t->localPosition())
VEC_DO(SetTransformLocalPosition, t->SetLocalPosition(Value))
VEC_GET(GetTransformLocalScale, t->localScale())
VEC_DO(SetTransformLocalScale, t->SetLocalScale(Value))
VEC_GET(GetTransformLossyScale, t->lossyScale())
VEC_GET(GetTransformAngles, t->eulerAngles())
VEC_DO(SetTransformAngles, t->SetEulerAngles(Value))
VEC_GET(GetTransformLocalAngles, t->localEulerAngles())
VEC_DO(SetTransformLocalAngles, t->SetLocalEulerAngles(Value))
VEC_GET(GetTransformForward, t->forward())
VEC_GET(GetTransformUp, t->up())
VEC_DO(TransfromRotate, t->Rotate(Value, false))
VEC_DO(TransfromRotateWorld, t->Rotate(Value, true))
VEC_DO(TransfromTranslate, t->Translate(Value, false))
VEC_DO(TransfromTranslateWorld, t->Translate(Value, true))
#undef VEC_GET
#undef VEC_DO

// Pointing an axis: the rotation without roll (forward) or without yaw (up) that takes the
// axis to Value, written as world Euler angles (Z, then X, then Y). A zero vector leaves the
// rotation alone, since it names no direction.
void V_Vector3Value::SetTransformForward(engine::Transform* t) {
  if (Missing(t, "SetTransformForward")) return;
  const engine::Vector3 f = Normalized(Value);
  if (f == engine::Vector3{}) return;
  // In this rotation order forward is (sin y * cos x, -sin x, cos y * cos x), which is solved here
  // for x and y. (1, 0, 0) gives x 0 and y 90; (0, 0.6, 0.8) gives x about -36.9 and y 0. The
  // clamp matters because rounding can leave f.y just past 1, where asin returns NaN.
  t->SetEulerAngles({-std::asin(std::clamp(f.y, -1.0f, 1.0f)) * kDegrees, std::atan2(f.x, f.z) * kDegrees, 0});
}
void V_Vector3Value::SetTransformUp(engine::Transform* t) {
  if (Missing(t, "SetTransformUp")) return;
  const engine::Vector3 u = Normalized(Value);
  if (u == engine::Vector3{}) return;
  // With y at 0 the up axis is (-sin z, cos z * cos x, cos z * sin x). (1, 0, 0) gives x 0 and z
  // -90; (0, 0.6, 0.8) gives x about 53.1 and z 0. The hypot is cos z and never negative, so z
  // stays within -90 to 90 and agrees with the x found from the other two components.
  t->SetEulerAngles({std::atan2(u.z, u.y) * kDegrees, 0, std::atan2(-u.x, std::hypot(u.y, u.z)) * kDegrees});
}

// True means there is no target and the caller must do nothing more; the warning names both the
// asset and the operation.
bool V_Vector3Value::Missing(const void* target, const char* operation) const {
  if (target) return false;
  engine::Log::Warning("V_Vector3Value " + name() + ": " + operation + " without a target");
  return true;
}

void V_Vector3Value::Reflect(engine::TypeBuilder<V_Vector3Value>& t) {
  using S = V_Vector3Value;
  t.Field("defaultValue", &S::defaultValue).Field("Value", &S::Value);
  // Each cast selects one overload: the form taking a plain value or the form taking another
  // asset, both registered under the same name.
  t.Method("Set", static_cast<void (S::*)(engine::Vector3)>(&S::Set))
      .Method("Set", static_cast<void (S::*)(S*)>(&S::Set))
      .Method("SetX", &S::SetX).Method("SetY", &S::SetY).Method("SetZ", &S::SetZ)
      .Method("GetXTo", &S::GetXTo).Method("GetYTo", &S::GetYTo).Method("GetZTo", &S::GetZTo)
      .Method("GetNormalizedTo", &S::GetNormalizedTo).Method("GetsqrMagnitudeTo", &S::GetsqrMagnitudeTo)
      .Method("GetMagnitudeTo", &S::GetMagnitudeTo)
      .Method("Add", static_cast<void (S::*)(engine::Vector3)>(&S::Add))
      .Method("Add", static_cast<void (S::*)(S*)>(&S::Add))
      .Method("Multiply", static_cast<void (S::*)(float)>(&S::Multiply))
      .Method("Multiply", static_cast<void (S::*)(V_FloatValue*)>(&S::Multiply))
      .Method("Equals", static_cast<bool (S::*)(engine::Vector3) const>(&S::Equals))
      .Method("Equals", static_cast<bool (S::*)(S*) const>(&S::Equals))
      .Method("DistanceGreater", &S::DistanceGreater).Method("DistanceLess", &S::DistanceLess);
  t.Method("GetTransformPosition", &S::GetTransformPosition).Method("SetTransformPosition", &S::SetTransformPosition)
      .Method("GetTransformLocalPosition", &S::GetTransformLocalPosition)
      .Method("SetTransformLocalPosition", &S::SetTransformLocalPosition)
      .Method("GetTransformLocalScale", &S::GetTransformLocalScale).Method("SetTransformLocalScale", &S::SetTransformLocalScale)
      .Method("GetTransformLossyScale", &S::GetTransformLossyScale)
      .Method("GetTransformAngles", &S::GetTransformAngles).Method("SetTransformAngles", &S::SetTransformAngles)
      .Method("GetTransformLocalAngles", &S::GetTransformLocalAngles).Method("SetTransformLocalAngles", &S::SetTransformLocalAngles)
      .Method("GetTransformForward", &S::GetTransformForward).Method("SetTransformForward", &S::SetTransformForward)
      .Method("GetTransformUp", &S::GetTransformUp).Method("SetTransformUp", &S::SetTransformUp)
      .Method("TransfromRotate", &S::TransfromRotate).Method("TransfromRotateWorld", &S::TransfromRotateWorld)
      .Method("TransfromTranslate", &S::TransfromTranslate).Method("TransfromTranslateWorld", &S::TransfromTranslateWorld);
}

}  // namespace Loom::VAR
