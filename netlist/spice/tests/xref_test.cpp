// The cross-reference file: created only with -x, beside the design, holding
// its version line.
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

TEST_F(CrossReference, MissingFolderIsCreatedAndAnOldFileTruncated) {
  // The design argument may use '\' between its folders.
  const std::string design = dir_.string() + "\\top\\design";
  for (int run = 0; run < 2; ++run) {
    TestGen<> gen;
    gen.writeCrossReference = 1;
    EXPECT_TRUE(gen.OpenCrossReference(design));
    EXPECT_EQ(ReadWholeFile(dir_ / "top" / "design.xrf"), "V 2 0 0\n");
    std::ofstream(dir_ / "top" / "design.xrf", std::ios::app) << "old records\n";
  }
}

TEST_F(CrossReference, DesignWithoutFolderLandsInTheCurrentFolder) {
  const fs::path before = fs::current_path();
  fs::current_path(dir_);
  {
    TestGen<> gen;
    gen.writeCrossReference = 1;
    gen.OpenCrossReference("design");
  }
  fs::current_path(before);
  EXPECT_EQ(ReadWholeFile(dir_ / "design.xrf"), "V 2 0 0\n");
}

TEST_F(CrossReference, UnwritablePlaceIsAFailureThatStopsTheRun) {
  // A parent folder that does not exist: only one level is created, so the
  // file cannot be written there; the run is told so and says it.
  TestGen<> gen;
  gen.writeCrossReference = 1;
  const std::string design = (dir_ / "a" / "b" / "design").string();
  ::testing::internal::CaptureStdout();
  EXPECT_FALSE(gen.OpenCrossReference(design));
  EXPECT_EQ(::testing::internal::GetCapturedStdout(), "Error: Could not write data file " + design + ".xrf\n");
  EXPECT_TRUE(gen.writeFailed);
  EXPECT_FALSE(fs::exists(dir_ / "a"));
}

}  // namespace
