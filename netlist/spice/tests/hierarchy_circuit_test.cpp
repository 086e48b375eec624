// Small hierarchical resistive designs whose voltages are worked out here by
// hand, netlisted in every form (flat and -h; PSpice, Berkeley and HSPICE;
// numbered and named nodes) and solved by ngspice: each netlist must be the
// schematic's circuit.
//
// Every net the test looks at carries a probe at the top level, a resistor
// of 1e12 ohm to ground whose label begins with "RQ": its element line names
// the net's node in whatever form the netlist has.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <map>
#include <random>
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
#include "testkit/judges.h"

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

  // ---- nets joined through a block: one node, with no source between them ----
  // div: 1k from A to Y and 1k from Y to its port G, which sits on ground.
  auto groundDivider = [](DesignBuilder& design) {
    DesignBuilder::Block div = design.AddBlock("div");
    div.Net("A").Net("Y").Net("GND", true).Port("A", Kelmar::PT_ANALOG, "A").Port("Y", Kelmar::PT_ANALOG, "Y");
    div.Port("G", Kelmar::PT_ANALOG, "GND");
    Resistor(div, "R1", "1k", "A", "Y");
    Resistor(div, "R2", "1k", "Y", "GND");
  };
  cases.push_back({"GroundPortCalledWithGround",
                   [groundDivider](DesignBuilder& design) {
                     groundDivider(design);
                     DesignBuilder::Block tb = Bench(design, {"IN", "OUT"});
                     tb.AddInstance("X1", "div").Pin("A", "IN").Pin("Y", "OUT").Pin("G", "GND");
                     Probes(tb, {"IN", "OUT"});
                   },
                   {{"IN", 6}, {"OUT", 3}}});
  cases.push_back({"GroundPortCalledWithAnotherNet",
                   [groundDivider](DesignBuilder& design) {
                     // L is ground through the block: RL from IN to L loads IN.
                     groundDivider(design);
                     DesignBuilder::Block tb = Bench(design, {"IN", "OUT", "L"});
                     tb.AddInstance("X1", "div").Pin("A", "IN").Pin("Y", "OUT").Pin("G", "L");
                     Resistor(tb, "RL", "1k", "IN", "L");
                     Probes(tb, {"IN", "OUT", "L"});
                   },
                   // 1k parallel 2k: IN = 9 * (2/3) / (1 + 2/3).
                   {{"IN", 3.6}, {"OUT", 1.8}, {"L", 0}}});
  cases.push_back({"GlobalPortCalledWithItsNet",
                   [](DesignBuilder& design) {
                     DesignBuilder::Block tap = design.AddBlock("tap");
                     tap.Net("VCC", true).Net("GND", true).Port("P", Kelmar::PT_ANALOG, "VCC");
                     Resistor(tap, "R1", "2k", "VCC", "GND");
                     DesignBuilder::Block tb = Bench(design, {"IN"});
                     tb.Net("VCC", true);
                     Resistor(tb, "RL", "2k", "VCC", "GND");
                     Resistor(tb, "RV", "1k", "IN", "VCC");
                     tb.AddInstance("X1", "tap").Pin("P", "VCC");
                     Probes(tb, {"IN", "VCC"});
                   },
                   // 1k from S to IN, 1k on to VCC, 2k parallel 2k to ground.
                   {{"IN", 6}, {"VCC", 3}}});
  cases.push_back({"InverterChainWithSupplyAndGroundPins",
                   [](DesignBuilder& design) {
                     // Each stage pulls Y to vcc (5 V), to ground and to A, 1k each.
                     DesignBuilder::Block inv = design.AddBlock("inv");
                     inv.Net("A").Net("Y").Net("vcc", true).Net("GND", true);
                     inv.Port("A", Kelmar::PT_ANALOG, "A").Port("Y", Kelmar::PT_ANALOG, "Y");
                     inv.Port("VDD", Kelmar::PT_ANALOG, "vcc").Port("VSS", Kelmar::PT_ANALOG, "GND");
                     Resistor(inv, "RU", "1k", "vcc", "Y");
                     Resistor(inv, "RD", "1k", "Y", "GND");
                     Resistor(inv, "RI", "1k", "A", "Y");
                     DesignBuilder::Block tb = Bench(design, {"IN", "N1", "N2", "OUT"});
                     tb.Net("vcc", true);
                     Source(tb, "V2", "5", "vcc");
                     const char* chain[] = {"IN", "N1", "N2", "OUT"};
                     for (int i = 0; i < 3; ++i)
                       tb.AddInstance("X" + std::to_string(i + 1), "inv")
                           .Pin("A", chain[i])
                           .Pin("Y", chain[i + 1])
                           .Pin("VDD", "vcc")
                           .Pin("VSS", "GND");
                     Probes(tb, {"IN", "N1", "N2", "OUT"});
                   },
                   {{"IN", 888.0 / 142}, {"N1", 249.0 / 71}, {"N2", 197.0 / 71}, {"OUT", 184.0 / 71}}});
  auto feedThrough = [](DesignBuilder& design) {
    design.AddBlock("thru").Net("W").Port("A", Kelmar::PT_ANALOG, "W").Port("B", Kelmar::PT_ANALOG, "W");
  };
  cases.push_back({"FeedThroughOnOneNet",
                   [feedThrough](DesignBuilder& design) {
                     feedThrough(design);
                     DesignBuilder::Block tb = Bench(design, {"IN"});
                     tb.AddInstance("X1", "thru").Pin("A", "IN").Pin("B", "IN");
                     Resistor(tb, "RL", "2k", "IN", "GND");
                     Probes(tb, {"IN"});
                   },
                   {{"IN", 6}}});
  cases.push_back({"FeedThroughWithItsFirstPinOpen",
                   [](DesignBuilder& design) {
                     // W reaches IN through port B alone; 2k from W to ground inside.
                     DesignBuilder::Block thru = design.AddBlock("thru2");
                     thru.Net("W").Net("GND", true).Port("A", Kelmar::PT_ANALOG, "W").Port("B", Kelmar::PT_ANALOG, "W");
                     Resistor(thru, "R1", "2k", "W", "GND");
                     DesignBuilder::Block tb = Bench(design, {"IN"});
                     tb.AddInstance("X1", "thru2").Pin("A", "").Pin("B", "IN");
                     Probes(tb, {"IN"});
                   },
                   {{"IN", 6}}});
  cases.push_back({"FeedThroughsInParallel",
                   [feedThrough](DesignBuilder& design) {
                     feedThrough(design);
                     DesignBuilder::Block tb = Bench(design, {"IN", "OUT"});
                     tb.AddInstance("X1", "thru").Pin("A", "IN").Pin("B", "OUT");
                     tb.AddInstance("X2", "thru").Pin("A", "OUT").Pin("B", "IN");
                     Resistor(tb, "RL", "2k", "OUT", "GND");
                     Probes(tb, {"IN", "OUT"});
                   },
                   {{"IN", 6}, {"OUT", 6}}});
  cases.push_back({"ShuntAcrossAFeedThrough",
                   [feedThrough](DesignBuilder& design) {
                     feedThrough(design);
                     DesignBuilder::Block tb = Bench(design, {"IN", "OUT"});
                     tb.AddInstance("X1", "thru").Pin("A", "IN").Pin("B", "OUT");
                     Shunt(tb, "R9", "OUT", "IN");
                     Resistor(tb, "RL", "2k", "OUT", "GND");
                     Probes(tb, {"IN", "OUT"});
                   },
                   {{"IN", 6}, {"OUT", 6}}});
  cases.push_back({"AliasAcrossAFeedThrough",
                   [feedThrough](DesignBuilder& design) {
                     feedThrough(design);
                     DesignBuilder::Block tb = Bench(design, {"IN", "OUT"});
                     tb.NetAttr("OUT", "NET_ALIAS", "IN");
                     tb.AddInstance("X1", "thru").Pin("A", "IN").Pin("B", "OUT");
                     Resistor(tb, "RL", "2k", "OUT", "GND");
                     Probes(tb, {"IN"});
                   },
                   {{"IN", 6}}});
  cases.push_back({"AliasToAGlobalThatAPortReaches",
                   [](DesignBuilder& design) {
                     // X1 joins IN to VCC through its port; M is named VCC too.
                     DesignBuilder::Block tap = design.AddBlock("tap");
                     tap.Net("VCC", true).Port("P", Kelmar::PT_ANALOG, "VCC");
                     DesignBuilder::Block tb = Bench(design, {"IN", "M"});
                     tb.Net("VCC", true).NetAttr("M", "NET_ALIAS", "VCC");
                     tb.AddInstance("X1", "tap").Pin("P", "IN");
                     Resistor(tb, "RL", "1k", "M", "GND");
                     Resistor(tb, "RV", "1k", "VCC", "GND");
                     Probes(tb, {"IN", "VCC"});
                   },
                   {{"IN", 3}, {"VCC", 3}}});
  cases.push_back({"ChainOfTenBlocksWithAGroundPort",
                   [](DesignBuilder& design) {
                     // lv1 .. lv10, each 10k from A to its port G (on ground)
                     // and the next level on A and G: ten 10k in parallel.
                     for (int level = 10; level >= 1; --level) {
                       DesignBuilder::Block lv = design.AddBlock("lv" + std::to_string(level));
                       lv.Net("A").Net("GND", true).Port("A", Kelmar::PT_ANALOG, "A").Port("G", Kelmar::PT_ANALOG, "GND");
                       Resistor(lv, "R1", "10k", "A", "GND");
                       if (level < 10) lv.AddInstance("X1", "lv" + std::to_string(level + 1)).Pin("A", "A").Pin("G", "GND");
                     }
                     DesignBuilder::Block tb = Bench(design, {"IN"});
                     tb.AddInstance("X1", "lv1").Pin("A", "IN").Pin("G", "GND");
                     Probes(tb, {"IN"});
                   },
                   {{"IN", 4.5}}});
  // div2 of DividerOnABusPort with a load on Y: 1k from A[1] and 3k from A[0].
  auto busDivider = [](DesignBuilder& design) {
    DesignBuilder::Block div = design.AddBlock("div2");
    div.Net("A1").Net("A0").Net("Y").Bus("A[1:0]", {"A1", "A0"}).BusPort("A[1:0]", Kelmar::PT_ANALOG, "A[1:0]");
    div.Port("Y", Kelmar::PT_ANALOG, "Y");
    Resistor(div, "R1", "1k", "A1", "Y");
    Resistor(div, "R2", "3k", "A0", "Y");
  };
  cases.push_back({"OneBitPinOnABusPort",
                   [busDivider](DesignBuilder& design) {
                     // The pin reaches the last bit, A[0]; A[1] is open.
                     busDivider(design);
                     DesignBuilder::Block tb = design.AddBlock("tb");
                     tb.Net("P").Net("OUT").Net("GND", true);
                     Source(tb, "V1", "2", "P");
                     tb.AddInstance("X1", "div2").Pin("A[1:0]", "P").Pin("Y", "OUT");
                     Resistor(tb, "RL", "1k", "OUT", "GND");
                     Probes(tb, {"OUT"});
                   },
                   {{"OUT", 0.5}},
                   {},
                   {},
                   "has 1 nets for the 2 bits of its port: the port's first bit is not connected"});
  cases.push_back({"WiderBusPinOnABusPort",
                   [busDivider](DesignBuilder& design) {
                     // P2 and P1 reach A[1] and A[0]; P3 is left out.
                     busDivider(design);
                     DesignBuilder::Block tb = design.AddBlock("tb");
                     tb.Net("P3").Net("P2").Net("P1").Net("OUT").Net("GND", true).Bus("B[3:1]", {"P3", "P2", "P1"}, 1);
                     Source(tb, "V1", "2", "P3");
                     Source(tb, "V2", "0", "P2");
                     Source(tb, "V3", "8", "P1");
                     tb.AddInstance("X1", "div2").BusPin("A[1:0]", "B[3:1]").Pin("Y", "OUT");
                     Probes(tb, {"OUT"});
                   },
                   {{"OUT", 2}},
                   {},
                   {},
                   "has 3 nets for the 2 bits of its port: the pin's first net is left out"});
  cases.push_back({"BusPinOnAOneBitPort",
                   [](DesignBuilder& design) {
                     // Port A of half meets the bus's last net, P2.
                     DesignBuilder::Block half = design.AddBlock("half");
                     half.Net("A").Net("Y").Net("GND", true).Port("A", Kelmar::PT_ANALOG, "A").Port("Y", Kelmar::PT_ANALOG, "Y");
                     Resistor(half, "R1", "1k", "A", "Y");
                     DesignBuilder::Block tb = design.AddBlock("tb");
                     tb.Net("P3").Net("P2").Net("OUT").Net("GND", true).Bus("B[3:2]", {"P3", "P2"}, 2);
                     Source(tb, "V1", "2", "P3");
                     Source(tb, "V2", "6", "P2");
                     tb.AddInstance("X1", "half").BusPin("A", "B[3:2]").Pin("Y", "OUT");
                     Resistor(tb, "RL", "1k", "OUT", "GND");
                     Probes(tb, {"OUT"});
                   },
                   {{"OUT", 3}},
                   {},
                   {},
                   "has 2 nets for the 1 bits of its port: the pin's first net is left out"});
  cases.push_back({"TwoNetsOnAThreeBitPortMeetItsLastBits",
                   [](DesignBuilder& design) {
                     // As a Verilog connection joins them: P1 on A[1], P0 on
                     // A[0], A[2] open. Y = (6/1k + 0/3k) / (1/1k + 1/3k).
                     DesignBuilder::Block div = design.AddBlock("div3");
                     div.Net("A2").Net("A1").Net("A0").Net("Y").Bus("A[2:0]", {"A2", "A1", "A0"});
                     div.BusPort("A[2:0]", Kelmar::PT_ANALOG, "A[2:0]").Port("Y", Kelmar::PT_ANALOG, "Y");
                     Resistor(div, "R2", "1k", "A2", "Y");
                     Resistor(div, "R1", "1k", "A1", "Y");
                     Resistor(div, "R0", "3k", "A0", "Y");
                     DesignBuilder::Block tb = design.AddBlock("tb");
                     tb.Net("P1").Net("P0").Net("OUT").Net("GND", true).Bus("B[1:0]", {"P1", "P0"});
                     Source(tb, "V1", "6", "P1");
                     Source(tb, "V0", "0", "P0");
                     tb.AddInstance("X1", "div3").BusPin("A[2:0]", "B[1:0]").Pin("Y", "OUT");
                     Probes(tb, {"OUT"});
                   },
                   {{"OUT", 4.5}},
                   {},
                   {},
                   "has 2 nets for the 3 bits of its port: the port's first bit is not connected"});
  // A pin that lists nets A, B on a one-bit port meets it with B, the last,
  // walked, at a stop level and one level down, where B is grounded.
  for (const bool stopped : {false, true}) {
    cases.push_back({stopped ? "NetListOnAOneBitPortAtAStopLevel" : "NetListOnAOneBitPort",
                     [stopped](DesignBuilder& design) {
                       // B is 1k from A (6 V) and 1k to ground inside the block.
                       DesignBuilder::Block load = design.AddBlock("load");
                       load.Net("P").Net("GND", true).Port("P", Kelmar::PT_ANALOG, "P");
                       Resistor(load, "R1", "1k", "P", "GND");
                       DesignBuilder::Block tb = design.AddBlock("tb");
                       tb.Net("A").Net("B").Net("GND", true);
                       Source(tb, "V1", "6", "A");
                       Resistor(tb, "RB", "1k", "A", "B");
                       DesignBuilder::Comp call = tb.AddInstance("U1", "load");
                       if (stopped) call.Attr("PREFIX", "X").Attr("LEVEL", "LEAF");
                       call.NetsPin("P", {"A", "B"});
                       Probes(tb, {"A", "B"});
                     },
                     {{"A", 6}, {"B", 3}},
                     stopped ? std::vector<std::string>{"-lLEAF"} : std::vector<std::string>{},
                     stopped ? ".SUBCKT load 1\nR1 1 0 1k\n.ENDS\n" : "",
                     "*Warning: Pin U1.P has 2 nets for the 1 bits of its port: the pin's first net is left out"});
  }
  cases.push_back({"NetListOnAOneBitGroundPortOneLevelDown",
                   [](DesignBuilder& design) {
                     // tie's port is on ground: B, the last net of the pin,
                     // is grounded, so OUT is; IN is 9 V behind 1k over 1k.
                     design.AddBlock("tie").Net("GND", true).Port("P", Kelmar::PT_ANALOG, "GND");
                     DesignBuilder::Block mid = design.AddBlock("mid");
                     mid.Net("A").Net("B").Port("A", Kelmar::PT_ANALOG, "A").Port("B", Kelmar::PT_ANALOG, "B");
                     mid.AddInstance("XT", "tie").NetsPin("P", {"A", "B"});
                     DesignBuilder::Block tb = Bench(design, {"IN", "OUT"});
                     tb.AddInstance("X1", "mid").Pin("A", "IN").Pin("B", "OUT");
                     Resistor(tb, "RL", "1k", "IN", "OUT");
                     Probes(tb, {"IN", "OUT"});
                   },
                   {{"IN", 4.5}, {"OUT", 0}},
                   {},
                   {},
                   "*Warning: Pin XT.P has 2 nets for the 1 bits of its port: the pin's first net is left out"});
  cases.push_back({"StopLevelWithoutPrefixIsLeftOutWithAWarning",
                   [](DesignBuilder& design) {
                     DesignBuilder::Block half = design.AddBlock("half");
                     half.Net("A").Net("GND", true).Port("A", Kelmar::PT_ANALOG, "A");
                     Resistor(half, "R1", "1k", "A", "GND");
                     DesignBuilder::Block tb = Bench(design, {"IN"});
                     Resistor(tb, "RL", "2k", "IN", "GND");
                     tb.AddInstance("X1", "half").Attr("LEVEL", "LEAF").Pin("A", "IN");
                     Probes(tb, {"IN"});
                   },
                   {{"IN", 6}},
                   {"-lLEAF"},
                   {},
                   "*Warning: Skipping Component X1 of half: an instance at a stop level needs a PREFIX attribute for its "
                   "element name"});

  // ---- shunts, aliases and global nets as one union ----
  cases.push_back({"ThreeShuntsToAHub",
                   [](DesignBuilder& design) {
                     DesignBuilder::Block tb = Bench(design, {"IN", "H", "A", "B", "C"});
                     Shunt(tb, "S1", "A", "H");
                     Shunt(tb, "S2", "B", "H");
                     Shunt(tb, "S3", "C", "H");
                     Resistor(tb, "RA", "1k", "IN", "A");
                     Resistor(tb, "RB", "2k", "B", "GND");
                     Resistor(tb, "RC", "2k", "C", "GND");
                     Probes(tb, {"IN", "H", "C"});
                   },
                   {{"IN", 6}, {"H", 3}, {"C", 3}}});
  cases.push_back({"GroundThenAnotherNetShuntedToOneNet",
                   [](DesignBuilder& design) {
                     DesignBuilder::Block tb = Bench(design, {"IN", "L", "W"});
                     Shunt(tb, "S1", "GND", "L");
                     Shunt(tb, "S2", "W", "L");
                     Resistor(tb, "RW", "1k", "IN", "W");
                     Probes(tb, {"IN", "W", "L"});
                   },
                   {{"IN", 4.5}, {"W", 0}, {"L", 0}}});
  for (const bool agndFirst : {true, false}) {
    cases.push_back({agndFirst ? "GroundTieAgndFirst" : "GroundTieGndFirst",
                     [agndFirst](DesignBuilder& design) {
                       // R1 in the block goes to AGND, which the testbench ties to ground.
                       DesignBuilder::Block load = design.AddBlock("load");
                       load.Net("A").Net("AGND", true).Port("A", Kelmar::PT_ANALOG, "A");
                       Resistor(load, "R1", "1k", "A", "AGND");
                       DesignBuilder::Block tb = Bench(design, {"IN"});
                       tb.Net("AGND", true);
                       Shunt(tb, "S1", agndFirst ? "AGND" : "GND", agndFirst ? "GND" : "AGND");
                       tb.AddInstance("X1", "load").Pin("A", "IN");
                       Probes(tb, {"IN"});
                     },
                     {{"IN", 4.5}}});
  }
  cases.push_back({"SupplyTieReachesIntoBlocks",
                   [](DesignBuilder& design) {
                     // The block's VDD is the testbench's VCC: 1k from IN, 1k to ground.
                     DesignBuilder::Block pull = design.AddBlock("pull");
                     pull.Net("A").Net("VDD", true).Port("A", Kelmar::PT_ANALOG, "A");
                     Resistor(pull, "R1", "1k", "A", "VDD");
                     DesignBuilder::Block tb = Bench(design, {"IN"});
                     tb.Net("VCC", true).Net("VDD", true);
                     Shunt(tb, "S1", "VCC", "VDD");
                     Resistor(tb, "RV", "1k", "VCC", "GND");
                     tb.AddInstance("X1", "pull").Pin("A", "IN");
                     Probes(tb, {"IN", "VCC"});
                   },
                   {{"IN", 6}, {"VCC", 3}}});
  cases.push_back({"ShuntInABlockToAGlobalNet",
                   [](DesignBuilder& design) {
                     // A is VCC inside the block: 2k to ground there, 2k at the top.
                     DesignBuilder::Block tie = design.AddBlock("tie");
                     tie.Net("A").Net("VCC", true).Net("GND", true).Port("A", Kelmar::PT_ANALOG, "A");
                     Shunt(tie, "S1", "A", "VCC");
                     Resistor(tie, "R1", "2k", "VCC", "GND");
                     DesignBuilder::Block tb = Bench(design, {"IN"});
                     tb.Net("VCC", true);
                     Resistor(tb, "RV", "2k", "VCC", "GND");
                     tb.AddInstance("X1", "tie").Pin("A", "IN");
                     Probes(tb, {"IN", "VCC"});
                   },
                   {{"IN", 4.5}, {"VCC", 4.5}}});
  cases.push_back({"AliasWithAShunt",
                   [](DesignBuilder& design) {
                     // X is named Y, and shunted to Z: X, Y and Z are one net.
                     DesignBuilder::Block tb = Bench(design, {"IN", "X", "Y", "Z"});
                     tb.NetAttr("X", "NET_ALIAS", "Y");
                     Shunt(tb, "S1", "X", "Z");
                     Resistor(tb, "RZ", "1k", "IN", "Z");
                     Resistor(tb, "RY", "1k", "Y", "GND");
                     Probes(tb, {"IN", "Y"});
                   },
                   {{"IN", 6}, {"Y", 3}}});
  cases.push_back({"GlobalNetsApartByCase",
                   [](DesignBuilder& design) {
                     // VCC (5 V) and vcc (2 V) meet OUT through 1k each, inside a
                     // block, on its own net V0 (which vcc's renamed node never is).
                     DesignBuilder::Block both = design.AddBlock("both");
                     both.Net("V0").Net("VCC", true).Net("vcc", true).Port("A", Kelmar::PT_ANALOG, "V0");
                     Resistor(both, "R1", "1k", "V0", "VCC");
                     Resistor(both, "R2", "1k", "V0", "vcc");
                     DesignBuilder::Block tb = design.AddBlock("tb");
                     tb.Net("OUT").Net("VCC", true).Net("vcc", true).Net("GND", true);
                     Source(tb, "V1", "5", "VCC");
                     Source(tb, "V2", "2", "vcc");
                     tb.AddInstance("X1", "both").Pin("A", "OUT");
                     Probes(tb, {"OUT"});
                   },
                   {{"OUT", 3.5}}});
  // ---- a join after an alias, global and local case twins, aliases to globals ----
  for (const bool throughBlock : {false, true})
    for (const bool otherFirst : {true, false}) {
      static const char* const kNames[2][2] = {{"AliasThenShuntAliasedPinFirst", "AliasThenShuntOtherPinFirst"},
                                                {"AliasThenFeedThroughAliasedPinFirst", "AliasThenFeedThroughOtherPinFirst"}};
      cases.push_back({kNames[throughBlock][otherFirst],
                       [throughBlock, otherFirst](DesignBuilder& design) {
                         // IN1 is named T1, and joined to K: IN1, T1 and K are one
                         // net, 2k to ground at T1 and 2k at K, 1k from S.
                         if (throughBlock)
                           design.AddBlock("thru").Net("W").Port("A", Kelmar::PT_ANALOG, "W").Port("B", Kelmar::PT_ANALOG, "W");
                         DesignBuilder::Block tb = design.AddBlock("tb");
                         tb.Net("S").Net("IN1").Net("T1").Net("K").Net("GND", true).NetAttr("IN1", "NET_ALIAS", "T1");
                         Source(tb, "V1", "9", "S");
                         Resistor(tb, "RS", "1k", "S", "IN1");
                         const std::string first = otherFirst ? "K" : "IN1";
                         const std::string second = otherFirst ? "IN1" : "K";
                         if (throughBlock)
                           tb.AddInstance("X1", "thru").Pin("A", first).Pin("B", second);
                         else
                           Shunt(tb, "S1", first, second);
                         Resistor(tb, "RT", "2k", "T1", "GND");
                         Resistor(tb, "RK", "2k", "K", "GND");
                         Probes(tb, {"IN1", "T1", "K"});
                       },
                       {{"IN1", 4.5}, {"T1", 4.5}, {"K", 4.5}}});
    }
  cases.push_back({"GlobalCaseTwinsBesideALocalNet",
                   [](DesignBuilder& design) {
                     // V0 is a net of its own between VCC (5 V) and ground; OUT
                     // between vcc (2 V) and ground.
                     DesignBuilder::Block tb = design.AddBlock("tb");
                     tb.Net("V0").Net("OUT").Net("VCC", true).Net("vcc", true).Net("GND", true);
                     Source(tb, "V1", "5", "VCC");
                     Source(tb, "V2", "2", "vcc");
                     Resistor(tb, "R1", "1k", "VCC", "V0");
                     Resistor(tb, "R2", "1k", "V0", "GND");
                     Resistor(tb, "R3", "1k", "vcc", "OUT");
                     Resistor(tb, "R4", "1k", "OUT", "GND");
                     Probes(tb, {"V0", "OUT", "VCC", "vcc"});
                   },
                   {{"V0", 2.5}, {"OUT", 1}, {"VCC", 5}, {"vcc", 2}}});
  for (const bool inABlock : {false, true}) {
    cases.push_back({inABlock ? "LocalCaseTwinsInABlockBesideAGlobal" : "LocalCaseTwinsBesideAGlobal",
                     [inABlock](DesignBuilder& design) {
                       // W and w are two nets, w's node renamed; W0 is a global
                       // net at 5 V that w never meets. W is 1k from W0, 1k to
                       // ground; w only 1k to ground.
                       DesignBuilder::Block tb = design.AddBlock(inABlock ? "blk" : "tb");
                       tb.Net("W").Net("w").Net("GND", true);
                       Resistor(tb, "R1", "1k", "W", "GND");
                       Resistor(tb, "R2", "1k", "w", "GND");
                       if (inABlock) {
                         tb.Port("A", Kelmar::PT_ANALOG, "W").Port("B", Kelmar::PT_ANALOG, "w");
                         tb = design.AddBlock("tb");
                         tb.Net("W").Net("w").Net("GND", true);
                         tb.AddInstance("X1", "blk").Pin("A", "W").Pin("B", "w");
                       }
                       tb.Net("W0", true);
                       Source(tb, "V1", "5", "W0");
                       Resistor(tb, "R3", "1k", "W0", "W");
                       Probes(tb, {"W", "w"});
                     },
                     {{"W", 2.5}, {"w", 0}}});
  }
  for (const bool portBelow : {false, true}) {
    cases.push_back({portBelow ? "AliasToAGlobalTheBlockDoesNotHoldBesideItsPortTie" : "AliasToAGlobalTheBlockDoesNotHold",
                     [portBelow](DesignBuilder& design) {
                       // L is named VDD, a global net of the testbench (5 V) that
                       // the block does not hold: L stays the block's, 1k to
                       // ground. Below, a port two levels down ties M to VDD.
                       if (portBelow) {
                         design.AddBlock("tie").Net("VDD", true).Port("P", Kelmar::PT_ANALOG, "VDD");
                         DesignBuilder::Block mid = design.AddBlock("mid");
                         mid.Net("Q").Port("A", Kelmar::PT_ANALOG, "Q");
                         mid.AddInstance("XT", "tie").Pin("P", "Q");
                       }
                       DesignBuilder::Block blk = design.AddBlock("blk");
                       blk.Net("L").Net("M").Net("GND", true).NetAttr("L", "NET_ALIAS", "VDD").Port("A", Kelmar::PT_ANALOG, "L");
                       Resistor(blk, "R1", "1k", "L", "GND");
                       Resistor(blk, "R2", "1k", "M", "GND");
                       if (portBelow) blk.AddInstance("XM", "mid").Pin("A", "M");
                       DesignBuilder::Block tb = Bench(design, {"IN"});
                       tb.Net("VDD", true);
                       Source(tb, "V2", "5", "VDD");
                       tb.AddInstance("X1", "blk").Pin("A", "IN");
                       Probes(tb, {"IN", "VDD"});
                     },
                     {{"IN", 4.5}, {"VDD", 5}}});
  }
  cases.push_back({"AliasToAGlobalTheBlockDoesNotHoldBesideARenamedTwin",
                   [](DesignBuilder& design) {
                     // L is named VDD, which the block does not hold; the
                     // testbench's Vdd (2 V), VDD's case twin, takes the node V0:
                     // L's own node is named apart from it, and the warning says so.
                     DesignBuilder::Block blk = design.AddBlock("blk");
                     blk.Net("L").Net("GND", true).NetAttr("L", "NET_ALIAS", "VDD").Port("A", Kelmar::PT_ANALOG, "L");
                     Resistor(blk, "R1", "1k", "L", "GND");
                     DesignBuilder::Block tb = Bench(design, {"IN"});
                     tb.Net("VDD", true).Net("Vdd", true);
                     Source(tb, "V2", "5", "VDD");
                     Source(tb, "V3", "2", "Vdd");
                     tb.AddInstance("X1", "blk").Pin("A", "IN");
                     Probes(tb, {"IN", "VDD", "Vdd"});
                   },
                   {{"IN", 4.5}, {"VDD", 5}, {"Vdd", 2}},
                   {},
                   {},
                   "Warning: Net VDD of blk is not the global net VDD, which the block does not hold: it is named V1\n"});
  cases.push_back({"AliasThenShuntWrittenByPinName",
                   [](DesignBuilder& design) {
                     // As AliasThenShuntOtherPinFirst, every element writing its
                     // nodes by pin name (ORDER "1[ 2[", no pin list): the
                     // dictionary still lists IN1 and T1 at K's node.
                     auto byName = [](DesignBuilder::Block& block, const std::string& label, const std::string& prefix,
                                      const std::string& value, const std::string& first, const std::string& second) {
                       block.AddComp(label, "part")
                           .Attr("PREFIX", prefix)
                           .Attr("ORDER", "1[ 2[ VALUE$")
                           .Attr("NO_PINS", "1")
                           .Attr("VALUE", value)
                           .Pin("1", first)
                           .Pin("2", second);
                     };
                     DesignBuilder::Block tb = design.AddBlock("tb");
                     tb.Net("S").Net("IN1").Net("T1").Net("K").Net("GND", true).NetAttr("IN1", "NET_ALIAS", "T1");
                     byName(tb, "V1", "V", "DC 9", "S", "GND");
                     byName(tb, "RS", "R", "1k", "S", "IN1");
                     Shunt(tb, "S1", "K", "IN1");
                     byName(tb, "RT", "R", "2k", "T1", "GND");
                     byName(tb, "RK", "R", "2k", "K", "GND");
                     const std::vector<std::string> probed = {"IN1", "T1", "K"};
                     for (std::size_t i = 0; i < probed.size(); ++i)
                       byName(tb, "RQ" + std::to_string(i), "R", "1e12", probed[i], "GND");
                   },
                   {{"IN1", 4.5}, {"T1", 4.5}, {"K", 4.5}}});
  return cases;
}

