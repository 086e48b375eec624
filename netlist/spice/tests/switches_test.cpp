// Switch words, the help request and the ini file "wirebench.ini".
#include <spice/SpiceSettings.h>

#include <ob/obwdir.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <unistd.h>
#include <vector>
#include "testkit/test_files.h"
#include "testkit/unprivileged.h"
#include "test_generator.h"

using namespace testkit;  // ReadWholeFile, WriteWholeFile, FreshTestFolder

namespace fs = std::filesystem;

namespace {

// Copies the levels in their own iteration order, which puts the level added last first. The
// expected lists below are therefore the reverse of the order on the command line.
std::vector<std::string> Levels(const SpiceSettings& s) { return {s.levels.begin(), s.levels.end()}; }

// Runs ReadIniAndArguments over "simwire" followed by `args`.
std::string ReadArguments(SpiceSettings& s, const std::vector<std::string>& args) {
  // The first entry stands for the program name, which is not read as a design or a switch. The
  // pointers refer to the strings in args, which outlive the call.
  std::vector<const char*> argv{"simwire"};
  for (const std::string& a : args) argv.push_back(a.c_str());
  std::string design;
  EXPECT_TRUE(s.ReadIniAndArguments(design, static_cast<int>(argv.size()), argv.data()));
  return design;
}

// One row of the switch table: the words are parsed in order into the same settings, and check
// sees only the final state.
struct SwitchCase {
  std::vector<std::string> words;
  std::function<void(const SpiceSettings&)> check;
};

TEST(ParseSwitches, EachWordSetsItsSettings) {
  const std::vector<SwitchCase> cases = {
      {{"-fdx"}, [](const SpiceSettings& s) {
         EXPECT_EQ(s.flatten, 1);
         EXPECT_EQ(s.writeDictionary, 1);
         EXPECT_EQ(s.writeCrossReference, 1);
       }},
      {{"-q", "-h"}, [](const SpiceSettings& s) {
         EXPECT_EQ(s.writeDictionary, 0);
         EXPECT_EQ(s.flatten, 0);
       }},
      // A value switch after flags takes the rest of the word.
      {{"-xkmy.cfg"}, [](const SpiceSettings& s) {
         EXPECT_EQ(s.writeCrossReference, 1);
         EXPECT_EQ(s.configFile, "my.cfg");
       }},
      // Nothing after a value switch is read as a switch.
      {{"-gx-h"}, [](const SpiceSettings& s) {
         EXPECT_EQ(s.headerFile, "x-h");
         // flatten is still 1, so the -h inside the value was not applied.
         EXPECT_EQ(s.flatten, 1);
       }},
      {{"-c12"}, [](const SpiceSettings& s) { EXPECT_EQ(s.maxNameChars, 12); }},
      {{"-c"}, [](const SpiceSettings& s) { EXPECT_EQ(s.maxNameChars, 0); }},
      {{"-cabc"}, [](const SpiceSettings& s) { EXPECT_EQ(s.maxNameChars, 0); }},
      {{"-c99999999999"}, [](const SpiceSettings& s) { EXPECT_GT(s.maxNameChars, 0); }},
      {{"-e"}, [](const SpiceSettings& s) {
         // One letter changes three settings, so choosing Dracula also turns on node names.
         EXPECT_EQ(s.simulator, 3);
         EXPECT_EQ(s.dracula, 1);
         EXPECT_EQ(s.useNodeNames, 1);
       }},
      {{"-p", "-e"}, [](const SpiceSettings& s) { EXPECT_EQ(s.simulator, 3); }},
      {{"-s", "-m"}, [](const SpiceSettings& s) { EXPECT_EQ(s.simulator, 3); }},
      {{"-m", "-s"}, [](const SpiceSettings& s) { EXPECT_EQ(s.simulator, 4); }},
      {{"-m", "-p"}, [](const SpiceSettings& s) { EXPECT_EQ(s.simulator, 1); }},
      {{"-_"}, [](const SpiceSettings& s) {
         EXPECT_EQ(s.simulator, 2);
         EXPECT_EQ(s.useNodeNames, 1);
         EXPECT_EQ(s.circuitExtension, "cir");
         // A single underscore selects the simulator, node names and extension only; it takes a
         // second one to move the subcircuits last.
         EXPECT_FALSE(s.voltraSubcktsLast);
       }},
      {{"-.spi", "-__"}, [](const SpiceSettings& s) {
         EXPECT_EQ(s.simulator, 2);
         // The extension given by -.spi is lost because -_ sets its own. In the opposite order,
         // tested further down, spi wins.
         EXPECT_EQ(s.circuitExtension, "cir");
         EXPECT_TRUE(s.voltraSubcktsLast);
       }},
      // The second underscore is consumed; a third one is another -_.
      {{"-___x"}, [](const SpiceSettings& s) {
         EXPECT_TRUE(s.voltraSubcktsLast);
         // The x is still read after three underscores, so they take nothing from the rest of the
         // word.
         EXPECT_EQ(s.writeCrossReference, 1);
       }},
      {{"-_", "-.spi"}, [](const SpiceSettings& s) { EXPECT_EQ(s.circuitExtension, "spi"); }},
      {{"-="}, [](const SpiceSettings& s) { EXPECT_EQ(s.loadAttribute, ""); }},
      {{"-=VALUE"}, [](const SpiceSettings& s) { EXPECT_EQ(s.loadAttribute, "VALUE"); }},
      {{"-L1", "-l2", "-l"}, [](const SpiceSettings& s) {
         // The empty -l adds no level, and both cases of the letter do the same.
         EXPECT_EQ(Levels(s), (std::vector<std::string>{"2", "1"}));
       }},
      // Letters are case-insensitive; values keep their case.
      {{"-HELP"}, [](const SpiceSettings& s) {
         // As a switch word, -HELP is read letter by letter: H turns flatten off, E selects
         // simulator 3, and L takes the remaining P as a level.
         EXPECT_EQ(s.flatten, 0);
         EXPECT_EQ(s.simulator, 3);
         EXPECT_EQ(Levels(s), (std::vector<std::string>{"P"}));
       }},
      {{"-X", "-Kdir/Site.CFG"}, [](const SpiceSettings& s) {
         EXPECT_EQ(s.writeCrossReference, 1);
         EXPECT_EQ(s.configFile, "dir/Site.CFG");
       }},
      {{"-atvinz"}, [](const SpiceSettings& s) {
         EXPECT_EQ(s.alienSimulator, 1);
         EXPECT_EQ(s.attWirelist, 1);
         EXPECT_EQ(s.verboseDictionary, 1);
         EXPECT_EQ(s.ignorePrintProbe, 1);
         EXPECT_EQ(s.useNodeNames, 1);
         EXPECT_FALSE(s.readModelFiles);
       }},
      {{"-w#9+$78"}, [](const SpiceSettings& s) {
         // Each character here is a switch without a value, so the word is read to its end. The
         // digits 7, 8 and 9 are switches too, unlike 0 to 6 in the last case.
         EXPECT_EQ(s.probeKeyword, ".PRINT");
         EXPECT_EQ(s.useNodeNames, 1);
         EXPECT_EQ(s.tractoAnalogDependencies, 1);
         EXPECT_EQ(s.noDraculaSort, 1);
         EXPECT_EQ(s.dereplicate, 1);
         EXPECT_EQ(s.includeSources, 1);
         EXPECT_EQ(s.probeAllNodes, 1);
       }},
      {{"-oORD", "-yPRE", "-jtb/X1", "-@attr.par", "-!top", "-%out\\dir"}, [](const SpiceSettings& s) {
         // Each of these switches takes the rest of its word as its value, so they cannot share
         // one word.
         EXPECT_EQ(s.firstChoiceOrder, "ORD");
         EXPECT_EQ(s.firstChoicePrefix, "PRE");
         EXPECT_EQ(s.projectPath, "tb/X1");
         EXPECT_EQ(s.paramAttributeFile, "attr.par");
         EXPECT_EQ(s.circuitName, "top");
         EXPECT_EQ(s.outputFolder, "out\\dir");
       }},
      // Characters that name no switch change nothing.
      {{"-u0123456\"&'()*,/:;<>?[]\\^`{|}~-b-r"}, [](const SpiceSettings& s) {
         // Comparing with a second object at its defaults keeps this case valid if a default
         // changes.
         SpiceSettings defaults;
         defaults.ResetToDefaults();
         EXPECT_EQ(s.flatten, defaults.flatten);
         EXPECT_EQ(s.simulator, defaults.simulator);
         EXPECT_EQ(s.writeDictionary, defaults.writeDictionary);
         EXPECT_EQ(s.useNodeNames, defaults.useNodeNames);
         EXPECT_EQ(s.maxNameChars, defaults.maxNameChars);
         EXPECT_TRUE(s.levels.empty());
       }},
  };
  for (const SwitchCase& c : cases) {
    // The words become the trace label, since a failure inside a check would otherwise not tell
    // which row it belongs to.
    std::string label;
    for (const std::string& w : c.words) label += w + " ";
    SCOPED_TRACE(label);
    SpiceSettings s;
    // ParseSwitches changes only what the words name, so the settings need their defaults first.
    // The checks for unchanged values rely on this.
    s.ResetToDefaults();
    for (const std::string& w : c.words) s.ParseSwitches(w);
    c.check(s);
  }
}

TEST(ParseSwitches, PAfterDraculaKeepsDraculaAndSaysSo) {
  SpiceSettings s;
  s.ResetToDefaults();
  s.ParseSwitches("-e");
  // Capturing starts after -e, so the message must come from -p alone.
  testing::internal::CaptureStdout();
  s.ParseSwitches("-p");
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "Ignoring -p switch since wirelisting to Dracula III ... \n");
  EXPECT_EQ(s.simulator, 3);

