/*
 * Owns the descriptions of registered classes and enumerations and finds them by full name or C++
 * type, and classes also by short name. Adding an entry fills the lookup tables with plain
 * pointers, then stores the owning pointer. Nothing is ever removed, so a pointer handed out stays
 * good for the life of the process. The detail functions at the end give the descriptor templates
 * a way into the registry and move untyped pointers from an object's own class to a base.
 */
#include "engine/reflect/registry.h"

#include <cxxabi.h>

#include <cstdlib>
#include <map>
#include <unordered_map>

namespace engine {

// The vectors own the entries through unique_ptr, so the raw pointers in the maps survive when a
// vector grows. Classes stay in registration order, which ForEach follows.
struct TypeRegistry::Impl {
  std::vector<std::unique_ptr<TypeInfo>> types;
  std::vector<std::unique_ptr<EnumInfo>> enums;
  std::unordered_map<std::string, const TypeInfo*> byName;
  std::unordered_map<std::string, std::vector<const TypeInfo*>> byShort;
  std::unordered_map<std::type_index, const TypeInfo*> byCpp;
  std::unordered_map<std::type_index, const EnumInfo*> enumByCpp;
  std::unordered_map<std::string, const EnumInfo*> enumByName;
};

TypeRegistry::TypeRegistry() : impl_(std::make_unique<Impl>()) {}

TypeRegistry& TypeRegistry::Get() {
  static TypeRegistry* registry = new TypeRegistry;  // lives for the process
  return *registry;
}

const TypeInfo* TypeRegistry::Find(std::string_view name) const {
  if (auto it = impl_->byName.find(std::string(name)); it != impl_->byName.end()) return it->second;
  // The full name is tried first. With A.Door and B.Door registered, the short name Door yields
  // nullptr here and IsAmbiguous returns true.
  if (auto it = impl_->byShort.find(std::string(name)); it != impl_->byShort.end() && it->second.size() == 1)
    return it->second.front();
  return nullptr;
}

bool TypeRegistry::IsAmbiguous(std::string_view shortName) const {
  auto it = impl_->byShort.find(std::string(shortName));
  return it != impl_->byShort.end() && it->second.size() > 1;
}

const TypeInfo* TypeRegistry::Find(std::type_index cpp) const {
  auto it = impl_->byCpp.find(cpp);
  return it == impl_->byCpp.end() ? nullptr : it->second;
}

const EnumInfo* TypeRegistry::FindEnum(std::type_index cpp) const {
  auto it = impl_->enumByCpp.find(cpp);
  return it == impl_->enumByCpp.end() ? nullptr : it->second;
}

const EnumInfo* TypeRegistry::FindEnum(std::string_view name) const {
  auto it = impl_->enumByName.find(std::string(name));
  return it == impl_->enumByName.end() ? nullptr : it->second;
}

void TypeRegistry::ForEach(const std::function<void(const TypeInfo&)>& f) const {
  for (const auto& t : impl_->types) f(*t);
}

TypeInfo& TypeRegistry::Add(std::unique_ptr<TypeInfo> info) {
  // Both checks come before the first change, so a duplicate throws with the tables untouched.
  if (impl_->byName.count(info->name)) throw std::logic_error("type registered twice: " + info->name);
  if (impl_->byCpp.count(info->cpp)) throw std::logic_error("C++ type registered twice: " + info->name);
  TypeInfo& t = *info;
  impl_->byName[t.name] = &t;
  impl_->byShort[t.shortName].push_back(&t);
  impl_->byCpp.emplace(t.cpp, &t);
  impl_->types.push_back(std::move(info));
  return t;
}

EnumInfo& TypeRegistry::AddEnum(std::unique_ptr<EnumInfo> info) {
  if (impl_->enumByName.count(info->name)) throw std::logic_error("enum registered twice: " + info->name);
  EnumInfo& e = *info;
  impl_->enumByName[e.name] = &e;
  impl_->enumByCpp.emplace(e.cpp, &e);
  impl_->enums.push_back(std::move(info));
  return e;
}

namespace detail {

const TypeInfo* FindClassByCpp(std::type_index t) { return TypeRegistry::Get().Find(t); }
const EnumInfo* FindEnumByCpp(std::type_index t) { return TypeRegistry::Get().FindEnum(t); }
const TypeInfo* ClassOfDynamic(const std::type_info& t) { return TypeRegistry::Get().Find(std::type_index(t)); }

std::string ClassDisplayName(std::type_index t) {
  int status = 0;
  char* d = abi::__cxa_demangle(t.name(), nullptr, nullptr, &status);
  // A failed demangle falls back to the raw type name. The buffer comes from malloc, hence free,
  // which also accepts null.
  std::string out = status == 0 && d ? d : t.name();
  std::free(d);
  return out;
}

bool IsComponentType(const TypeInfo* base) { return base && base->isComponent; }

void* UpcastRaw(void* p, const TypeInfo* from, const TypeInfo* to) {
  // With the class unknown on either side, the address comes back unshifted.
  if (!p || !from || !to) return p;
  return from->CastTo(p, *to);
}

std::shared_ptr<void> UpcastShared(std::shared_ptr<void> p, const TypeInfo* from, const TypeInfo* to) {
  if (!p) return p;
  // The address is worked out before p is moved from. The aliasing constructor then keeps the
  // original ownership while pointing at the base part.
  void* raw = UpcastRaw(p.get(), from, to);
  return std::shared_ptr<void>(std::move(p), raw);
}

}  // namespace detail
}  // namespace engine