std::string EscapeForRegex(const std::string& text) {
  std::string escaped;
  for (char c : text) {
    if (std::string_view("\\^$.|?*+()[]{}").find(c) != std::string_view::npos) escaped += '\\';
    escaped += c;
  }
  return escaped;
}

// Netlists a case in every form and lets ngspice solve each netlist.
class CircuitRun : public DesignRun {
 protected:
  // The node of the probe on `net` in `netlist`.
  static std::string ProbeNode(const std::string& netlist, std::size_t probe) {
    std::smatch match;
    const std::regex line("\nRQ" + std::to_string(probe) + R"( (\S+) )");
    return std::regex_search(netlist, match, line) ? match[1].str() : std::string();
  }

  void SolveInEveryForm(const Case& c) {
    DesignBuilder design;
    c.build(design);
    WriteDesign(design);
    SKEDRA_SKIP_WITHOUT_JUDGE("ngspice");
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
      // Every probed net is in the top level's dictionary under the name the
      // user gave it, whatever name its node took.
      const std::size_t dictionary = netlist.rfind("\n* Dictionary ");
      ASSERT_NE(dictionary, std::string::npos) << netlist;
      for (std::size_t i = 0; i < c.expected.size(); ++i) {
        const std::string& label = c.expected[i].first;
        if (label == nodes[i]) continue;
        // The post-processing pass may close up the blanks around "=".
        const std::regex entry("\n\\* " + EscapeForRegex(label) + " ?= ?" + EscapeForRegex(nodes[i]) + "\n");
        EXPECT_TRUE(std::regex_search(netlist.cbegin() + static_cast<std::ptrdiff_t>(dictionary), netlist.cend(), entry))
            << label << " at node " << nodes[i] << " is not in the dictionary of\n" << netlist;
      }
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
      // A join written as a source shorts it or closes a loop of sources.
      for (const char* complaint : {"singular", "shorted", "rror"}) {
        EXPECT_EQ(run.out.find(complaint), std::string::npos) << run.out << "\nof\n" << deck;
        EXPECT_EQ(run.err.find(complaint), std::string::npos) << run.err << "\nof\n" << deck;
      }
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
};

class HierarchyCircuit : public CircuitRun, public ::testing::WithParamInterface<Case> {};

TEST_P(HierarchyCircuit, NgspiceSolvesTheSchematicsCircuit) { SolveInEveryForm(GetParam()); }

INSTANTIATE_TEST_SUITE_P(Cases, HierarchyCircuit, ::testing::ValuesIn(Cases()),
                         [](const ::testing::TestParamInfo<Case>& info) { return info.param.name; });

// ---- random hierarchies against a flat reference ----
//
// A random design of resistor blocks with the shapes that join nets: two
// ports on one net, ports on ground and on global nets, pins left open,
// shunts and NET_ALIAS among local and global nets (an alias joined again by
// a shunt or a port, an alias to a global net the block does not hold),
// global nets whose names differ only in case beside local nets named as a
// renamed one would be (V0, v0), the same block placed more than once, bus
// ports, pins that list nets for ports of every width, and calls of a block
// at a stop level (its circuit given as SPICE text). The design is kept as a
// plain description; the design file
// is written from it, and the expected voltages are worked out from it
// directly (every instance flattened, joined nets unioned, the node
// equations solved), with nothing of the netlister.

struct RandomBlock {
  struct Resistance {
    std::string a, b;
    double ohms;
  };
  struct Instance {
    std::string label;
    std::size_t block;
    std::vector<std::string> pins;  // the net on each port of the child, "" for an open pin
    // The nets a pin lists instead, per port (none: the net of `pins`).
    std::vector<std::vector<std::string>> lists = {};
    bool stopped = false;  // a call of the stop-level block, not of `block`
  };
  std::string name;
  std::vector<std::string> nets;     // local nets
  std::vector<std::string> globals;  // global nets used (GND always)
  std::vector<std::pair<std::string, std::string>> ports;  // name, net (a bus port: its bus)
  std::vector<std::vector<std::string>> busMembers;  // per port: a bus port's nets, first bit first
  std::vector<Resistance> resistors;
  std::vector<std::pair<std::string, std::string>> shunts;
  std::vector<std::pair<std::string, std::string>> aliases;  // net, its NET_ALIAS
  std::vector<Instance> instances;
};

class RandomDesign {
 public:
  explicit RandomDesign(unsigned seed) : rng_(seed) { Generate(); }

