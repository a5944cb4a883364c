// A synthetic translation table and scene texts of any size, shared by the benchmark and the
// test that checks the automaton against the row-by-row scan on the same corpus. Keys nest
// (a key is often a part of a longer one) and many texts match no row. Deterministic.
#pragma once

#include <string>
#include <vector>

#include "lang/dil_table.h"

namespace Loom::DIL::testing {

struct SyntheticCorpus {
  std::vector<DilRow> rows;  // 4 columns
  std::vector<std::string> labels;
};

SyntheticCorpus MakeSyntheticCorpus(std::size_t rows, std::size_t labels, unsigned seed = 42);

}  // namespace Loom::DIL::testing
