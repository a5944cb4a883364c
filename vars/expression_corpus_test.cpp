// Replays the expression fuzzer's seed corpus: each text gives a number or a clear failure.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "vars/float_expression.h"

namespace Loom::VAR {
namespace {

TEST(ExpressionCorpusTest, SeedsEvaluateOrFailClearly) {
  FloatExpression parser;
  std::size_t files = 0;
  for (const auto& e : std::filesystem::directory_iterator(VARS_CORPUS_DIR)) {
    std::ifstream in(e.path(), std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    parser.ClearBindings();
    parser.Bind("coins", 3);
    parser.Bind("gems", 0);
    try {
      (void)parser.Evaluate(s.str());
    } catch (const ExpressionError& err) {
      EXPECT_NE(std::string(err.what()).find("Expression '"), std::string::npos) << e.path();
    }
    ++files;
  }
  EXPECT_GE(files, 6u);
}

}  // namespace
}  // namespace Loom::VAR
