// V_FloatValue: a named float variable asset (a score, a price, a timer).
//
// Scene event lists call its operations directly: arithmetic, comparisons (bool results, so
// condition gates can use them), expressions over the stored float variables, and bridges that
// copy an engine property into Value (Get...) or Value into the property (Set...). Integer
// properties receive Value truncated toward zero. A bridge given no target logs a warning and
// does nothing. No change notifications: readers look at Value when they need it.
#pragma once

#include <memory>
#include <string>

#include "vars/float_expression.h"
#include "vars/value_asset.h"
#include "vars/value_registry.h"

namespace engine {
class Slider;
class Text;
class Camera;
class Light;
class GameObject;
class Transform;
class Object;
}  // namespace engine

namespace Loom::VAR {

class V_StringValue;

class V_FloatValue : public ValueAsset {
  DRESSUP_OBJECT(V_FloatValue, ValueAsset)

 public:
  float defaultValue = 0;
  float Value = 0;

  void OnEnable() override;
  ~V_FloatValue() override;
  void ResetToDefault() override { Value = defaultValue; }

  // Value = the expression's result. Throws ExpressionError (the caller logs it; Value is
  // left as it was).
  void Set(const std::string& expression);
  void Set(V_StringValue* expression);
  void Sum(float x);
  void Sum(V_FloatValue* x);
  void Minus(float x);
  void Minus(V_FloatValue* x);
  void Multiply(float x);
  void Multiply(V_FloatValue* x);
  void Divide(float x);
  void Divide(V_FloatValue* x);
  bool Equals(float x) const;
  bool Equals(V_FloatValue* x) const;
  bool GreaterThen(float x) const;
  bool GreaterThen(V_FloatValue* x) const;
  bool LessOrEqual(float x) const;
  bool LessOrEqual(V_FloatValue* x) const;
  // These two test the same as GreaterThen and LessOrEqual: scenes rely on it.
  bool LessThen(float x) const;
  bool LessThen(V_FloatValue* x) const;
  bool GreaterOrEqual(float x) const;
  bool GreaterOrEqual(V_FloatValue* x) const;

  void GetCameraAspect(engine::Camera* c);
  void SetCameraAspect(engine::Camera* c);
  void GetCameraorthographicSize(engine::Camera* c);
  void SetCameraorthographicSize(engine::Camera* c);
  void GetCameraDepth(engine::Camera* c);
  void SetCameraDepth(engine::Camera* c);
  void GetCameraFieldOfView(engine::Camera* c);
  void SetCameraFieldOfView(engine::Camera* c);
  void GetLightIntensity(engine::Light* l);
  void SetLightIntensity(engine::Light* l);
  void GetLightRange(engine::Light* l);
  void SetLightRange(engine::Light* l);
  void GetLightSpotAngle(engine::Light* l);
  void SetLightSpotAngle(engine::Light* l);
  void GetLayer(engine::GameObject* o);
  void SetLayer(engine::GameObject* o);
  void GetInstanceId(engine::Object* o);
  void GetTransfromChildCount(engine::Transform* t);
  void GetTransfromHierarchyCapacity(engine::Transform* t);
  void GetTransfromHierarchyCount(engine::Transform* t);
  void GetTransfromSiblingIndex(engine::Transform* t);
  void SetTransfromSiblingIndex(engine::Transform* t);

  // The registry of stored float variables (asset name -> asset).
  // Screen controls (ui_bridges.cpp).
  void GetSlidermaxValue(engine::Slider* s);
  void SetSlidermaxValue(engine::Slider* s);
  void GetSliderminValue(engine::Slider* s);
  void SetSliderminValue(engine::Slider* s);
  void GetSliderValue(engine::Slider* s);
  void SetSliderValue(engine::Slider* s);  // also logs "Slider set : " + value
  void GetFontSize(engine::Text* t);
  void SetFontSize(engine::Text* t);

  static ValueRegistry<V_FloatValue>::Map& Values();

  // Evaluates `expression` with every stored float variable bound by name (shared with the
  // vector kind's SetX/SetY/SetZ). Throws ExpressionError.
  static float Evaluate(FloatExpression& parser, const std::string& expression);

  static void Reflect(engine::TypeBuilder<V_FloatValue>& t);

 private:
  bool Missing(const void* target, const char* operation) const;
  std::unique_ptr<FloatExpression> parser;
};

}  // namespace Loom::VAR
