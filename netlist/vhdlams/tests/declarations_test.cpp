// Component declarations with their names and configuration specifications,
// generic clauses and maps from the model mapping, and the concurrent
// assignments of buffered and aliased ports.
#include <gtest/gtest.h>

#include <filesystem>

#include "design_fixture.h"
#include "testkit/test_files.h"

namespace vhdlams {
namespace {

namespace fs = std::filesystem;

// R1 and R2 agree in name, model and part number and can share a declaration; R3 and R4 have the
// same name but other models and need names of their own. C0 is there to occupy res_0, which
// pushes R3 on to res_1 and R4 to res_2.
const char kDesign[] = R"json({"blocks": [
  {"name": "top",
   "nets": ["N"],
   "components": [
     {"label": "R1", "name": "res.1", "attributes": {"Simulation Model": "VHDL", "VHDL Model": "res", "Part Number": "RC07"}},
     {"label": "R2", "name": "res.1", "attributes": {"Simulation Model": "VHDL", "VHDL Model": "res", "Part Number": "RC07"}},
     {"label": "C0", "name": "res_0.1"},
     {"label": "R3", "name": "res.1", "attributes": {"Simulation Model": "VHDL", "VHDL Model": "res2"}},
     {"label": "R4", "name": "res.1", "attributes": {"Simulation Model": "VHDL", "VHDL Model": "res3"}},
     {"label": "X1", "name": "opamp.1", "attributes": {"EXCLUDE": "YES", "Simulation Model": "SPICE",
       "instance name": "opamp", "Model": "OPX", "$$NotCommonProperty_MODEL": "opx"}},
     {"label": "X2", "name": "odd.1", "attributes": {"EXCLUDE": "YES", "SIMMODEL": "WEIRD"}},
     {"label": "X3", "name": "odd.1", "attributes": {"Simulation Model": "Spice"}},
     {"label": "S1", "name": "amp.1", "attributes": {"Simulation Model": "SPICE", "instance name": "amp", "Model": "OPAMP",
       "$$NotCommonProperty_MODEL": "opamp"}},
     {"label": "XB", "block": "sub", "name": "sub.1"},
     {"label": "XS", "block": "sub", "name": "sub2.1", "attributes": {"SIMMODEL": "SCH"}},
     {"label": "M1", "name": "amp2.1", "attributes": {"Simulation Model": "VHDL", "VHDL Model": "mylib.amp(rtl)"}},
     {"label": "M2", "name": "amp3.1", "attributes": {"Simulation Model": "VHDL", "VHDL Model": "amp"}},
     {"label": "M3", "name": "amp4.1", "attributes": {"Simulation Model": "VHDL-AMS", "VHDL Model": "x",
       "$$NotCommonProperty_VHDL_CONFIGURATION": "cfg_amp"}},
     {"label": "M4", "name": "amp5.1", "attributes": {"Simulation Model": "VHDL-AMS"}},
     {"label": "A1", "name": "arr.1", "attributes": {"Simulation Model": "VHDL", "VHDL Model": "arr", "Array Component": "4"}},
     {"label": "arr", "name": "arr.1", "attributes": {"Simulation Model": "VHDL", "VHDL Model": "arr"}},
     {"label": "B1", "name": "_VHDL_READOUTPUT_BUFFER_.1"}
   ]},
  {"name": "sub", "nets": ["N"]}
]})json";

class Declarations : public testing::DesignFixture {
 protected:
  // The working directory changes before MakeOutputFolder, because the generator's genhdl/top is a
  // relative path: in the other order the output would land wherever the test program was started.
  void SetUp() override {
    previous = fs::current_path();
    folder = testkit::FreshTestFolder("declarations");
    fs::current_path(folder);
    Load(kDesign);
    gen.MakeOutputFolder("top", false);
  }
  void TearDown() override {
    // Leave the folder before deleting it; otherwise the process would stand in a directory that
    // no longer exists, and relative paths in later tests would fail.
    fs::current_path(previous);
    fs::remove_all(folder);
  }
  fs::path previous;
  fs::path folder;
};

