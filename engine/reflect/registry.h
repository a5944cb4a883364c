// The type registry. Main thread, filled at start-up by Register...Types() calls, base
// classes first; read-only afterwards.
#pragma once

#include <memory>
#include <string_view>
#include <typeindex>

#include "engine/reflect/type_builder.h"

namespace engine {

class TypeRegistry {
 public:
  static TypeRegistry& Get();

  // By full name, or by short name when exactly one class has it.
  const TypeInfo* Find(std::string_view name) const;
  const TypeInfo* Find(std::type_index cpp) const;
  const EnumInfo* FindEnum(std::type_index cpp) const;
  const EnumInfo* FindEnum(std::string_view name) const;
  // True when the short name is shared by several classes (Find then needs the full name).
  bool IsAmbiguous(std::string_view shortName) const;

  void ForEach(const std::function<void(const TypeInfo&)>& f) const;

  TypeInfo& Add(std::unique_ptr<TypeInfo> info);  // throws on a duplicate name or C++ type
  EnumInfo& AddEnum(std::unique_ptr<EnumInfo> info);

 private:
  struct Impl;
  TypeRegistry();
  std::unique_ptr<Impl> impl_;
};

// Registers T under `fullName`. T may declare `using ReflectBase = B;` (B registered first)
// and `static void Reflect(TypeBuilder<T>&)` listing its members.
template <class T>
TypeInfo& Register(std::string fullName);

template <class E>
EnumInfo& RegisterEnum(std::string fullName, std::vector<std::pair<std::string, std::int64_t>> values);

// The registered info of T; throws std::logic_error naming T when it was never registered.
template <class T>
const TypeInfo& TypeInfoOf();

}  // namespace engine

#include "engine/reflect/registry_impl.h"
