// A block instance is wired by pin name: a subcircuit call lists its nodes in
// the order of the subcircuit's ports, whatever order the instance lists its
// pins in; ngspice judges the result.
#include <gtest/gtest.h>

#include <regex>
#include <string>
#include <vector>

#include <kelmar/Kelmar.h>
#include <port/process.h>

#include "design_run_fixture.h"
#include "testkit/judges.h"

namespace {

using Kelmar::DesignBuilder;

class PinOrder : public DesignRun {};

// Block `half` (ports A, Y): 1k from A to Y, 1k from Y to ground. Two
// instances in a chain, the second listing its pins the other way round.
void HalfChain(DesignBuilder& design) {
  DesignBuilder::Block half = design.AddBlock("half");
  half.Net("A").Net("Y").Net("GND", true).Port("A", Kelmar::PT_ANALOG, "A").Port("Y", Kelmar::PT_ANALOG, "Y");
  half.AddComp("R1", "resistor").Attr("PREFIX", "R").Attr("ORDER", "VALUE$").Attr("VALUE", "1k").Pin("1", "A").Pin("2", "Y");
  half.AddComp("R2", "resistor").Attr("PREFIX", "R").Attr("ORDER", "VALUE$").Attr("VALUE", "1k").Pin("1", "Y").Pin("2", "GND");
  DesignBuilder::Block tb = design.AddBlock("tb");
  tb.Net("IN").Net("MID").Net("OUT").Net("GND", true);
  tb.AddComp("V1", "vdc").Attr("PREFIX", "V").Attr("ORDER", "VALUE$").Attr("VALUE", "DC 10").Pin("+", "IN").Pin("-", "GND");
  tb.AddComp("RL", "resistor").Attr("PREFIX", "R").Attr("ORDER", "VALUE$").Attr("VALUE", "1k").Pin("1", "OUT").Pin("2", "GND");
  tb.AddInstance("U1", "half").Attr("PREFIX", "X").Pin("A", "IN").Pin("Y", "MID");
  tb.AddInstance("U2", "half").Attr("PREFIX", "X").Pin("Y", "OUT").Pin("A", "MID");
}

struct FormCase {
  const char* name;
  std::vector<std::string> switches;
  const char* spiceinit;  // the compatibility mode ngspice reads the form in
};

class PinOrderForms : public PinOrder, public ::testing::WithParamInterface<FormCase> {};

TEST_P(PinOrderForms, SecondInstanceListingItsPinsTheOtherWayIsWiredByName) {
  SKEDRA_SKIP_WITHOUT_JUDGE("ngspice");
  const FormCase& c = GetParam();
  DesignBuilder design;
  HalfChain(design);
  WriteDesign(design);
  testkit::WriteWholeFile(".spiceinit", c.spiceinit);
  testkit::WriteWholeFile("analysis.inc", ".op\n.control\nrun\nprint v(MID) v(OUT)\n.endc\n");
  std::vector<std::string> switches = c.switches;
  switches.push_back("-n");
  switches.push_back("-q");
  switches.push_back("-ganalysis.inc");
  // The design's answer: MID = 10 * (1k || 2k) / (1k + 1k || 2k) = 3.75 V, OUT half of that.
  for (const bool hierarchical : {false, true}) {
    SCOPED_TRACE(hierarchical ? "-h" : "flat");
    std::vector<std::string> form = switches;
    if (hierarchical) form.push_back("-h");
    const std::string netlist = Netlist(form, "tb");
    if (hierarchical) {
      EXPECT_NE(netlist.find("XU2 MID OUT half"), std::string::npos) << netlist;
    }
    const std::vector<double> values = Simulate(netlist, {"v\\(mid\\)", "v\\(out\\)"});
    ASSERT_EQ(values.size(), 2u);
    EXPECT_NEAR(values[0], 3.75, 1e-3) << netlist;
    EXPECT_NEAR(values[1], 1.25, 1e-3) << netlist;
  }
}

INSTANTIATE_TEST_SUITE_P(Dialects, PinOrderForms,
                         ::testing::Values(FormCase{"PSpice", {"-p"}, "set ngbehavior=ps\n"},
                                           FormCase{"Berkeley", {"-s"}, ""},
                                           FormCase{"Hspice", {"-m"}, "set ngbehavior=hs\n"}),
                         [](const ::testing::TestParamInfo<FormCase>& info) { return info.param.name; });

// Ports C, A, B; three instances listing their pins in three orders, one of
// them without a pin for B and with a pin that names no port. PIN ORDER
// keeps its meaning.
TEST_F(PinOrder, CallsListTheirNodesInPortOrder) {
  DesignBuilder design;
  DesignBuilder::Block tri = design.AddBlock("tri");
  tri.Net("A").Net("B").Net("C").Net("GND", true);
  tri.Port("C", Kelmar::PT_ANALOG, "C").Port("A", Kelmar::PT_ANALOG, "A").Port("B", Kelmar::PT_ANALOG, "B");
  tri.AddComp("R1", "resistor").Attr("PREFIX", "R").Attr("ORDER", "VALUE$").Attr("VALUE", "1k").Pin("1", "A").Pin("2", "C");
  tri.AddComp("R2", "resistor").Attr("PREFIX", "R").Attr("ORDER", "VALUE$").Attr("VALUE", "1k").Pin("1", "B").Pin("2", "C");
  DesignBuilder::Block tb = design.AddBlock("tb");
  tb.Net("A1").Net("B1").Net("C1").Net("A2").Net("B2").Net("C2").Net("A3").Net("C3").Net("Z3").Net("GND", true);
  tb.AddInstance("U1", "tri").Attr("PREFIX", "X").Pin("A", "A1").Pin("B", "B1").Pin("C", "C1");
  tb.AddInstance("U2", "tri").Attr("PREFIX", "X").Pin("B", "B2").Pin("C", "C2").Pin("A", "A2");
  tb.AddInstance("U3", "tri").Attr("PREFIX", "X").Pin("Z", "Z3").Pin("C", "C3").Pin("A", "A3");
  tb.AddInstance("U4", "tri").Attr("PREFIX", "X").Attr("PIN ORDER", "A B C").Pin("C", "C1").Pin("B", "B1").Pin("A", "A1");
  WriteDesign(design);

  const std::string netlist = Netlist({"-n", "-h", "-q"}, "tb");
  EXPECT_NE(netlist.find(".SUBCKT tri C A B\n"), std::string::npos) << netlist;
  EXPECT_NE(netlist.find("\nXU1 C1 A1 B1 tri\n"), std::string::npos) << netlist;
  EXPECT_NE(netlist.find("\nXU2 C2 A2 B2 tri\n"), std::string::npos) << netlist;
  // B has no pin on U3: a fresh node, with the usual note; Z names no port.
  const std::regex third(R"(\nXU3 C3 A3 N\d+ tri\n)");
  EXPECT_TRUE(std::regex_search(netlist, third)) << netlist;
  EXPECT_NE(netlist.find("* Pin XU3.B is not connected\n"), std::string::npos) << netlist;
  EXPECT_NE(netlist.find("*Warning: Pin U3.Z names no port of tri: not connected\n"), std::string::npos) << netlist;
  EXPECT_NE(netlist.find("\nXU4 A1 B1 C1 tri\n"), std::string::npos) << netlist;
}

}  // namespace
