// simwire run on the example designs with each switch of its usage text: the
// run ends with 0, the switch stands in the netlist header, and where the
// example shows it, the switch's effect is checked in the files written. What
// each switch sets is checked word by word in switches_test.cpp.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <unistd.h>

#include "port/process.h"
#include "testkit/test_files.h"

using namespace testkit;  // ReadWholeFile, WriteWholeFile, FreshTestFolder

namespace fs = std::filesystem;

namespace {

// A header file whose probe lines and duplicate subcircuit the probe pass handles.
constexpr const char* kHeaderFile =
    "* probes of the chain\n"
    ".probe/csdf V(OUT)\n"
    ".probe/csdf V(MID)\n"
    ".tran 10n 20u\n"
    ".subckt rc_stage A Y\n"
    "R1 A Y 1k\n"
    ".ends\n";

// One run of the program: the design it works on, the switches given, and what must or must not be
// found in its output.
struct SwitchRun {
  const char* name;
  const char* example;  // folder of examples/
  const char* design;
  std::vector<std::string> switches;
  // Some switches move or rename this file: -.sp gives rc_tb.sp, -!chain gives chain.cir and -%out
  // writes into the folder out.
  const char* netlist;                // the file written, relative to the run folder
  std::vector<std::string> present;   // texts the netlist holds
  std::vector<std::string> absent;    // texts it does not hold
  // An empty text is found in any output, so rows that leave it empty check nothing here.
  std::string console;                // a text of the console output
};

// Gives each run a folder of its own, so that files left by one switch can't satisfy the checks of
// another.
class SimwireSwitch : public ::testing::TestWithParam<SwitchRun> {
 protected:
  void SetUp() override {
    dir_ = FreshTestFolder("simwire_switch");
  }
  void TearDown() override { fs::remove_all(dir_); }
  fs::path dir_;
};

TEST_P(SimwireSwitch, RunsAndShowsItsEffect) {
  const SwitchRun& c = GetParam();
  // The run works on a copy, which keeps the source tree free of its output.
  fs::copy(fs::path(SKEDRA_SOURCE_DIR) / "examples" / c.example, dir_, fs::copy_options::recursive);
  // All rows share one configuration, taken from the mixed example whichever design is copied. It
  // is given the name that the -k switch below refers to.
  fs::copy_file(fs::path(SKEDRA_SOURCE_DIR) / "examples" / "mixed" / "wirebench.cfg", dir_ / "site.cfg",
                fs::copy_options::overwrite_existing);
  // Written for each row but named only by those with -ghead.inc. Its .tran line is what makes the
  // -w row expect .PRINT TRAN, and its rc_stage repeats a subcircuit of the hierarchical example.
  std::ofstream(dir_ / "head.inc", std::ios::binary) << kHeaderFile;
  ::setenv("SOURCE_DATE_EPOCH", "1700000000", 1);

  // The configuration switch comes first and the design last. The header check below rebuilds the
  // words in this same order.
  std::vector<std::string> argv{std::string(SKEDRA_BIN_DIR) + "/simwire", "-ksite.cfg"};
  argv.insert(argv.end(), c.switches.begin(), c.switches.end());
  argv.push_back(c.design);
  port::SpawnOptions options;
  options.workingDirectory = dir_.string();
  options.stdoutPath = (dir_ / "console.txt").string();
  const port::SpawnResult run = port::Spawn(argv, options);
  // Without a started process there is no exit code or output to judge, so the test stops here.
  ASSERT_TRUE(run.started) << run.error;
  EXPECT_EQ(run.exitCode, 0);
  const std::string console = ReadWholeFile(dir_ / "console.txt");
  EXPECT_NE(console.find(c.console), std::string::npos) << console;

  // Ends the test with the missing name instead of searching an empty text.
  ASSERT_TRUE(fs::exists(dir_ / c.netlist)) << c.netlist;
  const std::string netlist = ReadWholeFile(dir_ / c.netlist);
  // The header repeats the command line word for word. For the first row it must read "-ksite.cfg
  // -a rc_tb" behind the colon, with the line ending right after the design.
  std::string options_line = "* Options   :  -ksite.cfg";
  for (const std::string& word : c.switches) options_line += " " + word;
  EXPECT_NE(netlist.find(options_line + " " + c.design + "\n"), std::string::npos) << netlist;
  for (const std::string& text : c.present) EXPECT_NE(netlist.find(text), std::string::npos) << text << "\n" << netlist;
  for (const std::string& text : c.absent) EXPECT_EQ(netlist.find(text), std::string::npos) << text << "\n" << netlist;
}

// Rows with empty text lists check only the exit code, the file and its options line. Texts are
// compared exactly, blanks included: the h_probes row expects one blank before V(MID) but two
// before V(OUT). With -c1 the resistor line begins with R0, and no "R1 " may be left. The -9 row
// expects the CSDF header line instead of single probe statements.
const SwitchRun kRuns[] = {
    {"a", "rc_flat", "rc_tb", {"-a"}, "rc_tb.cir", {"R1 1 2"}, {}, ""},
    {"b", "rc_flat", "rc_tb", {"-b"}, "rc_tb.cir", {}, {}, ""},
    {"c", "rc_flat", "rc_tb", {"-c1"}, "rc_tb.cir", {"\nV 1 0", "\nR0 2 0"}, {"R1 "}, ""},
    {"d", "rc_flat", "rc_tb", {"-d"}, "rc_tb.cir", {"* Dictionary 3\n"}, {}, ""},
    {"e", "rc_flat", "rc_tb", {"-e"}, "rc_tb.cir", {}, {}, ""},
    {"f", "rc_hier", "rc_chain_tb", {"-f"}, "rc_chain_tb.cir", {}, {".SUBCKT"}, ""},
    {"g", "rc_flat", "rc_tb", {"-ghead.inc"}, "rc_tb.cir", {"* probes of the chain\n"}, {}, ""},
    {"h", "rc_hier", "rc_chain_tb", {"-h"}, "rc_chain_tb.cir", {".SUBCKT rc_stage"}, {}, ""},
    // Hierarchical with the probe pass: the probe lines become output statements
    // in front of the end line, and the subcircuit defined twice is reported.
    {"h_probes", "rc_hier", "rc_chain_tb", {"-h", "-ghead.inc"}, "rc_chain_tb.cir",
     {".PROBE V(MID)\n.PROBE  V(OUT)\n\n*.END\n"}, {".probe/csdf"},
     "Duplicate sub-circuit definition: rc_stage\n"},
    // A flat netlist is left to the post-processing alone.
    {"f_probes", "rc_flat", "rc_tb", {"-ghead.inc"}, "rc_tb.cir", {".probe/csdf V(OUT)\n"}, {".PROBE"}, ""},
    {"i", "rc_hier", "rc_chain_tb", {"-h", "-i", "-ghead.inc"}, "rc_chain_tb.cir", {".probe/csdf V(OUT)\n"},
     {".PROBE"}, ""},
    {"j", "rc_hier", "rc_chain_tb", {"-h", "-j"}, "rc_chain_tb.cir", {"X1 "}, {}, ""},
    {"k", "rc_flat", "rc_tb", {}, "rc_tb.cir", {"* ConfigFile:  site.cfg\n"}, {}, ""},
    {"l", "rc_hier", "rc_chain_tb", {"-h", "-lTOP"}, "rc_chain_tb.cir", {}, {}, ""},
    {"m", "rc_flat", "rc_tb", {"-m"}, "rc_tb.cir", {}, {}, ""},
    {"n", "rc_flat", "rc_tb", {"-n"}, "rc_tb.cir", {"R1 IN OUT"}, {}, ""},
    {"o", "rc_flat", "rc_tb", {"-oVALUE$"}, "rc_tb.cir", {}, {}, ""},
    {"p", "rc_flat", "rc_tb", {"-p"}, "rc_tb.cir", {"*.END"}, {}, ""},
    {"q", "rc_flat", "rc_tb", {"-q"}, "rc_tb.cir", {"*.END"}, {"* Dictionary"}, ""},
    {"r", "rc_flat", "rc_tb", {"-r"}, "rc_tb.cir", {}, {}, ""},
    {"s", "rc_flat", "rc_tb", {"-s"}, "rc_tb.cir", {}, {}, ""},
    {"t", "rc_flat", "rc_tb", {"-t"}, "rc_tb.cir", {}, {}, ""},
    {"v", "rc_flat", "rc_tb", {"-v"}, "rc_tb.cir", {}, {}, ""},
    {"w", "rc_hier", "rc_chain_tb", {"-h", "-w", "-ghead.inc"}, "rc_chain_tb.cir",
     {".PRINT TRAN V(MID)\n.PRINT TRAN  V(OUT)\n"}, {".PROBE"}, ""},
    {"x", "rc_flat", "rc_tb", {"-x"}, "rc_tb.cir", {}, {}, ""},
    {"y", "rc_flat", "rc_tb", {"-yVALUE"}, "rc_tb.cir", {"1kR1 "}, {}, ""},
    {"z", "counter_hier", "counter4_tb", {"-h", "-z"}, "counter4_tb.cir", {}, {".include"}, ""},
    {"hash", "rc_flat", "rc_tb", {"-#"}, "rc_tb.cir", {"R1 IN OUT"}, {}, ""},
    {"seven", "mixed", "tb", {"-_", "-7"}, "genhdl/tb/tb.cir", {}, {}, ""},
    {"eight", "rc_flat", "rc_tb", {"-8"}, "rc_tb.cir", {}, {}, ""},
    {"nine", "rc_hier", "rc_chain_tb", {"-h", "-9", "-ghead.inc"}, "rc_chain_tb.cir", {".PROBE/CSDF\n"},
     {"V(MID)\n"}, ""},
    {"at", "rc_flat", "rc_tb", {"-@params.par"}, "rc_tb.cir", {}, {}, ""},
    {"dot", "rc_flat", "rc_tb", {"-.sp"}, "rc_tb.sp", {"*.END"}, {}, ""},
    {"bang", "rc_flat", "rc_tb", {"-!chain"}, "chain.cir", {"* Project rc_tb\n"}, {}, ""},
    {"equals", "rc_flat", "rc_tb", {"-=VALUE"}, "rc_tb.cir", {}, {}, ""},
    {"plus", "rc_flat", "rc_tb", {"-e", "-+"}, "rc_tb.cir", {}, {}, ""},
    {"underscore", "mixed", "tb", {"-_"}, "genhdl/tb/tb.cir", {".model dac4 macro lang=vhdlams LIB=mixlib\n*.END\n"},
     {}, ""},
    {"underscores", "mixed", "tb", {"-__", "-h"}, "genhdl/tb/tb.cir", {"\n+ 0 30n"}, {"*.END"}, ""},
    {"dollar", "rc_hier", "rc_chain_tb", {"-h", "-$"}, "rc_chain_tb.cir", {}, {}, ""},
    {"percent", "rc_flat", "rc_tb", {"-%out"}, "out/rc_tb.cir", {"*.END"}, {}, ""},
};

// The row names become part of the test names, which allow only letters, digits and underscores.
// That is why -# is called hash and -@ is called at.
INSTANTIATE_TEST_SUITE_P(UsageText, SimwireSwitch, ::testing::ValuesIn(kRuns),
                         [](const ::testing::TestParamInfo<SwitchRun>& info) { return info.param.name; });

// -x: the cross-reference file beside the design, holding its version line.
TEST(SimwireCrossReference, WrittenWithX) {
  const fs::path dir = FreshTestFolder("simwire_xref");
  fs::copy(fs::path(SKEDRA_SOURCE_DIR) / "examples" / "rc_flat", dir, fs::copy_options::recursive);
  fs::copy_file(fs::path(SKEDRA_SOURCE_DIR) / "examples" / "mixed" / "wirebench.cfg", dir / "site.cfg");
  port::SpawnOptions options;
  options.workingDirectory = dir.string();
  options.stdoutPath = (dir / "console.txt").string();
  // The run without -x has to come first: both share the folder, and a file written by the other
  // run would still be there.
  for (const bool withX : {false, true}) {
    std::vector<std::string> argv{std::string(SKEDRA_BIN_DIR) + "/simwire", "-ksite.cfg", "rc_tb"};
    // Goes in right behind the program name, since the design must stay the last word.
    if (withX) argv.insert(argv.begin() + 1, "-x");
    const port::SpawnResult run = port::Spawn(argv, options);
    ASSERT_TRUE(run.started) << run.error;
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_EQ(fs::exists(dir / "rc_tb.xrf"), withX);
  }
  // Written by the second run, the only one with -x. The whole file is compared, so any further
  // line would fail the test.
  EXPECT_EQ(ReadWholeFile(dir / "rc_tb.xrf"), "V 2 0 0\n");
  fs::remove_all(dir);
}

}  // namespace
