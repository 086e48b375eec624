// The cross-reference file: created only with -x, named after the design as
// a safe file name, holding its version line.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include <unistd.h>

#include "spice/CSpiceGen.h"
#include "testkit/test_files.h"
#include "test_generator.h"

using namespace testkit;  // ReadWholeFile, WriteWholeFile, FreshTestFolder

namespace fs = std::filesystem;

namespace {

class CrossReference : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = FreshTestFolder("xref");
  }
  void TearDown() override { fs::remove_all(dir_); }
  fs::path dir_;
};

TEST_F(CrossReference, NotWrittenWithoutTheSwitch) {
  TestGen<> gen;
  EXPECT_TRUE(gen.OpenCrossReference((dir_ / "design").string()));
  EXPECT_FALSE(fs::exists(dir_ / "design.xrf"));
}

// The design name as typed names one file in the current folder: a folder
// in it, or a way above the project, is part of the name.
struct NameCase {
  const char* name;
  const char* design;
  const char* file;
};

class CrossReferenceName : public CrossReference, public ::testing::WithParamInterface<NameCase> {};

TEST_P(CrossReferenceName, IsASafeFileNameInTheCurrentFolder) {
  const NameCase& c = GetParam();
  const fs::path before = fs::current_path();
  fs::create_directories(dir_ / "project");
  fs::current_path(dir_ / "project");
  bool written = false;
  for (int run = 0; run < 2; ++run) {
    TestGen<> gen;
    gen.writeCrossReference = 1;
    written = gen.OpenCrossReference(c.design);
    // An old file is replaced by the one line.
    std::ofstream(c.file, std::ios::app) << "old records\n";
  }
  fs::current_path(before);
  EXPECT_TRUE(written);
  EXPECT_EQ(ReadWholeFile(dir_ / "project" / c.file), "V 2 0 0\nold records\n");
  // Nothing beside or above the project.
  EXPECT_EQ(std::distance(fs::directory_iterator(dir_), fs::directory_iterator()), 1);
  EXPECT_EQ(std::distance(fs::directory_iterator(dir_ / "project"), fs::directory_iterator()), 1);
}

INSTANTIATE_TEST_SUITE_P(Names, CrossReferenceName,
                         ::testing::Values(NameCase{"Plain", "design", "design.xrf"},
                                           NameCase{"Escape", "../../escape", ".._.._escape.xrf"},
                                           NameCase{"Folders", "a/b/design", "a_b_design.xrf"},
                                           NameCase{"Backslashes", "top\\design", "top_design.xrf"}),
                         [](const ::testing::TestParamInfo<NameCase>& info) { return info.param.name; });

TEST_F(CrossReference, GoesWhereTheNetlistGoes) {
  TestGen<> gen;
  gen.writeCrossReference = 1;
  gen.outputFolder = dir_.string();
  EXPECT_TRUE(gen.OpenCrossReference("design"));
  EXPECT_EQ(ReadWholeFile(dir_ / "design.xrf"), "V 2 0 0\n");
}

TEST_F(CrossReference, UnwritablePlaceIsAFailureThatStopsTheRun) {
  // The netlist's folder is a file: the run is told so and says it.
  WriteWholeFile(dir_ / "out", "a file\n");
  TestGen<> gen;
  gen.writeCrossReference = 1;
  gen.outputFolder = (dir_ / "out").string();
  ::testing::internal::CaptureStdout();
  EXPECT_FALSE(gen.OpenCrossReference("design"));
  EXPECT_EQ(::testing::internal::GetCapturedStdout(),
            "Error: Could not write data file " + (dir_ / "out" / "design.xrf").string() + ": Not a directory\n");
  EXPECT_TRUE(gen.writeFailed);
}

}  // namespace
