// FloatExpression: the arithmetic evaluator behind V_FloatValue.Set and V_Vector3Value.SetX/Y/Z.
//
// Numbers, + - * /, parentheses, unary minus and named values. Names are bound by the caller
// right before each evaluation (Bind), so a name always reads the variable's value at that
// moment; binding a name again replaces it. Built on muparser; one evaluator per variable
// asset. Main thread only.
//
// Failures throw ExpressionError with a message meant for the log: text that does not parse,
// or a name nobody bound. Division by zero is float division (an infinity or NaN).
#pragma once

#include <map>
#include <memory>
#include <stdexcept>
#include <string>

namespace Loom::VAR {

class ExpressionError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

class FloatExpression {
 public:
  FloatExpression();
  ~FloatExpression();
  FloatExpression(const FloatExpression&) = delete;
  FloatExpression& operator=(const FloatExpression&) = delete;

  // Makes `name` known with `value` for the next evaluations. Names muparser cannot take
  // (spaces, leading digits, ...) are refused with false; they simply stay unknown.
  bool Bind(const std::string& name, double value);
  // Forgets every bound name.
  void ClearBindings();

  // Evaluates `text`; throws ExpressionError.
  double Evaluate(const std::string& text);

  // Whether `name` can be bound (letters, digits and '_', not starting with a digit).
  static bool IsValidName(const std::string& name);

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace Loom::VAR
