// Internal to the serializer: the allocator type its RapidJSON reader and writer use, and the
// one fix of RapidJSON 1.1.0 they need. Include this before any other RapidJSON header.
//
// RapidJSON's internal stack compares `stackTop_ + n` with its end before it has allocated
// anything, which is arithmetic on a null pointer: undefined behaviour that the sanitizers
// report on every parse. Its growth check is redone here for the serializer's own allocator
// type only (a distinct type, so no other user of RapidJSON is affected).
#pragma once

#include <rapidjson/allocators.h>
#include <rapidjson/internal/stack.h>

#include <cstddef>

namespace Loom::DB::detail {
struct JsonAllocator : rapidjson::CrtAllocator {};
}  // namespace Loom::DB::detail

namespace rapidjson::internal {

template <>
template <typename T>
inline void Stack<Loom::DB::detail::JsonAllocator>::Reserve(size_t count) {
  if (RAPIDJSON_UNLIKELY(static_cast<std::ptrdiff_t>(sizeof(T) * count) > stackEnd_ - stackTop_)) Expand<T>(count);
}

}  // namespace rapidjson::internal
