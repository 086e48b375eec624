// Runs of the parts library tool after the parts file is written, with a
// stand-in tool that records its arguments.
#include "app/parts_tool.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "app/parts_file.h"
#include "testkit/test_files.h"

namespace {

namespace fs = std::filesystem;
using testkit::ScopedEnv;
using Lines = std::vector<std::string>;

class PartsTool : public testkit::InWorkFolder {
 protected:
  void SetUp() override {
    // The base class goes first, since here_ is read from the current folder and the relative
    // paths below are meant for the work folder.
    InWorkFolder::SetUp();
    here_ = fs::current_path().string();
    tool_ = here_ + "/tools/fake";
    // The folder has to exist before the copy, because copy_file does not create it.
    fs::create_directories("tools");
    fs::copy_file(fs::path(SKEDRA_TEST_DATA) / "tool/fake_parts_tool", tool_);
    fs::create_directories("proj");
    // Held by pointer because its value needs here_, which is not known until now; it lasts as
    // long as the fixture.
    args_ = std::make_unique<ScopedEnv>("FAKE_TOOL_ARGS", (here_ + "/args.txt").c_str());
  }

  // WritePartsFile of an empty document into parts.hkp, with what it printed.
  bool Write(const std::vector<std::string>& pdb, const std::string& lmc = "", const std::string& partition = "") {
    edif::CEdifDocument document;
    ::testing::internal::CaptureStdout();
    ::testing::internal::CaptureStderr();
    // The pdb list, or the lmc path together with the partition, decides whether the tool runs and
    // on which database.
    const bool result = WritePartsFile(document, here_ + "/proj", here_ + "/parts.hkp", false, false, tool_, lmc,
                                       partition, pdb, "", "", 1, "", "", true);
    // Both captures are ended on each call, as GoogleTest allows one capture of a stream at a time
    // and a test may call Write again.
    out_ = ::testing::internal::GetCapturedStdout();
    err_ = ::testing::internal::GetCapturedStderr();
    return result;
  }

  // The recorded arguments, one run after another.
  static std::vector<Lines> Runs() {
    // Starts with one open run; a "--" line closes it and opens the next. The lines a, b, --, c,
    // -- give {a, b}, {c} and an empty run.
    std::vector<Lines> runs(1);
    std::string line;
    std::ifstream in("args.txt");
    while (std::getline(in, line)) {
      if (line == "--") {
        runs.emplace_back();
      } else {
        runs.back().push_back(line);
      }
    }
    // Drops the empty run opened after the last "--". Without a file this removes the one initial
    // run, and the result is empty.
    runs.pop_back();
    return runs;
  }

