// verinet end to end: the counter netlist simulated against its gate
// equations, the annotate module setting a flip-flop's DELAY, and stub
// modules that let netlists compile without any cell model.
#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "../../hdl/tests/verilog_tools.h"
#include "testkit/test_files.h"
#include "verinet_fixture.h"

namespace fs = std::filesystem;

namespace {

// Root of the source tree, set by the build. The paths below are derived from it and have to stay
// after it, since globals of one file are initialized in the order of their definition.
const fs::path kSource = SKEDRA_SOURCE_DIR;
const fs::path kGolden = kSource / "netlist/verilog/app/tests/data/netlists";
const std::string kCells = (kSource / "examples/counter_hier/hdl/cells.v").string();
const std::string kBench = (kSource / "examples/counter_hier/hdl/counter_bench.v").string();
// The model file that a component of the example names itself.
const std::string kCore = (kSource / "examples/verilog_mix/models/core.v").string();

// Runs the built verinet as a separate process, so a test judges it by its exit code, its output
// and the files it leaves in the working folder.
class EndToEnd : public FreshRunInFolder {
 protected:
  // Puts the program and the database options in front of the test's own arguments. The example is
  // copied only while no database folder exists: a second call in one test reuses the first copy,
  // a test that changes examples must remove the folder first, and a test with its own database
  // may pass any example name.
  testkit::ProgramRun Verinet(const std::string& example, std::vector<std::string> args) {
    if (!fs::exists("database")) fs::copy(kSource / "examples" / example / "database", "database", fs::copy_options::recursive);
    args.insert(args.begin(), {testkit::ProgramPath("verinet"), "-kelmarPath=database", "-kelmarSnapshot=SkD"});
    return testkit::RunProgram(args, ".");
  }
};

// The register of the counter after each of sixteen clocks, from the
// cleared state, by the gate equations of its schematic.
std::vector<std::string> ExpectedSequence() {
  std::vector<std::string> states;
  bool q[4] = {false, false, false, false};
  for (int clock = 0; clock < 16; ++clock) {
    // The next state is worked out in full before q changes, as flip-flops on one clock all sample
    // the old values; updating q in place would let q[1] see the new q[0]. From 0000, d[0], d[1]
    // and d[3] become 1 and d[2] stays 0, which gives 1011, and the clock after that gives 1100.
    const bool d[4] = {!q[0], !(q[0] && q[1]), q[1], !q[2]};
    for (int i = 0; i < 4; ++i) q[i] = d[i];
    std::string text;
    // Bit 3 comes first, to match the order in which the bench prints the register.
    for (int i = 3; i >= 0; --i) text += q[i] ? '1' : '0';
    states.push_back(text);
  }
  return states;
}

TEST_F(EndToEnd, CounterSimulatesAsItsGateEquationsSay) {
  const auto run = Verinet("counter_hier", {});
  ASSERT_EQ(run.exitCode, 0) << run.out;
  ASSERT_EQ(CompileWithIcarus({"genhdl/database.v", kCells, kBench}, ".", "counter_bench", "sim.vvp"), "");
  const testkit::ProgramRun sim = testkit::RunProgram({"vvp", "-n", "sim.vvp"}, ".");
  ASSERT_EQ(sim.exitCode, 0) << sim.err;
  // Only the lines that start with Q= count, so other simulator messages do no harm. Comparing
  // whole vectors also fails on a missing or surplus clock, not just on a wrong value.
  std::vector<std::string> states;
  std::istringstream lines(sim.out);
  for (std::string line; std::getline(lines, line);)
    if (line.rfind("Q=", 0) == 0) states.push_back(line.substr(2));
  EXPECT_EQ(states, ExpectedSequence()) << sim.out;
}

// The annotate module names the instances as the netlist does, with the
// -p prefix too.
struct AnnotatePrefix {
  const char* name;
  std::vector<std::string> args;
  std::string path;  // of the flip-flop below the test bench
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of the
// struct; otherwise a failure would show the parameter as raw bytes.
void PrintTo(const AnnotatePrefix& row, std::ostream* out) { *out << row.name; }

class AnnotateModule : public EndToEnd, public ::testing::WithParamInterface<AnnotatePrefix> {};

TEST_P(AnnotateModule, SetsTheDelayOfAFlipFlop) {
  std::vector<std::string> args{"-block=counter4_tb", "-generics", "-generics_filter=DELAY"};
  args.insert(args.end(), GetParam().args.begin(), GetParam().args.end());
  const auto run = Verinet("counter_hier", args);
  ASSERT_EQ(run.exitCode, 0) << run.out;
  // The test bench is the start block, so the hierarchical path begins with its module name.
  const std::string path = "counter4_tb." + GetParam().path + ".DELAY";
  // The whole file is compared, header and version line included, so a change to the header text
  // has to be made here too.
  EXPECT_EQ(testkit::ReadWholeFile("genhdl/counter4_tb_annotate.v"),
            "// File : genhdl/database.v\n// Kelmar : database\n"
            "// By   : Kelmar to Verilog Netlister. Version 1.281_$Revision: 41193 $ build 697990\n"
            "// Verilog Netlist file\n\n`timescale 1ns/1ns\n\n"
            "module counter4_tb_annotate;\ndefparam \n    " + path + " = \"1ns\";\nendmodule\n");
  // The parameter is read back through the same path that the defparam uses, so a wrong instance
  // name in either the netlist or the annotate module would show up here.
  testkit::WriteWholeFile("show.v", "module show; initial #1 $display(\"DELAY=%0s\", " + path + "); endmodule\n");
  // Nothing instantiates show or the annotate module, yet both have to be elaborated with the
  // netlist: a defparam takes effect only if the module that holds it is part of the design.
  ASSERT_EQ(CompileWithIcarus({"genhdl/database.v", "genhdl/counter4_tb_annotate.v", kCells, "show.v"}, ".", "",
                              "sim.vvp"),
            "");
  const testkit::ProgramRun sim = testkit::RunProgram({"vvp", "-n", "sim.vvp"}, ".");
  EXPECT_NE(sim.out.find("DELAY=1ns"), std::string::npos) << sim.out << sim.err;
}

// The prefix goes on both instance names, XREG and FF0, but not on counter4_tb, which is the name
// of a module.
const AnnotatePrefix kAnnotatePrefixes[] = {
    {"NoPrefix", {}, "XREG.FF0"},
    {"Prefix", {"-p=P_"}, "P_XREG.P_FF0"},
};

// The row's name becomes the end of the test's name, so it must be unique and hold nothing but
// letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Prefixes, AnnotateModule, ::testing::ValuesIn(kAnnotatePrefixes),
                         [](const ::testing::TestParamInfo<AnnotatePrefix>& info) { return info.param.name; });

// The annotate module lists the path of an attribute at the foot of a chain
// of blocks thousands deep: no walk of the chain recurses on the machine
// stack, and none costs more than the chain's length per level.
TEST_F(EndToEnd, AnnotateModuleOfAVeryDeepChain) {
  const int depth = 5000;
  std::string blocks;
  // Writes blocks b0 to b4999 as JSON text. Level 4998 is the last to hold an instance X1 of the
  // next block; level 4999 holds the cell U1 with the DELAY attribute instead. The comma goes
  // before a block rather than after it, because JSON allows no trailing comma.
  for (int level = 0; level < depth; ++level) {
    blocks += std::string(level == 0 ? "" : ",") + R"({"name": "b)" + std::to_string(level) +
              R"(", "nets": ["a"], "ports": [{"name": "a", "type": "input"}], "components": [)";
    blocks += level + 1 < depth ? R"({"label": "X1", "block": "b)" + std::to_string(level + 1) + R"(", "pins": {"a": "a"}})"
                                : R"({"label": "U1", "name": "cell", "attributes": {"DELAY": {"value": "1ns", "kind": "occurrence"}},
                                     "pins": [{"name": "A", "type": "input", "net": "a"}]})";
    blocks += "]}";
  }
  testkit::WriteWholeFile("design.json", R"({"version": 1, "blocks": [)" + blocks + "]}");
  // Started directly, because the design is a JSON file and not the database folder that the
  // fixture's helper expects.
  const testkit::ProgramRun run = testkit::RunProgram({testkit::ProgramPath("verinet"), "-kelmarPath=design.json",
                                                       "-kelmarSnapshot=SkD", "-block=b0", "-generics",
                                                       "-generics_filter=DELAY", "-quiet"},
                                                      ".");
  ASSERT_EQ(run.exitCode, 0) << run.out << run.err;
  std::string path = "b0";
  // Starts at 1 because b0 is the module itself: the path has 4999 steps of X1 before U1.
  for (int level = 1; level < depth; ++level) path += ".X1";
  EXPECT_NE(testkit::ReadWholeFile("genhdl/b0_annotate.v").find("defparam \n    " + path + ".U1.DELAY = \"1ns\";\n"),
            std::string::npos);
}

