/*
 * Checks how a command line becomes option values, and how the port type map and the generics
 * filter are derived from such values. The parsing tests go through ParseInto, which builds the
 * option table and parses in one step, and then question the filled Parsed. The filter tests
 * configure the shared CGenericsSettings object directly, without a command line. Rows of the two
 * tables each run as a test of their own, so a new case needs only a new row.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "verinet_fixture.h"
#include "testkit/test_files.h"
#include "verinet/options.h"
#include "verinet/program.h"

namespace {

using KELMARToolsUtils::CCmdLineParser;

// The parser is kept beside the options because IsGiven needs both to answer.
struct Parsed {
  CCmdLineParser parser;
  SNetlistOptions options;
  CCmdLineParser::ParseResult result;
};

void ParseInto(Parsed& p, std::vector<std::string> args) {
  // The program name goes in before any pointer is taken, since an insertion may move the strings
  // and leave argv pointing at freed text.
  args.insert(args.begin(), "/opt/bin/verinet");
  std::vector<const char*> argv;
  for (const std::string& a : args) argv.push_back(a.c_str());
  p.result = BuildOptionTable(static_cast<int>(argv.size()), argv.data(), p.parser, p.options);
}

struct ParseRow {
  const char* label;
  std::vector<std::string> args;
  std::string message;  // "" for success
  // Only the slots a row lists are checked; the others may be in either state.
  std::vector<OptionSlot> given;
  std::vector<OptionSlot> notGiven;
  OptionSlot valueSlot;
  std::string value;
};

class OptionParse : public FreshRun, public ::testing::WithParamInterface<ParseRow> {};

TEST_P(OptionParse, GivesOptionsAndValues) {
  const ParseRow& row = GetParam();
  Parsed p;
  ParseInto(p, row.args);
  // A row succeeds exactly when it expects no message. The slots are checked after a failure too,
  // as options read before the error keep their values.
  EXPECT_EQ(p.result.success, row.message.empty());
  EXPECT_EQ(p.result.message, row.message);
  for (OptionSlot slot : row.given) EXPECT_TRUE(p.options.IsGiven(p.parser, slot)) << p.options[slot]->name;
  for (OptionSlot slot : row.notGiven) EXPECT_FALSE(p.options.IsGiven(p.parser, slot)) << p.options[slot]->name;
  EXPECT_EQ(p.options.Value(row.valueSlot), row.value);
}

// A name starts at the first minus, even inside a word: x-out=y sets -out to y, and
// /home/my-designs/top is refused as -designs/top. With two equals signs the name runs up to the
// second, so -generics_filter=A=B is unknown. An unknown option ends the parsing: -out=a before
// -bogus stays, -log=l after it is never read. The port type slots follow one another from
// kOptPortTypeInput, analog being the ninth.
const ParseRow kParseRows[] = {
    {"CaseMatters", {"-OUT=x"}, "Unknown option -OUT", {}, {kOptOut}, kOptOut, ""},
    {"WithoutValue", {"-out"}, "", {kOptOut}, {}, kOptOut, ""},
    {"LaterValueWins", {"-out=a", "-out=b"}, "", {kOptOut}, {}, kOptOut, "b"},
    {"BareWordIgnored", {"netlist.v", "-quiet"}, "", {kOptQuiet}, {kOptOut}, kOptOut, ""},
    {"MinusInsideStartsAName", {"x-out=y"}, "", {kOptOut}, {}, kOptOut, "y"},
    {"PathWithAMinus", {"/home/my-designs/top"}, "Unknown option -designs/top", {}, {}, kOptOut, ""},
    {"SeveralEqualSigns", {"-generics_filter=A=B"}, "Unknown option -generics_filter=A", {}, {kOptGenericsFilter},
     kOptGenericsFilter, ""},
    {"GivenBeforeUnknownStay", {"-out=a", "-bogus", "-log=l"}, "Unknown option -bogus", {kOptOut}, {kOptLog}, kOptOut,
     ""},
    {"ValueKeepsBlanksAndEquals", {"-ts=1 ns/1 ps"}, "", {kOptTs}, {}, kOptTs, "1 ns/1 ps"},
    {"PortTypeSlot", {"-porttype_analog=out"}, "", {OptionSlot(kOptPortTypeInput + 8)}, {kOptPortTypeInput},
     OptionSlot(kOptPortTypeInput + 8), "out"},
};

INSTANTIATE_TEST_SUITE_P(CommandLines, OptionParse, ::testing::ValuesIn(kParseRows),
                         [](const ::testing::TestParamInfo<ParseRow>& info) { return std::string(info.param.label); });

TEST_F(FreshRun, UsageListsEveryOptionInTableOrderWithHelpLast) {
  Parsed p;
  // The text is set before parsing, and the empty command line serves only to fill the option
  // table that the usage lists.
  p.parser.SetUsageText(MakeUsageText());
  ParseInto(p, {});
  ASSERT_TRUE(p.result.success);
  testkit::ExpectMatchesGolden(p.parser.PrintUsage(), std::string(SKEDRA_TEST_DATA) + "/options/usage.txt");
  EXPECT_EQ(p.options[kOptHelp]->help, "\n\t\t- Print usage info");
  EXPECT_EQ(p.options[kOptQuiet]->help, "\n\t\t- Suppress netlister info messages");
}

TEST_F(FreshRun, UsageWithoutTextNamesTheProgram) {
  CCmdLineParser parser;
  parser.AddOption(std::make_shared<CCmdLineParser::SOption>(CCmdLineParser::SOption{"-o", "-out", "=<f>", ""}));
  const char* argv[] = {"C:\\tools\\verinet.exe"};
  // Parsing just the program name tells the parser what to call itself: the part after the last
  // backslash, on every platform.
  parser.Parse(1, argv);
  EXPECT_EQ(parser.PrintUsage(),
            "usage: verinet.exe [-option|-option=argument]\n\tOptions are:\n\t-o, -out=<f>\n");
}

// Map keys count from 1 in slot order, so analog, at offset 8, is key 9. The short forms in and
// out are spelled out, other words pass unchanged, and a type without an option still has its
// entry, left empty.
TEST_F(FreshRun, PortTypeMapTakesTheTwentyOptionsAndSpellsOutInAndOut) {
  Parsed p;
  ParseInto(p, {"-porttype_input=in", "-porttype_output=out", "-porttype_analog=output", "-porttype_power=inout",
                "-porttype_ground=wire"});
  PortTypeMap map;
  BuildPortTypeMap(map, p.options);
  ASSERT_EQ(map.size(), 20u);
  EXPECT_EQ(map[1], "input");
  EXPECT_EQ(map[2], "output");
  EXPECT_EQ(map[9], "output");
  EXPECT_EQ(map[7], "inout");
  EXPECT_EQ(map[8], "wire");
  EXPECT_EQ(map[3], "");
  EXPECT_EQ(map[20], "");
}

struct FilterRow {
  const char* label;
  std::string text;
  std::vector<std::string> accepted;
  std::vector<std::string> rejected;
};

class GenericsFilter : public FreshRun, public ::testing::WithParamInterface<FilterRow> {};

// A name must match as a whole and in case: with the filter WIDTH, width is rejected.
TEST_P(GenericsFilter, AcceptsExactlyTheListedNames) {
  CGenericsSettings& settings = CGenericsSettings::Instance();
  settings.Configure(true, true, GetParam().text);
  EXPECT_TRUE(settings.IsEnabled());
  for (const std::string& name : GetParam().accepted) EXPECT_TRUE(settings.Accepts(name)) << name;
  for (const std::string& name : GetParam().rejected) EXPECT_FALSE(settings.Accepts(name)) << name;
}

// Blanks and tabs separate names. Either kind of quote groups a name and is dropped, while the
// other kind inside it is plain text. A leading percent sign marks percent-encoded text, which is
// decoded before it is split: %WIDTH%20DEPTH%09%27A%20B%27 gives WIDTH, DEPTH and A B.
const FilterRow kFilterRows[] = {
    {"PlainWord", "WIDTH", {"WIDTH"}, {"width", "DEPTH"}},
    {"QuotedGroups", "WIDTH \"A B\" 'C'", {"WIDTH", "A B", "C"}, {"A", "B", "\"A"}},
    {"OtherQuoteInside", "'say \"hi\"'\tX", {"say \"hi\"", "X"}, {"say"}},
    {"PercentEncoded", "%WIDTH%20DEPTH%09%27A%20B%27", {"WIDTH", "DEPTH", "A B"}, {"%WIDTH"}},
    {"EmptyQuotes", "'' X", {"", "X"}, {"Y"}},
};

INSTANTIATE_TEST_SUITE_P(Filters, GenericsFilter, ::testing::ValuesIn(kFilterRows),
                         [](const ::testing::TestParamInfo<FilterRow>& info) { return std::string(info.param.label); });

TEST_F(FreshRun, WithoutFilterEveryNameIsAccepted) {
  CGenericsSettings& settings = CGenericsSettings::Instance();
  EXPECT_FALSE(settings.IsEnabled());
  EXPECT_TRUE(settings.Accepts("ANY"));
  // While the filter is switched off its text has no effect, so DEPTH passes although only WIDTH
  // is listed.
  settings.Configure(false, false, "WIDTH");
  EXPECT_TRUE(settings.Accepts("DEPTH"));
}

TEST(TokenizeQuoted, UnclosedQuoteKeepsItsTextAndSeparatorsRun) {
  // A run of separators gives no empty names, and an unclosed quote takes everything to the end of
  // the text.
  EXPECT_EQ(TokenizeQuoted("  a  'b c", " ", "'"), (std::set<std::string>{"a", "b c"}));
  // A quote opens a group only at the start of a name; inside a'b it is an ordinary character, so
  // the blank still splits.
  EXPECT_EQ(TokenizeQuoted("a'b c", " ", "'"), (std::set<std::string>{"a'b", "c"}));
  EXPECT_TRUE(TokenizeQuoted("", " ", "'").empty());
}

}  // namespace
