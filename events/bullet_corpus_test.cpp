// Replays the fuzz seed corpus of the bullet grammar through the fuzz target itself, so the
// invariants it checks run in every test pass (a violation aborts the test binary).
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size);

namespace {

TEST(BulletCorpus, EverySeedKeepsTheGrammarInvariants) {
  std::size_t seen = 0;
  for (const auto& entry : std::filesystem::directory_iterator(EVENTS_CORPUS_DIR)) {
    std::ifstream in(entry.path(), std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_EQ(LLVMFuzzerTestOneInput(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()), 0)
        << entry.path();
    ++seen;
  }
  EXPECT_GE(seen, 10u);
}

}  // namespace