  void Build(DesignBuilder& design) const {
    DesignBuilder::Block stop = design.AddBlock(stop_.name);
    for (const std::string& net : stop_.nets) stop.Net(net);
    BuildPorts(stop, stop_);
    for (const RandomBlock& spec : blocks_) {
      DesignBuilder::Block block = design.AddBlock(spec.name);
      for (const std::string& net : spec.nets) block.Net(net);
      for (const std::string& global : spec.globals) block.Net(global, true);
      for (const auto& [net, alias] : spec.aliases) block.NetAttr(net, "NET_ALIAS", alias);
      BuildPorts(block, spec);
      if (&spec == &blocks_.back()) Source(block, "V1", "9", "S");
      std::size_t number = 0;
      for (const RandomBlock::Resistance& r : spec.resistors)
        Resistor(block, "R" + std::to_string(++number), std::to_string(r.ohms), r.a, r.b);
      for (const auto& [a, b] : spec.shunts) Shunt(block, "R" + std::to_string(++number), a, b);
      for (const RandomBlock::Instance& instance : spec.instances) {
        const RandomBlock& child = instance.stopped ? stop_ : blocks_[instance.block];
        DesignBuilder::Comp comp = block.AddInstance(instance.label, child.name);
        if (instance.stopped) comp.Attr("PREFIX", "X").Attr("LEVEL", "LEAF");
        for (std::size_t pin = 0; pin < instance.pins.size(); ++pin) {
          if (pin < instance.lists.size() && !instance.lists[pin].empty())
            comp.NetsPin(child.ports[pin].first, instance.lists[pin]);
          else
            comp.Pin(child.ports[pin].first, instance.pins[pin]);
        }
      }
      if (&spec == &blocks_.back()) Probes(block, probes_);
    }
  }

