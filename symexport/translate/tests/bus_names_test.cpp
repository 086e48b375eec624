// Bus and indexed names: notations, widths, members and bracket rewriting.
#include "translate/bus_names.h"

#include <gtest/gtest.h>

namespace {

// When ok is false the last three fields are not compared, so the failing rows fill them with
// blanks.
struct ClassifyCase {
  const char* label;
  const char* name;
  bool allowPlain;
  bool ok;
  const char* base;
  std::vector<int> indices;
  int notation;
};

class Classify : public ::testing::TestWithParam<ClassifyCase> {};

TEST_P(Classify, GivesBaseIndicesAndNotation) {
  const ClassifyCase& c = GetParam();
  // The starting values cannot be mistaken for a result, so the failing rows can prove that a
  // rejected name writes to none of the three outputs.
  std::string base = "untouched";
  std::vector<int> indices = {99};
  int notation = -7;
  EXPECT_EQ(ClassifyIndexedName(c.name, base, indices, notation, c.allowPlain), c.ok);
  if (c.ok) {
    EXPECT_EQ(base, c.base);
    EXPECT_EQ(indices, c.indices);
    EXPECT_EQ(notation, c.notation);
  } else {  // outputs left as they were
    EXPECT_EQ(base, "untouched");
    EXPECT_EQ(indices, std::vector<int>{99});
    EXPECT_EQ(notation, -7);
  }
}

// Brackets count only at the end of the name: "A[1]2" fails unless plain digits are allowed, and
// then only the 2 is the index. Underscore groups are taken from the end, ten at most, so of
// eleven the first stays in the base as "A_1". Digits alone leave no base and fail, as does an
// index beyond int.
const ClassifyCase kClassifyCases[] = {
    {"Square", "A[1][2]", false, true, "A", {1, 2}, kSquare},
    {"Negative", "A[-3]", false, true, "A", {-3}, kSquare},
    {"Round", "D(3)", false, true, "D", {3}, kRound},
    {"Angle", "X<4>", false, true, "X", {4}, kAngle},
    {"Curly", "Q{5}", false, true, "Q", {5}, kCurly},
    {"BracketThenDigitPlain", "A[1]2", true, true, "A[1]", {2}, kTrailingDigits},
    {"BracketThenDigit", "A[1]2", false, false, "", {}, 0},
    {"Range", "A[1-2]", false, false, "", {}, 0},
    {"Empty", "A[]", false, false, "", {}, 0},
    {"UnderscoreNotPlain", "A_1", false, false, "", {}, 0},
    {"Underscore", "A_1_2", true, true, "A", {1, 2}, kUnderscore},
    {"UnderscoreTenAtMost", "A_1_2_3_4_5_6_7_8_9_10_11", true, true, "A_1", {2, 3, 4, 5, 6, 7, 8, 9, 10, 11}, kUnderscore},
    {"Trailing", "A12", true, true, "A", {12}, kTrailingDigits},
    {"DigitsOnly", "12", true, false, "", {}, 0},
    {"TooLarge", "A[99999999999]", false, false, "", {}, 0},
};

INSTANTIATE_TEST_SUITE_P(Names, Classify, ::testing::ValuesIn(kClassifyCases),
                         [](const auto& info) { return std::string(info.param.label); });

// The base is the text before the bracket, so a name that starts with one has an empty base, and a
// name without brackets is its own base.
TEST(BusNames, BaseName) {
  EXPECT_EQ(GetBusBaseName("DATA[7:0]"), "DATA");
  EXPECT_EQ(GetBusBaseName("D{1}"), "D");
  EXPECT_EQ(GetBusBaseName("NET"), "NET");
  EXPECT_EQ(GetBusBaseName("<1>"), "");
}

// An empty member list marks a name that is not a bus; its width is still 1.
struct BusCase {
  const char* label;
  const char* name;
  int width;
  std::vector<std::string> members;
};

class Bus : public ::testing::TestWithParam<BusCase> {};

TEST_P(Bus, WidthAndMembers) {
  const BusCase& c = GetParam();
  EXPECT_EQ(GetBusWidth(c.name), c.width);
  EXPECT_EQ(IsBusName(c.name), !c.members.empty());
  // The entry already present shows that expansion appends to the list. It is removed before the
  // comparison, which leaves only what the call added.
  std::vector<std::string> members = {"kept"};
  ExpandBusName(c.name, members);
  members.erase(members.begin());
  EXPECT_EQ(members, c.members);
}

// Members are written with angle brackets whatever the input used, in the direction of the range,
// and the last group varies fastest: [0:1][2:3] gives 2 * 2 = 4 members. A range such as [2:2] is
// a bus of one, while [3] is no bus. One range beyond int in any group makes the whole name plain.
const BusCase kBusCases[] = {
    {"Down", "DATA[1:0]", 2, {"DATA<1>", "DATA<0>"}},
    {"Eight", "A[7:0]", 8, {"A<7>", "A<6>", "A<5>", "A<4>", "A<3>", "A<2>", "A<1>", "A<0>"}},
    {"TwoGroups", "A[0:1][2:3]", 4, {"A<0><2>", "A<0><3>", "A<1><2>", "A<1><3>"}},
    {"Single", "A[2:2]", 1, {"A<2>"}},
    {"Member", "A[3]", 1, {}},
    {"Dots", "A[0..3]", 4, {"A<0>", "A<1>", "A<2>", "A<3>"}},
    {"Round", "B(0:1)", 2, {"B<0>", "B<1>"}},
    {"Angle", "C<1:0>", 2, {"C<1>", "C<0>"}},
    {"OtherNotationIgnored", "A[1:2](3:4)", 2, {"A<1>", "A<2>"}},
    {"Plain", "NET", 1, {}},
    {"RangeBeyondInt", "A[99999999999:0]", 1, {}},
    {"SecondRangeBeyondInt", "A[0:1][0:99999999999]", 1, {}},
};

INSTANTIATE_TEST_SUITE_P(Names, Bus, ::testing::ValuesIn(kBusCases),
                         [](const auto& info) { return std::string(info.param.label); });

// The first notation decides which groups count, so the round group after the square one adds no
// range.
TEST(BusNames, ParseGivesTheRanges) {
  std::string base;
  std::vector<BusRange> ranges;
  ASSERT_TRUE(ParseBusName("A[1:2](3:4)", base, ranges));
  EXPECT_EQ(base, "A");
  EXPECT_EQ(ranges, (std::vector<BusRange>{{1, 2}}));
}

// An opening bracket may be closed by one of another kind, as in "A(3]". Empty and nested brackets
// stay untouched, and an empty replacement simply drops the brackets.
TEST(BusNames, ConvertBrackets) {
  EXPECT_EQ(ConvertBusBrackets("A[7:0]", "<>"), "A<7:0>");
  EXPECT_EQ(ConvertBusBrackets("A(1)B[2]", "<>"), "A<1>B<2>");
  EXPECT_EQ(ConvertBusBrackets("A(3]", "<>"), "A<3>");
  EXPECT_EQ(ConvertBusBrackets("A[]", "<>"), "A[]");
  EXPECT_EQ(ConvertBusBrackets("A[[1]]", "<>"), "A[[1]]");
  EXPECT_EQ(ConvertBusBrackets("A[1]", ""), "A1");
  EXPECT_EQ(ConvertBusBrackets("NET", "<>"), "NET");

  // With 101 groups only the first 100 are converted; the last keeps its square brackets.
  std::string many;
  std::string expected;
  for (int i = 0; i < 101; ++i) {
    many += "a[" + std::to_string(i) + "]";
    if (i < 100) expected += "a<" + std::to_string(i) + ">";
  }
  EXPECT_EQ(ConvertBusBrackets(many, "<>"), expected + "a[100]");
}

// The first character of the pattern gives way to the base and "0" to the indices, written one
// after another, while other characters are copied: "x_0_" turns A[1] into A_1_. An empty pattern
// leaves the name alone, and B_7 is split only when the flag is true.
TEST(BusNames, FormatIndexed) {
  EXPECT_EQ(FormatIndexedName("A[1][2]", "a0", false), "A12");
  EXPECT_EQ(FormatIndexedName("D(3)", "a0", false), "D3");
  EXPECT_EQ(FormatIndexedName("X<4>Y<5>", "a0", false), "X4Y5");
  EXPECT_EQ(FormatIndexedName("B_7", "a0", true), "B7");
  EXPECT_EQ(FormatIndexedName("B_7", "a0", false), "B_7");
  EXPECT_EQ(FormatIndexedName("A[1][2]", "", false), "A[1][2]");
  EXPECT_EQ(FormatIndexedName("A[1]", "x_0_", false), "A_1_");
  EXPECT_EQ(FormatIndexedName("A[1]", "x-", false), "A-");  // no "0": the rest appended as it is
}

// --- Names from files that would overflow or exhaust the memory

TEST(BusGuards, WidthPastTheIntRangeIsTheLargestInt) {
  // The first group alone has 2147483647 members, so the factor 10 must saturate. In the second
  // name three factors of 2147483648 make 2 to the power 93, too much even for 64 bits, so capping
  // only the final product would not do. The last name reaches the limit exactly.
  EXPECT_EQ(GetBusWidth("A[0:2147483646][0:9]"), 2147483647);
  EXPECT_EQ(GetBusWidth("A[2147483647:0][2147483647:0][2147483647:0]"), 2147483647);
  EXPECT_EQ(GetBusWidth("A[0:2147483646]"), 2147483647);
}

TEST(BusGuards, ExpandingMoreThanAMebiMembersThrowsAndLeavesTheList) {
  // The first name has 2000000 members, the second a width that is already saturated. Both must be
  // refused before anything is appended, which the unchanged list confirms.
  for (const std::string name : {"A[0:1999999]", "A[0:2147483646][0:9]"}) {
    std::vector<std::string> members = {"kept"};
    try {
      ExpandBusName(name, members);
      ADD_FAILURE() << name << " expanded";
    } catch (const std::length_error& error) {
      EXPECT_EQ(std::string(error.what()), "bus name " + name + " has more than 1048576 members");
    }
    EXPECT_EQ(members, std::vector<std::string>{"kept"});
  }
  std::vector<std::string> members;
  // From 1 to 1048576 is exactly the limit, so the check must refuse only larger counts.
  ExpandBusName("A[1:1048576]", members);  // the largest bus that expands
  ASSERT_EQ(members.size(), 1048576u);
  EXPECT_EQ(members.back(), "A<1048576>");
}

// Each [0:0] group multiplies the width by 1, so 20000 groups still make one member, and only the
// length of the name and the number of groups are put under load.
TEST(BusGuards, LongNamesOfManyGroups) {
  std::string bus = "A";
  std::string member = "A";
  std::string indexed = "B";
  for (int i = 0; i < 20000; ++i) {
    bus += "[0:0]";
    member += "<0>";
    indexed += "[" + std::to_string(i % 10) + "]";
  }
  EXPECT_EQ(GetBusWidth(bus), 1);
  std::vector<std::string> members;
  ExpandBusName(bus, members);
  EXPECT_EQ(members, std::vector<std::string>{member});

  std::string base;
  std::vector<int> indices;
  // All 20000 bracket indices are expected back: the limit of ten seen for underscore groups does
  // not apply to brackets.
  ASSERT_TRUE(SplitIndexedName(indexed, base, indices, false));
  EXPECT_EQ(base, "B");
  EXPECT_EQ(indices.size(), 20000u);
}

}  // namespace
