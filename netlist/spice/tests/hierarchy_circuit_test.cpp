// Small hierarchical resistive designs whose voltages are worked out here by
// hand, netlisted in every form (flat and -h; PSpice, Berkeley and HSPICE;
// numbered and named nodes) and solved by ngspice: each netlist must be the
// schematic's circuit.
//
// Every net the test looks at carries a probe at the top level, a resistor
// of 1e12 ohm to ground whose label begins with "RQ": its element line names
// the net's node in whatever form the netlist has.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <regex>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include <kelmar/Kelmar.h>
#include <port/process.h>
#include <port/text.h>

#include "design_run_fixture.h"

namespace {

using Kelmar::DesignBuilder;

struct Form {
  std::string name;
  std::vector<std::string> switches;
  // ngspice's compatibility mode for the dialect (its .spiceinit).
  const char* spiceinit;
};

const std::vector<Form>& Forms() {
  static const std::vector<Form> forms = [] {
    std::vector<Form> all;
    const struct {
      const char* name;
      const char* dialect;
      const char* spiceinit;
    } dialects[] = {{"PSpice", "-p", "set ngbehavior=ps\n"}, {"Berkeley", "-s", ""}, {"Hspice", "-m", "set ngbehavior=hs\n"}};
    for (const auto& dialect : dialects)
      for (const char* mode : {"-f", "-h"})
        for (const bool named : {false, true}) {
          Form form;
          form.name = std::string(dialect.name) + (mode[1] == 'f' ? " flat" : " -h") + (named ? " named" : " numbered");
          form.switches = {dialect.dialect, mode};
          if (named) form.switches.push_back("-n");
          form.spiceinit = dialect.spiceinit;
          all.push_back(form);
        }
    return all;
  }();
  return forms;
}

// One design: its blocks (the testbench "tb" last), the nets to look at and
// their voltages.
struct Case {
  const char* name;
  std::function<void(DesignBuilder&)> build;
  std::vector<std::pair<std::string, double>> expected;
  std::vector<std::string> switches = {};
  // SPICE text the netlist calls but does not define (a stopped block).
  std::string library = {};
  // A text the console must show in every form.
  std::string console = {};
};

void Resistor(DesignBuilder::Block& block, const std::string& label, const std::string& value,
              const std::string& first, const std::string& second) {
  AddTwoPin(block, label, "R", value, first, second);
}

void Source(DesignBuilder::Block& block, const std::string& label, const std::string& volts, const std::string& plus) {
  AddTwoPin(block, label, "V", "DC " + volts, plus, "GND", "+", "-");
}

// A resistor whose two nets the netlister joins (EXCLUDE=SHUNT, under the
// attribute's full name or its short one).
void Shunt(DesignBuilder::Block& block, const std::string& label, const std::string& first, const std::string& second,
           const std::string& attribute = "$$NotCommonProperty_EXCLUDE") {
  block.AddComp(label, "part")
      .Attr("PREFIX", "R")
      .Attr("ORDER", "VALUE$")
      .Attr("VALUE", "5k")
      .Attr(attribute, "shunt")
      .Pin("1", first)
      .Pin("2", second);
}

// The probes of `nets` in the testbench.
void Probes(DesignBuilder::Block& tb, const std::vector<std::string>& nets) {
  for (std::size_t i = 0; i < nets.size(); ++i) Resistor(tb, "RQ" + std::to_string(i), "1e12", nets[i], "GND");
}

// 9 V behind 1k: the testbench's source S feeding IN.
DesignBuilder::Block Bench(DesignBuilder& design, const std::vector<std::string>& nets) {
  DesignBuilder::Block tb = design.AddBlock("tb");
  tb.Net("S").Net("GND", true);
  for (const std::string& net : nets) tb.Net(net);
  Source(tb, "V1", "9", "S");
  Resistor(tb, "RS", "1k", "S", "IN");
  return tb;
}

void PrintTo(const Case& c, std::ostream* out) { *out << c.name; }

std::vector<Case> Cases() {
  std::vector<Case> cases;
  cases.push_back({"DividerOnABusPort",
                   [](DesignBuilder& design) {
                     // Bit 1 of the port reaches OUT through 1k, bit 0 through 3k.
                     DesignBuilder::Block div = design.AddBlock("div2");
                     div.Net("A1").Net("A0").Net("Y").Bus("A[1:0]", {"A1", "A0"}).BusPort("A[1:0]", Kelmar::PT_ANALOG, "A[1:0]");
                     div.Port("Y", Kelmar::PT_ANALOG, "Y");
                     Resistor(div, "R1", "1k", "A1", "Y");
                     Resistor(div, "R2", "3k", "A0", "Y");
                     DesignBuilder::Block tb = design.AddBlock("tb");
                     tb.Net("P3").Net("P2").Net("OUT").Net("GND", true).Bus("B[3:2]", {"P3", "P2"}, 2);
                     Source(tb, "V1", "2", "P3");
                     Source(tb, "V2", "0", "P2");
                     tb.AddInstance("X1", "div2").BusPin("A[1:0]", "B[3:2]").Pin("Y", "OUT");
                     Probes(tb, {"OUT"});
                   },
                   {{"OUT", 1.5}}});
  cases.push_back({"FeedThrough",
                   [](DesignBuilder& design) {
                     design.AddBlock("thru").Net("W").Port("A", Kelmar::PT_ANALOG, "W").Port("B", Kelmar::PT_ANALOG, "W");
                     DesignBuilder::Block tb = Bench(design, {"IN", "OUT"});
                     tb.AddInstance("X1", "thru").Pin("A", "IN").Pin("B", "OUT");
                     Resistor(tb, "RL", "2k", "OUT", "GND");
                     Probes(tb, {"IN", "OUT"});
                   },
                   {{"IN", 6}, {"OUT", 6}}});
  cases.push_back({"ShuntBetweenPorts",
                   [](DesignBuilder& design) {
                     DesignBuilder::Block link = design.AddBlock("link");
                     link.Net("A").Net("B").Port("A", Kelmar::PT_ANALOG, "A").Port("B", Kelmar::PT_ANALOG, "B");
                     Shunt(link, "R9", "A", "B");
                     DesignBuilder::Block tb = Bench(design, {"IN", "OUT"});
                     tb.AddInstance("X1", "link").Pin("A", "IN").Pin("B", "OUT");
                     Resistor(tb, "RL", "2k", "OUT", "GND");
                     Probes(tb, {"IN", "OUT"});
                   },
                   {{"IN", 6}, {"OUT", 6}}});
  cases.push_back({"OpenPin",
                   [](DesignBuilder& design) {
                     // The open pin B leaves M to the two resistors: 2k from IN to ground.
                     DesignBuilder::Block load = design.AddBlock("load");
                     load.Net("A").Net("M").Net("GND", true).Port("A", Kelmar::PT_ANALOG, "A").Port("B", Kelmar::PT_ANALOG, "M");
                     Resistor(load, "R1", "1k", "A", "M");
                     Resistor(load, "R2", "1k", "M", "GND");
                     DesignBuilder::Block tb = Bench(design, {"IN"});
                     tb.AddInstance("X1", "load").Pin("A", "IN").Pin("B", "");
                     Probes(tb, {"IN"});
                   },
                   {{"IN", 6}}});
  cases.push_back({"PortBesideANetOfItsName",
                   [](DesignBuilder& design) {
                     // Port P sits on Q; the net P only has R2 to ground.
                     DesignBuilder::Block side = design.AddBlock("side");
                     side.Net("Q").Net("P").Net("GND", true).Port("P", Kelmar::PT_ANALOG, "Q");
                     Resistor(side, "R1", "2k", "Q", "GND");
                     Resistor(side, "R2", "1k", "P", "GND");
                     DesignBuilder::Block tb = Bench(design, {"IN"});
                     tb.AddInstance("X1", "side").Pin("P", "IN");
                     Probes(tb, {"IN"});
                   },
                   {{"IN", 6}}});
  cases.push_back({"ShuntToGroundAtTheTop",
                   [](DesignBuilder& design) {
                     DesignBuilder::Block tb = Bench(design, {"IN", "L"});
                     Resistor(tb, "RL", "2k", "IN", "L");
                     Shunt(tb, "R9", "L", "GND");
                     Probes(tb, {"IN", "L"});
                   },
                   {{"IN", 6}, {"L", 0}}});
  cases.push_back({"ShuntNamedExcludeInABlock",
                   [](DesignBuilder& design) {
                     DesignBuilder::Block sink = design.AddBlock("sink");
                     sink.Net("A").Net("L").Net("GND", true).Port("A", Kelmar::PT_ANALOG, "A");
                     Resistor(sink, "R1", "2k", "A", "L");
                     Shunt(sink, "R9", "L", "GND", "EXCLUDE");
                     DesignBuilder::Block tb = Bench(design, {"IN"});
                     tb.AddInstance("X1", "sink").Pin("A", "IN");
                     Probes(tb, {"IN"});
                   },
                   {{"IN", 6}}});
  cases.push_back({"ShuntToGroundInABlock",
                   [](DesignBuilder& design) {
                     DesignBuilder::Block sink = design.AddBlock("sink");
                     sink.Net("A").Net("L").Net("GND", true).Port("A", Kelmar::PT_ANALOG, "A");
                     Resistor(sink, "R1", "2k", "A", "L");
                     Shunt(sink, "R9", "L", "GND");
                     DesignBuilder::Block tb = Bench(design, {"IN"});
                     tb.AddInstance("X1", "sink").Pin("A", "IN");
                     Probes(tb, {"IN"});
                   },
                   {{"IN", 6}}});
  cases.push_back({"PortOnAGlobalNet",
                   [](DesignBuilder& design) {
                     // IN and VCC are one net: 2k to ground from the testbench, 2k from the block.
                     DesignBuilder::Block tap = design.AddBlock("tap");
                     tap.Net("VCC", true).Net("GND", true).Port("P", Kelmar::PT_ANALOG, "VCC");
                     Resistor(tap, "R1", "2k", "VCC", "GND");
                     DesignBuilder::Block tb = Bench(design, {"IN"});
                     tb.Net("VCC", true);
                     Resistor(tb, "RL", "2k", "VCC", "GND");
                     tb.AddInstance("X1", "tap").Pin("P", "IN");
                     Probes(tb, {"IN", "VCC"});
                   },
                   {{"IN", 4.5}, {"VCC", 4.5}},
                   {},
                   {},
                   "Warning: Port P of tap is on the global net VCC"});
  cases.push_back({"ShuntAndAliasFlatAsHierarchical",
                   [](DesignBuilder& design) {
                     // A joins B through the shunt; X is named Y by NET_ALIAS.
                     DesignBuilder::Block tb = Bench(design, {"IN", "B", "X", "Y"});
                     tb.NetAttr("X", "NET_ALIAS", "Y");
                     Shunt(tb, "R9", "IN", "B");
                     Resistor(tb, "R2", "1k", "B", "X");
                     Resistor(tb, "R3", "1k", "Y", "GND");
                     Probes(tb, {"IN", "B"});
                   },
                   {{"IN", 6}, {"B", 6}}});
  cases.push_back({"StopLevel",
                   [](DesignBuilder& design) {
                     DesignBuilder::Block half = design.AddBlock("half");
                     half.Net("A").Net("Y").Net("GND", true).Port("A", Kelmar::PT_ANALOG, "A").Port("Y", Kelmar::PT_ANALOG, "Y");
                     Resistor(half, "R1", "5k", "A", "Y");
                     DesignBuilder::Block tb = Bench(design, {"IN", "OUT"});
                     // Pins listed against the port order.
                     tb.AddInstance("X1", "half").Attr("PREFIX", "X").Attr("LEVEL", "LEAF").Pin("Y", "OUT").Pin("A", "IN");
                     Probes(tb, {"IN", "OUT"});
                   },
                   {{"IN", 6}, {"OUT", 3}},
                   {"-lLEAF"},
                   ".SUBCKT half 1 2\nR1 1 2 1k\nR2 2 0 1k\n.ENDS\n"});
  cases.push_back({"CaseTwinNets",
                   [](DesignBuilder& design) {
                     DesignBuilder::Block tb = Bench(design, {"IN", "mid", "MID"});
                     Resistor(tb, "R1", "1k", "IN", "mid");
                     Resistor(tb, "R2", "2k", "mid", "GND");
                     Resistor(tb, "R3", "2k", "IN", "MID");
                     Resistor(tb, "R4", "1k", "MID", "GND");
                     Probes(tb, {"IN", "mid", "MID"});
                   },
                   // IN: 9 V behind 1k into 3k parallel 3k.
                   {{"IN", 5.4}, {"mid", 3.6}, {"MID", 1.8}}});
  cases.push_back({"CaseTwinBlocks",
                   [](DesignBuilder& design) {
                     DesignBuilder::Block lower = design.AddBlock("amp");
                     lower.Net("A").Net("GND", true).Port("A", Kelmar::PT_ANALOG, "A");
                     Resistor(lower, "R1", "2k", "A", "GND");
                     DesignBuilder::Block upper = design.AddBlock("AMP");
                     upper.Net("A").Net("GND", true).Port("A", Kelmar::PT_ANALOG, "A");
                     Resistor(upper, "R1", "1k", "A", "GND");
                     DesignBuilder::Block tb = Bench(design, {"IN", "S2", "OUT"});
                     tb.AddInstance("X1", "amp").Pin("A", "IN");
                     Source(tb, "V2", "9", "S2");
                     Resistor(tb, "RS2", "1k", "S2", "OUT");
                     tb.AddInstance("X2", "AMP").Pin("A", "OUT");
                     Probes(tb, {"IN", "OUT"});
                   },
                   {{"IN", 6}, {"OUT", 4.5}}});
  cases.push_back({"CaseTwinElements",
                   [](DesignBuilder& design) {
                     DesignBuilder::Block tb = Bench(design, {"IN"});
                     Resistor(tb, "R1", "4k", "IN", "GND");
                     Resistor(tb, "r1", "4k", "IN", "GND");
                     tb.AddInstance("U1", "sink").Attr("PREFIX", "X").Pin("A", "IN");
                     tb.AddInstance("u1", "sink").Attr("PREFIX", "X").Pin("A", "IN");
                     DesignBuilder::Block sink = design.AddBlock("sink");
                     sink.Net("A").Net("GND", true).Port("A", Kelmar::PT_ANALOG, "A");
                     Resistor(sink, "R1", "4k", "A", "GND");
                     Probes(tb, {"IN"});
                   },
                   {{"IN", 4.5}}});
  cases.push_back({"OpenPinsApartFromN1",
                   [](DesignBuilder& design) {
                     // B and C stay open: nothing of the block reaches N1.
                     DesignBuilder::Block fan = design.AddBlock("fan");
                     fan.Net("A").Net("B").Net("C").Port("A", Kelmar::PT_ANALOG, "A");
                     fan.Port("B", Kelmar::PT_ANALOG, "B").Port("C", Kelmar::PT_ANALOG, "C");
                     Resistor(fan, "R1", "1k", "A", "B");
                     Resistor(fan, "R2", "1k", "A", "C");
                     DesignBuilder::Block tb = Bench(design, {"IN", "N1", "n0", "T"});
                     tb.AddInstance("X1", "fan").Pin("A", "IN");
                     Source(tb, "V2", "3", "T");
                     Resistor(tb, "RT", "1k", "T", "N1");
                     Resistor(tb, "RN", "1k", "N1", "n0");
                     Resistor(tb, "RM", "1k", "n0", "GND");
                     Probes(tb, {"IN", "N1"});
                   },
                   {{"IN", 9}, {"N1", 2}}});
  return cases;
}

class HierarchyCircuit : public DesignRun, public ::testing::WithParamInterface<Case> {
 protected:
  // The node of the probe on `net` in `netlist`.
  static std::string ProbeNode(const std::string& netlist, std::size_t probe) {
    std::smatch match;
    const std::regex line("\nRQ" + std::to_string(probe) + R"( (\S+) )");
    return std::regex_search(netlist, match, line) ? match[1].str() : std::string();
  }
};

std::string EscapeForRegex(const std::string& text) {
  std::string escaped;
  for (char c : text) {
    if (std::string_view("\\^$.|?*+()[]{}").find(c) != std::string_view::npos) escaped += '\\';
    escaped += c;
  }
  return escaped;
}

TEST_P(HierarchyCircuit, NgspiceSolvesTheSchematicsCircuit) {
  const Case& c = GetParam();
  DesignBuilder design;
  c.build(design);
  WriteDesign(design);
  const bool haveNgspice = port::FindProgram("ngspice").has_value();
  for (const Form& form : Forms()) {
    SCOPED_TRACE(form.name);
    std::vector<std::string> switches = form.switches;
    switches.insert(switches.end(), c.switches.begin(), c.switches.end());
    const std::string netlist = Netlist(switches, "tb");
    ASSERT_FALSE(netlist.empty());
    if (!c.console.empty()) {
      EXPECT_NE(console_.find(c.console), std::string::npos) << console_;
    }
    std::vector<std::string> nodes;
    for (std::size_t i = 0; i < c.expected.size(); ++i) {
      nodes.push_back(ProbeNode(netlist, i));
      ASSERT_FALSE(nodes.back().empty()) << "no probe on " << c.expected[i].first << " in\n" << netlist;
    }
    if (!haveNgspice) continue;
    // The PSpice form marks global nodes with "$G_": ngspice is told they are global.
    std::set<std::string> globals;
    std::smatch match;
    for (auto at = netlist.cbegin(); std::regex_search(at, netlist.cend(), match, std::regex(R"(\$G_\w+)")); at = match[0].second)
      globals.insert(match[0].str());
    testkit::WriteWholeFile(".spiceinit", form.spiceinit);
    std::string deck = netlist + c.library;
    for (const std::string& global : globals) deck += ".global " + global + "\n";
    // ngspice prints the node voltages of the operating point as a table.
    testkit::WriteWholeFile("run.cir", deck + ".op\n.end\n");
    const testkit::ProgramRun run = testkit::RunProgram({"ngspice", "-b", "run.cir"}, folder_);
    EXPECT_EQ(run.exitCode, 0) << run.out << run.err;
    for (std::size_t i = 0; i < c.expected.size(); ++i) {
      double value = 0;
      if (nodes[i] != "0") {
        // Numbered nodes are listed as V(<number>).
        const std::string node = EscapeForRegex(port::Lower(nodes[i]));
        const std::regex row("\n\\s*(" + node + "|V\\(" + node + "\\))" + R"(\s+([-+0-9.eE]+)\s*\n)");
        if (!std::regex_search(run.out, match, row)) {
          ADD_FAILURE() << "no voltage of " << nodes[i] << " in\n" << run.out << run.err << "\nof\n" << deck;
          continue;
        }
        value = std::stod(match[2]);
      }
      EXPECT_NEAR(value, c.expected[i].second, 1e-3) << c.expected[i].first << " at node " << nodes[i] << "\n" << deck;
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Cases, HierarchyCircuit, ::testing::ValuesIn(Cases()),
                         [](const ::testing::TestParamInfo<Case>& info) { return info.param.name; });

}  // namespace

namespace {

// examples/counter_hier: the register block's flip-flops sit on the bits of
// its bus ports D[3:0] and Q[3:0], which the testbench's gates drive and read.
class CounterExample : public DesignRun {};

TEST_F(CounterExample, TheFlipFlopsMeetTheTestbenchsNets) {
  testkit::WriteWholeFile("database/design.json",
                          testkit::ReadWholeFile(std::filesystem::path(SKEDRA_SOURCE_DIR) /
                                                 "examples/counter_hier/database/design.json"));
  const std::string flat = Netlist({"-s", "-f", "-n"}, "counter4_tb");
  for (int bit = 0; bit < 4; ++bit) {
    const std::string b = std::to_string(bit);
    EXPECT_NE(flat.find("\nFXREGF" + b + " D" + b + " CLK Q" + b + " 0\n"), std::string::npos) << flat;
  }
  const std::string hierarchical = Netlist({"-s", "-h", "-n"}, "counter4_tb");
  EXPECT_NE(hierarchical.find("\n.SUBCKT reg4 CLK D3 D2 D1 D0 Q3 Q2 Q1 Q0\nFF0 D0 CLK Q0 0\n"), std::string::npos)
      << hierarchical;
  EXPECT_NE(hierarchical.find("\nXREG CLK D3 D2 D1 D0 Q3 Q2 Q1 Q0 reg4\n"), std::string::npos) << hierarchical;
}

}  // namespace

namespace {

// Flat, a stopped instance stands for everything below it, and only for
// that: another instance of its block is walked.
class FlatStopLevel : public DesignRun {};

TEST_F(FlatStopLevel, LeavesOutOnlyWhatIsBelowTheStoppedInstance) {
  DesignBuilder design;
  DesignBuilder::Block leaf = design.AddBlock("leaf");
  leaf.Net("A").Net("GND", true).Port("A", Kelmar::PT_ANALOG, "A");
  Resistor(leaf, "R7", "1k", "A", "GND");
  DesignBuilder::Block half = design.AddBlock("half");
  half.Net("A").Net("GND", true).Port("A", Kelmar::PT_ANALOG, "A");
  Resistor(half, "R5", "1k", "A", "GND");
  half.AddInstance("XL", "leaf").Pin("A", "A");
  DesignBuilder::Block tb = Bench(design, {"IN", "IN2"});
  tb.AddInstance("X1", "half").Attr("PREFIX", "X").Attr("LEVEL", "LEAF").Pin("A", "IN");
  tb.AddInstance("X2", "half").Pin("A", "IN2");
  WriteDesign(design);
  const std::string netlist = Netlist({"-s", "-f", "-n", "-lLEAF"}, "tb");
  EXPECT_NE(netlist.find("\nX1 IN half"), std::string::npos) << netlist;
  EXPECT_TRUE(std::regex_search(netlist, std::regex("\nR\\S*X2\\S*5 IN2 0 "))) << netlist;
  EXPECT_TRUE(std::regex_search(netlist, std::regex("\nR\\S*X2\\S*XL\\S*7 IN2 0 "))) << netlist;
  EXPECT_FALSE(std::regex_search(netlist, std::regex("\nR\\S*X1"))) << netlist;
}

}  // namespace
