#include "vars/float_expression.h"

#include <muParser.h>

#include <cctype>
#include <list>

namespace Loom::VAR {

struct FloatExpression::Impl {
  mu::Parser parser;
  // muparser keeps pointers to the bound storage; std::map nodes never move.
  std::map<std::string, double> slots;
};

FloatExpression::FloatExpression() : impl_(std::make_unique<Impl>()) {}
FloatExpression::~FloatExpression() = default;

bool FloatExpression::IsValidName(const std::string& name) {
  if (name.empty() || std::isdigit(static_cast<unsigned char>(name[0]))) return false;
  for (unsigned char c : name)
    if (!(std::isalnum(c) || c == '_')) return false;
  return true;
}

bool FloatExpression::Bind(const std::string& name, double value) {
  if (!IsValidName(name)) return false;
  auto [it, inserted] = impl_->slots.try_emplace(name, value);
  it->second = value;
  if (inserted) {
    try {
      impl_->parser.DefineVar(name, &it->second);
    } catch (const mu::Parser::exception_type&) {
      impl_->slots.erase(it);  // a built-in name such as "sin": the built-in stays
      return false;
    }
  }
  return true;
}

void FloatExpression::ClearBindings() {
  impl_->parser.ClearVar();
  impl_->slots.clear();
}

double FloatExpression::Evaluate(const std::string& text) {
  double result = 0;
  try {
    impl_->parser.SetExpr(text);
    result = impl_->parser.Eval();
  } catch (const mu::Parser::exception_type& e) {
    if (e.GetCode() == mu::ecUNASSIGNABLE_TOKEN && IsValidName(e.GetToken()))
      throw ExpressionError("Expression '" + text + "': unknown variable '" + e.GetToken() + "' at position " +
                            std::to_string(e.GetPos()));
    throw ExpressionError("Expression '" + text + "' does not parse: " + e.GetMsg());
  }
  // Division by zero is float division here, as in V_FloatValue.Divide: the result is an
  // infinity or NaN, not a failure.
  return result;
}

}  // namespace Loom::VAR
