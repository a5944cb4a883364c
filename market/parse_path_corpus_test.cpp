// Replays the ParsePath fuzz corpus (seeds and any crash reproducers added to it).
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "fuzz/market/parse_path_registry.h"
#include "market/market_test_fixture.h"

namespace Loom::MKT::testing {
namespace {

using ParsePathCorpus = MarketFixture;

TEST_F(ParsePathCorpus, EveryEntryParsesConsistently) {
  fuzzing::BuildRegistry();
  int n = 0;
  for (const auto& e : std::filesystem::directory_iterator(MARKET_CORPUS_DIR)) {
    std::ifstream in(e.path(), std::ios::binary);
    std::string text((std::istreambuf_iterator<char>(in)), {});
    EXPECT_TRUE(fuzzing::CheckPath(text)) << e.path();
    ++n;
  }
  EXPECT_GE(n, 10);
}

}  // namespace
}  // namespace Loom::MKT::testing
