// Fuzz target: the saved-form reader, on the database and on a record with one member of
// every kind (polymorphic shared items, ids and references, enums, maps, a data asset).
// Any input must either load or throw std::runtime_error; anything else is a bug.
#include <cstddef>
#include <cstdint>
#include <stdexcept>
#include <string_view>

#include "db/database.h"
#include "db/database_serializer.h"
#include "db/test_types.h"
#include "engine/log/log.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static bool ready = [] {
    engine::Log::SetCaptureStacks(false);
    Loom::DB::testing::RegisterTestTypes();
    return true;
  }();
  (void)ready;
  std::string_view text(reinterpret_cast<const char*>(data), size);
  try {
    auto db = Loom::DB::DatabaseSerializer::Deserialize<Loom::DB::Database>(text);
    // What loads must save again and read back.
    if (db) Loom::DB::DatabaseSerializer::Deserialize<Loom::DB::Database>(Loom::DB::DatabaseSerializer::Serialize(*db));
  } catch (const std::runtime_error&) {
  }
  try {
    auto holder = Loom::DB::DatabaseSerializer::Deserialize<Loom::DB::testing::TestHolder>(text);
    if (holder) Loom::DB::DatabaseSerializer::Serialize(*holder);
  } catch (const std::runtime_error&) {
  }
  return 0;
}
