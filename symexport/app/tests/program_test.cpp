// The symexport program: switch errors, usage, version and the exit codes of
// runs that stop before or at their first file.
#include <gtest/gtest.h>

#include <filesystem>

#include "testkit/test_files.h"

namespace {

namespace fs = std::filesystem;

class Program : public testkit::InWorkFolder {
 protected:
  testkit::ProgramRun Run(std::vector<std::string> args) {
    args.insert(args.begin(), testkit::ProgramPath("symexport"));
    return testkit::RunProgram(args, folder_);
  }

  // The usage, as the golden text of an unknown switch holds it.
  static std::string Usage() {
    const std::string golden = testkit::ReadWholeFile(fs::path(SKEDRA_TEST_DATA) / "program/unknown_switch.txt");
    return golden.substr(golden.find("Usage:"));
  }
};

TEST_F(Program, UnknownSwitchPrintsItAndTheUsage) {
  const auto run = Run({"-bogus", "-file", "t"});
  EXPECT_EQ(run.exitCode, 1);
  testkit::ExpectMatchesGolden(run.out, fs::path(SKEDRA_TEST_DATA) / "program/unknown_switch.txt");
  EXPECT_EQ(run.err, "");
}

TEST_F(Program, VersionAndNothingToDo) {
  auto run = Run({});
  EXPECT_EQ(run.exitCode, 1);
  EXPECT_EQ(run.out + run.err, "");
  run = Run({"-version"});
  EXPECT_EQ(run.exitCode, 0);
  EXPECT_EQ(run.out, "Symbol Editor 7.9\n");
  run = Run({"-export", "p", "-file", "t", "-VERSION"});
  EXPECT_EQ(run.exitCode, 0);
  EXPECT_EQ(run.out, "Symbol Editor 7.9\n");
  EXPECT_FALSE(fs::exists(folder_ / "p"));
}

TEST_F(Program, MissingValueOrFileSwitch) {
  auto run = Run({"-file"});
  EXPECT_EQ(run.exitCode, 1);
  EXPECT_EQ(run.out, "\r\n" + Usage());
  run = Run({"-export", "p"});
  EXPECT_EQ(run.exitCode, 1);
  EXPECT_EQ(run.out, "Missing switch: -file\r\n\r\n" + Usage());
  EXPECT_EQ(run.err, "");
}

struct StopRow {
  const char* name;
  std::vector<std::string> args;
  // The whole standard error when set; otherwise only that there is one.
  bool usageOnError;
};

// The export modes stop at an unreadable temporary file before anything is
// written (the parser's message on standard error); the import modes reach
// their translation and, when it fails, write no temporary file.
const StopRow kStopRows[] = {
    {"ExportOfMissingFile", {"-export", "out", "-file", "missing.tmp"}, true},
    {"ExportOfBadFile", {"-export", "out", "-file", "bad.tmp"}, true},
    {"SymbolOfMissingFile", {"-symbol", "out", "-file", "missing.tmp"}, true},
    {"SymbolOfBadFile", {"-symbol", "out", "-file", "bad.tmp"}, true},
    {"SaveSymbolOfMissingFile", {"-save_symedit_symbol", "out", "-file", "missing.tmp"}, true},
    {"LoadSymbol", {"-load_symedit_symbol", "x.1", "-file", "out"}, false},
    {"ImportLibrary", {"-import", "lib/sym.lib", "-file", "out"}, false},
    {"ImportProject", {"-import", "proj", "-file", "out"}, false},
    {"Update", {"-update", "proj", "-file", "out"}, false},
};

class ProgramStops : public Program, public ::testing::WithParamInterface<StopRow> {};

TEST_P(ProgramStops, WithExitOneAndNoOutputFile) {
  testkit::WriteWholeFile(folder_ / "bad.tmp", "not a document\n");
  const auto run = Run(GetParam().args);
  EXPECT_EQ(run.exitCode, 1);
  EXPECT_EQ(run.out, "");
  if (GetParam().usageOnError) {
    EXPECT_EQ(run.err, "\r\n" + Usage());
  } else {
    EXPECT_NE(run.err, "");
  }
  EXPECT_FALSE(fs::exists(folder_ / "out"));
}

INSTANTIATE_TEST_SUITE_P(Rows, ProgramStops, ::testing::ValuesIn(kStopRows),
                         [](const ::testing::TestParamInfo<StopRow>& info) { return info.param.name; });

}  // namespace
