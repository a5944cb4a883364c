// DatabaseSerializer: objects to compact JSON text and back, driven by the reflection
// registry (the same member tables the scene loader uses).
//
// Saved form, in short: a class becomes an object of its saved fields and saved properties
// under their names; lists are arrays; string-keyed maps are objects (insertion-ordered maps
// keep their order); enumerations are written by enumerator name; a float or double with no
// fraction gets ".0" and NaN / Infinity / -Infinity are bare words. A shared object whose
// class differs from the declared one carries "$type" (full registered name); one that occurs
// more than once is written once with "$id" and later as {"$ref": id}. Reading builds a fresh
// object: absent members keep the constructor defaults, unknown members are ignored,
// properties are applied through their setters in text order, and data-asset classes are
// created as new data assets whose OnEnable runs once their members are filled.
//
// Both directions throw std::runtime_error with a readable message (and the text offset when
// reading) on any problem; callers that load player data catch it and log it. Nesting is
// limited to kMaxDepth levels in both directions, so hostile input cannot exhaust the stack.
// Thread-safe as long as the registry is not being changed meanwhile.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <type_traits>

#include "engine/reflect/registry.h"

namespace Loom::DB {

class DatabaseSerializer {
 public:
  static constexpr int kMaxDepth = 512;

  // Writes `value` as its declared type T. For a polymorphic class the dynamic class decides
  // the members and "$type" is added when it differs from T.
  template <class T>
  static std::string Serialize(const T& value);
  // Untyped form: `value` points at storage of `type`.
  static std::string Serialize(const engine::TypeDesc& type, const void* value);

  // Class types give std::shared_ptr<T> (null for JSON null); other types (lists, maps,
  // numbers, strings) give a T by value.
  template <class T>
  static auto Deserialize(std::string_view serializedState);
  // Untyped form: replaces the value at `slot` (storage of `type`) with what the text holds.
  static void DeserializeInto(const engine::TypeDesc& type, void* slot, std::string_view serializedState);

 private:
  template <class T>
  static constexpr bool kIsClass =
      std::is_class_v<T> && !std::is_same_v<T, std::string> && !std::is_same_v<T, nlohmann::ordered_json> &&
      !std::is_same_v<T, engine::EventList> && !engine::detail::IsVector<T>::value &&
      !engine::detail::IsStdMap<T>::value && !engine::detail::IsOrderedMap<T>::value &&
      !engine::detail::IsShared<T>::value && !engine::detail::IsHandle<T>::value;

  // Root object of declared class `declared` whose most-derived address is `object`.
  static std::string SerializeObject(const engine::TypeInfo& declared, const std::type_info& dynamic,
                                     const void* mostDerived, const void* asDeclared);
};

template <class T>
std::string DatabaseSerializer::Serialize(const T& value) {
  if constexpr (kIsClass<T>) {
    return SerializeObject(engine::TypeInfoOf<T>(), engine::detail::DynamicType<T>(&value),
                           engine::detail::MostDerived<T>(const_cast<T*>(&value)), &value);
  } else {
    return Serialize(engine::TypeOf<T>(), &value);
  }
}

template <class T>
auto DatabaseSerializer::Deserialize(std::string_view serializedState) {
  if constexpr (kIsClass<T>) {
    std::shared_ptr<T> out;
    DeserializeInto(engine::TypeOf<std::shared_ptr<T>>(), &out, serializedState);
    return out;
  } else {
    T out{};
    DeserializeInto(engine::TypeOf<T>(), &out, serializedState);
    return out;
  }
}

}  // namespace Loom::DB
