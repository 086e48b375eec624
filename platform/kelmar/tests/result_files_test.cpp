// The result files of the programs that read the design database respect
// what stands at their paths: a FIFO (as a device or a folder would be) and a
// read-only file (its owner may not write it) are left as they are, and the
// run reports that it could not open the file and fails. The tests run as
// root, where opening a read-only file would succeed: the rule is the
// owner's write bit. No test names a real device.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <string>
#include <vector>

#include "testkit/test_files.h"

namespace fs = std::filesystem;

namespace {

enum class Standing { kFifo, kReadOnly };

struct Row {
  const char* name;
  const char* program;
  const char* example;
  std::vector<std::string> args;
  const char* result;  // the result file, relative to the run's folder
  const char* message;  // what the run says about it, before ": <reason>"
  Standing standing;
};

std::vector<Row> AllRows() {
  const std::vector<std::string> verinet = {"-kelmarPath=database", "-kelmarSnapshot=SkD"};
  auto with = [&](std::vector<std::string> more) {
    std::vector<std::string> args = verinet;
    args.insert(args.end(), more.begin(), more.end());
    return args;
  };
  const Row shapes[] = {
      {"simwire_netlist", "simwire", "rc_flat", {"rc_tb"}, "rc_tb.cir", "Could not open data file rc_tb.cir", {}},
      {"simwire_crossref", "simwire", "counter_hier", {"-h", "-x", "counter4_tb"}, "counter4_tb.xrf",
       "Could not write data file counter4_tb.xrf", {}},
      {"netlister_entity", "netlister", "counter_vhdl", {"counter4_tb"}, "genhdl/counter4_tb/counter4_tb.vhd",
       "Failed to open file ", {}},
      {"netlister_netmap", "netlister", "counter_vhdl", {"counter4_tb"}, "genhdl/counter4_tb/vhdlNetUidMap",
       "Failed to open file ", {}},
      {"verinet_log", "verinet", "counter_hier", with({"-log=run.log"}), "run.log", "cannot write the log file run.log",
       {}},
      {"verinet_netlist", "verinet", "counter_hier", verinet, "genhdl/database.v", "Cannot open genhdl/database.v", {}},
      {"verinet_settings", "verinet", "counter_hier", with({"-savefiles=settings.xml"}), "settings.xml",
       "cannot write the settings file settings.xml", {}},
      {"verinet_module", "verinet", "counter_hier", with({"-mf", "-out=modules"}), "genhdl/modules/reg4.v",
       "Cannot open genhdl/modules/reg4.v", {}},
  };
  std::vector<Row> rows;
  for (const Row& shape : shapes)
    for (Standing standing : {Standing::kFifo, Standing::kReadOnly}) {
      Row row = shape;
      row.standing = standing;
      rows.push_back(row);
    }
  return rows;
}

std::string RowName(const ::testing::TestParamInfo<Row>& info) {
  return std::string(info.param.name) + (info.param.standing == Standing::kFifo ? "_fifo" : "_readonly");
}

// The kind, permissions and content of what stands at `path`.
std::string Describe(const fs::path& path) {
  struct stat st{};
  if (::lstat(path.c_str(), &st) != 0) return "missing";
  std::string text = std::to_string(st.st_mode);
  if (S_ISREG(st.st_mode)) text += ":" + testkit::ReadWholeFile(path);
  return text;
}

class ExistingResults : public testkit::InWorkFolder, public ::testing::WithParamInterface<Row> {};

TEST_P(ExistingResults, AreLeftAndReported) {
  const Row& row = GetParam();
  const fs::path home = folder_ / "krn_home";
  fs::create_directories(home / "standard");
  fs::copy_file(fs::path(SKEDRA_SOURCE_DIR) / "netlist/spice/data/wirebench.cfg", home / "standard/wirebench.cfg");
  testkit::ScopedEnv krnHome("KRN_HOME", home.c_str());
  const fs::path run = folder_ / "run";
  fs::copy(fs::path(SKEDRA_SOURCE_DIR) / "examples" / row.example, run, fs::copy_options::recursive);

  const fs::path result = run / row.result;
  fs::create_directories(result.parent_path());
  if (row.standing == Standing::kFifo) {
    ASSERT_EQ(::mkfifo(result.c_str(), 0644), 0);
  } else {
    testkit::WriteWholeFile(result, "the user's own file\n");
    fs::permissions(result, fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
  }
  const std::string before = Describe(result);

  // A run that opened the FIFO for writing would wait for a reader: the
  // timeout ends it, and the test fails.
  std::vector<std::string> argv = {"timeout", "60", testkit::ProgramPath(row.program)};
  argv.insert(argv.end(), row.args.begin(), row.args.end());
  const testkit::ProgramRun ran = testkit::RunProgram(argv, run);

  EXPECT_NE(ran.exitCode, 0) << ran.out << ran.err;
  EXPECT_NE(ran.exitCode, 124) << "the run waited on the FIFO";
  // The message names the file and gives the reason.
  std::string message = row.message;
  if (message.back() == ' ') message += (run / row.result).string();
  message += row.standing == Standing::kFifo ? ": not a regular file" : ": read-only file";
  EXPECT_NE((ran.out + ran.err).find(message), std::string::npos) << message << "\n" << ran.out << ran.err;
  EXPECT_EQ(Describe(result), before);
  for (const auto& entry : fs::recursive_directory_iterator(run))
    EXPECT_NE(entry.path().extension(), ".tmp") << entry.path() << " was left behind";
}

INSTANTIATE_TEST_SUITE_P(Programs, ExistingResults, ::testing::ValuesIn(AllRows()), RowName);

}  // namespace
