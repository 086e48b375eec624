// The start of the program: command-line forms, project mode, the batch
// vector handed to the netlister, and the help tables.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "spicegui/app.h"
#include "spicegui/command_line.h"
#include "spicegui/help.h"
#include "spicegui/messages.h"
#include "testkit/test_files.h"

namespace {

namespace fs = std::filesystem;
using namespace wirebench;

// ---- the parser --------------------------------------------------------------

struct ParseRow {
  const char* name;
  std::vector<std::string> args;
  bool valid;
  bool hasPath;
  // Empty both when project_path did not appear and when it appeared without a plain word after
  // it; hasPath tells the two apart. In the second case valid is false, as in
  // WordsBeforeDoNotCount.
  std::string path;
};

class Parser : public ::testing::TestWithParam<ParseRow> {};

// The three answers are compared in each row, so a row for an invalid command line also pins that
// the path stays empty.
TEST_P(Parser, ReadsTheProjectPath) {
  CommandLine::CustomCommandLineParser parser;
  CommandLine::ParseCommandLine(parser, GetParam().args);
  EXPECT_EQ(parser.IsValid(), GetParam().valid);
  EXPECT_EQ(parser.HasProjectPath(), GetParam().hasPath);
  EXPECT_EQ(parser.GetProjectPath(), GetParam().path);
}

// The word project_path is found in any case and with or without a leading '-'. From there on the
// last plain word is the path: after "a.prj", "b.prj" it is "b.prj". Words with '-' are passed
// over, while a leading '/' does not make a flag, since absolute paths begin with it. Once the
// word has been seen, a second project_path is an ordinary path.
const ParseRow kParseRows[] = {
    {"Empty", {}, true, false, ""},
    {"WordsWithoutProjectPath", {"-p", "top"}, true, false, ""},
    {"ProjectFile", {"project_path", "demo.prj"}, true, true, "demo.prj"},
    {"SecondPlainWordWins", {"project_path", "a.prj", "b.prj"}, true, true, "b.prj"},
    {"FlagsAfterProjectPathAreSkipped", {"project_path", "-n", "demo.prj", "-x"}, true, true, "demo.prj"},
    {"AnyCaseAndAsAFlag", {"-PROJECT_PATH", "demo.prj"}, true, true, "demo.prj"},
    {"WordsBeforeDoNotCount", {"-j", "-p", "top", "project_path"}, false, true, ""},
    {"AbsolutePathIsNoFlag", {"project_path", "/work/demo.prj"}, true, true, "/work/demo.prj"},
    {"ProjectPathAsThePath", {"project_path", "x", "project_path"}, true, true, "project_path"},
};

INSTANTIATE_TEST_SUITE_P(Forms, Parser, ::testing::ValuesIn(kParseRows),
                         [](const ::testing::TestParamInfo<ParseRow>& info) { return std::string(info.param.name); });

// ---- InitInstance -------------------------------------------------------------

// Records the netlister's argument vectors and answers a fixed result.
struct RecordingNetlister {
  // One entry per start of the netlister, so an empty list proves that it did not run at all.
  std::vector<std::vector<std::string>> calls;
  int result = 0;
  // The returned function keeps a pointer to this recorder, so the recorder must stay in place for
  // as long as the application may call it. The result is read at the time of the call, so a test
  // may set it at any point before that.
  NetlisterEntry Entry() {
    return [this](int argc, const char* const* argv) {
      // The vector must end with a null pointer at index argc, as the one given to main does.
      EXPECT_EQ(argv[argc], nullptr);
      // The words are copied into strings, so the comparisons after the run do not depend on how
      // long argv lives.
      calls.emplace_back(argv, argv + argc);
      return result;
    };
  }
};

// An Initialize that returns 0 stands for a start without an active project; InitInstance then
// ends the program before the netlister is called.
class NoProjectEnvironment : public CLumbraOffice {
 public:
  int Initialize(void*) override { return 0; }
};

// Starts the application in a work folder of its own, with a recording netlister and reporter in
// place of the real ones. A test calls Run, then compares the returned outcome, the recorded calls
// and messages, and the settings in the pages of app_.
class Start : public testkit::InWorkFolder {
 protected:
  void SetUp() override {
    InWorkFolder::SetUp();
    // The folder does not exist yet, so the pages start from an empty profile instead of the one
    // of whoever runs the tests. A test that wants a profile writes it here before Run.
    config_.emplace("XDG_CONFIG_HOME", (folder_ / "config").c_str());
    // A null value unsets the variable. An attempt to start icaps then ends in two messages and
    // cannot reach an installed simulator.
    icaps_.emplace("ICAPSdir", nullptr);
  }
  void TearDown() override {
    // The guards are released in the reverse order of SetUp, before the base class ends its part.
    icaps_.reset();
    config_.reset();
    InWorkFolder::TearDown();
  }

