// The argument vector that the pages' settings give the netlister, and the
// results page's logic.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "spicegui/create_netlist.h"
#include "spicegui/messages.h"
#include "testkit/test_files.h"

namespace {

using namespace wirebench;

// Holds the settings of the three pages together, so that one function in a table row can change
// any of them.
struct Settings {
  BasicSettings basic;
  MiscSettings misc;
  FiloptSettings filopt;
};

struct VectorRow {
  const char* name;
  // May be empty, as in Defaults; the test then skips the call and the default settings stay.
  std::function<void(Settings&)> change;
  std::vector<std::string> expected;
};

class NetlisterArguments : public ::testing::TestWithParam<VectorRow> {};

TEST_P(NetlisterArguments, FollowTheSettings) {
  // A fixed HOME makes the expanded paths predictable, whoever runs the tests.
  testkit::ScopedEnv home("HOME", "/home/u");
  // Must be unset for the row that shows what becomes of a reference without a value.
  testkit::ScopedEnv unset("NO_SUCH_VARIABLE", nullptr);
  Settings settings;
  settings.basic.designName = "demo";
  if (GetParam().change) GetParam().change(settings);
  EXPECT_EQ(BuildNetlisterArguments(settings.basic, settings.misc, settings.filopt), GetParam().expected);
}

// Each row starts from the defaults with the design name "demo" and lists the complete vector, so
// an extra or misplaced word fails too. The program name is first and the design name last, even
// when it is empty: the netlister then still receives an empty word.
const VectorRow kVectors[] = {
    {"Defaults", nullptr, {"simwire", "-f", "-d", "-#", "-9", "-x", "demo"}},
    {"NodeNamesWithLength",
     [](Settings& s) {
       // Node names turn -# into -n. A length of 8 is passed as -c8, whereas the next two rows
       // show that 3 and 100 are dropped without a word instead of being adjusted.
       s.misc.nodename = 1;
       s.misc.maxnetchar = 8;
     },
     {"simwire", "-f", "-d", "-n", "-9", "-x", "-c8", "demo"}},
    {"LengthThreeNotPassed",
     [](Settings& s) {
       s.misc.nodename = 1;
       s.misc.maxnetchar = 3;
     },
     {"simwire", "-f", "-d", "-n", "-9", "-x", "demo"}},
    {"LengthHundredNotPassed",
     [](Settings& s) {
       s.misc.nodename = 1;
       s.misc.maxnetchar = 100;
     },
     {"simwire", "-f", "-d", "-n", "-9", "-x", "demo"}},
    {"VoltraTakesTheProjectFolder",
     [](Settings& s) {
       s.basic.simulator = kVoltra;
       // With no output folder set, this simulator gets the folder of the project file:
       // "/p/demo.prj" gives "-%/p". The next row shows that an output folder, when set, takes its
       // place.
       s.basic.currentProject = "/p/demo.prj";
     },
     {"simwire", "-f", "-d", "-#", "-_", "-x", "-%/p", "demo"}},
    {"VoltraWithAnOutputFolder",
     [](Settings& s) {
       s.basic.simulator = kVoltra;
       s.basic.currentProject = "/p/demo.prj";
       s.filopt.OutputPath = "out";
     },
     {"simwire", "-f", "-d", "-#", "-_", "-x", "-%out", "demo"}},
    {"EnvironmentReferencesInPaths",
     [](Settings& s) {
       // ${HOME} is replaced by its value and the rest of the path, backslash included, is kept. A
       // variable that is not set stays visible as %NO_SUCH_VARIABLE%, so after the "-%" of the
       // option two percent signs stand side by side.
       s.filopt.configfile = "${HOME}/x.cfg";
       s.filopt.headerfile = "${HOME}\\h.txt";
       s.filopt.OutputPath = "${NO_SUCH_VARIABLE}/out";
     },
     {"simwire", "-f", "-d", "-#", "-9", "-x", "-k/home/u/x.cfg", "-g/home/u\\h.txt", "-%%NO_SUCH_VARIABLE%/out",
      "demo"}},
    {"DeReplicationOnlyWhenHierarchical",
     [](Settings& s) {
       // The -$ word needs both settings and follows -h directly; the row after this one sets the
       // flag alone and gets no such word.
       s.misc.structure = 1;
       s.misc.DeReplicateHier = 1;
     },
     {"simwire", "-h", "-$", "-d", "-#", "-9", "-x", "demo"}},
    {"DeReplicationIgnoredWhenFlat", [](Settings& s) { s.misc.DeReplicateHier = 1; },
     {"simwire", "-f", "-d", "-#", "-9", "-x", "demo"}},
    {"EveryRowInOrder",
     [](Settings& s) {
       // Switches on the optional words together, because their order can be checked only when all
       // are present.
       s.misc.structure = 1;
       s.misc.DeReplicateHier = 1;
       s.misc.pictionary = 2;
       s.misc.nodename = 1;
       s.basic.simulator = kAtt;
       s.misc.statement = 2;
       s.misc.compiledlibrary = 1;
       s.misc.aliensimulator = 1;
       s.misc.ratings = 1;
       s.misc.maxnetchar = 12;
       s.basic.level = "sub";
       s.misc.order = "ORD";
       s.misc.prefix = "PFX";
       // Filled by position: configuration file, header file, output folder, which become -k, -g
       // and -%.
       s.filopt = {"net.cfg", "h.txt", "out"};
     },
     {"simwire", "-h", "-$", "-q", "-n", "-t", "-i", "-z", "-x", "-a", "-r", "-c12", "-lsub", "-oORD", "-yPFX",
      "-knet.cfg", "-gh.txt", "-%out", "demo"}},
    {"EachSimulatorLetter",
     [](Settings& s) {
       s.basic.simulator = kHspice;
       s.misc.statement = 1;
       s.misc.pictionary = 1;
       // The cross reference is on by default, so this is the row that shows -x disappearing.
       s.misc.crossreference = 0;
     },
     {"simwire", "-f", "-v", "-#", "-m", "-w", "demo"}},
    {"EmptyDesignNameStillLast", [](Settings& s) { s.basic.designName.clear(); },
     {"simwire", "-f", "-d", "-#", "-9", "-x", ""}},
};

INSTANTIATE_TEST_SUITE_P(Rows, NetlisterArguments, ::testing::ValuesIn(kVectors),
                         [](const ::testing::TestParamInfo<VectorRow>& info) { return std::string(info.param.name); });

TEST(MessageFolder, FollowsTheVariablesInOrder) {
  // All four names are cleared first, otherwise a value from the caller's environment would hide
  // the fallback to the current folder. The variables are then set from the weakest to the
  // strongest, and each new one must win over those already set.
  testkit::ScopedEnv temp("TEMP", nullptr), lower("temp", nullptr), title("Temp", nullptr), tmpdir("TMPDIR", nullptr);
  EXPECT_EQ(MessageFolder(), ".");
  testkit::ScopedEnv setTmpdir("TMPDIR", "/d");
  EXPECT_EQ(MessageFolder(), "/d");
  testkit::ScopedEnv setTitle("Temp", "/c");
  EXPECT_EQ(MessageFolder(), "/c");
  testkit::ScopedEnv setLower("temp", "/b");
  EXPECT_EQ(MessageFolder(), "/b");
  testkit::ScopedEnv setTemp("TEMP", "/a");
  EXPECT_EQ(MessageFolder(), "/a");
}

class ResultsPage : public testkit::InWorkFolder {};

TEST_F(ResultsPage, ShowsEachLineWholeAfterThePendingWords) {
  std::string longLine(3000, 'x');
  // Covers the ways a line can end: "\r\n" leaves no trace, a lone '\r' cuts off the rest of its
  // line, an empty line is kept, and the last line counts without a line break. The long line
  // shows that there is no length limit at 3000 characters.
  testkit::WriteWholeFile("messages.txt", "first\r\nsecond\rhidden\n" + longLine + "\n\nlast");
  ProblemPag page;
  int changes = 0;
  page.SetListener([&changes] { ++changes; });
  page.UnknownArguments() = "-Q extra ";
  // Taking the words also empties them, so a later focus cannot show them a second time.
  page.ShowFile("messages.txt", page.TakeUnknownArguments());
  EXPECT_EQ(page.Lines(), (std::vector<std::string>{kMsgUnknownArguments, "-Q extra ", "first", "second", longLine,
                                                   "", "last"}));
  EXPECT_EQ(page.UnknownArguments(), "");
  page.OnListFocus();  // nothing pending any more
  EXPECT_EQ(page.Lines().size(), 7u);
  page.AddMessage(kMsgSuccess);
  EXPECT_EQ(page.Lines().back(), kMsgSuccess);
  // One change for the whole file and one for the added message; the focus in between had nothing
  // to show and did not notify.
  EXPECT_EQ(changes, 2);
}

TEST_F(ResultsPage, TheFocusShowsPendingWordsOnce) {
  ProblemPag page;
  page.ShowMessage("old");
  page.UnknownArguments() = "word ";
  // The pending words replace the list, so "old" is gone. They are used up by this, and the second
  // focus below leaves "next" alone.
  page.OnListFocus();
  EXPECT_EQ(page.Lines(), (std::vector<std::string>{kMsgUnknownArguments, "word "}));
  page.ShowMessage("next");
  page.OnListFocus();
  EXPECT_EQ(page.Lines(), std::vector<std::string>{"next"});
}

TEST_F(ResultsPage, AFileThatCannotBeOpenedLeavesTheListEmpty) {
  ProblemPag page;
  page.ShowMessage("old");
  ::testing::internal::CaptureStdout();
  // The failure is told on standard output and not in the list, but the old lines are cleared all
  // the same.
  page.ShowFile("missing.txt");
  EXPECT_EQ(::testing::internal::GetCapturedStdout(), "Couldn't open missing.txt\n");
  EXPECT_TRUE(page.Lines().empty());
}

// Blanks around the number and one sign are accepted. Anything left over makes the whole text
// invalid, so "8x" is not read as 8, and a number too large for an int gives no value instead of a
// clamped one.
TEST(WholeNumber, AsAnIntegerFieldTakesIt) {
  EXPECT_EQ(ParseWholeNumber("8"), 8);
  EXPECT_EQ(ParseWholeNumber(" -12 "), -12);
  EXPECT_EQ(ParseWholeNumber("+4"), 4);
  for (const char* text : {"", " ", "eight", "8x", "1.5", "+-1", "99999999999"})
    EXPECT_EQ(ParseWholeNumber(text), std::nullopt) << text;
}

}  // namespace