TEST_F(EndToEnd, AnnotateModuleWithoutAttributePairsAndWithoutGenerics) {
  // A filter that matches no attribute still yields an annotate module, but without a defparam
  // statement, which would be a syntax error with nothing after it.
  auto run = Verinet("counter_hier", {"-block=counter4_tb", "-generics", "-generics_filter=NOTHING", "-out=a.v"});
  ASSERT_EQ(run.exitCode, 0) << run.out;
  const std::string text = testkit::ReadWholeFile("genhdl/counter4_tb_annotate.v");
  EXPECT_NE(text.find("\nmodule counter4_tb_annotate;\nendmodule\n"), std::string::npos) << text;
  // The first run's annotate file must go, or the check below would find it and fail. The database
  // folder stays and serves the second run.
  fs::remove_all("genhdl");
  run = Verinet("counter_hier", {"-block=counter4_tb", "-create_missing_models"});
  ASSERT_EQ(run.exitCode, 0) << run.out;
  EXPECT_FALSE(fs::exists("genhdl/counter4_tb_annotate.v"));
}

TEST_F(EndToEnd, EscapedBlockNamesAnnotateFile) {
  const auto run = Verinet("verilog_mix", {"-generics", "-generics_filter=DELAY"});
  ASSERT_EQ(run.exitCode, 0) << run.out;
  const std::string text = testkit::ReadWholeFile("genhdl/sys-top_annotate.v");
  // An escaped Verilog identifier runs up to the next white space, so the blanks before the
  // semicolon and before .U10 are needed; without them those characters would become part of the
  // name. The file name carries the plain block name.
  EXPECT_NE(text.find("module \\sys-top_annotate ;\ndefparam \n    \\sys-top .U10.DELAY = \"2ns\";\n"),
            std::string::npos)
      << text;
}

