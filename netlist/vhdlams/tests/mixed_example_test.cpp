// The mixed-signal example netlisted end to end: the block files, the SPICE
// wrapper, the configuration, the package and the net-UID map, in separate
// files and in one.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#include "testkit/test_files.h"

namespace vhdlams {
namespace {

namespace fs = std::filesystem;

// Runs the netlister program on a private copy of the vams_mixed example and compares what it
// writes under genhdl/amp_tb, and what it prints, with golden files. SetUp makes the copy in a
// fresh folder, Run starts the program there and Files lists the result, so a test has to call Run
// before Files. TearDown deletes the whole folder, output included.
class MixedExample : public ::testing::Test {
 protected:
  void SetUp() override {
    root = testkit::FreshTestFolder("mixed_example");
    folder = root / "amp";
    fs::copy(fs::path(SKEDRA_SOURCE_DIR) / "examples" / "vams_mixed", folder, fs::copy_options::recursive);
  }
  void TearDown() override { fs::remove_all(root); }
  testkit::ProgramRun Run(std::vector<std::string> args) {
    args.insert(args.begin(), testkit::ProgramPath("netlister"));
    return testkit::RunProgram(args, folder);
  }
  std::vector<std::string> Files() const {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder / "genhdl" / "amp_tb"))
      names.push_back(entry.path().filename().string());
    // directory_iterator gives the entries in no specified order, so they are sorted before a test
    // compares them with a fixed list.
    std::sort(names.begin(), names.end());
    return names;
  }
  fs::path root;
  fs::path folder;
  testkit::ScopedEnv wdir{"WDIR", nullptr};
};

TEST_F(MixedExample, EveryFileOfTheDesign) {
  const testkit::ProgramRun run = Run({"amp_tb"});
  EXPECT_EQ(run.exitCode, 0) << run.err;
  EXPECT_EQ(run.out, "");
  const std::vector<std::string> files = Files();
  EXPECT_EQ(files, (std::vector<std::string>{"amp_tb.vhd", "amp_tb_cfg.vhd", "gsigdecl.vhd", "opamp1_spicewrapper.vhd",
                                             "rcstage.vhd", "vhdlNetUidMap"}));
  for (const std::string& name : files)
    testkit::ExpectMatchesGolden(testkit::ReadWholeFile(folder / "genhdl" / "amp_tb" / name),
                                 fs::path(SKEDRA_TEST_DATA) / "vams_mixed" / name);
  // The messages go to stderr even when the run succeeds, so they have a golden file of their own
  // while stdout must stay empty.
  testkit::ExpectMatchesGolden(run.err, fs::path(SKEDRA_TEST_DATA) / "vams_mixed" / "messages.txt");
}

TEST_F(MixedExample, OneFileHoldsEverything) {
  const testkit::ProgramRun run = Run({"-onefile", "amp_tb"});
  EXPECT_EQ(run.exitCode, 0) << run.err;
  EXPECT_EQ(run.out, "");
  // The wrapper, configuration, package and rcstage get no files of their own here.
  EXPECT_EQ(Files(), (std::vector<std::string>{"amp_tb.vhd", "vhdlNetUidMap"}));
  testkit::ExpectMatchesGolden(testkit::ReadWholeFile(folder / "genhdl" / "amp_tb" / "amp_tb.vhd"),
                               fs::path(SKEDRA_TEST_DATA) / "vams_mixed" / "onefile.vhd");
}

}  // namespace
}  // namespace vhdlams