  // In the opposite order -p takes effect first and -e then replaces it, without a message.
  SpiceSettings t;
  t.ResetToDefaults();
  testing::internal::CaptureStdout();
  t.ParseSwitches("-p");
  t.ParseSwitches("-e");
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
  EXPECT_EQ(t.simulator, 3);
}

TEST(CheckHelpRequest, UsageOnlyForNoArgumentOrHelpWords) {
  std::ifstream usageFile(SKEDRA_TEST_DATA "/usage.txt", std::ios::binary);
  std::stringstream usage;
  usage << usageFile.rdbuf();
  // With a missing data file the expected text would be empty, and the help cases would no longer
  // check the usage.
  ASSERT_FALSE(usage.str().empty());

  struct Case {
    std::vector<const char*> argv;
    bool help;
  };
  // No argument at all asks for help. Otherwise a word must begin with -? or -help in lower case,
  // at any position, and may go on, as in -helpme. In -x? the question mark does not follow the
  // minus directly, so it does not count.
  const Case cases[] = {
      {{"simwire"}, true},
      {{"simwire", "-?"}, true},
      {{"simwire", "design", "-help"}, true},
      {{"simwire", "-helpme", "design"}, true},
      {{"simwire", "-f", "-?x"}, true},
      {{"simwire", "-HELP"}, false},
      {{"simwire", "design", "help"}, false},
      {{"simwire", "-x?"}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.argv.back()));
    SpiceSettings s;
    testing::internal::CaptureStdout();
    const bool help = s.CheckHelpRequest(static_cast<int>(c.argv.size()), c.argv.data());
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_EQ(help, c.help);
    // CheckHelpRequest prints the usage itself, and must print nothing when it returns false.
    EXPECT_EQ(out, c.help ? usage.str() : "");
  }
}

