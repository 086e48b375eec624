// The writer family: the component loop, the PSpice subcircuit and netlist
// writers on hand-made blocks and on the example designs, and ngspice on the
// netlists simwire writes for the examples.
#include <spice/CSpiceBlock.h>
#include "test_generator.h"
#include <spice/CSpiceDesign.h>
#include <spice/CSpiceGen.h>
#include <spice/PspiceGen.h>
#include <spice/tables.h>

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <regex>
#include <string>
#include <vector>

#include "netlist_fixture.h"
#include "port/process.h"
#include "testkit/judges.h"

namespace fs = std::filesystem;

namespace {

// Tests the PSpice writer at three depths. Hand-made blocks go through the fixture's gen_, and the
// text is compared in full or by the order of its parts. Example databases are copied into the
// current folder, opened with CSpiceGen::OpenDesign, written by a separate PspiceGen and compared
// with stored netlists. Last, RunSpiceNetlister runs in this process on the same examples, and
// ngspice measures one voltage in what it wrote. Most paths are relative to the current folder, so
// the databases, settings and include files must be in place before the run that reads them.
const fs::path kExamples = fs::path(SKEDRA_SOURCE_DIR) / "examples";
const fs::path kGolden = fs::path(SKEDRA_TEST_DATA) / "frame";

using Writer = NetlistFixture<PspiceGen>;

// Sets the name and components alone; a test that needs ports, node numbers or initial conditions
// sets them on the returned block.
CSpiceBlock Block(const std::string& name, std::vector<CSpiceComp> components) {
  CSpiceBlock block;
  block.name = name;
  block.components = std::move(components);
  return block;
}

TEST_F(Writer, ComponentLoopWritesComponentsWithoutAttributesAndSkipsUnnamedOnes) {
  CSpiceComp bare = Comp("R2", {}, {{"1", Net("A")}});
  // With no attributes there is no VALUE to write, so R2 gets the value 0 and a warning, yet its
  // line still comes out.
  bare.hasAttributes = false;
  CSpiceComp unnamed = Comp("", {{"VALUE", "x"}});
  unnamed.label = "U5";
  CSpiceBlock block = Block("top", {Comp("R1", {{"VALUE", "a"}, {"ORDER", "VALUE$"}}, {{"1", Net("A")}}), bare,
                                    unnamed, Comp("R3", {{"VALUE", "b"}, {"ORDER", "VALUE$"}}, {{"1", Net("B")}})});
  testing::internal::CaptureStdout();
  gen_.WriteBlockComponents(block);
  EXPECT_EQ(testing::internal::GetCapturedStdout(),
            "*Warning: No Value For R2.Defaulting  to 0\n*Note : Skipping Component U5\n");
  // Both messages also go into the netlist, each at the place of its component. R1 and R2 share
  // net A and so node 1; net B is new at R3 and takes node 2.
  EXPECT_EQ(Written(), "R1 1 a\nR2 1  0\n*Warning: No Value For R2.Defaulting  to 0\n*Note : Skipping Component U5\nR3 2 b\n");
}

TEST_F(Writer, SubcircuitDefinition) {
  gen_.flatten = 0;
  CSpiceBlock block = Block("stage", {Comp("R1", {{"VALUE", "r"}, {"ORDER", "VALUE$"}}, {{"1", Net("A")}, {"2", Net("Y")}})});
  block.portNets = {Net("A"), Net("Y")};
  // A already has a node, its own name, and keeps it. Y has none, so it takes the number after
  // nodeCounter: 4 gives 5 in the .SUBCKT line, in R1 and in the .IC line.
  block.nodeMap = {{"A", "A"}};
  block.nodeCounter = 4;
  block.initialConditions = {{"Y", "1"}};
  gen_.WriteSubckt(&block);
  gen_.writeDictionary = 0;  // -q
  // Writing the same block again must give Y node 5 once more, not 6; only the cross-reference and
  // the blank line before it go away.
  gen_.WriteSubckt(&block);
  const std::string definition =
      "\n*Definition For Project stage\n"
      ".SUBCKT stage A 5\n"
      "R1 A 5 r\n";
  // The cross-reference counts one entry: Y is listed, while A, whose node equals its name, is
  // not.
  EXPECT_EQ(Written(), definition + "\n* CROSS-REFERENCE 1\n* Y = 5\n.IC V(5)=1 \n\n.ENDS\n\n" +  //
                           definition + ".IC V(5)=1 \n\n.ENDS\n\n");
}

TEST_F(Writer, NetlistOrder) {
  ::setenv("SOURCE_DATE_EPOCH", "1700000000", 1);
  WriteWholeFile("sym/D1N4148.mod", ".model D1N4148 D\n");
  CSpiceDesign design;
  // IN becomes node 1 here although net A of stage is node 1 as well: each block numbers its own
  // nets. GND is node 0.
  design.topBlock = Block("top", {Comp("D1", {{"MODEL", "D1N4148"}}, {{"A", Net("IN")}, {"K", Net("GND")}})});
  design.topBlock.initialConditions = {{"IN", "1"}};
  CSpiceBlock stage = Block("stage", {Comp("R1", {{"VALUE", "r"}, {"ORDER", "VALUE$"}}, {{"1", Net("A")}})});
  stage.portNets = {Net("A")};
  design.blocks = {stage};
  gen_.circuitName = "order";
  gen_.WriteNetlist(design);
  // Closed before the file is read back, so that no text is still held in the stream's buffer.
  gen_.netlist.close();
  const std::string written = ReadWholeFile("order.cir");
  const char* parts[] = {"* Project top\n", ".SUBCKT stage 1\n", ".ENDS\n", "D1 1 0 D1N4148\n",
                         "* Dictionary 2\n* GND = 0\n* IN = 1\n", ".IC V(1)=1 \n",
                         "\n.include \"../../sym/D1N4148.mod\"\n\n*.END\n"};
  std::size_t at = 0;
  for (const char* part : parts) {
    const std::size_t found = written.find(part, at);
    ASSERT_NE(found, std::string::npos) << part << " after " << at << " in\n" << written;
    // The next search starts where this part begins, not after its end: the newline that opens the
    // .include part may be the one that closes the .IC line.
    at = found;
  }
  // The loop has already found "*.END\n", so the text has at least these six characters and the
  // subtraction cannot wrap. This check adds that nothing follows them.
  EXPECT_EQ(written.substr(written.size() - 6), "*.END\n");
}

// The example designs, written by the PSpice writer alone (no later pass),
// against the netlists kept in tests/data/frame. SKEDRA_UPDATE_GOLDEN=1
// rewrites those files.
class ExampleNetlists : public Writer {
 protected:
  std::string WriteExample(const std::string& example, const std::string& design, const std::string& switches) {
    // The copy has no overwrite option and throws on files that already exist, so a test can call
    // this once in its folder.
    fs::copy(kExamples / example / "database", "database", fs::copy_options::recursive);
    SpiceSettings settings;
    settings.ResetToDefaults();
    // Switches are applied on top of the defaults, so they have to come second; an empty string
    // leaves the defaults as they are.
    if (!switches.empty()) settings.ParseSwitches(switches);
    settings.SetDatabaseLocation("database");
    CSpiceDesign opened;
    testing::internal::CaptureStdout();
    const bool open = CSpiceGen::OpenDesign(design, opened, settings);
    PspiceGen writer(settings);
    if (open) writer.WriteNetlist(opened);
    console_ = testing::internal::GetCapturedStdout();
    // An EXPECT, since gtest's ASSERT macros need a function that returns void. The capture has
    // ended by now, so the message can show what was printed.
    EXPECT_TRUE(open) << console_;
    writer.netlist.close();
    return ReadWholeFile(writer.netlistPath);
  }
  void ExpectGolden(const std::string& written, const std::string& name) {
    testkit::ExpectMatchesGolden(written, kGolden / name);
  }
  // What opening and writing the design printed, kept so that a test can require silence.
  std::string console_;
};

TEST_F(ExampleNetlists, FlatRcFilter) {
  ::setenv("SOURCE_DATE_EPOCH", "1700000000", 1);
  const std::string written = WriteExample("rc_flat", "rc_tb", "");
  EXPECT_EQ(written.find(".SUBCKT"), std::string::npos);
  EXPECT_EQ(console_, "");
  ExpectGolden(written, "rc_tb.cir");
}

TEST_F(ExampleNetlists, HierarchicalRcChain) {
  ::setenv("SOURCE_DATE_EPOCH", "1700000000", 1);
  const std::string written = WriteExample("rc_hier", "rc_chain_tb", "-h");
  // One definition for the two instances of the stage, before the top level.
  const std::size_t definition = written.find(".SUBCKT rc_stage ");
  ASSERT_NE(definition, std::string::npos) << written;
  // Starting one character on passes over the definition just found, so any hit would be a second
  // one.
  EXPECT_EQ(written.find(".SUBCKT", definition + 1), std::string::npos);
  EXPECT_LT(definition, written.find("\nX1 "));
  ExpectGolden(written, "rc_chain_tb.cir");
}

// The initial conditions and the end line must outlive the dictionary. No stored netlist is
// compared here, so SOURCE_DATE_EPOCH is not set.
TEST_F(ExampleNetlists, NoDictionaryWithQ) {
  const std::string written = WriteExample("rc_flat", "rc_tb", "-q");
  EXPECT_EQ(written.find("* Dictionary"), std::string::npos);
  EXPECT_NE(written.find(".IC "), std::string::npos);
  EXPECT_NE(written.find("*.END\n"), std::string::npos);
}

// simwire on the examples, with a -g header file holding the analysis, and
// ngspice on what it wrote.
class Simulation : public Writer {
 protected:
  void SetUp() override {
    Writer::SetUp();
    SKEDRA_SKIP_WITHOUT_JUDGE("ngspice");
    // copy_file does not create folders, so this one has to exist first; KRN_HOME then points at
    // its parent, home.
    fs::create_directories("home/standard");
    fs::copy_file(fs::path(SKEDRA_SOURCE_DIR) / "netlist/spice/data/wirebench.cfg", "home/standard/wirebench.cfg");
    ::setenv("KRN_HOME", (dir_ / "home").c_str(), 1);
  }
  // Runs simwire in the current folder; false when it fails.
  bool Netlist(const std::string& example, std::vector<const char*> arguments) {
    // A test may netlist twice in one folder; without this the second copy would throw on the
    // files of the first.
    fs::remove_all("database");
    fs::copy(kExamples / example / "database", "database", fs::copy_options::recursive);
    // RunSpiceNetlister takes its arguments as main does, with the program name first. The vector
    // is the function's own copy, so the caller's list is unchanged.
    arguments.insert(arguments.begin(), "simwire");
    testing::internal::CaptureStdout();
    const int code = RunSpiceNetlister(static_cast<int>(arguments.size()), arguments.data());
    const std::string console = testing::internal::GetCapturedStdout();
    EXPECT_EQ(code, 0) << console;
    return code == 0;
  }
  // The value ngspice measures as "vout" in `netlist`; NaN when it measures none.
  double Measure(const std::string& netlist) {
    port::SpawnOptions options;
    options.stdoutPath = (dir_ / "ngspice.log").string();
    // Both streams go to one log, so a failure message shows ngspice's errors beside its results.
    options.stderrPath = options.stdoutPath;
    const port::SpawnResult run = port::Spawn({"ngspice", "-b", netlist}, options);
    const std::string log = ReadWholeFile(options.stdoutPath);
    EXPECT_TRUE(run.started) << run.error;
    EXPECT_EQ(run.exitCode, 0) << log;
    std::smatch match;
    static const std::regex kValue(R"(vout\s*=\s*([-+0-9.eE]+))");
    if (!std::regex_search(log, match, kValue)) {
      ADD_FAILURE() << "no measurement in\n" << log << "\nof\n" << ReadWholeFile(netlist);
      // NaN fails every EXPECT_NEAR, so a missing measurement cannot pass as a value.
      return std::nan("");
    }
    return std::stod(match[1]);
  }
};

TEST_F(Simulation, CapacitorVoltageOfTheRcFilter) {
  WriteWholeFile("analysis.inc", ".tran 10n 4u\n.meas tran vout find v(OUT) at=3u\n");
  // -n keeps net names as node names; the .meas line asks for v(OUT), which a numbered netlist
  // would not have.
  ASSERT_TRUE(Netlist("rc_flat", {"-n", "-ganalysis.inc", "rc_tb"}));
  // 1k and 1n loaded by 100k: the capacitor sees 100k/101k of the step through
  // 1k||100k; the 10 ns rise delays it by half its length.
  const double tau = 1e3 * 1e5 / 101e3 * 1e-9;
  // tau is about 990 ns, so at 3 us this gives about 0.942 V, and the 0.5 % tolerance is about 4.7
  // mV.
  const double expected = 1e5 / 101e3 * (1 - std::exp(-(3e-6 - 5e-9) / tau));
  EXPECT_NEAR(Measure("rc_tb.cir"), expected, expected * 0.005);
}

TEST_F(Simulation, RcChainAgreesWithTheSameCircuitWrittenByHand) {
  const std::string analysis = ".tran 10n 4u\n.meas tran vout find v(OUT) at=3u\n";
  WriteWholeFile("analysis.inc", analysis);
  ASSERT_TRUE(Netlist("rc_hier", {"-h", "-n", "-ganalysis.inc", "rc_chain_tb"}));
  // SPICE takes the first line of a deck as its title, so the text begins with a comment line.
  WriteWholeFile("reference.cir",
                 "* the two stages by hand\n"
                 "V1 IN 0 PULSE(0 1 0 10n 10n 5u 10u)\n"
                 "R1 IN MID 1k\nC1 MID 0 1n\nR2 MID OUT 1k\nC2 OUT 0 1n\nRL OUT 0 100k\n" +
                     analysis + ".end\n");
  const double reference = Measure("reference.cir");
  // Both decks run the same analysis in the same solver, which allows a tighter tolerance than the
  // formula above. This must be measured before the flat run below writes rc_chain_tb.cir again.
  EXPECT_NEAR(Measure("rc_chain_tb.cir"), reference, std::abs(reference) * 0.001);
  // Flat, the stages' elements stand at the top with the nets seen from there.
  ASSERT_TRUE(Netlist("rc_hier", {"-n", "-ganalysis.inc", "rc_chain_tb"}));
  EXPECT_EQ(ReadWholeFile("rc_chain_tb.cir").find(".SUBCKT"), std::string::npos);
  EXPECT_NEAR(Measure("rc_chain_tb.cir"), reference, std::abs(reference) * 0.001);
}

}  // namespace
