// Expression evaluator: infix text to postfix tokens, then evaluation on a
// value stack, in an integer and a real form that share the first stage.
#include "spice/expression.h"

#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string_view>
#include <type_traits>
#include <vector>

#include "port/text.h"

// Turns arithmetic text with unit suffixes, such as 2K, into a number, and a number back into
// suffixed text. Both evaluators run one template: it reorders the text into postfix tokens by the
// precedences in this table, then works the tokens off on a stack of int or double. An operator
// travels as its index in the table, so the table and the enum have to agree. Entry 0 is no
// operator: its text lists the characters an operator may hold. Kind 1 takes one value, kind 2
// takes two.
const ExpressionOperator kExpressionOperators[kExpressionOperatorCount] = {
    {"FPNUMILKEGT<>=*/%+-^&|\\!", 0, 0},
    {"F", 20, 1},   {"P", 20, 1},   {"N", 20, 1},   {"U", 20, 1},   {"MIL", 20, 1},
    {"M", 20, 1},   {"K", 20, 1},   {"MEG", 20, 1}, {"G", 20, 1},   {"T", 20, 1},
    {"*", 19, 2},   {"/", 19, 2},   {"\\", 19, 2},  {"%", 18, 2},   {"<<", 17, 2},
    {">>", 17, 2},  {"-", 16, 2},   {"+", 16, 2},   {"^", 15, 2},   {"&", 15, 2},
    {"|", 15, 2},   {"!|", 15, 2},  {"&&", 14, 2},  {"||", 14, 2},  {"!&", 15, 2},
    {"==", 13, 2},  {"<", 13, 2},   {">", 13, 2},   {">=", 13, 2},  {"!=", 13, 2},
    {"<=", 13, 2},
};