// With -create_missing_models every cell without a block or a model file
// of its own gets a stub module, so that Icarus Verilog compiles the netlist
// without any cell model.
TEST_F(EndToEnd, StubModulesCompleteTheNetlists) {
  for (const char* example : {"rc_flat", "rc_hier", "verilog_mix"}) {
    // Without this the helper would keep the previous example's database, and old output could
    // stand in for new.
    fs::remove_all("database");
    fs::remove_all("genhdl");
    const auto run = Verinet(example, {"-create_missing_models", "-generics"});
    ASSERT_EQ(run.exitCode, 0) << example << run.out;
    std::vector<std::string> files{"genhdl/database.v"};
    // The component that names this model file gets no stub, so the file has to be compiled along
    // with the netlist.
    if (std::string(example) == "verilog_mix") files.push_back(kCore);
    EXPECT_EQ(CompileWithIcarus(files, "."), "") << example;
  }
  fs::remove_all("database");
  fs::remove_all("genhdl");
  // The generator writes the database folder itself, so the helper called below finds it in place
  // and copies no example.
  ASSERT_EQ(testkit::RunProgram({testkit::ProgramPath("gen-design"), "-c", "1000", "-d", "2", "-b", "2", "database"}, ".")
                .exitCode,
            0);
  const auto run = Verinet("", {"-create_missing_models", "-generics"});
  ASSERT_EQ(run.exitCode, 0) << run.out;
  EXPECT_EQ(CompileWithIcarus({"genhdl/database.v"}, "."), "");
}

