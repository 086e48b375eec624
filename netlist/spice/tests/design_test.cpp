// The design context: opening the database, finding the testbench, the
// hierarchical and the flat walk.
#include <spice/CSpiceDesign.h>
#include <spice/CSpiceGen.h>
#include <spice/tables.h>

#include "design_fixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <string>
#include <unistd.h>
#include <vector>
#include "testkit/test_files.h"
#include "test_generator.h"

using namespace testkit;  // ReadWholeFile, WriteWholeFile, FreshTestFolder

using namespace Kelmar;
namespace fs = std::filesystem;

namespace {

// tb holds three instances of amp, one of filt and one of beh (a behavioural
// level); amp holds an instance of stage.
//   tb:    X1, X2, X3 -> amp; R1; Y1 -> filt; Z1 -> beh (Level behav)
//   amp:   Q1; U1 -> stage        stage: R5        filt: C1        beh: B1
void BuildHierarchy(DesignBuilder& b) {
  auto tb = b.AddBlock("tb");
  tb.Net("N1").Net("N2").Net("N3").Net("N4").Net("GND", true).Net("VCC", true);
  tb.AddInstance("X1", "amp").Pin("IN", "N1").Pin("OUT", "N2");
  tb.AddInstance("X2", "amp").Pin("IN", "N2").Pin("OUT", "N3");
  tb.AddInstance("X3", "amp").Pin("IN", "N3").Pin("OUT", "");
  tb.AddComp("R1", "res").Attr("PREFIX", "R").Pin("1", "N4").Pin("2", "GND");
  tb.AddInstance("Y1", "(lib)_filt").Pin("A", "N4");
  tb.AddInstance("Z1", "beh").Attr("LEVEL", "", AT_DEFINITION).Attr("Level", "behav").Pin("P", "N4");

  auto amp = b.AddBlock("amp");
  amp.Net("IN").Net("OUT").Net("MID").Net("VCC", true);
  amp.Port("IN", PT_INPUT, "IN").Port("OUT", PT_OUTPUT, "OUT");
  amp.AddComp("Q1", "npn").Attr("PREFIX", "Q").Pin("C", "VCC").Pin("B", "IN").Pin("E", "MID");
  amp.AddInstance("U1", "stage").Pin("A", "MID").Pin("Y", "OUT");

  auto stage = b.AddBlock("stage");
  stage.Net("A").Net("Y");
  stage.Port("A", PT_INPUT, "A").Port("Y", PT_OUTPUT, "Y");
  stage.AddComp("R5", "res").Attr("PREFIX", "R").Pin("1", "A").Pin("2", "Y");

  auto filt = b.AddBlock("(lib)_filt");
  filt.Net("A").Port("A", PT_INPUT, "A");
  filt.AddComp("C1", "cap").Attr("PREFIX", "C").Pin("1", "A").Pin("2", "A");

  auto beh = b.AddBlock("beh");
  beh.Net("P").Port("P", PT_INPUT, "P");
  beh.AddComp("B1", "src").Attr("PREFIX", "B").Pin("1", "P");
}

// Records the instance path of every child block record.
class RecordingDesign : public CSpiceDesign {
 public:
  std::map<std::string, std::string> paths;  // block name -> instance path

 protected:
  void BlockCollected(const CSpiceBlock& record) override { paths[record.GetName()] = record.GetHierPath(); }
};

class DesignWalk : public ::testing::Test {
 protected:
  void SetUp() override {
    DesignBuilder b;
    BuildHierarchy(b);
    text = b.ToJson();
    ASSERT_TRUE(design.OpenFromText("database", text));
  }

  const SpiceSettings& Settings(int flatten) {
    settings_.flatten = flatten;
    if (!settings_.IsLevel("behav")) settings_.AddLevel("behav");
    return settings_;
  }

  // FindTestbench with the -j path; returns what it printed.
  std::string Find(const std::string& designName, std::string path, ContainerT<IBlock>& block) {
    CaptureStdout out;
    design.FindTestbench(designName, block, path);
    return out.Text();
  }

  static std::string Name(const ContainerT<IBlock>& block) {
    String name;
    block->GetName(name);
    return name.str();
  }

