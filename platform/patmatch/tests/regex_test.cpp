/*
 * Checks the search wrapper through its public calls: where a match may begin, what the groups
 * hold after a hit or a miss, and how bad patterns and unusual texts end. Groups are read only
 * through the object that searched, so the order of searches within a test matters.
 */
#include <gtest/gtest.h>

#include <string>

#include "patmatch/RegEx.h"

namespace {

using flow_utils::RegEx;

TEST(RegEx, AnchoredSearchStartsAtTheFirstCharacterAndPlainSearchAnywhere) {
  RegEx anchored("([A-Z]+)\\[(\\d+)\\]", RegEx::kAnchored);
  EXPECT_TRUE(anchored.Search("DATA[7]"));
  // The match would have to begin at "$", which [A-Z] refuses; the unanchored search below begins
  // one character later.
  EXPECT_FALSE(anchored.Search("$DATA[7]"));
  RegEx anywhere("([A-Z]+)\\[(\\d+)\\]", 0);
  ASSERT_TRUE(anywhere.Search("$DATA[7] x"));
  // Two parenthesised groups plus group 0, the whole match.
  EXPECT_EQ(anywhere.GroupCount(), 3);
  EXPECT_EQ(anywhere.Group(0), "DATA[7]");
  EXPECT_EQ(anywhere.Group(1), "DATA");
  EXPECT_EQ(anywhere.Group(2), "7");
}

TEST(RegEx, GroupsThatTookNoPartAreEmptyAndAFailedSearchKeepsTheLastGroups) {
  RegEx re("(a)(b)?(c)", 0);
  ASSERT_TRUE(re.Search("ac"));
  EXPECT_EQ(re.GroupCount(), 4);
  EXPECT_EQ(re.Group(2), "");
  // The stored groups are replaced only after a match, so "a" from the earlier search is still
  // there.
  EXPECT_FALSE(re.Search("zzz"));
  EXPECT_EQ(re.Group(1), "a");
  EXPECT_EQ(re.Group(9), "");
}

TEST(RegEx, TheBracketClassesOfTheNetlistersCompile) {
  // Escaped brackets inside a bracket expression stand for themselves.
  RegEx re("([\\w/,.]+)(([\\[\\(\\{\\<])(\\d+)([\\.\\-:]+(\\d+))?([\\]\\)\\}\\>])(\\w*)?)?", RegEx::kAnchored);
  ASSERT_TRUE(re.IsValid());
  // Group 1 takes "A", group 4 "7" and group 5 "..0", whose digits are group 6.
  ASSERT_TRUE(re.Search("A<7..0>x"));
  EXPECT_EQ(re.Group(3), "<");
  EXPECT_EQ(re.Group(6), "0");
  EXPECT_EQ(re.Group(7), ">");
  EXPECT_EQ(re.Group(8), "x");
}

TEST(RegEx, ABadPatternNeverMatchesAndTextsMayHoldAnyByte) {
  RegEx bad("(unclosed", 0);
  EXPECT_FALSE(bad.IsValid());
  EXPECT_FALSE(bad.Error().empty());
  EXPECT_FALSE(bad.Search("unclosed"));
  RegEx re("(-\\S+)=(.*)", 0);
  // The explicit length of 8 carries the text past its NUL byte; a plain C string would end after
  // "b". The dot also matches the NUL and the line end.
  ASSERT_TRUE(re.Search(std::string_view("-a=b\0c\nd", 8)));
  EXPECT_EQ(re.Group(2), std::string("b\0c\nd", 5));
}

TEST(RegEx, ALongTextDoesNotExhaustTheStack) {
  RegEx re("(-\\S+)=(.*)", 0);
  // \S+ first runs to the end of the text, then backs up over about a million characters to reach
  // the "=".
  const std::string text = "-x=" + std::string(1 << 20, 'y');
  ASSERT_TRUE(re.Search(text));
  EXPECT_EQ(re.Group(2).size(), std::size_t(1) << 20);
}

}  // namespace
