// Block records: shunt merges, components, ports, nets and their requests.
#include <spice/CSpiceBlock.h>
#include <spice/CSpiceGen.h>
#include <spice/tables.h>

#include "design_fixture.h"

#include <gtest/gtest.h>

#include <string>

using namespace Kelmar;

namespace {

TEST(StripLibraryPrefix, CutsOnlyALeadingLibraryName) {
  const struct {
    const char* in;
    const char* out;
  } cases[] = {{"(lib)_res", "res"}, {"(lib)res", "(lib)res"}, {"lib)_res", "lib)_res"},
               {"", ""},             {"(a)_(b)_c", "(b)_c"},  {"(lib)_", ""},
               {"(lib", "(lib"},     {"(lib)", "(lib)"},      {"res(x)_y", "res(x)_y"}};
  for (const auto& c : cases) EXPECT_EQ(StripLibraryPrefix(c.in), c.out) << c.in;
}

class BlockCollect : public ::testing::Test {
 protected:

  // Collects block `name` of the loaded design; returns what it printed.
  std::string Collect(const std::string& name, SpiceSettings settings = SpiceSettings()) {
    CaptureStdout out;
    record.uidManager = design.Uid();
    record.tables = &tables;
    record.Collect(design.Block(name), ContainerT<IPath>(), settings, "", false);
    return out.Text();
  }
  static SpiceSettings Hierarchical() {
    SpiceSettings settings;
    settings.flatten = 0;
    return settings;
  }

  LoadedDesign design;
  NetlistTables tables;
  CSpiceBlock record;
};

TEST_F(BlockCollect, ShuntChainsMergeIntoTheFirstNet) {
  DesignBuilder b;
  auto top = b.AddBlock("(lib)_top");
  top.Net("P").Net("Q").Net("R").Net("S").Net("T").NetAttr("R", "NET_ALIAS", "RR");
  top.AddComp("A", "res").Attr("$$NotCommonProperty_EXCLUDE", "shunt").Pin("1", "P").Pin("2", "Q");
  top.AddComp("B", "res").Attr("$$NotCommonProperty_EXCLUDE", "SHUNT").Pin("1", "Q").Pin("2", "R");
  top.AddComp("C", "res").Attr("$$NotCommonProperty_EXCLUDE", "Shunt").Pin("1", "S").Pin("2", "Q");
  top.AddComp("D", "res").Attr("EXCLUDE", "shunt").Pin("1", "S").Pin("2", "T");  // the short name
  top.AddComp("R1", "res").Attr("PREFIX", "R").Pin("1", "R").Pin("2", "T");
  ASSERT_TRUE(design.Load(b));
  EXPECT_EQ(Collect("(lib)_top", Hierarchical()), "");

  // Q and R join P; C then joins S's net and P's, whose class keeps the name
  // of C's first pin (S); D joins T to S. Every net is named after its class,
  // and so is every net of R's alias's name RR.
  EXPECT_EQ(record.shuntMerges,
            (std::map<std::string, std::string>{{"P", "S"}, {"Q", "S"}, {"R", "S"}, {"RR", "S"}, {"T", "S"}}));
  EXPECT_EQ(record.GetName(), "top");
  // The shunted net R takes the name of the end of its chain (P, merged
  // into S) whatever its NET_ALIAS; T is merged into S too.
  ASSERT_EQ(record.GetComponents().size(), 5u);
  const CSpiceComp& r1 = record.GetComponents()[4];
  EXPECT_EQ(r1.FindPin("1")->GetName(), "S");
  EXPECT_EQ(r1.FindPin("2")->GetName(), "S");
  // The shunt components themselves are excluded from the netlist.
  EXPECT_TRUE(record.GetComponents()[0].excluded);
  EXPECT_TRUE(record.GetComponents()[3].excluded);
}

TEST_F(BlockCollect, ShuntWarningsLeaveTheNetsApart) {
  const char* text = R"({"version": 1, "blocks": [{
    "name": "top",
    "nets": ["P", "Q", "R", "B0", "B1"],
    "buses": [{"label": "BUS", "nets": ["B0", "B1"]}],
    "components": [
      {"label": "T3", "name": "tri", "attributes": [["$$NotCommonProperty_EXCLUDE", "SHUNT"]],
       "pins": [{"name": "1", "net": "P"}, {"name": "2", "net": "Q"}, {"name": "3", "net": "R"}]},
      {"label": "W", "name": "wide", "attributes": [["$$NotCommonProperty_EXCLUDE", "shunt"]],
       "pins": [{"name": "1", "net": "P"}, {"name": "2", "bus": "BUS"}]},
      {"label": "O", "name": "open", "attributes": [["$$NotCommonProperty_EXCLUDE", "shunt"]],
       "pins": [{"name": "1", "net": "P"}, {"name": "2"}]},
      {"label": "K", "name": "kind1", "attributes": [["$$NotCommonProperty_EXCLUDE", "shunt", 1]],
       "pins": [{"name": "1", "net": "P"}, {"name": "2", "net": "R"}]}
    ]}]})";
  CDBPI db;
  ASSERT_TRUE(db.OpenCDBFromText(text, "shunts"));
  ContainerT<ISnapshot> snapshot;
  db.GetSnapshotByName("SkD", snapshot);
  ListT<BlockInfo> found;
  snapshot->FindBlock("top", 0, found);
  ContainerT<IBlock> block;
  snapshot->GetBlock(found.GetFirst().GetIndex(), block);

  CaptureStdout out;
  record.Collect(block, ContainerT<IPath>(), SpiceSettings(), "", false);
  EXPECT_EQ(out.Text(),
            "Warning: can only place EXCLUDE-SHUNT on two-pin components \n"
            "Warning: cannot place EXCLUDE=SHUNT on a component with bus pins \n"
            "Warning:a component with EXCLUDE=SHUNT must have nets connected to its pins \n");
  EXPECT_TRUE(record.shuntMerges.empty());
}

