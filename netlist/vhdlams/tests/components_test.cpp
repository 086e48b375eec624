// Operations on components: exclusion, identity, instance labels, generic
// values, string fitting, spare signals, tied-off ports, look-ups; bus member
// names and the generic map of an instance.
#include <gtest/gtest.h>

#include "design_fixture.h"

namespace vhdlams {
namespace {

// Single operations of the generator are called on the components, pins and nets of one block, in
// which each component carries the attributes for one particular question. Nothing is netlisted as
// a whole: where an operation relies on tables that are filled elsewhere, such as the property
// names, the model's generics or the pin look-up, the test fills them first, with lower-case keys.
// Results are compared as returned values, or as the text that a writer leaves in the fixture's
// stream.
const char kDesign[] = R"json({"blocks": [{"name": "b",
  "nets": ["D3", "D6", "D3X", "D5", "CLK", "D3,D4", "D1", "D0", "E(3)", "E2", "P1", "Loose", "Low", "Low_0"],
  "buses": [{"label": "D[7:0]", "nets": ["D3", "D6", "D3X", "D5", "CLK", "D3,D4", "D1", "D0"]},
            {"label": "E(7 downto 0)", "nets": ["E(3)", "E2"]},
            {"label": "PLAIN", "nets": ["P1"]}],
  "components": [
    {"label": "E1", "name": "x.1", "attributes": {"EXCLUDE": "yes"}, "pins": ["1", "2", "3", "4", "5"]},
    {"label": "E2", "name": "x.1", "attributes": {"EXCLUDE": "shunt"}, "pins": ["1", "2", "3", "4", "5"]},
    {"label": "E3", "name": "x.1", "attributes": {"EXCLUDE": "SHUNT"}, "pins": ["1", "2"]},
    {"label": "E4", "name": "x.1", "attributes": {"$$NotCommonProperty_Exclude": "YES"}},
    {"label": "E5", "name": "x.1", "attributes": {"EXCLUDE": "NO", "Exclude": "YES"}},
    {"label": "E6", "name": "x.1", "attributes": [["EXCLUDE", "YES", "definition"]]},
    {"label": "R1", "name": "res.1", "attributes": {"VHDL Model": "IEEE.Res(Behav)", "VHDL File": "res.vhd",
                                                     "Part Number": "RC07"}},
    {"label": "R2", "name": "res.1", "attributes": {"VHDL Model": "Res"}},
    {"label": "inv", "name": "inv.1"},
    {"label": "W1", "name": "amp.1", "attributes": [["VHDL_GENERIC_GAIN", "real := 3.0"],
                                                     ["VHDL_GENERIC_TAG", "STRING(1 TO 3) := ab"]]},
    {"label": "W2", "name": "amp.1", "attributes": [
       ["VHDL_GENERIC_W", "integer := 4", "definition"], ["VHDL_GENERIC_V", "5"],
       ["$$NotCommonProperty_VHDL_GENERIC_V", "integer := 6"], ["VHDL_GENERIC_M", "7"],
       ["MVAL", " 9 "], ["VHDL_GENERIC_S", "string := \"q\""], ["X_VHDL_GENERIC_Y", "integer := 1"]]},
    {"label": "W3", "name": "amp.1", "attributes": {"GENATTR": " integer := 12 ", "PLAINATTR": " real := 1.5 "},
     "pins": [{"name": "p", "attributes": {"$$NotCommonProperty_VHDL Type": "bit"}}, "q"]}
  ]}]})json";

class ComponentOps : public testing::DesignFixture {
 protected:
  void SetUp() override { Load(kDesign); }
};

TEST_F(ComponentOps, ExclusionBySpellingValueAndPinCount) {
  // "yes" excludes whatever the pin count, while "shunt" does so for the two pins of E3 but not
  // the five of E2. The prefixed spelling counts in E4, EXCLUDE wins over Exclude in E5, and an
  // attribute of the definition does not count in E6.
  const struct {
    const char* label;
    bool excluded;
  } rows[] = {{"E1", true}, {"E2", false}, {"E3", true}, {"E4", true}, {"E5", false}, {"E6", false}, {"R1", false}};
  for (const auto& row : rows) EXPECT_EQ(gen.IsExcluded(Comp("b", row.label)), row.excluded) << row.label;
}