  std::string text;
  SpiceSettings settings_;
  RecordingDesign design;
};

// The component records of a block, filled as the writer would visit them.
std::vector<CSpiceComp> Records(const CSpiceBlock& block, const SpiceSettings& settings) {
  std::vector<CSpiceComp> records;
  NameRegister names;
  block.ForEachComponent(settings, names, [&](const CSpiceComp& comp) { records.push_back(comp); });
  return records;
}

TEST_F(DesignWalk, HierarchicalWalkCollectsEachBlockOnceChildrenFirst) {
  design.SetSettings(Settings(0));
  ContainerT<IBlock> block;
  EXPECT_EQ(Find("tb", "", block), "");
  ASSERT_TRUE(block.IsValid());
  design.WalkHierarchy(block, "tb");

  std::vector<std::string> names;
  for (CSpiceBlock& record : design.GetBlocks()) names.push_back(record.GetName());
  // amp is used three times and collected once; beh sits at a stop level.
  EXPECT_EQ(names, (std::vector<std::string>{"stage", "amp", "filt"}));

  CSpiceBlock& amp = design.GetBlocks()[1];
  ASSERT_EQ(amp.GetPortNets().size(), 2u);  // the pins of its first instance
  EXPECT_EQ(amp.GetPortNets()[0].GetName(), "IN");
  EXPECT_TRUE(amp.GetComponents().empty());  // read when the writer visits them
  const std::vector<CSpiceComp> ampComps = Records(amp, settings_);
  ASSERT_EQ(ampComps.size(), 2u);
  EXPECT_EQ(ampComps[0].GetInstanceName(), "Q1");
  EXPECT_EQ(ampComps[1].GetInstanceName(), "XU1");

  // Instance paths hold only their own ancestors.
  EXPECT_EQ(design.paths["amp"], "$1I1");
  EXPECT_EQ(design.paths["stage"], "$1I1\\$2I2");
  EXPECT_EQ(design.paths["filt"], "$1I5");
  EXPECT_EQ(design.hierPath, "");

  // The top record holds the testbench's own components.
  CSpiceBlock& top = design.GetTopBlock();
  EXPECT_EQ(top.GetName(), "tb");
  std::vector<std::string> topNames;
  const std::vector<CSpiceComp> topComps = Records(top, settings_);
  for (const CSpiceComp& comp : topComps) topNames.push_back(comp.GetInstanceName());
  // Z1's Level attribute ends up under LEVEL: a stop-level instance without a prefix has no element name.
  EXPECT_EQ(topNames, (std::vector<std::string>{"X1", "X2", "X3", "R1", "XY1", ""}));
  EXPECT_EQ(topComps[4].GetChildBlockName(), "filt");
  EXPECT_EQ(topComps[5].GetKind(), CSpiceComp::kStopLevelInstance);
}

TEST_F(DesignWalk, StopLevelsFromAnyLevelAttribute) {
  DesignBuilder b;
  auto blk = b.AddBlock("levels");
  blk.AddComp("A", "x").Attr("Level", "a");
  blk.AddComp("B", "x").Attr("LEVEL", "b").Attr("Level", "c", AT_DEFINITION);
  blk.AddComp("C", "x").Attr("Level", "c", AT_DEFINITION).Attr("LEVEL", "d", AT_DEFINITION);
  blk.AddComp("D", "x").Attr("LEVEL", "d", AT_DEFINITION);
  blk.AddComp("E", "x").Attr("Level", "").Attr("LEVEL", "e", AT_DEFINITION);
  blk.AddComp("F", "x").Attr("level", "f");
  LoadedDesign loaded;
  ASSERT_TRUE(loaded.Load(b));
  const std::map<std::string, std::string> expected = {{"A", "a"}, {"B", "b"}, {"C", "c"},
                                                       {"D", "d"}, {"E", "e"}, {"F", ""}};
  for (const auto& [label, level] : expected)
    EXPECT_EQ(CSpiceDesign::GetLevel(loaded.Comp("levels", label)), level) << label;

  design.SetSettings(Settings(0));
  EXPECT_TRUE(design.IsStopLevel(loaded.Comp("levels", "E")) == false);
  SpiceSettings settings = Settings(0);
  settings.AddLevel("e");
  design.SetSettings(settings);
  EXPECT_TRUE(design.IsStopLevel(loaded.Comp("levels", "E")));
  EXPECT_FALSE(design.IsStopLevel(loaded.Comp("levels", "A")));
}

TEST_F(DesignWalk, FlatWalkPutsEveryComponentInTheTopRecord) {
  design.SetSettings(Settings(1));
  ContainerT<IBlock> block;
  EXPECT_EQ(Find("tb", "", block), "");
  design.CollectFlat(block, "tb", "", {});

  CSpiceBlock& top = design.GetTopBlock();
  std::map<std::string, CSpiceComp*> byName;
  std::vector<std::string> names;
  for (CSpiceComp& comp : top.GetComponents()) {
    names.push_back(comp.GetInstanceName());
    byName[comp.GetInstanceName()] = &comp;
  }
  // The behavioural block's B1 is left out: its instance at a stop level is
  // a record of its own (without a prefix it has no element name, and the
  // writer says it skips it); everything else is there once per path.
  EXPECT_EQ(names,
            (std::vector<std::string>{"R1", "", "QX11", "RX1U15", "QX21", "RX2U15", "QX31", "RX3U15", "CY11"}));
  EXPECT_TRUE(design.GetBlocks().empty());
  EXPECT_EQ(design.skipBlocks, (std::unordered_set<std::string>{"beh"}));

  // Pins are named as seen from the top: through the instance pin lists, as
  // a global label, or qualified by the path.
  auto pin = [&](const std::string& comp, const std::string& pinName) {
    return byName.at(comp)->FindPin(pinName)->GetName();
  };
  EXPECT_EQ(pin("R1", "1"), "N4");
  EXPECT_EQ(pin("QX11", "B"), "N1");
  EXPECT_EQ(pin("QX11", "C"), "VCC");
  EXPECT_EQ(pin("QX11", "E"), "X1\\MID");
  EXPECT_EQ(pin("QX21", "B"), "N2");
  EXPECT_EQ(pin("RX1U15", "1"), "X1\\MID");
  EXPECT_EQ(pin("RX1U15", "2"), "N2");
  EXPECT_EQ(pin("RX3U15", "2"), "X3\\OUT");  // X3's OUT pin is open: the block's own net
  EXPECT_EQ(pin("CY11", "1"), "N4");
  EXPECT_EQ(byName.at("QX11")->hierName, "X1");
  EXPECT_EQ(byName.at("QX11")->GetKind(), CSpiceComp::kLeaf);
}

// A design of a testbench "top" with an instance X1 of a block "sub" that
// holds one resistor R1, walked flat.
class FlatPinNames : public ::testing::Test {
 protected:

