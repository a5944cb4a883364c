// Conversions between dynamic Values and typed storage, driven by type descriptors.
#pragma once

#include <stdexcept>
#include <string>

#include "engine/reflect/type_desc.h"
#include "engine/reflect/value.h"

namespace engine {

// A value that does not fit the type it is given to. The message says what was expected.
class ConversionError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// How well `v` fits `d`: -1 not at all, 1 with a conversion (int to float, whole float to
// int, name to enumerator), 2 exactly. Overload resolution prefers the higher total.
int MatchScore(const TypeDesc& d, const Value& v);

// Writes `v` into storage of type `d`; throws ConversionError when it does not fit.
void StoreValue(const TypeDesc& d, void* out, const Value& v);
// Reads storage of type `d` as a Value (records and containers are boxed copies;
// shared pointers are boxed with their shared ownership).
Value LoadValue(const TypeDesc& d, const void* in);

template <class T>
T FromValue(const Value& v) {
  if constexpr (std::is_same_v<T, Value>) {
    return v;
  } else {
    T out{};
    StoreValue(TypeOf<T>(), &out, v);
    return out;
  }
}

template <class T>
Value ToValue(const T& v) {
  if constexpr (std::is_same_v<T, Value>) return v;
  else return LoadValue(TypeOf<T>(), &v);
}

// Boxes a shared record as a Value without copying it.
template <class T>
Value BoxShared(std::shared_ptr<T> p) {
  return LoadValue(TypeOf<std::shared_ptr<T>>(), &p);
}

}  // namespace engine
