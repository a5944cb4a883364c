// Test helper: counts heap allocations made through operator new on this thread while a
// counter is active (the test binary replaces the global operator new).
#pragma once

#include <cstddef>

namespace engine::testing {

class AllocCounter {
 public:
  AllocCounter();
  ~AllocCounter();
  std::size_t count() const;
};

}  // namespace engine::testing
