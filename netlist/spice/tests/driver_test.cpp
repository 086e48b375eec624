// The run sequence of simwire: usage text, missing design, configuration
// failures and their exit codes, run in the program itself.
#include <spice/CSpiceGen.h>
#include <spice/tables.h>

#include <port/process.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <unistd.h>
#include <vector>

namespace fs = std::filesystem;

namespace {

std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// Runs simwire in a folder of its own.
class Simwire : public ::testing::Test {
 protected:
  void SetUp() override {
    char pattern[] = "/tmp/simwire_run_XXXXXX";
    ASSERT_NE(::mkdtemp(pattern), nullptr);
    folder_ = pattern;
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
    run.out = ReadFile(options.stdoutPath);
    run.err = ReadFile(options.stderrPath);
    fs::remove(options.stdoutPath);
    fs::remove(options.stderrPath);
    return run;
  }

  std::string folder_;
};

TEST_F(Simwire, UsageTextForNoArgumentAndHelpWords) {
  const std::string usage = ReadFile(SKEDRA_TEST_DATA "/usage.txt");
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