TEST_F(BlockCollect, NetNodesAndRequests) {
  DesignBuilder b;
  auto top = b.AddBlock("top");
  top.Net("GND_A").Net("SEVEN").Net("ZERO").Net("LETTER").Net("TAKEN").Net("VCC", true).Net("N1").Net("N2");
  top.NetAttr("SEVEN", "NODE", "7").NetAttr("ZERO", "NODE", "0").NetAttr("LETTER", "NODE", "x5");
  top.NetAttr("TAKEN", "NODE", "9");
  top.Net("HUGE").NetAttr("HUGE", "NODE", "4294967296");  // past the range of int, still above 0
  top.Net("9").Port("P9", PT_INPUT, "9");  // the port gives net 9 the first node
  top.NetAttr("N1", "NET_ALIAS", "SAME").NetAttr("N1", "NODESET", "1.0").NetAttr("N1", "IC", "0.5");
  top.NetAttr("N2", "NET_ALIAS", "SAME").NetAttr("N2", "NODESET", "2.0").NetAttr("N2", "GUESS", "3");
  top.NetAttr("SEVEN", "PROBE", "DB");
  ASSERT_TRUE(design.Load(b));

  Collect("top");
  auto nodes = record.GetNodeMap();
  EXPECT_EQ(nodes["GND_A"], "0");
  EXPECT_EQ(nodes["SEVEN"], "7");
  EXPECT_EQ(nodes["ZERO"], "");
  EXPECT_EQ(nodes["LETTER"], "");
  EXPECT_EQ(nodes["TAKEN"], "9");  // NODE numbers are taken before numbering starts
  EXPECT_EQ(nodes["HUGE"], "4294967296");
  EXPECT_EQ(nodes["9"], "1");
  // The first net of a name keeps its value.
  EXPECT_EQ(record.GetNodeSets(), (CSpiceBlock::StringMap{{"SAME", "1.0"}}));
  EXPECT_EQ(record.GetInitialConditions(), (CSpiceBlock::StringMap{{"SAME", "0.5"}}));
  EXPECT_EQ(record.GetGuesses(), (CSpiceBlock::StringMap{{"SAME", "3"}}));
  EXPECT_EQ(record.GetProbeVariables(), (CSpiceBlock::StringMap{{"VDB(7)", CSpiceGen::kProbeNotPending}}));
  EXPECT_EQ(tables.globalNodes["VCC"], "");  // numbered nodes: the global net has no node yet
  EXPECT_EQ(tables.nodeNetNames["top/7"], "$1N2");
  EXPECT_EQ(tables.nodeNetNames["top/0"], "$1N1");
}