  // The voltages of the testbench's probed nets, by the flat reference.
  std::vector<std::pair<std::string, double>> Expected() const {
    Flat flat;
    Flatten(flat);
    std::vector<std::pair<std::string, std::string>> probes;
    for (const std::string& probe : probes_) probes.emplace_back(probe, Key(blocks_.back(), "", probe));
    return flat.Solve(probes);
  }

  // The SPICE text of the stop-level block.
  const std::string& Library() const { return library_; }

 private:
  static void BuildPorts(DesignBuilder::Block block, const RandomBlock& spec) {
    for (std::size_t port = 0; port < spec.ports.size(); ++port) {
      const auto& [name, net] = spec.ports[port];
      if (port < spec.busMembers.size() && !spec.busMembers[port].empty())
        block.Bus(net, spec.busMembers[port]).BusPort(name, Kelmar::PT_ANALOG, net);
      else
        block.Port(name, Kelmar::PT_ANALOG, net);
    }
  }

  // The nets of each bit of a port, first bit first.
  static std::vector<std::string> PortNets(const RandomBlock& block, std::size_t port) {
    if (port < block.busMembers.size() && !block.busMembers[port].empty()) return block.busMembers[port];
    return {block.ports[port].second};
  }

  // The nets a pin lists, in its order (none for an open pin).
  static std::vector<std::string> PinNets(const RandomBlock::Instance& instance, std::size_t port) {
    if (port < instance.lists.size() && !instance.lists[port].empty()) return instance.lists[port];
    if (instance.pins[port].empty()) return {};
    return {instance.pins[port]};
  }

