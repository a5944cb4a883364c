// TypeBuilder<T>: the registration calls a class makes in its static Reflect function.
//
//   static void Reflect(TypeBuilder<Slider>& t) {
//     t.Field("minValue", &Slider::minValue)
//      .Property("value", &Slider::GetValue, &Slider::SetValue)
//      .Method("SetValue", &Slider::SetValue);
//   }
#pragma once

#include <tuple>
#include <utility>

#include "engine/reflect/convert.h"
#include "engine/reflect/type_info.h"

namespace engine {

namespace detail {

// Turns a method's result into a Value. A raw pointer to an engine object is passed on as Object*
// with const dropped; other results go through the descriptor of their type.
template <class R>
Value ResultToValue(R&& r) {
  using U = std::remove_cv_t<std::remove_reference_t<R>>;
  if constexpr (std::is_pointer_v<U> && std::is_base_of_v<Object, std::remove_cv_t<std::remove_pointer_t<U>>>)
    return Value(const_cast<Object*>(static_cast<const Object*>(r)));
  else
    return ToValue<U>(r);
}

// Converts the arguments, calls f and boxes the result. It needs one entry in args per parameter
// and does not count them itself; ResolveOverload has compared the counts before InvokeMethod gets
// here.
template <class... A, class F, std::size_t... I>
Value CallWithArgs(F&& f, [[maybe_unused]] std::span<const Value> args, std::index_sequence<I...>) {
  // Parameters are held by value: (int, const std::string&) becomes a tuple of int and
  // std::string, and reference parameters bind to these copies. Brace initialisation converts from
  // left to right, and a value that does not fit throws before f runs.
  std::tuple<std::remove_cv_t<std::remove_reference_t<A>>...> converted{
      FromValue<std::remove_cv_t<std::remove_reference_t<A>>>(args[I])...};
  using R = decltype(f(std::get<I>(converted)...));
  if constexpr (std::is_void_v<R>) {
    f(std::get<I>(converted)...);
    return Value();
  } else {
    // The result is boxed while the tuple is still alive, so a method may return a reference to
    // one of its arguments.
    return ResultToValue(f(std::get<I>(converted)...));
  }
}

// Strips the types just as CallWithArgs does, so overload scoring judges the type that an argument
// is really converted to.
template <class... A>
std::vector<const TypeDesc*> ParamDescs() {
  return {&TypeOf<std::remove_cv_t<std::remove_reference_t<A>>>()...};
}

}  // namespace detail

// Fills one TypeInfo through chained calls. NotSaved, Secret and ReadFromOlderSaves change the
// entry added last, so they must come before the next one is added. The stored functions cast
// their void* straight to T, so callers must pass the address of the T part, as AddressAs does.
template <class T>
class TypeBuilder {
 public:
  explicit TypeBuilder(TypeInfo& info) : info_(info) {}
  TypeInfo& info() { return info_; }

  template <class M>
  TypeBuilder& Field(std::string name, M T::*member) {
    FieldInfo f;
    f.name = std::move(name);
    f.type = &TypeOf<M>();
    f.address = [member](void* obj) -> void* { return &(static_cast<T*>(obj)->*member); };
    info_.fields.push_back(std::move(f));
    return *this;
  }
  // The last field added is not written by the save serializer.
  TypeBuilder& NotSaved() {
    if (!info_.fields.empty()) info_.fields.back().saved = false;
    return *this;
  }
  // The last field added is a credential: loaded, never saved or written out (FieldInfo::secret).
  TypeBuilder& Secret() {
    if (!info_.fields.empty()) {
      info_.fields.back().saved = false;
      info_.fields.back().secret = true;
    }
    return *this;
  }