  // The one component of the flat walk of the design `b` describes.
  const CSpiceComp* OnlyComponent(const DesignBuilder& b) {
    if (!design.OpenFromText("database", b.ToJson())) return nullptr;
    design.SetSettings(settings);
    ContainerT<IBlock> block;
    std::string path;
    design.FindTestbench("top", block, path);
    design.CollectFlat(block, "top", "", {});
    const auto& comps = design.GetTopBlock().components;
    return comps.size() == 1 ? &comps[0] : nullptr;
  }

  SpiceSettings settings;
  CSpiceDesign design;
};

TEST_F(FlatPinNames, NetLabelsMatchWholePinNames) {
  DesignBuilder b;
  auto top = b.AddBlock("top");
  top.Net("N1").Net("N2");
  top.AddInstance("X1", "sub").Pin("DATA", "N1").Pin("A", "N2");
  auto sub = b.AddBlock("sub");
  sub.Net("DATA").Net("A").Port("DATA", PT_INPUT, "DATA").Port("A", PT_INPUT, "A");
  sub.AddComp("R1", "res").Attr("PREFIX", "R").Pin("1", "A").Pin("2", "DATA");
  const CSpiceComp* only = OnlyComponent(b);
  ASSERT_NE(only, nullptr);
  const CSpiceComp& r1 = *only;
  // "A," also occurs inside "DATA,N1;": the net A must still reach N2.
  EXPECT_EQ(r1.FindPin("1")->GetName(), "N2");
  EXPECT_EQ(r1.FindPin("2")->GetName(), "N1");

  // An entry without its closing ';' gives an empty name.
  ContainerT<IConfig> config;
  design.snapshot->GetDefaultConfig("top", config);
  IteratorT<IComp> comps;
  config->GetIterComps(comps);
  Index x1;
  for (; comps.IsValid(); comps++) {
    String label;
    comps->GetLabel(label);
    if (label == "X1") comps->GetInstanceIndex(x1);
    if (label == "R1") break;
  }
  ASSERT_TRUE(comps.IsValid());
  CSpiceBlock::StringMap lists{{CSpiceBlock::MakeInstanceKey(x1, ""), "DATA,N1;A,N2"}};
  IteratorT<IPin> pins;
  comps->GetIterPins(pins);
  IteratorT<INet> nets;
  pins->GetIterNetsConnected(nets);
  EXPECT_EQ(CSpiceGen::GetHierarchicalNetName(comps, nets, ContainerT<IBus>(), lists), "");
  lists.clear();
  EXPECT_EQ(CSpiceGen::GetHierarchicalNetName(comps, nets, ContainerT<IBus>(), lists), "X1\\A");
}

TEST_F(FlatPinNames, PinNamesWithSeparatorsMeetTheirOwnPorts) {
  // The instance's pins read "A,B,N1;A,N2;" as a pin list: port A still
  // meets pin A (N2), not the text after the first "A," ("B,N1").
  DesignBuilder b;
  auto top = b.AddBlock("top");
  top.Net("N1").Net("N2");
  top.AddInstance("X1", "sub").Pin("A,B", "N1").Pin("A", "N2");
  auto sub = b.AddBlock("sub");
  sub.Net("A").Net("B").Port("A,B", PT_INPUT, "B").Port("A", PT_INPUT, "A");
  sub.AddComp("R1", "res").Attr("PREFIX", "R").Pin("1", "A").Pin("2", "B");
  const CSpiceComp* only = OnlyComponent(b);
  ASSERT_NE(only, nullptr);
  const CSpiceComp& r1 = *only;
  EXPECT_EQ(r1.FindPin("1")->GetName(), "N2");
  // Net B is the net of port "A,B": it meets the instance's pin of that name.
  EXPECT_EQ(r1.FindPin("2")->GetName(), "N1");
}

TEST_F(DesignWalk, TestbenchPaths) {
  design.SetSettings(Settings(0));
  const struct {
    const char* designName;
    const char* path;
    const char* block;
    size_t components;
  } cases[] = {
      {"amp", "tb/X1", "amp", 2},        // the path X1 of tb's default configuration
      {"amp", "tb\\X2\\amp", "amp", 2},  // a last part naming the design is dropped
      {"stage", "tb/X1/U1", "stage", 1},
      {"amp", "amp", "amp", 2},          // reduces to nothing: the design name
      {"tb", "", "tb", 6},
      {"TB", "tb/X9", "tb", 6},          // no such path: the testbench itself
  };
  for (const auto& c : cases) {
    ContainerT<IBlock> block;
    EXPECT_EQ(Find(c.designName, c.path, block), "") << c.path;
    EXPECT_EQ(Name(block), c.block) << c.path;
    EXPECT_EQ(Records(design.GetTopBlock(), settings_).size(), c.components) << c.path;
  }
}

// A chain of blocks below "top", each holding a resistor R1 from A to M and
// an instance X1 of the next block on M and Y.
class DeepChain : public ::testing::Test {
 protected:
  static constexpr int kDepth = 1200;

