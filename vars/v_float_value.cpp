/*
 * Implements arithmetic, comparison, expression and engine-property operations that all work on
 * the one float, Value. An expression passes from Set to Evaluate, which binds the registered
 * variables afresh, runs the parser and hands back a float for Set to store. Registration happens
 * in OnEnable and is undone through the destructor, while Set also works before OnEnable because
 * it creates a parser on demand. Pointer operands and bridge targets are checked by Missing before
 * they are read or written. Most bridge pairs are generated by one macro, and Reflect publishes
 * the operations by name.
 */
#include "vars/v_float_value.h"

#include "engine/core/game_object.h"
#include "engine/core/transform.h"
#include "engine/log/log.h"
#include "engine/render/camera.h"
#include "engine/render/light.h"
#include "vars/v_string_value.h"

namespace Loom::VAR {

namespace {
// The fraction is dropped, not rounded: 2.9 gives 2 and -2.9 gives -2. The truncated value must
// fit in an int, since C++ leaves the conversion undefined for larger numbers, infinities and NaN.
int Truncated(float v) { return static_cast<int>(v); }  // toward zero, as integer properties want

int CountTree(const engine::GameObject& o) {
  int n = 0;
  o.ForEachInTree([&](const engine::GameObject&) { ++n; });
  return n;
}
}  // namespace

ValueRegistry<V_FloatValue>::Map& V_FloatValue::Values() { return ValueRegistry<V_FloatValue>::map(); }

void V_FloatValue::OnEnable() {
  // The parser is made before the storeInDatabase test because unstored variables can evaluate
  // expressions too. Being outside the registry only hides their own names from expressions.
  parser = std::make_unique<FloatExpression>();
  if (!storeInDatabase) return;
  // A duplicate is logged without a name, and the test looks for this exact text. The method then
  // continues, so the duplicate is subscribed too.
  if (!ValueRegistry<V_FloatValue>::Add(*this)) engine::Log::Error("Duplicate FloatValue for database store!");
  SubscribeReset();
}

V_FloatValue::~V_FloatValue() { ValueRegistry<V_FloatValue>::Remove(*this); }

// The parser is passed in, so callers can keep one and reuse it. The result is computed by the
// parser and then narrowed to float.
float V_FloatValue::Evaluate(FloatExpression& parser, const std::string& expression) {
  // Bindings left from the previous call must go first, or a name no longer in the registry could
  // still resolve to its old value.
  parser.ClearBindings();
  // Entries with an empty name, or whose handle yields null, are skipped. The rest are bound with
  // their present Value, so with coins at 3 "coins*2" gives 6, and after coins becomes 10 the same
  // text gives 20.
  for (const auto& [name, handle] : Values())
    if (!name.empty())
      if (V_FloatValue* v = handle.get()) parser.Bind(name, v->Value);
  return static_cast<float>(parser.Evaluate(expression));
}

void V_FloatValue::Set(const std::string& expression) {
  if (!parser) parser = std::make_unique<FloatExpression>();  // used before it was enabled
  // The assignment comes after Evaluate returns, so an exception leaves Value untouched. A stored
  // variable may also use its own name: with coins at 3, setting coins to "coins+1" reads 3 and
  // stores 4.
  Value = Evaluate(*parser, expression);
}
void V_FloatValue::Set(V_StringValue* expression) {
  if (Missing(expression, "Set")) return;
  // Hands the text to the string overload, so parse errors and unknown names throw from here as
  // they do there.
  Set(expression->Value);
}

void V_FloatValue::Sum(float x) { Value += x; }
// x may be this same variable: the operand is read before the store, so summing a variable with
// itself doubles it.
void V_FloatValue::Sum(V_FloatValue* x) { if (!Missing(x, "Sum")) Value += x->Value; }
void V_FloatValue::Minus(float x) { Value -= x; }
void V_FloatValue::Minus(V_FloatValue* x) { if (!Missing(x, "Minus")) Value -= x->Value; }
void V_FloatValue::Multiply(float x) { Value *= x; }
void V_FloatValue::Multiply(V_FloatValue* x) { if (!Missing(x, "Multiply")) Value *= x->Value; }
// Zero is not screened out: 13 / 0 becomes infinity and 0 / 0 becomes NaN, and later arithmetic
// carries these on.
void V_FloatValue::Divide(float x) { Value /= x; }
void V_FloatValue::Divide(V_FloatValue* x) { if (!Missing(x, "Divide")) Value /= x->Value; }

// Exact float equality with no tolerance, so results that differ by rounding count as different,
// and NaN does not equal itself.
bool V_FloatValue::Equals(float x) const { return Value == x; }
bool V_FloatValue::Equals(V_FloatValue* x) const { return !Missing(x, "Equals") && Value == x->Value; }
bool V_FloatValue::GreaterThen(float x) const { return Value > x; }
bool V_FloatValue::GreaterThen(V_FloatValue* x) const { return !Missing(x, "GreaterThen") && Value > x->Value; }
bool V_FloatValue::LessOrEqual(float x) const { return Value <= x; }
bool V_FloatValue::LessOrEqual(V_FloatValue* x) const { return !Missing(x, "LessOrEqual") && Value <= x->Value; }
bool V_FloatValue::LessThen(float x) const { return Value > x; }
bool V_FloatValue::LessThen(V_FloatValue* x) const { return !Missing(x, "LessThen") && Value > x->Value; }
bool V_FloatValue::GreaterOrEqual(float x) const { return Value <= x; }
bool V_FloatValue::GreaterOrEqual(V_FloatValue* x) const { return !Missing(x, "GreaterOrEqual") && Value <= x->Value; }

// Returns true when the target is null, after logging the variable and operation names.
// Comparisons combine it with &&, so a missing operand makes them false, whichever way they
// compare.
bool V_FloatValue::Missing(const void* target, const char* operation) const {
  if (target) return false;
  engine::Log::Warning("V_FloatValue " + name() + ": " + operation + " without a target");
  return true;
}

// Generates a getter and a setter around one property. The read and write arguments are pasted
// into bodies whose parameter is called c, so they must use that name. The # operator turns the
// method names into the text shown in the warning.
#define FLOAT_BRIDGE(Get, SetOp, Type, read, write) \
  void V_FloatValue::Get(Type* c) {                 \
    if (!Missing(c, #Get)) Value = (read);          \
  }                                                 \
  void V_FloatValue::SetOp(Type* c) {               \
    if (!Missing(c, #SetOp)) { write; }             \
  }

// Some properties go through accessors, such as aspect and the sibling index, and others are plain
// fields, so each entry spells out both directions.
FLOAT_BRIDGE(GetCameraAspect, SetCameraAspect, engine::Camera, c->aspect(), c->SetAspect(Value))
FLOAT_BRIDGE(GetCameraorthographicSize, SetCameraorthographicSize, engine::Camera, c->orthographicSize,
             c->orthographicSize = Value)
FLOAT_BRIDGE(GetCameraDepth, SetCameraDepth, engine::Camera, c->depth, c->depth = Value)
FLOAT_BRIDGE(GetCameraFieldOfView, SetCameraFieldOfView, engine::Camera, c->fieldOfView, c->fieldOfView = Value)
FLOAT_BRIDGE(GetLightIntensity, SetLightIntensity, engine::Light, c->intensity, c->intensity = Value)
FLOAT_BRIDGE(GetLightRange, SetLightRange, engine::Light, c->range, c->range = Value)
FLOAT_BRIDGE(GetLightSpotAngle, SetLightSpotAngle, engine::Light, c->spotAngle, c->spotAngle = Value)
FLOAT_BRIDGE(GetLayer, SetLayer, engine::GameObject, static_cast<float>(c->layer), c->layer = Truncated(Value))
FLOAT_BRIDGE(GetTransfromSiblingIndex, SetTransfromSiblingIndex, engine::Transform,
             static_cast<float>(c->gameObject().GetSiblingIndex()), c->gameObject().SetSiblingIndex(Truncated(Value)))
#undef FLOAT_BRIDGE

void V_FloatValue::GetInstanceId(engine::Object* o) {
  // A float holds every integer exactly only up to 16,777,216. An id of 16,777,217 would be stored
  // as 16,777,216, so larger ids may not stay distinct.
  if (!Missing(o, "GetInstanceId")) Value = static_cast<float>(o->GetInstanceID());
}
void V_FloatValue::GetTransfromChildCount(engine::Transform* t) {
  if (!Missing(t, "GetTransfromChildCount")) Value = static_cast<float>(t->gameObject().childCount());
}
// Our transforms are not packed in per-root buffers, so the capacity is exactly the count of
// transforms under the root.
void V_FloatValue::GetTransfromHierarchyCapacity(engine::Transform* t) {
  if (Missing(t, "GetTransfromHierarchyCapacity")) return;
  // Climbs to the topmost parent before counting, so any transform in the same tree gives the same
  // number. For a root the loop body does not run.
  const engine::GameObject* root = &t->gameObject();
  while (root->parent()) root = root->parent();
  Value = static_cast<float>(CountTree(*root));
}
// Counts the same tree in the same way as GetTransfromHierarchyCapacity, so both report equal
// numbers for the same transform.
void V_FloatValue::GetTransfromHierarchyCount(engine::Transform* t) {
  if (Missing(t, "GetTransfromHierarchyCount")) return;
  const engine::GameObject* root = &t->gameObject();
  while (root->parent()) root = root->parent();
  Value = static_cast<float>(CountTree(*root));
}

void V_FloatValue::Reflect(engine::TypeBuilder<V_FloatValue>& t) {
  using S = V_FloatValue;
  using Num = void (S::*)(float);
  using Var = void (S::*)(S*);
  using NumQ = bool (S::*)(float) const;
  using VarQ = bool (S::*)(S*) const;
  t.Field("defaultValue", &S::defaultValue).Field("Value", &S::Value);
  // Most names here are registered twice, once for a number and once for another variable. Set
  // differs: it takes expression text or a string variable, so a plain number has no form of its
  // own.
  t.Method("Set", static_cast<void (S::*)(const std::string&)>(&S::Set))
      .Method("Set", static_cast<void (S::*)(V_StringValue*)>(&S::Set))
      .Method("Sum", static_cast<Num>(&S::Sum)).Method("Sum", static_cast<Var>(&S::Sum))
      .Method("Minus", static_cast<Num>(&S::Minus)).Method("Minus", static_cast<Var>(&S::Minus))
      .Method("Multiply", static_cast<Num>(&S::Multiply)).Method("Multiply", static_cast<Var>(&S::Multiply))
      .Method("Divide", static_cast<Num>(&S::Divide)).Method("Divide", static_cast<Var>(&S::Divide))
      .Method("Equals", static_cast<NumQ>(&S::Equals)).Method("Equals", static_cast<VarQ>(&S::Equals))
      .Method("GreaterThen", static_cast<NumQ>(&S::GreaterThen)).Method("GreaterThen", static_cast<VarQ>(&S::GreaterThen))
      .Method("LessOrEqual", static_cast<NumQ>(&S::LessOrEqual)).Method("LessOrEqual", static_cast<VarQ>(&S::LessOrEqual))
      .Method("LessThen", static_cast<NumQ>(&S::LessThen)).Method("LessThen", static_cast<VarQ>(&S::LessThen))
      .Method("GreaterOrEqual", static_cast<NumQ>(&S::GreaterOrEqual))
      .Method("GreaterOrEqual", static_cast<VarQ>(&S::GreaterOrEqual));
  // These bridges have one overload each, so their addresses need no cast.
  t.Method("GetCameraAspect", &S::GetCameraAspect).Method("SetCameraAspect", &S::SetCameraAspect)
      .Method("GetCameraorthographicSize", &S::GetCameraorthographicSize)
      .Method("SetCameraorthographicSize", &S::SetCameraorthographicSize)
      .Method("GetCameraDepth", &S::GetCameraDepth).Method("SetCameraDepth", &S::SetCameraDepth)
      .Method("GetCameraFieldOfView", &S::GetCameraFieldOfView).Method("SetCameraFieldOfView", &S::SetCameraFieldOfView)
      .Method("GetLightIntensity", &S::GetLightIntensity).Method("SetLightIntensity", &S::SetLightIntensity)
      .Method("GetLightRange", &S::GetLightRange).Method("SetLightRange", &S::SetLightRange)
      .Method("GetLightSpotAngle", &S::GetLightSpotAngle).Method("SetLightSpotAngle", &S::SetLightSpotAngle)
      .Method("GetLayer", &S::GetLayer).Method("SetLayer", &S::SetLayer)
      .Method("GetInstanceId", &S::GetInstanceId)
      .Method("GetTransfromChildCount", &S::GetTransfromChildCount)
      .Method("GetTransfromHierarchyCapacity", &S::GetTransfromHierarchyCapacity)
      .Method("GetTransfromHierarchyCount", &S::GetTransfromHierarchyCount)
      .Method("GetTransfromSiblingIndex", &S::GetTransfromSiblingIndex)
      .Method("SetTransfromSiblingIndex", &S::SetTransfromSiblingIndex);
}

}  // namespace Loom::VAR
