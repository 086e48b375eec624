// Component records: attributes, exclusion, element names, pins and kinds.
#include <spice/CSpiceComp.h>
#include <spice/tables.h>

#include "design_fixture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace Kelmar;

namespace {

// ---- attributes ---------------------------------------------------------------

TEST(CompAttributes, PrefixCutUpperCaseAndPriority) {
  CSpiceComp comp;
  EXPECT_FALSE(comp.HasAttributes());
  // Names are stored in upper case with "$$NotCommonProperty" and a following '_' cut off, so this
  // one is found as PREFIX, and the bare form added last ends up under the empty name.
  comp.AddAttribute("$$NotCommonProperty_PREFIX", "X", AT_INSTANCE);
  comp.AddAttribute("$$NotCommonProperty_Simulation Mapping", "m1", AT_INSTANCE);
  comp.AddAttribute("value", "10k", AT_INSTANCE);
  comp.AddAttribute("VALUE", "1k", AT_DEFINITION);        // the instance value stays
  comp.AddAttribute("Model", "def", AT_DEFINITION);
  comp.AddAttribute("MODEL", "inst", AT_INSTANCE);        // overrides the definition
  comp.AddAttribute("spice_param_W", "2u", AT_INSTANCE);
  comp.AddAttribute("SPICE_PARAM_L", "1u", AT_DEFINITION);
  comp.AddAttribute("SPICE_PARAM_L", "3u", AT_DEFINITION);  // a second definition does not override
  comp.AddAttribute("Tolerance", "", AT_INSTANCE);
  comp.AddAttribute("PART NUMBER", "", AT_INSTANCE);
  comp.AddAttribute("Ref Designator", "", AT_INSTANCE);
  comp.AddAttribute("Generator", "", AT_OCCURRENCE);
  comp.AddAttribute("Empty Default", "", AT_DEFINITION);
  comp.AddAttribute("$$NotCommonProperty", "odd", AT_INSTANCE);  // nothing left after the cut

  EXPECT_TRUE(comp.HasAttributes());
  const auto& a = comp.GetAttributes();
  EXPECT_EQ(a.at("PREFIX"), "X");
  EXPECT_EQ(a.at("SIMULATION MAPPING"), "m1");
  EXPECT_EQ(a.at("VALUE"), "10k");
  EXPECT_EQ(a.at("MODEL"), "inst");
  EXPECT_EQ(a.at("SPICE_PARAM_W"), "2u");
  EXPECT_EQ(a.at(""), "odd");
  EXPECT_EQ(comp.GetSpiceParams(), (CSpiceComp::StringMap{{"SPICE_PARAM_L", "1u"}, {"SPICE_PARAM_W", "2u"}}));
  // PART NUMBER, REF DESIGNATOR, GENERATOR and EMPTY DEFAULT were added with empty values too, yet
  // they must stay out of this map.
  EXPECT_EQ(comp.GetEmptyAttributes(), (CSpiceComp::StringMap{{"TOLERANCE", ""}}));

  // Looking an attribute up reads it only: a missing one is empty and stays missing.
  EXPECT_EQ(comp.GetAttribute("missing"), "");
  // Indexing a std::map with operator[] would have inserted an empty entry during the lookup, so
  // the count is taken after it.
  EXPECT_EQ(comp.GetAttributes().count("MISSING"), 0u);
  EXPECT_EQ(comp.GetAttribute("prefix"), "X");
}

TEST(CompAttributes, Exclusion) {
  const struct {
    const char* name;
    const char* value;
    bool excluded;
  } cases[] = {{"EXCLUDE", "Shunt", true}, {"Exclude", "YES", true}, {"exclude", "no", false},
               {"EXCLUDE", "", false},     {"OTHER", "yes", false}};
  for (const auto& c : cases) {
    CSpiceComp comp;
    comp.AddAttribute(c.name, c.value, AT_INSTANCE);
    // ReadExclude derives the flag from the attributes already stored, so it has to run after
    // AddAttribute.
    comp.ReadExclude();
    EXPECT_EQ(comp.excluded, c.excluded) << c.name << "=" << c.value;
  }
}

// A PREFIX of Y, alone or as "y?", marks an HDL model, and so does the simulation model's name.
// SIMMODEL counts when SIMULATION MODEL is empty: "" with "veriloga" gives true, "spice" with
// "verilog" gives false.
TEST(CompAttributes, HdlModels) {
  const struct {
    const char* prefix;
    const char* simulationModel;
    const char* simModel;
    bool hdl;
  } cases[] = {{"Y", "", "", true},         {"y?", "", "", true},           {"YY", "", "", false},
               {"", "vhdl-ams", "", true},  {"", "VHDL", "", true},         {"", "Verilog", "", true},
               {"", "", "veriloga", true},  {"", "spice", "verilog", false}, {"R", "", "", false}};
  for (const auto& c : cases) {
    CSpiceComp comp;
    comp.AddAttribute("PREFIX", c.prefix, AT_INSTANCE);
    comp.AddAttribute("SIMULATION MODEL", c.simulationModel, AT_INSTANCE);
    comp.AddAttribute("SIMMODEL", c.simModel, AT_INSTANCE);
    EXPECT_EQ(comp.IsHdlModel(), c.hdl) << c.prefix << "/" << c.simulationModel << "/" << c.simModel;
  }
}

// ---- element names ------------------------------------------------------------

struct NameCase {
  const char* label;
  const char* prefix;
  const char* refdes;  // REF DESIGNATOR
  // In the rows, 2 is a block instance and 3 a stop-level instance, which without a PREFIX has no
  // name unless it is an HDL model.
  int kind;
  int simulator;
  int flatten;
  const char* hierName;
  const char* name;
};

class InstanceNames : public ::testing::TestWithParam<NameCase> {};

// Label, kind and path are set by hand, so no design is needed. ComposeInstanceName neither
// legalises nor numbers the name, which is why results such as UU?5 are expected here;
// MakeInstanceName does both.
TEST_P(InstanceNames, FromPrefixReferenceAndLabel) {
  const NameCase& c = GetParam();
  CSpiceComp comp;
  comp.label = c.label;
  comp.kind = c.kind;
  comp.hierName = c.hierName;
  SpiceSettings settings;
  settings.simulator = c.simulator;
  settings.flatten = c.flatten;
  if (*c.prefix) comp.AddAttribute("PREFIX", c.prefix, AT_INSTANCE);
  if (*c.refdes) comp.AddAttribute("REF DESIGNATOR", c.refdes, AT_INSTANCE);
  // "vhdl-ams" makes the component an HDL model, so the rows for this simulator expect a Y without
  // having a PREFIX: U3 becomes YU3.
  if (c.simulator == SpiceSettings::kVoltra) comp.AddAttribute("SIMULATION MODEL", "vhdl-ams", AT_INSTANCE);
  EXPECT_EQ(comp.ComposeInstanceName(settings), c.name);
}

// A label that already begins with the prefix does not get it again: R12 and r12 stay, 12 becomes
// R12. The label $1I23 does not begin with U, so U is put before its designator U5 and gives UU5.
// With flatten set, a backslash follows the prefix: below U1\U2 the label R12 gives R\U1\U2\12,
// while 12 gives R\U1\U2\\12.
INSTANTIATE_TEST_SUITE_P(
    Cases, InstanceNames,
    ::testing::Values(
        NameCase{"$1I23", "X", "U5", 1, 1, 0, "", "XU5"},   // reference designator for a generated label
        NameCase{"$1I23", "U", "U5", 1, 1, 0, "", "UU5"},   // the prefix test looks at the label as read
        NameCase{"$1I23", "U", "U?", 1, 1, 0, "", "U1I23"}, // unassigned designator: the label stays
        NameCase{"$1I23", "U", "U?5", 1, 1, 0, "", "UU?5"},
        NameCase{"$1I23", "U", " ", 1, 1, 0, "", "U1I23"},
        NameCase{"R12", "R", "", 1, 1, 0, "", "R12"},
        NameCase{"r12", "R", "", 1, 1, 0, "", "r12"},
        NameCase{"12", "R", "", 1, 1, 0, "", "R12"},
        NameCase{"12", "R", "", 1, 1, 1, "", "R\\12"},
        NameCase{"12", "R", "", 1, 1, 1, "U1\\U2", "R\\U1\\U2\\\\12"},
        NameCase{"R12", "R", "", 1, 1, 1, "U1\\U2", "R\\U1\\U2\\12"},
        NameCase{"U1", "", "", 2, 1, 0, "", "XU1"},         // block instance
        NameCase{"A1", "", "", 2, 1, 1, "", "X\\A1"},
        NameCase{"U3", "", "", 1, 2, 0, "", "YU3"},         // HDL model in the mixed-signal dialect
        NameCase{"U3", "", "", 1, 1, 0, "", "U3"},
        NameCase{"U4", "", "", 3, 1, 0, "", ""},            // stop-level instance without a prefix
        NameCase{"U4", "", "", 3, 2, 0, "", "YU4"},
        NameCase{"U4", "X", "", 3, 1, 0, "", "XU4"}),
    [](const ::testing::TestParamInfo<NameCase>& info) { return testkit::RowName(info.index, info.param.name); });

TEST(InstanceNamesExtra, FirstChoicePrefixAndRefdes) {
  SpiceSettings settings;
  settings.flatten = 0;
  settings.firstChoicePrefix = "alt_prefix";
  CSpiceComp leaf;
  leaf.label = "5";
  leaf.kind = CSpiceComp::kLeaf;
  leaf.AddAttribute("PREFIX", "R", AT_INSTANCE);
  leaf.AddAttribute("Alt_Prefix", "Q", AT_INSTANCE);
  EXPECT_EQ(leaf.ComposeInstanceName(settings), "Q5");

  // The copy carries both prefix attributes, so the changed kind alone turns Q5 into R5.
  CSpiceComp block = leaf;
  block.kind = CSpiceComp::kBlockInstance;
  EXPECT_EQ(block.ComposeInstanceName(settings), "R5");  // only leaves take the first-choice prefix

  CSpiceComp refdes;
  refdes.label = "$1I5";
  refdes.kind = CSpiceComp::kLeaf;
  refdes.AddAttribute("PREFIX", "C", AT_INSTANCE);
  refdes.AddAttribute("REFDES", "C7", AT_INSTANCE);
  // REFDES serves as a reference designator too. The prefix is compared with the label $1I5, not
  // with C7, hence the second C.
  EXPECT_EQ(refdes.ComposeInstanceName(settings), "CC7");
}

TEST(InstanceNamesExtra, LegalisedAndUniqueWithinTheBlock) {
  SpiceSettings settings;
  settings.flatten = 0;
  std::vector<std::string> names;
  // One register serves all three components, as within a block; a new one for each would give out
  // R1 twice.
  NameRegister given;
  for (const char* label : {"R1", "R1", "R_1/2"}) {
    CSpiceComp comp;
    comp.label = label;
    comp.kind = CSpiceComp::kLeaf;
    comp.AddAttribute("PREFIX", "R", AT_INSTANCE);
    // The name is composed, legalised and then made unique. The second R1 keeps its letter and
    // takes the lowest free number, giving R0; R_1/2 loses its '/' and becomes R_12, which is
    // still free.
    comp.MakeInstanceName(settings, given);
    names.push_back(comp.GetInstanceName());
  }
  EXPECT_EQ(names, (std::vector<std::string>{"R1", "R0", "R_12"}));
}

// ---- filling from the design ------------------------------------------------------

class CompFill : public ::testing::Test {
 protected:
  void SetUp() override {
    // The block sub comes first and R1 is the first component of top, which fits the $2I1 that
    // LeafComponent expects; blocks or components added ahead of them could change that name.
    DesignBuilder b;
    auto sub = b.AddBlock("(lib)_sub");
    sub.Net("P");
    sub.Port("P", PT_INPUT, "P");
    auto top = b.AddBlock("top");
    top.Net("IN").Net("OUT").Net("B0").Net("B1").Net("B2").Net("B3");
    top.Bus("DB", {"B0", "B1", "B2", "B3"});
    top.AddComp("R1", "res").Attr("PREFIX", "R").Attr("VALUE", "1k").Pin("1", "IN").Pin("2", "OUT").Pin("3", "");
    top.AddComp("R2", "res").Attr("PREFIX", "R").Attr("EXCLUDE", "Shunt").Pin("1", "IN").Pin("2", "OUT");
    top.AddComp("U1", "buf").Attr("PREFIX", "U").BusPin("D[3:0]", "DB").Partition("digital");
    top.AddComp("U2", "cpu").Attr("PREFIX", "Y").BusPin("D[3:0]", "DB");
    top.AddInstance("X1", "(lib)_sub").Pin("P", "IN");
    // LEVEL names the level that Fill adds to its settings, so X2 becomes a stop-level instance
    // while X1 stays an ordinary block instance.
    top.AddInstance("X2", "(lib)_sub").Attr("LEVEL", "behav").Pin("P", "OUT");
    ASSERT_TRUE(design.Load(b));
  }