  void SetUp() override {
    DesignBuilder b;
    auto top = b.AddBlock("top");
    top.Net("IN").Net("OUT").Net("GND", true);
    top.AddComp("R0", "res").Attr("PREFIX", "R").Pin("1", "IN").Pin("2", "GND");
    top.AddInstance("X1", "b1").Pin("A", "IN").Pin("Y", "OUT");
    for (int i = 1; i <= kDepth; ++i) {
      auto block = b.AddBlock("b" + std::to_string(i));
      block.Net("A").Net("M").Net("Y");
      block.Port("A", PT_INPUT, "A").Port("Y", PT_OUTPUT, "Y");
      block.AddComp("R1", "res").Attr("PREFIX", "R").Pin("1", "A").Pin("2", "M");
      if (i < kDepth) block.AddInstance("X1", "b" + std::to_string(i + 1)).Pin("A", "M").Pin("Y", "Y");
    }
    ASSERT_TRUE(design.OpenFromText("database", b.ToJson()));
  }

  // The testbench, found with the settings of a flat or hierarchical run.
  ContainerT<IBlock> Testbench(int flatten) {
    settings.flatten = flatten;
    design.SetSettings(settings);
    ContainerT<IBlock> block;
    std::string path;
    design.FindTestbench("top", block, path);
    return block;
  }

  // "X1\X1..." for the path `depth` levels down.
  static std::string Path(int depth) {
    std::string path = "X1";
    for (int i = 1; i < depth; ++i) path += "\\X1";
    return path;
  }

