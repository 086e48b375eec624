/*
 * Pins down the text helpers: trimming, splitting, joining, replacing, comparing, wildcard
 * matching and quoting words for Tcl. Single cases are direct calls, while behaviour with many
 * variants runs through tables whose rows hold the input, the options and the expected result.
 * Comparison tables check only the sign of a result. Bytes above 127 appear in several tests
 * because the signedness of char and the locale could otherwise change the outcome. Some tests
 * edit one local variable step by step, so their statements depend on their order.
 */
#include <gtest/gtest.h>


#include "cpp/strings.h"
#include "cpp/tcl.h"

namespace {

using Pieces = std::vector<std::string>;

TEST(Trimming, BlanksQuotesAndTheCLocaleWhiteSpace) {
  EXPECT_EQ(cpp::Trim("  a b \t"), "a b");
  EXPECT_EQ(cpp::Trim(" \v\f\r\n "), "");
  EXPECT_EQ(cpp::TrimLeft("\v x "), "x ");
  EXPECT_EQ(cpp::TrimRight(" x \f"), " x");
  EXPECT_EQ(cpp::TrimUnquote("  \"word\"  "), "word");
  EXPECT_EQ(cpp::TrimUnquote("\""), "");
  EXPECT_EQ(cpp::TrimUnquote(""), "");
  // TrimUnquote drops a quote at either end even when its partner is absent, whereas Unquote
  // further down leaves "open with its single quote.
  EXPECT_EQ(cpp::TrimUnquote("\"open"), "open");
  EXPECT_EQ(cpp::Unquote("\"\""), "");
  // One character is both first and last here; the result is empty and the length must not go
  // below zero.
  EXPECT_EQ(cpp::Unquote("\""), "");
  EXPECT_EQ(cpp::Unquote("\"open"), "\"open");
  EXPECT_EQ(cpp::Unquote("\"a b\""), "a b");
  // Empty text stays empty instead of becoming a pair of quotes.
  EXPECT_EQ(cpp::Quote(""), "");
  EXPECT_EQ(cpp::Quote("a"), "\"a\"");
  // Bytes above 127 are neither blanks nor letters, whatever the locale says.
  EXPECT_EQ(cpp::Trim("\xa0x\xa0"), "\xa0x\xa0");
  // The letter after a hex escape must not be a hex digit, or it would be read as part of the
  // escape; z is fine.
  EXPECT_EQ(cpp::ToUpper("ab\xe9z"), "AB\xe9Z");
  EXPECT_EQ(cpp::ToLower("AB\xc9Z"), "ab\xc9z");
}

// The before list is what the container holds at the start. When any is false, only the first
// separator character is used and skipEmpty has no effect.
struct SplitRow {
  const char* name;
  Pieces before;
  std::string text;
  std::string separators;
  bool any;
  bool skipEmpty;
  Pieces after;
};

class Splitting : public ::testing::TestWithParam<SplitRow> {};

TEST_P(Splitting, AppendsPiecesAndCountsEarlierElements) {
  const SplitRow& row = GetParam();
  Pieces pieces = row.before;
  // Both functions append to the list and return its whole size, not the number of pieces added:
  // two earlier elements plus "a,b" give 4. Rows for the plain Split need at least one separator
  // character, since the first one is read here.
  const std::size_t n = row.any ? cpp::SplitAny(pieces, row.text, row.separators, row.skipEmpty)
                                : cpp::Split(pieces, row.text, row.separators[0]);
  EXPECT_EQ(pieces, row.after);
  EXPECT_EQ(n, row.after.size());
}

// Skipping drops empty pieces at the start and in the middle but keeps the one after a final
// separator, so "a,,b," ends with an empty piece. Empty text appends nothing in either function.
// An empty separator set gives the whole text as one piece.
const SplitRow kSplits[] = {
    {"EmptyPiecesKept", {}, "a,,b,", ",", false, false, {"a", "", "b", ""}},
    {"EmptyTextAppendsNothing", {"x"}, "", ",", false, false, {"x"}},
    {"CountIncludesEarlier", {"x", "y"}, "a,b", ",", false, false, {"x", "y", "a", "b"}},
    {"NoSeparatorAppendsText", {}, "abc", ",", false, false, {"abc"}},
    {"AnySkippingKeepsLastEmpty", {}, "a,,b,", ",", true, true, {"a", "b", ""}},
    {"AnyNotSkipping", {}, "a,,b,", ",", true, false, {"a", "", "b", ""}},
    {"AnySeveralSeparators", {}, "a;b c", "; ", true, false, {"a", "b", "c"}},
    {"AnySkippingLeading", {}, ",,a", ",", true, true, {"a"}},
    {"AnyEmptySetGivesWhole", {}, "a,b", "", true, true, {"a,b"}},
    {"AnyEmptyText", {}, "", ",", true, true, {}},
};
INSTANTIATE_TEST_SUITE_P(Texts, Splitting, ::testing::ValuesIn(kSplits),
                         [](const ::testing::TestParamInfo<SplitRow>& info) { return info.param.name; });

TEST(Splitting, PairsListsSetsAndJoins) {
  // The old values would show through if a half were left unset.
  std::pair<std::string, std::string> pair{"old", "old"};
  // The result counts the halves that are not empty, so "=v" and "key" both give 1. Only the first
  // separator splits, which leaves "b=c" as the second half of "a=b=c".
  EXPECT_EQ(cpp::SplitPair(pair, "key=value", '='), 2);
  EXPECT_EQ(pair, std::make_pair(std::string("key"), std::string("value")));
  EXPECT_EQ(cpp::SplitPair(pair, "=v", '='), 1);
  EXPECT_EQ(pair, std::make_pair(std::string(""), std::string("v")));
  EXPECT_EQ(cpp::SplitPair(pair, "key", '='), 1);
  EXPECT_EQ(pair, std::make_pair(std::string("key"), std::string("")));
  EXPECT_EQ(cpp::SplitPair(pair, "a=b=c", '='), 2);
  EXPECT_EQ(pair.second, "b=c");
  EXPECT_EQ(cpp::SplitPair(pair, "", '='), 0);
  EXPECT_EQ(pair, std::make_pair(std::string(""), std::string("")));

  // Here every empty piece goes, including the last one, unlike SplitAny with skipping.
  EXPECT_EQ(cpp::SplitList(";a;;b;"), (Pieces{"a", "b"}));
  std::set<std::string> set{"z"};
  // The repeated "b" is stored once, and the "z" already present counts towards the 3.
  EXPECT_EQ(cpp::SplitToSet(set, "b,a,b", ','), 3u);

  std::string joined = "x";
  // Pieces are appended to the existing text without a separator in front of the first, so "x"
  // becomes "xa;b".
  cpp::Join(&joined, Pieces{"a", "b"}, ';');
  EXPECT_EQ(joined, "xa;b");
  cpp::Join(&joined, Pieces{}, ';');
  EXPECT_EQ(joined, "xa;b");
  // A null target is accepted and the call does nothing visible.
  cpp::Join(nullptr, Pieces{"a"}, ';');
  std::string fromSet;
  // Items come out in the set's sorted order, not in the order they were split.
  cpp::Join(&fromSet, set, ',');
  EXPECT_EQ(fromSet, "a,b,z");
}

TEST(Replacing, OnePassEvenWhenTheNewTextHoldsTheOld) {
  EXPECT_EQ(cpp::ReplaceAll("a.b.c", ".", "::"), "a::b::c");
  // The search has to go on after the inserted text; starting again at its beginning would find
  // "a" for ever.
  EXPECT_EQ(cpp::ReplaceAll("aXa", "a", "aa"), "aaXaa");  // ends
  EXPECT_EQ(cpp::ReplaceAll("abab", "ab", "b"), "bb");
  // Empty search text matches at every position, so it is treated as nothing to replace.
  EXPECT_EQ(cpp::ReplaceAll("abc", "", "x"), "abc");
  EXPECT_EQ(cpp::ReplaceChar("a/b/c", '/', '\\'), "a\\b\\c");
  EXPECT_EQ(cpp::RemoveChar("a-b-c", '-'), "abc");
  std::string inPlace = "a\r\nb\n";
  // The pointer form edits its argument, while the form taking text returns the result. The "ab"
  // left here is what RemoveChar works on below.
  cpp::RemoveLineBreaks(&inPlace);
  EXPECT_EQ(inPlace, "ab");
  EXPECT_EQ(cpp::RemoveLineBreaks("x\ry"), "xy");
  cpp::RemoveChar(&inPlace, 'a');
  EXPECT_EQ(inPlace, "b");
  EXPECT_EQ(cpp::RemoveChars("a(b)[c]", "()[]"), "abc");
  EXPECT_EQ(cpp::RemoveLeadingTilde("~RESET"), "RESET");
  EXPECT_EQ(cpp::RemoveLeadingTilde("A~B"), "A~B");
  EXPECT_EQ(cpp::PadLeft("7", 3, '0'), "007");
  // The width is a minimum: longer text is neither padded nor cut.
  EXPECT_EQ(cpp::PadLeft("1234", 3, '0'), "1234");
}

TEST(Comparing, WithoutRegardToCase) {
  EXPECT_TRUE(cpp::EqualNoCase(std::string("LibA"), std::string("liba")));
  EXPECT_TRUE(cpp::EqualNoCase("LibA", std::string("LIBA")));
  EXPECT_TRUE(cpp::EqualNoCase(std::string("LibA"), "liba"));
  EXPECT_TRUE(cpp::EqualNoCase("a", "A"));
  EXPECT_FALSE(cpp::EqualNoCase("a", "ab"));
  // A null pointer compares equal to empty text.
  EXPECT_TRUE(cpp::EqualNoCase(static_cast<const char*>(nullptr), ""));
  EXPECT_TRUE(cpp::EqualNoCase(std::wstring(L"Abc"), std::wstring(L"aBC")));
  EXPECT_TRUE(cpp::EqualNoCase(L"Abc", std::wstring(L"ABC")));
  EXPECT_LT(cpp::CompareNoCase(std::wstring(L"a"), L"B"), 0);
  EXPECT_EQ(cpp::CompareNoCase(std::string("abc"), std::string("ABC")), 0);
  EXPECT_LT(cpp::CompareNoCase(std::string("ab"), std::string("abc")), 0);
  EXPECT_GT(cpp::CompareNoCase("b", std::string("A")), 0);
  // Folding is to lower case: '_' (95) sorts before 'a' (97), not after 'A' (65).
  EXPECT_LT(cpp::CompareNoCase(std::string("_"), std::string("A")), 0);
  // Bytes compare unsigned: 0xE9 after 'z'.
  EXPECT_GT(cpp::CompareNoCase(std::string("\xe9"), std::string("z")), 0);
  EXPECT_TRUE(cpp::NoCasePred()("a", "B"));
  // Neither spelling may come before the other, so an ordered container using this predicate
  // treats them as the same key.
  EXPECT_FALSE(cpp::NoCasePred()("A", "a"));

  EXPECT_TRUE(cpp::CharEqualNoCase('q', 'Q'));
  // The third argument asks for case to count.
  EXPECT_FALSE(cpp::CharEqual('q', 'Q', true));
  EXPECT_TRUE(cpp::CharEqual('q', 'Q', false));

  EXPECT_EQ(cpp::FindNoCase(std::string("Hello World"), std::string("WORLD")), 6);
  EXPECT_EQ(cpp::FindNoCase("abc", "d"), -1);
  // Empty search text is found at 0 in non-empty text, but the next check gives -1 when the
  // searched text is empty as well.
  EXPECT_EQ(cpp::FindNoCase("abc", std::string("")), 0);
  EXPECT_EQ(cpp::FindNoCase(std::string(""), ""), -1);

  // This order places high bytes before letters while CompareNoCase places them after, so a list
  // sorted by one must not be searched with the other.
  EXPECT_TRUE(cpp::LessThan("ab", "abc"));
  EXPECT_FALSE(cpp::LessThan("abc", "abc"));
  EXPECT_TRUE(cpp::LessThan("\xe9", "a"));  // signed bytes: 0xE9 is negative
}

// Serves both ordering tables. The caseSensitive column matters only to the natural order; the
// numbered test does not read it.
struct OrderRow {
  const char* name;
  std::string a;
  std::string b;
  bool caseSensitive;
  int sign;  // -1, 0 or 1
};

// Reduces a comparison result to its sign, as the size of the result carries no meaning here: 5
// gives 1 - 0 = 1 and -3 gives 0 - 1 = -1.
int Sign(int v) { return (v > 0) - (v < 0); }

class Natural : public ::testing::TestWithParam<OrderRow> {};
TEST_P(Natural, OrdersRunsOfDigitsAsNumbers) {
  const OrderRow& row = GetParam();
  EXPECT_EQ(Sign(cpp::NaturalCompare(row.a, row.b, row.caseSensitive)), row.sign);
  // Swapping the arguments must turn the sign round; sorting relies on that symmetry.
  EXPECT_EQ(Sign(cpp::NaturalCompare(row.b, row.a, row.caseSensitive)), -row.sign);
}
// Runs of digits compare by value, so 9 comes before 10 and 100 after 99. When the values are
// equal, as with 010 and 10, the longer text comes later. The 21-digit runs exceed a 64-bit
// integer and must be compared without converting them.
const OrderRow kNatural[] = {
    {"NineBeforeTen", "file9", "file10", false, -1},
    {"LeadingZerosThenLength", "file010", "file10", false, 1},
    {"SameWithoutCase", "ABC", "abc", false, 0},
    {"UpperFirstWithCase", "ABC", "abc", true, -1},
    {"EmptyTexts", "", "", false, 0},
    {"LongRunsBeyondAnyInt", "x123456789012345678901", "x123456789012345678902", false, -1},
    {"MoreSignificantDigits", "a100b", "a99b", false, 1},
    {"ZeroAlone", "a0", "a1", false, -1},
    {"TextAfterEqualNumbers", "v1a", "v1b", false, -1},
};
INSTANTIATE_TEST_SUITE_P(Texts, Natural, ::testing::ValuesIn(kNatural),
                         [](const ::testing::TestParamInfo<OrderRow>& info) { return info.param.name; });

class Numbered : public ::testing::TestWithParam<OrderRow> {};
TEST_P(Numbered, OrdersByTextThenTrailingNumber) {
  const OrderRow& row = GetParam();
  EXPECT_EQ(Sign(cpp::CompareNumbered(row.a, row.b)), row.sign);
}
// The text before the number decides first and ignores case, so "B1" follows "A20" although 1 is
// less than 20. Only with equal prefixes does the number count, including one inside brackets, and
// a name without a number comes before the same name with one.
const OrderRow kNumbered[] = {
    {"U9BeforeU10", "U9", "U10", false, -1},
    {"BracketedIndex", "A[9]", "A[10]", false, -1},
    {"NoNumbersWithoutCase", "abc", "ABD", false, -1},
    {"SameNumberThenText", "r1", "R1", false, 0},
    {"PrefixDecidesFirst", "B1", "A20", false, 1},
    {"LongerPrefixLater", "AB1", "A1", false, 1},
    {"NumberAgainstNone", "A", "A1", false, -1},
    {"EmptyText", "", "A1", false, -1},
};
INSTANTIATE_TEST_SUITE_P(Texts, Numbered, ::testing::ValuesIn(kNumbered),
                         [](const ::testing::TestParamInfo<OrderRow>& info) { return info.param.name; });

// A pattern may list several alternatives separated by commas.
struct WildRow {
  const char* name;
  std::string pattern;
  std::string text;
  bool caseSensitive;
  bool matches;
};
class Wildcards : public ::testing::TestWithParam<WildRow> {};
TEST_P(Wildcards, MatchesOneAlternativeCompletely) {
  const WildRow& row = GetParam();
  EXPECT_EQ(cpp::WildcardMatch(row.pattern, row.text, row.caseSensitive), row.matches);
}
// A class without its closing bracket matches nothing, "[]" matches only empty text, and a
// backward range works like a forward one. After a failed alternative the matcher moves on to the
// next comma even inside brackets, so "q[a,b]" leaves "b]" as a pattern of its own. The row with
// many stars would practically never finish if every split were tried for each star.
const WildRow kWildcards[] = {
    {"SecondAlternativeNoCase", "*.sym,*.txt", "x.TXT", false, true},
    {"SecondAlternativeWithCase", "*.sym,*.txt", "x.TXT", true, false},
    {"QuestionMark", "a?c", "abc", false, true},
    {"QuestionMarkNeedsText", "a?", "a", false, false},
    {"RangeNoCase", "[a-c]x", "Bx", false, true},
    {"RangeWithCase", "[a-c]x", "Bx", true, false},
    {"RangeBackwards", "[c-a]", "b", true, true},
    {"ClassMembers", "[xyz]1", "y1", true, true},
    {"ClassWithoutClose", "[ab", "a", false, false},
    {"EmptyClassPattern", "[]", "", false, true},
    {"EmptyClassPatternText", "[]", "a", false, false},
    {"EmptyPattern", "", "", false, true},
    {"EmptyPatternText", "", "a", false, false},
    {"StarMatchesEmpty", "*", "", false, true},
    {"StarMatchesAll", "*", "anything", false, true},
    {"StarInMiddle", "a*b*c", "aXXbYYc", true, true},
    {"StarNoMatch", "a*b*c", "aXXbYY", true, false},
    {"PartialIsNoMatch", "ab", "abc", false, false},
    {"EmptyAlternative", "x,", "", false, true},
    {"GiveUpSkipsIntoClass", "q[a,b]", "b]", false, true},
    {"ManyStarsStayFast", "*a*a*a*a*a*a*a*a*a*a*a*a*b", std::string(200, 'a'), false, false},
};
INSTANTIATE_TEST_SUITE_P(Patterns, Wildcards, ::testing::ValuesIn(kWildcards),
                         [](const ::testing::TestParamInfo<WildRow>& info) { return info.param.name; });

TEST(Tests, CharactersAndTexts) {
  // Only the kinds of character are checked, not their arrangement, so a text may pass here and
  // still make ParseInt throw, as "-" and "1-2" do.
  EXPECT_TRUE(cpp::IsInteger("-"));
  EXPECT_TRUE(cpp::IsInteger("1-2"));
  EXPECT_FALSE(cpp::IsInteger(""));
  EXPECT_FALSE(cpp::IsInteger("1.5"));
  EXPECT_TRUE(cpp::IsNumber("-1.5"));
  // A sign and a point are accepted, but exponent notation is not.
  EXPECT_FALSE(cpp::IsNumber("1e5"));
  EXPECT_TRUE(cpp::IsBoolText("TRUE"));
  EXPECT_TRUE(cpp::IsBoolText("0"));
  EXPECT_FALSE(cpp::IsBoolText("yes"));
  EXPECT_TRUE(cpp::IsIdentChar('_'));
  EXPECT_FALSE(cpp::IsIdentChar('-'));
  // Where char is signed this byte is negative, so it must not be used directly as a table index
  // or counted as a letter.
  EXPECT_FALSE(cpp::IsIdentChar('\xe9'));
  EXPECT_TRUE(cpp::IsAscii(127));
  EXPECT_FALSE(cpp::IsAscii(128));
  for (char c : std::string("()<>[]{}")) EXPECT_TRUE(cpp::IsBracket(c)) << c;
  // A lookup with strchr would find the terminator and take the zero character for a bracket.
  EXPECT_FALSE(cpp::IsBracket('\0'));
  EXPECT_FALSE(cpp::IsBracket('|'));
  EXPECT_TRUE(cpp::IsValidRegex("^A\\s+#=(.+)$"));
  // A malformed expression must come back as false and not as an exception.
  EXPECT_FALSE(cpp::IsValidRegex("a(b"));
  EXPECT_FALSE(cpp::IsValidRegex("[z-a]"));
}

struct TclRow {
  const char* name;
  std::string text;
  std::string quoted;
};
class TclWords : public ::testing::TestWithParam<TclRow> {};
TEST_P(TclWords, QuotesAsOneWord) { EXPECT_EQ(cpp::TclQuote(GetParam().text), GetParam().quoted); }
// A word is left alone, wrapped in braces or escaped with backslashes. Braces serve for blanks,
// "$", ";" and "[", but a text that also holds a brace or a backslash is escaped instead, because
// a lone brace would upset the nesting. A "#" or a quote needs marking only at the start, and a
// line feed is written as a backslash and n.
const TclRow kTcl[] = {
    {"Empty", "", "{}"},
    {"Plain", "abc", "abc"},
    {"Blank", "a b", "{a b}"},
    {"Dollar", "$x", "{$x}"},
    {"Brace", "a{b", "a\\{b"},
    {"HashWithBlank", "#a b", "\\#a\\ b"},
    {"HashInside", "a#b", "a#b"},
    {"ClosingBracket", "a]", "a]"},
    {"LeadingQuote", "\"q", "\\\"q"},
    {"QuoteInside", "a\"b", "a\"b"},
    {"LineFeed", "a\nb", "a\\nb"},
    {"CarriageReturn", "a\rb", "{a\rb}"},
    {"FormFeedWithBrace", "a\f}", "a\\f\\}"},
    {"VerticalTabWithBackslash", "a\v\\", "a\\v\\\\"},
    {"Backslash", "C:\\x y", "C:\\\\x\\ y"},
    {"Everything", "\ta;[$", "{\ta;[$}"},
};
INSTANTIATE_TEST_SUITE_P(Texts, TclWords, ::testing::ValuesIn(kTcl),
                         [](const ::testing::TestParamInfo<TclRow>& info) { return info.param.name; });

TEST(TclWords, EscapeMarksEverySpecialCharacter) {
  // The tab stays a real tab behind its backslash, and the closing square bracket needs no mark.
  EXPECT_EQ(cpp::TclEscape(" \t$;[\\{}]"), "\\ \\\t\\$\\;\\[\\\\\\{\\}]");
  // Only the leading "#" is marked.
  EXPECT_EQ(cpp::TclEscape("#a#"), "\\#a#");
}

}  // namespace
