// Calls by operation name on reflected objects, with overloads chosen by argument kind.
#pragma once

#include <span>
#include <stdexcept>
#include <string_view>

#include "engine/reflect/type_info.h"

namespace engine {

class Object;

// A call that cannot be made; the message says why (unknown operation, wrong arguments).
class CallError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// The best overload of `method` on `type` for `args`, or nullptr. `owner` receives the
// declaring class. Exact kinds beat conversions; among equals the most-derived, first
// registered wins.
const MethodInfo* ResolveOverload(const TypeInfo& type, std::string_view method, std::span<const Value> args,
                                  const TypeInfo** owner);

// Calls `method` on `target`; throws CallError when it does not exist or no overload fits,
// and lets exceptions of the operation itself through.
Value InvokeMethod(Object& target, std::string_view method, std::span<const Value> args);

// The most-derived address of an engine object, for field and method access.
void* ObjectAddress(Object& o);
// The address of `o` as its class `owner` (a class o derives from).
void* AddressAs(Object& o, const TypeInfo& owner);

// Reads and writes a field or property by name; throws CallError when there is none.
Value GetMember(Object& target, std::string_view member);
void SetMember(Object& target, std::string_view member, const Value& v);

}  // namespace engine
