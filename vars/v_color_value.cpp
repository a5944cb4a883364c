/*
 * Keeps colour assets in a registry for their type and copies colours between Value and other
 * assets, cameras, lights and sprites. Each copy happens once, at the call, so a later change on
 * either side needs another call. OnEnable registers and subscribes just the assets marked
 * storeInDatabase, and the destructor calls Remove for stored and unstored ones alike. Pointer
 * arguments are screened by Missing before use.
 */
#include "vars/v_color_value.h"

#include "engine/log/log.h"
#include "engine/render/camera.h"
#include "engine/render/light.h"
#include "engine/render/sprite_renderer.h"
#include "vars/v_referance.h"

namespace Loom::VAR {

ValueRegistry<V_ColorValue>::Map& V_ColorValue::Values() { return ValueRegistry<V_ColorValue>::map(); }

void V_ColorValue::OnEnable() {
  if (!storeInDatabase) return;
  // The error names the asset, but does not end the method: a colour refused as a duplicate is
  // still subscribed for resets.
  if (!ValueRegistry<V_ColorValue>::Add(*this)) engine::Log::Error("Duplicate values for database store! " + name());
  SubscribeReset();
}

V_ColorValue::~V_ColorValue() { ValueRegistry<V_ColorValue>::Remove(*this); }

void V_ColorValue::Set(V_ColorValue* c) { if (!Missing(c, "Set")) Value = c->Value; }
// The argument is a C++ reference, so there is no null case to screen. Its colour is obtained by
// calling Value() at the moment of comparison.
bool V_ColorValue::Equals(const V_ColorReferance& c) const { return Value == c.Value(); }
bool V_ColorValue::Equals(V_ColorValue* c) const { return !Missing(c, "Equals") && Value == c->Value; }

void V_ColorValue::GetCameraBGColor(engine::Camera* c) { if (!Missing(c, "GetCameraBGColor")) Value = c->backgroundColor; }
void V_ColorValue::SetCameraBGColor(engine::Camera* c) { if (!Missing(c, "SetCameraBGColor")) c->backgroundColor = Value; }
void V_ColorValue::GetLightColor(engine::Light* l) { if (!Missing(l, "GetLightColor")) Value = l->color; }
void V_ColorValue::SetLightColor(engine::Light* l) { if (!Missing(l, "SetLightColor")) l->color = Value; }
// Sprite colours go through GetColor and SetColor, whereas the camera and light colours are plain
// fields.
void V_ColorValue::GetSpriteColor(engine::SpriteRenderer* s) { if (!Missing(s, "GetSpriteColor")) Value = s->GetColor(); }
void V_ColorValue::SetSpriteColor(engine::SpriteRenderer* s) { if (!Missing(s, "SetSpriteColor")) s->SetColor(Value); }

// Takes const void* so that one check serves each pointer type. A true result tells the caller to
// skip its work.
bool V_ColorValue::Missing(const void* target, const char* operation) const {
  if (target) return false;
  engine::Log::Warning("V_ColorValue " + name() + ": " + operation + " without a target");
  return true;
}

void V_ColorValue::Reflect(engine::TypeBuilder<V_ColorValue>& t) {
  using S = V_ColorValue;
  t.Field("defaultValue", &S::defaultValue).Field("Value", &S::Value);
  // Set and Equals need casts to name one overload each, and a new overload needs its own entry to
  // be callable by name.
  t.Method("Set", static_cast<void (S::*)(engine::Color)>(&S::Set))
      .Method("Set", static_cast<void (S::*)(S*)>(&S::Set))
      .Method("Equals", static_cast<bool (S::*)(engine::Color) const>(&S::Equals))
      .Method("Equals", static_cast<bool (S::*)(const V_ColorReferance&) const>(&S::Equals))
      .Method("Equals", static_cast<bool (S::*)(S*) const>(&S::Equals))
      .Method("GetCameraBGColor", &S::GetCameraBGColor).Method("SetCameraBGColor", &S::SetCameraBGColor)
      .Method("GetLightColor", &S::GetLightColor).Method("SetLightColor", &S::SetLightColor)
      .Method("GetSpriteColor", &S::GetSpriteColor).Method("SetSpriteColor", &S::SetSpriteColor);
}

}  // namespace Loom::VAR
