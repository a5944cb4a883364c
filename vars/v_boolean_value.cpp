/*
 * Registers flag assets in a registry kept for their type and moves Value between the asset and
 * engine objects on request. OnEnable leaves an asset without storeInDatabase unregistered and
 * unsubscribed, while the destructor calls Remove in either case. Operations here that take a
 * pointer pass it through Missing first, so a null target costs a warning and changes nothing.
 * Reflect then exposes the operations under their method names.
 */
#include "vars/v_boolean_value.h"

#include "engine/core/game_object.h"
#include "engine/core/transform.h"
#include "engine/log/log.h"

namespace Loom::VAR {

ValueRegistry<V_BooleanValue>::Map& V_BooleanValue::Values() { return ValueRegistry<V_BooleanValue>::map(); }

void V_BooleanValue::OnEnable() {
  if (!storeInDatabase) return;
  // A refused Add is only logged. The asset still goes on to SubscribeReset, so a duplicate
  // subscribes as well.
  if (!ValueRegistry<V_BooleanValue>::Add(*this)) engine::Log::Error("Duplicate V_BooleanValue for database store!" + name());
  SubscribeReset();
}

V_BooleanValue::~V_BooleanValue() { ValueRegistry<V_BooleanValue>::Remove(*this); }

// The order of the && matters: Missing must run before another is dereferenced. A null argument
// therefore compares as false, whatever Value holds.
bool V_BooleanValue::Equals(V_BooleanValue* another) const { return !Missing(another, "Equals") && Value == another->Value; }

void V_BooleanValue::GetTransfromHasChanged(engine::Transform* t) { if (!Missing(t, "GetTransfromHasChanged")) Value = t->hasChanged; }
void V_BooleanValue::SetTransfromHasChanged(engine::Transform* t) { if (!Missing(t, "SetTransfromHasChanged")) t->hasChanged = Value; }
void V_BooleanValue::GetActiveSelf(engine::GameObject* o) { if (!Missing(o, "GetActiveSelf")) Value = o->activeSelf(); }
void V_BooleanValue::SetActive(engine::GameObject* o) { if (!Missing(o, "SetActive")) o->SetActive(Value); }
void V_BooleanValue::GetActive(engine::GameObject* o) { if (!Missing(o, "GetActive")) Value = o->activeInHierarchy(); }

bool V_BooleanValue::Missing(const void* target, const char* operation) const {
  if (target) return false;
  engine::Log::Warning("V_BooleanValue " + name() + ": " + operation + " without a target");
  return true;
}

void V_BooleanValue::Reflect(engine::TypeBuilder<V_BooleanValue>& t) {
  using S = V_BooleanValue;
  t.Field("defaultValue", &S::defaultValue).Field("Value", &S::Value);
  // Equals is overloaded, so each cast selects the form whose address is taken.
  t.Method("Set", &S::Set).Method("Toggle", &S::Toggle).Method("ToggleAndReturn", &S::ToggleAndReturn)
      .Method("Equals", static_cast<bool (S::*)(bool) const>(&S::Equals))
      .Method("Equals", static_cast<bool (S::*)(S*) const>(&S::Equals))
      .Method("GetTransfromHasChanged", &S::GetTransfromHasChanged)
      .Method("SetTransfromHasChanged", &S::SetTransfromHasChanged)
      .Method("GetActiveSelf", &S::GetActiveSelf).Method("SetActive", &S::SetActive).Method("GetActive", &S::GetActive);
}

}  // namespace Loom::VAR