TEST_F(ComponentOps, IdentitiesOfModelAndComponent) {
  // IEEE.Res(Behav) is taken apart: the model, the file and the library are kept in lower case and
  // the architecture is dropped.
  EXPECT_EQ(gen.ModelIdentity(Comp("b", "R1")), "res,res.vhd,ieee");
  // Without a library in the model's name it is work, and a missing file leaves its field empty.
  EXPECT_EQ(gen.ModelIdentity(Comp("b", "R2")), "res,,work");
  EXPECT_EQ(gen.ComponentIdentity(Comp("b", "R1")), "res.1,RC07,res,res.vhd,ieee");
}

TEST_F(ComponentOps, InstanceLabelEqualToItsCell) {
  gen.instanceNames.insert("iinv");
  // The label equals the cell's name, so it gets an i in front. As iinv is taken, a number
  // follows, and the name handed out is taken from then on: the next call gives iinv1.
  EXPECT_EQ(gen.AdjustInstanceLabel(Comp("b", "inv"), "inv"), "iinv0");
  EXPECT_EQ(gen.AdjustInstanceLabel(Comp("b", "inv"), "INV"), "iINV");  // the label sets compare exactly
  EXPECT_EQ(gen.AdjustInstanceLabel(Comp("b", "inv"), "inv"), "iinv1");
  gen.instanceNames.insert("iinv2");  // a label added after the set was asked is found too
  EXPECT_EQ(gen.AdjustInstanceLabel(Comp("b", "inv"), "inv"), "iinv3");
  // R1 differs from its cell res, so it stays as it is.
  EXPECT_EQ(gen.AdjustInstanceLabel(Comp("b", "R1"), "R1"), "R1");
}

TEST_F(ComponentOps, GenericValuesAndRanges) {
  gen.genericPropertyNames["width"] = "GENATTR";
  gen.genericPropertyNames["gen"] = "X_VHDL_GENERIC_GEN";
  gen.modelGenerics = {GenericInfo(), GenericInfo()};
  gen.modelGenerics[0].name = "N";
  gen.modelGenerics[0].typedDefault = "integer:=4";
  gen.modelGenerics[1].name = "K";
  gen.modelGenerics[1].typedDefault = "integer:=2";
  // A value given on the instance goes before the default, so K counts as 3 and not 2.
  gen.modelGenerics[1].instanceValue = "integer:=3";
  gen.modelGenericsByName = {{"n", 0}, {"k", 1}};
  const auto& w3 = Comp("b", "W3");
  // In (K+1)*N the names give way to (3+1)*4, which is 16. A real number or a number with a suffix
  // is not an integer expression and gives an empty text and 0. WIDTH comes from a mapped
  // attribute whose type is carried along, so the text cannot be evaluated and the value is 0.
  const struct {
    const char* expression;
    const char* substituted;
    int value;
  } rows[] = {{"2*N", "2*4", 8}, {"(K+1)*N", "(3+1)*4", 16}, {"2.5", "", 0}, {"10K", "", 0},
              {"42", "42", 42}, {"", "", 0}, {"WIDTH-1", "integer := 12-1", 0}, {"N/2", "4/2", 2}};
  for (const auto& row : rows) {
    EXPECT_EQ(gen.SubstituteGenericValues(w3, row.expression), row.substituted) << row.expression;
    EXPECT_EQ(gen.EvaluateGenericInt(w3, row.expression), row.value) << row.expression;
  }
  // With N = 4 the left bound is 4*2-1 = 7. The next line shows that a range without a name before
  // it is left alone.
  EXPECT_EQ(gen.ResolveSymbolicRange("D(N*2-1:0)", w3), "D(7:0)");
  EXPECT_EQ(gen.ResolveSymbolicRange("(N:0)", w3), "(N:0)");
  EXPECT_EQ(gen.ResolveSymbolicRange("D", w3), "D");
}

