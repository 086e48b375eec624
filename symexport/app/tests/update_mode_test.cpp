// symexport's update mode end to end: a project into a temporary document
// file, with a selection, a designator filter and the pin numbers of a PCB
// data file; a conflict of pin numbers ends the run with exit code 1.
#include <gtest/gtest.h>

#include <filesystem>

#include "testkit/test_files.h"

namespace {

namespace fs = std::filesystem;

const fs::path kDemo = fs::path(SKEDRA_SOURCE_DIR) / "examples/symexport/ascii/demo";
const fs::path kBoard = fs::path(SKEDRA_SOURCE_DIR) / "symexport/format/update/tests/data/board";
const fs::path kGoldens = fs::path(SKEDRA_TEST_DATA) / "update";

class UpdateMode : public testkit::InWorkFolder {
 protected:
  void SetUp() override {
    InWorkFolder::SetUp();
    fs::copy(kDemo, folder_ / "demo", fs::copy_options::recursive);
    fs::copy(kBoard, folder_ / "board", fs::copy_options::recursive);
  }
  testkit::ProgramRun Run(std::vector<std::string> args) {
    args.insert(args.begin(), testkit::ProgramPath("symexport"));
    return testkit::RunProgram(args, folder_);
  }
  std::string Written() const { return testkit::ReadWholeFile(folder_ / "t.tmp"); }
  static std::size_t Count(const std::string& text, const std::string& part) {
    std::size_t count = 0;
    for (auto at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++count;
    return count;
  }
};

TEST_F(UpdateMode, ProjectIntoTheTemporaryFile) {
  const auto run = Run({"-update", "demo", "-file", "t.tmp"});
  EXPECT_EQ(run.exitCode, 0) << run.err;
  EXPECT_EQ(run.out + run.err, "");
  testkit::ExpectMatchesGolden(Written(), kGoldens / "demo.tmp");
}

TEST_F(UpdateMode, PcbDataSelectionAndFilter) {
  // The PCB data file names component $1I1 (symbol res) U1 and numbers its pins.
  auto run = Run({"-update", "board", "-oat", "board/pcb/top.oat", "-file", "t.tmp"});
  ASSERT_EQ(run.exitCode, 0) << run.err;
  const std::string all = Written();
  EXPECT_NE(all.find("\"PFD_PINNUMBERS\" 1 0 0 \"A 7,B 8\""), std::string::npos);
  EXPECT_NE(all.find("\"R9\""), std::string::npos);
  // Both elements of res (R1 and R9) carry the component's designator.
  EXPECT_EQ(Count(all, "attr \"REFDES\" 2 0 0 \"U1\" 0"), 2u) << all;

  // The filter matches the designator recorded for an element's symbol.
  run = Run({"-update", "board", "-oat", "board/pcb/top.oat", "-refdes", "u1", "-file", "t.tmp"});
  ASSERT_EQ(run.exitCode, 0) << run.err;
  EXPECT_EQ(Count(Written(), "elem "), 2u);
  run = Run({"-update", "board", "-oat", "board/pcb/top.oat", "-refdes", "R1", "-file", "t.tmp"});
  ASSERT_EQ(run.exitCode, 0) << run.err;
  EXPECT_EQ(run.out + run.err, "");
  EXPECT_EQ(Count(Written(), "elem "), 0u);

  // A listed symbol brings the diagram of the reserved sheet that places it.
  run = Run({"-update", "board", "-load", "res", "-file", "t.tmp"});
  ASSERT_EQ(run.exitCode, 0) << run.err;
  const std::string selected = Written();
  EXPECT_NE(selected.find("cell \"top\""), std::string::npos);
  EXPECT_EQ(selected.find("cell \"aux\""), std::string::npos);
  EXPECT_EQ(selected.find("cell \"cap\""), std::string::npos);
}

TEST_F(UpdateMode, FailuresEndWithExitCodeOne) {
  auto run = Run({"-update", "board", "-oat", "board/conflict/top.oat", "-file", "t.tmp"});
  EXPECT_EQ(run.exitCode, 1);
  EXPECT_EQ(run.err, "multiple instances of res are not supported\n");
  EXPECT_FALSE(fs::exists(folder_ / "t.tmp"));

  run = Run({"-update", "board", "-oat", "board/pcb/missing.oat", "-file", "t.tmp"});
  EXPECT_EQ(run.exitCode, 1);
  EXPECT_NE(run.err.find("missing.oat does not exist"), std::string::npos) << run.err;

  // Segment 1-9 of a net of three joints.
  testkit::WriteWholeFile(folder_ / "board/sch/aux.1",
                          "V 53\nK 1 aux\nD 0 0 1000 800\nZ 2\ni 2\n"
                          "N 4\nJ 10 10 1\nJ 20 10 1\nJ 30 10 1\nS 1 2\nS 1 9\nE\n");
  run = Run({"-update", "board", "-file", "t.tmp"});
  EXPECT_EQ(run.exitCode, 1);
  EXPECT_EQ(run.err, "net 4 on sheet 1 of aux names a missing joint\n\n");
  EXPECT_FALSE(fs::exists(folder_ / "t.tmp"));

  testkit::WriteWholeFile(folder_ / "board/sch/aux.1", "garbage\n");
  run = Run({"-update", "board", "-file", "t.tmp"});
  EXPECT_EQ(run.exitCode, 1);
  EXPECT_NE(run.err.find("unknown line garbage"), std::string::npos) << run.err;
  EXPECT_FALSE(fs::exists(folder_ / "t.tmp"));
}

}  // namespace
