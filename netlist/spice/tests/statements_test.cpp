/*
 * Checks the SPICE text that CSpiceGen produces: node references, initial conditions, analysis and
 * output statements, and the values and parameters put into them. Tests of functions that return a
 * string call them directly on a local generator. Tests of statement writers use the Statements
 * fixture, whose generator writes to a file in a fresh folder; they set switches and maps on gen_,
 * call the writers, and compare the whole file through Written(). One test also hands its netlist
 * to ngspice, to show that a real simulator accepts the statements.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include <unistd.h>

#include "port/process.h"
#include "spice/CSpiceBlock.h"
#include "spice/CSpiceComp.h"
#include "spice/CSpiceGen.h"
#include "testkit/judges.h"
#include "testkit/test_files.h"
#include "test_generator.h"

using namespace testkit;  // ReadWholeFile, WriteWholeFile, FreshTestFolder

namespace fs = std::filesystem;

namespace {

// A generator whose netlist stream writes to a temporary file.
class Statements : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = FreshTestFolder("statements");
    path_ = dir_ / "out.cir";
    gen_.netlist.open(path_.string());
  }
  void TearDown() override { fs::remove_all(dir_); }

  // Closing the stream flushes it, so the file is complete when it is read. Nothing written to
  // gen_.netlist afterwards reaches the file, so a test calls this once, after its last write.
  std::string Written() {
    gen_.netlist.close();
    return ReadWholeFile(path_);
  }

  TestGen<> gen_;
  fs::path dir_;
  fs::path path_;
};

TEST(NodeReference, PerDialect) {
  struct Case {
    int simulator;
    int tracto;
    const char* prefix;
    const char* node;
    const char* expected;
  };
  // Simulator 1 puts a name in brackets, but not a number such as 12, and does not bracket [OUT]
  // again. Setting tractoAnalogDependencies drops the brackets, and simulators 2, 3 and 4 show
  // none. A prefix that starts with a capital V stands as it is; others get a V in front, so DB
  // becomes VDB and the lower-case v becomes Vv.
  const Case cases[] = {
      {1, 0, "", "OUT", "V([OUT])"},  {1, 0, "", "12", "V(12)"},     {1, 0, "V", "[OUT]", "V([OUT])"},
      {1, 1, "", "OUT", "V(OUT)"},    {3, 0, "", "OUT", "V(OUT)"},    {2, 0, "DB", "OUT", "VDB(OUT)"},
      {1, 0, "v", "OUT", "Vv([OUT])"}, {4, 0, "VP", "OUT", "VP(OUT)"}, {1, 0, "I", "", "VI()"},
  };
  for (const Case& c : cases) {
    TestGen<> gen;
    gen.simulator = c.simulator;
    gen.tractoAnalogDependencies = c.tracto;
    EXPECT_EQ(gen.FormatNodeReference(c.prefix, c.node), c.expected) << c.simulator << " " << c.node;
  }
  TestGen<> pspice;
  // Only the first node of the pair is bracketed; the second stays bare even in the dialect that
  // brackets names.
  EXPECT_EQ(pspice.FormatDifferentialReference("", "A", "B"), "V([A],B)");
  TestGen<> hspice;
  hspice.simulator = 3;
  EXPECT_EQ(hspice.FormatDifferentialReference("DB", "A", "B"), "VDB(A,B)");
}

TEST(ProbeVariables, ExistingEntriesKeepTheirFlag) {
  TestGen<> gen;
  // The entry is set to pending beforehand, so an AddProbeVariable that overwrote existing entries
  // would turn it into kProbeNotPending and fail the first check.
  gen.probeVariables["V(A)"] = CSpiceGen::kProbePending;
  gen.AddProbeVariable("V(A)");
  gen.AddProbeVariable("V(B)");
  EXPECT_EQ(gen.probeVariables["V(A)"], CSpiceGen::kProbePending);
  EXPECT_EQ(gen.probeVariables["V(B)"], CSpiceGen::kProbeNotPending);
}

TEST_F(Statements, InitialConditionsOneLinePerMap) {
  gen_.simulator = 3;
  CSpiceBlock block;
  // N2 is listed before N1, yet the statement names N1 first: the entries come out in name order,
  // not in the order given here. Each entry ends with a space, which leaves one before the line
  // end.
  block.nodeSets = {{"N2", "2.5"}, {"N1", "0"}};
  block.initialConditions = {{"OUT", "1"}};
  block.guesses = {{"X", "3"}};
  gen_.WriteInitialConditions(block);
  gen_.WriteInitialConditions(CSpiceBlock());  // nothing to write
  EXPECT_EQ(Written(), ".NODESET V(N1)=0 V(N2)=2.5 \n.IC V(OUT)=1 \n.GUESS V(X)=3 \n");
}

TEST_F(Statements, InitialConditionsNameTheNodesOfTheNets) {
  // With numbered nodes the statement names the node the net was given.
  gen_.nodeMap = {{"OUT", "3"}, {"IN", "1"}};
  CSpiceBlock block;
  block.initialConditions = {{"OUT", "0.5"}, {"IN", "1"}, {"LOOSE", "2"}};
  gen_.WriteInitialConditions(block);
  // The order follows the net names IN, LOOSE, OUT and not the nodes 1 and 3. LOOSE has no entry
  // in nodeMap, so it keeps its own name and gets the brackets of a named node.
  EXPECT_EQ(Written(), ".IC V(1)=1 V([LOOSE])=2 V(3)=0.5 \n");
}

// ngspice reads the statements and starts the transient from the given values.
TEST_F(Statements, NgspiceAcceptsInitialConditions) {
  SKEDRA_SKIP_WITHOUT_JUDGE("ngspice");
  gen_.simulator = 4;
  gen_.nodeMap = {{"IN", "1"}, {"OUT", "2"}};
  // SPICE takes the first line of a deck as its title, so the comment line must come before V1.
  // With 1 megohm and 1 farad the time constant is a million seconds, so node 2 stays at its
  // starting value for the 2 ms run instead of charging towards 1 V.
  gen_.netlist << "* initial conditions\nV1 1 0 DC 1\nR1 1 2 1MEG\nC1 2 0 1\n";
  CSpiceBlock block;
  block.nodeSets = {{"OUT", "0.5"}};
  block.initialConditions = {{"OUT", "0.25"}};
  gen_.WriteInitialConditions(block);
  // UIC makes the transient start from the .IC values without solving for an operating point
  // first.
  gen_.netlist << ".TRAN 1m 2m UIC\n.PRINT TRAN V(2)\n.END\n";
  // This also closes the netlist, which has to happen before ngspice opens it.
  const std::string netlist = Written();
  EXPECT_NE(netlist.find(".NODESET V(2)=0.5 \n.IC V(2)=0.25 \n"), std::string::npos) << netlist;

  port::SpawnOptions options;
  options.stdoutPath = (dir_ / "ngspice.log").string();
  // Both streams go to one log, so the search for "Error" covers whatever ngspice prints on
  // either.
  options.stderrPath = options.stdoutPath;
  const port::SpawnResult run = port::Spawn({"ngspice", "-b", path_.string()}, options);
  const std::string log = ReadWholeFile(dir_ / "ngspice.log");
  ASSERT_TRUE(run.started) << run.error;
  EXPECT_EQ(run.exitCode, 0) << log;
  EXPECT_EQ(log.find("Error"), std::string::npos) << log;
  EXPECT_NE(log.find("\t2.500000e-01"), std::string::npos) << "v(2) starts at the .IC value\n" << log;
}

TEST_F(Statements, OutputStatementsOfTheRecordedAnalysis) {
  gen_.simulator = 2;
  gen_.probeVariables = {{"V(OUT)", "0"}, {"I(R1)", "0"}};
  // Recording .AC a second time adds nothing, hence two analyses after three calls.
  gen_.RecordAnalysis(".AC");
  gen_.RecordAnalysis(".TRAN");
  gen_.RecordAnalysis(".AC");
  EXPECT_EQ(gen_.analyses.size(), 2u);
  // Only TRAN lines come from this call, although .AC is recorded as well. With .AC alone, the
  // second call splits each probe in two: V(OUT) becomes VDB(OUT) and VP(OUT), and I(R1) becomes
  // IDB(R1) and IP(R1).
  gen_.WriteAnalysisOutputs();
  gen_.analyses = {".AC"};
  gen_.probeKeyword = ".PRINT";
  gen_.WriteAnalysisOutputs();
  EXPECT_EQ(Written(),
            ".PROBE TRAN I(R1)\n.PROBE TRAN V(OUT)\n"
            ".PRINT AC IDB(R1) IP(R1)\n.PRINT AC VDB(OUT) VP(OUT)\n");
}

TEST_F(Statements, OutputStatementSwitches) {
  gen_.simulator = 2;
  gen_.analyses = {".DC"};
  gen_.probeEveryNode = 1;
  // B has an empty node and gets no line, just like GND on node 0, so two of the four nets are
  // probed.
  gen_.nodeMap = {{"GND", "0"}, {"A", "N1"}, {"B", ""}, {"C", "N3"}};
  gen_.WriteAnalysisOutputs();  // every node but "0" is probed
  gen_.attWirelist = 1;
  gen_.tractoAnalogDependencies = 1;
  gen_.WriteAnalysisOutputs();  // only the CSDF line
  gen_.ignorePrintProbe = 1;
  gen_.WriteAnalysisOutputs();  // nothing
  // Cleared again so that the empty output of the next call can only come from voltraSubcktsLast.
  gen_.ignorePrintProbe = 0;
  gen_.voltraSubcktsLast = true;
  gen_.WriteAnalysisOutputs();  // nothing
  EXPECT_EQ(Written(), ".PROBE DC V(N1)\n.PROBE DC V(N3)\n.PROBE/CSDF\n");
}

// Builds a component with pin 1 on OUT, pin 2 on GND and pin 3 on an unconnected net. The
// statements list the first two and leave out X. GND is written as node 0 though the tests give it
// no nodeMap entry.
CSpiceComp Generator(const std::string& noPins) {
  CSpiceComp comp;
  comp.instanceName = "G1";
  comp.attributes["NO PINS"] = noPins;
  CSpiceNet plus;
  plus.name = "OUT";
  CSpiceNet minus;
  minus.name = "GND";
  CSpiceNet open;
  open.name = "X";
  open.connected = false;
  comp.AddPinConnection("1", plus);
  comp.AddPinConnection("2", minus);
  comp.AddPinConnection("3", open);
  return comp;
}

TEST_F(Statements, AnalysesOfGeneratorComponents) {
  gen_.simulator = 2;
  gen_.alienSimulator = 1;  // the generators have no element text: no defaults
  gen_.nodeMap = {{"OUT", "OUT"}};
  // Registration order does not matter for the file: the statements come out sorted by name, from
  // .AC to .TRAN. The .NOISE and .FOUR statements are written because .AC and .TRAN are registered
  // too, and neither joins gen_.analyses.
  gen_.RegisterGenerator(".TRAN", Generator(""));
  gen_.RegisterGenerator(".AC", Generator("false"));
  gen_.RegisterGenerator(".NOISE", Generator("0"));
  gen_.RegisterGenerator(".FOUR", Generator("FALSE"));
  testing::internal::CaptureStdout();
  gen_.WriteAnalyses();
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
  EXPECT_EQ(gen_.analyses, (CSpiceGen::StringList{".TRAN", ".AC"}));
  EXPECT_EQ(Written(),
            ".AC \n"
            ".FOUR V(OUT) V(0) \n"
            ".NOISE V(OUT) V(0) \n"
            ".PRINT NOISE ONOISE INOISE DB(ONOISE) DB(INOISE)\n"
            ".TRAN V(OUT) V(0) \n");
}

TEST_F(Statements, AnalysesThatLackTheirPartner) {
  gen_.simulator = 2;
  gen_.alienSimulator = 1;
  gen_.ignorePrintProbe = 1;
  gen_.RegisterGenerator(".NOISE", Generator("1"));
  gen_.RegisterGenerator(".FOUR", Generator("1"));
  // The lower-case name is written as a statement but does not count as .TRAN, so .FOUR still
  // lacks its partner. The two messages carry no line end and therefore run together in the
  // captured text.
  gen_.RegisterGenerator(".tran", Generator("1"));
  testing::internal::CaptureStdout();
  gen_.WriteAnalyses();
  EXPECT_EQ(testing::internal::GetCapturedStdout(),
            "Error :Fourier analysis requires oscilloscope Error: Noise generator (.NOISE) requires Bode Plot");
  EXPECT_TRUE(gen_.analyses.empty());  // names compare with case
  EXPECT_EQ(Written(), ".tran \n");
}

TEST(FormatValue, EvaluatedOrLeftAsWritten) {
  CSpiceComp comp;
  comp.attributes["@R"] = "5";
  comp.attributes["@EMPTY"] = "";
  TestGen<> gen;
  // Plain numbers are scaled to a suffix: 4700 becomes 4.7 K and 0.0022 becomes 2.2 M, where M is
  // milli. A width of 10 gets U without scaling. Expressions are evaluated with the component's
  // attributes, so @R*2 gives 10. What cannot be evaluated stays as written, and @X*2 is wrapped
  // in braces because X is unknown.
  const std::tuple<const char*, const char*, const char*> cases[] = {
      {"R", "4700", "4.700000K"},     {"C", "0.0022", "2.200000M"},   {"R", "0", "0.000000F"},
      {"W", "10", "10.000000U"},      {"R", "1k", "1000.000000"},     {"R", "abc", "abc"},
      {"R", "1e-6", "1e-6"},          {"R", "@R*2", "10.000000"},     {"R", "@R + 1", "6.000000"},
      {"R", "@X*2", "{@X*2}"},        {"R", "@EMPTY", "@EMPTY"},      {"R", "+2.5", "2.500000"},
  };
  for (const auto& [name, value, expected] : cases) EXPECT_EQ(gen.FormatValue(comp, name, value), expected) << value;
  // Simulator 3 gets the unresolved expression without braces.
  gen.simulator = 3;
  EXPECT_EQ(gen.FormatValue(comp, "R", "@X*2"), "@X*2");
}

TEST(SubstituteParameters, TermsWithAnAtSign) {
  CSpiceComp comp;
  // The spaces around 5 are dropped on substitution, while those around the operator stay, so "
  // @R * 2 " gives "5 * 2". The lookup ignores case, since @r finds @R, and an unknown name is
  // left in place.
  comp.attributes["@R"] = " 5 ";
  comp.attributes["@W"] = "wn";
  TestGen<> gen;
  EXPECT_EQ(gen.SubstituteParameters(comp, "  @R * 2 "), "5 * 2");
  EXPECT_EQ(gen.SubstituteParameters(comp, "@r+@W"), "5+wn");
  EXPECT_EQ(gen.SubstituteParameters(comp, "(@W)"), "(wn)");
  EXPECT_EQ(gen.SubstituteParameters(comp, "@missing/3"), "@missing/3");
  EXPECT_EQ(gen.SubstituteParameters(comp, "  plain "), "plain");
}

TEST(MapNodeList, NodesOfEveryNet) {
  TestGen<> gen;
  gen.nodeMap = {{"A", "1"}, {"B", "7"}};
  // Runs of spaces count as one separator, and each node is followed by a space, the last one
  // included. GND_X is not in the map and yields node 0.
  EXPECT_EQ(gen.MapNodeList(" A  B GND_X"), "1 7 0 ");
}

}  // namespace
