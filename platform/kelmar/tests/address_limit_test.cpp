// The programs that read the design database under an address-space limit
// (ulimit -v 500000, as shared machines set it): each netlists every example
// as it does without a limit, with the same exit code and the same files.
// They reserve address space in proportion to the design, so a small design
// never meets the limit; a real shortage is still reported as one.
//
// No program built with the address sanitizer starts under such a limit (its
// shadow memory alone is terabytes of address space): a sanitized build
// makes the three programs once more without the sanitizers for this test
// (SKEDRA_UNSANITIZED_BIN_DIR, platform/kelmar/CMakeLists.txt).
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "gendesign/synthetic.h"
#include "testkit/test_files.h"

namespace fs = std::filesystem;

namespace {

constexpr const char* kLimitKilobytes = "500000";

struct Example {
  const char* name;  // a folder of examples/
  const char* testbench;
};

const Example kExamples[] = {
    {"rc_flat", "rc_tb"},         {"rc_hier", "rc_chain_tb"},   {"counter_hier", "counter4_tb"},
    {"counter_vhdl", "counter4_tb"}, {"mixed", "tb"},           {"vams_mixed", "amp_tb"},
    {"verilog_mix", "sys-top"},
};

const char* const kPrograms[] = {"simwire", "netlister", "verinet"};

// The path of a program that starts under an address-space limit.
std::string LimitedProgram(const std::string& name) {
#ifdef SKEDRA_UNSANITIZED_BIN_DIR
  return std::string(SKEDRA_UNSANITIZED_BIN_DIR) + "/" + name;
#else
  return testkit::ProgramPath(name);
#endif
}

struct Row {
  const char* program;
  Example example;
};

std::vector<Row> AllRows() {
  std::vector<Row> rows;
  for (const char* program : kPrograms)
    for (const Example& example : kExamples) rows.push_back({program, example});
  return rows;
}

std::vector<std::string> Arguments(const Row& row) {
  const std::string program = row.program;
  std::vector<std::string> argv = {LimitedProgram(program)};
  if (program == "simwire") {
    argv.insert(argv.end(), {"-h", row.example.testbench});
  } else if (program == "netlister") {
    argv.push_back(row.example.testbench);
  } else {
    argv.insert(argv.end(), {"-kelmarPath=database", "-kelmarSnapshot=SkD"});
  }
  return argv;
}

// Every file below `folder` by its relative path, with its content.
std::map<std::string, std::string> FilesBelow(const fs::path& folder) {
  std::map<std::string, std::string> files;
  for (const auto& entry : fs::recursive_directory_iterator(folder))
    if (entry.is_regular_file())
      files[fs::relative(entry.path(), folder).string()] = testkit::ReadWholeFile(entry.path());
  return files;
}

// `argv` run in `folder` under a limit of `kilobytes` of address space.
testkit::ProgramRun RunLimited(const std::string& kilobytes, const std::vector<std::string>& argv,
                               const fs::path& folder) {
  std::vector<std::string> shell = {"sh", "-c", "ulimit -v " + kilobytes + " && exec \"$0\" \"$@\""};
  shell.insert(shell.end(), argv.begin(), argv.end());
  return testkit::RunProgram(shell, folder);
}

// simwire's site configuration in `home`, for KRN_HOME.
void WriteSiteConfiguration(const fs::path& home) {
  fs::create_directories(home / "standard");
  fs::copy_file(fs::path(SKEDRA_SOURCE_DIR) / "netlist/spice/data/wirebench.cfg", home / "standard/wirebench.cfg");
}

class UnderAddressLimit : public testkit::InWorkFolder, public ::testing::WithParamInterface<Row> {};

TEST_P(UnderAddressLimit, NetlistsAsWithoutLimit) {
  const Row& row = GetParam();
  WriteSiteConfiguration(folder_ / "krn_home");
  testkit::ScopedEnv krnHome("KRN_HOME", (folder_ / "krn_home").c_str());
  const fs::path example = fs::path(SKEDRA_SOURCE_DIR) / "examples" / row.example.name;
  const fs::path free = folder_ / "free";
  const fs::path limited = folder_ / "limited";
  for (const fs::path& run : {free, limited}) fs::copy(example, run, fs::copy_options::recursive);

  const std::vector<std::string> argv = Arguments(row);
  ASSERT_TRUE(fs::exists(argv[0])) << argv[0] << " is not built";
  const testkit::ProgramRun expected = testkit::RunProgram(argv, free);
  const testkit::ProgramRun run = RunLimited(kLimitKilobytes, argv, limited);

  EXPECT_EQ(run.exitCode, expected.exitCode) << run.out << run.err;
  EXPECT_EQ((run.out + run.err).find("not enough memory"), std::string::npos) << run.out << run.err;
  EXPECT_EQ(FilesBelow(limited), FilesBelow(free));
}

INSTANTIATE_TEST_SUITE_P(Examples, UnderAddressLimit, ::testing::ValuesIn(AllRows()),
                         [](const ::testing::TestParamInfo<Row>& info) {
                           return testkit::RowName(info.index, std::string(info.param.program) + "_" +
                                                                   info.param.example.name);
                         });

// A design that does not fit the limit: the run ends with the database's
// message and a failure, not a crash.
class AddressLimit : public testkit::InWorkFolder {};

TEST_F(AddressLimit, RealShortageIsReported) {
  WriteSiteConfiguration(folder_ / "krn_home");
  testkit::ScopedEnv krnHome("KRN_HOME", (folder_ / "krn_home").c_str());
  gendesign::Options options;
  options.components = 300000;  // a design file of about 45 MB
  options.depth = 0;
  {
    std::ofstream out(folder_ / "database", std::ios::binary);
    gendesign::WriteDesign(options, out);
  }
  for (const std::vector<std::string>& argv :
       {std::vector<std::string>{LimitedProgram("simwire"), "-h", "gen_tb"},
        std::vector<std::string>{LimitedProgram("verinet"), "-kelmarPath=database", "-kelmarSnapshot=SkD"}}) {
    const testkit::ProgramRun run = RunLimited("80000", argv, folder_);
    EXPECT_GT(run.exitCode, 0) << argv[0] << "\n" << run.out << run.err;
    EXPECT_NE((run.out + run.err).find("database: not enough memory to load the design"), std::string::npos)
        << argv[0] << "\n" << run.out << run.err;
  }
}

}  // namespace
