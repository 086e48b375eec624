/*
 * Checks how a command line and an optional project file settle the output path and the log path,
 * and which folders get made on the way. Each table row passes through BuildOptionTable and then
 * ReadProjectValues; the test reads the outcome back from the options, the log instance and the
 * disk. Two further tests call GetLogFilePath and the pin type table directly. The paths are
 * mostly relative and the log and table are shared objects, so the tests depend on the fixture for
 * a fresh current folder and a reset run context.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "verinet_fixture.h"
#include "verinet/log.h"
#include "verinet/options.h"
#include "verinet/project.h"

namespace fs = std::filesystem;

namespace {

struct PathRow {
  const char* label;
  // Arguments after the program name; the first @FOLDER@ in each is replaced by the absolute work
  // folder, known only at run time.
  std::vector<std::string> args;
  std::string projectFile;  // written to p.prj when not empty
  // May hold @FOLDER@ or @LEAF@, the latter standing for the last component of the work folder.
  std::string out;          // the value of -out afterwards
  // Empty when the run must end up without a log file.
  std::string logFile;
  std::vector<std::string> folders;  // created by the call
};

class OutputAndLogPaths : public FreshRunInFolder, public ::testing::WithParamInterface<PathRow> {};

TEST_P(OutputAndLogPaths, AreSettledAndTheirFoldersMade) {
  const PathRow& row = GetParam();
  if (!row.projectFile.empty()) testkit::WriteWholeFile("p.prj", row.projectFile);
  std::vector<std::string> args{"verinet"};
  for (std::string arg : row.args) {
    const std::size_t at = arg.find("@FOLDER@");
    if (at != std::string::npos) arg.replace(at, 8, folder_.string());
    args.push_back(arg);
  }
  std::vector<const char*> argv;
  // argv only borrows the characters of args, so args must be complete before this loop: a later
  // push_back could move the strings and leave dangling pointers.
  for (const std::string& a : args) argv.push_back(a.c_str());
  KELMARToolsUtils::CCmdLineParser parser;
  SNetlistOptions options;
  // An ASSERT, because ReadProjectValues below works on the parser and options filled here.
  ASSERT_TRUE(BuildOptionTable(static_cast<int>(argv.size()), argv.data(), parser, options).success);
  CNetlistLog& log = CNetlistLog::Instance();
  log.SetQuiet(true);
  std::unique_ptr<pfwrp::CDossette> project;
  EXPECT_TRUE(ReadProjectValues(static_cast<int>(argv.size()), parser, options, log, project));

  std::string out = row.out;
  if (const std::size_t at = out.find("@FOLDER@"); at != std::string::npos) out.replace(at, 8, folder_.string());
  if (const std::size_t at = out.find("@LEAF@"); at != std::string::npos) out.replace(at, 6, folder_.filename().string());
  EXPECT_EQ(options.Value(kOptOut), out);
  EXPECT_EQ(log.GetLogFile(), row.logFile);
  for (const std::string& folder : row.folders) EXPECT_TRUE(fs::is_directory(folder)) << folder;
  // A new -mf folder without a project log in it is made by the module
  // files, whole: a run that ends before them leaves none.
  const bool multiFile = std::find(row.args.begin(), row.args.end(), "-mf") != row.args.end();
  // With a project file the log lies inside the -mf folder, so that folder must already exist and
  // the row is left out of this check.
  if (multiFile && row.projectFile.empty()) EXPECT_FALSE(fs::exists(out)) << out;
  std::string error;
  EXPECT_TRUE(log.Close(error)) << error;
  if (!row.logFile.empty()) {
    EXPECT_TRUE(fs::is_regular_file(row.logFile));
  }
}

// Backslashes in the values come out as forward slashes: hdl\gen with the database top gives
// hdl/gen/top.v.
const std::string kProject = "[Kelmar]\nKelmarDir=db\\top.kelmar\nFrontEndSnapshot=SkD\n"
                             "[TavelElecDesignInfo]\nMirexGeneratedHDLDir=hdl\\gen\n";

// Copies kProject while being initialised, so it must stay below it in this file. Without a
// project file a relative -out goes under genhdl: out\net.v becomes genhdl/out/net.v.
const PathRow kPathRows[] = {
    {"DefaultFromDatabasePath", {"-kelmarPath=designs/top.kelmar", "-kelmarSnapshot=SkD"}, "", "genhdl/top.v", "",
     {"genhdl"}},
    {"DatabasePathWithBackslashes", {"-kelmarPath=C:\\designs\\top.kelmar\\x", "-kelmarSnapshot=SkD"}, "",
     "genhdl/top.v", "", {"genhdl"}},
    {"DatabasePathWithoutExtension", {"-kelmarPath=database", "-kelmarSnapshot=SkD"}, "", "genhdl/database.v", "",
     {"genhdl"}},
    // A path that ends in its folder names the netlist after that folder.
    {"DatabaseInTheCurrentFolder", {"-kelmarPath=.", "-kelmarSnapshot=SkD"}, "", "genhdl/@LEAF@.v", "", {"genhdl"}},
    {"DatabaseFolderWithTrailingSlash", {"-kelmarPath=designs/chip/", "-kelmarSnapshot=SkD"}, "", "genhdl/chip.v", "",
     {"genhdl"}},
    {"DesignFileWithoutItsExtension", {"-kelmarPath=designs/chip.json", "-kelmarSnapshot=SkD"}, "", "genhdl/chip.v",
     "", {"genhdl"}},
    {"ProjectFolderAndLogBesideOutput", {"-project=p.prj"}, kProject, "hdl/gen/top.v", "hdl/gen/top.log",
     {"hdl/gen"}},
    {"MultiFileProjectLogInsideFolder", {"-project=p.prj", "-mf", "-out=netlists"}, kProject, "hdl/gen/netlists",
     "hdl/gen/netlists/verinet.log", {"hdl/gen/netlists"}},
    {"UIDWithoutOutKeepsOutEmpty", {"-kelmarPath=database", "-kelmarSnapshot=SkD", "-kelmarUID=3.1.3"}, "", "", "",
     {"genhdl"}},
    {"UIDWithMultiFile", {"-kelmarPath=database", "-kelmarSnapshot=SkD", "-kelmarUID=3.1.3", "-mf"}, "",
     "genhdl/database.v", "", {"genhdl"}},
    {"RelativeOutUnderTheOutputFolder", {"-kelmarPath=database", "-kelmarSnapshot=SkD", "-out=out\\net.v"}, "",
     "genhdl/out/net.v", "", {"genhdl/out"}},
    {"AbsoluteOutStays", {"-kelmarPath=database", "-kelmarSnapshot=SkD", "-out=@FOLDER@/abs/net.v"}, "",
     "@FOLDER@/abs/net.v", "", {"abs"}},
    {"LogOptionWins", {"-project=p.prj", "-log=logs\\run.log"}, kProject, "hdl/gen/top.v", "logs/run.log",
     {"logs", "hdl/gen"}},
    {"OutNamingAFolderIsKept", {"-kelmarPath=database", "-kelmarSnapshot=SkD", "-out=@FOLDER@"}, "", "@FOLDER@", "",
     {}},
};

// The label becomes part of the test name, so labels must be unique and hold only letters, digits
// and underscores.
INSTANTIATE_TEST_SUITE_P(Project, OutputAndLogPaths, ::testing::ValuesIn(kPathRows),
                         [](const ::testing::TestParamInfo<PathRow>& info) { return std::string(info.param.label); });

TEST_F(FreshRunInFolder, GetLogFilePathPlacesTheLogAndMakesItsFolder) {
  EXPECT_EQ(GetLogFilePath(false, false, "genhdl/top.v", ""), "");
  EXPECT_EQ(GetLogFilePath(true, false, "genhdl/top.v", "a\\b\\x.log"), "a/b/x.log");
  EXPECT_TRUE(fs::is_directory("a/b"));
  // Without an explicit log path the name follows the output file, with .v changed to .log.
  EXPECT_EQ(GetLogFilePath(false, true, "out/net.v", ""), "out/net.log");
  EXPECT_TRUE(fs::is_directory("out"));
  // By now out is an existing folder, made by the call for out/net.v, and the log gets a fixed
  // name inside it.
  EXPECT_EQ(GetLogFilePath(false, true, "out", ""), "out/verinet.log");
}

TEST_F(FreshRunInFolder, PinTypeTableTakesTheDirectionsOfTheFile) {
  testkit::WriteWholeFile("speccomp.ini",
                          "[Input]\nlib:in_pad\nlib:both\n[Analog]\nana:probe\n[OpenEmitter]\nlib:both\n");
  CPinTypeTable& table = GetPinTypeTable();
  EXPECT_TRUE(table.IsEmpty());
  std::string problem;
  EXPECT_TRUE(table.LoadPinComponentFile("speccomp.ini", problem));
  EXPECT_EQ(table.Find("lib:in_pad"), 1);
  EXPECT_EQ(table.Find("ana:probe"), 9);
  EXPECT_EQ(table.Find("lib:both"), 6);  // the later direction replaces the earlier
  // 0 is the answer for a name that is not in the table.
  EXPECT_EQ(table.Find("lib:none"), 0);
  testkit::WriteWholeFile("empty.ini", "[Other]\nx\n");
  EXPECT_TRUE(table.LoadPinComponentFile("empty.ini", problem));
  EXPECT_FALSE(table.LoadPinComponentFile("missing.ini", problem));
  EXPECT_EQ(problem, "cannot open the file: No such file or directory");
  // Neither the load that added no pins nor the one that failed drops the entries loaded before.
  EXPECT_EQ(table.Find("lib:in_pad"), 1);
}

}  // namespace