  // `count` different nets of `from`.
  std::vector<std::string> Distinct(const std::vector<std::string>& from, std::size_t count) {
    std::vector<std::string> left = from;
    std::vector<std::string> picked;
    while (picked.size() < count && !left.empty()) {
      const std::size_t at = static_cast<std::size_t>(Below(static_cast<int>(left.size())));
      picked.push_back(left[at]);
      left.erase(left.begin() + static_cast<std::ptrdiff_t>(at));
    }
    return picked;
  }

  // A bus port of two or three bits on nets of the block.
  void AddBusPort(RandomBlock& block) {
    const std::size_t width = static_cast<std::size_t>(2 + Below(2));
    const std::string name = "Q" + std::to_string(block.ports.size()) + "[" + std::to_string(width - 1) + ":0]";
    block.busMembers.resize(block.ports.size());
    block.busMembers.push_back(Distinct(AllNets(block), width));
    block.ports.emplace_back(name, name);
  }

  // Some pins of an instance list nets instead of naming one: one to the
  // port's width and one more, on a port of any width.
  void ListNets(RandomBlock::Instance& instance, const RandomBlock& child, const std::vector<std::string>& nets) {
    instance.lists.resize(instance.pins.size());
    for (std::size_t port = 0; port < instance.pins.size(); ++port) {
      const std::size_t bits = PortNets(child, port).size();
      if (instance.pins[port].empty() || !Chance(bits > 1 ? 70 : 25)) continue;
      instance.lists[port] = Distinct(nets, static_cast<std::size_t>(1 + Below(static_cast<int>(bits) + 1)));
    }
  }

