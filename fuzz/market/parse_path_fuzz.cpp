// libFuzzer target: every ParsePath form on arbitrary text, against a small registry that
// holds an inventory, a market (sharing a name with the inventory) and an equipment set.
// Paths must never crash and never yield an item the named container does not hold.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "fuzz/market/parse_path_registry.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static bool ready = (Loom::MKT::fuzzing::BuildRegistry(), true);
  (void)ready;
  const std::string path(reinterpret_cast<const char*>(data), size);
  if (!Loom::MKT::fuzzing::CheckPath(path)) std::abort();
  return 0;
}
