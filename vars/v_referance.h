// References: a designer fills one in with either a literal or a variable asset, and code asks
// it for its value without caring which.
//
// The typed references (V_FloatReferance and kin) yield ConstantValue when UseConstant is set
// or no variable is linked, else the variable's Value. Writing Value turns the reference into
// a literal; it never writes the linked variable. Their saved form holds UseConstant,
// ConstantValue (not for colours) and Value; the link is never saved.
//
// V_Referance carries any of the five kinds and remembers in `type` which one was last set.
// Reading a kind whose typed reference is absent gives a fixed fallback (float -1, empty
// text, black, zero vector, false).
#pragma once

#include <array>
#include <memory>
#include <string>

#include "engine/core/handle.h"
#include "engine/core/math.h"
#include "vars/v_boolean_value.h"
#include "vars/v_color_value.h"
#include "vars/v_float_value.h"
#include "vars/v_string_value.h"
#include "vars/v_vector3_value.h"

namespace Loom::VAR {

template <class Asset, class T>
struct TypedReferance {
  bool UseConstant = true;
  T ConstantValue{};
  engine::Handle<Asset> Variable;

  T Value() const {
    if (UseConstant) return ConstantValue;
    if (Asset* v = Variable.get()) return v->Value;
    return ConstantValue;
  }
  void SetValue(const T& v) {
    UseConstant = true;
    ConstantValue = v;
  }
};

struct V_FloatReferance : TypedReferance<V_FloatValue, float> {
  static void Reflect(engine::TypeBuilder<V_FloatReferance>& t);
};
struct V_BooleanReferance : TypedReferance<V_BooleanValue, bool> {
  static void Reflect(engine::TypeBuilder<V_BooleanReferance>& t);
};
struct V_StringReferance : TypedReferance<V_StringValue, std::string> {
  static void Reflect(engine::TypeBuilder<V_StringReferance>& t);
};
struct V_ColorReferance : TypedReferance<V_ColorValue, engine::Color> {
  V_ColorReferance() { ConstantValue = engine::Color{0, 0, 0, 1}; }
  static void Reflect(engine::TypeBuilder<V_ColorReferance>& t);
};
struct V_Vector3Referance : TypedReferance<V_Vector3Value, engine::Vector3> {
  static void Reflect(engine::TypeBuilder<V_Vector3Referance>& t);
};

enum class V_ReferanceType { FLOAT = 0, STRING = 1, COLOR = 2, VECTOR3 = 3, BOOLEAN = 4 };

struct V_Referance {
  V_ReferanceType type = V_ReferanceType::STRING;
  std::shared_ptr<V_StringReferance> stringReferance = std::make_shared<V_StringReferance>();
  std::shared_ptr<V_FloatReferance> floatReferance;
  std::shared_ptr<V_ColorReferance> colorReferance;
  std::shared_ptr<V_Vector3Referance> vector3Referance;
  std::shared_ptr<V_BooleanReferance> booleanReferance;

  float floatValue() const;
  void setFloatValue(float v);
  std::string stringValue() const;
  void setStringValue(const std::string& v);
  engine::Color colorValue() const;
  void setColorValue(engine::Color v);
  engine::Vector3 vector3Value() const;
  void setVector3Value(engine::Vector3 v);
  bool boolValue() const;
  void setBoolValue(bool v);

  // The value type of each V_ReferanceType, by its number (for tools that present the record).
  static const std::array<const char*, 5> types;

  static void Reflect(engine::TypeBuilder<V_Referance>& t);
};

}  // namespace Loom::VAR
