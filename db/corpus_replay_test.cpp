// Replays every file of the fuzzers' seed corpus through the saved-form reader: each either
// loads or fails with a clean error, never a crash.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "db/database.h"
#include "db/database_serializer.h"
#include "db/test_types.h"

namespace Loom::DB {
namespace {

TEST(CorpusReplayTest, EveryCorpusFileIsReadSafely) {
  testing::RegisterTestTypes();
  std::size_t files = 0, loaded = 0;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(DB_CORPUS_DIR)) {
    if (!entry.is_regular_file()) continue;
    std::ifstream in(entry.path(), std::ios::binary);
    std::stringstream buffer;
    buffer << in.rdbuf();
    const std::string text = buffer.str();
    ++files;
    for (int target = 0; target < 2; ++target) {
      try {
        if (target == 0)
          DatabaseSerializer::Deserialize<Database>(text);
        else
          DatabaseSerializer::Deserialize<testing::TestHolder>(text);
        ++loaded;
      } catch (const std::runtime_error& e) {
        EXPECT_GT(std::string(e.what()).size(), 0u) << entry.path();
      }
    }
  }
  EXPECT_GE(files, 5u) << "the seed corpus is missing";
  EXPECT_GT(loaded, 0u);
}

}  // namespace
}  // namespace Loom::DB