  // The block that is only called at a stop level: ports of one to three
  // bits, each bit 1k to 3k to ground and 2k to the next bit in its SPICE text.
  void MakeStopBlock() {
    stop_.name = "stop";
    std::size_t bits = 0;
    for (int p = 1 + Below(3); p > 0; --p) {
      const std::size_t width = static_cast<std::size_t>(1 + Below(3));
      const std::string port = "P" + std::to_string(stop_.ports.size());
      std::vector<std::string> members;
      for (std::size_t bit = 0; bit < width; ++bit) {
        members.push_back(port + "_" + std::to_string(bit));
        stop_.nets.push_back(members.back());
      }
      if (width == 1) {
        stop_.ports.emplace_back(port, members.front());
        stop_.busMembers.emplace_back();
      } else {
        const std::string bus = port + "[" + std::to_string(width - 1) + ":0]";
        stop_.ports.emplace_back(bus, bus);
        stop_.busMembers.push_back(members);
      }
      bits += width;
    }
    // Its nodes are named, not numbered: a numbered netlist's ".global 2"
    // would make a node 2 of the text global.
    library_ = ".SUBCKT stop";
    for (std::size_t bit = 1; bit <= bits; ++bit) library_ += " s" + std::to_string(bit);
    library_ += "\n";
    for (std::size_t bit = 1; bit <= bits; ++bit) {
      stopResistors_.push_back({std::to_string(bit), "0", 1000.0 * static_cast<double>(1 + bit % 3)});
      if (bit < bits) stopResistors_.push_back({std::to_string(bit), std::to_string(bit + 1), 2000});
    }
    std::size_t number = 0;
    for (const RandomBlock::Resistance& r : stopResistors_)
      library_ += "R" + std::to_string(++number) + " s" + r.a + " " + (r.b == "0" ? r.b : "s" + r.b) + " " +
                  std::to_string(r.ohms) + "\n";
    library_ += ".ENDS\n";
  }

