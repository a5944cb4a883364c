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

// A JSON numeral (or NaN / Infinity / -Infinity, which the saved form allows) as the reader
// stores it. Whole numbers stay exact as 64-bit integers (or unsigned, above the signed range);
// everything else becomes the nearest double: "-0" keeps its sign, magnitudes beyond the
// double range become infinities and those below it zeros, as a correctly rounding
// conversion gives them.
struct Numeral {
  enum Kind { Integer, Unsigned, Real } kind = Integer;
  std::int64_t integer = 0;
  std::uint64_t unsignedValue = 0;
  double real = 0;
};
// `text` is a numeral as the JSON reader delimited it.
Numeral ParseNumeral(std::string_view text);

// `text` with every numeral that RapidJSON's scanner refuses as "too big" although its value
// is representable ("0e400", "1e400" as Infinity, 400-digit integers) rewritten as the
// shortest text of the same double. Strings are left untouched.
std::string TameNumerals(std::string_view text);

}  // namespace Loom::DB::detail
