// The simulator launchers, with fake programs on PATH and in ICAPSdir.
#include <gtest/gtest.h>

#include <chrono>
#include <sstream>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "fake_programs.h"
#include "spicegui/messages.h"
#include "spicegui/pages.h"
#include "testkit/test_files.h"

namespace {

namespace fs = std::filesystem;
using namespace wirebench;
using wirebench::testing::WriteFakeIcaps;
using wirebench::testing::WriteFakeProgram;

// Runs the launchers of a BasicPage in work_, while the fake programs and their log lie beside it
// in folder_. A test changes the settings, calls a launcher and compares the log lines, the
// reporter's messages and the recorded pauses. Files found in work_ therefore come from the test
// or the launcher itself.
class Launchers : public testkit::InWorkFolder {
 protected:
  void SetUp() override {
    InWorkFolder::SetUp();
    work_ = folder_ / "work";
    fs::create_directories(work_);
    // The launchers build their paths from the current folder, so it has to be set before any of
    // them is called.
    fs::current_path(work_);
    log_ = folder_ / "calls.log";
    WriteFakeProgram(folder_ / "bin" / "ostrel", log_);
    WriteFakeIcaps(folder_ / "icaps", log_);
    // The fake folder comes first, so its ostrel is found before an installed one.
    path_.emplace("PATH", ((folder_ / "bin").string() + ":" + std::getenv("PATH")).c_str());
    icaps_.emplace("ICAPSdir", (folder_ / "icaps").c_str());
    basic_.Settings().designName = "demo";
  }
  void TearDown() override {
    icaps_.reset();
    path_.reset();
    InWorkFolder::TearDown();
  }

  // Reads the log anew at each call, one element per started program, in the order in which the
  // programs wrote their lines.
  std::vector<std::string> Calls() const {
    std::vector<std::string> lines;
    std::istringstream in(testkit::ReadWholeFile(log_));
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
  }
  // Notes the length of each pause instead of waiting, which keeps the tests fast and lets them
  // compare the lengths.
  Pause RecordPauses() {
    return [this](std::chrono::milliseconds wait) { pauses_.push_back(static_cast<int>(wait.count())); };
  }