TEST_F(ComponentOps, MappedAttributeValues) {
  gen.genericPropertyNames = {{"a", "VHDL_GENERIC_X"}, {"b", "$$NotCommonProperty_VHDL_GENERIC_X"},
                              {"c", "PLAINATTR"}, {"d", "MISSING"}};
  const auto& w3 = Comp("b", "W3");
  EXPECT_EQ(gen.MappedAttributeValue(w3, "A"), "");
  gen.genericPropertyNames["a"] = "GENATTR";
  // The key is stored as "a" and asked for as "A", so case does not matter. The blanks around the
  // attribute's value are cut off, but its type stays.
  EXPECT_EQ(gen.MappedAttributeValue(w3, "A"), "integer := 12");
  gen.genericPropertyNames["b"] = "X_VHDL_GENERIC_Y";
  // For a name containing VHDL_GENERIC_ only the part after := is returned, with its leading
  // blank.
  EXPECT_EQ(gen.MappedAttributeValue(Comp("b", "W2"), "B"), " 1");
  EXPECT_EQ(gen.MappedAttributeValue(w3, "c"), "real := 1.5");
  EXPECT_EQ(gen.MappedAttributeValue(w3, "d"), "");
  EXPECT_EQ(gen.MappedAttributeValue(w3, "unmapped"), "");
}

// The length comes from the bounds: two places cut abc to ab, eight places pad it with five blanks
// after its quotes are removed, and the null range 8 TO 1 leaves nothing. A STRING without bounds
// changes nothing. An index is filled with zeros to four digits and never cut.
TEST(StringFitting, ToTheLengthOfTheStringType) {
  EXPECT_EQ(VHDLgen::FitStringValue("abc", "STRING(1 TO 2)"), "ab");
  EXPECT_EQ(VHDLgen::FitStringValue("\"abc\"", "STRING(8 DOWNTO 1)"), "abc     ");
  EXPECT_EQ(VHDLgen::FitStringValue("abc", "STRING(8 TO 1)"), "");
  EXPECT_EQ(VHDLgen::FitStringValue("abc", " STRING "), "abc");
  EXPECT_EQ(VHDLgen::PadIndex4("7"), "0007");
  EXPECT_EQ(VHDLgen::PadIndex4("12345"), "12345");
}

TEST_F(ComponentOps, SpareSignalsAndTiedOffPorts) {
  // Each further request for Low gets a fresh name built on the last one, and spareSignals keeps
  // the latest under the name asked for. The type is recorded in lower case.
  EXPECT_EQ(gen.AddSpareSignal("Low", "STD_LOGIC", "0"), "Low");
  EXPECT_EQ(gen.AddSpareSignal("Low", "std_logic", "0"), "Low_0");
  EXPECT_EQ(gen.AddSpareSignal("Low", "std_logic", "0"), "Low_0_1");
  EXPECT_EQ(gen.spareSignals.at("Low")->text, "Low_0_1");
  EXPECT_EQ(gen.blockNets.FindKey("Low")->type, "std_logic");
  gen.AddSpareSignal("Lowbit", "bit", "0");
  gen.openSignal = "spare_open";
  // VHDL does not allow OPEN for a single element of a port, so B(3) is tied to the spare signal,
  // while the whole port C may be left open.
  gen.AddOpenPinAssociation({"B(3)", "std_logic", "in", false, "(open)", true});
  gen.AddOpenPinAssociation({"C", "std_logic", "in", false, "(OPEN)", false});
  // A port named like a reserved word is written as an extended identifier, and the 0 is supplied
  // by the spare signal of the port's own type, bit.
  gen.AddOpenPinAssociation({"in", "bit", "in", false, "(0)", false});
  gen.AddOpenPinAssociation({"Z(1)", "bit", "in", false, "other", true});
  EXPECT_EQ(gen.portMapLines, (StringMap{{"B(3)", "B(3) => spare_open"},
                                         {"C", "C => OPEN"},
                                         {"Z(1)", "Z(1) => "},
                                         {"\\in\\", "\\in\\ => Lowbit"}}));
  gen.indent += 3;
  gen.WriteOpenPinAssociations();
  // The first association continues the current line; only those after a comma start a new line
  // with the indent.
  EXPECT_EQ(text.str(), "B(3) => spare_open,\n   C => OPEN,\n   Z(1) => ,\n   \\in\\ => Lowbit");
}