  // Computed property from a getter and an optional setter (member functions or lambdas
  // taking T&). `saved` marks it for the save serializer.
  template <class G, class S>
  TypeBuilder& Property(std::string name, G getter, S setter, bool saved = false) {
    using R = std::remove_cv_t<std::remove_reference_t<decltype(std::invoke(getter, std::declval<const T&>()))>>;
    PropertyInfo p;
    p.name = std::move(name);
    p.type = &TypeOf<R>();
    p.saved = saved;
    // The result is assigned, not constructed, so out must already hold an R. A getter returning
    // const std::string& makes R a std::string.
    p.get = [getter](const void* obj, void* out) { *static_cast<R*>(out) = std::invoke(getter, *static_cast<const T*>(obj)); };
    // A nullptr setter leaves p.set empty, which SetMember reports as a read-only property.
    if constexpr (!std::is_same_v<S, std::nullptr_t>)
      p.set = [setter](void* obj, const void* in) { std::invoke(setter, *static_cast<T*>(obj), *static_cast<const R*>(in)); };
    info_.properties.push_back(std::move(p));
    return *this;
  }
  // The last property added is read from older saves that carry it (never written).
  TypeBuilder& ReadFromOlderSaves() {
    if (!info_.properties.empty()) info_.properties.back().readFromOlderSaves = true;
    return *this;
  }
  // An operation every writer runs before reading the members (see TypeInfo::beforeSerialize).
  template <class C>
  TypeBuilder& BeforeSerialize(void (C::*m)()) {
    static_assert(std::is_base_of_v<C, T>);
    // There is one slot, so a second call replaces the first.
    info_.beforeSerialize = [m](void* obj) { (static_cast<T*>(obj)->*m)(); };
    return *this;
  }

  template <class G>
  TypeBuilder& ReadOnly(std::string name, G getter) { return Property(std::move(name), getter, nullptr); }

  template <class R, class C, class... A>
  TypeBuilder& Method(std::string name, R (C::*m)(A...)) {
    static_assert(std::is_base_of_v<C, T>);
    return AddMethod<R, A...>(std::move(name), false, [m](void* obj, std::span<const Value> args) {
      // decltype(auto) keeps a reference result a reference, so nothing is copied before
      // ResultToValue sees it. The method may belong to a base of T, but obj has to be cast to T
      // first.
      auto f = [&](auto&&... a) -> decltype(auto) { return (static_cast<T*>(obj)->*m)(std::forward<decltype(a)>(a)...); };
      return detail::CallWithArgs<A...>(f, args, std::index_sequence_for<A...>{});
    });
  }
  template <class R, class C, class... A>
  TypeBuilder& Method(std::string name, R (C::*m)(A...) const) {
    static_assert(std::is_base_of_v<C, T>);
    return AddMethod<R, A...>(std::move(name), false, [m](void* obj, std::span<const Value> args) {
      auto f = [&](auto&&... a) -> decltype(auto) { return (static_cast<const T*>(obj)->*m)(std::forward<decltype(a)>(a)...); };
      return detail::CallWithArgs<A...>(f, args, std::index_sequence_for<A...>{});
    });
  }
  template <class R, class... A>
  TypeBuilder& Static(std::string name, R (*fn)(A...)) {
    // The object address is ignored, though InvokeMethod still needs a target to look the method
    // up on.
    return AddMethod<R, A...>(std::move(name), true, [fn](void*, std::span<const Value> args) {
      auto f = [&](auto&&... a) -> decltype(auto) { return fn(std::forward<decltype(a)>(a)...); };
      return detail::CallWithArgs<A...>(f, args, std::index_sequence_for<A...>{});
    });
  }

 private:
  template <class R, class... A, class F>
  TypeBuilder& AddMethod(std::string name, bool isStatic, F invoke) {
    MethodInfo m;
    m.name = std::move(name);
    using RU = std::remove_cv_t<std::remove_reference_t<R>>;
    m.result = &TypeOf<std::conditional_t<std::is_pointer_v<RU>, RU, RU>>();
    m.params = detail::ParamDescs<A...>();
    m.isStatic = isStatic;
    m.invoke = std::move(invoke);
    // Entries are appended, so registering a name twice adds an overload and replaces nothing.
    info_.methods.push_back(std::move(m));
    return *this;
  }

  TypeInfo& info_;
};

}  // namespace engine
