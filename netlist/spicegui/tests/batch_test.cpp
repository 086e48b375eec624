// Batch runs of the program itself, without any display, in copies of the
// RC example with the site configuration found through KRN_HOME.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <list>
#include <optional>
#include <string>
#include <vector>

#include "fake_programs.h"
#include "testkit/test_files.h"

namespace {

namespace fs = std::filesystem;
using wirebench::testing::WriteFakeIcaps;

// Each test gets a fresh tree under root_: the example to run in, the site configuration, and
// places for the profile, the fake icaps and its log. The program is a separate process that takes
// its settings from the environment prepared here, so a test finishes changing the environment
// before it calls Wirebench, then looks at the exit code, the output and the files left behind.
class Batch : public ::testing::Test {
 protected:
  void SetUp() override {
    root_ = testkit::FreshTestFolder("wirebench_batch");
    example_ = root_ / "rc_flat";
    fs::copy(fs::path(SKEDRA_SOURCE_DIR) / "examples" / "rc_flat", example_, fs::copy_options::recursive);
    fs::create_directories(root_ / "krn_home" / "standard");
    fs::copy_file(fs::path(SKEDRA_SOURCE_DIR) / "netlist" / "spice" / "data" / "wirebench.cfg",
                  root_ / "krn_home" / "standard" / "wirebench.cfg");
    env_.emplace_back("KRN_HOME", (root_ / "krn_home").c_str());
    env_.emplace_back("XDG_CONFIG_HOME", (root_ / "config").c_str());
    // Both display variables go, and so does the Qt platform choice: a value such as offscreen in
    // the caller's environment would let the sheet open without a display.
    env_.emplace_back("DISPLAY", nullptr);
    env_.emplace_back("WAYLAND_DISPLAY", nullptr);
    env_.emplace_back("QT_QPA_PLATFORM", nullptr);
    env_.emplace_back("ICAPSdir", nullptr);
  }
  void TearDown() override {
    env_.clear();
    fs::remove_all(root_);
  }

  // The program's own path comes first, as argv[0], and the example folder is the working folder,
  // so the netlist appears there.
  testkit::ProgramRun Wirebench(const std::vector<std::string>& args) {
    std::vector<std::string> argv{testkit::ProgramPath("wirebench")};
    argv.insert(argv.end(), args.begin(), args.end());
    return testkit::RunProgram(argv, example_);
  }
  // Overrides the unset ICAPSdir from SetUp for programs started afterwards, so it must come
  // before Wirebench.
  void UseFakeIcaps() {
    WriteFakeIcaps(root_ / "icaps", root_ / "calls.log");
    env_.emplace_back("ICAPSdir", (root_ / "icaps").c_str());
  }

  fs::path root_, example_;
  // A list does not move its elements when it grows, so guards can be added at any time without
  // being copied or moved.
  std::list<testkit::ScopedEnv> env_;
};

TEST_F(Batch, WritesTheNetlistAndTriesIcaps) {
  const testkit::ProgramRun run = Wirebench({"-j", "-n", "rc_tb", "project_path"});
  EXPECT_EQ(run.exitCode, 0) << run.out << run.err;
  const std::string netlist = testkit::ReadWholeFile(example_ / "rc_tb.cir");
  ASSERT_NE(netlist, "") << run.out << run.err;
  EXPECT_NE(netlist.find(" OUT "), std::string::npos) << netlist;  // node names, not numbers
  // Searched as one string, so the two messages must follow each other directly and in this order.
  EXPECT_NE(run.err.find("The environment variable ICAPSdir is not set\n"
                         "Set it to your '\\Tessoria install directory\\Brisca'\n"),
            std::string::npos)
      << run.err;
  EXPECT_FALSE(fs::exists(root_ / "config"));  // the profile is not written
}

TEST_F(Batch, StartsIcapsOnTheNetlistInTheExampleFolder) {
  UseFakeIcaps();
  const testkit::ProgramRun run = Wirebench({"-j", "-n", "rc_tb", "project_path"});
  EXPECT_EQ(run.exitCode, 0) << run.out << run.err;
  EXPECT_TRUE(fs::exists(example_ / "rc_tb.cir"));
  // Comparing the whole log also shows that icaps was started just once, and its second word
  // proves the working folder.
  EXPECT_EQ(testkit::ReadWholeFile(root_ / "calls.log"),
            "icaps " + example_.string() + " -automode -nographics rc_tb.cir\n");
}

TEST_F(Batch, AMissingTestbenchEndsWithTwoAndStartsNothing) {
  UseFakeIcaps();
  const testkit::ProgramRun run = Wirebench({"-j", "nosuch", "project_path"});
  // The netlister's own result comes through as the exit code; 1 would mean a configuration
  // failure.
  EXPECT_EQ(run.exitCode, 2);
  EXPECT_NE((run.out + run.err).find("Testbench does not exist"), std::string::npos) << run.out << run.err;
  // The fake creates the log at its first start, so no log means no start.
  EXPECT_FALSE(fs::exists(root_ / "calls.log"));
}

TEST_F(Batch, AProjectFileWithoutPrjRunsNothing) {
  UseFakeIcaps();
  const testkit::ProgramRun run = Wirebench({"project_path", "demo.txt"});
  EXPECT_EQ(run.exitCode, 1);
  EXPECT_EQ(run.out, "");
  EXPECT_NE(run.err.find("demo.txt"), std::string::npos) << run.err;
  // One line break means the error is a single line, with no further complaint after it.
  EXPECT_EQ(std::count(run.err.begin(), run.err.end(), '\n'), 1) << run.err;
  EXPECT_FALSE(fs::exists(root_ / "calls.log"));
  EXPECT_FALSE(fs::exists(example_ / "rc_tb.cir"));
}

TEST_F(Batch, WithoutADisplayTheSheetIsNotOpened) {
  // The sheet is wanted in both cases, with and without a project. The project name ends in .prj,
  // so the complaint must be about the display and not about the file.
  for (const std::vector<std::string>& args :
       {std::vector<std::string>{}, std::vector<std::string>{"project_path", "rc.prj"}}) {
    const testkit::ProgramRun run = Wirebench(args);
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_EQ(run.out, "");
    EXPECT_NE(run.err.find("display"), std::string::npos) << run.err;
    EXPECT_EQ(std::count(run.err.begin(), run.err.end(), '\n'), 1) << run.err;
  }
}

}  // namespace
