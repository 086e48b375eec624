// A netlist is the circuit of the design: no component vanishes, no two nets
// share a node by accident, global nets and ports reach into subcircuits,
// and nothing from the design adds lines of its own. Small designs, judged
// by ngspice where the fault would be a wrong circuit.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <string>
#include <vector>

#include <kelmar/Kelmar.h>
#include <port/process.h>

#include "design_run_fixture.h"
#include "testkit/judges.h"

namespace fs = std::filesystem;

namespace {

using Kelmar::DesignBuilder;

class Circuit : public DesignRun {
 protected:
  // Prints `nodes` at the operating point, through the -g header.
  void Analyse(const std::string& nodes, const std::string& declarations = "") {
    testkit::WriteWholeFile("analysis.inc", declarations + ".op\n.control\nrun\nprint " + nodes + "\n.endc\n");
  }
};

// The example of docs/design-database.md: X1 has no attributes at all.
TEST_F(Circuit, TheDesignFileExampleNetlistsCompletely) {
  const std::string doc = testkit::ReadWholeFile(fs::path(SKEDRA_SOURCE_DIR) / "docs/design-database.md");
  const std::size_t example = doc.find("## Example");
  ASSERT_NE(example, std::string::npos);
  const std::size_t open = doc.find("```json\n", example);
  const std::size_t close = doc.find("```", open + 8);
  ASSERT_NE(close, std::string::npos);
  testkit::WriteWholeFile("database/design.json", doc.substr(open + 8, close - open - 8));
  for (const char* form : {"-f", "-h"}) {
    SCOPED_TRACE(form);
    const std::string netlist = Netlist({form, "-n"}, "divider_tb");
    // Flat, X1's resistors stand at the top level under its name.
    EXPECT_NE(netlist.find(form[1] == 'h' ? "\nX1 IN MID half\n" : "\nRX11 IN MID "), std::string::npos) << netlist;
    EXPECT_EQ(netlist.find("Skipping"), std::string::npos) << netlist;
  }
}

TEST_F(Circuit, OnlyAComponentWithNothingToWriteIsSkipped) {
  DesignBuilder design;
  DesignBuilder::Block tb = design.AddBlock("tb");
  tb.Net("IN").Net("GND", true);
  AddTwoPin(tb, "V1", "V", "DC 1", "IN", "GND", "+", "-");
  tb.AddComp("R7", "resistor").Pin("1", "IN").Pin("2", "GND");  // pins, no attributes
  tb.AddComp("U9", "logo");                                      // nothing at all
  WriteDesign(design);
  const std::string netlist = Netlist({"-n"}, "tb");
  EXPECT_NE(netlist.find("\nR7 IN 0"), std::string::npos) << netlist;
  EXPECT_NE(netlist.find("*Warning: No Value For R7.Defaulting to 0"), std::string::npos) << netlist;
  EXPECT_NE(netlist.find("*Note : Skipping Component U9\n"), std::string::npos) << netlist;
}

// Two rails whose names legalise alike: "+5V" and "-5V" lose their signs in
// the PSpice form, -c8 cuts two long names to the same eight characters.
struct ClashCase {
  const char* name;
  std::vector<std::string> switches;
  const char* first;
  const char* second;
};

class NodeNameClash : public Circuit, public ::testing::WithParamInterface<ClashCase> {};

TEST_P(NodeNameClash, TwoNetsKeepTwoNodes) {
  const ClashCase& c = GetParam();
  DesignBuilder design;
  DesignBuilder::Block tb = design.AddBlock("tb");
  tb.Net(c.first).Net(c.second).Net("OUT").Net("GND", true);
  AddTwoPin(tb, "V1", "V", "DC 5", c.first, "GND", "+", "-");
  AddTwoPin(tb, "V2", "V", "DC -5", c.second, "GND", "+", "-");
  AddTwoPin(tb, "R1", "R", "1k", c.first, "OUT");
  AddTwoPin(tb, "R2", "R", "1k", "OUT", "GND");
  WriteDesign(design);
  std::vector<std::string> switches = c.switches;
  switches.push_back("-n");
  switches.push_back("-ganalysis.inc");
  Analyse("v(OUT)");
  const std::string netlist = Netlist(switches, "tb");
  // Each rail has a node of its own, and the dictionary says which.
  std::smatch v1, v2;
  ASSERT_TRUE(std::regex_search(netlist, v1, std::regex(R"(\nV1 (\S+) )"))) << netlist;
  ASSERT_TRUE(std::regex_search(netlist, v2, std::regex(R"(\nV2 (\S+) )"))) << netlist;
  EXPECT_NE(v1[1].str(), v2[1].str()) << netlist;
  EXPECT_NE(netlist.find(std::string("* ") + c.second), std::string::npos) << netlist;
  SKEDRA_SKIP_WITHOUT_JUDGE("ngspice");
  EXPECT_NEAR(Simulate(netlist, {"v\\(out\\)"})[0], 2.5, 1e-3) << netlist;
}

INSTANTIATE_TEST_SUITE_P(Legalised, NodeNameClash,
                         ::testing::Values(ClashCase{"SignsDropped", {"-p"}, "+5V", "-5V"},
                                           ClashCase{"CutToEightCharacters", {"-s", "-c8"}, "LONGNAME1", "LONGNAME2"}),
                         [](const ::testing::TestParamInfo<ClashCase>& info) { return info.param.name; });

TEST_F(Circuit, NodeNumbersFixedByNodeAreNotGivenOutAgain) {
  DesignBuilder design;
  DesignBuilder::Block tb = design.AddBlock("tb");
  tb.Net("IN").NetAttr("IN", "NODE", "1").Net("MID").Net("OUT").NetAttr("OUT", "NODE", "1").Net("GND", true);
  AddTwoPin(tb, "V1", "V", "DC 10", "IN", "GND", "+", "-");
  AddTwoPin(tb, "R1", "R", "1k", "IN", "MID");
  AddTwoPin(tb, "R2", "R", "1k", "MID", "OUT");
  AddTwoPin(tb, "R3", "R", "2k", "OUT", "GND");
  WriteDesign(design);
  Analyse("v(1) v(2) v(3)");
  const std::string netlist = Netlist({"-s", "-ganalysis.inc"}, "tb");
  EXPECT_NE(netlist.find("*Warning: Net OUT asks for NODE 1, which another net has: numbered automatically\n"),
            std::string::npos)
      << netlist;
  SKEDRA_SKIP_WITHOUT_JUDGE("ngspice");
  // IN keeps 1; MID and OUT are numbered around it.
  const std::vector<double> values = Simulate(netlist, {"v\\(1\\)", "v\\(2\\)", "v\\(3\\)"});
  EXPECT_NEAR(values[0], 10.0, 1e-3) << netlist;
  EXPECT_NEAR(values[1], 7.5, 1e-3) << netlist;
  EXPECT_NEAR(values[2], 5.0, 1e-3) << netlist;
}

// Block `pullup` (port OUT) holds 1k from the global VCC to OUT; the top
// drives VCC with 5 V and loads OUT with 1k.
struct GlobalCase {
  const char* name;
  const char* dialect;
  const char* spiceinit;
  const char* declaration;  // what the -g header declares for ngspice
};

class GlobalNet : public Circuit, public ::testing::WithParamInterface<GlobalCase> {};

TEST_P(GlobalNet, ReachesIntoTheSubcircuit) {
  const GlobalCase& c = GetParam();
  DesignBuilder design;
  DesignBuilder::Block pullup = design.AddBlock("pullup");
  pullup.Net("OUT").Net("VCC", true).Port("OUT", Kelmar::PT_ANALOG, "OUT");
  AddTwoPin(pullup, "R1", "R", "1k", "VCC", "OUT");
  DesignBuilder::Block tb = design.AddBlock("tb");
  tb.Net("VCC", true).Net("OUT").Net("GND", true);
  AddTwoPin(tb, "V1", "V", "DC 5", "VCC", "GND", "+", "-");
  AddTwoPin(tb, "RL", "R", "1k", "OUT", "GND");
  tb.AddInstance("X1", "pullup").Attr("PREFIX", "X").Pin("OUT", "OUT");
  WriteDesign(design);
  testkit::WriteWholeFile(".spiceinit", c.spiceinit);
  Analyse("v(OUT)", c.declaration);
  const std::string missingJudge = testkit::MissingJudge("ngspice");
  for (const std::vector<std::string>& form :
       std::vector<std::vector<std::string>>{{"-f", "-n"}, {"-h", "-n"}, {"-h"}}) {
    SCOPED_TRACE(form[0] + (form.size() > 1 ? " " + form[1] : std::string()));
    std::vector<std::string> switches{c.dialect, "-ganalysis.inc"};
    switches.insert(switches.end(), form.begin(), form.end());
    const std::string netlist = Netlist(switches, "tb");
    EXPECT_EQ(netlist.find(".global \n"), std::string::npos) << netlist;
    if (!missingJudge.empty()) continue;
    // The OUT node of the top level is numbered without -n.
    const std::regex out(R"(\nRL (\S+) 0)");
    std::smatch node;
    ASSERT_TRUE(std::regex_search(netlist, node, out)) << netlist;
    testkit::WriteWholeFile("analysis.inc", std::string(c.declaration) + ".op\n.control\nrun\nprint v(" +
                                                node[1].str() + ")\n.endc\n");
    const std::string again = Netlist(switches, "tb");
    EXPECT_NEAR(Simulate(again, {"v\\(" + node[1].str() + "\\)"})[0], 2.5, 1e-3) << again;
  }
  if (!missingJudge.empty()) GTEST_SKIP() << missingJudge;
}

INSTANTIATE_TEST_SUITE_P(Dialects, GlobalNet,
                         ::testing::Values(GlobalCase{"PSpice", "-p", "set ngbehavior=ps\n", ".global $G_VCC\n"},
                                           GlobalCase{"Berkeley", "-s", "", ""},
                                           GlobalCase{"Hspice", "-m", "set ngbehavior=hs\n", ""}),
                         [](const ::testing::TestParamInfo<GlobalCase>& info) { return info.param.name; });

// Port A of `half` sits on a net labelled SIGA: the subcircuit's pin and the
// flat net both follow the port, not the label.
TEST_F(Circuit, APortReachesItsNetWhateverTheNetIsCalled) {
  DesignBuilder design;
  DesignBuilder::Block half = design.AddBlock("half");
  half.Net("SIGA").Net("Y").Net("GND", true).Port("A", Kelmar::PT_ANALOG, "SIGA").Port("Y", Kelmar::PT_ANALOG, "Y");
  AddTwoPin(half, "R1", "R", "1k", "SIGA", "Y");
  AddTwoPin(half, "R2", "R", "1k", "Y", "GND");
  DesignBuilder::Block tb = design.AddBlock("tb");
  tb.Net("IN").Net("OUT").Net("GND", true);
  AddTwoPin(tb, "V1", "V", "DC 10", "IN", "GND", "+", "-");
  tb.AddInstance("X1", "half").Attr("PREFIX", "X").Pin("A", "IN").Pin("Y", "OUT");
  WriteDesign(design);
  Analyse("v(OUT)");
  SKEDRA_SKIP_WITHOUT_JUDGE("ngspice");
  for (const char* form : {"-f", "-h"}) {
    SCOPED_TRACE(form);
    const std::string netlist = Netlist({"-s", "-n", form, "-ganalysis.inc"}, "tb");
    EXPECT_NEAR(Simulate(netlist, {"v\\(out\\)"})[0], 5.0, 1e-3) << netlist;
  }
}

// The flat walk reads each component's name: an X call without ORDER names
// the subcircuit before the first '.' of it, as in a hierarchical netlist.
TEST_F(Circuit, TheFlatWalkReadsTheComponentName) {
  DesignBuilder design;
  DesignBuilder::Block tb = design.AddBlock("tb");
  tb.Net("IN").Net("GND", true);
  tb.AddComp("X4", "osc.sub").Attr("PREFIX", "X").Pin("1", "IN").Pin("2", "GND");
  WriteDesign(design);
  for (const char* form : {"-f", "-h"}) {
    SCOPED_TRACE(form);
    const std::string netlist = Netlist({"-n", "-z", form}, "tb");
    EXPECT_NE(netlist.find("\nX4 IN 0 osc"), std::string::npos) << netlist;
  }
}

// A shunt whose nets cannot be merged (three pins) stays an ordinary component.
TEST_F(Circuit, AShuntThatCannotBeMergedStaysInTheNetlist) {
  DesignBuilder design;
  DesignBuilder::Block tb = design.AddBlock("tb");
  tb.Net("A").Net("B").Net("C").Net("GND", true);
  tb.AddComp("R5", "part")
      .Attr("PREFIX", "R")
      .Attr("ORDER", "VALUE$")
      .Attr("VALUE", "1k")
      .Attr("$$NotCommonProperty_EXCLUDE", "shunt")
      .Pin("1", "A")
      .Pin("2", "B")
      .Pin("3", "C");
  AddTwoPin(tb, "R6", "R", "1k", "A", "GND");
  WriteDesign(design);
  for (const char* form : {"-f", "-h"}) {
    SCOPED_TRACE(form);
    const std::string netlist = Netlist({"-n", form}, "tb");
    EXPECT_NE(netlist.find("\nR5 A B C "), std::string::npos) << netlist;
    EXPECT_NE(console_.find("Warning: can only place EXCLUDE-SHUNT on two-pin components"), std::string::npos);
  }
}

// Text from the design never starts a line of its own, and a net label with
// a blank is one node.
TEST_F(Circuit, LineEndsAndBlanksFromTheDesignStayInsideTheirLine) {
  DesignBuilder design;
  DesignBuilder::Block tb = design.AddBlock("tb");
  tb.Net("IN").Net("MY NET").Net("GND", true);
  AddTwoPin(tb, "V1", "V", "DC 1", "IN", "GND", "+", "-");
  AddTwoPin(tb, "R1", "R", "1k\n.include /etc/passwd", "IN", "MY NET");
  AddTwoPin(tb, "R2", "R", "1k\r\n.end", "MY NET", "GND");
  WriteDesign(design);
  for (const char* dialect : {"-p", "-s", "-m"}) {
    SCOPED_TRACE(dialect);
    const std::string netlist = Netlist({dialect, "-n"}, "tb");
    EXPECT_EQ(netlist.find("\n.include /etc/passwd"), std::string::npos) << netlist;
    EXPECT_EQ(netlist.find("\n.end\n"), std::string::npos) << netlist;
    EXPECT_NE(netlist.find("*Warning: A value of R1 holds a line end: written as a blank\n"), std::string::npos)
        << netlist;
    EXPECT_TRUE(std::regex_search(netlist, std::regex("\nR1 IN MYNET 1k .include /etc/passwd\n"))) << netlist;
  }
}

// VDD_NAME VCC / x VDD: the net VDD is the node of VCC, numbered or named.
TEST_F(Circuit, AConfigurationAliasJoinsNumberedNodesToo) {
  DesignBuilder design;
  DesignBuilder::Block tb = design.AddBlock("tb");
  tb.Net("VCC").Net("VDD").Net("OUT").Net("GND", true);
  AddTwoPin(tb, "R1", "R", "1k", "VDD", "OUT");
  AddTwoPin(tb, "V1", "V", "DC 5", "VCC", "GND", "+", "-");
  AddTwoPin(tb, "R2", "R", "1k", "OUT", "GND");
  WriteDesign(design);
  testkit::WriteWholeFile("site.cfg", "VDD_NAME VCC\nnodes VDD\n");
  for (const std::vector<std::string>& form : std::vector<std::vector<std::string>>{{"-s"}, {"-s", "-n"}}) {
    SCOPED_TRACE(form.size());
    const std::string netlist = Netlist(form, "tb");
    std::smatch r1, v1;
    ASSERT_TRUE(std::regex_search(netlist, r1, std::regex(R"(\nR1 (\S+) )"))) << netlist;
    ASSERT_TRUE(std::regex_search(netlist, v1, std::regex(R"(\nV1 (\S+) )"))) << netlist;
    EXPECT_EQ(r1[1].str(), v1[1].str()) << netlist;
  }
}

// Only regular files are read as the ini file and the -g header: a pipe
// would block the run, a device would never end.
TEST_F(Circuit, APipeOrDeviceIsNoIniOrHeaderFile) {
  DesignBuilder design;
  DesignBuilder::Block tb = design.AddBlock("tb");
  tb.Net("IN").Net("GND", true);
  AddTwoPin(tb, "R1", "R", "1k", "IN", "GND");
  WriteDesign(design);
  ASSERT_EQ(::mkfifo("wirebench.ini", 0600), 0);
  ASSERT_EQ(::mkfifo("header.inc", 0600), 0);
  for (const char* header : {"-gheader.inc", "-g/dev/zero"}) {
    SCOPED_TRACE(header);
    const std::string netlist = Netlist({header}, "tb");
    EXPECT_NE(netlist.find("\nR1 1 0 "), std::string::npos) << netlist;
    EXPECT_EQ(console_, "Warning: No Header File Found \n");
  }
}

}  // namespace
