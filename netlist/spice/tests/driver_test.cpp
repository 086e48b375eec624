// The run sequence of simwire: usage text, missing design, configuration
// failures and their exit codes, run in the program itself.
#include <spice/CSpiceGen.h>
#include <spice/tables.h>

#include <kelmar/Kelmar.h>
#include <port/process.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>
#include "test_files.h"

namespace fs = std::filesystem;

namespace {

// Runs simwire in a folder of its own.
class Simwire : public ::testing::Test {
 protected:
  void SetUp() override {
    folder_ = FreshTestFolder("simwire_run").string();
  }
  void TearDown() override { fs::remove_all(folder_); }

  struct Run {
    int exitCode = -1;
    std::string out;
    std::string err;
  };

  Run Start(const std::vector<std::string>& args) {
    std::vector<std::string> argv{std::string(SKEDRA_BIN_DIR) + "/simwire"};
    argv.insert(argv.end(), args.begin(), args.end());
    port::SpawnOptions options;
    options.workingDirectory = folder_;
    options.stdoutPath = folder_ + "/.stdout";
    options.stderrPath = folder_ + "/.stderr";
    const port::SpawnResult result = port::Spawn(argv, options);
    EXPECT_TRUE(result.started) << result.error;
    Run run;
    run.exitCode = result.exitCode;
    run.out = ReadWholeFile(options.stdoutPath);
    run.err = ReadWholeFile(options.stderrPath);
    fs::remove(options.stdoutPath);
    fs::remove(options.stderrPath);
    return run;
  }

  // A design database "database" in the run folder with the testbench "tb".
  void WriteDesign() {
    Kelmar::DesignBuilder design;
    Kelmar::DesignBuilder::Block tb = design.AddBlock("tb");
    tb.Net("IN").Net("GND", true);
    tb.AddComp("R1", "resistor").Attr("PREFIX", "R").Attr("VALUE", "1k").Pin("1", "IN").Pin("2", "GND");
    fs::create_directories(folder_ + "/database");
    ASSERT_TRUE(design.Write(folder_ + "/database/design.json"));
  }

  void WriteConfig(const std::string& name, const std::string& text) {
    std::ofstream(folder_ + "/" + name, std::ios::binary) << text;
  }