TEST_F(Declarations, NamesBindingsAndSpecifications) {
  gen.CollectInstancesAndShunts(Block("top"));
  ::testing::internal::CaptureStderr();
  // The capture starts after the collecting step, so the exact comparison below covers only what
  // the declarations print.
  gen.WriteComponentDeclarations(Block("top"));
  const std::string printed = ::testing::internal::GetCapturedStderr();
  // The warnings follow the component order X1, X2, X3, S1. X1 and X2 warn although they are
  // excluded, and X3 shows that values are matched by case: 'Spice' is unknown where 'SPICE' is
  // taken. The message says SIMMODEL even though X3 sets "Simulation Model".
  EXPECT_EQ(printed,
            "Warning: subcircuit OPX is neither in sym/opx.mod nor in a library of [SpiceLibs]\n"
            "Warning: Unknown value 'WEIRD' for SIMMODEL attribute located on symbol \\odd.1\n"
            "Warning: Unknown value 'Spice' for SIMMODEL attribute located on symbol \\odd.1\n"
            "Warning: subcircuit OPAMP is neither in sym/opamp.mod nor in a library of [SpiceLibs]\n");
  testkit::ExpectMatchesGolden(text.str(), fs::path(SKEDRA_TEST_DATA) / "architecture" / "declarations.vhd");
  // The excluded SPICE component still has its wrapper (the run's files are
  // put in place when the run finishes them).
  EXPECT_TRUE(gen.CloseOutputs());
  EXPECT_TRUE(fs::exists("genhdl/top/OPX_spicewrapper.vhd"));
  EXPECT_TRUE(fs::exists("genhdl/top/OPAMP_spicewrapper.vhd"));
  // The key joins symbol name, model and library, with work standing in where the model names no
  // library. That is why R3 and R4, both res.1, have separate entries.
  EXPECT_EQ(gen.componentDecls.at("res.1,,res2,,work"), "res_1");
  EXPECT_EQ(gen.componentDecls.at("res.1,,res3,,work"), "res_2");
}

TEST_F(Declarations, MappedGenericClauseAndMap) {
  const auto generic = [](const char* name, const char* typed, const char* instance) {
    GenericInfo info;
    info.name = name;
    info.typedDefault = typed;
    info.instanceValue = instance;
    return info;
  };
  // S has an unquoted default shorter than its type, so it is quoted and padded: abc plus five
  // blanks makes the 8 characters of STRING(1 TO 8). Q is already quoted and passes unchanged, and
  // N has no default, so no := follows its type.
  gen.modelGenerics = {generic("S", "STRING(1 TO 8):=abc", ""), generic("G", "real:=1.0", ""),
                       generic("Q", "STRING:=\"xy\"", ""), generic("N", "integer", "")};
  gen.WriteMappedGenericClause();
  EXPECT_EQ(text.str(),
            "generic( S : STRING(1 TO 8):=\"abc     \";\n"
            "         G : real:=1.0;\n"
            "         Q : STRING:=\"xy\";\n"
            "         N : integer );\n");
  // Empties the stream, since the next comparison is against the whole text and would otherwise
  // still see the generic clause.
  text.str("");
  // Only K and T reach the map. U's value 2.5 lacks the type:=value form and Z has no instance
  // value, so both are left out. K comes twice and the first value, 3, wins over 4. T's ab is
  // padded to the 4 characters of its type.
  gen.modelGenerics = {generic("U", "real:=1.0", "2.5"), generic("K", "integer:=1", "integer:=3"),
                       generic("K", "integer:=1", "integer:=4"), generic("T", "STRING(1 TO 4):=x", "STRING(1 TO 4):=ab"),
                       generic("Z", "real:=1.0", "")};
  gen.WriteMappedGenericMap(Comp("top", "R1"));
  EXPECT_EQ(text.str(), "\ngeneric map ( K => 3,\n              T => \"ab  \" )");
}

TEST_F(Declarations, ConcurrentAssignmentsOfBuffersAndAliasedPorts) {
  // The mode sets the direction: an output port is driven from its buffer (Q <= Q_buffer), an
  // input port drives it (I_buffer <= I). The modes differ in case and in blanks at either end on
  // purpose, and the range 7:0 must come out as 7 downto 0.
  gen.portBuffers = {{"Q", "Q_buffer"}, {"I", "I_buffer"}, {"D(7:0)", "D_buffer(7:0)"}};
  gen.portModes = {{"Q", "OUT "}, {"I", " in"}, {"D(7:0)", "OUT"}};
  // Adds an alias port to the block's nets; value is the net it stands for, empty when there is
  // none.
  const auto port = [this](const char* name, const char* mode, const char* value) {
    netdata record(name);
    record.isPort = true;
    record.kind = kAlias;
    record.mode = mode;
    record.value = value;
    gen.blockNets.Add(record);
  };
  port("P", "OUT ", "N");
  port("R", "IN ", "M");
  port("Q", "OUT ", "X");  // buffered: its buffer assignment serves
  port("GND", "OUT ", "");
  gen.WriteConcurrentAssignments();
  // Buffers come first, in name order D, I, Q rather than the order given, then the aliased ports
  // in the order they were added. P as an output takes its net, R as an input drives it, and GND
  // without a net gets the constant '0'.
  EXPECT_EQ(text.str(),
            "\nD(7 downto 0) <= D_buffer(7 downto 0);\nI_buffer <= I;\nQ <= Q_buffer;\nP <= N;\nM <= R;\n"
            "GND <= '0';\n\n");
}

}  // namespace
}  // namespace vhdlams
