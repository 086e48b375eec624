// The program verinet, run as a user runs it, in a copy of an example design.
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <stdexcept>
#include <filesystem>
#include <string>
#include <vector>

#include <kelmar/Kelmar.h>

#include "verinet_fixture.h"
#include "port/command_line.h"
#include "testkit/test_files.h"
#include "verinet/log.h"
#include "verinet/options.h"
#include "verinet/program.h"
#include "verinet/run.h"

namespace fs = std::filesystem;

namespace {

// Sends a file descriptor into a pipe until Finish, which gives what came.
class PipeCapture {
 public:
  explicit PipeCapture(int fd) : fd_(fd) {
    std::fflush(nullptr);
    if (::pipe(pipe_) != 0) throw std::runtime_error("pipe");
    saved_ = ::dup(fd);
    ::dup2(pipe_[1], fd);
    ::close(pipe_[1]);
  }
  std::string Finish() {
    std::fflush(nullptr);
    ::dup2(saved_, fd_);
    ::close(saved_);
    std::string text;
    char buffer[4096];
    for (ssize_t n; (n = ::read(pipe_[0], buffer, sizeof buffer)) > 0;) text.append(buffer, static_cast<std::size_t>(n));
    ::close(pipe_[0]);
    return text;
  }

 private:
  int fd_;
  int saved_ = -1;
  int pipe_[2] = {-1, -1};
};

std::string EchoOf(const std::vector<std::string>& args) {
  std::string echo = "--------------------\ncommand line passed in is:\n " + testkit::ProgramPath("verinet");
  for (const std::string& arg : args) echo += " " + arg;
  return echo + "\n--------------------\n";
}

class Verinet : public FreshRunInFolder {
 protected:
  void SetUp() override {
    FreshRunInFolder::SetUp();
    fs::copy(std::string(SKEDRA_SOURCE_DIR) + "/examples/counter_hier/database", "database",
             fs::copy_options::recursive);
  }

  testkit::ProgramRun Run(std::vector<std::string> args, const fs::path& where = {}) {
    args.insert(args.begin(), testkit::ProgramPath("verinet"));
    return testkit::RunProgram(args, where.empty() ? folder_ : where);
  }

  // "first.number.type" of the component `label` of block `block`.
  std::string ComponentUID(const std::string& block, const std::string& label) {
    Kelmar::CDBPI db;
    Kelmar::ProjectData request;
    request.databasePath = "database";
    EXPECT_TRUE(db.OpenCDB(request));
    Kelmar::ContainerT<Kelmar::ISnapshot> snapshot;
    db.GetSnapshotByName("SkD", snapshot);
    Kelmar::ListT<Kelmar::BlockInfo> blocks;
    snapshot->FindBlock(block.c_str(), Kelmar::SP_EXACT, blocks);
    Kelmar::ContainerT<Kelmar::IBlock> found;
    snapshot->GetBlock(blocks[0].GetIndex(), found);
    Kelmar::IteratorT<Kelmar::IComp> comps;
    found->GetIterComps(comps);
    for (; comps.IsValid(); ++comps) {
      Kelmar::String name;
      comps->GetLabel(name);
      Kelmar::Index index;
      comps->GetIndex(index);
      if (name == label) return index.ToString();
    }
    ADD_FAILURE() << "no component " << label;
    return "";
  }

