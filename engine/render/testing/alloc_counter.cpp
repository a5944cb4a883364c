/*
 * Replaces the global operator new and delete with malloc and free, adding to a per-thread tally
 * while a counter is alive on that thread.
 */
#include "engine/render/testing/alloc_counter.h"

#include <cstdlib>
#include <new>

namespace {
// Nesting depth rather than a flag, so an inner counter's end leaves the outer one counting.
thread_local int active = 0;
thread_local std::size_t counted = 0;

void* Allocate(std::size_t n) {
  if (active) ++counted;
  // malloc(0) may return null, which would be mistaken for exhausted memory; hence at least one
  // byte.
  if (void* p = std::malloc(n ? n : 1)) return p;
  throw std::bad_alloc();
}
}  // namespace

void* operator new(std::size_t n) { return Allocate(n); }
void* operator new[](std::size_t n) { return Allocate(n); }
void* operator new(std::size_t n, const std::nothrow_t&) noexcept {
  if (active) ++counted;
  return std::malloc(n ? n : 1);
}
void* operator new[](std::size_t n, const std::nothrow_t&) noexcept {
  if (active) ++counted;
  return std::malloc(n ? n : 1);
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }

namespace engine::testing {
AllocCounter::AllocCounter() {
  ++active;
  // Restarts the tally for the whole thread, including any enclosing counter.
  counted = 0;
}
AllocCounter::~AllocCounter() { --active; }
std::size_t AllocCounter::count() const { return counted; }
}  // namespace engine::testing
