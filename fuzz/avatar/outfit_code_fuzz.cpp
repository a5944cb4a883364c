// Outfit codes come from anyone's clipboard. Whatever the text, reading it must not crash; a
// code that reads must describe a complete outfit, and writing that outfit again and reading
// the result must give the same outfit (so a shared code never drifts).
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "avatar/outfit_code.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  namespace OC = Loom::Avatar::OutfitCode;
  auto dec = OC::Decode(std::string_view(reinterpret_cast<const char*>(data), size));
  if (!dec) {
    if (dec.outfit || dec.error.empty()) std::abort();
    return 0;
  }
  for (auto part : Loom::Avatar::GirlData::PartNames())
    if (!dec.outfit->Has(part)) std::abort();
  auto again = OC::Encode(*dec.outfit);
  if (!again) std::abort();
  auto back = OC::Decode(again.code);
  if (!back || !(*back.outfit == *dec.outfit)) std::abort();
  return 0;
}
