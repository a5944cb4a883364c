// Template part of registry.h. Not for direct use.
#pragma once

#include <stdexcept>

namespace engine {

class Component;
class GameObject;
class DataAsset;

namespace detail {
template <class T, class = void>
struct BaseOf { using type = void; };
template <class T>
struct BaseOf<T, std::void_t<typename T::ReflectBase>> { using type = typename T::ReflectBase; };
// True when T::Reflect accepts a TypeBuilder<T>&. One inherited from a base B takes
// TypeBuilder<B>& and does not match, so the base's members are not listed again under T.
template <class T, class = void>
struct HasReflect : std::false_type {};
template <class T>
struct HasReflect<T, std::void_t<decltype(T::Reflect(std::declval<TypeBuilder<T>&>()))>> : std::true_type {};
bool IsComponentType(const TypeInfo* base);
}  // namespace detail

template <class T>
TypeInfo& Register(std::string fullName) {
  auto info = std::make_unique<TypeInfo>();
  info->name = std::move(fullName);
  // Game.UI.Slider gets the short name Slider; a name without a dot is its own short name.
  auto dot = info->name.find_last_of('.');
  info->shortName = dot == std::string::npos ? info->name : info->name.substr(dot + 1);
  info->cpp = typeid(T);
  info->desc = &TypeOf<T>();
  info->isObject = std::is_base_of_v<Object, T>;
  using B = typename detail::BaseOf<T>::type;
  if constexpr (!std::is_void_v<B>) {
    static_assert(std::is_base_of_v<B, T>, "ReflectBase must be a base class");
    const TypeInfo* base = TypeRegistry::Get().Find(std::type_index(typeid(B)));
    if (!base) throw std::logic_error("register " + std::string(typeid(B).name()) + " before " + info->name);
    info->base = base;
    // One step up the chain. The cast can change the address when T has several bases, so p must
    // point at the T part.
    info->toBase = [](void* p) -> void* { return static_cast<B*>(static_cast<T*>(p)); };
    // The flags are copied once, so they must be set on a base before its derived classes are
    // registered.
    info->isComponent = base->isComponent;
    info->isGameObject = base->isGameObject;
    info->isDataAsset = base->isDataAsset;
  }
  info->isAbstract = std::is_abstract_v<T> || !std::is_default_constructible_v<T>;
  if constexpr (!std::is_abstract_v<T> && std::is_default_constructible_v<T>) {
    info->create = []() -> void* { return detail::MostDerived<T>(new T()); };
    // The pointer is cast straight back to T, so it must be an address such as create returns.
    info->destroy = [](void* p) { delete static_cast<T*>(p); };
    if constexpr (!std::is_base_of_v<Object, T>)
      info->createShared = [] { return std::static_pointer_cast<void>(std::make_shared<T>()); };
  }
  // Add takes ownership and leaves info empty, so the builder fills the stored entry through the
  // returned reference.
  TypeInfo& added = TypeRegistry::Get().Add(std::move(info));
  if constexpr (detail::HasReflect<T>::value) {
    TypeBuilder<T> builder(added);
    T::Reflect(builder);
  }
  return added;
}

template <class E>
EnumInfo& RegisterEnum(std::string fullName, std::vector<std::pair<std::string, std::int64_t>> values) {
  auto info = std::make_unique<EnumInfo>();
  info->name = std::move(fullName);
  info->cpp = typeid(E);
  info->values = std::move(values);
  return TypeRegistry::Get().AddEnum(std::move(info));
}

template <class T>
const TypeInfo& TypeInfoOf() {
  static const TypeInfo* cached = nullptr;
  // Only a successful lookup is kept; after a throw the next call looks again.
  if (!cached) {
    cached = TypeRegistry::Get().Find(std::type_index(typeid(T)));
    if (!cached) throw std::logic_error(std::string("type used before registration: ") + typeid(T).name());
  }
  return *cached;
}

}  // namespace engine
