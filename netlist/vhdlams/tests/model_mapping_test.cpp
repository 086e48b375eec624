// A component's model from the mapping files: ports, buses, tie-offs, pin
// mapping, generics from both files, warnings, and the search edge cases.
#include <gtest/gtest.h>

#include <filesystem>

#include "design_fixture.h"
#include "port/process.h"
#include "testkit/judges.h"
#include "testkit/test_files.h"

namespace vhdlams {
namespace {

// Feeds the components of a small in-memory design to the generator's mapping reader and checks
// the ports, pin mapping, generics and tie-offs it leaves in gen. SetUp enters the mapping folder
// of the test data before it loads the design. The labels in block top are cases of the model
// search that a test picks through Read, and block copies serves the array test. A new Read
// replaces the ports and generics of the one before, while spare signals and captured warnings
// build up over a test.
const char kMappingDesign[] = R"json({"blocks": [{"name": "top",
  "nets": ["N1"],
  "components": [
    {"label": "U1", "name": "amp.1", "partition": "lib",
     "attributes": {"Part Number": "P1", "VHDL Model": "work.amp(rtl)", "VHDL File": "amp.vhd"},
     "pins": ["p1", "q0", "q1"]},
    {"label": "U2", "name": "x.1", "attributes": {"Simulation Mapping": "sym/missing.xml"}},
    {"label": "U3", "name": "y.1", "attributes": {"$$NotCommonProperty_Simulation Mapping": "sym/missing.xml"}},
    {"label": "U4", "name": "amp.1", "partition": "lib",
     "attributes": {"Part Number": "P1", "VHDL Model": "amp", "VHDL File": "amp.vhd"}},
    {"label": "G1", "name": "gate.1", "attributes": {"Part Number": "P3", "VHDL Model": "nand2"}},
    {"label": "G2", "name": "gate.1", "attributes": {"Part Number": "P3", "VHDL Model": "nand2", "VHDL File": "x.vhd"}},
    {"label": "G3", "name": "gate.1", "attributes": {"Part Number": "P3", "VHDL Model": "work.empty"}},
    {"label": "G4", "name": "gate.1", "attributes": {"Part Number": "P3", "VHDL Model": "buses", "VHDL File": "buses.vhd"}},
    {"label": "G5", "name": "gate.1", "attributes": {"Part Number": "P3", "VHDL Model": "ranged", "VHDL File": "ranged.vhd"},
     "pins": ["d"]},
    {"label": "O1", "name": "only.1", "attributes": {"Part Number": "P2", "VHDL Model": "only"}}
  ]},
  {"name": "copies", "nets": ["S"],
   "components": [
    {"label": "T", "name": "amp.1", "partition": "lib",
     "attributes": {"Part Number": "P1", "VHDL Model": "work.amp(rtl)", "VHDL File": "amp.vhd", "Array Component": "2"},
     "pins": [{"name": "p1", "type": "input", "net": "S"}]}
  ]}]})json";

class ModelMapping : public testing::DesignFixture {
 protected:
  void SetUp() override {
    // The current directory belongs to the whole process, so it is kept for TearDown; otherwise
    // later tests would run from the mapping folder.
    previous = std::filesystem::current_path();
    std::filesystem::current_path(std::string(SKEDRA_TEST_DATA) + "/mapping");
    Load(kMappingDesign);
  }
  void TearDown() override { std::filesystem::current_path(previous); }
  // Returns what ReadSimulationMapping gives for a component of block top: for U1 its mapped pins,
  // each followed by a blank. Stderr is captured around the call and appended to printed, so a
  // test can check the warnings of several reads together.
  std::string Read(const char* label) {
    ::testing::internal::CaptureStderr();
    const std::string assigned = gen.ReadSimulationMapping(Comp("top", label));
    printed += ::testing::internal::GetCapturedStderr();
    return assigned;
  }
  std::vector<std::string> Ports() const {
    std::vector<std::string> ports;
    for (const ModelPortInfo& port : gen.modelPorts) ports.push_back(port.name + ":" + port.type);
    return ports;
  }
  std::vector<std::string> Generics() const {
    std::vector<std::string> generics;
    // The bars keep empty fields visible: GAIN|real:=2.5| has a typed default and no instance
    // value.
    for (const GenericInfo& generic : gen.modelGenerics)
      generics.push_back(generic.name + "|" + generic.typedDefault + "|" + generic.instanceValue);
    return generics;
  }
  std::filesystem::path previous;
  std::string printed;
};