TEST_F(BlockCollect, NamedNodesAndPspiceGlobals) {
  DesignBuilder b;
  auto top = b.AddBlock("top");
  top.Net("VCC", true).Net("OUT<1>").Net("GND", true);
  top.NetAttr("OUT<1>", "PROBE", "");
  auto sub = b.AddBlock("sub");
  sub.Net("VCC", true).NetAttr("VCC", "NODE", "5");
  ASSERT_TRUE(design.Load(b));

  SpiceSettings settings;
  settings.useNodeNames = 1;
  Collect("top", settings);
  auto nodes = record.GetNodeMap();
  // The PSpice form marks a global node with "$G_"; pins on the net find it.
  EXPECT_EQ(nodes["VCC"], "$G_VCC");
  EXPECT_EQ(nodes["OUT<1>"], "OUT1");
  EXPECT_EQ(nodes["GND"], "0");
  EXPECT_EQ(tables.globalNodes["VCC"], "$G_VCC");
  EXPECT_EQ(tables.globalNodes["GND"], "0");
  EXPECT_EQ(tables.nodeNetNames["top/out1"], "$1N2");

  // A global net's node is fixed by the first block that meets it.
  tables.globalNodes["VCC"] = "VDD";
  CSpiceBlock other;
  other.tables = &tables;
  other.Collect(design.Block("sub"), ContainerT<IPath>(), settings, "", false);
  EXPECT_EQ(tables.globalNodes["VCC"], "VDD");

  // In HSPICE the global net keeps its own name.
  NetlistTables fresh;
  settings.simulator = SpiceSettings::kHspice;
  CSpiceBlock hspice;
  hspice.tables = &fresh;
  hspice.Collect(design.Block("top"), ContainerT<IPath>(), settings, "", false);
  EXPECT_EQ(hspice.GetNodeMap().at("VCC"), "VCC");
  EXPECT_EQ(fresh.globalNodes["VCC"], "VCC");
}

TEST_F(BlockCollect, PortsTakeTheFirstNodeNumbers) {
  const char* text = R"({"version": 1, "blocks": [{
    "name": "sub",
    "nets": ["C", "A", "B"],
    "buses": [{"label": "DB", "nets": ["C"]}],
    "ports": [
      {"name": "PA", "net": "A"},
      {"name": "PB", "nets": ["B", "A"]},
      {"name": "PD", "bus": "DB"},
      {"name": "O1"},
      {"name": "S", "attributes": [["SIGNAL", "VSS"]]},
      {"name": "O2"}
    ]}]})";
  CDBPI db;
  ASSERT_TRUE(db.OpenCDBFromText(text, "ports"));
  ContainerT<ISnapshot> snapshot;
  db.GetSnapshotByName("SkD", snapshot);
  ListT<BlockInfo> found;
  snapshot->FindBlock("sub", 0, found);
  ContainerT<IBlock> block;
  snapshot->GetBlock(found.GetFirst().GetIndex(), block);

  record.Collect(block, ContainerT<IPath>(), SpiceSettings(), "", false);
  // A port stands for the nodes of its nets (a bus port for its members);
  // its own name takes no node, so that a net of that name stays apart.
  EXPECT_EQ(record.GetNodeMap(), (NodeMap{{"A", "1"}, {"B", "2"}, {"C", "3"}, {"1", "4"}, {"VSS", "5"}, {"3", "6"}}));
  EXPECT_EQ(record.GetNodeCounter(), 6);
  EXPECT_TRUE(record.GetPortNets().empty());
}

TEST_F(BlockCollect, ComponentsOnlyInHierarchicalMode) {
  DesignBuilder b;
  auto sub = b.AddBlock("sub");
  sub.Net("P").Port("P", PT_INPUT, "P");
  auto top = b.AddBlock("top");
  top.Net("IN").Net("OUT");
  top.AddComp("R1", "res").Attr("PREFIX", "R").Pin("1", "IN").Pin("2", "OUT");
  top.AddComp("R2", "res").Attr("PREFIX", "R").Pin("1", "IN").Pin("2", "OUT");
  top.AddComp("T", "title").Type({CT_GRAPHIC});
  top.AddInstance("X1", "sub").Pin("P", "IN");
  ASSERT_TRUE(design.Load(b));

  Collect("top");
  EXPECT_TRUE(record.GetComponents().empty());

  Collect("top", Hierarchical());
  ASSERT_EQ(record.GetComponents().size(), 3u);
  EXPECT_EQ(record.GetComponents()[0].GetInstanceName(), "R1");
  EXPECT_EQ(record.GetComponents()[1].GetInstanceName(), "R2");
  EXPECT_EQ(record.GetComponents()[2].GetInstanceName(), "X1");
  EXPECT_EQ(record.GetComponents()[2].GetChildBlockName(), "sub");

  CSpiceBlock copy(record);
  EXPECT_EQ(copy.GetComponents().size(), 3u);
  EXPECT_EQ(copy.GetNodeMap(), record.GetNodeMap());
}

}  // namespace
