// Fuzz target: any bytes given to the resource-package reader are either refused with a reason
// or give a package whose every listed file reads back.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "presentation/resource_package.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string error;
  auto pkg = Loom::Presentation::ResourcePackage::Parse(std::vector<std::uint8_t>(data, data + size), error);
  if (!pkg) {
    if (error.empty()) std::abort();  // a refusal always says why
    return 0;
  }
  for (const auto& name : pkg->Names())
    if (!pkg->Read(name)) std::abort();
  return 0;
}
