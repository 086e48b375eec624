/*
 * Checks the expression evaluator in its real and integer forms against one table, then its
 * limits, its operator table and the engineering notation of numbers. Each table row is run
 * through both forms, which must return the same code. Results are preset to a marker value, so
 * the tests also see whether a failed evaluation left the caller's variable alone. Overflow is
 * tested apart, because there the two forms differ.
 */
#include "spice/expression.h"

#include <gtest/gtest.h>

#include <climits>

#include "testkit/test_files.h"

namespace {

struct Case {
  const char* text;
  // 0 is success; 1 stands for empty text, a missing operand or unbalanced parentheses, 3 for
  // characters that form no number or operator, and 4 for a failed calculation or values left
  // over.
  int code;
  double real;  // expected real result (when written)
  int integer;  // expected integer result (when written)
};

// Results are checked only for codes 0 and left-over values.
const Case kCases[] = {
    {"10k", 0, 10000, 10000},
    {"10K", 0, 10000, 10000},
    {"1.5MEG", 0, 1.5e6, 1000000},
    {"1.5meg", 0, 1.5e6, 1000000},
    {"1.5K", 0, 1500, 1000},  // the integer form truncates each number first
    {"5K*2", 3, 0, 0},        // the run K* is no operator
    {"(3+2)*4", 0, 20, 20},
    {"3+2*4", 0, 11, 11},
    {"-5", 0, -5, -5},
    {"2*(-5)", 0, -10, -10},
    {"(1+2", 1, 0, 0},
    {"1+2)", 1, 0, 0},
    {"5+", 1, 0, 0},
    {"5 3", 4, 3, 3},
    {"1.2.3", 3, 0, 0},
    {"7\\2", 0, 3, 3},
    {"7/2", 0, 3.5, 3},
    {"1 != 2", 0, 1, 1},
    {"2 <= 1", 0, 0, 0},
    {"1 && 0", 0, 0, 0},
    {"1 || 0", 0, 1, 1},
    {"6 & 3", 0, 2, 2},
    {"6 | 3", 0, 7, 7},
    {"6 ^ 3", 0, 5, 5},
    {"6 !& 3", 0, -3, -3},
    {"6 !| 3", 0, -8, -8},
    {"1 << 33", 0, 2, 2},   // shift count modulo 32
    {"-8 >> 1", 0, -4, -4},  // arithmetic shift
    {"7.9 % 2", 0, 1, 1},
    {"10MIL", 0, 0.0254 / 1000 * 10, 0},
    {"2U", 0, 2e-6, 0},
    {"10K-5", 3, 0, 0},        // the run K- is no operator
    {"10K - 5", 0, 9995, 9995},  // a binary operator behind a unit suffix stays binary
    {"(2K)*3", 0, 6000, 6000},
    {"-5K", 0, -5000, -5000},
    {"2 x", 3, 0, 0},
    {"E-", 3, 0, 0},
    {"!", 3, 0, 0},
    {".", 3, 0, 0},
    {"", 1, 0, 0},
    {"   ", 1, 0, 0},
    {"()", 1, 0, 0},
    {"5/0", 4, 0, 0},
    {"5\\0", 4, 0, 0},
    {"5%0", 4, 0, 0},
};

class Expressions : public ::testing::TestWithParam<Case> {};

// Two rows worked out: 6 !& 3 inverts 6 & 3 = 2 to -3, and 6 !| 3 inverts 6 | 3 = 7 to -8.
TEST_P(Expressions, RealAndIntegerForms) {
  const Case& c = GetParam();
  double real = -12345;
  EXPECT_EQ(EvaluateRealExpression(c.text, &real), c.code) << c.text;
  // Code 4 has two outcomes: "5 3" leaves a value over and still writes 3, while a division by
  // zero writes nothing. A nonzero expected value tells them apart.
  if (c.code == 0 || (c.code == 4 && c.real != 0))
    EXPECT_DOUBLE_EQ(real, c.real) << c.text;
  else
    EXPECT_EQ(real, -12345) << c.text << ": the result is written only on success";

  int integer = -12345;
  int intCode = EvaluateIntExpression(c.text, &integer);
  // Suffixes below 1 truncate to 0 in the integer form, which is still a success.
  EXPECT_EQ(intCode, c.code) << c.text;
  if (intCode == 0 || (intCode == 4 && c.integer != 0)) {
    EXPECT_EQ(integer, c.integer) << c.text;
  }
}

INSTANTIATE_TEST_SUITE_P(Table, Expressions, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<Case>& info) {
                           return testkit::RowName(info.index, info.param.text);
                         });

