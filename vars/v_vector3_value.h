// V_Vector3Value: a named vector variable asset (a position, a scale, a direction), with
// component-wise expressions (SetX/SetY/SetZ evaluate like V_FloatValue.Set) and bridges to
// transforms (positions, scales, angles, directions, rotating and moving).
#pragma once

#include <memory>
#include <string>

#include "engine/core/math.h"
#include "vars/float_expression.h"
#include "vars/value_asset.h"
#include "vars/value_registry.h"

namespace engine {
class RectTransform;
class Transform;
}

namespace Loom::VAR {

class V_FloatValue;

class V_Vector3Value : public ValueAsset {
  DRESSUP_OBJECT(V_Vector3Value, ValueAsset)

 public:
  engine::Vector3 defaultValue;
  engine::Vector3 Value;

  void OnEnable() override;
  ~V_Vector3Value() override;
  void ResetToDefault() override { Value = defaultValue; }

  void Set(engine::Vector3 val) { Value = val; }
  void Set(V_Vector3Value* val);
  // Throw ExpressionError; the component is left as it was.
  void SetX(const std::string& expression);
  void SetY(const std::string& expression);
  void SetZ(const std::string& expression);
  void GetXTo(V_FloatValue* to) const;
  void GetYTo(V_FloatValue* to) const;
  void GetZTo(V_FloatValue* to) const;
  void GetNormalizedTo(V_Vector3Value* to) const;
  void GetsqrMagnitudeTo(V_FloatValue* to) const;
  void GetMagnitudeTo(V_FloatValue* to) const;
  void Add(engine::Vector3 other) { Value = Value + other; }
  void Add(V_Vector3Value* other);
  void Multiply(float other) { Value = Value * other; }
  void Multiply(V_FloatValue* other);
  bool Equals(engine::Vector3 other) const { return Value == other; }
  bool Equals(V_Vector3Value* other) const;
  // Note the inverted names, which scenes rely on: DistanceGreater is true when the two are
  // closer than `distance`, DistanceLess when they are farther apart.
  bool DistanceGreater(V_Vector3Value* other, float distance) const;
  bool DistanceLess(V_Vector3Value* other, float distance) const;

  void GetTransformPosition(engine::Transform* t);
  void SetTransformPosition(engine::Transform* t);
  void GetTransformLocalPosition(engine::Transform* t);
  void SetTransformLocalPosition(engine::Transform* t);
  void GetTransformLocalScale(engine::Transform* t);
  void SetTransformLocalScale(engine::Transform* t);
  void GetTransformLossyScale(engine::Transform* t);
  void GetTransformAngles(engine::Transform* t);
  void SetTransformAngles(engine::Transform* t);
  void GetTransformLocalAngles(engine::Transform* t);
  void SetTransformLocalAngles(engine::Transform* t);
  void GetTransformForward(engine::Transform* t);
  void SetTransformForward(engine::Transform* t);
  void GetTransformUp(engine::Transform* t);
  void SetTransformUp(engine::Transform* t);
  void TransfromRotate(engine::Transform* t);
  void TransfromRotateWorld(engine::Transform* t);
  void TransfromTranslate(engine::Transform* t);
  void TransfromTranslateWorld(engine::Transform* t);

  // Screen-layout rectangles (ui_bridges.cpp): getters store (x, y, 0), setters use x and y.
  void GetAnchoredPosition(engine::RectTransform* r);
  void SetAnchoredPosition(engine::RectTransform* r);
  void GetAnchorMaxPosition(engine::RectTransform* r);
  void SetAnchorMaxPosition(engine::RectTransform* r);
  void GetAnchorMinPosition(engine::RectTransform* r);
  void SetAnchorMinPosition(engine::RectTransform* r);
  void GetOffsetMaxPosition(engine::RectTransform* r);
  void SetOffsetMaxPosition(engine::RectTransform* r);
  void GetOffsetMinPosition(engine::RectTransform* r);
  void SetOffsetMinPosition(engine::RectTransform* r);
  void GetPivot(engine::RectTransform* r);
  void SetPivot(engine::RectTransform* r);
  void GetSizeDelta(engine::RectTransform* r);
  void SetSizeDelta(engine::RectTransform* r);

  static ValueRegistry<V_Vector3Value>::Map& Values();

  static void Reflect(engine::TypeBuilder<V_Vector3Value>& t);

 private:
  float EvaluateComponent(const std::string& expression);
  bool Missing(const void* target, const char* operation) const;
  std::unique_ptr<FloatExpression> parser;
};

}  // namespace Loom::VAR