  SpiceSettings settings;
  RecordingDesign design;
};

TEST_F(DeepChain, HierarchicalWalkCollectsEveryLevel) {
  // Walked by recursion, this chain overflowed the stack.
  design.WalkHierarchy(Testbench(0), "top");
  ASSERT_EQ(design.GetBlocks().size(), static_cast<std::size_t>(kDepth));
  EXPECT_EQ(design.GetBlocks().front().GetName(), "b" + std::to_string(kDepth));  // children first
  EXPECT_EQ(design.GetBlocks().back().GetName(), "b1");
  EXPECT_EQ(design.paths["b1"], "$1I2");
  EXPECT_EQ(std::count(design.paths["b3"].begin(), design.paths["b3"].end(), '\\'), 2);
  EXPECT_EQ(design.hierPath, "");
}

TEST_F(DeepChain, FlatWalkNamesEveryLevelFromTheTop) {
  design.CollectFlat(Testbench(1), "top", "", {});
  const auto& comps = design.GetTopBlock().components;
  ASSERT_EQ(comps.size(), static_cast<std::size_t>(kDepth + 1));
  // Each level's A is its parent's M (the top's IN for the first level).
  EXPECT_EQ(comps[1].hierName, "X1");
  EXPECT_EQ(comps[1].FindPin("1")->GetName(), "IN");
  EXPECT_EQ(comps[1].FindPin("2")->GetName(), "X1\\M");
  const CSpiceComp& deepest = comps.back();
  EXPECT_EQ(deepest.hierName, Path(kDepth));
  EXPECT_EQ(deepest.FindPin("1")->GetName(), Path(kDepth - 1) + "\\M");
  EXPECT_EQ(deepest.FindPin("2")->GetName(), Path(kDepth) + "\\M");
}

TEST_F(DesignWalk, UnknownTestbench) {
  for (const char* path : {"nope/X1", "", "x/y/z"}) {
    ContainerT<IBlock> block;
    EXPECT_EQ(Find("missing", path, block), "Testbench does not exist \n") << path;
    EXPECT_FALSE(block.IsValid());
  }
}

TEST(DesignOpen, OpensTheDatabaseFolderAndReportsFailures) {
  const fs::path folder = FreshTestFolder("simwire_design");
  const fs::path previous = fs::current_path();
  fs::current_path(folder);

  {
    CSpiceDesign missing;
    CaptureStdout out;
    EXPECT_FALSE(missing.Open("database"));
    EXPECT_EQ(out.Text().rfind("Couldn't Open KELMAR DataBase\n", 0), 0u) << out.Text();
    EXPECT_GT(out.Text().size(), std::string("Couldn't Open KELMAR DataBase\n\n").size());
  }
  {
    fs::create_directory(folder / "database");
    DesignBuilder b;
    BuildHierarchy(b);
    ASSERT_TRUE(b.Write((folder / "database" / "design.json").string()));
    CSpiceDesign opened;
    CaptureStdout out;
    EXPECT_TRUE(opened.Open("database"));
    EXPECT_EQ(out.Text(), "");
    EXPECT_EQ(opened.dbLocation, "database");
    SpiceSettings settings;
    settings.flatten = 0;
    opened.SetSettings(settings);
    ContainerT<IBlock> block;
    std::string path;
    opened.FindTestbench("tb", block, path);
    opened.WalkHierarchy(block, "tb");
    EXPECT_EQ(opened.GetBlocks().size(), 4u);
    EXPECT_EQ(opened.GetTopBlock().GetName(), "tb");
  }
  fs::current_path(previous);
  fs::remove_all(folder);
}

// The fixture design in tests/data/walk, opened the way the driver opens it.
class FixtureDesign : public ::testing::Test {
 protected:
  void SetUp() override {
    previous_ = fs::current_path();
    fs::current_path(std::string(SKEDRA_TEST_DATA) + "/walk");
    CaptureStdout out;
    ASSERT_TRUE(design.Open("database")) << out.Text();
  }
  void TearDown() override {
    fs::current_path(previous_);
  }
  void Walk(int flatten) {
    settings_.flatten = flatten;
    settings_.AddLevel("behavioural");
    design.SetSettings(settings_);
    ContainerT<IBlock> block;
    std::string path;
    design.FindTestbench("amp_tb", block, path);
    ASSERT_TRUE(block.IsValid());
    if (flatten)
      design.CollectFlat(block, "amp_tb", "", {});
    else
      design.WalkHierarchy(block, "amp_tb");
  }
  std::vector<CSpiceComp> Records(const CSpiceBlock& block) {
    std::vector<CSpiceComp> records;
    NameRegister names;
    block.ForEachComponent(settings_, names, [&](const CSpiceComp& comp) { records.push_back(comp); });
    return records;
  }
  std::vector<std::string> Names(const CSpiceBlock& block) {
    std::vector<std::string> names;
    for (const CSpiceComp& comp : Records(block)) names.push_back(comp.GetInstanceName());
    return names;
  }

