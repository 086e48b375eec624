/*
 * Checks that command line text splits into words and that joined words split back unchanged. A
 * table of text and expected words drives one parameterized test; a separate test joins a list,
 * compares the exact text and splits it again.
 */
#include "port/command_line.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using Words = std::vector<std::string>;

struct SplitRow {
  // Becomes part of the gtest name, so it must be unique and hold only letters and digits.
  const char* name;
  const char* text;
  Words words;
};

// In the backslash row the text is a\" b: the backslash stays, the quote opens a group, and the
// blank joins the word.
const SplitRow kSplits[] = {
    {"Plain", "a b c", {"a", "b", "c"}},
    {"RunsOfBlanksAndTabsSeparateOnce", "  a \t b  ", {"a", "b"}},
    {"QuotesGroupAndAreDropped", "\"/opt/my tools/x\" -f \"a b\"", {"/opt/my tools/x", "-f", "a b"}},
    {"QuotesInsideAWord", "-o\"a b\"c", {"-oa bc"}},
    {"EmptyQuotesAreAnEmptyWord", "a \"\" b", {"a", "", "b"}},
    {"BackslashIsNoEscape", "a\\\" b", {"a\\ b"}},
    {"UnclosedQuoteRunsToTheEnd", "a \"b c", {"a", "b c"}},
    {"Nothing", "  ", {}},
};

class Split : public ::testing::TestWithParam<SplitRow> {};

TEST_P(Split, Words) { EXPECT_EQ(port::SplitArguments(GetParam().text), GetParam().words); }

INSTANTIATE_TEST_SUITE_P(CommandLines, Split, ::testing::ValuesIn(kSplits),
                         [](const ::testing::TestParamInfo<SplitRow>& info) { return info.param.name; });

TEST(Join, QuotesWhatHoldsBlanksAndSurvivesASplit) {
  const Words arguments = {"my file.sym", "-x", "", "tab\there", "plain"};
  const std::string text = port::JoinArguments(arguments);
  EXPECT_EQ(text, "\"my file.sym\" -x \"\" \"tab\there\" plain");
  EXPECT_EQ(port::SplitArguments(text), arguments);
  EXPECT_EQ(port::JoinArguments({}), "");
}

}  // namespace