TEST_F(ModelMapping, PortsBusesPinsAndTieOffsOfAModel) {
  EXPECT_EQ(Read("U1"), "p1 q0 q1 ");
  EXPECT_TRUE(gen.modelFound);
  EXPECT_EQ(Ports(), (std::vector<std::string>{"A:std_logic", "B:std_logic_vector", "C:std_logic", "E:std_logic",
                                               "F:std_logic"}));
  EXPECT_EQ(gen.pinPorts, (StringMap{{"p1", "A"}, {"q0", "B(0)"}, {"q1", "B(1)"}}));
  EXPECT_EQ(gen.pinPortInfos.at("p1").name, "A");
  // The two bits of B are recorded differently: q0 has the record of the whole port B, while q1
  // has one named B(1) that is marked as a bus member.
  EXPECT_EQ(gen.pinPortInfos.at("q0").name, "B");
  EXPECT_EQ(gen.pinPortInfos.at("q0").type, "std_logic_vector");
  EXPECT_EQ(gen.pinPortInfos.at("q1").name, "B(1)");
  EXPECT_EQ(gen.pinPortInfos.at("q1").pinName, "q1");
  EXPECT_TRUE(gen.pinPortInfos.at("q1").isBusMember);
  // One spare signal for both "(1)" ties of one type.
  ASSERT_EQ(gen.spareSignals.size(), 1u);
  const netdata& high = *gen.spareSignals.at("Highstd_logic");
  EXPECT_EQ(high.value, "1");
  EXPECT_EQ(high.type, "std_logic");
  EXPECT_EQ(gen.blockNets.Count(), 1u);
  EXPECT_EQ(gen.portMapLines,
            (StringMap{{"C", "C => Highstd_logic"}, {"E", "E => Highstd_logic"}, {"F", "F => OPEN"}}));
  // The key joins symbol, part number, model, VHDL file and library. From work.amp(rtl) come the
  // model amp and the library work; the architecture takes no part.
  EXPECT_FALSE(gen.arrayNotReplicated.at("amp.1,P1,amp,amp.vhd,work"));
}

TEST_F(ModelMapping, GenericsFromTheModelsFile) {
  Read("U1");
  // Plain has no type, so its default stands without the type and := that the others carry.
  EXPECT_EQ(Generics(), (std::vector<std::string>{"GAIN|real:=2.5|", "N|integer:=5|", "Plain|2.5|",
                                                  "WIDTH|integer:=4|"}));
  // These tables are keyed by the generic's name in lower case and hold the bare value: real:=2.5
  // of GAIN becomes 2.5 under gain.
  EXPECT_EQ(gen.genericValues, (StringMap{{"gain", "2.5"}, {"n", "5"}, {"plain", "2.5"}}));
  EXPECT_EQ(gen.genericPropertyNames, (StringMap{{"gain", "GAINATTR"}}));
}

TEST_F(ModelMapping, InstanceGenericsReplaceOnlyWhenTheInstanceHasSome) {
  Read("U1");
  EXPECT_TRUE(gen.ReadInstancesInfo(Comp("top", "U1"), false));
  EXPECT_EQ(Generics(), std::vector<std::string>{"N|integer:=5|integer:=7"});
  // Reading the model again brings back its four generics, which the call for U1 had replaced by
  // the single N.
  Read("U4");
  EXPECT_TRUE(gen.ReadInstancesInfo(Comp("top", "U4"), false));
  // The call returned true although it replaced nothing, so its result does not tell whether the
  // instance has generics.
  EXPECT_EQ(Generics().size(), 4u);
  // At the symbol level the symbol's first instance counts.
  Read("U4");
  EXPECT_TRUE(gen.ReadInstancesInfo(Comp("top", "U4"), true));
  EXPECT_EQ(Generics(), std::vector<std::string>{"N|integer:=5|integer:=7"});
}

TEST_F(ModelMapping, AMissingNamedFileIsReportedOncePerText) {
  // Three reads of U2 print one warning, yet U3 prints another for the same file, because its text
  // differs in the component label.
  for (int i = 0; i < 3; ++i) EXPECT_EQ(Read("U2"), "");
  Read("U3");
  EXPECT_EQ(printed,
            "Warning: Could not open Mapping file sym/missing.xml For Component U2\n"
            "Warning: Could not open Mapping file sym/missing.xml For Component U3\n");
  EXPECT_FALSE(gen.modelFound);
  EXPECT_FALSE(gen.ReadInstancesInfo(Comp("top", "U2"), false));
}

