#pragma once
// Evaluator of the small arithmetic expressions that attribute values carry
// (10K, 1.5MEG, (W+2)*4, ...). The VHDL-AMS netlister and the netlister dialog
// carry the same evaluator and call it the same way, so this header needs
// nothing else of the SPICE netlister.
#include <string>

// One entry of the operator table. Kind 1 is a unit suffix, applied to the
// value before it; kind 2 is a binary operator. A higher precedence binds tighter.
struct ExpressionOperator {
  const char* text;
  int precedence;
  int kind;
};

// Index 0 holds the operator character set (every character that occurs in an
// operator text); indexes 1 to 31 hold the operators.
constexpr int kExpressionOperatorCount = 32;
extern const ExpressionOperator kExpressionOperators[kExpressionOperatorCount];

// Result codes of the evaluator.
enum ExpressionCode {
  kExpressionOk = 0,
  kExpressionUnbalanced = 1,   // a parenthesis without its partner, a missing operand, no value at all
  kExpressionBadText = 3,      // an unknown character or operator, a number that does not read completely
  kExpressionLeftOver = 4,     // values left over, or a failure while converting or evaluating
};

// Evaluates `expression` into *value. Returns one of the codes above; *value is
// written only on success and when values are left over (then it holds the last one).
// The integer form truncates every number toward zero to 32 bits; a value that
// does not fit, an integer overflow and a division by zero give code 4.
int EvaluateIntExpression(std::string expression, int* value);
int EvaluateRealExpression(std::string expression, double* value);

// The engineering text of a number: "%f" of the value scaled to the largest
// suffix below it (4700 gives "4.700000K", 0.0022 gives "2.200000M").
std::string EngineeringText(double value);