  // A call of the stop-level block among the block's instances.
  void AddStopInstance(RandomBlock& block, const std::vector<std::string>& nets) {
    RandomBlock::Instance instance;
    instance.label = "XS" + std::to_string(block.instances.size() + 1);
    instance.stopped = true;
    for (std::size_t pin = 0; pin < stop_.ports.size(); ++pin)
      instance.pins.push_back(Chance(15) ? std::string() : Pick(nets));
    ListNets(instance, stop_, nets);
    block.instances.push_back(std::move(instance));
  }

  int Below(int n) { return static_cast<int>(rng_() % static_cast<unsigned>(n)); }
  bool Chance(int percent) { return Below(100) < percent; }
  template <typename T>
  const T& Pick(const std::vector<T>& items) {
    return items[static_cast<std::size_t>(Below(static_cast<int>(items.size())))];
  }
  double Ohms() { return 1000.0 * (1 + Below(9)); }

  // The nets of a block, local and global, that joins may take.
  static std::vector<std::string> AllNets(const RandomBlock& block) {
    std::vector<std::string> all = block.nets;
    all.insert(all.end(), block.globals.begin(), block.globals.end());
    return all;
  }

  void Generate() {
    MakeStopBlock();
    const std::vector<std::string> kGlobals = {"VCC", "VDD", "vcc", "Vdd", "AGND"};
    // Local nets named as a renamed case twin's node would be.
    const std::vector<std::string> kClashing = {"V0", "v0", "V1", "A0"};
    const int childBlocks = 1 + Below(4);
    for (int b = 0; b <= childBlocks; ++b) {
      const bool top = b == childBlocks;
      RandomBlock block;
      block.name = top ? "tb" : "blk" + std::to_string(b);
      const int locals = 2 + Below(3);
      for (int n = 0; n < locals; ++n) block.nets.push_back((top ? "T" : "N") + std::to_string(n));
      for (const std::string& clashing : kClashing)
        if (Chance(15)) block.nets.push_back(clashing);
      block.globals.push_back("GND");
      for (const std::string& global : kGlobals)
        if (Chance(35)) block.globals.push_back(global);
      const std::vector<std::string> all = AllNets(block);
      // Every net has a way to ground: a resistor from each (GND aside).
      for (const std::string& net : all)
        if (net != "GND") block.resistors.push_back({net, "GND", Ohms() * 10});
      for (int r = Below(4); r > 0; --r) {
        const std::string& a = Pick(all);
        const std::string& b2 = Pick(all);
        if (a != b2) block.resistors.push_back({a, b2, Ohms()});
      }
      for (int s = Below(3); s > 0; --s) {
        const std::string& a = Pick(all);
        const std::string& b2 = Pick(all);
        if (a != b2) block.shunts.emplace_back(a, b2);
      }
      // Aliases, before the joins that meet them: to another net of the
      // block, to a global net it holds or one it does not, to a new name.
      std::set<std::string> aliased;
      for (int a = Chance(50) ? 1 + Below(3) : 0; a > 0; --a) {
        const std::string& net = Pick(block.nets);
        std::string alias;
        switch (Below(4)) {
          case 0: alias = Pick(all); break;
          case 1: alias = Pick(kGlobals); break;
          case 2: alias = Pick(block.nets); break;
          default: alias = "Y" + std::to_string(Below(2)); break;
        }
        if (alias != net && aliased.insert(net).second) block.aliases.emplace_back(net, alias);
      }
      // A shunt from an aliased net, either pin first.
      if (!block.aliases.empty() && Chance(50)) {
        const std::string& net = Pick(block.aliases).first;
        const std::string& other = Pick(all);
        if (other != net) {
          if (Chance(50))
            block.shunts.emplace_back(net, other);
          else
            block.shunts.emplace_back(other, net);
        }
      }
      for (int i = Below(3) + (top ? 1 : 0); i > 0 && b > 0; --i) {
        RandomBlock::Instance instance;
        instance.label = "X" + std::to_string(block.instances.size() + 1);
        instance.block = static_cast<std::size_t>(Below(b));
        for (std::size_t pin = 0; pin < blocks_[instance.block].ports.size(); ++pin)
          instance.pins.push_back(Chance(15) ? std::string() : Pick(all));
        ListNets(instance, blocks_[instance.block], all);
        block.instances.push_back(std::move(instance));
      }
      if (Chance(30)) AddStopInstance(block, all);
      if (top) {
        // The source: 9 V behind 1k into IN; S is joined to nothing else.
        block.nets.push_back("S");
        block.nets.push_back("IN");
        block.resistors.push_back({"S", "IN", 1000});
        block.resistors.push_back({"IN", Pick(all), 1000});
        for (const std::string& net : all)
          if (net != "GND") probes_.push_back(net);
        probes_.push_back("IN");
      } else {
        // Ports: on a local net (two on one net make a feed-through), on
        // ground or on a global net.
        for (int p = 1 + Below(3); p > 0; --p) {
          const std::string name = "P" + std::to_string(block.ports.size());
          block.ports.emplace_back(name, Chance(30) ? Pick(block.globals) : Pick(block.nets));
        }
        if (Chance(40)) AddBusPort(block);
      }
      blocks_.push_back(std::move(block));
    }
  }

  // Flat nets: "path/label" for a local net, "global/label" for a global
  // one, and one ground for every name beginning "GND".
  struct Flat {
    std::map<std::string, std::string> parent;
    std::vector<RandomBlock::Resistance> resistors;

    std::string Find(const std::string& key) {
      std::string root = key;
      while (parent.count(root) != 0 && parent[root] != root) root = parent[root];
      return root;
    }
    void Join(const std::string& a, const std::string& b) {
      const std::string ra = Find(a);
      const std::string rb = Find(b);
      if (ra != rb) parent[ra] = rb;
    }

