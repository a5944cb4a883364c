/*
 * Converts between JSON and live values by following type descriptors at run time. ReadJsonValue
 * picks a conversion by the kind of the value and calls itself for elements, while ReadJsonMember
 * finds a named field or property and hands its storage back to ReadJsonValue, so nested data
 * alternates between the two. WriteJsonValue and WriteJsonObject mirror that pair in the other
 * direction. Object references go through the caller's callback both ways. A value that does not
 * fit raises JsonFieldError with the path built up on the way down.
 */
#include "engine/assets/json_fields.h"

#include <cmath>
#include <limits>

#include "engine/core/event_list.h"
#include "engine/core/math.h"
#include "engine/core/object.h"
#include "engine/reflect/registry.h"

namespace engine {
namespace {

[[noreturn]] void Fail(const std::string& where, const std::string& what) { throw JsonFieldError(where, what); }

std::string Kind(const Json& j) { return j.type_name(); }

// The number of digit pairs is (size - 1) / 2, so "#FF8000" runs three rounds, gives 255, 128, 0
// and keeps the preset alpha of 255: a colour of 1, about 0.502, 0, 1. The target is written only
// after every digit has passed, so bad text leaves the old colour alone.
bool ParseHexColor(const std::string& s, Color& c) {
  if (s.size() != 7 && s.size() != 9) return false;
  if (s[0] != '#') return false;
  unsigned v[4] = {0, 0, 0, 255};
  for (std::size_t i = 0; i < (s.size() - 1) / 2; ++i) {
    unsigned x = 0;
    for (int k = 0; k < 2; ++k) {
      char ch = s[1 + i * 2 + k];
      x <<= 4;
      if (ch >= '0' && ch <= '9') x |= ch - '0';
      else if (ch >= 'a' && ch <= 'f') x |= ch - 'a' + 10;
      else if (ch >= 'A' && ch <= 'F') x |= ch - 'A' + 10;
      else return false;
    }
    v[i] = x;
  }
  c = {v[0] / 255.f, v[1] / 255.f, v[2] / 255.f, v[3] / 255.f};
  return true;
}

ArgKind ArgKindFromJson(const Json& j) {
  // Whole numbers are tested before is_number, which is true for them as well: 2 becomes Int, 2.5
  // becomes Float. Everything left over, null and arrays included, counts as Object.
  if (j.is_boolean()) return ArgKind::Bool;
  if (j.is_number_integer()) return ArgKind::Int;
  if (j.is_number()) return ArgKind::Float;
  if (j.is_string()) return ArgKind::String;
  return ArgKind::Object;
}

// Replaces the whole list. The old calls go first and new ones are added as each passes its
// checks, so an error at call 2 leaves calls 0 and 1 in the list.
void ReadEvents(EventList& list, const Json& j, const std::string& where, const RefResolver& refs) {
  if (!j.is_array()) Fail(where, "an event list is an array of calls, got " + Kind(j));
  list.calls.clear();
  for (std::size_t i = 0; i < j.size(); ++i) {
    const Json& c = j[i];
    const std::string at = where + "/" + std::to_string(i);
    if (!c.is_object()) Fail(at, "a call is an object with target and method");
    // Unknown members are refused rather than skipped, so a misspelt "dynamic" cannot turn
    // silently into a call without an argument.
    for (auto it = c.begin(); it != c.end(); ++it)
      if (it.key() != "target" && it.key() != "method" && it.key() != "arg" && it.key() != "kind" && it.key() != "dynamic")
        Fail(at + "/" + it.key(), "unknown member '" + it.key() + "' of a call");
    if (!c.contains("target") || !c.contains("method") || !c["method"].is_string())
      Fail(at, "a call needs a target and a method name");
    PersistentCall call;
    call.method = c["method"].get<std::string>();
    Object* target = refs(c["target"], nullptr, at + "/target");
    call.target = target;
    bool dynamic = c.contains("dynamic") && c["dynamic"].is_boolean() && c["dynamic"].get<bool>();
    if (dynamic) {
      call.kind = ArgKind::Dynamic;
    } else if (c.contains("arg")) {
      const Json& a = c["arg"];
      ArgKind kind = ArgKindFromJson(a);
      // A stated kind replaces the guessed one if the JSON value can hold it: 2 with "float"
      // becomes Float, while 2.5 with "int" is refused.
      if (c.contains("kind")) {
        std::string k = c["kind"].is_string() ? c["kind"].get<std::string>() : "";
        if (k == "float" && a.is_number()) kind = ArgKind::Float;
        else if (k == "int" && a.is_number_integer()) kind = ArgKind::Int;
        else if (k == "bool" && a.is_boolean()) kind = ArgKind::Bool;
        else if (k == "string" && a.is_string()) kind = ArgKind::String;
        else if (k == "object") kind = ArgKind::Object;
        else Fail(at + "/kind", "kind '" + k + "' does not fit the argument");
      }
      call.kind = kind;
      switch (kind) {
        case ArgKind::Bool: call.arg = Value(a.get<bool>()); break;
        case ArgKind::Int: call.arg = Value(a.get<std::int64_t>()); break;
        case ArgKind::Float: call.arg = Value(a.get<double>()); break;
        case ArgKind::String: call.arg = Value(a.get<std::string>()); break;
        // Just Object gets here. Null becomes an empty Value; anything else must be a reference
        // the resolver accepts.
        default:
          if (a.is_null()) call.arg = Value();
          else call.arg = Value(refs(a, nullptr, at + "/arg"));
      }
    }
    // The operation must exist on the target now, not when the player first clicks.
    const TypeInfo& type = target->type();
    if (!type.HasMethod(call.method)) Fail(at + "/method", "unknown operation '" + call.method + "' on " + type.name);
    // One suitable overload is enough. A call without argument needs a method with no parameters,
    // a dynamic one needs exactly one parameter whatever its type, and a fixed argument needs one
    // parameter whose MatchScore is not negative.
    bool fits = false;
    for (const auto& [m, owner] : type.FindMethods(call.method)) {
      if (call.kind == ArgKind::None) fits |= m->params.empty();
      else if (call.kind == ArgKind::Dynamic) fits |= m->params.size() == 1;
      else fits |= m->params.size() == 1 && MatchScore(*m->params[0], call.arg) >= 0;
    }
    if (!fits)
      Fail(at + "/method", "operation '" + call.method + "' on " + type.name + " does not take a " +
                               ArgKindName(call.kind) + " argument");
    list.calls.push_back(std::move(call));
  }
}

}  // namespace

// `out` must point at a live value of the type `d` describes, since the cases cast it without a
// check. Containers, shared objects and records recurse with a longer `where`. An exception can
// leave a list, map or record partly filled.
void ReadJsonValue(const TypeDesc& d, void* out, const Json& j, const std::string& where, const RefResolver& refs) {
  switch (d.kind) {
    case TypeKind::Void: Fail(where, "no value goes here");
    case TypeKind::Bool:
      if (!j.is_boolean()) Fail(where, "expected true or false, got " + Kind(j));
      *static_cast<bool*>(out) = j.get<bool>();
      return;
    case TypeKind::Int32:
    case TypeKind::Int64: {
      if (!j.is_number()) Fail(where, "expected a whole number, got " + Kind(j));
      // The double serves the whole-number and range tests: 3.0 is accepted, 3.5 is not, and every
      // 32-bit limit is exact in a double. The stored value is fetched as an integer when JSON
      // holds one, because a double loses digits beyond 2^53.
      double v = j.get<double>();
      if (!j.is_number_integer() && std::floor(v) != v) Fail(where, "expected a whole number, got " + j.dump());
      if (d.kind == TypeKind::Int32) {
        if (v < std::numeric_limits<std::int32_t>::min() || v > std::numeric_limits<std::int32_t>::max())
          Fail(where, "number out of range for int");
        *static_cast<std::int32_t*>(out) = static_cast<std::int32_t>(j.is_number_integer() ? j.get<std::int64_t>() : v);
      } else {
        *static_cast<std::int64_t*>(out) = j.is_number_integer() ? j.get<std::int64_t>() : static_cast<std::int64_t>(v);
      }
      return;
    }
    case TypeKind::Float:
      if (!j.is_number()) Fail(where, "expected a number, got " + Kind(j));
      *static_cast<float*>(out) = j.get<float>();
      return;
    case TypeKind::Double:
      if (!j.is_number()) Fail(where, "expected a number, got " + Kind(j));
      *static_cast<double*>(out) = j.get<double>();
      return;
    case TypeKind::String:
      if (!j.is_string()) Fail(where, "expected a string, got " + Kind(j));
      *static_cast<std::string*>(out) = j.get<std::string>();
      return;
    case TypeKind::Enum: {
      const EnumInfo* e = d.Enum();
      // A number is stored without looking it up among the names, which matches what
      // WriteJsonValue emits for a value that has no name.
      if (j.is_number_integer()) {
        d.enumSet(out, j.get<std::int64_t>());
        return;
      }
      if (!j.is_string()) Fail(where, "expected an enumerator name, got " + Kind(j));
      if (!e) Fail(where, "enumeration " + d.DisplayName() + " is not registered");
      const std::int64_t* v = e->ValueOf(j.get<std::string>());
      if (!v) Fail(where, "'" + j.get<std::string>() + "' is not a value of " + e->name);
      d.enumSet(out, *v);
      return;
    }
    case TypeKind::Json: *static_cast<Json*>(out) = j; return;
    case TypeKind::Events: ReadEvents(*static_cast<EventList*>(out), j, where, refs); return;
    case TypeKind::List: {
      if (!j.is_array()) Fail(where, "expected an array, got " + Kind(j));
      d.listClear(out);
      // Size first, fill after: element addresses stay put while references are read.
      for (std::size_t i = 0; i < j.size(); ++i) d.listAppend(out);
      for (std::size_t i = 0; i < j.size(); ++i)
        ReadJsonValue(*d.element, d.listAt(out, i), j[i], where + "/" + std::to_string(i), refs);
      return;
    }
    case TypeKind::Map: {
      if (!j.is_object()) Fail(where, "expected an object (a map), got " + Kind(j));
      d.mapClear(out);
      // All keys go in first; the second mapInsert for a key serves to get the address of its
      // value.
      for (auto it = j.begin(); it != j.end(); ++it) d.mapInsert(out, it.key());
      for (auto it = j.begin(); it != j.end(); ++it)
        ReadJsonValue(*d.element, d.mapInsert(out, it.key()), it.value(), where + "/" + it.key(), refs);
      return;
    }
    case TypeKind::ObjectRef: {
      if (j.is_null()) {
        d.refSet(out, nullptr);
        return;
      }
      Object* o = refs(j, d.Class(), where);
      // The resolver was told the wanted class, but refSet has the final say and returns false for
      // an object that does not fit.
      if (!d.refSet(out, o)) Fail(where, o->name() + " is a " + o->type().name + ", not a " + d.DisplayName());
      return;
    }
    case TypeKind::SharedPtr: {
      if (j.is_null()) {
        d.ptrSet(out, nullptr, nullptr);
        return;
      }
      if (!j.is_object()) Fail(where, "expected an object, got " + Kind(j));
      const TypeInfo* cls = d.Class();
      // "$type" may stand anywhere in the object, because it is looked up before any member is
      // read. It has to name the declared class or a subclass; without it the declared class
      // itself is created.
      if (j.contains("$type")) {
        const TypeInfo* t = j["$type"].is_string() ? TypeRegistry::Get().Find(j["$type"].get<std::string>()) : nullptr;
        if (!t) Fail(where + "/$type", "unknown type " + j["$type"].dump());
        if (!cls || !t->IsA(*cls)) Fail(where + "/$type", t->name + " is not a " + d.DisplayName());
        cls = t;
      }
      if (!cls || !cls->createShared) Fail(where, "cannot create a " + d.DisplayName());
      auto obj = cls->createShared();
      for (auto it = j.begin(); it != j.end(); ++it) {
        if (it.key() == "$type") continue;
        ReadJsonMember(*cls, obj.get(), it.key(), it.value(), where + "/" + it.key(), refs);
      }
      // Assigned last, after all members were read, so an error above leaves the earlier pointer
      // in place.
      d.ptrSet(out, obj, cls);
      return;
    }
    case TypeKind::Record: {
      const TypeInfo* cls = d.Class();
      if (!cls) Fail(where, d.DisplayName() + " is not registered");
      if (cls->cpp == typeid(Color) && j.is_string()) {
        if (!ParseHexColor(j.get<std::string>(), *static_cast<Color*>(out)))
          Fail(where, "expected a colour like \"#RRGGBB\" or \"#RRGGBBAA\", got " + j.dump());
        return;
      }
      if (j.is_array()) {
        // Shorthand for small numeric records: [x, y, z] in field order.
        std::vector<const FieldInfo*> fields;
        // Array positions follow the order in which ForEachField visits the fields, so adding a
        // field to a record makes existing arrays for it too short.
        cls->ForEachField([&](const FieldInfo& f, const TypeInfo&) { fields.push_back(&f); });
        if (j.size() != fields.size()) Fail(where, "expected " + std::to_string(fields.size()) + " numbers for " + cls->name);
        for (std::size_t i = 0; i < fields.size(); ++i)
          ReadJsonValue(*fields[i]->type, fields[i]->address(out), j[i], where + "/" + std::to_string(i), refs);
        return;
      }
      if (!j.is_object()) Fail(where, "expected an object for " + cls->name + ", got " + Kind(j));
      // Members that are not named keep their present value, so a record can be set in part.
      for (auto it = j.begin(); it != j.end(); ++it)
        ReadJsonMember(*cls, out, it.key(), it.value(), where + "/" + it.key(), refs);
      return;
    }
  }
}

// Fields are searched before properties, so a field hides a property of the same name. The member
// may come from a base class, so CastTo turns the object's address into that of the class
// declaring it.
void ReadJsonMember(const TypeInfo& type, void* obj, const std::string& member, const Json& j,
                    const std::string& where, const RefResolver& refs) {
  const TypeInfo* owner = nullptr;
  if (const FieldInfo* f = type.FindField(member, &owner)) {
    ReadJsonValue(*f->type, f->address(type.CastTo(obj, *owner)), j, where, refs);
    return;
  }
  if (const PropertyInfo* p = type.FindProperty(member, &owner)) {
    if (!p->set) Fail(where, "property '" + member + "' of " + type.name + " is read-only");
    // The value is read into a temporary and passed to the setter whole. Setting {"x": 5} where
    // the getter gives 1, 2, 3 hands 5, 2, 3 to the setter. If reading fails, the setter is not
    // called.
    auto tmp = p->type->makeDefault();
    void* self = type.CastTo(obj, *owner);
    p->get(self, tmp.get());  // start from the current value (records set in part)
    ReadJsonValue(*p->type, tmp.get(), j, where, refs);
    p->set(self, tmp.get());
    return;
  }
  Fail(where, "unknown field '" + member + "' on " + type.name);
}

Json WriteJsonValue(const TypeDesc& d, const void* in, const RefWriter& refs) {
  switch (d.kind) {
    case TypeKind::Void: return nullptr;
    case TypeKind::Bool: return *static_cast<const bool*>(in);
    case TypeKind::Int32: return *static_cast<const std::int32_t*>(in);
    case TypeKind::Int64: return *static_cast<const std::int64_t*>(in);
    case TypeKind::Float: {
      float f = *static_cast<const float*>(in);
      // JSON has no literal for infinity or not-a-number, so these become strings.
      return std::isfinite(f) ? Json(f) : Json(std::isnan(f) ? "NaN" : (f > 0 ? "Infinity" : "-Infinity"));
    }
    case TypeKind::Double: {
      double f = *static_cast<const double*>(in);
      return std::isfinite(f) ? Json(f) : Json(std::isnan(f) ? "NaN" : (f > 0 ? "Infinity" : "-Infinity"));
    }
    case TypeKind::String: return *static_cast<const std::string*>(in);
    case TypeKind::Enum: {
      auto v = d.enumGet(in);
      if (const EnumInfo* e = d.Enum())
        if (const std::string* n = e->NameOf(v)) return *n;
      return v;
    }
    case TypeKind::Json: return *static_cast<const Json*>(in);
    case TypeKind::Events: {
      Json arr = Json::array();
      for (const auto& c : static_cast<const EventList*>(in)->calls) {
        Json call = {{"target", refs(c.target.get())}, {"method", c.method}};
        // A dynamic call is marked as such and carries no argument. Otherwise the kind of the
        // stored value, not the call's own kind, decides how the argument is written.
        if (c.kind == ArgKind::Dynamic) call["dynamic"] = true;
        else if (c.kind != ArgKind::None) {
          switch (c.arg.kind()) {
            case ValueKind::Bool: call["arg"] = c.arg.AsBool(); break;
            case ValueKind::Int: call["arg"] = c.arg.AsInt(); break;
            case ValueKind::Float: call["arg"] = c.arg.AsFloat(); break;
            case ValueKind::String: call["arg"] = c.arg.AsString(); break;
            case ValueKind::Object: call["arg"] = refs(c.arg.AsObject()); break;
            default: call["arg"] = nullptr;
          }
        }
        arr.push_back(std::move(call));
      }
      return arr;
    }
    case TypeKind::List: {
      Json arr = Json::array();
      void* p = const_cast<void*>(in);
      for (std::size_t i = 0, n = d.listSize(in); i < n; ++i) arr.push_back(WriteJsonValue(*d.element, d.listAt(p, i), refs));
      return arr;
    }
    case TypeKind::Map: {
      Json obj = Json::object();
      d.mapForEach(const_cast<void*>(in), [&](const std::string& k, void* v) { obj[k] = WriteJsonValue(*d.element, v, refs); });
      return obj;
    }
    case TypeKind::ObjectRef: return refs(d.refGet(in));
    case TypeKind::SharedPtr: {
      const TypeInfo* cls = nullptr;
      void* p = d.ptrGet(in, &cls);
      if (!p || !cls) return nullptr;
      Json obj = WriteJsonObject(*cls, p, refs);
      // The class is named just when it differs from the declared one, the case a reader could not
      // work out from the descriptor.
      if (cls != d.Class()) obj["$type"] = cls->name;
      return obj;
    }
    case TypeKind::Record: {
      const TypeInfo* cls = d.Class();
      if (!cls) return nullptr;
      return WriteJsonObject(*cls, in, refs);
    }
  }
  return nullptr;
}

Json WriteJsonObject(const TypeInfo& type, const void* obj, const RefWriter& refs) {
  Json out = Json::object();
  void* self = const_cast<void*>(obj);
  // Runs before any field is read, so fields it updates show up in the result. It gets the object
  // without const, so writing an object as JSON may change it.
  type.BeforeSerialize(self);
  type.ForEachField([&](const FieldInfo& f, const TypeInfo& owner) {
    Json value = WriteJsonValue(*f.type, f.address(type.CastTo(self, owner)), refs);
    // A secret's references are still reported (`refs` sees them), its value never appears.
    if (!f.secret) out[f.name] = std::move(value);
  });
  type.ForEachProperty([&](const PropertyInfo& p, const TypeInfo& owner) {
    // Property values are fetched into a temporary; a type that cannot make one is left out of the
    // result.
    if (!p.type->makeDefault) return;
    auto tmp = p.type->makeDefault();
    p.get(type.CastTo(self, owner), tmp.get());
    out[p.name] = WriteJsonValue(*p.type, tmp.get(), refs);
  });
  return out;
}

}  // namespace engine
