// Internal to the serializer: per class, the members that belong to the saved form, in
// writing order and by hashed name, built once from the registry and reused by every save
// and load. Not part of the public interface.
#pragma once

#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/reflect/registry.h"

namespace Loom::DB::detail {

struct MemberPlan {
  std::string name;
  const engine::TypeDesc* type = nullptr;
  const engine::FieldInfo* field = nullptr;        // either a field ...
  const engine::PropertyInfo* property = nullptr;  // ... or a saved property
  const engine::TypeInfo* owner = nullptr;         // declaring class
  bool ownerIsSelf = false;                        // no cast needed from the most-derived address
  bool mayShare = false;                           // the value can hold shared objects

  // Field storage inside an object of the planned class (most-derived address).
  void* FieldAddress(const engine::TypeInfo& cls, void* object) const {
    return field->address(ownerIsSelf ? object : cls.CastTo(object, *owner));
  }
  void* OwnerAddress(const engine::TypeInfo& cls, void* object) const {
    return ownerIsSelf ? object : cls.CastTo(object, *owner);
  }
};

struct ClassPlan {
  const engine::TypeInfo* cls = nullptr;
  std::vector<MemberPlan> members;  // fields (base first), then saved properties
  std::vector<MemberPlan> olderMembers;  // read when present, never written (older saved forms)
  std::unordered_map<std::string_view, const MemberPlan*> byName;
  std::size_t signature = 0;  // member count when built; the registry may grow members later
  bool isDataAsset = false;
  bool mayShare = false;

  const MemberPlan* Find(std::string_view name) const {
    auto it = byName.find(name);
    return it == byName.end() ? nullptr : it->second;
  }
};

// The plan of `cls`, built on first use (and again if members were added since).
const ClassPlan& PlanFor(const engine::TypeInfo& cls);

// Whether a value of this type can contain shared objects (shared pointers, asset links),
// which decides whether the writer's identity pre-pass has to look inside it.
bool MayShare(const engine::TypeDesc& type);

// Full-precision text of a float or double in the saved form: shortest round-trip digits,
// ".0" added to whole numbers, NaN / Infinity / -Infinity as bare words.
std::size_t FormatFloat(float value, char* out);    // out: at least 32 chars
std::size_t FormatDouble(double value, char* out);  // out: at least 32 chars

}  // namespace Loom::DB::detail
