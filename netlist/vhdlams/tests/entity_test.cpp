// Entities, generic clauses, port clauses with their VHDL attributes,
// constants, comments and the empty architecture of a symbol.
#include <gtest/gtest.h>

#include "design_fixture.h"
#include "testkit/test_files.h"

namespace vhdlams {
namespace {

// Loads a design of five small blocks and compares the VHDL that the generator writes for them,
// inline or with golden files. A test picks a block or component by name, calls one writing method
// of gen and reads the result from the shared text stream, which keeps growing until a test
// empties it. Some tests go on to check what the call leaves in gen, namely the indent level, the
// net records and the maps from ports to nets, or the warnings it prints on stderr.
const char kDesign[] = R"json({"blocks": [
  {"name": "amp",
   "attributes": [["$$NotCommonProperty_VHDL_COMMENT", "simple amplifier"], ["VHDL_GENERIC_GAIN", "real := 2.0", 1],
                  ["$$NotCommonProperty_VHDL_CONSTANT_K", "real := 1.0;"]],
   "nets": ["A", "P"],
   "ports": [{"name": "A", "type": "input"}, {"name": "P", "type": "terminal"}],
   "components": [{"label": "A", "name": "port", "type": "port", "port": "A", "pins": [{"name": "A", "type": "input", "net": "A"}]},
                  {"label": "P", "name": "port", "type": "port", "port": "P",
                   "attributes": {"VHDL Type": "electrical"}, "pins": [{"name": "P", "type": "terminal", "net": "P"}]}]},
  {"name": "capex",
   "nets": ["A", "P"],
   "ports": [{"name": "A", "type": "input"}, {"name": "P", "type": "terminal"}],
   "components": [{"label": "A", "name": "port", "type": "port", "port": "A", "pins": [{"name": "A", "type": "input", "net": "A"}]},
                  {"label": "P", "name": "port", "type": "port", "port": "P",
                   "attributes": {"VHDL Type": "electrical", "$$NotCommonProperty_VHDL_ATTRIBUTE_cap": "real:1.0"},
                   "pins": [{"name": "P", "type": "terminal", "net": "P"}]}]},
  {"name": "generics",
   "attributes": [["VHDL_GENERIC_GAIN", "real := 2.0", 1], ["VHDL_GENERIC_TAG", "STRING(1 TO 4) := ab", 1],
                  ["VHDL_GENERIC_INST", "integer := 3", 2], ["VHDL_GENERIC_RAW", "integer", 1],
                  ["$$NotCommonProperty_VHDL_GENERIC_N", "integer := 1", 1], ["VHDL_GENERIC_N", "integer := 2", 1],
                  ["VHDL_GENERIC_S", "STRING := abc", 1], ["VHDL_GENERIC_Q", "STRING := \"xy\"", 1],
                  ["$$NotCommonProperty_VHDL_COMMENT_2", ""], ["VHDL Model", "a.b(c)"], ["VHDL Model", "d"]]},
  {"name": "ports",
   "nets": ["A", "P", "N5", "D3", "D2", "Z"],
   "buses": [{"label": "D[3:2]", "nets": ["D3", "D2"]}],
   "ports": [{"name": "A", "type": "input"}, {"name": "P", "type": "terminal"}, {"name": "OUT1", "type": "output", "net": "N5"},
             {"name": "V[3:2]", "type": "bidirectional", "bus": "D[3:2]"}, {"name": "Z", "type": "tristate"},
             {"name": "NOTYPE", "net": "A"}],
   "components": [
     {"label": "A", "name": "port", "type": "port", "port": "A",
      "attributes": {"$$NotCommonProperty_VHDL_ATTRIBUTE_cap": "real:2.0"}, "pins": [{"name": "A", "type": "input", "net": "A"}]},
     {"label": "P", "name": "port", "type": "port", "port": "P",
      "attributes": {"VHDL Type": "electrical", "$$NotCommonProperty_VHDL_ATTRIBUTE_cap": "real:1.0",
                     "$$NotCommonProperty_VHDL_ATTRIBUTE_flag": "boolean"},
      "pins": [{"name": "P", "type": "terminal", "net": "P"}]},
     {"label": "V[3:2]", "name": "port", "type": "port", "port": "V[3:2]",
      "attributes": {"VHDL Def Value": "00"}, "pins": [{"name": "V", "type": "bidirectional", "bus": "D[3:2]"}]},
     {"label": "Z", "name": "port", "type": "port", "port": "Z",
      "attributes": {"VHDL Def Value": "'Z'", "$$NotCommonProperty_VHDL Resolution Function": "wired_or"},
      "pins": [{"name": "Z", "type": "tristate", "net": "Z"}]},
     {"label": "U1", "name": "g.1", "pins": [{"name": "a", "type": "input", "net": "A",
        "attributes": {"$$NotCommonProperty_VHDL_ATTRIBUTE_cap": "real:3.0", "$$NotCommonProperty_VHDL_COMMENT": "pin a"}},
        {"name": "b", "type": "none"}]},
     {"label": "U2", "name": "g.1"}
   ]},
  {"name": "plain"}
]})json";