TEST_F(EndToEnd, NewExampleWithStubsPassesVerilator) {
  const auto run = Verinet("verilog_mix", {"-create_missing_models"});
  ASSERT_EQ(run.exitCode, 0) << run.out;
  EXPECT_EQ(LintWithVerilator({"genhdl/database.v", kCore}, ".", "sys-top"), "");
}

}  // namespace

namespace {

// A block instance is wired by pin name: three instances of a block with
// ports C, A, B list their pins in three orders, and each output follows
// its own inputs in a simulation.
TEST_F(EndToEnd, BlockInstancesAreWiredByPinName) {
  // The ports of cab are declared as C, A, B, while the instances list their pins as A, B, C, then
  // C, A, B, then B, C, A. Wiring by position would connect at least one of them wrongly.
  testkit::WriteWholeFile("design.json", R"({"version": 1, "blocks": [
    {"name": "top", "nets": ["a1", "b1", "c1", "a2", "b2", "c2", "a3", "b3", "c3"],
     "ports": [{"name": "a1", "type": "input"}, {"name": "b1", "type": "input"},
               {"name": "a2", "type": "input"}, {"name": "b2", "type": "input"},
               {"name": "a3", "type": "input"}, {"name": "b3", "type": "input"},
               {"name": "c1", "type": "output"}, {"name": "c2", "type": "output"}, {"name": "c3", "type": "output"}],
     "components": [
       {"label": "X1", "block": "cab", "pins": {"A": "a1", "B": "b1", "C": "c1"}},
       {"label": "X2", "block": "cab", "pins": {"C": "c2", "A": "a2", "B": "b2"}},
       {"label": "X3", "block": "cab", "pins": {"B": "b3", "C": "c3", "A": "a3"}}]},
    {"name": "cab", "nets": ["A", "B", "C"],
     "ports": [{"name": "C", "type": "output"}, {"name": "A", "type": "input"}, {"name": "B", "type": "input"}],
     "components": [{"label": "G1", "name": "andnot", "pins": [
       {"name": "A", "type": "input", "net": "A"}, {"name": "B", "type": "input", "net": "B"},
       {"name": "Y", "type": "output", "net": "C"}]}]}]})");
  const auto run = testkit::RunProgram(
      {testkit::ProgramPath("verinet"), "-kelmarPath=design.json", "-kelmarSnapshot=SkD", "-block=top", "-out=top.v"}, ".");
  ASSERT_EQ(run.exitCode, 0) << run.out;
  // The netlist only instantiates andnot, so the bench supplies its model. A & ~B is not
  // symmetric, which makes swapped inputs visible: the right wiring gives 1 & ~0 = 1, 0 & ~1 = 0
  // and 1 & ~1 = 0, so c=100, whereas swapping A and B would turn c1 to 0 and c2 to 1.
  testkit::WriteWholeFile("bench.v", R"(
module andnot(A, B, Y); input A, B; output Y; assign Y = A & ~B; endmodule
module bench;
  reg a1 = 1, b1 = 0, a2 = 0, b2 = 1, a3 = 1, b3 = 1;
  wire c1, c2, c3;
  top dut(.a1(a1), .b1(b1), .a2(a2), .b2(b2), .a3(a3), .b3(b3), .c1(c1), .c2(c2), .c3(c3));
  initial #1 $display("c=%b%b%b", c1, c2, c3);
endmodule
)");
  ASSERT_EQ(CompileWithIcarus({"genhdl/top.v", "bench.v"}, ".", "bench", "sim.vvp"), "");
  const testkit::ProgramRun sim = testkit::RunProgram({"vvp", "-n", "sim.vvp"}, ".");
  EXPECT_NE(sim.out.find("c=100"), std::string::npos) << sim.out << testkit::ReadWholeFile("genhdl/top.v");
}

}  // namespace

