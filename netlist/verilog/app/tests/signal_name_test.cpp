/*
 * Checks how a signal label such as DATA[7:0] is split into name, indexes, direction and brackets,
 * and how the bits of a range are numbered and walked. A table drives the constructor that parses
 * text, while single tests cover construction from values, bit indexes and repeated brackets. The
 * last tests cover the regular expression matcher, whose copies share one compile record and whose
 * group lists grow with each successful search. Every test builds its own objects and needs no
 * fixture.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "verinet/signal_name.h"

namespace {

struct ParseRow {
  const char* label;
  std::string text;
  std::string name;
  // The width counts both ends, so 7 and 0 give 8; a label without an index has 0, 0 and width 1.
  int first, second, width;
  // 0 without an index, 1 for a single index, 2 for a written range, even one with equal ends such
  // as A[5:5].
  unsigned kind;
  // 1 only when the first index is greater than the second; single indexes and equal ends give 0.
  int descending;
  // Stored as found, so they need not match: A[3) gives '[' and ')'. Both are 0 when no index was
  // split off.
  char open, close;
  int multiBracket;
  // Text right after the bracket, which also stays in the name: Q[3]_N gives Q_N. Text after a
  // blank is dropped.
  std::string suffix;
};

class SignalNameParse : public ::testing::TestWithParam<ParseRow> {};

TEST_P(SignalNameParse, SplitsTheLabel) {
  const ParseRow& row = GetParam();
  const SSignalName s(row.text);
  EXPECT_EQ(s.d_name, row.name);
  EXPECT_EQ(s.d_fullName, row.text);
  EXPECT_EQ(s.d_first, row.first);
  EXPECT_EQ(s.d_second, row.second);
  EXPECT_EQ(s.d_width, row.width);
  EXPECT_EQ(s.d_kind, row.kind);
  EXPECT_EQ(s.d_descending, row.descending);
  EXPECT_EQ(s.d_openBracket, row.open);
  EXPECT_EQ(s.d_closeBracket, row.close);
  EXPECT_EQ(s.d_multiBracket, row.multiBracket);
  EXPECT_EQ(s.d_suffix, row.suffix);
  EXPECT_EQ(s.d_tieValue, 0u);
  EXPECT_EQ(s.d_global, 0);
  EXPECT_EQ(s.d_portSignal, 0);
}

// When an index or the width does not fit an int, the whole label stays as the name with the
// values of a plain one. A[2147483647:0] fails on its width, 2147483648, although both indexes
// fit.
const ParseRow kParseRows[] = {
    {"Range", "DATA[7:0]", "DATA", 7, 0, 8, 2, 1, '[', ']', 0, ""},
    {"Ascending", "ADDR(0:15)", "ADDR", 0, 15, 16, 2, 0, '(', ')', 0, ""},
    {"AngleBit", "A<3>", "A", 3, 3, 1, 1, 0, '<', '>', 0, ""},
    {"Suffix", "Q[3]_N", "Q_N", 3, 3, 1, 1, 0, '[', ']', 0, "_N"},
    {"TwoDimensions", "MEM[1][7:0]", "MEM", 1, 1, 1, 1, 0, '[', ']', 1, ""},
    {"Plain", "CLK", "CLK", 0, 0, 1, 0, 0, 0, 0, 0, ""},
    {"Blank", "A B", "A B", 0, 0, 1, 0, 0, 0, 0, 0, ""},
    {"SameIndexRange", "A[5:5]", "A", 5, 5, 1, 2, 0, '[', ']', 0, ""},
    {"Wide", "A[10:0]", "A", 10, 0, 11, 2, 1, '[', ']', 0, ""},
    {"TextAfterBlank", "A[3] x", "A", 3, 3, 1, 1, 0, '[', ']', 0, ""},
    {"Empty", "", "", 0, 0, 1, 0, 0, 0, 0, 0, ""},
    {"PathWithoutBracket", "u1/a.b,c", "u1/a.b,c", 0, 0, 1, 0, 0, 0, 0, 0, ""},
    {"NoWordFirstWithoutBracket", "!x y", "!x y", 0, 0, 1, 0, 0, 0, 0, 0, ""},
    {"DollarFirst", "$A[3]", "$A[3]", 0, 0, 1, 0, 0, 0, 0, 0, ""},
    {"TildeFirst", "~D[3]", "~D[3]", 0, 0, 1, 0, 0, 0, 0, 0, ""},
    {"MixedBrackets", "A[3)", "A", 3, 3, 1, 1, 0, '[', ')', 0, ""},
    {"DotsSeparator", "A(7..0)", "A", 7, 0, 8, 2, 1, '(', ')', 0, ""},
    {"HyphenSeparator", "A{7-0}", "A", 7, 0, 8, 2, 1, '{', '}', 0, ""},
    {"ParenThenSquare", "X(1)[2]", "X", 1, 1, 1, 1, 0, '(', ')', 0, ""},
    {"LargestIndex", "A[2147483647]", "A", 2147483647, 2147483647, 1, 1, 0, '[', ']', 0, ""},
    {"IndexBeyond32Bits", "A[4294967296]", "A[4294967296]", 0, 0, 1, 0, 0, 0, 0, 0, ""},
    {"IndexBeyondInt", "A[2147483648:0]", "A[2147483648:0]", 0, 0, 1, 0, 0, 0, 0, 0, ""},
    {"WidthBeyondInt", "A[2147483647:0]", "A[2147483647:0]", 0, 0, 1, 0, 0, 0, 0, 0, ""},
    {"HugeDigitRun", "A[99999999999999999999999999]", "A[99999999999999999999999999]", 0, 0, 1, 0, 0, 0, 0, 0, ""},
};

INSTANTIATE_TEST_SUITE_P(Labels, SignalNameParse, ::testing::ValuesIn(kParseRows),
                         [](const ::testing::TestParamInfo<ParseRow>& info) { return std::string(info.param.label); });

TEST(SignalName, BitIndexFollowsTheDirectionOfTheRange) {
  // Position 3 counts from the first index: 10 - 3 = 7 going down, 0 + 3 = 3 going up.
  EXPECT_EQ(SSignalName("A[10:0]").GetBitIndex(3), 7);
  EXPECT_EQ(SSignalName("A[0:10]").GetBitIndex(3), 3);
}

TEST(SignalName, ValueConstructors) {
  const SSignalName bit("D", 4);
  EXPECT_EQ(bit.d_name, "D");
  EXPECT_EQ(bit.d_kind, 1u);
  EXPECT_EQ(bit.d_width, 1);
  EXPECT_EQ(bit.d_descending, 0);
  EXPECT_TRUE(bit.d_fullName.empty());
  const SSignalName range("D", 7, 0);
  EXPECT_EQ(range.d_kind, 1u);  // one index, not 2
  EXPECT_EQ(range.d_width, 8);
  EXPECT_EQ(range.d_descending, 1);
  const SSignalName none;
  // Unlike a parsed empty label, which has width 1.
  EXPECT_EQ(none.d_width, 0);
  EXPECT_EQ(none.d_kind, 0u);
}

TEST(SignalName, RepeatsFirstOfLooksOnlyAtTheFirstBracketFound) {
  EXPECT_FALSE(RepeatsFirstOf("X(1)[2]", "[({<"));
  EXPECT_TRUE(RepeatsFirstOf("MEM[1][7:0]", "[({<"));
  EXPECT_FALSE(RepeatsFirstOf("CLK", "[({<"));
}

// Collects the visited bits and stores the end mark, which lies one step past the last bit: -1 for
// 7 down to 0, 8 for 0 up to 7. The loop compares for inequality, as the walk may go either way.
std::vector<int> Walk(int first, int second, int width, int* end) {
  std::vector<int> bits;
  SBitIterator it(first, second, width);
  for (; it.IsNot(it.End()); it.Next()) bits.push_back(it.Current());
  *end = it.End();
  return bits;
}

TEST(BitIterator, WalksDownAndUp) {
  int end = 0;
  EXPECT_EQ(Walk(7, 0, 8, &end), (std::vector<int>{7, 6, 5, 4, 3, 2, 1, 0}));
  EXPECT_EQ(end, -1);
  EXPECT_EQ(Walk(0, 7, 8, &end), (std::vector<int>{0, 1, 2, 3, 4, 5, 6, 7}));
  EXPECT_EQ(end, 8);
  // A bit at the top of the int range ends without overflowing.
  EXPECT_EQ(Walk(2147483647, 2147483647, 1, &end), (std::vector<int>{2147483647}));
}

TEST(RegexMatcher, CompilesOncePerOptionValueChange) {
  const CRegexMatcher matcher = CRegexMatcher::Create("(b+)");
  CRegexMatcher::GroupList groups = CRegexMatcher::CreateGroupList();
  EXPECT_FALSE(matcher.Search("abb", groups));  // 16: only from the first character
  EXPECT_EQ(matcher.CompileCount(), 1);
  EXPECT_TRUE(matcher.SearchPlain("abb", groups));
  // SearchPlain needs another option value than Search, so the same pattern is compiled a second
  // time; a new text alone does not cause that.
  EXPECT_EQ(matcher.CompileCount(), 2);
  EXPECT_TRUE(matcher.SearchPlain("abbb", groups));
  EXPECT_EQ(matcher.CompileCount(), 2);
  // A copy shares the record.
  const CRegexMatcher copy = matcher;
  copy.SearchPlain("b", groups);
  EXPECT_EQ(matcher.CompileCount(), 2);
}

TEST(RegexMatcher, AGroupListCollectsTheGroupsOfEverySearch) {
  const CRegexMatcher matcher("(\\w)(\\d)");
  CRegexMatcher::GroupList groups = CRegexMatcher::CreateGroupList();
  ASSERT_TRUE(matcher.SearchPlain("a1", groups));
  ASSERT_TRUE(matcher.SearchPlain("b2", groups));
  // Each match appends the whole match and its two groups, giving a1, a, 1, b2, b, 2, so index 4
  // is the first group of the second search.
  ASSERT_EQ(groups->size(), 6u);
  EXPECT_EQ(CRegexMatcher::GetGroup(groups, 1), "a");  // indexes refer to the first search
  EXPECT_EQ(CRegexMatcher::GetGroup(groups, 4), "b");
  EXPECT_FALSE(matcher.SearchPlain("!!", groups));
  // A failed search appends nothing and keeps the earlier groups.
  EXPECT_EQ(groups->size(), 6u);
}

}  // namespace