  std::string folder_;
};

TEST_F(Simwire, UsageTextForNoArgumentAndHelpWords) {
  const std::string usage = ReadWholeFile(SKEDRA_TEST_DATA "/usage.txt");
  ASSERT_FALSE(usage.empty());
  for (const std::vector<std::string>& args : std::vector<std::vector<std::string>>{
           {}, {"-?"}, {"-help"}, {"design", "-help"}, {"-x", "-?", "design"}}) {
    SCOPED_TRACE(args.empty() ? "(none)" : args.back());
    const Run run = Start(args);
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_EQ(run.out, usage);
    EXPECT_EQ(run.err, "");
  }
}

TEST_F(Simwire, NoDesignNameMeansNoNetlist) {
  const Run run = Start({"-p", "-x"});
  EXPECT_EQ(run.exitCode, 2);
  EXPECT_EQ(run.out, "Database Required\n");
}

TEST_F(Simwire, DesignThatCannotBeOpenedMeansNoNetlist) {
  const Run run = Start({"tb"});
  EXPECT_EQ(run.exitCode, 2);
  EXPECT_EQ(run.out.rfind("Couldn't Open KELMAR DataBase\n", 0), 0u) << run.out;
}

TEST_F(Simwire, HostileDatabaseMeansNoNetlistAndNoHang) {
  // A device and a FIFO are refused without being read; a file nested far
  // too deeply is refused at its place without exhausting the stack.
  const struct {
    const char* name;
    const char* message;
  } cases[] = {
      {"zero", "Couldn't Open KELMAR DataBase\ndatabase/design.json is not a regular file\n"},
      {"fifo", "Couldn't Open KELMAR DataBase\ndatabase/design.json is not a regular file\n"},
      {"nested", "Couldn't Open KELMAR DataBase\ndatabase/design.json:1:282: nested too deeply "
                 "(more than 256 levels of arrays and objects)\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string file = folder_ + "/database/design.json";
    fs::remove_all(folder_ + "/database");
    fs::create_directories(folder_ + "/database");
    if (std::string(c.name) == "zero") fs::create_symlink("/dev/zero", file);
    if (std::string(c.name) == "fifo") ASSERT_EQ(::mkfifo(file.c_str(), 0600), 0);
    if (std::string(c.name) == "nested")
      std::ofstream(file) << "{\"blocks\": [], \"comment\": " << std::string(130000, '[') << std::string(130000, ']')
                          << "}";
    const Run run = Start({"-h", "tb"});
    EXPECT_EQ(run.exitCode, 2);
    EXPECT_EQ(run.out, c.message);
  }
}

TEST_F(Simwire, UnknownTestbenchMeansNoNetlist) {
  WriteDesign();
  WriteConfig("site.cfg", "| empty\n");
  for (const char* hierarchy : {"-f", "-h"}) {
    SCOPED_TRACE(hierarchy);
    const Run run = Start({hierarchy, "-ksite.cfg", "nosuchblock"});
    EXPECT_EQ(run.exitCode, 2);
    EXPECT_EQ(run.out, "Testbench does not exist \n");
  }
}

TEST_F(Simwire, ConfigurationFailuresEndWithOne) {
  WriteDesign();
  const Run missing = Start({"-kmissing.cfg", "tb"});
  EXPECT_EQ(missing.exitCode, 1);
  EXPECT_EQ(missing.out, "Error: No Configuration File Found \n");
  // The configuration file is read after the design was opened and walked,
  // and before any netlist file is written.
  for (const auto& entry : fs::recursive_directory_iterator(folder_))
    EXPECT_NE(entry.path().extension(), ".cir") << entry.path();
  const Run noTestbench = Start({"-kmissing.cfg", "nosuchblock"});
  EXPECT_EQ(noTestbench.exitCode, 2);
  EXPECT_EQ(noTestbench.out, "Testbench does not exist \n");

  // Without -k the file comes from $KRN_HOME/standard; an unset KRN_HOME names none.
  ::unsetenv("KRN_HOME");
  const Run unset = Start({"tb"});
  EXPECT_EQ(unset.exitCode, 1);
  EXPECT_EQ(unset.out, "Error: No Configuration File Found \n");

  WriteConfig("both.cfg", "UPARNAMS L W\nPPARNAMS W AS\n");
  const Run both = Start({"-kboth.cfg", "tb"});
  EXPECT_EQ(both.exitCode, 1);
  EXPECT_EQ(both.out,
            "Error: The same attribute is listed in both UPARNAMS and PPARNAMS keys in configuration file:\nW\n");
}

TEST_F(Simwire, CompleteRunEndsWithZero) {
  WriteDesign();
  WriteConfig("site.cfg", "GND_NAME 0\nx GND\n");
  for (const char* dialect : {"-p", "-_", "-m", "-e", "-s"}) {
    SCOPED_TRACE(dialect);
    const Run run = Start({dialect, "-ksite.cfg", "tb"});
    EXPECT_EQ(run.exitCode, 0) << run.out;
  }
}

TEST_F(Simwire, SecondRunInOneProcessStartsFromTheDefaults) {
  // The dialog front end calls the driver again in the same process: the -k
  // of the first run must not leak into the second.
  WriteDesign();
  fs::create_directories(folder_ + "/home/standard");
  std::ofstream(folder_ + "/home/standard/wirebench.cfg") << "| site\n";
  const char* oldHome = std::getenv("KRN_HOME");
  const std::string savedHome = oldHome ? oldHome : "";
  ::setenv("KRN_HOME", (folder_ + "/home").c_str(), 1);
  const fs::path oldFolder = fs::current_path();
  fs::current_path(folder_);

  const char* first[] = {"simwire", "-kmissing.cfg", "-h", "tb"};
  const char* second[] = {"simwire", "tb"};
  testing::internal::CaptureStdout();
  const int firstResult = RunSpiceNetlister(4, first);
  const std::string firstOut = testing::internal::GetCapturedStdout();
  testing::internal::CaptureStdout();
  const int secondResult = RunSpiceNetlister(2, second);
  const std::string secondOut = testing::internal::GetCapturedStdout();

  fs::current_path(oldFolder);
  if (oldHome) {
    ::setenv("KRN_HOME", savedHome.c_str(), 1);
  } else {
    ::unsetenv("KRN_HOME");
  }
  EXPECT_EQ(firstResult, 1);
  EXPECT_EQ(firstOut, "Error: No Configuration File Found \n");
  EXPECT_EQ(secondResult, 0) << secondOut;
  EXPECT_EQ(secondOut.find("Error"), std::string::npos) << secondOut;
}

TEST(RunSpiceNetlister, EveryRunStartsWithEmptyTables) {
  shuntAliases["a"] = "b";
  globalNodes["VDD"] = "vdd";
  nodeNetNames["top/1"] = "$1N1";
  const char* argv[] = {"simwire", "-p"};
  testing::internal::CaptureStdout();
  EXPECT_EQ(RunSpiceNetlister(2, argv), 2);
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "Database Required\n");
  EXPECT_TRUE(shuntAliases.empty());
  EXPECT_TRUE(globalNodes.empty());
  EXPECT_TRUE(nodeNetNames.empty());
}

}  // namespace