TEST(Expressions, MilFactorIsTheQuotientOfTheDivision) {
  double value = 0;
  ASSERT_EQ(EvaluateRealExpression("1MIL", &value), 0);
  // Compared exactly, since EXPECT_DOUBLE_EQ would let a factor pass that is off in the last bits.
  EXPECT_EQ(value, 0.0254 / 1000);
}

TEST(Expressions, IntegerFormReportsValuesThatDoNotFit) {
  int value = 7;
  EXPECT_EQ(EvaluateIntExpression("2147483647+1", &value), 4);
  EXPECT_EQ(EvaluateIntExpression("65536*65536", &value), 4);
  EXPECT_EQ(EvaluateIntExpression("3000000000", &value), 4);
  EXPECT_EQ(EvaluateIntExpression("3G", &value), 4);
  EXPECT_EQ(EvaluateIntExpression("0-2147483647-1", &value), 0);
  EXPECT_EQ(value, INT_MIN);
  value = 7;
  // INT_MIN / -1 would be 2147483648, one more than an int holds, and is undefined in C++, so it
  // has to be caught before dividing.
  EXPECT_EQ(EvaluateIntExpression("(0-2147483647-1)/(0-1)", &value), 4);
  EXPECT_EQ(value, 7);
  double real = 0;
  EXPECT_EQ(EvaluateRealExpression("3G", &real), 0);
  EXPECT_EQ(real, 3e9);
  EXPECT_EQ(EvaluateRealExpression("3G % 2", &real), 4);  // bitwise operands must fit in 32 bits
  EXPECT_EQ(EvaluateRealExpression("3G & 1", &real), 4);
}

// The limit is about 1.8e308. It is passed by a literal (1e400), by a suffix (1e300 times 1e12)
// and by a product of two values that fit (1e200 squared).
TEST(Expressions, RealFormReportsValuesBeyondTheDoubleRange) {
  double value = 7;
  const std::string huge = "1" + std::string(400, '0');
  EXPECT_EQ(EvaluateRealExpression(huge, &value), 4);
  EXPECT_EQ(EvaluateRealExpression("1" + std::string(300, '0') + "T", &value), 4);
  EXPECT_EQ(EvaluateRealExpression("1" + std::string(200, '0') + "*1" + std::string(200, '0'), &value), 4);
  EXPECT_EQ(value, 7);
}

TEST(Expressions, OperatorTable) {
  EXPECT_STREQ(kExpressionOperators[0].text, "FPNUMILKEGT<>=*/%+-^&|\\!");
  EXPECT_STREQ(kExpressionOperators[8].text, "MEG");
  EXPECT_EQ(kExpressionOperators[8].kind, 1);
  EXPECT_STREQ(kExpressionOperators[25].text, "!&");
  EXPECT_EQ(kExpressionOperators[25].precedence, 15);
  EXPECT_STREQ(kExpressionOperators[31].text, "<=");
  EXPECT_EQ(kExpressionOperators[31].precedence, 13);
}

// The large suffixes apply only above their factor: 1000 stays 1000.000000 and 1e6 is 1000K, while
// 4700 becomes 4.7K. Zero and negative numbers end at the smallest suffix, F, so -5 is divided by
// 1e-15.
TEST(EngineeringText, Rows) {
  const std::pair<double, const char*> cases[] = {
      {4700, "4.700000K"},       {0.0022, "2.200000M"},   {0, "0.000000F"},
      {1000, "1000.000000"},     {1e6, "1000.000000K"},   {1, "1.000000"},
      {2.5e13, "25.000000T"},    {3e9 + 1, "3.000000G"},  {1.5e6, "1.500000MEG"},
      {4.7e-6, "4.700000U"},     {2e-9 * 1.5, "3.000000N"}, {5e-12 * 2, "10.000000P"},
      {-5, "-5000000000000000.000000F"},
  };
  for (const auto& [value, text] : cases) EXPECT_EQ(EngineeringText(value), text) << value;
}

}  // namespace
