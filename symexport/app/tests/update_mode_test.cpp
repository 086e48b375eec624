// symexport's update mode end to end: a project into a temporary document
// file, with a selection, a designator filter and the pin numbers of a PCB
// data file; a conflict of pin numbers ends the run with exit code 1. The
// project the export mode writes from the example design comes back through
// the update and a second export with the sheets that the library calls
// give (their goldens, and what the round trip changes, are the translation
// tests').
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#include "testkit/test_files.h"

namespace {

namespace fs = std::filesystem;

const fs::path kDemo = fs::path(SKEDRA_SOURCE_DIR) / "examples/symexport/ascii/demo";
const fs::path kBoard = fs::path(SKEDRA_SOURCE_DIR) / "symexport/format/update/tests/data/board";
const fs::path kGoldens = fs::path(SKEDRA_TEST_DATA) / "update";
const fs::path kExamples = fs::path(SKEDRA_SOURCE_DIR) / "examples/symexport";
const fs::path kRoundTrip = fs::path(SKEDRA_SOURCE_DIR) / "symexport/translate/tests/data/round_trip";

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
  // The sheet without its figure records (boxes and free texts here) and
  // colours, which an update without -fullimport does not load.
  static std::string WithoutFigures(const std::string& sheet) {
    std::string kept;
    for (std::size_t at = 0, end; at < sheet.size(); at = end) {
      end = std::min(sheet.find('\n', at), sheet.size() - 1) + 1;
      if (sheet.compare(at, 2, "b ") != 0 && sheet.compare(at, 2, "T ") != 0 && sheet.compare(at, 2, "Q ") != 0)
        kept += sheet.substr(at, end - at);
    }
    return kept;
  }
  // The example design exported into a fresh copy of the example project.
  void ExportExample(const std::string& project) {
    fs::copy(kExamples / "proj", folder_ / project, fs::copy_options::recursive);
    const auto run = Run({"-export", project, "-file", (kExamples / "design.tmp").string(), "-notimestamp"});
    ASSERT_EQ(run.exitCode, 0) << run.err;
  }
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

// A sheet the loader refuses is said once, on standard error, with its line end.
TEST_F(UpdateMode, RefusedSheetIsSaidOnce) {
  const fs::path sheet = folder_ / "demo/sch/top.1";
  std::string text = testkit::ReadWholeFile(sheet);
  const auto box = text.find("\nD ") + 1;
  text.replace(box, text.find('\r', box) - box, "D -2147483648 2147483647 2147483647 -2147483648");
  testkit::WriteWholeFile(sheet, text);
  const auto run = Run({"-update", "demo", "-file", "t.tmp"});
  EXPECT_EQ(run.exitCode, 1);
  EXPECT_EQ(run.out, "");
  EXPECT_EQ(Count(run.err, "page box too large"), 1u) << run.err;
  EXPECT_EQ(run.err.rfind("syntax error in file demo/sch/top.1\npage box too large at line ", 0), 0u) << run.err;
  EXPECT_TRUE(run.err.ends_with("\nwhile parsing D -2147483648 2147483647 2147483647 -2147483648\n")) << run.err;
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

// Without -fullimport the sheets are loaded without their figures, so the
// sheets written again lack them.
TEST_F(UpdateMode, ExportedProjectComesBackWithTheSheetsOfTheLibraryCalls) {
  ExportExample("proj");
  auto run = Run({"-update", "proj", "-file", "t.tmp"});
  ASSERT_EQ(run.exitCode, 0) << run.err;
  EXPECT_EQ(run.out + run.err, "");
  testkit::ExpectMatchesGolden(Written(), kGoldens / "design.tmp");
  fs::copy(folder_ / "proj", folder_ / "again", fs::copy_options::recursive);
  run = Run({"-export", "again", "-file", "t.tmp", "-notimestamp"});
  ASSERT_EQ(run.exitCode, 0) << run.err;

  ASSERT_EQ(Run({"-update", "proj", "-fullimport", "-file", "full.tmp"}).exitCode, 0);
  fs::copy(folder_ / "proj", folder_ / "full", fs::copy_options::recursive);
  run = Run({"-export", "full", "-file", "full.tmp", "-notimestamp"});
  ASSERT_EQ(run.exitCode, 0) << run.err;

  for (const char* sheet : {"top.1", "top.2"}) {
    SCOPED_TRACE(sheet);
    const std::string expected = testkit::ReadWholeFile(kRoundTrip / sheet);
    EXPECT_EQ(testkit::ReadWholeFile(folder_ / "full/sch" / sheet), expected);
    EXPECT_EQ(testkit::ReadWholeFile(folder_ / "again/sch" / sheet), WithoutFigures(expected));
  }
}

TEST_F(UpdateMode, ExportedProjectWithPcbData) {
  ExportExample("proj");
  // Instance $1I11 is the AND2 of U1 on sheet 1; $1I99 is a further AND2
  // the PCB data file knows of.
  testkit::WriteWholeFile(folder_ / "proj/wir/top.1", "I $1I11 AND2 1 0 0\nI $1I12 INV 1 0 0\nI $1I99 AND2\n");
  fs::create_directories(folder_ / "proj/pcb");
  testkit::WriteWholeFile(folder_ / "proj/pcb/top.oat", "C $1I11\nA REFDES=U9\nP $1I11\\A\nA #=5\n");

  auto run = Run({"-update", "proj", "-oat", "proj/pcb/top.oat", "-file", "t.tmp"});
  ASSERT_EQ(run.exitCode, 0) << run.err;
  const std::string all = Written();
  EXPECT_EQ(Count(all, "attr \"REFDES\" 2 0 0 \"U9\""), 1u);
  EXPECT_EQ(Count(all, "attr \"REFDES\" 2 0 0 \"U1\""), 0u);
  EXPECT_NE(all.find("\"PFD_PINNUMBERS\" 1 0 0 \"A 5,B 2,Y 3\""), std::string::npos);

  // The designator of the PCB data file, and without it the instance's own.
  run = Run({"-update", "proj", "-oat", "proj/pcb/top.oat", "-refdes", "u9", "-file", "t.tmp"});
  ASSERT_EQ(run.exitCode, 0) << run.err;
  EXPECT_EQ(Count(Written(), "elem "), 1u);
  run = Run({"-update", "proj", "-refdes", "U3", "-file", "t.tmp"});
  ASSERT_EQ(run.exitCode, 0) << run.err;
  EXPECT_EQ(run.out + run.err, "");
  EXPECT_EQ(Count(Written(), "elem "), 1u);
  EXPECT_NE(Written().find("\"BUF\" \"BUF\" \"BUF\""), std::string::npos);

  testkit::WriteWholeFile(folder_ / "proj/pcb/top.oat", "P $1I11\\A\nA #=5\nP $1I99\\A\nA #=6\n");
  run = Run({"-update", "proj", "-oat", "proj/pcb/top.oat", "-file", "t.tmp"});
  EXPECT_EQ(run.exitCode, 1);
  EXPECT_EQ(run.err, "multiple instances of AND2 are not supported\n");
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

// A connection a hand-edited sheet states that has nowhere to go (a joint or
// net the sheet lacks, a pin its symbol lacks) is not imported, and said so
// with the pin and instance as the user knows them, the sheet and the
// record. A joint on the wire of its net is a connection whatever its type.
struct LostConnectionRow {
  const char* name;
  const char* record;  // in place of U3's "C 16 4 6 0"
  const char* err;
};

class LostConnections : public UpdateMode, public ::testing::WithParamInterface<LostConnectionRow> {};

TEST_P(LostConnections, AreWarned) {
  fs::copy(fs::path(SKEDRA_TEST_DATA) / "round_trip/hand", folder_ / "hand", fs::copy_options::recursive);
  std::string sheet = testkit::ReadWholeFile(folder_ / "hand/sch/hand.1");
  const auto at = sheet.find("C 16 4 6 0");
  ASSERT_NE(at, std::string::npos) << sheet;
  sheet.replace(at, 10, GetParam().record);
  testkit::WriteWholeFile(folder_ / "hand/sch/hand.1", sheet);
  const auto run = Run({"-update", "hand", "-fullimport", "-file", "t.tmp"});
  EXPECT_EQ(run.exitCode, 0) << run.err;
  EXPECT_EQ(run.err, GetParam().err);
}

const LostConnectionRow kLostRows[] = {
    {"MissingJoint", "C 16 99 6 0",
     "Warning: pin 1 of U3 on sheet 1 of hand is connected to joint 99 of net 16, which is not on a wire of that "
     "net; the connection is not imported\n"},
    {"MissingNet", "C 77 4 6 0",
     "Warning: pin 1 of U3 on sheet 1 of hand is connected to joint 4 of net 77, which is not on a wire of that "
     "net; the connection is not imported\n"},
    {"FreeEndOfTheWire", "C 16 3 6 0", ""},
    {"MissingPin", "C 16 4 66 0",
     "Warning: pin 66 of U3 on sheet 1 of hand is no pin of its symbol BUF; its connection is not imported\n"},
    {"AsTheSheetHasIt", "C 16 4 6 0", ""},
};

INSTANTIATE_TEST_SUITE_P(Rows, LostConnections, ::testing::ValuesIn(kLostRows),
                         [](const ::testing::TestParamInfo<LostConnectionRow>& info) { return info.param.name; });

// A pin where the wire bends, passes on or branches sits on a joint of
// type 3 or 5, as the export writes it: the update keeps its connection
// without a word, and export, update and export again write the same sheet.
struct PinJointRow {
  const char* name;
  const char* joints;    // appended to net 16 after its joints
  const char* segments;  // appended after its segments
};

class PinJoints : public UpdateMode, public ::testing::WithParamInterface<PinJointRow> {};

TEST_P(PinJoints, KeepTheirConnectionsThroughTheRoundTrip) {
  fs::copy(fs::path(SKEDRA_TEST_DATA) / "round_trip/hand", folder_ / "hand", fs::copy_options::recursive);
  std::string sheet = testkit::ReadWholeFile(folder_ / "hand/sch/hand.1");
  const std::string joint = "J 20 50 2\n";
  const auto at = sheet.find(joint);
  ASSERT_NE(at, std::string::npos);
  sheet.insert(at + joint.size(), GetParam().joints);
  const std::string segment = "S 3 4\n";
  sheet.insert(sheet.find(segment, at) + segment.size(), GetParam().segments);
  testkit::WriteWholeFile(folder_ / "hand/sch/hand.1", sheet);

  // Exported once, the sheet states the pin on a joint where wire ends meet.
  auto run = Run({"-update", "hand", "-fullimport", "-file", "t0.tmp"});
  ASSERT_EQ(run.exitCode, 0) << run.err;
  fs::copy(folder_ / "hand", folder_ / "p", fs::copy_options::recursive);
  run = Run({"-export", "p", "-file", "t0.tmp", "-notimestamp"});
  ASSERT_EQ(run.exitCode, 0) << run.err;
  const std::string warned = run.out + run.err;  // U1's pin 2 lies off its wire in this sheet
  const std::string first = testkit::ReadWholeFile(folder_ / "p/sch/hand.1");
  const auto u3 = first.find("REFDES=U3");
  ASSERT_NE(u3, std::string::npos) << first;
  const auto pin = first.find("\nC ", first.rfind("\nI ", u3));
  ASSERT_LT(pin, first.find("\nI ", u3)) << "U3 has no connected pin:\n" << first;

  for (int round = 1; round <= 2; ++round) {
    SCOPED_TRACE(round);
    run = Run({"-update", "p", "-fullimport", "-file", "t.tmp"});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(run.out + run.err, "");
    run = Run({"-export", "p", "-file", "t.tmp", "-notimestamp"});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(run.out + run.err, warned);
    EXPECT_EQ(testkit::ReadWholeFile(folder_ / "p/sch/hand.1"), first);
  }
}

const PinJointRow kPinJointRows[] = {
    {"Bend", "J 20 60 1\n", "S 4 5\n"},
    {"PassThrough", "J 30 50 1\n", "S 4 5\n"},
    {"Branch", "J 20 60 1\nJ 30 50 1\n", "S 4 5\nS 4 6\n"},
};

INSTANTIATE_TEST_SUITE_P(Rows, PinJoints, ::testing::ValuesIn(kPinJointRows),
                         [](const ::testing::TestParamInfo<PinJointRow>& info) { return info.param.name; });

// A primary library outside the project folder: the export writes the
// symbols into its own sym folder, where the update finds them, and none
// into the project's.
TEST_F(UpdateMode, PrimaryLibraryOutsideTheProjectFolder) {
  fs::copy(kExamples / "proj", folder_ / "proj", fs::copy_options::recursive);
  testkit::WriteWholeFile(folder_ / "proj/settings/libs.ini", "DIR [P] ../../mylib (demo)\n");
  fs::create_directories(folder_ / "mylib/sym");
  auto run = Run({"-export", "proj", "-file", (kExamples / "design.tmp").string(), "-notimestamp"});
  ASSERT_EQ(run.exitCode, 0) << run.err;
  for (const char* symbol : {"AND2.1", "BUF.1", "INV.1", "OR2.1"}) {
    EXPECT_TRUE(fs::is_regular_file(folder_ / "mylib/sym" / symbol)) << symbol;
    EXPECT_FALSE(fs::exists(folder_ / "proj/sym" / symbol)) << symbol;
  }
  run = Run({"-update", "proj", "-file", "t.tmp"});
  ASSERT_EQ(run.exitCode, 0) << run.err;
  EXPECT_EQ(run.out + run.err, "");
  EXPECT_EQ(Count(Written(), "elem "), 4u);
}

}  // namespace
