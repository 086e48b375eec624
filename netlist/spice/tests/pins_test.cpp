// Node names of nets, the node state of a block and the node lists of components.
#include <spice/CSpiceBlock.h>
#include "test_generator.h"
#include <spice/CSpiceGen.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "netlist_fixture.h"

namespace {

class NodeNames : public ::testing::Test {
 protected:
  TestGen<> gen;
  NodeMap map;
};

TEST_F(NodeNames, GroundNamesMapToZero) {
  for (const char* name : {"GND", "GND1", "GNDA"}) {
    EXPECT_EQ(gen.GetNodeName(name, map), "0") << name;
    EXPECT_EQ(map[name], "0");
  }
  EXPECT_EQ(gen.GetNodeName("gnd", map), "1");
}

TEST_F(NodeNames, NumberedNodesCountUpAndRepeat) {
  EXPECT_EQ(gen.GetNodeName("IN", map), "1");
  EXPECT_EQ(gen.GetNodeName("OUT", map), "2");
  EXPECT_EQ(gen.GetNodeName("MID", map), "3");
  EXPECT_EQ(gen.GetNodeName("OUT", map), "2");
  EXPECT_EQ(gen.nodeCounter, 3);
  map["VDD"] = "VCC";
  EXPECT_EQ(gen.GetNodeName("VDD", map), "VCC");
}

TEST_F(NodeNames, NamedNodesAreLegalised) {
  gen.useNodeNames = 1;
  gen.simulator = CSpiceGen::kHspice;
  EXPECT_EQ(gen.GetNodeName("1N4148", map), "N1N4148");
  EXPECT_EQ(map["1N4148"], "N1N4148");
  EXPECT_EQ(gen.nodeCounter, 0);
}

TEST_F(NodeNames, UnnamedNetsSkipNodesInUse) {
  EXPECT_EQ(gen.GetNodeName("", map), "N0");
  map["N1"] = "7";
  EXPECT_EQ(gen.GetNodeName("", map), "N2");
  map["n3"] = "8";
  map["4"] = "4";
  EXPECT_EQ(gen.GetNodeName("", map), "N5");
  // Nothing is stored for unnamed nets, and an empty entry counts as free.
  map["N6"] = "";
  EXPECT_EQ(gen.GetNodeName("", map), "N6");
  EXPECT_EQ(map.count("N0"), 0u);
}

TEST(IsAllDigits, DecimalDigitsOnly) {
  EXPECT_TRUE(CSpiceGen::IsAllDigits(""));
  EXPECT_TRUE(CSpiceGen::IsAllDigits("0123456789"));
  EXPECT_FALSE(CSpiceGen::IsAllDigits("12a"));
  EXPECT_FALSE(CSpiceGen::IsAllDigits("-1"));
  EXPECT_FALSE(CSpiceGen::IsAllDigits(" 1"));
}

// ---- node lists of components ---------------------------------------------------

class PinNodes : public NetlistFixture<> {
 protected:
  // The node list of `comp` alone.
  std::string Nodes(CSpiceComp comp, bool grouping = false) {
    gen_.netlist.close();
    gen_.netlist.open("out.cir");
    gen_.WritePinNodes(comp, grouping);
    return Written();
  }
};

TEST_F(PinNodes, SuppressionByNoPins) {
  const struct {
    const char* attribute;
    const char* value;
    bool written;
  } cases[] = {{"NO_PINS", "false", true}, {"NO_PINS", "0", true}, {"NO PINS", "FALSE", true},
               {"NO_PINS", "TRUE", false}, {"NO PINS", "1", false}, {"NO PINS", "yes", false}};
  for (const auto& c : cases) {
    CSpiceComp comp = Comp("R1", {{c.attribute, c.value}}, {{"1", Net("A")}, {"2", Net("B", false)}});
    gen_.pendingNotes.clear();
    const std::string nodes = Nodes(comp);
    EXPECT_EQ(nodes.empty(), !c.written) << c.attribute << "=" << c.value << ": " << nodes;
    EXPECT_EQ(gen_.pendingNotes.empty(), !c.written) << c.attribute << "=" << c.value;
  }
  // Without attributes a component's pins are written all the same.
  CSpiceComp bare = Comp("R1", {}, {{"1", Net("A")}});
  bare.hasAttributes = false;
  EXPECT_EQ(Nodes(bare), " 1");
}

TEST_F(PinNodes, PinOrderAndConnectionOrder) {
  CSpiceComp comp = Comp("Q1", {{"PIN ORDER", "2 1"}}, {{"1", Net("A")}, {"2", Net("B")}});
  EXPECT_EQ(Nodes(comp), " 1 2");  // pin 2 first: its net gets the first number
  EXPECT_EQ(gen_.nodeMap["B"], "1");
  // A single blank falls back to the connection list; PINORDER stands in for PIN ORDER.
  gen_.nodeMap.clear();
  gen_.nodeCounter = 0;
  EXPECT_EQ(Nodes(Comp("Q2", {{"PIN ORDER", " "}}, {{"1", Net("A")}, {"2", Net("B")}})), " 1 2");
  EXPECT_EQ(gen_.nodeMap["A"], "1");
  EXPECT_EQ(Nodes(Comp("Q3", {{"PINORDER", "2  1"}}, {{"1", Net("A")}, {"2", Net("B")}})), " 2 1");
  // The model mapping's pin list wins over both attributes.
  CSpiceComp mapped = Comp("Q4", {{"PIN ORDER", "1 2"}}, {{"1", Net("A")}, {"2", Net("B")}});
  mapped.hasPortAssignments = true;
  mapped.assignedPorts = "2 1";
  EXPECT_EQ(Nodes(mapped), " 2 1");
}

TEST_F(PinNodes, UnconnectedAndMissingPins) {
  gen_.nodeMap = {{"A", "5"}};
  CSpiceComp ordered = Comp("U1", {{"PIN ORDER", "1 3"}}, {{"1", Net("A")}, {"2", Net("", false)}});
  EXPECT_EQ(Nodes(ordered), " 5 N0");
  EXPECT_EQ(gen_.pendingNotes, (std::vector<std::string>{"* Pin U1.3 is not connected"}));
  gen_.pendingNotes.clear();
  CSpiceComp listed = Comp("U2", {}, {{"1", Net("A")}, {"2", Net("", false)}});
  EXPECT_EQ(Nodes(listed), " 5 N1");
  EXPECT_EQ(gen_.pendingNotes, (std::vector<std::string>{"* Pin U2.2 is not connected"}));
  // The open first bits of a bus pin (a pin narrower than its port): one note
  // that names the pin.
  gen_.pendingNotes.clear();
  CSpiceComp call = Comp("X3", {}, {{"A[2:0]", Net("", false)}, {"A[2:0]", Net("", false)}, {"A[2:0]", Net("A")}});
  EXPECT_EQ(Nodes(call), " N2 N3 5");
  EXPECT_EQ(gen_.pendingNotes, (std::vector<std::string>{"* Pin X3.A[2:0] is not connected"}));
}

TEST_F(PinNodes, GroupsOfNodeListsAndBusRanges) {
  gen_.nodeMap = {{"A", "1"}, {"B", "2"}, {"C", "3"}, {"D", "4"}};
  CSpiceComp list = Comp("Y1", {}, {{"P", Net("A B C")}});
  list.connectionList[0].nodeList = true;  // the nets of a pin of an HDL model
  EXPECT_EQ(Nodes(list, true), " ( 1 2 3 )");
  EXPECT_EQ(Nodes(list, false), " 1 2 3");

  // A bus pin expanded into four bits, in the order of the pin list.
  CSpiceComp bus = Comp("Y2", {{"PIN ORDER", "D[0] D[1] D[2] D[3] E"}}, {}, CSpiceComp::kLeaf);
  const char* nets[] = {"A", "B", "C", "D"};
  for (int bit = 0; bit < 4; ++bit) {
    CSpiceNet net = Net(nets[bit]);
    net.busBit = true;
    net.busFirst = bit == 0;
    net.busLast = bit == 3;
    bus.AddPinConnection("D[" + std::to_string(bit) + "]", net);
  }
  bus.AddPinConnection("E", Net("A"));
  EXPECT_EQ(Nodes(bus, true), " ( 1 2 3 4 ) 1");
  EXPECT_EQ(Nodes(bus, false), " 1 2 3 4 1");

  // A range of one bit closes its group at once.
  CSpiceComp one = Comp("Y3", {{"PIN ORDER", "Q[0] R"}});
  CSpiceNet bit = Net("A");
  bit.busBit = true;
  bit.busFirst = true;
  one.AddPinConnection("Q[0]", bit);
  one.AddPinConnection("R", Net("B"));
  EXPECT_EQ(Nodes(one, true), " ( 1 ) 2");
}

TEST_F(PinNodes, GroundAndDictionaryLines) {
  CSpiceComp comp = Comp("R1", {}, {{"1", Net("GND")}, {"2", Net("$1N5")}, {"3", Net("OUT")}, {"4", Net("")}});
  EXPECT_EQ(Nodes(comp), " 0 1 2 N0");
  EXPECT_TRUE(gen_.groundWritten);
  // Internal names ("$...") are listed only on request; the newest line comes first.
  EXPECT_EQ(gen_.dictionaryEntries, (CSpiceGen::StringList{"* OUT = 2", "* GND = 0"}));
  gen_.dictionaryEntries.clear();
  gen_.verboseDictionary = 1;
  Nodes(comp);
  EXPECT_EQ(gen_.dictionaryEntries, (CSpiceGen::StringList{"* OUT = 2", "* $1N5 = 1", "* GND = 0"}));
}

TEST(LoadBlockNodeMap, TakesTheBlockStateAndAppliesAliases) {
  TestGen<> gen;
  CSpiceBlock block;
  block.nodeMap = {{"VDD", "7"}, {"GND", "0"}};
  block.probeVariables = {{"V(7)", "0"}};
  block.nodeCounter = 7;
  gen.nodeAliases = {{"VCC", "VDD"}, {"AGND", "GND"}};
  gen.analyses = {".TRAN"};
  gen.generators = {{".AC", "G1"}};
  gen.RegisterGenerator(".AC", CSpiceComp());
  gen.nodeMap.unnamedCounter = 4;
  gen.LoadBlockNodeMap(block);
  EXPECT_EQ(gen.nodeMap["VCC"], "7");
  EXPECT_EQ(gen.nodeMap["AGND"], "0");
  EXPECT_EQ(gen.probeVariables, block.probeVariables);
  EXPECT_TRUE(gen.generators.empty());
  EXPECT_TRUE(gen.generatorRecords.empty());
  EXPECT_TRUE(gen.analyses.empty());
  EXPECT_EQ(gen.nodeCounter, 7);
  EXPECT_EQ(gen.nodeMap.unnamedCounter, 0);
  EXPECT_EQ(gen.GetNodeName("NEW", gen.nodeMap), "8");
}

}  // namespace