TEST_F(ComponentOps, ModelPinLookups) {
  gen.pinPortInfos["a"] = {"D(3)", "STD_LOGIC", "in", false, "a", true};
  gen.pinPortInfos["b"] = {"V", "std_logic_vector", "in", false, "b", false};
  gen.pinPortInfos["c"] = {"R(0)", "real", "in", false, "c", true};
  // D(3) is one std_logic element of a port, which makes the port a vector. Pin b fails because it
  // stands for a whole port, c because its element is real, and z because it is unknown.
  EXPECT_TRUE(gen.IsStdLogicVectorPin("A"));
  EXPECT_FALSE(gen.IsStdLogicVectorPin("b"));
  EXPECT_FALSE(gen.IsStdLogicVectorPin("c"));
  EXPECT_FALSE(gen.IsStdLogicVectorPin("z"));
  EXPECT_EQ(gen.PinVhdlType(Pin("b", "W3", "p")), "bit");
  // Pin q has no type attribute and falls back to the vector type.
  EXPECT_EQ(gen.PinVhdlType(Pin("b", "W3", "q")), "std_logic_vector");
}

TEST_F(ComponentOps, BusMemberNames) {
  const struct {
    const char* net;
    const char* member;
  } rows[] = {// A member's bit is its place among the members, whatever its label says.
              {"D3", "D[7]"},    {"CLK", "D[3]"}, {"D3X", "D[5]"}, {"D3,D4", "D[2]"},
              // Two members under a label eight bits wide: the bus is E(1:0).
              {"E(3)", "E(1)"},  {"E2", "E(0)"},
              // A label without a range: [0:0] for its one member.
              {"P1", "PLAIN[0]"}, {"Loose", ""}};
  // CLK is the fifth of eight members, so its bit is 7 - 4 = 3. Loose is in no bus and gives an
  // empty name.
  for (const auto& row : rows) EXPECT_EQ(gen.BusMemberName(Net("b", row.net), row.net), row.member) << row.net;
}

TEST_F(ComponentOps, GenericMapOfTheExample) {
  gen.indent += 6;
  gen.WriteGenericMap(Comp("b", "W1"));
  // The second generic is aligned under the first: 6 columns of indent and the 14 characters of
  // "generic map ( " make 20. TAG is a three-character string, so ab is padded and quoted.
  EXPECT_EQ(text.str(), "\n      generic map ( GAIN => 3.0,\n                    TAG => \"ab \" )");
  // The deeper indent used for the alignment must be undone, or everything written afterwards
  // would shift.
  EXPECT_EQ(gen.indent.Level(), 6);
}

TEST_F(ComponentOps, GenericMapSkips) {
  gen.genericPropertyNames["m"] = "MVAL";
  gen.WriteGenericMap(Comp("b", "W2"));
  // The mapped attribute MVAL replaces the 7 of M, without its blanks, and S keeps the quotes it
  // already has. W is set on the definition, V appears first without a type, and the name of Y
  // does not begin with the generic prefix; none of them is written.
  EXPECT_EQ(text.str(), "\ngeneric map ( M => 9,\n              S => \"q\" )");
  // The stream keeps what was written before, so it is emptied ahead of the next check: a
  // component without generics must write nothing, not even an empty map.
  text.str("");
  gen.WriteGenericMap(Comp("b", "R1"));
  EXPECT_EQ(text.str(), "");
}

}  // namespace
}  // namespace vhdlams
