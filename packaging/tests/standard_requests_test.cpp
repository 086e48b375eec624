// Every program of the suite answers "--help" with its usage on standard
// output and "--version" with the suite's version, both with exit 0 and
// nothing on standard error, whatever else its command line holds.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "port/command_line.h"
#include "testkit/test_files.h"

namespace {

struct ProgramRow {
  const char* name;
  const char* usage;  // how its usage begins
};

class StandardRequest : public testkit::InWorkFolder, public ::testing::WithParamInterface<ProgramRow> {
 protected:
  testkit::ProgramRun Run(const std::vector<std::string>& arguments) {
    std::vector<std::string> argv{testkit::ProgramPath(GetParam().name)};
    argv.insert(argv.end(), arguments.begin(), arguments.end());
    return testkit::RunProgram(argv, folder_);
  }
};

TEST_P(StandardRequest, HelpGivesTheUsage) {
  const testkit::ProgramRun run = Run({"--help"});
  EXPECT_EQ(run.exitCode, 0);
  EXPECT_EQ(run.out.rfind(GetParam().usage, 0), 0u) << run.out;
  EXPECT_EQ(run.err, "");
}

TEST_P(StandardRequest, VersionGivesTheSuitesVersion) {
  const testkit::ProgramRun run = Run({"-x", "--version", "design"});
  EXPECT_EQ(run.exitCode, 0);
  EXPECT_EQ(run.out, port::VersionText(GetParam().name));
  EXPECT_EQ(run.err, "");
}

const ProgramRow kPrograms[] = {
    {"simwire", "Usage:  simwire <switches>"},
    {"netlister", "Usage: "},
    {"verinet", "Kelmar to Verilog Netlister"},
    {"wirebench", "Usage: wirebench"},
    {"symexport", "Usage:\r\n"},
    {"hkpcat", "Usage: hkpcat FILE"},
    {"symedit", "Usage: symedit"},
    {"symconv", "Usage: symconv"},
    {"envlaunch", "Usage: <application>"},
    {"obmsgcmp", "usage: obmsgcmp"},
};

INSTANTIATE_TEST_SUITE_P(Programs, StandardRequest, ::testing::ValuesIn(kPrograms),
                         [](const ::testing::TestParamInfo<ProgramRow>& info) { return std::string(info.param.name); });

}  // namespace
