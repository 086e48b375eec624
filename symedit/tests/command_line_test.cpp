/*
 * Checks the command line parser against a table of argument lists, and checks the usage text
 * against the parser. A table row gives the words, the expected result and message, and a function
 * that inspects the filled record, which is also inspected after a failure. Further tests cover a
 * record that already holds values and the reporter used by default. The usage text is compared in
 * both directions: switches extracted from it are fed to the parser, and a fixed list of switches
 * is looked up in it.
 */
#include "symedit/CommandLine.h"

#include <gtest/gtest.h>

#include <regex>
#include <string>
#include <vector>

namespace {

using symedit::CommandLineOptions;
using Words = std::vector<std::string>;

struct ParseCase {
  const char* name;
  Words arguments;
  bool ok;
  // Compared only when ok is false; rows that succeed leave it empty.
  std::string message;                         // the reported failure
  // Runs after failures too, since the parser keeps what it had stored before the bad word.
  std::function<void(const CommandLineOptions&)> check;
};

class ParseCommandLine : public ::testing::TestWithParam<ParseCase> {};

TEST_P(ParseCommandLine, FillsTheRecord) {
  const ParseCase& c = GetParam();
  CommandLineOptions options;
  std::vector<std::string> reported;
  const bool ok = symedit::ParseCommandLine(c.arguments, options,
                                            [&](const std::string& message) { reported.push_back(message); });
  EXPECT_EQ(ok, c.ok);
  // Comparing whole lists also pins the number of reports: none on success, exactly one on
  // failure.
  EXPECT_EQ(reported, c.ok ? Words{} : Words{c.message});
  c.check(options);
}

const ParseCase kCases[] = {
    {"NoArguments", {}, true, "",
     [](const CommandLineOptions& o) {
       EXPECT_FALSE(o.gui || o.noIni || o.version || o.sendCrash || o.newSymbol || o.sendOnly || o.freezeInterface);
       EXPECT_TRUE(o.names.empty());
       // The joined string is empty only if all nine parts are, so one comparison covers them.
       EXPECT_EQ(o.script + o.command + o.library + o.partition + o.defaultDirectory + o.parent + o.symbolFile +
                     o.projectFile + o.instanceId,
                 "");
     }},
    {"DefdirQuotedWithTrailingBackslash", {"-defdir:\"C:\\a\\\""}, true, "",
     [](const CommandLineOptions& o) { EXPECT_EQ(o.defaultDirectory, "C:\\a"); }},
    {"DefdirSplitAtFirstColonOnly", {"-defdir:C:\\a:b"}, true, "",
     [](const CommandLineOptions& o) { EXPECT_EQ(o.defaultDirectory, "C:\\a:b"); }},
    {"DefdirWithoutColon", {"-defdir"}, true, "",
     [](const CommandLineOptions& o) { EXPECT_EQ(o.defaultDirectory, ""); }},
    {"FlagValueIgnored", {"-gui:yes", "-showconsole", "-freezeinterface"}, true, "",
     [](const CommandLineOptions& o) { EXPECT_TRUE(o.gui && o.freezeInterface); }},
    {"TclLast", {"-gui", "-tcl"}, false, "there is no value for switch -tcl",
     [](const CommandLineOptions& o) { EXPECT_TRUE(o.gui); }},  // kept from before the failure
    {"TclFollowedByGui", {"-tcl", "-gui"}, false, "there is no value for switch -tcl",
     [](const CommandLineOptions& o) { EXPECT_FALSE(o.gui); }},
    {"TclWithColon", {"-tcl:run.tcl"}, false, "unknown option '-tcl:run.tcl'",
     [](const CommandLineOptions& o) { EXPECT_EQ(o.script, ""); }},
    {"PositionalEndsSwitches", {"-gui", "a.sym", "-x"}, true, "",
     [](const CommandLineOptions& o) {
       // The first word that is no switch ends the switches: "-x" after "a.sym" becomes a name and
       // does not set sendOnly.
       EXPECT_TRUE(o.gui);
       EXPECT_FALSE(o.sendOnly);
       EXPECT_EQ(o.names, (Words{"a.sym", "-x"}));
     }},
    {"DoubleDashSkipped", {"-gui", "--", "-n"}, true, "",
     [](const CommandLineOptions& o) {
       // "--" ends the switches as well but is itself dropped, so "-n" is the single name and
       // newSymbol stays false.
       EXPECT_TRUE(o.gui);
       EXPECT_FALSE(o.newSymbol);
       EXPECT_EQ(o.names, Words{"-n"});
     }},
    {"LaterLibraryWins", {"-kelmar", "L1", "-lmc", "L2", "-partition", "P", "-snapshot", "S"}, true, "",
     [](const CommandLineOptions& o) {
       // -kelmar and -lmc fill the same field, as do -partition and -snapshot. The later word
       // overwrites the earlier, which leaves L2 and S.
       EXPECT_EQ(o.library, "L2");
       EXPECT_EQ(o.partition, "S");
     }},
    {"OtherCaseIsUnknown", {"-GUI"}, false, "unknown option '-GUI'",
     [](const CommandLineOptions& o) { EXPECT_FALSE(o.gui); }},
    {"UnknownAfterValues", {"-prj", "d.prj", "-execute", "puts 1", "-foo", "x"}, false, "unknown option '-foo'",
     [](const CommandLineOptions& o) {
       // Values read before "-foo" stay in the record, while "x" behind it does not become a name
       // because parsing has stopped.
       EXPECT_EQ(o.projectFile, "d.prj");
       EXPECT_EQ(o.command, "puts 1");
       EXPECT_TRUE(o.names.empty());
     }},
    {"EmptyWordsSkipped", {"-n", "", "A", "", "B"}, true, "",
     [](const CommandLineOptions& o) {
       EXPECT_TRUE(o.newSymbol);
       EXPECT_EQ(o.names, (Words{"A", "B"}));
     }},
    {"EveryValueSwitch",
     {"-tcl", "\"run me.tcl\"", "-symeditid", "id", "-kelmarlib", "lib", "-parent", "lmc", "-file", "f.sym", "-noini",
      "-version", "-sendcrash", "-x"},
     true, "",
     [](const CommandLineOptions& o) {
       EXPECT_EQ(o.script, "run me.tcl");  // normal native form: unquoted
       EXPECT_EQ(o.instanceId, "id");
       EXPECT_EQ(o.library, "lib");
       EXPECT_EQ(o.parent, "lmc");
       EXPECT_EQ(o.symbolFile, "f.sym");
       EXPECT_TRUE(o.noIni && o.version && o.sendCrash && o.sendOnly);
     }},
    {"NamesNormalised", {"\"my dir\\a.sym\""}, true, "",
     [](const CommandLineOptions& o) { EXPECT_EQ(o.names, Words{"my dir/a.sym"}); }},
    {"SingleDashIsUnknown", {"-"}, false, "unknown option '-'", [](const CommandLineOptions&) {}},
    {"DoubleDashWordIsUnknown", {"--tcl", "run.tcl"}, false, "unknown option '--tcl'",
     [](const CommandLineOptions& o) { EXPECT_TRUE(o.names.empty() && o.script.empty()); }},
    {"DoubleDashHelpIsNoName", {"-gui", "--help"}, false, "unknown option '--help'",
     [](const CommandLineOptions& o) { EXPECT_TRUE(o.names.empty()); }},
    {"DoubleDashWordAfterTheEndIsAName", {"--", "--x"}, true, "",
     [](const CommandLineOptions& o) { EXPECT_EQ(o.names, Words{"--x"}); }},
};

// The row names become part of the test names, so they must be unique and free of characters such
// as dashes and spaces.
INSTANTIATE_TEST_SUITE_P(Arguments, ParseCommandLine, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<ParseCase>& info) { return info.param.name; });

