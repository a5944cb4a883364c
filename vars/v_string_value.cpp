/*
 * Edits, measures, compares and translates the text of a string asset, and moves it to and from
 * object names, tags and messages. Enabling a stored asset enters it in the registry and hooks it
 * to the database reset, and destruction takes it out again. Operations that take a pointer ask
 * Missing first, so with a null target the comparisons answer false and the others change nothing.
 */
#include "vars/v_string_value.h"

#include "engine/core/game_object.h"
#include "engine/core/messages.h"
#include "engine/log/log.h"
#include "vars/text_translator.h"
#include "vars/utf16_length.h"

namespace Loom::VAR {

ValueRegistry<V_StringValue>::Map& V_StringValue::Values() { return ValueRegistry<V_StringValue>::map(); }

// An asset that is not stored gets neither a registry entry nor the reset hook. A refused
// duplicate is logged and still goes on to subscribe.
void V_StringValue::OnEnable() {
  if (!storeInDatabase) return;
  if (!ValueRegistry<V_StringValue>::Add(*this)) engine::Log::Error("Duplicate V_StringValue for database store!" + name());
  SubscribeReset();
}

V_StringValue::~V_StringValue() { ValueRegistry<V_StringValue>::Remove(*this); }

void V_StringValue::Limit(int MaxLength) {
  if (MaxLength < 0) MaxLength = 0;  // a negative limit keeps nothing rather than failing
  // The clamp has to come before this cast: -1 would become the largest size_t, and the limit
  // would cut nothing.
  if (Utf16Length(Value) > static_cast<std::size_t>(MaxLength)) Value = Utf16Prefix(Value, static_cast<std::size_t>(MaxLength));
}
void V_StringValue::Trim() { Value = TrimWhiteSpace(Value); }

bool V_StringValue::Equals(V_StringValue* s) const { return !Missing(s, "Equals") && Value == s->Value; }
// The length is made signed before comparing, here and in the two below. Compared as unsigned, -1
// would turn into a huge number and LengthLessThen(-1) would be true.
bool V_StringValue::LengthEquals(int i) const { return static_cast<long long>(Utf16Length(Value)) == i; }
bool V_StringValue::LengthGreaterThen(int i) const { return static_cast<long long>(Utf16Length(Value)) > i; }
bool V_StringValue::LengthLessThen(int i) const { return static_cast<long long>(Utf16Length(Value)) < i; }
// The && stops on a null s before s->Value is read, then the text overload does the search. An
// empty s->Value is found in any text.
bool V_StringValue::Contains(V_StringValue* s) const { return !Missing(s, "Contains") && Contains(s->Value); }
bool V_StringValue::StartsWith(V_StringValue* s) const { return !Missing(s, "StartsWith") && StartsWith(s->Value); }
bool V_StringValue::EndsWith(V_StringValue* s) const { return !Missing(s, "EndsWith") && EndsWith(s->Value); }

void V_StringValue::LanguageTranslate() {
  // The result is optional: when there is none, the current text stays.
  if (auto t = TranslateText(Value, true)) Value = *t;
}

void V_StringValue::GetName(engine::Object* o) { if (!Missing(o, "GetName")) Value = o->name(); }
void V_StringValue::SetName(engine::Object* o) { if (!Missing(o, "SetName")) o->setName(Value); }
void V_StringValue::GetTag(engine::Component* c) { if (!Missing(c, "GetTag")) Value = c->gameObject().tag; }
void V_StringValue::SetTag(engine::Component* c) { if (!Missing(c, "SetTag")) c->gameObject().tag = Value; }
bool V_StringValue::CompareTag(engine::Component* c) const { return !Missing(c, "CompareTag") && c->gameObject().tag == Value; }
void V_StringValue::SendAsMessage(engine::Component* c) const {
  if (!Missing(c, "SendAsMessage")) engine::SendMessage(c->gameObject(), Value);
}
void V_StringValue::SendUpwardsAsMessage(engine::Component* c) const {
  if (!Missing(c, "SendUpwardsAsMessage")) engine::SendMessageUpwards(c->gameObject(), Value);
}
void V_StringValue::BroadcastAsMessage(engine::Component* c) const {
  if (!Missing(c, "BroadcastAsMessage")) engine::BroadcastMessage(c->gameObject(), Value);
}

// Returns true when the caller must back out. It takes a const void* so that one check serves
// assets, objects and components alike.
bool V_StringValue::Missing(const void* target, const char* operation) const {
  if (target) return false;
  engine::Log::Warning("V_StringValue " + name() + ": " + operation + " without a target");
  return true;
}

// Txt and Var pick one overload each, since the bare address of Equals, Contains, StartsWith or
// EndsWith would be ambiguous.
void V_StringValue::Reflect(engine::TypeBuilder<V_StringValue>& t) {
  using S = V_StringValue;
  using Txt = bool (S::*)(const std::string&) const;
  using Var = bool (S::*)(S*) const;
  t.Field("defaultValue", &S::defaultValue).Field("Value", &S::Value);
  t.Method("Set", &S::Set).Method("Add", &S::Add).Method("AddToStart", &S::AddToStart)
      .Method("Limit", &S::Limit).Method("Trim", &S::Trim)
      .Method("Equals", static_cast<Txt>(&S::Equals)).Method("Equals", static_cast<Var>(&S::Equals))
      .Method("LengthEquals", &S::LengthEquals).Method("LengthGreaterThen", &S::LengthGreaterThen)
      .Method("LengthLessThen", &S::LengthLessThen)
      .Method("Contains", static_cast<Txt>(&S::Contains)).Method("Contains", static_cast<Var>(&S::Contains))
      .Method("StartsWith", static_cast<Txt>(&S::StartsWith)).Method("StartsWith", static_cast<Var>(&S::StartsWith))
      .Method("EndsWith", static_cast<Txt>(&S::EndsWith)).Method("EndsWith", static_cast<Var>(&S::EndsWith))
      .Method("LanguageTranslate", &S::LanguageTranslate)
      .Method("GetName", &S::GetName).Method("SetName", &S::SetName)
      .Method("GetTag", &S::GetTag).Method("SetTag", &S::SetTag).Method("CompareTag", &S::CompareTag)
      .Method("SendAsMessage", &S::SendAsMessage).Method("SendUpwardsAsMessage", &S::SendUpwardsAsMessage)
      .Method("BroadcastAsMessage", &S::BroadcastAsMessage);
}

}  // namespace Loom::VAR
