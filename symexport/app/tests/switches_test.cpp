// The switch parser and symexport's switches.
#include "app/switches.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

using Values = std::vector<std::string>;

// Puts a program name in front, since Parse takes its arguments in the layout main() gets. The
// vector is taken by value, so the insertion changes a copy and the rows of the table stay as they
// are.
bool ParseArgs(CCommandLineOptions& options, std::vector<std::string> args, std::string& message) {
  args.insert(args.begin(), "symexport");
  // Filled only after the insertion above: inserting moves the strings, and pointers taken earlier
  // would dangle. The pointers stay valid until this function returns, when args is destroyed.
  std::vector<const char*> argv;
  for (const std::string& arg : args) argv.push_back(arg.c_str());
  return options.Parse(static_cast<int>(argv.size()), argv.data(), message);
}

// One command line and what it must leave in the options. The expected values are compared for
// failing rows too, so they also fix what a failed parse keeps: "-export p -bogus q" fails, yet
// the export path is "p".
struct ParseRow {
  const char* name;
  std::vector<std::string> args;
  bool ok;
  // Brings the results of different getters into one list of strings, so a single comparison
  // serves every row. A flag becomes its word when set and "" when not.
  std::function<Values(const CCommandLineOptions&)> read;
  Values expected;
};

// The name of a row becomes part of a test name, so it must be unique and hold only letters,
// digits and underscores.
const ParseRow kParseRows[] = {
    {"FileLowerCase", {"-file", "x.tmp"}, true, [](auto& o) { return Values{o.GetFile()}; }, {"x.tmp"}},
    {"FileUpperCase", {"-FILE", "x.tmp"}, true, [](auto& o) { return Values{o.GetFile()}; }, {"x.tmp"}},
    {"LoadCollectsEveryValue", {"-load", "a", "b", "c"}, true, [](auto& o) { return o.GetLoad(); }, {"a", "b", "c"}},
    {"ExportTakesTheFirstValue", {"-export", "p", "q"}, true, [](auto& o) { return Values{o.GetExportPath()}; },
     {"p"}},
    {"ExportPathFallsBackToSymbol", {"-symbol", "lib/", "-file", "t"}, true,
     [](auto& o) { return Values{o.GetExportPath()}; }, {"lib/"}},
    {"FlagIgnoresAFollowingWord", {"-hires", "x"}, true,
     [](auto& o) { return Values{o.IsHiRes() ? "hires" : "", o.GetFile()}; }, {"hires", ""}},
    {"UnknownSwitchFails", {"-export", "p", "-bogus", "q"}, false,
     [](auto& o) { return Values{o.GetExportPath()}; }, {"p"}},
    {"ArgumentWithABlankStaysOne", {"-file", "/my symbols/a.tmp", "-load", "x y"}, true,
     [](auto& o) { return Values{o.GetFile(), o.GetLoad().at(0)}; }, {"/my symbols/a.tmp", "x y"}},
    {"QuotedArgumentKeepsItsQuotes", {"-file", "\"/q r/a.tmp\""}, true, [](auto& o) { return Values{o.GetFile()}; },
     {"\"/q r/a.tmp\""}},
    {"BlanksAroundAValueStay", {"-save_symedit_symbol", " o/sp.1 ", "-refdes", "\tU1 "}, true,
     [](auto& o) { return Values{o.GetSavePath(), o.GetRefDes()}; }, {" o/sp.1 ", "\tU1 "}},
    {"EscapedLeadingMinus", {"-symbolnames", "\\-neg", "pos", "\\x"}, true,
     [](auto& o) { return o.GetSymbolNames(); }, {"-neg", "pos", "\\x"}},
    {"PdbSplitsAtSemicolons", {"-pdb", "a;b;c"}, true, [](auto& o) { return o.GetPdb(); }, {"a", "b", "c"}},
    {"PdbSplitsOnlyTheFirstValue", {"-pdb", "a;b", "c"}, true, [](auto& o) { return o.GetPdb(); }, {"a", "b"}},
    {"AbsentSwitchesGiveTheirDefaults", {}, true,
     [](auto& o) {
       // The three list sizes are added into one string, so "0" means that all three lists are
       // empty.
       return Values{o.GetOatPath(), o.GetHkpPath(), o.GetPartition(), o.GetRefDes(),
                     std::to_string(o.GetLoad().size() + o.GetPdb().size() + o.GetSymbolNames().size())};
     },
     {"", "", "", "", "0"}},
    {"ValueSwitchWithoutValueFails", {"-file"}, false, [](auto& o) { return Values{o.GetFile()}; }, {""}},
    // Each argument arrives whole, whatever quotes and blanks it holds.
    {"QuoteInsideAValue", {"-save_symedit_symbol", "o/a\"b c.1", "-file", "t.tmp"}, true,
     [](auto& o) { return Values{o.GetSavePath(), o.GetFile()}; }, {"o/a\"b c.1", "t.tmp"}},
    {"QuotesDoNotJoinArguments", {"-file", "\"a", "-refdes", "b\""}, true,
     [](auto& o) { return Values{o.GetFile(), o.GetRefDes()}; }, {"\"a", "b\""}},
    {"SwitchInsideAValueStaysAValue", {"-file", "x -export p", "-refdes", "\" -hires\""}, true,
     [](auto& o) { return Values{o.GetFile(), o.IsExport() ? "export" : "", o.IsHiRes() ? "hires" : "", o.GetRefDes()}; },
     {"x -export p", "", "", "\" -hires\""}},
    {"LoneQuote", {"-load", "\"", "a\"b"}, true, [](auto& o) { return o.GetLoad(); }, {"\"", "a\"b"}},
    {"TextValuesKeepTheirForm", {"-partition", "Lib\\A", "-refdes", "U1"}, true,
     [](auto& o) { return Values{o.GetPartition(), o.GetRefDes()}; }, {"Lib\\A", "U1"}},
};

