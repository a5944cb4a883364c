// Counts heap allocations of the whole process (benchmarks link alloc_counter.cpp, which
// replaces the global operator new).
#pragma once

#include <cstdint>

namespace bench {
std::uint64_t Allocations();
}
