// verinet's netlists of the example designs: golden files, and for the
// counter the netlist compiled with its cell models by Icarus Verilog and
// linted by Verilator, in one file, one file per module, bit by bit and
// with the global signals in a module of their own.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "../../hdl/tests/verilog_tools.h"
#include "testkit/test_files.h"
#include "verinet_fixture.h"

namespace fs = std::filesystem;

namespace {

const fs::path kSource = SKEDRA_SOURCE_DIR;
const fs::path kGolden = kSource / "netlist/verilog/app/tests/data/netlists";
const std::string kCells = (kSource / "examples/counter_hier/hdl/cells.v").string();

struct NetlistRow {
  const char* name;
  const char* example;
  std::vector<std::string> args;
  const char* output;  // a file, or a folder of files (one per module)
  bool compile;        // with the counter's cell models
  bool verilator;
};

const NetlistRow kRows[] = {
    {"counter_hier", "counter_hier", {}, "genhdl/database.v", true, true},
    {"counter_hier_mf", "counter_hier", {"-mf", "-out=modules"}, "genhdl/modules", true, true},
    {"counter_hier_nobus", "counter_hier", {"-nobus"}, "genhdl/database.v", true, true},
    {"counter_hier_globals", "counter_hier", {"-global_signals_unit=GLOBALS"}, "genhdl/database.v", true, false},
    {"rc_flat", "rc_flat", {}, "genhdl/database.v", false, false},
    {"rc_hier", "rc_hier", {}, "genhdl/database.v", false, false},
    {"mixed", "mixed", {}, "genhdl/database.v", false, false},
    {"verilog_mix", "verilog_mix", {}, "genhdl/database.v", false, false},
    {"verilog_mix_nobus", "verilog_mix", {"-nobus"}, "genhdl/database.v", false, false},
    {"verilog_mix_mf", "verilog_mix", {"-mf", "-out=modules"}, "genhdl/modules", false, false},
    {"verilog_mix_generics", "verilog_mix", {"-generics"}, "genhdl", false, false},
};


class ExampleNetlist : public FreshRunInFolder, public ::testing::WithParamInterface<NetlistRow> {};

TEST_P(ExampleNetlist, MatchesGoldenAndCompiles) {
  const NetlistRow& row = GetParam();
  fs::copy(kSource / "examples" / row.example / "database", "database", fs::copy_options::recursive);
  std::vector<std::string> argv{testkit::ProgramPath("verinet"), "-kelmarPath=database", "-kelmarSnapshot=SkD"};
  argv.insert(argv.end(), row.args.begin(), row.args.end());
  const testkit::ProgramRun run = testkit::RunProgram(argv, ".");
  ASSERT_EQ(run.exitCode, 0) << run.out << run.err;
  const std::vector<std::string> files = NetlistFiles(row.output);
  std::string text;
  for (const std::string& file : files) text += testkit::ReadWholeFile(file);
  testkit::ExpectMatchesGolden(text, kGolden / (std::string(row.name) + ".v"));
  if (!row.compile) return;
  std::vector<std::string> sources = files;
  sources.push_back(kCells);
  EXPECT_EQ(CompileWithIcarus(sources, "."), "");
  if (row.verilator) {
    EXPECT_EQ(LintWithVerilator(sources, ".", "counter4_tb"), "");
  }
}

INSTANTIATE_TEST_SUITE_P(Examples, ExampleNetlist, ::testing::ValuesIn(kRows),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