TEST(CommandLine, KeepsWhatTheRecordHeldAndAppendsNames) {
  CommandLineOptions options;
  options.library = "kept";
  options.names = {"first"};
  // The null reporter is not put to use here, as these words parse without a failure. The record
  // is not cleared first: library survives and "second" goes behind "first".
  ASSERT_TRUE(symedit::ParseCommandLine({"-gui", "second"}, options, nullptr));
  EXPECT_EQ(options.library, "kept");
  EXPECT_EQ(options.names, (Words{"first", "second"}));
}

TEST(CommandLine, DefaultReporterWritesToStandardError) {
  CommandLineOptions options;
  ::testing::internal::CaptureStderr();
  // Leaving out the third argument selects the default reporter. The capture has to begin before
  // this call, or the message would go to the real stream.
  EXPECT_FALSE(symedit::ParseCommandLine({"-foo"}, options));
  EXPECT_EQ(::testing::internal::GetCapturedStderr(), "Symbol Editor: unknown option '-foo'\n");
}

// Every switch the usage names is one the parser takes (with a value where
// the usage shows one); "--help", "--version" and "--" are answered or
// handled before the switches are parsed.
struct UsageSwitch {
  // The flag without its dash, because it serves as a test name, where a dash is not allowed.
  std::string name;
  std::string flag;
  bool value;
};