class Entities : public testing::DesignFixture {
 protected:
  // googletest builds a new fixture object per test, so the design is loaded anew before each one.
  void SetUp() override { Load(kDesign); }
  static std::filesystem::path Golden(const char* name) { return std::filesystem::path(SKEDRA_TEST_DATA) / "entity" / name; }
  // Builds an attribute list without a block. The order given here is kept, and it matters because
  // the generic clause is written in list order.
  static Kelmar::ListAttribute Attributes(std::initializer_list<Kelmar::Attribute> attributes) {
    Kelmar::ListAttribute list;
    for (const Kelmar::Attribute& attribute : attributes) list.Add(attribute);
    return list;
  }
};

TEST_F(Entities, TheAmplifierEntity) {
  EXPECT_TRUE(gen.WriteEntity(Block("amp")));
  testkit::ExpectMatchesGolden(text.str(), Golden("amp.vhd"));
  // The entity has to undo the indentation it adds, or the text written after it would be shifted.
  EXPECT_EQ(gen.indent.Level(), 0);
  // Its ports are the block's port records now.
  ASSERT_NE(gen.blockNets.FindKey("P"), nullptr);
  // P has pin type terminal and the VHDL Type electrical, so its record must be both a port and of
  // the terminal kind, not a signal.
  EXPECT_TRUE(gen.blockNets.FindKey("P")->isPort);
  EXPECT_EQ(gen.blockNets.FindKey("P")->kind, kTerminal);
}

TEST_F(Entities, GenericClauseWithAStringFittedToItsRange) {
  // Stands in for the level an enclosing entity would have set, since the clause is called
  // directly here. The check at the end shows that the clause gives the same level back.
  gen.indent += 3;
  gen.WriteGenericClause(Attributes({{"VHDL_GENERIC_GAIN", "real := 2.0", Kelmar::AT_DEFINITION},
                                     {"VHDL_GENERIC_TAG", "STRING(1 TO 4) := ab", Kelmar::AT_DEFINITION}}));
  testkit::ExpectMatchesGolden(text.str(), Golden("generic_clause.vhd"));
  EXPECT_EQ(gen.indent.Level(), 3);
}

// INST, marked 2 where the other generics have 1, is missing from the result. The prefixed and the
// plain VHDL_GENERIC_N both become N and are not merged. A bare string value gets quotes, padded
// with blanks when a range is given: ab in 1 TO 4 becomes "ab  ", while abc without a range stays
// three characters. Q is already quoted and passes unchanged.
TEST_F(Entities, GenericItemsOfEveryForm) {
  Kelmar::ListAttribute attributes;
  Block("generics")->GetAttributes(attributes);
  gen.WriteGenericClause(attributes);
  EXPECT_EQ(text.str(),
            "generic( GAIN : real := 2.0;\n"
            "         TAG : STRING(1 TO 4):=\"ab  \";\n"
            "         RAW : integer;\n"
            "         N : integer := 1;\n"
            "         N : integer := 2;\n"
            "         S : STRING:=\"abc\";\n"
            "         Q : STRING := \"xy\" );\n");
  // Empties the stream so that the next comparison covers just the two calls below. The empty list
  // adds nothing, and the comment attribute with an empty value still yields its own line.
  text.str("");
  gen.WriteGenericClause(Kelmar::ListAttribute());
  gen.WriteCommentLines(attributes);
  EXPECT_EQ(text.str(), "-- \n");
}