class SwitchParse : public ::testing::TestWithParam<ParseRow> {};

TEST_P(SwitchParse, ReadsTheValues) {
  const ParseRow& row = GetParam();
  CCommandLineOptions options;
  std::string message;
  // EXPECT rather than ASSERT, so the values are still compared when the result of the parse is
  // wrong.
  EXPECT_EQ(ParseArgs(options, row.args, message), row.ok) << message;
  EXPECT_EQ(row.read(options), row.expected);
}

INSTANTIATE_TEST_SUITE_P(Rows, SwitchParse, ::testing::ValuesIn(kParseRows),
                         [](const ::testing::TestParamInfo<ParseRow>& info) { return info.param.name; });

// The usage is not in order of registration: Alpha is added after file but listed before it.
TEST(SwitchParser, MessageHoldsUnknownSwitchesThenTheUsage) {
  CSwitchParser parser;
  parser.AddSwitch("file", "the file", 1, 0);
  parser.AddSwitch("Alpha", "", 0, 0);
  // Names that differ only in case are one switch, so this adds no third line to the usage.
  parser.AddSwitch("FILE", "second", 0, 0);  // the first record stays
  const std::string usage = "Usage:\r\n\t-Alpha - \r\n\t-file param  - the file\r\n";
  EXPECT_EQ(parser.Usage(), usage);

  std::string message;
  // Parsing goes on after an unknown switch: both are reported, and the value of -file between
  // them is still read.
  EXPECT_FALSE(parser.ParseLine("prog -bogus -file t -nope ", message));
  EXPECT_EQ(message, "Unknown switch: -bogus\r\nUnknown switch: -nope\r\n\r\n" + usage);
  EXPECT_EQ(parser.GetValue("FILE"), "t");

  CSwitchParser ok;
  ok.AddSwitch("file", "the file", 1, 0);
  // The message holds the usage after a success too, so only the return value tells whether
  // parsing failed.
  EXPECT_TRUE(ok.ParseLine("prog  -file t", message));
  EXPECT_EQ(message, "\r\nUsage:\r\n\t-file param  - the file\r\n");
}

TEST(SwitchParser, CollectionRules) {
  CSwitchParser parser;
  parser.AddSwitch("export", "", 1, 0);
  // The last argument is the limit on collected values: with 1, "-one a b" keeps only "a", while
  // the 0 of export sets no limit, so it takes both "p" and "q".
  parser.AddSwitch("one", "", 1, 1);
  parser.AddSwitch("flag", "", 0, 0);
  std::string message;
  // An unknown switch does not end the collection of the one before it; a
  // switch with a limit stops at it; a flag collects nothing.
  EXPECT_FALSE(parser.ParseLine("-export p -bogus q -one a b -flag c", message));
  EXPECT_EQ(parser.GetValues("export"), (Values{"p", "q"}));
  EXPECT_EQ(parser.GetValues("one"), (Values{"a"}));
  EXPECT_TRUE(parser.IsSet("flag"));
  EXPECT_TRUE(parser.GetValues("flag").empty());
  // A flag that is set still reads as "", so its presence has to be asked with IsSet.
  EXPECT_EQ(parser.GetValue("flag"), "");
  EXPECT_FALSE(parser.IsSet("unregistered"));
}

// Quotes are added only around text with a blank that is not quoted yet, so quoting twice equals
// quoting once. A leading backslash is dropped only when a minus follows it.
TEST(SwitchParser, QuotingAndEscapes) {
  EXPECT_EQ(QuoteArgument("a b"), "\"a b\"");
  EXPECT_EQ(QuoteArgument("\"a b\""), "\"a b\"");
  EXPECT_EQ(QuoteArgument("ab"), "ab");
  EXPECT_EQ(QuoteArgument(""), "");
  EXPECT_EQ(UnescapeLeadingMinus("\\-"), "-");
  EXPECT_EQ(UnescapeLeadingMinus("\\"), "\\");
  EXPECT_EQ(UnescapeLeadingMinus("-x"), "-x");
}

}  // namespace