  // Each call builds a new application, so settings do not carry over from one run to the next.
  // The recorder and the reporter are kept, so a test with several runs must clear the messages
  // itself.
  InitOutcome Run(const std::vector<std::string>& args, CLumbraOffice& office) {
    app_ = std::make_unique<CWirebenchApp>(AppServices{netlister_.Entry(), &office, &reporter_});
    return app_->InitInstance(args);
  }
  InitOutcome Run(const std::vector<std::string>& args) { return Run(args, office_); }

  std::optional<testkit::ScopedEnv> config_, icaps_;
  RecordingNetlister netlister_;
  RecordingReporter reporter_;
  CLumbraOffice office_;
  // Declared last and therefore destroyed first, while the recorder and the reporter it was given
  // still exist.
  std::unique_ptr<CWirebenchApp> app_;
};

TEST_F(Start, BatchRunHandsTheWordsOnUnchanged) {
  const InitOutcome outcome = Run({"-j", "-p", "top", "project_path"});
  EXPECT_FALSE(outcome.showSheet);
  EXPECT_EQ(outcome.exitStatus, 0);
  ASSERT_EQ(netlister_.calls.size(), 1u);
  // The program name is put in front, and the words follow as they came, project_path included.
  EXPECT_EQ(netlister_.calls[0], (std::vector<std::string>{"simwire", "-j", "-p", "top", "project_path"}));
  // The same words are also read into the pages; the launchers need the design name from there.
  EXPECT_EQ(app_->Basic().Settings().designName, "top");
  EXPECT_TRUE(reporter_.messages.empty());  // PSPICE: no icaps
  EXPECT_FALSE(fs::exists(folder_ / "config"));  // a batch run never writes the profile
}

TEST_F(Start, AWordWithABlankStaysOneWord) {
  Run({"-j", "-p", "-gmy header.txt", "top", "project_path"});
  ASSERT_EQ(netlister_.calls.size(), 1u);
  // Index 3 counts the program name: simwire, -j, -p, then the word with the blank.
  EXPECT_EQ(netlister_.calls[0][3], "-gmy header.txt");
}

TEST_F(Start, WithoutProjectPathTheSheetOpensAndTheWordsAreIgnored) {
  // The second set contains -j, which has no effect here: without project_path the batch flag
  // stays 0 and the design name stays empty.
  for (const std::vector<std::string>& args : {std::vector<std::string>{"-p", "top"},
                                               std::vector<std::string>{"-j", "-p", "top"}}) {
    const InitOutcome outcome = Run(args);
    EXPECT_TRUE(outcome.showSheet);
    EXPECT_TRUE(netlister_.calls.empty());
    EXPECT_EQ(app_->Basic().Settings().designName, "");
    EXPECT_EQ(app_->BatchFlag(), 0);
  }
}

// The words are read as settings: -m selects the simulator and -n the node names. The plain words
// after "top" are collected as unknown, project_path among them, each followed by one blank.
TEST_F(Start, ASettingsStringWithoutJOpensTheSheetWithItsSettings) {
  const InitOutcome outcome = Run({"-m", "-n", "top", "extra", "project_path"});
  EXPECT_TRUE(outcome.showSheet);
  EXPECT_TRUE(netlister_.calls.empty());
  EXPECT_EQ(app_->Basic().Settings().simulator, kHspice);
  EXPECT_EQ(app_->Misc().Settings().nodename, 1);
  EXPECT_EQ(app_->Problems().UnknownArguments(), "extra project_path ");
}

struct ProjectRow {
  const char* name;
  std::string projectArg;  // "<folder>" is replaced by the test folder
  std::string file;        // the project file, relative to the test folder
};

class ProjectMode : public Start, public ::testing::WithParamInterface<ProjectRow> {};

TEST_P(ProjectMode, TheProjectFolderBecomesCurrent) {
  // The project file may be empty, since entering project mode does not depend on its contents.
  // Writing it also creates the folder that the run has to enter.
  testkit::WriteWholeFile(folder_ / GetParam().file, "");
  std::string arg = GetParam().projectArg;
  // The marker is 8 characters long, so "<folder>/abs/demo.prj" becomes the test folder followed
  // by "/abs/demo.prj".
  if (arg.rfind("<folder>", 0) == 0) arg = folder_.string() + arg.substr(8);
  // other.prj is never created; it shows that the later plain word is the one used.
  const InitOutcome outcome = Run({"project_path", "other.prj", arg});
  EXPECT_TRUE(outcome.showSheet);
  const fs::path expected = folder_ / GetParam().file;
  EXPECT_EQ(app_->Basic().Settings().currentProject, expected.string());
  // The system reports the current folder with symbolic links resolved, so the expected side has
  // to be made canonical too.
  EXPECT_EQ(fs::current_path(), fs::canonical(expected.parent_path()));
  EXPECT_TRUE(netlister_.calls.empty());
}

// The stored path is absolute, with '/' as separator and without dots. In DotsInThePath the folder
// proj does not exist, so the dots must be removed from the text before the folder is entered;
// entering "./proj/../p2" as written would fail.
const ProjectRow kProjectRows[] = {
    {"Relative", "proj/demo.prj", "proj/demo.prj"},
    {"CapitalExtension", "proj/demo.PRJ", "proj/demo.PRJ"},
    {"Backslashes", "proj\\sub\\demo.prj", "proj/sub/demo.prj"},
    {"Absolute", "<folder>/abs/demo.prj", "abs/demo.prj"},
    {"DotsInThePath", "./proj/../p2/demo.prj", "p2/demo.prj"},
};

INSTANTIATE_TEST_SUITE_P(Paths, ProjectMode, ::testing::ValuesIn(kProjectRows),
                         [](const ::testing::TestParamInfo<ProjectRow>& info) { return std::string(info.param.name); });

TEST_F(Start, AFileWithoutPrjEndsTheProgram) {
  // The last name contains ".prj" but does not end with it, so a search anywhere in the name would
  // wrongly accept it.
  for (const char* name : {"demo.txt", "demo", "demo.prj.bak"}) {
    reporter_.messages.clear();
    const InitOutcome outcome = Run({"project_path", name});
    EXPECT_FALSE(outcome.showSheet) << name;
    EXPECT_EQ(outcome.exitStatus, kExitFailure);
    ASSERT_EQ(reporter_.messages.size(), 1u);
    EXPECT_NE(reporter_.messages[0].find(name), std::string::npos) << reporter_.messages[0];
    // A rejected file must leave the current folder as it was.
    EXPECT_EQ(fs::current_path(), folder_);
  }
}

TEST_F(Start, AProjectInAFolderThatDoesNotExistEndsTheProgram) {
  // The name passes as a project file, so what ends the program here is the folder.
  const InitOutcome outcome = Run({"project_path", "missing/demo.prj"});
  EXPECT_FALSE(outcome.showSheet);
  EXPECT_EQ(outcome.exitStatus, kExitFailure);
  EXPECT_EQ(reporter_.messages.size(), 1u);
}

TEST_F(Start, NoProjectEnvironment) {
  NoProjectEnvironment office;
  const InitOutcome outcome = Run({"-j", "top", "project_path"}, office);
  EXPECT_FALSE(outcome.showSheet);
  EXPECT_EQ(outcome.exitStatus, kExitFailure);
  EXPECT_EQ(reporter_.messages, std::vector<std::string>{kMsgNoActiveProject});
  EXPECT_TRUE(netlister_.calls.empty());
}

struct BatchResultRow {
  const char* name;
  int driverResult;
  int exitStatus;
  // Seen through the reporter: as ICAPSdir is unset, an attempt leaves exactly the two messages
  // about it, and no attempt leaves none.
  bool icapsTried;
};

class BatchResult : public Start, public ::testing::WithParamInterface<BatchResultRow> {};

TEST_P(BatchResult, ExitStatusAndIcaps) {
  netlister_.result = GetParam().driverResult;
  const InitOutcome outcome = Run({"-j", "top", "project_path"});  // simulator 0 from the empty profile
  EXPECT_EQ(outcome.exitStatus, GetParam().exitStatus);
  const std::vector<std::string> tried{kMsgIcapsDirNotSet, kMsgSetIcapsDir};
  EXPECT_EQ(reporter_.messages, GetParam().icapsTried ? tried : std::vector<std::string>{});
}

// A result of 0 or below counts as success: -1 becomes exit status 0 and icaps is tried. A
// positive result is passed on as the exit status, 2 as 2, and icaps is left alone because there
// is no netlist to run it on.
const BatchResultRow kBatchResults[] = {
    {"Success", 0, 0, true},
    {"NegativeIsSuccess", -1, 0, true},
    {"ConfigurationFailure", 1, 1, false},
    {"NoNetlist", 2, 2, false},
};

INSTANTIATE_TEST_SUITE_P(Results, BatchResult, ::testing::ValuesIn(kBatchResults),
                         [](const ::testing::TestParamInfo<BatchResultRow>& info) {
                           return std::string(info.param.name);
                         });

TEST_F(Start, TheProfileIsReadIntoThePages) {
  testkit::WriteWholeFile(folder_ / "config" / "Orbelle" / "wirebench.conf",
                          "[basic]\nsimulator=1\nlevel=sub\n[misc]\nnodename=1\n[filopt]\nheaderfile=h.txt\n");
  // With no words on the command line, the values checked below can come only from the file.
  Run({});
  EXPECT_EQ(app_->Basic().Settings().simulator, kPspice);
  EXPECT_EQ(app_->Basic().Settings().level, "sub");
  EXPECT_EQ(app_->Misc().Settings().nodename, 1);
  EXPECT_EQ(app_->Filopt().Settings().headerfile, "h.txt");
}

// ---- help tables ----------------------------------------------------------------

TEST(Help, OwnIdentifiersAreIgnoredAndEverythingElseGivesTheBasicTopic) {
  // These identifiers are given relative to the base and answer with no topic at all, which
  // differs from an unknown one: that still opens the basic topic.
  for (const unsigned long id : {134ul, 142ul, 1000ul, 1011ul, 1021ul, 1036ul, 1043ul, 1047ul, 1085ul, 1090ul})
    EXPECT_EQ(WinHelpTopic(kHelpContextBase + id), std::nullopt) << id;
  // The base is part of the comparison. 1036 is ignored when added to kHelpContextBase, but alone
  // or on top of 0x30000 it gives the basic topic.
  for (const unsigned long context : {kHelpContextBase + 1034, kHelpContextBase + 1088, kHelpContextBase + 1014,
                                      kHelpContextBase + 1086, 0ul, 1036ul, 0x30000ul + 1036})
    EXPECT_EQ(WinHelpTopic(context), "SK_FILE_EXPORT_ANALOG_NL_BASIC") << context;
}

TEST(Help, EachPageHasItsTopic) {
  EXPECT_EQ(PageHelpTopic(134), "SK_FILE_EXPORT_ANALOG_NL_BASIC");
  EXPECT_EQ(PageHelpTopic(135), "SK_FILE_EXPORT_ANALOG_NL_ADV");
  EXPECT_EQ(PageHelpTopic(137), "SK_FILE_EXPORT_ANALOG_NL_FILE_OP");
  EXPECT_EQ(PageHelpTopic(140), "SK_FILE_EXPORT_ANALOG_NL_NL_RESULTS");
  // A page number that is not in the table falls back to the basic topic.
  EXPECT_EQ(PageHelpTopic(0), "SK_FILE_EXPORT_ANALOG_NL_BASIC");
}

}  // namespace
