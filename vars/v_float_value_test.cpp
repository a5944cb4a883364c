/*
 * Exercises float variables through the fixture: registration, expressions, direct arithmetic and
 * calls by name. Passing false to Make keeps an asset out of the registry, which is how a test
 * gets a target that expressions cannot see. Failure cases check part of the exception text and
 * also that the target kept its earlier value.
 */
#include "vars/v_float_value.h"

#include <cmath>

#include "engine/platform/captured_log.h"
#include "engine/reflect/invoke.h"
#include "vars/v_string_value.h"
#include "vars/vars_test_fixture.h"

namespace Loom::VAR {
namespace {

using testing::VarsTest;
using FloatTest = VarsTest;

TEST_F(FloatTest, DuplicateNameKeepsTheFirstAndLogsOnce) {
  // The capture must exist before the assets are made, because the duplicate error is logged while
  // the second one is being created.
  engine::CapturedLog log;
  V_FloatValue* first = Make<V_FloatValue>("coins");
  V_FloatValue* second = Make<V_FloatValue>("coins");
  EXPECT_EQ(log.Count(engine::LogType::Error), 1u);
  EXPECT_TRUE(log.Has(engine::LogType::Error, {"Duplicate FloatValue for database store!"}));
  EXPECT_EQ(V_FloatValue::Values().at("coins").get(), first);
  EXPECT_NE(V_FloatValue::Values().at("coins").get(), second);
}

TEST_F(FloatTest, ExpressionsReadStoredVariablesAtEvaluationTime) {
  V_FloatValue* coins = Make<V_FloatValue>("coins");
  V_FloatValue* gems = Make<V_FloatValue>("gems");
  V_FloatValue* target = Make<V_FloatValue>("target", false);
  coins->Value = 3;
  target->Set("coins*2");
  EXPECT_FLOAT_EQ(target->Value, 6);
  coins->Value = 10;
  gems->Value = 4;
  // With coins 10 and gems 4 this is -(14) / 2 + 1 = -7 + 1 = -6, which covers the leading minus,
  // the brackets and operator order.
  target->Set("-(coins + gems) / 2 + 1");
  EXPECT_FLOAT_EQ(target->Value, -6);
  target->Set("coins+10");
  EXPECT_FLOAT_EQ(target->Value, 20);
}

TEST_F(FloatTest, UnstoredVariablesAreNotKnownToExpressions) {
  Make<V_FloatValue>("hidden", false)->Value = 5;
  V_FloatValue* target = Make<V_FloatValue>("target", false);
  target->Value = 1;
  try {
    target->Set("hidden + 1");
    // FAIL leaves the test at once, so it is reached only when Set did not throw.
    FAIL() << "expected a failure";
  } catch (const ExpressionError& e) {
    EXPECT_NE(std::string(e.what()).find("unknown variable 'hidden'"), std::string::npos) << e.what();
  }
  EXPECT_FLOAT_EQ(target->Value, 1);  // left as it was
}

TEST_F(FloatTest, BadExpressionsFailClearlyAndLeaveTheValue) {
  V_FloatValue* coins = Make<V_FloatValue>("coins");
  coins->Value = 2;
  V_FloatValue* target = Make<V_FloatValue>("target", false);
  target->Value = 7;
  struct Case {
    const char* text;
    const char* says;
  } cases[] = {
      {"2 +* 3", "does not parse"},
      {"(1 + 2", "does not parse"},
      {"", "does not parse"},
      {"price * 2", "unknown variable 'price'"},
  };
  // The cases share one target that is not reset, and ADD_FAILURE lets the loop go on, so every
  // text is tried even after one fails.
  for (const auto& c : cases) {
    try {
      target->Set(c.text);
      ADD_FAILURE() << c.text << " gave " << target->Value;
    } catch (const ExpressionError& e) {
      EXPECT_NE(std::string(e.what()).find(c.says), std::string::npos) << c.text << ": " << e.what();
    }
    EXPECT_FLOAT_EQ(target->Value, 7) << c.text;
  }
}

// Division by zero in an expression is float division, as Divide(0) is: an infinity or NaN.
TEST_F(FloatTest, DivisionByZeroGivesInfinityAsDivideDoes) {
  Make<V_FloatValue>("coins")->Value = 2;
  V_FloatValue* target = Make<V_FloatValue>("target", false);
  V_FloatValue* divided = Make<V_FloatValue>("divided", false);
  // The dividend repeats the numerator of each text, so that Divide can produce the expected
  // result. With coins at 2, "-1 / (coins - 2)" is -1 / 0, negative infinity.
  struct Case {
    const char* text;
    float dividend;
  } cases[] = {{"1/0", 1}, {"coins / 0", 2}, {"-1 / (coins - 2)", -1}, {"0/0", 0}};
  for (const auto& c : cases) {
    // Resetting to 7 matters because the first two cases both give positive infinity: without it,
    // a Set that stored nothing could pass on the leftover.
    target->Value = 7;
    ASSERT_NO_THROW(target->Set(c.text)) << c.text;
    divided->Value = c.dividend;
    // The literal must be 0.0f. A plain 0 converts equally well to float and to a null pointer,
    // which makes the overloaded call ambiguous.
    divided->Divide(0.0f);
    // NaN is unequal even to itself, so EXPECT_EQ would fail for 0/0 and that case needs isnan.
    if (std::isnan(divided->Value)) EXPECT_TRUE(std::isnan(target->Value)) << c.text;
    else EXPECT_EQ(target->Value, divided->Value) << c.text;
  }
  // Depends on 0/0 being the last case in the array.
  EXPECT_EQ(target->Value == target->Value, false);  // 0/0 left NaN
}

TEST_F(FloatTest, SetFromAStringVariable) {
  Make<V_FloatValue>("coins")->Value = 4;
  auto* text = Make<V_StringValue>("expr", false);
  text->Value = "coins * coins";
  V_FloatValue* target = Make<V_FloatValue>("target", false);
  target->Set(text);
  EXPECT_FLOAT_EQ(target->Value, 16);
}

TEST_F(FloatTest, ArithmeticAndComparisons) {
  V_FloatValue* v = Make<V_FloatValue>("v", false);
  V_FloatValue* other = Make<V_FloatValue>("o", false);
  other->Value = 2;
  v->Value = 10;
  // The steps run 10 + 5 = 15, 15 - 2 = 13, 13 * 2 = 26 and 26 / 2 = 13, alternating number and
  // variable operands.
  v->Sum(5);
  v->Minus(other);
  v->Multiply(2);
  v->Divide(other);
  EXPECT_FLOAT_EQ(v->Value, 13);
  v->Divide(0.0f);
  EXPECT_TRUE(std::isinf(v->Value));  // plain division follows float rules

  v->Value = 7;
  EXPECT_TRUE(v->LessThen(5));  // the same test as GreaterThen
  v->Value = 3;
  EXPECT_FALSE(v->LessThen(5));
  EXPECT_TRUE(v->GreaterOrEqual(5));  // the same test as LessOrEqual
  EXPECT_TRUE(v->LessOrEqual(3));
  EXPECT_FALSE(v->GreaterThen(3));
  EXPECT_TRUE(v->Equals(3.0f));
  EXPECT_FALSE(v->Equals(other));
  // A null variable compares as false instead of being dereferenced. The cast picks the pointer
  // overload explicitly.
  EXPECT_FALSE(v->Equals(static_cast<V_FloatValue*>(nullptr)));
}

TEST_F(FloatTest, CallsByNameReachTheOneArgumentForms) {
  V_FloatValue* v = Make<V_FloatValue>("v", false);
  V_FloatValue* other = Make<V_FloatValue>("o", false);
  other->Value = 4;
  engine::Value args[] = {engine::Value(3)};
  engine::InvokeMethod(*v, "Sum", args);
  // Passed as an engine::Object pointer, the argument reaches the variable form of Sum: 0 + 3 from
  // the first call, then + 4, makes 7.
  engine::Value objArgs[] = {engine::Value(static_cast<engine::Object*>(other))};
  engine::InvokeMethod(*v, "Sum", objArgs);
  EXPECT_FLOAT_EQ(v->Value, 7);
  engine::Value text[] = {engine::Value("(1 + 6) * 2")};
  engine::InvokeMethod(*v, "Set", text);
  EXPECT_FLOAT_EQ(v->Value, 14);
  // Value is 14 by now, so 14 > 20 is false. The argument is a double, while the integer 3 above
  // reached the same kind of float parameter.
  engine::Value less[] = {engine::Value(20.0)};
  EXPECT_FALSE(engine::InvokeMethod(*v, "GreaterThen", less).AsBool());
}

}  // namespace
}  // namespace Loom::VAR
