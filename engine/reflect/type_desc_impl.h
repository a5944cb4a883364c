// Template machinery behind TypeOf<T>(). Not for direct use.
#pragma once

#include <type_traits>

#include "engine/core/handle.h"

namespace engine {

namespace detail {
const TypeInfo* FindClassByCpp(std::type_index t);
const EnumInfo* FindEnumByCpp(std::type_index t);
std::string ClassDisplayName(std::type_index t);
const TypeInfo* ClassOfDynamic(const std::type_info& t);

// std::vector, and any class that reflects as a list: it declares `ReflectListElement` and
// offers size(), ReflectAt(i) (a writable element), emplace_back() and clear().
template <class T, class = void> struct IsVector : std::false_type {};
template <class E, class A> struct IsVector<std::vector<E, A>, void> : std::true_type { using Elem = E; };
template <class T>
struct IsVector<T, std::void_t<typename T::ReflectListElement>> : std::true_type { using Elem = typename T::ReflectListElement; };
// Matches string keys only; a std::map with another key type is not described as a Map.
template <class T> struct IsStdMap : std::false_type {};
template <class V, class C, class A> struct IsStdMap<std::map<std::string, V, C, A>> : std::true_type { using Elem = V; };
template <class T> struct IsOrderedMap : std::false_type {};
template <class V> struct IsOrderedMap<OrderedMap<V>> : std::true_type { using Elem = V; };
template <class T> struct IsShared : std::false_type {};
template <class P> struct IsShared<std::shared_ptr<P>> : std::true_type { using Elem = P; };
template <class T> struct IsHandle : std::false_type {};
template <class P> struct IsHandle<Handle<P>> : std::true_type { using Elem = P; };
// The class behind a reference: const Slider* and Slider* both give Slider.
template <class T> struct RefTarget { using type = std::remove_cv_t<std::remove_pointer_t<T>>; };
template <class P> struct RefTarget<Handle<P>> { using type = P; };

// Most-derived address of a (possibly polymorphic) object.
template <class P>
void* MostDerived(P* p) {
  // The cast to void* finds the start of the complete object even when p points at a base part of
  // it. A class without virtual functions offers no such lookup, so its address stands as it is.
  if constexpr (std::is_polymorphic_v<P>) return dynamic_cast<void*>(p);
  else return p;
}
template <class P>
const std::type_info& DynamicType(const P* p) {
  // typeid(*p) reads the runtime class and needs a non-null p, which ptrGet makes sure of. Without
  // virtual functions only the declared class can be known.
  if constexpr (std::is_polymorphic_v<P>) return typeid(*p);
  else return typeid(P);
}
// Up-casts a most-derived pointer of class `from` to the registered class `to`.
void* UpcastRaw(void* p, const TypeInfo* from, const TypeInfo* to);
std::shared_ptr<void> UpcastShared(std::shared_ptr<void> p, const TypeInfo* from, const TypeInfo* to);
}  // namespace detail

// Picks the kind of a C++ type at compile time and stores lambdas that cast void* back to T.
// Functions belonging to other kinds stay empty, so look at kind before calling one, and pass only
// storage that really holds a T.
template <class T>
struct DescMaker {
  // Branch order matters: strings, JSON, lists, maps, shared pointers and handles are classes too,
  // so Record comes last and takes what remains. A type that no branch accepts keeps the default
  // kind Void.
  static void Fill(TypeDesc& d) {
    d.cpp = typeid(T);
    // Both functions stay empty for a type that cannot be default-constructed or copy-assigned,
    // such as an abstract class behind a shared_ptr.
    if constexpr (!std::is_void_v<T> && std::is_default_constructible_v<T> && std::is_copy_assignable_v<T>) {
      d.makeDefault = [] { return std::static_pointer_cast<void>(std::make_shared<T>()); };
      d.copy = [](void* dst, const void* src) { *static_cast<T*>(dst) = *static_cast<const T*>(src); };
    }
    if constexpr (std::is_void_v<T>) {
      d.kind = TypeKind::Void; d.name = "void";
    } else if constexpr (std::is_same_v<T, bool>) {
      d.kind = TypeKind::Bool; d.name = "bool";
    } else if constexpr (std::is_same_v<T, std::int32_t>) {
      d.kind = TypeKind::Int32; d.name = "int";
    } else if constexpr (std::is_same_v<T, std::int64_t>) {
      d.kind = TypeKind::Int64; d.name = "long";
    } else if constexpr (std::is_same_v<T, float>) {
      d.kind = TypeKind::Float; d.name = "float";
    } else if constexpr (std::is_same_v<T, double>) {
      d.kind = TypeKind::Double; d.name = "double";
    } else if constexpr (std::is_same_v<T, std::string>) {
      d.kind = TypeKind::String; d.name = "string";
    } else if constexpr (std::is_same_v<T, nlohmann::ordered_json>) {
      d.kind = TypeKind::Json; d.name = "json";
    } else if constexpr (std::is_same_v<T, EventList>) {
      d.kind = TypeKind::Events; d.name = "EventList";
    } else if constexpr (std::is_enum_v<T>) {
      d.kind = TypeKind::Enum;
      d.classCpp = typeid(T);
      d.name = "enum";
      d.enumGet = [](const void* p) { return static_cast<std::int64_t>(*static_cast<const T*>(p)); };
      d.enumSet = [](void* p, std::int64_t v) { *static_cast<T*>(p) = static_cast<T>(v); };
    } else if constexpr (detail::IsVector<T>::value) {
      using E = typename detail::IsVector<T>::Elem;
      d.kind = TypeKind::List;
      d.element = &TypeOf<E>();
      // Names nest: std::vector<std::int32_t> is list<int>, and a vector of those is
      // list<list<int>>.
      d.name = "list<" + d.element->name + ">";
      d.listSize = [](const void* p) { return static_cast<const T*>(p)->size(); };
      // For a std::vector the index is not checked, so i must be below listSize, and an address
      // obtained here can go stale once listAppend makes the vector grow.
      if constexpr (requires { typename T::ReflectListElement; })
        d.listAt = [](void* p, std::size_t i) -> void* { return static_cast<T*>(p)->ReflectAt(i); };
      else
        d.listAt = [](void* p, std::size_t i) -> void* { return &(*static_cast<T*>(p))[i]; };
      d.listAppend = [](void* p) -> void* { return &static_cast<T*>(p)->emplace_back(); };
      d.listClear = [](void* p) { static_cast<T*>(p)->clear(); };
    } else if constexpr (detail::IsStdMap<T>::value || detail::IsOrderedMap<T>::value) {
      using E = typename T::mapped_type;
      d.kind = TypeKind::Map;
      d.ordered = detail::IsOrderedMap<T>::value;
      d.element = &TypeOf<E>();
      d.name = "map<" + d.element->name + ">";
      d.mapSize = [](const void* p) { return static_cast<const T*>(p)->size(); };
      d.mapForEach = [](void* p, const std::function<void(const std::string&, void*)>& f) {
        for (auto& [k, v] : *static_cast<T*>(p)) f(k, &v);
      };
      // An existing element is returned as it is. In an OrderedMap, adding a key can move the
      // entries, so addresses of other elements may go stale.
      d.mapInsert = [](void* p, const std::string& k) -> void* { return &(*static_cast<T*>(p))[k]; };
      d.mapClear = [](void* p) { static_cast<T*>(p)->clear(); };
    } else if constexpr (detail::IsShared<T>::value) {
      using P = typename detail::IsShared<T>::Elem;
      d.kind = TypeKind::SharedPtr;
      d.classCpp = typeid(P);
      d.element = &TypeOf<P>();
      d.name = d.element->name;
      d.ptrGet = [](const void* p, const TypeInfo** cls) -> void* {
        const auto& sp = *static_cast<const T*>(p);
        // An empty pointer gives a null class. For a held object the class is looked up by runtime
        // type, so it is null as well when that class was never registered.
        if (!sp) { *cls = nullptr; return nullptr; }
        *cls = detail::ClassOfDynamic(detail::DynamicType<P>(sp.get()));
        return detail::MostDerived<P>(sp.get());
      };
      d.ptrShared = [](const void* p) {
        const auto& sp = *static_cast<const T*>(p);
        // Aliasing pointer at the most-derived address, sharing ownership.
        return std::shared_ptr<void>(sp, sp ? detail::MostDerived<P>(sp.get()) : nullptr);
      };
      d.ptrSet = [](void* p, std::shared_ptr<void> obj, const TypeInfo* cls) {
        auto& sp = *static_cast<T*>(p);
        // An empty obj clears the pointer, whatever cls says.
        if (!obj) { sp.reset(); return; }
        // obj arrives at the most-derived address of a cls. It has to be shifted to the P part
        // here, because the static cast below takes the address as it is and would be wrong for a
        // P that does not sit at the start of the object.
        auto up = detail::UpcastShared(std::move(obj), cls, detail::FindClassByCpp(typeid(P)));
        sp = std::static_pointer_cast<P>(up);
      };
    } else if constexpr (detail::IsHandle<T>::value || (std::is_pointer_v<T> && std::is_base_of_v<Object, std::remove_cv_t<std::remove_pointer_t<T>>>)) {
      using P = typename detail::RefTarget<T>::type;
      d.kind = TypeKind::ObjectRef;
      d.classCpp = typeid(P);
      d.name = detail::ClassDisplayName(typeid(P));
      d.refGet = [](const void* p) -> Object* {
        if constexpr (detail::IsHandle<T>::value) return static_cast<const T*>(p)->get();
        else return const_cast<P*>(*static_cast<const T*>(p));
      };
      d.refSet = [](void* p, Object* o) {
        P* typed = o ? dynamic_cast<P*>(o) : nullptr;
        // Null passes and clears the reference. An object of another class leaves the storage
        // unchanged, and false tells the caller.
        if (o && !typed) return false;
        *static_cast<T*>(p) = typed;
        return true;
      };
    } else if constexpr (std::is_class_v<T>) {
      // Fields are not visited, so describing a class does not recurse into its members, and a
      // class may hold a list of itself. The name is the C++ one, as the class may not be
      // registered yet.
      d.kind = TypeKind::Record;
      d.classCpp = typeid(T);
      d.name = detail::ClassDisplayName(typeid(T));
    }
  }
};

template <class T>
const TypeDesc& TypeOf() {
  using U = std::remove_cv_t<std::remove_reference_t<T>>;
  // Initialised once, even when several threads ask at the same time. Fill calls TypeOf for
  // element types, so nested types are described on the way.
  static const TypeDesc* desc = [] {
    auto* d = new TypeDesc;  // lives for the process
    DescMaker<U>::Fill(*d);
    return d;
  }();
  return *desc;
}

}  // namespace engine