namespace {

// Block names from the design file never choose where a file goes: every
// module file and annotate file lands inside the output folder, named by
// the safe-name rule.
TEST_F(EndToEnd, BlockNamesNeverLeaveTheOutputFolder) {
  // These go into JSON text as they stand, so the doubled backslashes leave escapes for the JSON
  // reader: the third name is a\b, the sixth holds a tab and the last a delete character.
  const std::vector<std::string> names{"../../x", "a/b", "a\\\\b", "..", ".", "t\\tb", "d\\u007fe"};
  std::string blocks;
  for (const std::string& name : names) {
    blocks += std::string(blocks.empty() ? "" : ",") + R"({"name": ")" + name + R"(", "nets": ["n"], "components": [
        {"label": "U1", "name": "cell", "attributes": {"DELAY": {"value": "1ns", "kind": "occurrence"}},
         "pins": [{"name": "A", "type": "input", "net": "n"}]}]})";
  }
  // The project lies two folders down, so that a file written through ../../x would still land
  // below the test's own folder, where the search further down can see it.
  fs::create_directories("project/inner");
  testkit::WriteWholeFile("project/inner/design.json", R"({"version": 1, "blocks": [)" + blocks + "]}");
  // One pass writes a single netlist file, the other a file for each module; both write the
  // annotate files.
  for (const bool multiFile : {false, true}) {
    std::vector<std::string> argv{testkit::ProgramPath("verinet"), "-kelmarPath=design.json", "-kelmarSnapshot=SkD",
                                  "-generics"};
    if (multiFile) argv.insert(argv.end(), {"-mf", "-out=modules"});
    const auto run = testkit::RunProgram(argv, "project/inner");
    ASSERT_EQ(run.exitCode, 0) << run.out;
    const fs::path folder = multiFile ? "project/inner/genhdl/modules" : "project/inner/genhdl";
    std::vector<std::string> written;
    // The search covers the whole test folder and not just the output folder, since a file in the
    // wrong place is what it has to catch.
    for (const auto& entry : fs::recursive_directory_iterator("."))
      if (entry.is_regular_file() && entry.path().extension() == ".v") written.push_back(entry.path().string());
    for (const std::string& file : written)
      EXPECT_EQ(file.rfind("./project/inner/genhdl/", 0), 0u) << file;
    // Separators and control characters turn into underscores. Both a/b and a\b would become a_b,
    // so one of them gets a v in front to keep the two files apart. The names .. and . can stay as
    // they are here, because _annotate follows them.
    for (const char* expected : {".._.._x_annotate.v", "a_b_annotate.v", "va_b_annotate.v", ".._annotate.v",
                                 "._annotate.v", "t_b_annotate.v", "d_e_annotate.v"})
      EXPECT_TRUE(fs::exists(folder / expected)) << expected;
    if (multiFile) {
      // As a module file, a name made only of dots gets an underscore in front: .. becomes _..
      // and, with the extension, _...v.
      for (const char* expected : {".._.._x.v", "a_b.v", "va_b.v", "_...v", "_..v", "t_b.v", "d_e.v"})
        EXPECT_TRUE(fs::exists(folder / expected)) << expected;
    }
    // Cleared so that the second pass cannot meet its expectations with files of the first.
    fs::remove_all("project/inner/genhdl");
  }
}

}  // namespace
