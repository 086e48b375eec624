// Counting and expansion of vector value texts.
#include "vhdlams/vector_values.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace vhdlams {
namespace {

// Runs a table of vector texts through both the counter and the step-by-step expansion, which must
// agree on the number of values and on the status. Each table row becomes a test of its own, named
// after its text with everything but letters and digits turned into underscores, since the test
// library accepts no other characters in names. A last test follows one state object across
// several items to see what it tells about the first segment of each.
std::string RowName(const std::string& text) {
  std::string name;
  // The loop variable is unsigned because isalnum is undefined for negative values, which a plain
  // char may hold for bytes above 127.
  for (unsigned char c : text) name += std::isalnum(c) ? static_cast<char>(c) : '_';
  return name.empty() ? "empty" : name;
}

struct VectorCase {
  std::string text;
  VectorStatus status;
  std::vector<std::string> values;  // the expansion, in order; empty when refused
};

std::vector<std::string> Expand(const std::string& text, VectorStatus& status) {
  VectorValueState state(text);
  std::vector<std::string> values;
  std::string value;
  while (NextVectorValue(state, value)) values.push_back(value);
  // A false return from NextVectorValue means either the end or a refusal, so the status is read
  // only after the loop.
  status = state.Status();
  return values;
}

class VectorText : public ::testing::TestWithParam<VectorCase> {};

// A refused row has no values, so the count must be 0 and the expansion must stop before it yields
// a first value.
TEST_P(VectorText, CountsAndExpands) {
  const VectorCase& row = GetParam();
  VectorStatus countStatus = kVectorOk;
  EXPECT_EQ(VectorValueCount(row.text, &countStatus), static_cast<int>(row.values.size()));
  EXPECT_EQ(countStatus, row.status);
  VectorStatus expandStatus = kVectorOk;
  EXPECT_EQ(Expand(row.text, expandStatus), row.values);
  EXPECT_EQ(expandStatus, row.status);
}

// The last range varies fastest: A[0:1]B[0:2] gives 2 * 3 = 6 values, A0B0 to A1B2. The bounds set
// the direction, and a step that passes the end just stops, as in D[0:1:5]. Leading zeros keep
// their width, so Q[08:10] gives Q08, Q09, Q10. A radix letter applies to both bounds: 10 and 7 in
// octal are neighbours. The size limit holds for the product too: D[0:32767]E[0:1] would be 65536
// values.
const VectorCase kVectorTexts[] = {
    {"a,b,c", kVectorOk, {"a", "b", "c"}},
    {"D[7:0]", kVectorOk, {"D7", "D6", "D5", "D4", "D3", "D2", "D1", "D0"}},
    {"D[0:7:2]", kVectorOk, {"D0", "D2", "D4", "D6"}},
    {"D[6:0:-3]", kVectorOk, {"D6", "D3", "D0"}},
    {"D[0:1:5]", kVectorOk, {"D0"}},
    {"{a,b}3", kVectorOk, {"a", "b", "a", "b", "a", "b"}},
    {"x,{a[1:0]}2,y", kVectorOk, {"x", "a1", "a0", "a1", "a0", "y"}},
    {"A[0:1]B[0:2]", kVectorOk, {"A0B0", "A0B1", "A0B2", "A1B0", "A1B1", "A1B2"}},
    {"A[0:1]B[0:1]", kVectorOk, {"A0B0", "A0B1", "A1B0", "A1B1"}},
    {"Q[08:10]", kVectorOk, {"Q08", "Q09", "Q10"}},
    {"Q[8:10]", kVectorOk, {"Q8", "Q9", "Q10"}},
    {"X[F:C/H]", kVectorOk, {"XF", "XE", "XD", "XC"}},
    {"X[1:0/B]", kVectorOk, {"X1", "X0"}},
    {"X[101:100\\b]", kVectorOk, {"X101", "X100"}},
    {"X[5:4/d]", kVectorOk, {"X5", "X4"}},
    {"X[011:100/B]", kVectorOk, {"X011", "X100"}},
    {"X[10:7/O]", kVectorOk, {"X10", "X7"}},
    {"X[-1:1]", kVectorOk, {"X-1", "X0", "X1"}},
    {"P<3>(1:0)q", kVectorOk, {"P31q", "P30q"}},
    {"N[abc]", kVectorOk, {"N[abc]"}},
    {"D[]", kVectorOk, {"D[]"}},
    {"D[40000]", kVectorOk, {"D[40000]"}},
    {",a,,b", kVectorOk, {"a", "b"}},
    {"{a,b}", kVectorBadField, {}},
    {"{a,b}0", kVectorBadField, {}},
    {"{a}2x", kVectorBadField, {}},
    {"D[0:70000]", kVectorTooLarge, {}},
    {"D[0:1234567890123456789]", kVectorTooLarge, {}},
    {"D[0:32767]E[0:1]", kVectorTooLarge, {}},
    {"{a}70000", kVectorTooLarge, {}},
    {"", kVectorUnbalanced, {}},
    {",,", kVectorUnbalanced, {}},
    {"D[1:0", kVectorUnbalanced, {}},
    {"D1:0]", kVectorUnbalanced, {}},
    {"D[1[0]]", kVectorUnbalanced, {}},
    {"{{a}2}2", kVectorUnbalanced, {}},
    {"D[0:x]", kVectorBadCharacter, {}},
    {"D[0::1]", kVectorBadField, {}},
    {"D[0:1:1:1]", kVectorBadField, {}},
    {"D[0:1/H/H]", kVectorBadField, {}},
    {"D[0:2/B]", kVectorBadDigit, {}},
    {"D[-1:0/H]", kVectorBadDigit, {}},
    {"D[0:3:0]", kVectorZeroStep, {}},
};
INSTANTIATE_TEST_SUITE_P(Texts, VectorText, ::testing::ValuesIn(kVectorTexts),
                         [](const auto& info) { return RowName(info.param.text) + "_" + std::to_string(info.index); });

TEST(VectorValueState, TellsTheFirstSegmentOfEachItem) {
  VectorValueState state("D[7:0],CLK,A[2:3]B[0:1]");
  std::string value;
  ASSERT_TRUE(NextVectorValue(state, value));
  EXPECT_EQ(value, "D7");
  EXPECT_EQ(state.FirstSegmentText(), "D");
  // The start is the left bound of the item's first range, not the current index: it is still 7
  // when the value has reached D0.
  EXPECT_EQ(state.FirstSegmentStart(), 7);
  for (int i = 0; i < 7; ++i) ASSERT_TRUE(NextVectorValue(state, value));
  EXPECT_EQ(value, "D0");
  EXPECT_EQ(state.FirstSegmentStart(), 7);
  ASSERT_TRUE(NextVectorValue(state, value));
  EXPECT_EQ(state.FirstSegmentText(), "CLK");
  EXPECT_FALSE(state.FirstSegmentHasRange());
  ASSERT_TRUE(NextVectorValue(state, value));
  EXPECT_EQ(value, "A2B0");
  EXPECT_EQ(state.FirstSegmentText(), "A");
  EXPECT_EQ(state.FirstSegmentStart(), 2);
  // After A2B0 come A2B1, A3B0 and A3B1, the last value of the text.
  for (int i = 0; i < 3; ++i) ASSERT_TRUE(NextVectorValue(state, value));
  EXPECT_EQ(value, "A3B1");
  EXPECT_FALSE(NextVectorValue(state, value));
  EXPECT_EQ(state.Status(), kVectorOk);
  // Asking again after the end must stay false and not start over.
  EXPECT_FALSE(NextVectorValue(state, value));
}

}  // namespace
}  // namespace vhdlams
