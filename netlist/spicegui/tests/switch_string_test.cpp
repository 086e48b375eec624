// Settings strings read into the pages' settings.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "spicegui/switch_string.h"

namespace {

using namespace wirebench;

// Runs a table of switch strings through ApplySwitchString and checks the settings each one
// leaves. For every row the test builds a fresh Applied, gives it an old level and design name,
// lets the row's `before` adjust it, applies the text and passes the result to `check`. The
// targets refer to the fields of that one Applied, so whatever the call changes is seen by the
// check.
struct Applied {
  BasicSettings basic;
  MiscSettings misc;
  FiloptSettings filopt;
  int batch = 0;
  std::string unknown;
};

struct SwitchRow {
  // Becomes the test's name suffix, so it must be unique and hold only letters, digits and
  // underscores.
  const char* name;
  const char* text;
  std::function<void(Applied&)> before;  // settings in place before the string
  // Called without a test for empty, unlike `before`, so every row must supply one.
  std::function<void(const Applied&)> check;
};

class SwitchString : public ::testing::TestWithParam<SwitchRow> {};

TEST_P(SwitchString, SetsTheSettings) {
  Applied applied;
  // Old values let a row tell a cleared field from an untouched one: `-l top` empties the level,
  // while `-n` keeps the old design name.
  applied.basic.level = "old-level";
  applied.basic.designName = "old-design";
  if (GetParam().before) GetParam().before(applied);
  ApplySwitchString(GetParam().text, SwitchStringTargets{applied.basic, applied.misc, applied.filopt, applied.batch,
                                                          applied.unknown});
  GetParam().check(applied);
}

// Words with a minus are switches until the first word without one, which is the design. The
// design loses its text up to the first colon (`a:b:c` gives `b:c`), but a leading colon stays.
const SwitchRow kRows[] = {
    {"FirstSimulatorLetterWins", "-p -m top", nullptr,
     [](const Applied& a) {
       EXPECT_EQ(a.basic.simulator, kPspice);
       EXPECT_EQ(a.basic.designName, "top");
     }},
    {"FirstSimulatorLetterWinsInOneWord", "-ms9", [](Applied& a) { a.basic.simulator = kVoltra; },
     [](const Applied& a) { EXPECT_EQ(a.basic.simulator, kHspice); }},
    {"EverySimulatorLetter", "-t", nullptr, [](const Applied& a) { EXPECT_EQ(a.basic.simulator, kAtt); }},
    {"NineIsIntusoft", "-9 -_", [](Applied& a) { a.basic.simulator = kVoltra; },
     [](const Applied& a) { EXPECT_EQ(a.basic.simulator, kIntusoft); }},
    {"NameLengthAbove15Refused", "-c20 top", nullptr,
     [](const Applied& a) {
       // 20 is above the limit of 15: the old length stays, the message goes to `unknown`, and
       // reading continues to the design.
       EXPECT_EQ(a.misc.maxnetchar, 6);
       EXPECT_EQ(a.unknown, "Number of digits not a valid number ");
       EXPECT_EQ(a.basic.designName, "top");
     }},
    {"NameLength15Taken", "-nc15 top", nullptr,
     [](const Applied& a) {
       EXPECT_EQ(a.misc.maxnetchar, 15);
       EXPECT_EQ(a.misc.nodename, 1);
       EXPECT_EQ(a.unknown, "");
     }},
    {"NameLengthWithLeadingZeros", "-c008 top", nullptr,
     [](const Applied& a) {
       // Read as decimal and judged by value, so 008 is 8 despite its zeros.
       EXPECT_EQ(a.misc.maxnetchar, 8);
       EXPECT_EQ(a.unknown, "");
     }},
    {"NameLengthHuge", "-c99999999999999999999 top", nullptr,
     [](const Applied& a) {
       // Twenty nines exceed 64 bits; the number must be refused, not wrapped into the range.
       EXPECT_EQ(a.misc.maxnetchar, 6);
       EXPECT_EQ(a.unknown, "Number of digits not a valid number ");
     }},
    {"NameLengthInTheNextWord", "-c 8 top", nullptr,
     [](const Applied& a) {
       EXPECT_EQ(a.misc.maxnetchar, 8);
       EXPECT_EQ(a.basic.designName, "top");
     }},
    {"NameLengthNotDigits", "-c0 -c -5", nullptr,
     [](const Applied& a) {
       // The message is added once for each refused -c, so two of them give it twice.
       EXPECT_EQ(a.misc.maxnetchar, 6);
       EXPECT_EQ(a.unknown, "Number of digits not a valid number Number of digits not a valid number ");
     }},
    {"LevelFollowedByABlankIsEmpty", "-l top", nullptr,
     [](const Applied& a) {
       // Unlike -c and -k, -l does not reach into the next word.
       EXPECT_EQ(a.basic.level, "");
       EXPECT_EQ(a.basic.designName, "top");
     }},
    {"LevelOrderPrefixTakeTheRestOfTheWord", "-lsub -oORD2 -yPFX-n top", nullptr,
     [](const Applied& a) {
       EXPECT_EQ(a.basic.level, "sub");
       EXPECT_EQ(a.misc.order, "ORD2");
       // The prefix takes the rest of its word, so the `-n` inside it is text and nodename stays
       // 0.
       EXPECT_EQ(a.misc.prefix, "PFX-n");
       EXPECT_EQ(a.misc.nodename, 0);
     }},
    {"ConfigurationFileInTheSameWord", "-kcfg/x.cfg top", nullptr,
     [](const Applied& a) {
       EXPECT_EQ(a.filopt.configfile, "cfg/x.cfg");
       EXPECT_EQ(a.basic.designName, "top");
     }},
    {"ConfigurationFileInTheNextWord", "-k cfg/x.cfg top", nullptr,
     [](const Applied& a) {
       EXPECT_EQ(a.filopt.configfile, "cfg/x.cfg");
       EXPECT_EQ(a.basic.designName, "top");
     }},
    {"HeaderAndOutputFolderWithOrWithoutBlanks", "-g   head.txt -%out/dir top", nullptr,
     [](const Applied& a) {
       EXPECT_EQ(a.filopt.headerfile, "head.txt");
       EXPECT_EQ(a.filopt.OutputPath, "out/dir");
     }},
    {"CapitalLetterIsUnknownAndTheRestStillCounts", "-pXn top", nullptr,
     [](const Applied& a) {
       EXPECT_EQ(a.basic.simulator, kPspice);
       // The unread rest of the word is reported with its minus put back and a blank after it.
       EXPECT_EQ(a.unknown, "-Xn ");
       EXPECT_EQ(a.misc.nodename, 0);  // n belonged to the unknown rest
     }},
    {"LibraryPartDropped", "-p lib:top", nullptr, [](const Applied& a) { EXPECT_EQ(a.basic.designName, "top"); }},
    {"LeadingColonKept", ":top", nullptr, [](const Applied& a) { EXPECT_EQ(a.basic.designName, ":top"); }},
    {"OnlyTheFirstColon", "a:b:c", nullptr, [](const Applied& a) { EXPECT_EQ(a.basic.designName, "b:c"); }},
    {"WordsAfterTheDesignCollected", "-p top  more words", nullptr,
     [](const Applied& a) {
       EXPECT_EQ(a.unknown, "more words ");
       EXPECT_EQ(a.batch, 0);
     }},
    {"WordsAfterTheDesignIgnoredWithJ", "-jp top more project_path", nullptr,
     [](const Applied& a) {
       EXPECT_EQ(a.unknown, "");
       EXPECT_EQ(a.batch, 1);
       EXPECT_EQ(a.basic.designName, "top");
     }},
    {"SwitchesAfterTheDesignAreWords", "top -n", nullptr,
     [](const Applied& a) {
       EXPECT_EQ(a.misc.nodename, 0);
       EXPECT_EQ(a.unknown, "-n ");
     }},
    {"OutOfRangeStatementBecomesZero", "-n", [](Applied& a) { a.misc.statement = 7; },
     [](const Applied& a) {
       // The string never mentions statement, yet the 7 already in place is corrected.
       EXPECT_EQ(a.misc.statement, 0);
       EXPECT_EQ(a.basic.designName, "old-design");  // no design word: unchanged
     }},
    {"EveryOnOffLetter", "-h$n -v -w -x -z -r -a", [](Applied& a) { a.misc.crossreference = 0; },
     [](const Applied& a) {
       const MiscSettings& m = a.misc;
       // crossreference was set to 0 beforehand, so its 1 must come from the string.
       EXPECT_EQ(std::vector<int>({m.structure, m.DeReplicateHier, m.nodename, m.pictionary, m.statement,
                                   m.crossreference, m.compiledlibrary, m.ratings, m.aliensimulator}),
                 std::vector<int>({1, 1, 1, 1, 1, 1, 1, 1, 1}));
     }},
    {"LaterLettersOverrideEarlierOnes", "-hf -n# -vqd -wi", nullptr,
     [](const Applied& a) {
       EXPECT_EQ(a.misc.structure, 0);
       EXPECT_EQ(a.misc.nodename, 0);
       EXPECT_EQ(a.misc.pictionary, 0);
       // `-w` alone gives 1; the later `i` makes it 2.
       EXPECT_EQ(a.misc.statement, 2);
     }},
    {"NothingTurnsFlagsOffOrTouchesTheLaunchers", "-p -f top",
     [](Applied& a) {
       a.misc.DeReplicateHier = 1;
       a.misc.UseSkAnalogData = 1;
       a.basic.runostrel = 1;
     },
     [](const Applied& a) {
       EXPECT_EQ(a.misc.DeReplicateHier, 1);
       EXPECT_EQ(a.misc.UseSkAnalogData, 1);
       EXPECT_EQ(a.basic.runostrel, 1);
     }},
    {"EmptyText", "", nullptr,
     [](const Applied& a) {
       EXPECT_EQ(a.basic.designName, "old-design");
       EXPECT_EQ(a.unknown, "");
     }},
    {"LoneMinusAndBlanks", "  -   top  ", nullptr, [](const Applied& a) { EXPECT_EQ(a.basic.designName, "top"); }},
};

// ValuesIn makes one test per row, such as Rows/SwitchString.SetsTheSettings/EmptyText, so a
// failure names its row.
INSTANTIATE_TEST_SUITE_P(Rows, SwitchString, ::testing::ValuesIn(kRows),
                         [](const ::testing::TestParamInfo<SwitchRow>& info) { return std::string(info.param.name); });

}  // namespace
