// The automaton and the row-by-row scan agree on the benchmark's corpus, row for row.
#include "lang/synthetic_corpus.h"

#include <gtest/gtest.h>

namespace Loom::DIL {
namespace {

TEST(SyntheticCorpusTest, AutomatonMatchesTheRowByRowScan) {
  auto corpus = testing::MakeSyntheticCorpus(5000, 5000);
  DilTable table(corpus.rows);
  int matched = 0;
  for (const auto& label : corpus.labels) {
    const int fast = table.Match(label);
    ASSERT_EQ(fast, table.MatchNaive(label)) << label;
    if (fast >= 0) {
      ++matched;
      ASSERT_EQ(table.Parse(label, fast, 1, false), table.Parse(label, table.MatchNaive(label), 1, false));
    }
  }
  EXPECT_GT(matched, 3000);
  EXPECT_LT(matched, 5000);
}

}  // namespace
}  // namespace Loom::DIL