  CSpiceComp Fill(const std::string& label, const std::string& hierPath = "") {
    CSpiceComp comp;
    comp.uidManager = design.Uid();
    SpiceSettings settings;
    settings.flatten = 0;
    settings.AddLevel("behav");
    // The register is new for each call, so filling one component cannot change the name another
    // gets.
    NameRegister names;
    comp.FillFromComp(design.Comp("top", label), settings, names, InstancePath(hierPath));
    return comp;
  }

  LoadedDesign design;
};

TEST_F(CompFill, LeafComponent) {
  CSpiceComp r1 = Fill("R1", "$9I1\\$9I4");
  EXPECT_EQ(r1.GetKind(), CSpiceComp::kLeaf);
  EXPECT_EQ(r1.GetName(), "res");
  EXPECT_EQ(r1.GetLabel(), "R1");
  EXPECT_EQ(r1.GetInstanceName(), "R1");
  EXPECT_EQ(r1.GetUniqueName(), "$2I1");
  // Pin 3 has no net but still counts, and it is kept with an empty net name.
  EXPECT_EQ(r1.GetPinCount(), 3);
  EXPECT_EQ(r1.connectionList.size(), 3u);
  EXPECT_EQ(r1.FindPin("1")->GetName(), "IN");
  EXPECT_EQ(r1.FindPin("2")->GetName(), "OUT");
  EXPECT_FALSE(r1.FindPin("3")->IsConnected());
  EXPECT_EQ(r1.FindPin("3")->GetName(), "");
  ASSERT_EQ(r1.connectionList.size(), 3u);
  EXPECT_EQ(r1.connectionList.front().GetName(), "IN");
  EXPECT_EQ(r1.GetHierPath(), "$9I1\\$9I4\\$2I1");
}

// An excluded component gets its attributes and nothing more: the kind stays 0 and its two pins in
// the design are not recorded. VALUE is empty because R2 was never given one.
TEST_F(CompFill, ExcludedComponentKeepsOnlyItsAttributes) {
  CSpiceComp r2 = Fill("R2");
  EXPECT_TRUE(r2.excluded);
  EXPECT_EQ(r2.GetKind(), 0);
  EXPECT_EQ(r2.GetInstanceName(), "");
  EXPECT_TRUE(r2.connectionList.empty());
  EXPECT_EQ(r2.GetAttribute("VALUE"), "");
  EXPECT_EQ(r2.GetAttribute("PREFIX"), "R");
}

TEST_F(CompFill, BusPins) {
  // An ordinary bus pin is one connection to the bus.
  CSpiceComp u1 = Fill("U1");
  EXPECT_EQ(u1.GetQualifiedName(), "digital:buf");
  ASSERT_EQ(u1.PinsByName().size(), 1u);
  EXPECT_EQ(u1.FindPin("D[3:0]")->GetName(), "DB");
  // An HDL model sees every net of the pin.
  CSpiceComp u2 = Fill("U2");
  EXPECT_EQ(u2.FindPin("D[3:0]")->GetName(), "B0 B1 B2 B3");
}

TEST_F(CompFill, BlockInstancesAndStopLevels) {
  CSpiceComp x1 = Fill("X1");
  EXPECT_EQ(x1.GetKind(), CSpiceComp::kBlockInstance);
  // The design calls the block (lib)_sub; the library part in front is cut off.
  EXPECT_EQ(x1.GetChildBlockName(), "sub");
  EXPECT_EQ(x1.GetInstanceName(), "X1");  // the label already begins with the prefix
  CSpiceComp x2 = Fill("X2");
  EXPECT_EQ(x2.GetKind(), CSpiceComp::kStopLevelInstance);
  EXPECT_EQ(x2.GetChildBlockName(), "");
  EXPECT_EQ(x2.GetInstanceName(), "");
}

TEST_F(CompFill, ExpandBusPinRecordsOneBitPerNet) {
  IteratorT<IPin> pin;
  design.Comp("top", "U1")->GetIterPins(pin);
  // Each expansion needs a new iterator, since it walks through the nets. U1 has a single pin, so
  // these are the bus nets B0 to B3.
  auto nets = [&] {
    IteratorT<INet> it;
    pin->GetIterNetsConnected(it);
    return it;
  };
  struct Bit {
    std::string net;
    bool first;
    bool last;
  };
  // The bits are copied out because the record ends with the call. The index by name and the
  // connection list must hold equally many entries.
  auto expand = [&](const std::string& pinName, bool expectRange) {
    CSpiceComp comp;
    EXPECT_EQ(comp.ExpandBusPin(pinName, nets()), expectRange) << pinName;
    EXPECT_EQ(comp.PinsByName().size(), comp.connectionList.size()) << pinName;
    std::vector<Bit> bits;
    for (const PinConnection& n : comp.connectionList) {
      EXPECT_TRUE(n.busBit);
      bits.push_back({n.GetName(), n.busFirst, n.busLast});
    }
    return bits;
  };

  // Falling range: D[3] .. D[0], one net each.
  CSpiceComp falling;
  falling.ExpandBusPin("D[3:0]", nets());
  std::vector<std::string> order;
  // PinsByName goes by pin name, not by order of recording. Nets are handed out in bus order while
  // the index falls: B0 goes to D[3], B1 to D[2], and so on.
  for (const PinConnection* n : falling.PinsByName()) order.push_back(n->pin + "=" + n->GetName());
  EXPECT_EQ(order, (std::vector<std::string>{"D[0]=B3", "D[1]=B2", "D[2]=B1", "D[3]=B0"}));
  EXPECT_TRUE(falling.FindPin("D[3]")->busFirst);
  EXPECT_TRUE(falling.FindPin("D[0]")->busLast);
  EXPECT_FALSE(falling.FindPin("D[1]")->busFirst || falling.FindPin("D[1]")->busLast);

  auto rising = expand("D[0:3]", true);
  ASSERT_EQ(rising.size(), 4u);
  EXPECT_TRUE(rising.front().first);
  EXPECT_TRUE(rising.back().last);

  // More bits than nets: the range stops with the nets, without a last bit.
  auto huge = expand("D[0:2147483647]", true);
  // The nets fill D[0] to D[3]. The upper end is the largest 32-bit signed integer, so counting
  // past it to end a loop would overflow; running out of nets has to end it.
  ASSERT_EQ(huge.size(), 4u);
  EXPECT_FALSE(huge.back().last);
  auto reversedHuge = expand("D[5:-99999999999]", true);
  EXPECT_EQ(reversedHuge.size(), 4u);
  // Fewer bits than nets: the range ends where it says.
  auto shortRange = expand("A[1:2]", true);
  ASSERT_EQ(shortRange.size(), 2u);
  EXPECT_EQ(shortRange[1].net, "B1");
  auto single = expand("S[2:2]", true);
  ASSERT_EQ(single.size(), 1u);
  EXPECT_TRUE(single[0].first);
  // Where both ends are the same bit, being first wins over being last.
  EXPECT_FALSE(single[0].last);

  // Names without a range record nothing.
  for (const char* name : {"D", "D[3]", "D3:0]", ":[3:0]", "]D[3:0"}) {
    CSpiceComp comp;
    // The malformed names lack the '[', have the ':' in front of it or close before they open. The
    // return value is checked separately, for D[3], after the loop.
    comp.ExpandBusPin(name, nets());
    EXPECT_TRUE(comp.connectionList.empty()) << name;
  }
  CSpiceComp none;
  EXPECT_FALSE(none.ExpandBusPin("D[3]", nets()));
}

// An instance path is its parent's path and one segment: the text is joined
// with '\\', an empty path above adds nothing, and a chain far deeper than
// the machine stack would allow a frame a level is joined and let go.
TEST(InstancePathText, SegmentsBelowTheirParents) {
  const InstancePath top;
  EXPECT_TRUE(top.IsEmpty());
  EXPECT_EQ(InstancePath(top, "$9I1").Text(), "$9I1");
  EXPECT_EQ(InstancePath(InstancePath(""), "$9I1").Text(), "$9I1");
  const InstancePath middle(InstancePath("$9I1"), "$9I4");
  const InstancePath leaf(middle, "$2I1");
  EXPECT_EQ(leaf.Text(), "$9I1\\$9I4\\$2I1");
  EXPECT_EQ(leaf.Length(), leaf.Text().size());
  EXPECT_EQ(middle.Text(), "$9I1\\$9I4");  // the parent is shared, not changed
  // Below a path that has text, an empty segment still brings its separator; below an empty path
  // it adds nothing, as the next check shows.
  EXPECT_EQ(InstancePath(middle, "").Text(), "$9I1\\$9I4\\");
  EXPECT_EQ(InstancePath(InstancePath(InstancePath(top, ""), ""), "X").Text(), "X");

  constexpr std::size_t kDepth = 200000;
  std::string text;
  {
    // The inner scope ends the chain's life before the checks, so releasing it is part of the
    // test; the text is copied out first.
    InstancePath deep;
    for (std::size_t level = 0; level < kDepth; ++level) deep = InstancePath(deep, "X");
    text = deep.Text();
  }
  // 200000 letters and 199999 separators make 399999 characters.
  EXPECT_EQ(text.size(), 2 * kDepth - 1);
  EXPECT_EQ(text.substr(0, 5), "X\\X\\X");
}

}  // namespace
