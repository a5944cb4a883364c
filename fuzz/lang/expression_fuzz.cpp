// Any text evaluated as an expression with a few bound names: a number or an
// ExpressionError, nothing else.
#include <cstdint>
#include <string>

#include "vars/float_expression.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static Loom::VAR::FloatExpression parser;
  const std::string text(reinterpret_cast<const char*>(data), size);
  parser.ClearBindings();
  parser.Bind("coins", 3);
  parser.Bind("gems", 0);
  try {
    (void)parser.Evaluate(text);
  } catch (const Loom::VAR::ExpressionError&) {
  }
  return 0;
}
