// The symedit program from its command line to its exit code: the version,
// batch runs on symbol files and libraries, scripts, locks, the init script
// and the runs that need a display.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <set>

#include "port/command_line.h"
#include "port/process.h"
#include "program_folders.h"
#include "symedit/CommandLine.h"
#include "testkit/test_files.h"

namespace fs = std::filesystem;

namespace {

class Program : public testkit::InWorkFolder {
 protected:
  void SetUp() override {
    InWorkFolder::SetUp();
    folders_ = std::make_unique<symedit_test::ProgramFolders>(folder_);
  }
  void TearDown() override {
    folders_.reset();
    InWorkFolder::TearDown();
  }

  testkit::ProgramRun Symedit(std::vector<std::string> arguments, const fs::path& where = {}) {
    arguments.insert(arguments.begin(), program_);
    return testkit::RunProgram(arguments, where.empty() ? folder_ : where);
  }
  // A symbol file made by a run of the program.
  void MakeSymbol(const fs::path& file, const std::string& name, const std::string& value = "1") {
    fs::create_directories(file.parent_path());
    const auto run = Symedit({"-noini", "-n", "-file", file.string(), "-execute",
                              "symbol rename " + name + "; symbol attribute set VALUE " + value + "; symbol save"});
    ASSERT_EQ(run.exitCode, 0) << run.err;
  }
  fs::path Backups() const { return folder_ / "state" / "Orbelle" / "symedit" / "backup"; }

