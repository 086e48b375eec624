// The configuration of a design: a component configuration only for the
// components that no "for ... use" line of the architecture binds, once per
// declaration name; nothing nested for the blocks below.
#include <gtest/gtest.h>

#include <filesystem>

#include "design_fixture.h"
#include "testkit/test_files.h"

namespace vhdlams {
namespace {

namespace fs = std::filesystem;

// A small mix: R1 brings a VHDL model, U1 is SPICE, and X1 stands for block SUB, which has a
// component of its own. C1 lies one level down, so the text for TOP must hold nothing for it.
const char kExample[] = R"json({"blocks": [
  {"name": "TOP",
   "components": [
     {"label": "R1", "name": "res.1", "attributes": {"Simulation Model": "VHDL", "VHDL Model": "resmodel"}},
     {"label": "U1", "name": "opamp.1", "attributes": {"Simulation Model": "SPICE"}},
     {"label": "X1", "name": "SUB.1", "block": "SUB"}]},
  {"name": "SUB", "components": [{"label": "C1", "name": "cap.1"}]}
]})json";

// R1 and R2 agree in name and model, so they test that a shared declaration name is not configured
// twice. X1 and X2 share sub.1, while X3 reaches the same block as sub-2.1, and the R1 inside sub
// repeats a label and model of top.
const char kKinds[] = R"json({"blocks": [
  {"name": "top",
   "components": [
     {"label": "E1", "name": "gone.1", "attributes": {"EXCLUDE": "YES", "Simulation Model": "VHDL", "VHDL Model": "gone"}},
     {"label": "R1", "name": "res.1", "attributes": {"Simulation Model": "VHDL", "VHDL Model": "mylib.res(behav)"}},
     {"label": "R2", "name": "res.1", "attributes": {"Simulation Model": "VHDL", "VHDL Model": "mylib.res(behav)"}},
     {"label": "R3", "name": "plainres.1", "attributes": {"Simulation Model": "VHDL", "VHDL Model": "res"}},
     {"label": "R4", "name": "cfgres.1", "attributes": {"Simulation Model": "VHDL", "VHDL Model": "res",
                                                         "$$NotCommonProperty_VHDL_CONFIGURATION": "cfg_res"}},
     {"label": "R5", "name": "nomodel.1", "attributes": {"Simulation Model": "VHDL-AMS"}},
     {"label": "V1", "name": "counter.1", "attributes": {"SIMMODEL": "VERILOG"}},
     {"label": "S1", "name": "leafsch.1", "attributes": {"SIMMODEL": "SCH"}},
     {"label": "X1", "name": "sub.1", "block": "sub"},
     {"label": "X2", "name": "sub.1", "block": "sub"},
     {"label": "X3", "name": "sub-2.1", "block": "sub"}]},
  {"name": "sub", "components": [
     {"label": "R1", "name": "res.1", "attributes": {"Simulation Model": "VHDL", "VHDL Model": "mylib.res(behav)"}}]}
]})json";

class Configurations : public testing::DesignFixture {
 protected:
  // Good for one call per test: text serves as both gen.out and gen.cfgOut and is not cleared
  // here, so a second call would return the first one's text too. The indent check catches a level
  // that was opened but not closed.
  std::string Write(const char* json, const char* top) {
    Load(json);
    gen.cfgOut = &text;
    gen.WriteBlockConfiguration(Block(top));
    EXPECT_EQ(gen.indent.Level(), 0);
    return text.str();
  }
  static fs::path Golden(const char* name) { return fs::path(SKEDRA_TEST_DATA) / "configuration" / name; }
};

TEST_F(Configurations, BlocksBelowAreBoundByTheirArchitectures) {
  testkit::ExpectMatchesGolden(Write(kExample, "TOP"), Golden("TOP_cfg.vhd"));
}

TEST_F(Configurations, OnlyComponentsOfNoKnownKind) {
  testkit::ExpectMatchesGolden(Write(kKinds, "top"), Golden("kinds_cfg.vhd"));
}

TEST_F(Configurations, DeclarationNamesOfTheArchitectures) {
  Load(kKinds);
  gen.cfgOut = &text;
  // The name chosen by the architecture is put in by hand, under the key that ComponentIdentity
  // gives for V1. The design itself only says counter.1, so counter_0 in the output shows that
  // this entry was used, for the component and for the entity.
  gen.blockComponentDecls["top"] = {{gen.ComponentIdentity(Comp("top", "V1")), "counter_0"}};
  gen.WriteBlockConfiguration(Block("top"));
  EXPECT_NE(text.str().find("      for all : counter_0 use entity WORK.counter_0;\n"), std::string::npos) << text.str();
}

}  // namespace
}  // namespace vhdlams