  const std::vector<std::string> kDesign{"-kelmarPath=database", "-kelmarSnapshot=SkD"};
};

std::vector<std::string> operator+(std::vector<std::string> a, const std::vector<std::string>& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

TEST_F(Verinet, WithoutArgumentsPrintsTheUsage) {
  const auto run = Run({});
  EXPECT_EQ(run.exitCode, 0);
  EXPECT_EQ(run.out, EchoOf({}) + testkit::ReadWholeFile(std::string(SKEDRA_TEST_DATA) + "/options/usage.txt") + "\n");
  EXPECT_EQ(run.out.find("Errors found."), std::string::npos);
}

TEST_F(Verinet, HelpAndVersionOnStandardOutputAndNothingWritten) {
  auto run = Run({"--help", "-log=x.log"});
  EXPECT_EQ(run.exitCode, 0);
  EXPECT_EQ(run.out, testkit::ReadWholeFile(std::string(SKEDRA_TEST_DATA) + "/options/usage.txt") + "\n");
  run = Run(kDesign + std::vector<std::string>{"--version"});
  EXPECT_EQ(run.exitCode, 0);
  EXPECT_EQ(run.out, port::VersionText("verinet"));
  EXPECT_FALSE(fs::exists("x.log"));
  EXPECT_FALSE(fs::exists("genhdl"));
}

TEST_F(Verinet, HelpWithALogFilePutsTheUsageIntoIt) {
  const auto run = Run({"-help", "-log=x.log"});
  EXPECT_EQ(run.exitCode, 0);
  EXPECT_EQ(run.out, EchoOf({"-help", "-log=x.log"}));
  const std::string log = testkit::ReadWholeFile("x.log");
  EXPECT_EQ(log, testkit::ReadWholeFile(std::string(SKEDRA_TEST_DATA) + "/options/usage.txt") + "\n" +
                     EchoOf({"-help", "-log=x.log"}));
}

TEST_F(Verinet, AnUnknownOptionStopsBeforeAnythingIsRead) {
  const auto run = Run({"-bogus", "-project=p.prj"});
  EXPECT_EQ(run.exitCode, 1);
  EXPECT_EQ(run.out, EchoOf({"-bogus", "-project=p.prj"}) + "Unknown option -bogus\nErrors found.\n");
  EXPECT_FALSE(fs::exists("genhdl"));
}

TEST_F(Verinet, MissingRequiredOptions) {
  const auto run = Run({"-ts=1ps/1ps"});
  EXPECT_EQ(run.exitCode, 1);
  EXPECT_EQ(run.out, EchoOf({"-ts=1ps/1ps"}) + ReportMissingOption("-kelmarSnapshot") + "\n" +
                         ReportMissingOption("-kelmarPath") + "Errors found.\n");
}

TEST_F(Verinet, ProjectFileWithoutItsKeys) {
  testkit::WriteWholeFile("p.prj", "[Kelmar]\nOther=1\n");
  const auto run = Run({"-project=p.prj"});
  EXPECT_EQ(run.exitCode, 1);
  EXPECT_NE(run.out.find("\nERROR: Missing KelmarDir key in Kelmar section of project file\n"
                         "\nERROR: Missing FrontEndSnapshot key in Kelmar section of project file\n"
                         "Errors found.\n"),
            std::string::npos)
      << run.out;
}

struct FailureRow {
  const char* label;
  std::vector<std::string> args;
  std::string error;  // the text inside the error line
};

class VerinetFailure : public Verinet, public ::testing::WithParamInterface<FailureRow> {};

TEST_P(VerinetFailure, EndsWithAnErrorLine) {
  const auto run = Run(GetParam().args);
  EXPECT_EQ(run.exitCode, 1);
  EXPECT_NE(run.out.find(MakeErrorMessage(GetParam().error)), std::string::npos) << run.out;
  EXPECT_EQ(run.out.find("complete"), std::string::npos);
}

const FailureRow kFailureRows[] = {
    {"MissingDatabase", {"-kelmarPath=nodb", "-kelmarSnapshot=SkD"},
     "unable to initialize KelmarPI: nodb: cannot read the design file: No such file or directory"},
    {"MissingSnapshot", {"-kelmarPath=database", "-kelmarSnapshot=S9"}, "unable to find KelmarPI snapshot S9"},
    {"MissingBlock", {"-kelmarPath=database", "-kelmarSnapshot=SkD", "-block=nosuch"}, "no block nosuch found"},
    {"PatternIsNoPattern", {"-kelmarPath=database", "-kelmarSnapshot=SkD", "-block=counter*"},
     "no block counter* found"},
    {"UIDNotThreeNumbers", {"-kelmarPath=database", "-kelmarSnapshot=SkD", "-kelmarUID=abc"},
     "-kelmarUID abc is not a UID of three numbers"},
    {"UIDOfNoComponent", {"-kelmarPath=database", "-kelmarSnapshot=SkD", "-kelmarUID=999.1.3"},
     "-kelmarUID 999.1.3 names no component"},
    // Without its pin types the netlist would give the pins other directions.
    {"PinComponentFileMissing", {"-kelmarPath=database", "-kelmarSnapshot=SkD", "-pincomp=none.ini"},
     "cannot read the pin component file none.ini: cannot open the file: No such file or directory"},
    {"PinComponentFileAFolder", {"-kelmarPath=database", "-kelmarSnapshot=SkD", "-pincomp=database"},
     "cannot read the pin component file database: not a regular file"},
};

INSTANTIATE_TEST_SUITE_P(Runs, VerinetFailure, ::testing::ValuesIn(kFailureRows),
                         [](const ::testing::TestParamInfo<FailureRow>& info) { return std::string(info.param.label); });

TEST_F(Verinet, BlockNameIsComparedWithoutCase) {
  const auto run = Run(kDesign + std::vector<std::string>{"-block=COUNTER4_TB"});
  EXPECT_EQ(run.exitCode, 0) << run.out;
  EXPECT_NE(run.out.find("Kelmar to Verilog Netlister complete\nNo errors found.\n"), std::string::npos) << run.out;
}

TEST_F(Verinet, ADesignWithoutBlocks) {
  testkit::WriteWholeFile("empty/design.json", "{\"blocks\": []}");
  const auto run = Run({"-kelmarPath=empty", "-kelmarSnapshot=SkD"});
  EXPECT_EQ(run.exitCode, 1);
  EXPECT_NE(run.out.find(MakeErrorMessage("no block  found")), std::string::npos) << run.out;
}

TEST_F(Verinet, UIDOfABlockInstanceWinsOverBlock) {
  const auto run = Run(kDesign + std::vector<std::string>{"-block=nosuch", "-out=net.v",
                                                          "-kelmarUID=" + ComponentUID("counter4_tb", "XREG")});
  EXPECT_EQ(run.exitCode, 0) << run.out;
  const std::string leaf = ComponentUID("counter4_tb", "U1");
  const auto bad = Run(kDesign + std::vector<std::string>{"-kelmarUID=" + leaf});
  EXPECT_EQ(bad.exitCode, 1);
  EXPECT_NE(bad.out.find(MakeErrorMessage("-kelmarUID " + leaf + " names a component without a child block")),
            std::string::npos)
      << bad.out;
}

TEST_F(Verinet, RelativeProjectPathWithRelativeDatabase) {
  fs::create_directory("proj");
  fs::rename("database", "proj/database");
  testkit::WriteWholeFile("proj/p.prj", "[Kelmar]\r\nKelmarDir=database\r\nFrontEndSnapshot=SkD\r\n");
  const auto run = Run({"-project=proj/p.prj"});
  EXPECT_EQ(run.exitCode, 0) << run.out;
  EXPECT_NE(run.out.find("Using project file '" + (folder_ / "proj/p.prj").string() + "'"), std::string::npos)
      << run.out;
  // The log goes beside the output, in the project's folder.
  EXPECT_NE(testkit::ReadWholeFile("proj/genhdl/database.log").find("Opened database "), std::string::npos);
}

TEST_F(Verinet, QuietWritesNothingAtAll) {
  const auto run = Run(kDesign + std::vector<std::string>{"-quiet", "-log=q.log"});
  EXPECT_EQ(run.exitCode, 0);
  EXPECT_EQ(run.out, "");
  EXPECT_EQ(run.err, "");
  ASSERT_TRUE(fs::exists("q.log"));
  EXPECT_EQ(testkit::ReadWholeFile("q.log"), "");
}

TEST_F(Verinet, CommandLineEchoedToTheConsoleFirstAndIntoTheLogAfterTheProjectValues) {
  const std::vector<std::string> args = kDesign + std::vector<std::string>{"-log=run.log"};
  const auto run = Run(args);
  EXPECT_EQ(run.exitCode, 0);
  EXPECT_EQ(run.out.rfind(EchoOf(args), 0), 0u) << run.out;
  const std::string log = testkit::ReadWholeFile("run.log");
  EXPECT_EQ(log.rfind(EchoOf(args) + "\nverinet - Kelmar to Verilog Netlister", 0), 0u) << log;
  EXPECT_NE(log.find("Opened database database/design.json\n"), std::string::npos);
  EXPECT_EQ(run.out.find("Opened database"), std::string::npos);  // Info goes to the log only
  EXPECT_NE(log.find("Kelmar to Verilog Netlister complete\nNo errors found.\n"), std::string::npos);
}

TEST_F(Verinet, ConfigurationFileErrorsAreCountedInTheSummary) {
  testkit::WriteWholeFile("map.cfg", "timescale\n");
  const auto run = Run(kDesign + std::vector<std::string>{"-cfg=map.cfg"});
  EXPECT_EQ(run.exitCode, 0);
  EXPECT_NE(run.out.find("1 error found in configuration file\n"), std::string::npos) << run.out;
  EXPECT_NE(run.err.find("timescale needs 1 parameter but 0 given"), std::string::npos) << run.err;
  testkit::WriteWholeFile("two.cfg", "x\ny\n");
  EXPECT_NE(Run(kDesign + std::vector<std::string>{"-cfg=two.cfg"}).out.find("2 errors found in configuration file\n"),
            std::string::npos);
}

TEST_F(Verinet, SettingsFileOfTheRun) {
  fs::create_directory("out");
  const auto again = Run(kDesign + std::vector<std::string>{"-savefiles=out\\settings.xml", "-board_library=brd"});
  EXPECT_EQ(again.exitCode, 0) << again.out;
  const std::string settings = testkit::ReadWholeFile("out/settings.xml");
  EXPECT_NE(settings.find("<language value = \"Verilog\" />\n        <library  value = \"brd\" />"), std::string::npos)
      << settings;
}

TEST_F(Verinet, ASettingsFileThatCannotBeWrittenFailsTheRun) {
  const auto run = Run(kDesign + std::vector<std::string>{"-savefiles=no/such/folder/s.xml"});
  EXPECT_EQ(run.exitCode, 1);
  EXPECT_NE(run.out.find("verinet: ERROR: cannot write the settings file no/such/folder/s.xml: "), std::string::npos)
      << run.out;
  EXPECT_EQ(run.out.find("complete"), std::string::npos);
}

struct InProcessRun {
  int code = -1;
  std::string out;
  std::string err;
};

// Runs verinet in this process with a limit on the size of the files it
// writes (as a full disk would stop them), the output sent into pipes.
InProcessRun RunWithFileSizeLimit(const std::vector<std::string>& args, rlim_t limit) {
  std::vector<std::string> all = {"verinet"};
  all.insert(all.end(), args.begin(), args.end());
  std::vector<const char*> argv;
  for (const std::string& a : all) argv.push_back(a.c_str());
  struct rlimit old;
  EXPECT_EQ(::getrlimit(RLIMIT_FSIZE, &old), 0);
  const auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
  struct rlimit small = old;
  small.rlim_cur = limit;
  EXPECT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
  PipeCapture out(STDOUT_FILENO);
  PipeCapture errors(STDERR_FILENO);
  InProcessRun run;
  CNetlisterApp app;
  run.code = app.Run(static_cast<int>(argv.size()), argv.data());
  ::setrlimit(RLIMIT_FSIZE, &old);
  std::signal(SIGXFSZ, oldHandler);
  run.out = out.Finish();
  run.err = errors.Finish();
  verinet::ResetRunContext();
  return run;
}

bool LeftoverTemporaryFiles(const fs::path& folder) {
  for (const auto& entry : fs::recursive_directory_iterator(folder))
    if (entry.path().extension() == ".tmp") return true;
  return false;
}

// A log that cannot be written (the disk full) leaves the previous log and
// ends the run with exit code 1 and a message.
TEST_F(Verinet, AFailedLogWriteKeepsTheOldLog) {
  testkit::WriteWholeFile("run.log", "previous\n");
  const auto run = RunWithFileSizeLimit(kDesign + std::vector<std::string>{"-log=run.log"}, 4);
  EXPECT_EQ(run.code, 1);
  EXPECT_NE(run.err.find("verinet: ERROR: cannot write the log file run.log: File too large"), std::string::npos)
      << run.err;
  EXPECT_EQ(testkit::ReadWholeFile("run.log"), "previous\n");
  EXPECT_FALSE(LeftoverTemporaryFiles(folder_));
}

TEST_F(Verinet, AFailedNetlistWriteKeepsTheOldNetlist) {
  testkit::WriteWholeFile("genhdl/database.v", "previous netlist\n");
  const auto run = RunWithFileSizeLimit(kDesign, 64);
  EXPECT_EQ(run.code, 1);
  EXPECT_NE(run.out.find(MakeErrorMessage("cannot write genhdl/database.v: File too large")), std::string::npos)
      << run.out;
  EXPECT_EQ(run.out.find("complete"), std::string::npos);
  EXPECT_EQ(testkit::ReadWholeFile("genhdl/database.v"), "previous netlist\n");
  EXPECT_FALSE(LeftoverTemporaryFiles(folder_));
}

TEST_F(Verinet, WritesTheNetlistFileWithItsHeader) {
  const auto run = Run(kDesign);
  EXPECT_EQ(run.exitCode, 0) << run.out;
  const std::string header =
      "// File : genhdl/database.v\n// Kelmar : database\n"
      "// By   : Kelmar to Verilog Netlister. Version 1.281_$Revision: 41193 $ build 697990\n"
      "// Verilog Netlist file\n\n`timescale 1ns/1ns\n\nmodule counter4_tb(CLK);\n";
  EXPECT_EQ(testkit::ReadWholeFile("genhdl/database.v").substr(0, header.size()), header);
  EXPECT_NE(run.out.find("Writing genhdl/database.v\n"), std::string::npos) << run.out;
}

// A netlist file that cannot be created is told with the reason; what
// stands there stays.
TEST_F(Verinet, ANetlistThatCannotBeCreatedIsToldWhy) {
  fs::create_directories("genhdl");
  ASSERT_EQ(::mkfifo("genhdl/database.v", 0600), 0);
  const auto run = Run(kDesign);
  EXPECT_EQ(run.exitCode, 1);
  EXPECT_NE(run.out.find("Cannot open genhdl/database.v: not a regular file\n"), std::string::npos) << run.out;
  EXPECT_TRUE(fs::is_fifo("genhdl/database.v"));
  EXPECT_FALSE(LeftoverTemporaryFiles(folder_));
}

TEST_F(Verinet, OneFilePerModuleInTheFolderItMakes) {
  testkit::WriteWholeFile("map.cfg", "timescale : 10ns/1ns\n");
  // (A unit name that is a path, ../glob, is refused: it is written into
  // the netlist as a name.)
  const auto run = Run(kDesign + std::vector<std::string>{"-mf", "-out=netlists", "-global_signals_unit=glob",
                                                          "-ts=1ps/1ps", "-cfg=map.cfg"});
  EXPECT_EQ(run.exitCode, 0) << run.out;
  EXPECT_TRUE(fs::is_directory("genhdl/netlists"));
  EXPECT_EQ(testkit::ReadWholeFile("genhdl/netlists/glob.v").substr(0, 28), "// File : genhdl/netlists\n//");
  EXPECT_NE(testkit::ReadWholeFile("genhdl/netlists/glob.v").find("`timescale 10ns/1ns\n\n"), std::string::npos);
  EXPECT_FALSE(fs::exists("genhdl/glob.v"));
  // Every module file in place, each told, no temporary file left.
  for (const char* module : {"counter4_tb", "reg4"}) {
    EXPECT_NE(testkit::ReadWholeFile(std::string("genhdl/netlists/") + module + ".v").find("module "), std::string::npos)
        << module;
    EXPECT_NE(run.out.find(std::string("Writing genhdl/netlists/") + module + ".v\n"), std::string::npos) << run.out;
  }
  EXPECT_FALSE(LeftoverTemporaryFiles(folder_));
}

struct ConflictRow {
  const char* label;
  std::vector<std::string> args;
  std::string error;
};

class VerinetOutputConflict : public Verinet, public ::testing::WithParamInterface<ConflictRow> {};

TEST_P(VerinetOutputConflict, EndsWithExitCode1) {
  testkit::WriteWholeFile("genhdl/afile", "keep");
  fs::create_directories("genhdl/afolder");
  std::vector<std::string> args = GetParam().args;
  for (std::string& arg : args)
    if (const std::size_t at = arg.find("@XREG@"); at != std::string::npos)
      arg.replace(at, 6, ComponentUID("counter4_tb", "XREG"));
  const auto run = Run(kDesign + args);
  EXPECT_EQ(run.exitCode, 1);
  EXPECT_NE(run.out.find(MakeErrorMessage(GetParam().error)), std::string::npos) << run.out;
  EXPECT_EQ(testkit::ReadWholeFile("genhdl/afile"), "keep");
}

const ConflictRow kConflictRows[] = {
    {"MultiFileOntoAFile", {"-mf", "-out=afile"},
     "cannot create output folder genhdl/afile because a file with the same name already exists"},
    {"OneFileOntoAFolder", {"-out=afolder"},
     "cannot create output file genhdl/afolder because a folder with the same name already exists"},
    {"UIDWithoutOut", {"-kelmarUID=@XREG@"}, "cannot create output file because no output path is given (-out)"},
};

INSTANTIATE_TEST_SUITE_P(Runs, VerinetOutputConflict, ::testing::ValuesIn(kConflictRows),
                         [](const ::testing::TestParamInfo<ConflictRow>& info) { return std::string(info.param.label); });

}  // namespace