std::vector<UsageSwitch> SwitchesOfTheUsage() {
  std::vector<UsageSwitch> switches;
  // Matches a switch that opens a line indented by two spaces. The second group is ":" or blanks
  // followed by "<", and only the latter marks a value in the next word. "--help" and "--" do not
  // match, since a letter must follow the first dash.
  const std::regex line(R"(\n  (-[a-z]+)(:|\s+<)?)");
  const std::string usage = symedit::UsageText();
  for (std::sregex_iterator it(usage.begin(), usage.end(), line), end; it != end; ++it)
    switches.push_back({(*it)[1].str().substr(1), (*it)[1].str(), (*it)[2].matched && (*it)[2].str() != ":"});
  return switches;
}

class UsageNames : public ::testing::TestWithParam<UsageSwitch> {};

TEST_P(UsageNames, ASwitchTheParserTakes) {
  const UsageSwitch& row = GetParam();
  Words arguments{row.flag};
  // The trailing "name" shows whether the parser took the right number of words. A value not
  // consumed would leave "v" among the names, and one consumed too many would swallow "name".
  if (row.value) arguments.push_back("v");
  arguments.push_back("name");
  CommandLineOptions options;
  std::vector<std::string> reported;
  EXPECT_TRUE(symedit::ParseCommandLine(arguments, options, [&](const std::string& m) { reported.push_back(m); }));
  EXPECT_EQ(reported, Words{});
  EXPECT_EQ(options.names, Words{"name"});
}

// The usage text is read while the tests are registered, before the first of them runs.
INSTANTIATE_TEST_SUITE_P(Usage, UsageNames, ::testing::ValuesIn(SwitchesOfTheUsage()),
                         [](const ::testing::TestParamInfo<UsageSwitch>& info) { return info.param.name; });

// The opposite direction to UsageNames. The searched string starts with a line break and two
// spaces, so a switch mentioned in the middle of a line does not count.
TEST(Usage, NamesEverySwitchOfTheParser) {
  const std::string usage = symedit::UsageText();
  for (const char* flag : {"-noini", "-gui", "-version", "-sendcrash", "-n", "-x", "-defdir:", "-showconsole",
                           "-freezeinterface", "-tcl", "-execute", "-symeditid", "-kelmarlib", "-kelmar", "-snapshot",
                           "-partition", "-lmc", "-parent", "-file", "-prj", "--help", "--version", "--"})
    EXPECT_NE(usage.find(std::string("\n  ") + flag), std::string::npos) << flag;
}

}  // namespace