TEST(ReadIniAndArguments, DesignNameLevelsAndCommandLine) {
  SpiceSettings s;
  // The first word without a minus is the design, and later ones are levels, even with a switch
  // between them.
  EXPECT_EQ(ReadArguments(s, {"design", "L1", "-x", "L2"}), "design");
  EXPECT_EQ(Levels(s), (std::vector<std::string>{"L2", "L1"}));
  // The words are kept as typed, each followed by a space, without the program name.
  EXPECT_EQ(s.commandLine, "design L1 -x L2 ");
  EXPECT_EQ(s.writeCrossReference, 1);

  SpiceSettings t;
  // Here L1 is given before the design through -l, so the order of levels depends on position and
  // not on how they are written.
  EXPECT_EQ(ReadArguments(t, {"-lL1", "design", "-lL2"}), "design");
  EXPECT_EQ(Levels(t), (std::vector<std::string>{"L2", "L1"}));

  SpiceSettings u;
  // Switches alone leave the design name empty, and the call still returns true, which
  // ReadArguments checks.
  EXPECT_EQ(ReadArguments(u, {"-p", "-x"}), "");
}

// Points WDIR at a folder of its own holding "wirebench.ini".
class IniFile : public ::testing::Test {
 protected:
  // WDIR gets a folder that does not exist ahead of the test's own, so the ini file is found only
  // if the search goes on past the first entry.
  void SetUp() override {
    folder_ = FreshTestFolder("simwire_ini").string();
    const char* old = std::getenv("WDIR");
    hadWdir_ = old != nullptr;
    // Copied before setenv, which may invalidate the pointer that getenv returned.
    if (old) oldWdir_ = old;
    ::setenv("WDIR", ("/nonexistent;" + folder_).c_str(), 1);
    obWdirReset();  // the work folders are read from WDIR again
    ASSERT_FALSE(fs::exists("wirebench.ini")) << "the test folder holds a wirebench.ini of its own";
  }
  // A WDIR that was unset must be unset again, not set to an empty text; hadWdir_ tells the two
  // apart. The folders are reset after that, so later tests do not search the folder removed here.
  void TearDown() override {
    if (hadWdir_) {
      ::setenv("WDIR", oldWdir_.c_str(), 1);
    } else {
      ::unsetenv("WDIR");
    }
    obWdirReset();
    fs::remove_all(folder_);
  }
  // The temporary stream is closed at the end of the statement, so the text is on disk before the
  // settings are read.
  void WriteIni(const std::string& text) { std::ofstream(folder_ + "/wirebench.ini", std::ios::binary) << text; }