    // The voltages of `probes` (net, flat net).
    std::vector<std::pair<std::string, double>> Solve(const std::vector<std::pair<std::string, std::string>>& probes) {
      const std::string ground = Find("ground");
      const std::string source = Find("/S");
      std::map<std::string, std::size_t> index;
      for (const RandomBlock::Resistance& r : resistors)
        for (const std::string& end : {Find(r.a), Find(r.b)})
          if (end != ground && index.count(end) == 0) index.emplace(end, index.size());
      const std::size_t n = index.size();
      std::vector<std::vector<double>> g(n, std::vector<double>(n + 1, 0.0));
      for (const RandomBlock::Resistance& r : resistors) {
        const std::string a = Find(r.a);
        const std::string b = Find(r.b);
        if (a == b) continue;
        const double conductance = 1.0 / r.ohms;
        for (const auto& [self, other] : {std::pair(a, b), std::pair(b, a)}) {
          if (self == ground) continue;
          std::vector<double>& row = g[index[self]];
          row[index[self]] += conductance;
          if (other != ground) row[index[other]] -= conductance;
        }
      }
      // The source fixes S at 9 V.
      std::vector<double>& fixed = g[index[source]];
      std::fill(fixed.begin(), fixed.end(), 0.0);
      fixed[index[source]] = 1;
      fixed[n] = 9;
      for (std::size_t col = 0; col < n; ++col) {
        std::size_t pivot = col;
        for (std::size_t row = col + 1; row < n; ++row)
          if (std::fabs(g[row][col]) > std::fabs(g[pivot][col])) pivot = row;
        std::swap(g[col], g[pivot]);
        for (std::size_t row = 0; row < n; ++row) {
          if (row == col || g[row][col] == 0) continue;
          const double factor = g[row][col] / g[col][col];
          for (std::size_t k = col; k <= n; ++k) g[row][k] -= factor * g[col][k];
        }
      }
      std::vector<std::pair<std::string, double>> voltages;
      for (const auto& [probe, key] : probes) {
        const std::string node = Find(key);
        voltages.emplace_back(probe, node == ground ? 0.0 : g[index.at(node)][n] / g[index.at(node)][index.at(node)]);
      }
      return voltages;
    }
  };

  // The flat net of the net `name` of `block` placed at `path`.
  static std::string Key(const RandomBlock& block, const std::string& path, const std::string& name) {
    if (name.compare(0, 3, "GND") == 0) return "ground";
    if (std::find(block.globals.begin(), block.globals.end(), name) != block.globals.end()) return "global/" + name;
    return path + "/" + name;
  }

  // Every instance below the testbench, its nets joined to the parent's
  // through the pins: an explicit stack, each entry a block, its path and
  // the parent's nets on its ports.
  void Flatten(Flat& flat) const {
    struct Visit {
      std::size_t block;
      std::string path;
      std::vector<std::vector<std::string>> pins;  // the parent's flat nets each pin lists
    };
    // The pin's nets meet the port's bits from the last bit: net i of n on
    // bit i + bits - n; the first nets of a wider pin meet nothing, the
    // first bits of a wider port are open.
    auto meet = [&flat](const std::vector<std::string>& bits, const std::vector<std::string>& nets) {
      for (std::size_t i = 0; i < nets.size(); ++i)
        if (i + bits.size() >= nets.size()) flat.Join(bits[i + bits.size() - nets.size()], nets[i]);
    };
    std::vector<Visit> work{{blocks_.size() - 1, "", {}}};
    while (!work.empty()) {
      const Visit visit = std::move(work.back());
      work.pop_back();
      const RandomBlock& block = blocks_[visit.block];
      auto key = [&](const std::string& name) { return Key(block, visit.path, name); };
      for (const auto& [net, alias] : block.aliases) flat.Join(key(net), key(alias));
      for (const auto& [a, b] : block.shunts) flat.Join(key(a), key(b));
      for (std::size_t port = 0; port < block.ports.size(); ++port) {
        std::vector<std::string> bits;
        for (const std::string& net : PortNets(block, port)) bits.push_back(key(net));
        meet(bits, visit.pins[port]);
      }
      for (const RandomBlock::Resistance& r : block.resistors) flat.resistors.push_back({key(r.a), key(r.b), r.ohms});
      for (const RandomBlock::Instance& instance : block.instances) {
        Visit child{instance.block, visit.path + "/" + instance.label, {}};
        for (std::size_t port = 0; port < instance.pins.size(); ++port) {
          child.pins.emplace_back();
          for (const std::string& net : PinNets(instance, port)) child.pins.back().push_back(key(net));
        }
        if (!instance.stopped) {
          work.push_back(std::move(child));
          continue;
        }
        // A stop-level call: the nodes of its SPICE text, one a port bit.
        std::vector<std::string> nodes{"ground"};
        for (std::size_t port = 0; port < stop_.ports.size(); ++port) {
          std::vector<std::string> bits;
          for (std::size_t bit = 0; bit < PortNets(stop_, port).size(); ++bit)
            bits.push_back(child.path + "#" + std::to_string(nodes.size() + bit));
          meet(bits, child.pins[port]);
          nodes.insert(nodes.end(), bits.begin(), bits.end());
        }
        for (const RandomBlock::Resistance& r : stopResistors_)
          flat.resistors.push_back({nodes[std::stoul(r.a)], nodes[std::stoul(r.b)], r.ohms});
      }
    }
  }

  std::mt19937 rng_;
  RandomBlock stop_;
  std::vector<RandomBlock::Resistance> stopResistors_;  // between the nodes of its text, "0" ground
  std::string library_;
  std::vector<RandomBlock> blocks_;
  std::vector<std::string> probes_;
};

// The seeds CI runs; SKEDRA_RANDOM_HIERARCHIES=<n> runs n seeds instead,
// from SKEDRA_RANDOM_FIRST_SEED (default 1) on (scripts/random-simwire).
std::vector<unsigned> RandomSeeds() {
  unsigned count = 24;
  if (const char* wanted = std::getenv("SKEDRA_RANDOM_HIERARCHIES")) count = static_cast<unsigned>(std::max(1, std::atoi(wanted)));
  unsigned first = 1;
  if (const char* from = std::getenv("SKEDRA_RANDOM_FIRST_SEED")) first = static_cast<unsigned>(std::max(1, std::atoi(from)));
  std::vector<unsigned> seeds;
  for (unsigned seed = first; seed < first + count; ++seed) seeds.push_back(seed);
  return seeds;
}

class RandomHierarchy : public CircuitRun, public ::testing::WithParamInterface<unsigned> {};

TEST_P(RandomHierarchy, EveryFormSolvesAsTheFlatReference) {
  const RandomDesign random(GetParam());
  Case c{"random", [&random](DesignBuilder& design) { random.Build(design); }, random.Expected(), {"-lLEAF"},
         random.Library()};
  SolveInEveryForm(c);
}

INSTANTIATE_TEST_SUITE_P(Seeds, RandomHierarchy, ::testing::ValuesIn(RandomSeeds()),
                         [](const ::testing::TestParamInfo<unsigned>& info) { return "Seed" + std::to_string(info.param); });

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