  std::string here_;
  // The tool that Write passes on; a test may point it at another path before calling Write.
  std::string tool_;
  std::unique_ptr<ScopedEnv> args_;
  std::string out_;
  std::string err_;
};

TEST_F(PartsTool, PdbRunGetsTheArgumentVectorAndItsLogIsShown) {
  ASSERT_TRUE(Write({"lib/parts.pdb"})) << err_;
  const auto runs = Runs();
  ASSERT_EQ(runs.size(), 1u);
  const Lines& args = runs[0];
  // The tool's path, -l with its log, three more switches with a value, and -r make ten.
  ASSERT_EQ(args.size(), 10u);
  EXPECT_EQ(args[0], tool_);
  EXPECT_EQ(args[1], "-l");
  EXPECT_FALSE(fs::exists(args[2])) << "the log stays: " << args[2];
  // The comparison starts after the log's path, which the test does not fix in advance. The
  // relative database path is placed under the project folder.
  EXPECT_EQ(Lines(args.begin() + 3, args.end()),
            (Lines{"-p", here_ + "/proj", "-i", here_ + "/parts.hkp", "-o", here_ + "/proj/lib/parts.pdb", "-r"}));
  EXPECT_TRUE(fs::is_directory("proj/lib"));
  EXPECT_EQ(out_, "tool: input read\ntool: database written\n");
  EXPECT_EQ(err_, "");
  // The parts file is an intermediate here: once the tool has run it is removed.
  EXPECT_FALSE(fs::exists("parts.hkp"));
}

TEST_F(PartsTool, EveryPdbRunsAlsoAfterAFailure) {
  ScopedEnv status("FAKE_TOOL_STATUS", "3");
  // The first run fails with status 3, yet the second still starts, and the whole call reports
  // failure.
  EXPECT_FALSE(Write({"/abs/one.pdb", "two.pdb"}));
  const auto runs = Runs();
  ASSERT_EQ(runs.size(), 2u);
  // Index 8 is the value after -o. An absolute database path is kept, while a relative one goes
  // under the project.
  EXPECT_EQ(runs[0].at(8), "/abs/one.pdb");
  EXPECT_EQ(runs[1].at(8), here_ + "/proj/two.pdb");
  EXPECT_FALSE(fs::exists("parts.hkp"));
}

TEST_F(PartsTool, MissingOrUnstartableTool) {
  tool_ = here_ + "/tools/none";
  EXPECT_FALSE(Write({"a.pdb"}));
  EXPECT_EQ(err_, "Cannot launch " + tool_ + "\n");
  // This file exists but is no program, so starting it fails; the message is the same as for a
  // missing file.
  testkit::WriteWholeFile("tools/plain", "not a program\n");
  tool_ = here_ + "/tools/plain";
  EXPECT_FALSE(Write({"a.pdb"}));
  EXPECT_EQ(err_, "Cannot launch " + tool_ + "\n");
  EXPECT_FALSE(fs::exists("args.txt"));
  EXPECT_FALSE(fs::exists("parts.hkp"));
}

// A tool named without a folder is the one in the current folder, never one along PATH.
TEST_F(PartsTool, BareToolNameIsTakenHere) {
  fs::copy_file(tool_, "fake");
  // PATH leads to a folder that also holds a "fake", so a search along PATH would find one even
  // after the local copy is removed below.
  ScopedEnv path("PATH", (here_ + "/tools").c_str());
  ::testing::internal::CaptureStdout();
  EXPECT_TRUE(RunPartsTool(here_ + "/proj", "in.hkp", "fake", "a.pdb"));
  ::testing::internal::GetCapturedStdout();
  // The bare name is started with "./" in front, which keeps it from being searched for.
  EXPECT_EQ(Runs().at(0).at(0), "./fake");
  fs::remove("fake");
  ::testing::internal::CaptureStderr();
  EXPECT_FALSE(RunPartsTool(here_ + "/proj", "in.hkp", "fake", "a.pdb"));
  EXPECT_EQ(::testing::internal::GetCapturedStderr(), "Cannot launch fake\n");
}

// Before, this failure said nothing.
TEST_F(PartsTool, FileInAMissingFolderFailsWithTheReasonAndRunsNoTool) {
  edif::CEdifDocument document;
  ::testing::internal::CaptureStderr();
  // The folder "none" does not exist, so writing fails. The database in the list must then start
  // no run, as there is no input for it.
  EXPECT_FALSE(WritePartsFile(document, here_ + "/proj", here_ + "/none/parts.hkp", false, false, tool_, "", "",
                              {"a.pdb"}, "", "", 1, "", "", true));
  EXPECT_EQ(::testing::internal::GetCapturedStderr(),
            "Cannot write " + here_ + "/none/parts.hkp: No such file or directory\n");
  EXPECT_FALSE(fs::exists("args.txt"));
}

TEST_F(PartsTool, WithoutToolSwitchesTheFileStays) {
  // With no database and no lmc file nothing consumes the parts file, so it is the result and is
  // kept.
  EXPECT_TRUE(Write({}));
  EXPECT_TRUE(fs::exists("parts.hkp"));
  EXPECT_TRUE(Write({}, here_ + "/cfg/lib.lmc", ""));  // an lmc file needs a tool partition
  EXPECT_TRUE(fs::exists("parts.hkp"));
  EXPECT_FALSE(fs::exists("args.txt"));
}

TEST_F(PartsTool, LmcRunTargetsThePartitionDatabaseAndIgnoresThePdbList) {
  testkit::WriteWholeFile("cfg/lib.lmc", "");
  // The call fails without a message, and the parts file is removed although no tool ran.
  EXPECT_FALSE(Write({"a.pdb"}, here_ + "/cfg/lib.lmc", "P1"));  // no PartsDBLibs/P1.pdb: no run
  EXPECT_EQ(out_ + err_, "");
  EXPECT_FALSE(fs::exists("args.txt"));
  EXPECT_FALSE(fs::exists("parts.hkp"));

  testkit::WriteWholeFile("cfg/PartsDBLibs/P1.pdb", "");
  ASSERT_TRUE(Write({"a.pdb"}, here_ + "/cfg/lib.lmc", "P1")) << err_;
  const auto runs = Runs();
  ASSERT_EQ(runs.size(), 1u);
  // The database lies in PartsDBLibs beside the lmc file, and -c with that file is added at the
  // end. No run is made for a.pdb.
  EXPECT_EQ(Lines(runs[0].begin() + 3, runs[0].end()),
            (Lines{"-p", here_ + "/proj", "-i", here_ + "/parts.hkp", "-o", here_ + "/cfg/PartsDBLibs/P1.pdb", "-r",
                   "-c", here_ + "/cfg/lib.lmc"}));
}

struct ProjectRow {
  const char* name;
  Lines files;          // made under the work folder
  std::string project;  // the project path given, under the work folder
  std::string expected;
};

// A project path that is a file is passed on unchanged. For a folder, a file with the folder's own
// name is looked for, .dproj before .prj: p/design gives p/design/design.dproj. A .prj of another
// name does not count, and the folder itself is passed.
const ProjectRow kProjectRows[] = {
    {"ProjectFile", {"p/design"}, "p/design", "p/design"},
    {"DprojBeforePrj", {"p/design/design.dproj", "p/design/design.prj"}, "p/design", "p/design/design.dproj"},
    {"Prj", {"p/design/design.prj"}, "p/design", "p/design/design.prj"},
    {"ThePathItself", {"p/design/other.prj"}, "p/design", "p/design"},
};

class PartsToolProject : public PartsTool, public ::testing::WithParamInterface<ProjectRow> {};

TEST_P(PartsToolProject, Argument) {
  testkit::WriteWholeFile("cfg/lib.lmc", "");
  testkit::WriteWholeFile("cfg/PartsDBLibs/P.pdb", "");
  // The files decide whether p/design is a file or a folder, so they must be there before the tool
  // is called.
  for (const std::string& file : GetParam().files) testkit::WriteWholeFile(file, "");
  ::testing::internal::CaptureStdout();
  EXPECT_TRUE(RunPartsToolWithLmc(here_ + "/" + GetParam().project, "in.hkp", tool_, "cfg/lib.lmc", "P"));
  ::testing::internal::GetCapturedStdout();
  // Index 4 is the value after -p, the project argument.
  EXPECT_EQ(Runs().at(0).at(4), here_ + "/" + GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(Rows, PartsToolProject, ::testing::ValuesIn(kProjectRows),
                         [](const ::testing::TestParamInfo<ProjectRow>& info) { return info.param.name; });

TEST_F(PartsTool, PathsWithBlanksAndQuotesStayWhole) {
  const std::string odd = here_ + "/my \"odd\" dir";
  fs::create_directories(odd + "/proj x");
  fs::copy_file(tool_, odd + "/fake tool");
  ::testing::internal::CaptureStdout();
  // A shell would split these paths at the blanks, expand $x and end the command at the semicolon.
  // The recorded arguments must hold the characters unchanged, so each path reaches the tool as
  // one argument.
  EXPECT_TRUE(RunPartsTool(odd + "/proj x", odd + "/in put.hkp", odd + "/fake tool", "lib $x/a;b.pdb"));
  ::testing::internal::GetCapturedStdout();
  const Lines args = Runs().at(0);
  EXPECT_EQ(Lines(args.begin() + 3, args.end()),
            (Lines{"-p", odd + "/proj x", "-i", odd + "/in put.hkp", "-o", odd + "/proj x/lib $x/a;b.pdb", "-r"}));
  EXPECT_TRUE(fs::is_directory(odd + "/proj x/lib $x"));
}

}  // namespace
