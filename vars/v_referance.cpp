#include "vars/v_referance.h"

namespace Loom::VAR {

namespace {
// Members in the saved order: the literal switch, the literal, then the value yielded at the
// moment of saving. Reading back applies Value last, so a reference always reads back as the
// literal it yielded.
template <class R>
void ReflectTyped(engine::TypeBuilder<R>& t, bool saveConstant) {
  // The members live in the shared base; name them as members of R for the builder.
  using Const = decltype(R{}.ConstantValue);
  using Var = decltype(R{}.Variable);
  t.Field("UseConstant", static_cast<bool R::*>(&R::UseConstant))
      .Field("ConstantValue", static_cast<Const R::*>(&R::ConstantValue));
  if (!saveConstant) t.NotSaved();
  t.Field("Variable", static_cast<Var R::*>(&R::Variable)).NotSaved();
  t.Property("Value", &R::Value, &R::SetValue, true);
}
}  // namespace

void V_FloatReferance::Reflect(engine::TypeBuilder<V_FloatReferance>& t) { ReflectTyped(t, true); }
void V_BooleanReferance::Reflect(engine::TypeBuilder<V_BooleanReferance>& t) { ReflectTyped(t, true); }
void V_StringReferance::Reflect(engine::TypeBuilder<V_StringReferance>& t) { ReflectTyped(t, true); }
void V_ColorReferance::Reflect(engine::TypeBuilder<V_ColorReferance>& t) { ReflectTyped(t, false); }
void V_Vector3Referance::Reflect(engine::TypeBuilder<V_Vector3Referance>& t) { ReflectTyped(t, true); }

const std::array<const char*, 5> V_Referance::types = {"float", "string", "engine.Color", "engine.Vector3", "bool"};

float V_Referance::floatValue() const { return floatReferance ? floatReferance->Value() : -1.0f; }
std::string V_Referance::stringValue() const { return stringReferance ? stringReferance->Value() : std::string(); }
engine::Color V_Referance::colorValue() const { return colorReferance ? colorReferance->Value() : engine::Color{0, 0, 0, 1}; }
engine::Vector3 V_Referance::vector3Value() const { return vector3Referance ? vector3Referance->Value() : engine::Vector3{}; }
bool V_Referance::boolValue() const { return booleanReferance ? booleanReferance->Value() : false; }

namespace {
template <class R, class T>
void Write(std::shared_ptr<R>& ref, const T& v) {
  if (!ref) ref = std::make_shared<R>();
  ref->SetValue(v);
}
}  // namespace

void V_Referance::setFloatValue(float v) { Write(floatReferance, v); type = V_ReferanceType::FLOAT; }
void V_Referance::setStringValue(const std::string& v) { Write(stringReferance, v); type = V_ReferanceType::STRING; }
void V_Referance::setColorValue(engine::Color v) { Write(colorReferance, v); type = V_ReferanceType::COLOR; }
void V_Referance::setVector3Value(engine::Vector3 v) { Write(vector3Referance, v); type = V_ReferanceType::VECTOR3; }
void V_Referance::setBoolValue(bool v) { Write(booleanReferance, v); type = V_ReferanceType::BOOLEAN; }

void V_Referance::Reflect(engine::TypeBuilder<V_Referance>& t) {
  using R = V_Referance;
  t.Field("type", &R::type)
      .Field("stringReferance", &R::stringReferance)
      .Field("floatReferance", &R::floatReferance)
      .Field("colorReferance", &R::colorReferance)
      .Field("vector3Referance", &R::vector3Referance)
      .Field("booleanReferance", &R::booleanReferance);
  // Not saved: views of the typed references above. Set by name (authored data, and saves
  // written before the value became a reference, which carry all five beside "type") they
  // fill their reference without switching `type`, so "type" decides in any member order.
  t.Property("floatValue", &R::floatValue, [](R& r, float v) { Write(r.floatReferance, v); })
      .ReadFromOlderSaves()
      .Property("stringValue", &R::stringValue, [](R& r, const std::string& v) { Write(r.stringReferance, v); })
      .ReadFromOlderSaves()
      .Property("colorValue", &R::colorValue, [](R& r, engine::Color v) { Write(r.colorReferance, v); })
      .ReadFromOlderSaves()
      .Property("vector3Value", &R::vector3Value, [](R& r, engine::Vector3 v) { Write(r.vector3Referance, v); })
      .ReadFromOlderSaves()
      .Property("boolValue", &R::boolValue, [](R& r, bool v) { Write(r.booleanReferance, v); })
      .ReadFromOlderSaves();
}

}  // namespace Loom::VAR