TEST_F(ModelMapping, SearchEdgeCases) {
  Read("G1");  // NAND2 precompiled: its ModelFile takes no part
  EXPECT_TRUE(gen.modelFound);
  // G2 differs from G1 only in naming a VHDL file, x.vhd, and that is enough for the search to
  // fail.
  Read("G2");
  EXPECT_FALSE(gen.modelFound);
  Read("G3");  // an empty model element
  EXPECT_TRUE(gen.modelFound);
  EXPECT_TRUE(gen.modelPorts.empty());
  EXPECT_TRUE(gen.modelGenerics.empty());
  Read("O1");  // the part's first child is never a symbol
  EXPECT_FALSE(gen.modelFound);
  // None of these misses prints a warning, unlike a mapping file that is named but cannot be
  // opened.
  EXPECT_EQ(printed, "");
}

TEST_F(ModelMapping, BusRecordsAndRangedPorts) {
  Read("G4");
  EXPECT_EQ(Ports(), (std::vector<std::string>{"A:std_logic_vector", "S:std_logic", "(D):bit"}));
  EXPECT_FALSE(gen.mappingHasRanges);
  Read("G5");
  EXPECT_TRUE(gen.mappingHasRanges);
  EXPECT_TRUE(gen.arrayNotReplicated.at("gate.1,P3,ranged,ranged.vhd,work"));
  EXPECT_EQ(gen.MappedPinRange("D", Comp("top", "G5")), "D(3:0)");
  gen.ReadInstancesInfo(Comp("top", "G5"), false);
  // The port's range is WIDTH-1 downto 0, so 3:0 before and 7:0 now mean a WIDTH of 4 and then of
  // 8, once the instance's value is read. The pin d finds the port D, and the answer has the
  // port's spelling.
  EXPECT_EQ(gen.MappedPinRange("d", Comp("top", "G5")), "D(7:0)");
  EXPECT_EQ(gen.MappedPinRange("nothing", Comp("top", "G5")), "");
  // Asking for an unknown name must not add an entry, as a look-up with operator[] on the map
  // would.
  EXPECT_EQ(gen.pinPorts.count("nothing"), 0u);
}

TEST_F(ModelMapping, TieOffsInEveryCopyOfAnArray) {
  gen.openSignal = "Leftstd_logic";
  gen.CollectInstancesAndShunts(Block("copies"));
  ASSERT_TRUE(gen.WriteInstances(Block("copies")));
  // Array Component 2 gives the copies T_0 and T_1, and both connect A to the one scalar net S.
  const std::string copy = "\n   port map ( A => S,\n             C => Highstd_logic,\n             E => Highstd_logic,\n"
                           "             F => OPEN );\n\n";
  EXPECT_EQ(text.str(), "T_0 : amp" + copy + "T_1 : amp" + copy);
}

TEST(MappingFixtures, AreWellFormedXml) {
  SKEDRA_SKIP_WITHOUT_JUDGE("xmllint");
  for (const char* file : {"Models_Info.xml", "Instances_Info.xml"}) {
    // With --noout xmllint does not print the parsed document, so the exit code carries the
    // result.
    const testkit::ProgramRun run =
        testkit::RunProgram({"xmllint", "--noout", file}, std::string(SKEDRA_TEST_DATA) + "/mapping/sym");
    EXPECT_EQ(run.exitCode, 0) << file << ": " << run.err;
  }
}

TEST_F(ModelMapping, PortClauseOfAMappedComponent) {
  gen.WritePortClause(Comp("top", "U1"), false, false);
  EXPECT_EQ(text.str(),
            "port( signal A : IN std_logic;\n"
            "      signal B : IN std_logic_vector;\n"
            "      signal C : IN std_logic;\n"
            "      signal E : IN std_logic;\n"
            "      signal F : IN std_logic );\n");
  // The stream gathers everything written so far, so it is emptied to compare the second clause
  // alone.
  text.str("");
  gen.WritePortClause(Comp("top", "G5"), false, false);
  // The range is written as the expression WIDTH-1, not as a number worked out from the generic.
  EXPECT_EQ(text.str(), "port( signal D : IN std_logic_vector(WIDTH-1 downto 0) );\n");
  EXPECT_EQ(gen.blockNets.Count(), 1u);  // the spare signal of U1's tie-offs; the ports stay out
}

}  // namespace
}  // namespace vhdlams
