// Registered classes and enumerations: the one table that the scene loader, the save
// serializer, event lists, messages by name and condition gates all read.
//
// A class lists, once and under their data-facing names, its fields, its computed
// properties (getter and setter) and its public operations (with parameter types; several
// operations may share a name and are told apart by argument kind). Inherited members are
// reached through `base`. Registration happens explicitly at start-up (registry.h), base
// classes first.
#pragma once

#include <functional>
#include <memory>
#include <span>
#include <string>
#include <typeindex>
#include <vector>

#include "engine/reflect/type_desc.h"
#include "engine/reflect/value.h"

namespace engine {

struct FieldInfo {
  std::string name;
  const TypeDesc* type = nullptr;
  std::function<void*(void*)> address;  // object (of the declaring class) -> field storage
  bool saved = true;                    // written by the save serializer
  // A credential (a password): read from scene files like any field, but never written out -
  // not saved, and left out of every JSON writing of the object (dumps).
  bool secret = false;
};

struct PropertyInfo {
  std::string name;
  const TypeDesc* type = nullptr;
  std::function<void(const void* obj, void* out)> get;  // out: storage of `type`
  std::function<void(void* obj, const void* in)> set;   // empty for read-only properties
  bool saved = false;                                   // marked for the save serializer
  // Not written, but read when a save has it: the member name of an older saved form that
  // this property (its setter) still understands.
  bool readFromOlderSaves = false;
};

struct MethodInfo {
  std::string name;
  const TypeDesc* result = nullptr;
  std::vector<const TypeDesc*> params;
  bool isStatic = false;
  // Calls on an object of the declaring class; arguments already match `params` in count.
  std::function<Value(void* obj, std::span<const Value> args)> invoke;
};

class TypeInfo {
 public:
  std::string name;       // full name, e.g. "Loom.MKT.MKT_Item" or "engine.Transform"
  std::string shortName;  // after the last '.'
  std::type_index cpp = typeid(void);
  const TypeInfo* base = nullptr;
  void* (*toBase)(void*) = nullptr;  // pointer to this class -> pointer to base
  bool isObject = false;             // derives from engine::Object
  bool isComponent = false;
  bool isGameObject = false;
  bool isDataAsset = false;
  bool isAbstract = false;
  const TypeDesc* desc = nullptr;  // the by-value descriptor of this class

  std::vector<FieldInfo> fields;  // own members only; see AllFields()
  std::vector<PropertyInfo> properties;
  std::vector<MethodInfo> methods;
  // Brings the saved members up to date from run-time state (a cached value written back to
  // the fields that hold it). Every writer (the save serializer, object dumps) calls
  // BeforeSerialize before it reads an object's members, possibly more than once per write, so
  // the hook must be idempotent. obj: an object of this class.
  std::function<void(void* obj)> beforeSerialize;

  // Construction (empty for abstract classes). Returns the most-derived address.
  std::function<void*()> create;
  std::function<void(void*)> destroy;
  std::function<std::shared_ptr<void>()> createShared;

  bool IsA(const TypeInfo& other) const;  // same class or derived from it

  // Lookups walk the base chain, most-derived first.
  const FieldInfo* FindField(std::string_view n, const TypeInfo** owner = nullptr) const;
  const PropertyInfo* FindProperty(std::string_view n, const TypeInfo** owner = nullptr) const;
  // Every operation of that name on the class and its bases, most-derived first.
  std::vector<std::pair<const MethodInfo*, const TypeInfo*>> FindMethods(std::string_view n) const;
  bool HasMethod(std::string_view n) const;

  // Every field and property including inherited ones, base members first.
  void ForEachField(const std::function<void(const FieldInfo&, const TypeInfo& owner)>& f) const;
  void ForEachProperty(const std::function<void(const PropertyInfo&, const TypeInfo& owner)>& f) const;

  // Runs the beforeSerialize hooks of this class and its bases (bases first) on `object`, an
  // object of this class.
  void BeforeSerialize(void* object) const;

  // Converts a pointer to this class into a pointer to `ancestor` (which IsA must allow).
  void* CastTo(void* p, const TypeInfo& ancestor) const;

  // Condition-gate display names: a bool-returning operation gives
  // "Name ( T1 , T2 )" (no parameters: "Name (  )"), a bool field or property its name,
  // and every other member "".
  static std::string DisplayName(const MethodInfo& m);
  std::vector<std::string> BoolMemberNames() const;
};

class EnumInfo {
 public:
  std::string name;
  std::type_index cpp = typeid(void);
  std::vector<std::pair<std::string, std::int64_t>> values;

  const std::string* NameOf(std::int64_t v) const;
  const std::int64_t* ValueOf(std::string_view n) const;
};

}  // namespace engine