  fs::path work_, log_;
  std::optional<testkit::ScopedEnv> path_, icaps_;
  // Must be declared before basic_, which is constructed from it; members are initialized in the
  // order of declaration.
  profile::SettingsStore empty_;
  BasicPage basic_{empty_};
  MiscSettings misc_;
  RecordingReporter reporter_;
  std::vector<int> pauses_;
};

struct OstrelRow {
  const char* name;
  int ostrelflag;
  // Carries its own trailing blank, so that the row without a mode word does not leave two blanks
  // in the expected line.
  std::string modeWord;
};

class Ostrel : public Launchers, public ::testing::WithParamInterface<OstrelRow> {};

TEST_P(Ostrel, StartsWithTheModeWordAndTheNetlist) {
  basic_.Settings().runostrel = 1;
  basic_.Settings().ostrelflag = GetParam().ostrelflag;
  port::SpawnResult started = basic_.RunOstrel(reporter_);
  ASSERT_TRUE(started.started);
  port::WaitForExit(started);  // the launcher itself does not wait
  // Safe to read only after the wait above, since the script may not have written its line before
  // it exits.
  EXPECT_EQ(Calls(), std::vector<std::string>{"ostrel " + work_.string() + " " + GetParam().modeWord +
                                              work_.string() + "/demo.cir"});
  EXPECT_TRUE(reporter_.messages.empty());
}

// The values 0, 1 and 2 select a word. Any other, such as 5 here, still starts the program, just
// without one.
const OstrelRow kOstrelRows[] = {
    {"Streaming", 0, "-stream "},
    {"Interactive", 1, "-inter "},
    {"Batch", 2, "-batch "},
    {"OtherValueNoWord", 5, ""},
};

INSTANTIATE_TEST_SUITE_P(Modes, Ostrel, ::testing::ValuesIn(kOstrelRows),
                         [](const ::testing::TestParamInfo<OstrelRow>& info) { return std::string(info.param.name); });

TEST_F(Launchers, OstrelOffStartsNothingAndAMissingOstrelIsReported) {
  EXPECT_FALSE(basic_.RunOstrel(reporter_).started);
  basic_.Settings().runostrel = 1;
  // The work folder holds no programs, so the search for ostrel must fail.
  testkit::ScopedEnv noPath("PATH", work_.c_str());
  EXPECT_FALSE(basic_.RunOstrel(reporter_).started);
  // One message for both calls together: being switched off is not reported, being unable to start
  // is.
  ASSERT_EQ(reporter_.messages.size(), 1u);
  EXPECT_EQ(reporter_.messages[0].rfind("ostrel: ", 0), 0u) << reporter_.messages[0];
  EXPECT_FALSE(fs::exists(log_));
}

TEST_F(Launchers, IcapsRunsOnTheNetlistInTheCurrentFolder) {
  EXPECT_EQ(basic_.RunIcaps(reporter_), 1);
  EXPECT_EQ(Calls(), std::vector<std::string>{"icaps " + work_.string() + " -automode -nographics demo.cir"});
  EXPECT_TRUE(reporter_.messages.empty());
  // The diagnostic file belongs to debug mode, which is off here.
  EXPECT_FALSE(fs::exists("wirebenchDiagICAPS.txt"));
}

TEST_F(Launchers, EngineAfterIcapsGetsTheCktFileAndTheOldListingGoes) {
  // A listing left from an earlier run could be taken for the result of this one, so it must be
  // gone after the launch.
  testkit::WriteWholeFile(work_ / "demo.txt", "listing of an earlier run");
  basic_.Settings().runbriscaspice = 1;
  // With this set, icaps runs first and the engine gets demo.ckt; without it the engine runs alone
  // on demo.cir, as the next test shows.
  misc_.UseSkAnalogData = 1;
  basic_.RunIsSpice4(reporter_, misc_, RecordPauses());
  EXPECT_EQ(Calls(), (std::vector<std::string>{"icaps " + work_.string() + " -automode -nographics demo.cir",
                                               "spice4 " + work_.string() + " " + work_.string() + "/demo.ckt"}));
  EXPECT_FALSE(fs::exists(work_ / "demo.txt"));
  EXPECT_EQ(pauses_, (std::vector<int>{200, 100}));
  EXPECT_TRUE(reporter_.messages.empty());
}

TEST_F(Launchers, EngineAloneGetsTheCirFile) {
  basic_.Settings().runbriscaspice = 1;
  basic_.RunIsSpice4(reporter_, misc_, RecordPauses());
  EXPECT_EQ(Calls(), std::vector<std::string>{"spice4 " + work_.string() + " " + work_.string() + "/demo.cir"});
  EXPECT_TRUE(pauses_.empty());  // no icaps, no old listing
}

TEST_F(Launchers, WithoutIcapsDirTheTwoMessagesAppearOnceAndNothingStarts) {
  testkit::ScopedEnv unset("ICAPSdir", nullptr);
  basic_.Settings().runbriscaspice = 1;
  // The value 1 would need the folder twice, for icaps and for the engine, yet the two messages
  // must appear once as with 0.
  for (const int useSkAnalogData : {0, 1}) {
    reporter_.messages.clear();
    misc_.UseSkAnalogData = useSkAnalogData;
    basic_.RunIsSpice4(reporter_, misc_, RecordPauses());
    EXPECT_EQ(reporter_.messages, (std::vector<std::string>{kMsgIcapsDirNotSet, kMsgSetIcapsDir}));
  }
  reporter_.messages.clear();
  EXPECT_EQ(basic_.RunIcaps(reporter_), 0);
  EXPECT_EQ(reporter_.messages, (std::vector<std::string>{kMsgIcapsDirNotSet, kMsgSetIcapsDir}));
  EXPECT_FALSE(fs::exists(log_));
  EXPECT_TRUE(pauses_.empty());
}

TEST_F(Launchers, DebugWritesBothDiagnosticFilesAndTellsEachStep) {
  basic_.Settings().debug = 1;
  basic_.Settings().runbriscaspice = 1;
  misc_.UseSkAnalogData = 1;
  basic_.RunIsSpice4(reporter_, misc_, RecordPauses());
  // The diagnostic files and messages show the full path of the program, unlike the log, where the
  // fake writes just its file name.
  const std::string icaps = (folder_ / "icaps" / "icaps").string() + " -automode -nographics demo.cir";
  const std::string engine = (folder_ / "icaps" / "IS" / "spice4").string() + " " + work_.string() + "/demo.ckt";
  EXPECT_EQ(testkit::ReadWholeFile("wirebenchDiagICAPS.txt"), "The arguments for icaps are " + icaps + "\n");
  EXPECT_EQ(testkit::ReadWholeFile("wirebenchDiagSPICE4.txt"),
            "about to call Sk-Analog with the argument " + engine + "\nDone calling spice4.exe\n");
  // The messages must frame each start in this order, with icaps finished before the engine is
  // announced.
  EXPECT_EQ(reporter_.messages, (std::vector<std::string>{kMsgAboutToCallIcaps, icaps, kMsgBackFromIcaps,
                                                          kMsgAboutToCallEngine, engine, kMsgBackFromEngine}));
}

TEST_F(Launchers, ADesignNameThatIsNoPlainFileNameStartsAndDeletesNothing) {
  // This is the file that a listing name built from "../x" would reach from the work folder, so it
  // shows whether the name is checked before the old listing is deleted.
  testkit::WriteWholeFile(folder_ / "x.txt", "not ours to delete");
  basic_.Settings().runostrel = 1;
  basic_.Settings().runbriscaspice = 1;
  // A path to the parent, the parent itself, a name with a backslash and an empty name; none of
  // them may become part of a path.
  for (const char* design : {"../x", "..", "a\\b", ""}) {
    basic_.Settings().designName = design;
    for (const int useSkAnalogData : {0, 1}) {
      misc_.UseSkAnalogData = useSkAnalogData;
      reporter_.messages.clear();
      basic_.RunIsSpice4(reporter_, misc_, RecordPauses());
      // One refusal per run, also on the route that would start two programs.
      EXPECT_EQ(reporter_.messages.size(), 1u) << design;
    }
    EXPECT_FALSE(basic_.RunOstrel(reporter_).started);
    EXPECT_EQ(basic_.RunIcaps(reporter_), 0);
  }
  EXPECT_TRUE(fs::exists(folder_ / "x.txt"));
  EXPECT_FALSE(fs::exists(log_));
}

TEST_F(Launchers, AnEngineThatCannotBeStartedIsReported) {
  // Only the engine is removed and ICAPSdir stays valid, so the failure comes from the start
  // itself and not from the check of the variable.
  fs::remove(folder_ / "icaps" / "IS" / "spice4");
  basic_.Settings().runbriscaspice = 1;
  basic_.RunIsSpice4(reporter_, misc_, RecordPauses());
  ASSERT_EQ(reporter_.messages.size(), 1u);
  // Finding the text at position 0 means the message begins with the full path of the engine,
  // followed by the reason.
  EXPECT_EQ(reporter_.messages[0].rfind((folder_ / "icaps" / "IS" / "spice4").string() + ": ", 0), 0u)
      << reporter_.messages[0];
}

}  // namespace