namespace {

// Follows the rows of the table, counted from 1 because row 0 holds the character set. A row added
// or moved in one of the two alone makes the later indexes run the wrong operation.
enum OperatorIndex {
  kOpF = 1, kOpP, kOpN, kOpU, kOpMil, kOpM, kOpK, kOpMeg, kOpG, kOpT,
  kOpMul, kOpDiv, kOpIntDiv, kOpRem, kOpShl, kOpShr, kOpSub, kOpAdd,
  kOpXor, kOpAnd, kOpOr, kOpNor, kOpLogAnd, kOpLogOr, kOpNand,
  kOpEq, kOpLt, kOpGt, kOpGe, kOpNe, kOpLe,
};

// Expects the index of a suffix, since anything else falls through to the factor of T. MIL is a
// thousandth of an inch in metres: 0.0254 / 1000 = 2.54e-5.
double SuffixFactor(int op) {
  switch (op) {
    case kOpF: return 1e-15;
    case kOpP: return 1e-12;
    case kOpN: return 1e-9;
    case kOpU: return 1e-6;
    case kOpMil: return 0.0254 / 1000;
    case kOpM: return 0.001;
    case kOpK: return 1000;
    case kOpMeg: return 1e6;
    case kOpG: return 1e9;
    default: return 1e12;  // kOpT
  }
}

// A postfix token: a number text, or an operator index.
struct Token {
  int op = 0;  // 0: a number
  std::string number;
};

// Internal code of stage 2: values left over, the result is valid (code 4 to the caller).
constexpr int kLeftOverValues = -4;

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

bool IsOperatorChar(char c) {
  std::string_view set = kExpressionOperators[0].text;
  return c != '\0' && set.find(c) != std::string_view::npos;
}

// Matches the whole run of operator characters, not just its start, which keeps "<" apart from
// "<<" and M apart from MEG. Neighbouring operators therefore need a blank: "2K *3" parses, while
// "2K*3" yields the run "K*" and ends in kExpressionBadText.
int FindOperator(std::string_view run) {
  if (run.empty()) return 0;
  for (int i = 1; i < kExpressionOperatorCount; ++i)
    if (run == kExpressionOperators[i].text) return i;
  return 0;
}

// Stage 1: the upper-cased text as a list of postfix tokens.
int ToPostfix(std::string text, std::vector<Token>& output) {
  text = port::Upper(std::move(text));
  std::vector<int> stack;  // operator indexes; -1 stands for "("
  // Brackets leave both flags as they are, so in "3*(-5)" the minus still sees the "*" before it
  // and gets its 0.
  bool lastWasOperator = false;
  bool lastWasBinary = false;
  std::size_t i = 0;
  while (i < text.size()) {
    char c = text[i];
    if (IsBlank(c)) {
      ++i;
      continue;
    }
    if (c == '(') {
      stack.push_back(-1);
      ++i;
      continue;
    }
    if (c == ')') {
      for (;;) {
        if (stack.empty()) return kExpressionUnbalanced;
        int top = stack.back();
        stack.pop_back();
        if (top == -1) break;
        output.push_back({top, {}});
      }
      ++i;
      continue;
    }
    std::size_t end = i;
    while (end < text.size() && IsOperatorChar(text[end])) ++end;
    int op = FindOperator(std::string_view(text).substr(i, end - i));
    if (op != 0) {
      // A sign where an operand is due reads as 0 minus (or plus) the operand.
      // A unit suffix ends an operand, so an operator behind it is binary.
      const bool binary = kExpressionOperators[op].kind == 2;
      if (output.empty() || (lastWasOperator && (lastWasBinary || !binary)))
        output.push_back({0, "0"});
      // Popping on equal precedence groups from the left: "8-3-2" becomes 8 3 - 2 - and gives 3.
      // The ranks differ from C: "*" binds tighter than "%", so "7%2*3" is 7 % 6 = 1. The test for
      // -1 has to come first, as the bracket mark is no index into the table.
      while (!stack.empty() && stack.back() != -1 &&
             kExpressionOperators[stack.back()].precedence >= kExpressionOperators[op].precedence) {
        output.push_back({stack.back(), {}});
        stack.pop_back();
      }
      stack.push_back(op);
      lastWasOperator = true;
      lastWasBinary = binary;
      i = end;
      continue;
    }
    end = i;
    // Takes no exponent: in "1E3" the E matches no operator and the text is refused. "1.2.3"
    // passes here as one number and fails in ReadNumber.
    while (end < text.size() && (std::isdigit(static_cast<unsigned char>(text[end])) || text[end] == '.'))
      ++end;
    if (end == i) return kExpressionBadText;
    output.push_back({0, text.substr(i, end - i)});
    lastWasOperator = false;
    lastWasBinary = false;
    i = end;
  }
  while (!stack.empty()) {
    int top = stack.back();
    stack.pop_back();
    if (top == -1) return kExpressionUnbalanced;
    output.push_back({top, {}});
  }
  return kExpressionOk;
}

bool ReadNumber(const std::string& text, double& value) {
  const char* begin = text.c_str();
  char* end = nullptr;
  value = std::strtod(begin, &end);
  return end != begin && *end == '\0';
}

// Truncation toward zero to 32 bits; false when the value does not fit.
bool ToInt32(double value, int& result) {
  // Both bounds are exact as doubles and lie just outside what truncation can bring into range, so
  // -2147483648.5 still fits. The negated form also turns away NaN, which fails every comparison.
  if (!(value > -2147483649.0 && value < 2147483648.0)) return false;
  result = static_cast<int>(value);
  return true;
}

int BitOp(int op, int a, int b, bool& ok) {
  const unsigned ua = static_cast<unsigned>(a);
  // Keeps the count within 0 to 31, as a wider shift is undefined for 32 bits: 33 shifts by 1, and
  // -1 by 31.
  const unsigned shift = static_cast<unsigned>(b) & 31u;
  switch (op) {
    case kOpShl: return static_cast<int>(ua << shift);
    case kOpShr: return a >> shift;
    case kOpXor: return a ^ b;
    case kOpAnd: return a & b;
    case kOpOr: return a | b;
    case kOpNor: return ~(a | b);
    case kOpNand: return ~(a & b);
    case kOpRem:
      if (b == 0) {
        ok = false;
        return 0;
      }
      // The smallest int % -1 overflows in C++, though the remainder by -1 is 0 for every value.
      return b == -1 ? 0 : a % b;
    default:
      ok = false;
      return 0;
  }
}

// The logical and comparison operators, alike in both forms: 1 or 0 in `r`.
// False for any other operator.
template <typename Value>
bool ApplyComparison(int op, Value a, Value b, Value& r) {
  switch (op) {
    case kOpLogAnd: r = (a != 0 && b != 0); return true;
    case kOpLogOr: r = (a != 0 || b != 0); return true;
    case kOpEq: r = a == b; return true;
    case kOpLt: r = a < b; return true;
    case kOpGt: r = a > b; return true;
    case kOpGe: r = a >= b; return true;
    case kOpNe: r = a != b; return true;
    case kOpLe: r = a <= b; return true;
    default: return false;
  }
}

bool ApplyInt(int op, int a, int b, int& r) {
  if (ApplyComparison(op, a, b, r)) return true;
  bool ok = true;
  switch (op) {
    case kOpMul: return !__builtin_mul_overflow(a, b, &r);
    case kOpDiv:
    case kOpIntDiv:
      // The smallest int divided by -1 has no int result, so it fails like a division by zero.
      if (b == 0 || (a == -2147483647 - 1 && b == -1)) return false;
      r = a / b;
      return true;
    case kOpSub: return !__builtin_sub_overflow(a, b, &r);
    case kOpAdd: return !__builtin_add_overflow(a, b, &r);
    default:
      r = BitOp(op, a, b, ok);
      return ok;
  }
}

bool ApplyReal(int op, double a, double b, double& r) {
  if (ApplyComparison(op, a, b, r)) return true;
  switch (op) {
    case kOpMul: r = a * b; return true;
    case kOpDiv:
      if (b == 0) return false;
      r = a / b;
      return true;
    case kOpIntDiv:
      if (b == 0) return false;
      r = std::trunc(a / b);
      return true;
    case kOpSub: r = a - b; return true;
    case kOpAdd: r = a + b; return true;
    default: {
      int ia = 0, ib = 0;
      // The bit operators and "%" work on truncated values in the real form too: 7.5 % 2 is 7 % 2
      // = 1.
      if (!ToInt32(a, ia) || !ToInt32(b, ib)) return false;
      bool ok = true;
      r = BitOp(op, ia, ib, ok);
      return ok;
    }
  }
}

// Stage 2 in either form. Value is int or double.
template <typename Value>
int EvaluatePostfix(const std::vector<Token>& tokens, Value* result) {
  std::vector<Value> stack;
  for (const Token& token : tokens) {
    if (token.op == 0) {
      double number = 0;
      if (!ReadNumber(token.number, number)) return kExpressionBadText;
      if constexpr (std::is_same_v<Value, int>) {
        int truncated = 0;
        // Each number is truncated as it is read, before its suffix applies: the integer form
        // turns "1.5K" into 1 * 1000 = 1000, the real form into 1500.
        if (!ToInt32(number, truncated)) return kExpressionLeftOver;
        stack.push_back(truncated);
      } else {
        if (!std::isfinite(number)) return kExpressionLeftOver;  // too large to read
        stack.push_back(number);
      }
      continue;
    }
    if (kExpressionOperators[token.op].kind == 1) {
      if (stack.empty()) return kExpressionUnbalanced;
      double scaled = static_cast<double>(stack.back()) * SuffixFactor(token.op);
      if constexpr (std::is_same_v<Value, int>) {
        int truncated = 0;
        if (!ToInt32(scaled, truncated)) return kExpressionLeftOver;
        stack.back() = truncated;
      } else {
        if (!std::isfinite(scaled)) return kExpressionLeftOver;
        stack.back() = scaled;
      }
      continue;
    }
    // An operator short of an operand ends here, as in "3+".
    if (stack.size() < 2) return kExpressionUnbalanced;
    // The right operand was pushed last and comes off first; the order matters for "-", "/" and
    // the shifts.
    Value right = stack.back();
    stack.pop_back();
    Value left = stack.back();
    stack.pop_back();
    Value r{};
    bool ok;
    if constexpr (std::is_same_v<Value, int>)
      ok = ApplyInt(token.op, left, right, r);
    else
      ok = ApplyReal(token.op, left, right, r) && std::isfinite(r);
    if (!ok) return kExpressionLeftOver;
    stack.push_back(r);
  }
  // An empty text, blanks only or "()" leave nothing to return.
  if (stack.empty()) return kExpressionUnbalanced;
  *result = stack.back();
  // For "2 3" the result is 3, the topmost value, and the 2 is left over.
  return stack.size() > 1 ? kLeftOverValues : kExpressionOk;
}

template <typename Value>
int Evaluate(std::string expression, Value* value) {
  std::vector<Token> tokens;
  int code = ToPostfix(std::move(expression), tokens);
  if (code != kExpressionOk) return code;
  Value result{};
  code = EvaluatePostfix(tokens, &result);
  if (code == kExpressionOk || code == kLeftOverValues) {
    // The caller's value changes only when a result exists. kExpressionLeftOver alone does not
    // tell: "2 3" stores 3 under that code, while "1/0" returns it and stores nothing.
    if (value) *value = result;
    return code == kExpressionOk ? kExpressionOk : kExpressionLeftOver;
  }
  return code;
}

}  // namespace