  std::string folder_;
  std::string oldWdir_;
  bool hadWdir_ = false;
};

TEST_F(IniFile, IniWordsComeBeforeTheCommandLine) {
  WriteIni("-h -kproject.cfg\n");
  SpiceSettings s;
  EXPECT_EQ(ReadArguments(s, {"-f", "design"}), "design");
  // The -h of the ini file is applied first and the -f of the command line overrides it. The
  // config file, which no argument mentions, is kept from the ini file.
  EXPECT_EQ(s.flatten, 1);
  EXPECT_EQ(s.configFile, "project.cfg");
  // Words from the ini file do not become part of the recorded command line.
  EXPECT_EQ(s.commandLine, "-f design ");
}

TEST_F(IniFile, WordsWithoutMinusAndLineEnds) {
  // A line end is no separator: it is skipped inside a flag word and kept
  // inside a value word.
  WriteIni("fx\nq -gh.inc\n-n");
  SpiceSettings s;
  ReadArguments(s, {"design"});
  EXPECT_EQ(s.flatten, 1);
  EXPECT_EQ(s.writeCrossReference, 1);
  // The q behind the line end belongs to the same word as fx, and it is still read as a flag.
  EXPECT_EQ(s.writeDictionary, 0);
  EXPECT_EQ(s.headerFile, "h.inc\n-n");
  // The -n went into the header file name, so it did not switch node names on.
  EXPECT_EQ(s.useNodeNames, 0);
}

TEST_F(IniFile, OnlyTheFirst512BytesAreRead) {
  // The word -kcut.cfg straddles byte 512 and is applied as cut; -x lies beyond.
  std::string text(505, ' ');
  // The first 505 bytes are -h and spaces, which leaves 7 bytes up to the limit. Those hold
  // "-kcut.c", so the value is cut.c. The -h at the start shows through flatten that the part
  // before the cut is applied.
  text[0] = '-';
  text[1] = 'h';
  text += "-kcut.cfg -x";
  WriteIni(text);
  SpiceSettings s;
  ReadArguments(s, {"design"});
  EXPECT_EQ(s.flatten, 0);
  EXPECT_EQ(s.configFile, "cut.c");
  EXPECT_EQ(s.writeCrossReference, 0);
}

// Root reads every file: the ini file is read with the unprivileged user's rights.
TEST_F(IniFile, UnreadableIniIsReportedAndTheRunGoesOn) {
  // The other user must be able to reach the folder, so that the failure comes from the
  // permissions of the file itself.
  ASSERT_TRUE(OpenToUnprivilegedUser(folder_));
  WriteIni("-h");
  fs::permissions(folder_ + "/wirebench.ini", fs::perms::none);
  SpiceSettings s;
  testing::internal::CaptureStderr();
  std::string design;
  {
    // Held only for the block, so the checks after it run with the normal rights again.
    UnprivilegedRights rights;
    design = ReadArguments(s, {"-x", "design"});
  }
  EXPECT_EQ(design, "design");
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "Could not open ini file!\n");
  // flatten keeps its default because the -h in the ini file was not read, while -x from the
  // command line still takes effect.
  EXPECT_EQ(s.flatten, 1);
  EXPECT_EQ(s.writeCrossReference, 1);
}

TEST_F(IniFile, EveryReadStartsFromTheDefaults) {
  WriteIni("-x");
  SpiceSettings s;
  // Both switches are discarded, since ReadIniAndArguments resets the settings itself: flatten
  // returns to 1 and simulator from 4 to 1. Switches parsed before that call therefore have no
  // effect. The -x of the ini file survives because it is applied after the reset.
  s.ParseSwitches("-h");
  s.ParseSwitches("-s");
  ReadArguments(s, {"design"});
  EXPECT_EQ(s.flatten, 1);
  EXPECT_EQ(s.simulator, 1);
  EXPECT_EQ(s.writeCrossReference, 1);
}

}  // namespace