  SpiceSettings settings_;
  CSpiceDesign design;
  fs::path previous_;
};

TEST_F(FixtureDesign, Hierarchical) {
  Walk(0);
  ASSERT_EQ(design.GetBlocks().size(), 1u);  // amp twice, the behavioural source not at all
  CSpiceBlock& amp = design.GetBlocks()[0];
  EXPECT_EQ(amp.GetName(), "amp");
  EXPECT_EQ(Names(amp), (std::vector<std::string>{"Q1", "RE", "RC"}));
  ASSERT_EQ(amp.GetPortNets().size(), 3u);
  EXPECT_EQ(amp.GetNodeMap().at("A"), "1");
  EXPECT_EQ(amp.GetNodeMap().at("Y"), "2");
  // A port on the global VDD: the global node; its pin is one the subcircuit does not use.
  EXPECT_EQ(amp.GetNodeMap().at("VDD"), "$G_VDD");

  CSpiceBlock& top = design.GetTopBlock();
  EXPECT_EQ(Names(top), (std::vector<std::string>{"VV1", "X1", "X2", "", "RL", "", ""}));
  const std::vector<CSpiceComp> topComps = Records(top);
  const CSpiceComp& rl = topComps[4];
  EXPECT_EQ(rl.GetAttribute("VALUE"), "10k");
  EXPECT_EQ(rl.GetSpiceParams().at("SPICE_PARAM_TC1"), "0.001");
  EXPECT_EQ(rl.FindPin("1")->GetName(), "OUT");  // SENSE is shunted to OUT
  EXPECT_TRUE(topComps[3].excluded);
  EXPECT_EQ(topComps[5].GetKind(), CSpiceComp::kStopLevelInstance);
  EXPECT_EQ(topComps[2].FindPin("A")->GetName(), "STAGE1");  // NET_ALIAS
  EXPECT_EQ(top.GetNodeMap().at("GND"), "0");
  EXPECT_EQ(top.GetNodeMap().at("OUT"), "42");
  EXPECT_EQ(top.GetNodeSets(), (CSpiceBlock::StringMap{{"IN", "0.5"}}));
  EXPECT_EQ(top.GetInitialConditions(), (CSpiceBlock::StringMap{{"OUT", "0"}}));
  EXPECT_EQ(top.GetGuesses(), (CSpiceBlock::StringMap{{"OUT", "1.2"}}));
  EXPECT_EQ(top.GetProbeVariables().count("VDB(1)"), 1u);
  EXPECT_EQ(design.tables.globalNodes["GND"], "0");
}

TEST_F(FixtureDesign, Flat) {
  Walk(1);
  EXPECT_TRUE(design.GetBlocks().empty());
  CSpiceBlock& top = design.GetTopBlock();
  std::map<std::string, CSpiceComp*> byName;
  for (CSpiceComp& comp : top.GetComponents()) byName[comp.GetInstanceName()] = &comp;
  for (const char* name : {"VV1", "RL", "QX11", "RX1E", "RX1C", "QX21", "RX2E", "RX2C"})
    EXPECT_EQ(byName.count(name), 1u) << name;
  EXPECT_EQ(byName.count("II1"), 0u);  // below the stop level
  // EXCLUDE=yes leaves the component out, and so does a shunt, whose nets
  // the flat walk merges as the hierarchical one does.
  EXPECT_EQ(byName.count("RX"), 0u);
  EXPECT_EQ(byName.count("RS"), 0u);
  // The stopped instance is a record of its own, before RX.
  EXPECT_EQ(top.GetComponents().at(3).GetKind(), CSpiceComp::kStopLevelInstance);
  const CSpiceComp& rx = top.GetComponents().at(4);
  EXPECT_EQ(rx.GetLabel(), "RX");
  EXPECT_TRUE(rx.excluded);
  EXPECT_TRUE(rx.connectionList.empty());
  EXPECT_EQ(rx.GetKind(), 0);
  EXPECT_EQ(byName.at("QX11")->FindPin("B")->GetName(), "IN");
  EXPECT_EQ(byName.at("QX21")->FindPin("B")->GetName(), "STAGE1");  // MID's NET_ALIAS, as in -h
  EXPECT_EQ(byName.at("QX21")->FindPin("E")->GetName(), "X2\\E");
  EXPECT_EQ(byName.at("RX2C")->FindPin("1")->GetName(), "VDD");
}

}  // namespace