int EvaluateIntExpression(std::string expression, int* value) {
  return Evaluate(std::move(expression), value);
}

int EvaluateRealExpression(std::string expression, double* value) {
  return Evaluate(std::move(expression), value);
}

std::string EngineeringText(double v) {
  struct Row {
    double limit;
    bool inclusive;
    const char* suffix;
    double scale;
  };
  // Sorted from large to small because the first match wins. Limits other than 1 are exclusive, so
  // 1000 is written as "1000.000000" and 4700 as "4.700000K".
  static const Row rows[] = {
      {1e12, false, "T", 1e12}, {1e9, false, "G", 1e9},     {1e6, false, "MEG", 1e6},
      {1e3, false, "K", 1e3},   {1, true, "", 1},           {0.001, false, "M", 0.001},
      {1e-6, false, "U", 1e-6}, {1e-9, false, "N", 1e-9},   {1e-12, false, "P", 1e-12},
  };
  // Stays in force when no row matches, which includes zero: 0 gives "0.000000F".
  const char* suffix = "F";
  double scale = 1e-15;
  for (const Row& row : rows) {
    if (row.inclusive ? v >= row.limit : v > row.limit) {
      suffix = row.suffix;
      scale = row.scale;
      break;
    }
  }
  // Room for the longest finite double under %f: a sign, 309 digits, the point, six decimals and a
  // three-letter suffix.
  char buffer[400];
  std::snprintf(buffer, sizeof buffer, "%f%s", v / scale, suffix);
  return buffer;
}