  std::string program_ = testkit::ProgramPath("symedit");
  std::unique_ptr<symedit_test::ProgramFolders> folders_;
};

TEST_F(Program, VersionPrintsItsLineAndWritesNothing) {
  const auto run = Symedit({"-version"});
  EXPECT_EQ(run.exitCode, 0);
  EXPECT_EQ(run.out, "Symbol Editor 7.9\n");
  EXPECT_TRUE(fs::is_empty(folder_ / "cfg"));
  EXPECT_TRUE(fs::is_empty(folders_->runtime()));
}

TEST_F(Program, TheMainRoadEditsAndSavesASymbolFile) {
  fs::copy_file(std::string(SKEDRA_SOURCE_DIR) + "/examples/symedit/and2.sym", folder_ / "and2.sym");
  auto run = Symedit({"-file", "and2.sym", "-execute", "symbol attribute set VALUE 74HC08; symbol save"});
  EXPECT_EQ(run.exitCode, 0);
  EXPECT_EQ(run.err, "");
  EXPECT_FALSE(fs::exists(Backups()));
  run = Symedit({"-file", "and2.sym", "-execute", "puts [symbol attribute get VALUE]"});
  EXPECT_EQ(run.exitCode, 0) << run.err;
  EXPECT_EQ(run.out, "74HC08\n");
  EXPECT_FALSE(fs::exists(Backups()));
  EXPECT_TRUE(fs::exists(folder_ / "cfg" / "Orbelle" / "nvx_symedit_2007.ini"));
  EXPECT_TRUE(fs::exists(folder_ / "LogFiles" / "symedit.log"));
}

// The backups of an aborted window session are the only copy of its unsaved
// work: a batch run in between does not remove them.
TEST_F(Program, ABatchRunKeepsTheBackupsOfAnAbortedSession) {
  const fs::path backup = Backups() / "standalone" / "R1" / "R1.smb";
  fs::create_directories(backup.parent_path());
  testkit::WriteWholeFile(backup, "unsaved work");
  const auto run = Symedit({"-noini", "-execute", "puts [symbol list]"});
  EXPECT_EQ(run.exitCode, 0) << run.err;
  EXPECT_TRUE(fs::exists(backup));
}

TEST_F(Program, TheExampleScriptWritesTheExampleSymbol) {
  const auto run = Symedit({"-noini", "-tcl", std::string(SKEDRA_SOURCE_DIR) + "/examples/symedit/and2.tcl"});
  ASSERT_EQ(run.exitCode, 0) << run.err;
  testkit::ExpectMatchesGolden(testkit::ReadWholeFile(folder_ / "and2.sym"),
                               std::string(SKEDRA_SOURCE_DIR) + "/examples/symedit/and2.sym");
}

TEST_F(Program, ScriptsNamesAndCommandLineErrors) {
  testkit::WriteWholeFile(folder_ / "s.tcl", "set f [open marker w]; close $f\n");
  auto run = Symedit({"-noini", "-execute", "error boom", "-tcl", "s.tcl"});
  EXPECT_EQ(run.exitCode, 1);
  EXPECT_NE(run.err.find("boom"), std::string::npos);
  EXPECT_FALSE(fs::exists(folder_ / "marker"));

  fs::create_directories(folder_ / "a b}");
  testkit::WriteWholeFile(folder_ / "a b}" / "run [x].tcl", "puts ran\n");
  run = Symedit({"-noini", "-tcl", (folder_ / "a b}" / "run [x].tcl").string()});
  EXPECT_EQ(run.exitCode, 0) << run.err;
  EXPECT_EQ(run.out, "ran\n");

  run = Symedit({"-noini", "-n", "-file", "new.sym", "-execute", "puts [symbol list]; symbol save"});
  EXPECT_EQ(run.out, "new.sym\n") << run.err;
  EXPECT_TRUE(fs::exists(folder_ / "new.sym"));
  run = Symedit({"-noini", "-n", "-file", "x.sym", "-execute", "puts [symbol list]", "ABC"});
  EXPECT_EQ(run.out, "ABC\n") << run.err;
  run = Symedit({"-noini", "-execute", "symbol new {}; puts [symbol list]"});
  EXPECT_EQ(run.out, "Symbol1\n") << run.err;

  run = Symedit({"-foo"});
  EXPECT_EQ(run.exitCode, 1);
  EXPECT_EQ(run.err, "Symbol Editor: unknown option '-foo'\n");
}

// Only "--" ends the switches: "--help" and "--version" are answered on
// standard output, any other word beginning with "--" is an unknown option
// (a mistyped "--tcl" is not taken for a symbol name of a window run).
TEST_F(Program, DoubleDashWordsAreSwitches) {
  auto run = Symedit({"--help"});
  EXPECT_EQ(run.exitCode, 0);
  EXPECT_EQ(run.out, symedit::UsageText());
  run = Symedit({"-noini", "--version"});
  EXPECT_EQ(run.exitCode, 0);
  EXPECT_EQ(run.out, port::VersionText("symedit"));
  run = Symedit({"--tcl", "run.tcl"});
  EXPECT_EQ(run.exitCode, 1);
  EXPECT_EQ(run.err, "Symbol Editor: unknown option '--tcl'\n");
  EXPECT_TRUE(fs::is_empty(folder_ / "cfg"));
}

// A batch run whose named symbol cannot be opened fails, with the reason.
TEST_F(Program, ABatchRunWhoseSymbolCannotBeOpenedFails) {
  const auto run = Symedit({"-noini", "-file", "nonexist.sym", "-execute", "puts hi"});
  EXPECT_EQ(run.exitCode, 1);
  EXPECT_NE(run.err.find("cannot open symbol file: nonexist.sym (cannot open the file: No such file or directory)"),
            std::string::npos)
      << run.err;
}

// A script the user names is read as every named file: a stream of NUL
// bytes ends the run at once with the reason.
TEST_F(Program, AScriptOfNulBytesEndsAtOnce) {
  const auto run = Symedit({"-noini", "-tcl", "/dev/zero"});
  EXPECT_EQ(run.exitCode, 1);
  EXPECT_NE(run.err.find("couldn't read file \"/dev/zero\": not a text file (a NUL byte)"), std::string::npos)
      << run.err;
}

// Under a file-size limit (ulimit -f) a save that passes it fails with the
// program's message, instead of the signal ending the run: the old file and
// its folder stay as they were.
TEST_F(Program, ASaveBeyondTheFileSizeLimitFailsAndKeepsTheOldFile) {
  const fs::path file = folder_ / "sym" / "k.sym";
  MakeSymbol(file, "k");
  const std::string old = testkit::ReadWholeFile(file);
  const auto entries = [&] {
    std::set<std::string> names;
    for (const auto& entry : fs::directory_iterator(file.parent_path())) names.insert(entry.path().filename());
    return names;
  };
  const std::set<std::string> before = entries();
  const auto run = testkit::RunProgram(
      {"/bin/sh", "-c", "ulimit -f 16 && exec \"$0\" \"$@\"", program_, "-noini", "-file", file.string(), "-execute",
       "symbol attribute set VALUE [string repeat x 20000]; symbol save"},
      folder_);
  EXPECT_EQ(run.signal, 0);
  EXPECT_EQ(run.exitCode, 1);
  EXPECT_NE(run.err.find("cannot write symbol file " + file.string() + ": File too large"), std::string::npos)
      << run.err;
  EXPECT_EQ(testkit::ReadWholeFile(file), old);
  EXPECT_EQ(entries(), before);
}

TEST_F(Program, LibraryModesOpenSortedSkipLockedSymbolsAndGoOnWithoutALibrary) {
  const fs::path lib = folder_ / "LIB";
  for (const char* name : {"A", "B", "C"}) MakeSymbol(lib / "p" / (std::string(name) + ".sym"), name);
  auto run = Symedit({"-noini", "-parent", "lmc", "-lmc", "LIB", "-partition", "p", "-execute", "puts [symbol list]",
                      "C", "A", "B"});
  EXPECT_EQ(run.exitCode, 0) << run.err;
  EXPECT_EQ(run.out, "A B C\n");

  // B locked by another editor whose process lives (this test), then by one that is gone.
  testkit::WriteWholeFile(lib / "p" / "B.sym.lock",
                          "symedit-other\n" + std::to_string(::getpid()) + "\nu\n" + port::HostName() + "\n");
  run = Symedit({"-noini", "-parent", "lmc", "-lmc", "LIB", "-partition", "p", "-execute", "puts [symbol list]", "A",
                 "B"});
  EXPECT_EQ(run.out, "A\n");
  EXPECT_NE(run.err.find("Symbol B is edited(locked) by another user"), std::string::npos) << run.err;
  EXPECT_TRUE(fs::exists(lib / "p" / "B.sym.lock"));
  testkit::WriteWholeFile(lib / "p" / "B.sym.lock", "symedit-other\n999999999\nu\n" + port::HostName() + "\n");
  run = Symedit({"-noini", "-parent", "lmc", "-lmc", "LIB", "-partition", "p", "-execute",
                 "symbol attribute set VALUE 2; symbol save; puts [symbol list]", "B"});
  EXPECT_EQ(run.out, "B\n") << run.err;
  EXPECT_FALSE(fs::exists(lib / "p" / "B.sym.lock"));  // taken over, and released at the end

  run = Symedit({"-noini", "-parent", "kelmar", "-kelmar", "LIB", "-execute", "puts [symbol list]", "A", "B"});
  EXPECT_EQ(run.exitCode, 0) << run.err;
  EXPECT_EQ(run.out, "\n");

  // Without its library the named symbol cannot be opened: the script still
  // runs, and the run fails.
  run = Symedit({"-noini", "-parent", "kelmar", "-kelmar", "NOLIB", "-partition", "p", "-execute", "puts done", "A"});
  EXPECT_EQ(run.exitCode, 1);
  EXPECT_NE(run.out.find("error : cannot connect to Kelmar library : "), std::string::npos) << run.out;
  EXPECT_NE(run.out.find("done"), std::string::npos);
  EXPECT_NE(run.err.find("cannot connect to Kelmar library : "), std::string::npos) << run.err;
}

TEST_F(Program, AFailingInitScriptIsReportedAndTheRunGoesOn) {
  // An installation of its own: bin/symedit and tcl/symeditinit.tcl.
  const fs::path install = folder_ / "inst";
  fs::create_directories(install / "bin");
  fs::create_directories(install / "tcl");
  fs::copy_file(program_, install / "bin" / "symedit");
  testkit::WriteWholeFile(install / "tcl" / "symeditinit.tcl", "error {init broke}\n");
  program_ = (install / "bin" / "symedit").string();
  auto run = Symedit({"-noini", "-execute", "puts went-on"});
  EXPECT_EQ(run.exitCode, 0);
  EXPECT_EQ(run.out, "went-on\n");
  EXPECT_NE(run.err.find("error while executing symeditinit.tcl file\ninit broke\n"), std::string::npos) << run.err;

}

TEST_F(Program, WindowRunsNeedADisplayAndALibraryForLibraryParents) {
  auto run = Symedit({"-gui", "-parent", "kelmar"});
  EXPECT_EQ(run.exitCode, 255);
  EXPECT_NE(run.err.find("SYMEDIT command line error: Missing or empty -kelmar parameter"), std::string::npos)
      << run.err;

  testkit::ScopedEnv noPlatform("QT_QPA_PLATFORM", nullptr);
  run = Symedit({"-noini"});
  EXPECT_EQ(run.exitCode, 1);
  EXPECT_NE(run.err.find("-tcl or -execute runs without one"), std::string::npos) << run.err;
  run = Symedit({"-noini", "-execute", "puts batch"});
  EXPECT_EQ(run.exitCode, 0) << run.err;
  EXPECT_EQ(run.out, "batch\n");
  run = Symedit({"-x"});
  EXPECT_EQ(run.exitCode, 0) << run.err;
}

}  // namespace
