// Component lines, name legalisation, unique element names and escape letters.
#include <spice/CSpiceComp.h>
#include "test_generator.h"
#include <spice/CSpiceGen.h>

#include <gtest/gtest.h>

#include <string>

#include "netlist_fixture.h"

namespace {

struct LegaliseCase {
  int simulator;
  int useNodeNames;
  int tracto;  // -9
  int dracula;
  const char* name;
  const char* legal;
};

class LegaliseNameTest : public ::testing::TestWithParam<LegaliseCase> {};

TEST_P(LegaliseNameTest, KeepsWhatTheSimulatorAccepts) {
  const LegaliseCase& c = GetParam();
  TestGen<> settings;
  settings.simulator = c.simulator;
  settings.useNodeNames = c.useNodeNames;
  settings.tractoAnalogDependencies = c.tracto;
  settings.dracula = c.dracula;
  EXPECT_EQ(settings.LegaliseName(c.name), c.legal) << c.name;
}

INSTANTIATE_TEST_SUITE_P(
    Dialects, LegaliseNameTest,
    ::testing::Values(
        // PSpice: letters, digits and '_' after a letter or digit.
        LegaliseCase{1, 0, 0, 0, "R_1/2", "R_12"}, LegaliseCase{1, 1, 0, 0, "$G_", "$G_"},
        LegaliseCase{1, 1, 0, 0, "$g_", "$g_"}, LegaliseCase{1, 1, 0, 0, "$G_VCC", "$G_VCC"},
        LegaliseCase{1, 0, 0, 0, "_A", "A"}, LegaliseCase{1, 0, 0, 0, "", ""},
        // Internal names lose only their '$'.
        LegaliseCase{1, 0, 0, 0, "$12N5", "12N5"}, LegaliseCase{3, 1, 0, 0, "$12N5", "N12N5"},
        LegaliseCase{3, 1, 0, 0, "$N5", "N$N5"}, LegaliseCase{1, 0, 0, 0, "$N5", "N5"},
        LegaliseCase{1, 0, 0, 0, "X$3I7", "X3I7"},
        // HSPICE and the mixed-signal dialect.
        LegaliseCase{3, 1, 0, 0, "1N4148", "N1N4148"}, LegaliseCase{3, 1, 0, 0, "_IO_A", "_IO_A"},
        LegaliseCase{3, 1, 0, 0, "/A:B", "/A:B"}, LegaliseCase{3, 0, 0, 0, "1N4148", "1N4148"},
        LegaliseCase{3, 1, 0, 0, "A<B>=C", "ABC"}, LegaliseCase{2, 1, 0, 0, "D[3]", "D[3]"},
        LegaliseCase{3, 1, 0, 0, "a b*c+d;e#f.g!h_i%j", "a b*c+d;e#f.g!h_i%j"},
        // Berkeley SPICE.
        LegaliseCase{4, 0, 0, 0, "A-B.C", "ABC"}, LegaliseCase{4, 1, 0, 0, "A-B.C", "A-B.C"},
        LegaliseCase{4, 1, 0, 0, "5V", "N5V"},
        // -9: '+' and '-' become letters, except in the Dracula form.
        LegaliseCase{1, 0, 1, 0, "+5V", "P5V"}, LegaliseCase{1, 0, 1, 0, "-5V", "N5V"},
        LegaliseCase{4, 0, 1, 0, "+5V", "P5V"}, LegaliseCase{3, 1, 1, 0, "+5V", "PN5V"},
        LegaliseCase{3, 0, 1, 1, "+5V", "+5V"},
        // Dracula.
        LegaliseCase{3, 1, 0, 1, "5V-A B", "N5V-A B"}, LegaliseCase{3, 0, 0, 1, "5V:A", "5VA"},
        LegaliseCase{3, 1, 0, 1, "$N5", "N$N5"}),
    [](const ::testing::TestParamInfo<LegaliseCase>& info) { return testkit::RowName(info.index, info.param.name); });

TEST(LegaliseName, CutsToTheNameLength) {
  SpiceSettings settings;
  settings.maxNameChars = 8;
  EXPECT_EQ(settings.LegaliseName("ABCDEFGHIJKL"), "ABCDEFGH");
  settings.maxNameChars = 0;
  EXPECT_EQ(settings.LegaliseName("R1"), "");
  settings.maxNameChars = -3;
  EXPECT_EQ(settings.LegaliseName("R1"), "");
}

TEST(MakeUniqueName, NumbersRepeatedNamesFromTheLowestFreeNumber) {
  TestGen<> gen;
  EXPECT_EQ(gen.MakeUniqueName("R1"), "R1");
  EXPECT_EQ(gen.MakeUniqueName("R1"), "R0");
  EXPECT_EQ(gen.MakeUniqueName("R1"), "R2");
  EXPECT_EQ(gen.MakeUniqueName("C1"), "C1");
  EXPECT_EQ(gen.MakeUniqueName("C1"), "C0");
  // Names given as they are count as taken numbers: R3 and R5 are skipped.
  EXPECT_EQ(gen.MakeUniqueName("R3"), "R3");
  EXPECT_EQ(gen.MakeUniqueName("R5"), "R5");
  EXPECT_EQ(gen.MakeUniqueName("Rx"), "Rx");
  EXPECT_EQ(gen.MakeUniqueName("Rx"), "R4");
  EXPECT_EQ(gen.MakeUniqueName("R1"), "R6");
  EXPECT_EQ(gen.MakeUniqueName("C1"), "C2");
  // A new block starts with an empty register.
  gen.instanceNames.clear();
  EXPECT_EQ(gen.MakeUniqueName("R1"), "R1");
  EXPECT_EQ(gen.MakeUniqueName("R1"), "R0");
}

TEST(MakeUniqueName, ManyRepeatsOfOneLabelTakeConsecutiveNumbers) {
  // Each repeat costs a constant number of lookups: the register remembers
  // where the free numbers of a prefix begin.
  NameRegister names;
  EXPECT_EQ(names.MakeUnique("U7"), "U7");
  for (int i = 0; i < 20000; ++i) {
    const std::string expected = "U" + std::to_string(i < 7 ? i : i + 1);
    ASSERT_EQ(names.MakeUnique("U7"), expected) << i;
  }
  EXPECT_EQ(names.size(), 20001u);
}

TEST(MakeUniqueName, EmptyNameEndsAfterOneRenaming) {
  TestGen<> settings;
  EXPECT_EQ(settings.MakeUniqueName(""), "");
  EXPECT_EQ(settings.MakeUniqueName(""), "0");
}

TEST(DecodeEscapeChar, MapsTheFourLettersInEitherCase) {
  const struct {
    char in;
    char out;
  } cases[] = {{'b', '\b'}, {'B', '\b'}, {'n', '\n'}, {'N', '\n'}, {'r', '\r'},
               {'R', '\r'}, {'t', '\t'}, {'T', '\t'}, {'x', 'x'},  {'\\', '\\'}};
  for (const auto& c : cases) EXPECT_EQ(CSpiceGen::DecodeEscapeChar(c.in), c.out) << c.in;
}

// ---- component lines ---------------------------------------------------------------

class WriteComponent : public NetlistFixture<> {
 protected:
  void SetUp() override {
    NetlistFixture::SetUp();
    gen_.nodeMap = {{"IN", "1"}, {"OUT", "2"}};
  }
  // Writes the component; what reached the console is kept in console_.
  void Write(CSpiceComp comp) {
    testing::internal::CaptureStdout();
    gen_.WriteComponent(&comp);
    console_ += testing::internal::GetCapturedStdout();
  }
  std::string console_;
};

TEST_F(WriteComponent, ElementLineWithNotesAfterIt) {
  CSpiceComp r = Comp("R1", {{"ORDER", "VALUE$"}, {"VALUE", "big"}}, {{"1", Net("IN")}, {"2", Net("OUT")}});
  r.uniqueName = "$3I7";
  Write(r);
  Write(Comp("C1", {{"ORDER", "VALUE$"}}, {{"1", Net("OUT")}, {"2", Net("GND")}}));
  EXPECT_EQ(Written(),
            "R1 1 2 big\n"
            "C1 2 0 0\n"
            "*Warning: No value for C1. Defaulting to 0\n");
  EXPECT_EQ(console_, "*Warning: No value for C1. Defaulting to 0\n");
  EXPECT_TRUE(gen_.groundWritten);
}

TEST_F(WriteComponent, SubcircuitCallsRecordTheirUniqueNames) {
  // Only calls (X...) are looked up again, by the parameter files of the
  // post-processing pass; a call without a unique name leaves no entry.
  CSpiceComp r = Comp("R1", {{"ORDER", "VALUE$"}, {"VALUE", "1"}}, {{"1", Net("IN")}, {"2", Net("OUT")}});
  r.uniqueName = "$3I7";
  CSpiceComp x = Comp("X1", {{"ORDER", "VALUE$"}, {"VALUE", "1"}}, {{"1", Net("IN")}});
  x.uniqueName = "$3I8";
  Write(r);
  Write(x);
  EXPECT_EQ(gen_.uniqueNameByInstance, (CSpiceGen::StringMap{{"x1", "$3I8"}}));
  x.uniqueName.clear();
  Write(x);
  EXPECT_TRUE(gen_.uniqueNameByInstance.empty());
}

TEST_F(WriteComponent, SubcircuitCallsNameTheirSubcircuit) {
  // No ORDER, no MODEL: the component's name up to its '.' is the subcircuit, written once.
  CSpiceComp opamp = Comp("X1", {}, {{"1", Net("IN")}, {"2", Net("OUT")}});
  opamp.name = "opamp.2";
  Write(opamp);
  // An ORDER without MODEL names the subcircuit too; with MODEL it does not.
  CSpiceComp params = Comp("X2", {{"ORDER", "GAIN="}, {"GAIN", "10"}}, {{"1", Net("IN")}});
  params.name = "amp.1";
  Write(params);
  CSpiceComp model = Comp("X3", {{"ORDER", "Model$"}, {"MODEL", "filt"}}, {{"1", Net("IN")}});
  model.name = "amp.1";
  Write(model);
  const std::string gain = gen_.FormatValue(params, "GAIN", "10");
  EXPECT_EQ(Written(), "X1 1 2 opamp \nX2 1 amp GAIN=" + gain + "\nX3 1 filt\n");
  EXPECT_EQ(gen_.usedModels, (std::vector<std::string>{"opamp", "filt"}));
}

TEST_F(WriteComponent, BlockInstances) {
  CSpiceComp stage = Comp("X1", {}, {{"A", Net("IN")}, {"Y", Net("OUT")}}, CSpiceComp::kBlockInstance);
  stage.childBlockName = "rc_stage";
  Write(stage);
  // Berkeley SPICE: no element text unless the block asks for one.
  gen_.simulator = CSpiceGen::kBerkeley;
  Write(stage);
  CSpiceComp composite = stage;
  composite.AddAttribute("COMPOSITE_ORDER", "x", Kelmar::AT_INSTANCE);
  composite.AddAttribute("ORDER", "\"R=1k\"", Kelmar::AT_INSTANCE);
  Write(composite);
  EXPECT_EQ(Written(), "X1 1 2 rc_stage \nX1 1 2 rc_stage\nX1 1 2 rc_stage R=1k\n");
  EXPECT_EQ(console_, "");
}

TEST_F(WriteComponent, ProbesGeneratorsAndSkippedComponents) {
  CSpiceComp probe = Comp("P1", {{"PROBE", "V"}}, {{"1", Net("OUT")}, {"2", Net("", false)}});
  probe.pinCount = 1;
  Write(probe);
  CSpiceComp sense = Comp("R9", {{"PROBE", "i"}, {"VALUE", "one"}, {"ORDER", "VALUE$"}}, {{"1", Net("IN")}});
  Write(sense);
  Write(Comp("G1", {{"GENERATOR", ".TRAN"}, {"ORDER", "\"1u 10u\""}}));
  CSpiceComp level = Comp("", {}, {}, CSpiceComp::kStopLevelInstance);
  level.label = "U7";
  Write(level);
  CSpiceComp bare = Comp("R2", {}, {{"1", Net("IN")}});
  bare.hasAttributes = false;
  Write(bare);
  Write(Comp("", {{"VALUE", "1"}}));
  // A component without attributes but with pins is written like any other.
  EXPECT_EQ(Written(),
            "* voltage probe on node :  2 N0\n"
            "* Pin P1.2 is not connected\n"
            "R9 1 one\n"
            "*Warning: Skipping Component U7: an instance at a stop level needs a PREFIX attribute for its element "
            "name\n"
            "R2 1  0\n"
            "*Warning: No Value For R2.Defaulting  to 0\n");
  EXPECT_EQ(console_,
            "* Pin P1.2 is not connected\n*Warning: Skipping Component U7: an instance at a stop level needs a PREFIX "
            "attribute for its element name\n*Warning: No Value For R2.Defaulting  to 0\n");
  EXPECT_EQ(gen_.probeVariables, (CSpiceGen::StringMap{{"V(2)", "0"}}));
  ASSERT_EQ(gen_.generatorRecords.count(".TRAN"), 1u);
  EXPECT_EQ(gen_.generatorRecords[".TRAN"]->GetInstanceName(), "G1");
}

}  // namespace