// The name is what stands in the parentheses, else what follows the dot, else the whole value. So
// work.res(behav) gives behav, work.res gives res, and the surplus parenthesis of a.b(c)) is
// dropped.
TEST_F(Entities, EmptyArchitectureNamedFromTheModel) {
  const struct {
    const char* model;
    const char* architecture;
  } rows[] = {{"work.res(behav)", "behav"}, {"work.res", "res"}, {"res", "res"}, {"a.b(c))", "c"}};
  for (const auto& row : rows) {
    Kelmar::DesignBuilder design;
    // A dot is not allowed in a basic VHDL identifier, which is why the expected text has the
    // block's name between backslashes.
    design.AddBlock("sym.1").Attr("VHDL Model", row.model);
    Kelmar::CDBPI db;
    ASSERT_TRUE(db.OpenCDBFromText(design.ToJson(), "sym.json"));
    Kelmar::ContainerT<Kelmar::ISnapshot> snap;
    db.GetSnapshotByName("SkD", snap);
    Kelmar::ListT<Kelmar::BlockInfo> blocks;
    snap->GetListBlocks(blocks);
    Kelmar::ContainerT<Kelmar::IBlock> block;
    // The design built for this row has a single block, so the first index is the right one.
    snap->GetBlock(blocks.GetFirst().GetIndex(), block);
    text.str("");
    gen.WriteEmptyArchitecture(block);
    EXPECT_EQ(text.str(), std::string("architecture ") + row.architecture + " of \\sym.1\\ is\nbegin\n\nend architecture " +
                              row.architecture + ";\n")
        << row.model;
  }
  text.str("");
  // This block carries two VHDL Model attributes, a.b(c) and d, and the expected name ARCH1 comes
  // from neither.
  gen.WriteEmptyArchitecture(Block("generics"));
  EXPECT_EQ(text.str(), "architecture ARCH1 of generics is\nbegin\n\nend architecture ARCH1;\n");
}

// VHDL's grammar has no empty generic or port clause, so both must be left out altogether when
// there is nothing to list.
TEST_F(Entities, ABlockWithoutAttributesAndPortsIsTwoLines) {
  gen.WriteEntity(Block("plain"));
  EXPECT_EQ(text.str(), "entity plain is\nend entity plain;\n\n");
}

TEST_F(Entities, PortClauseWithOneAttribute) {
  gen.indent += 3;
  // The tests pass true for both flags with a block's own ports and false for both with a
  // component's pins.
  gen.WritePortClause(Block("capex"), true, true);
  testkit::ExpectMatchesGolden(text.str(), Golden("port_clause.vhd"));
}

TEST_F(Entities, PortClauseOfABlock) {
  ::testing::internal::CaptureStderr();
  gen.WritePortClause(Block("ports"), true, true);
  // The missing type is reported but does not drop the port: NOTYPE still appears in the maps
  // below with its net A.
  EXPECT_EQ(::testing::internal::GetCapturedStderr(), "Warning: Symbol pin NOTYPE has no PINTYPE attribute.\n");
  testkit::ExpectMatchesGolden(text.str(), Golden("ports.vhd"));
  EXPECT_EQ(gen.portNets, (StringMap{{"A", "A"}, {"NOTYPE", "A"}, {"OUT1", "N5"}, {"P", "P"}, {"V[3:2]", "D[3:2]"},
                                     {"Z", "Z"}}));
  // Holds the ports whose net has another name. A, P and Z are absent because port and net are
  // called the same.
  EXPECT_EQ(gen.portBuffers, (StringMap{{"NOTYPE", "A"}, {"OUT1", "N5"}, {"V[3:2]", "D[3:2]"}}));
  // Only the bus port's elements are referred to through another name.
  EXPECT_EQ(gen.portBuffersLegal, (StringMap{{"V", "D"}}));
  EXPECT_EQ(gen.blockNets.Count(), 6u);
}

TEST_F(Entities, PortClauseOfAComponentDeclaration) {
  ::testing::internal::CaptureStderr();
  // Pin a's comment ends its line, so the signal has to start on the next one. Pin b, of type
  // none, is reported and falls back to INOUT std_logic.
  gen.WritePortClause(Comp("ports", "U1"), false, false);
  // U2 has no pins and adds nothing, so the expected text is that of U1 alone.
  gen.WritePortClause(Comp("ports", "U2"), false, false);
  EXPECT_EQ(::testing::internal::GetCapturedStderr(), "Warning: Symbol pin b has no PINTYPE attribute.\n");
  EXPECT_EQ(text.str(), "port(       -- pin a\nsignal a : IN std_logic;\n      signal b : INOUT std_logic );\n");
  // With both flags false the pins leave no records behind, so declaring a component cannot
  // disturb what was stored for the block's own ports.
  EXPECT_TRUE(gen.blockNets.IsEmpty());
  EXPECT_TRUE(gen.portNets.empty());
}

}  // namespace
}  // namespace vhdlams
