// Types and default values of nets, pins and components.
#include <gtest/gtest.h>

#include "design_fixture.h"

namespace vhdlams {
namespace {

// Checks how the generator picks types and default values for nets, pins and port components,
// using one small design that the fixture loads before each test. The settings loaded with it name
// bit and bit_vector as defaults, so a fallback to them shows in the result. Nets and pins that
// lack the attribute asked for make the look-up go on to its next source or leave the value alone.
const char kTypeDesign[] = R"json({"blocks": [{"name": "b",
  "nets": [{"label": "R", "attributes": {"VHDL Type": "real"}}, "PinTyped", "OnBus", "Plain", "Bare",
           {"label": "BothDefaults", "attributes": [["VHDL Def Value", "1"], ["$$NotCommonProperty_VHDL Def Value", "0"]]},
           {"label": "OtherAttribute", "attributes": {"X": "y"}}, "B0"],
  "buses": [{"label": "B[1:0]", "nets": ["OnBus", "B0"]}],
  "ports": [{"name": "V[3:0]", "type": "input", "bus": "B[1:0]"}, {"name": "S", "type": "input", "net": "Plain"}],
  "components": [
    {"label": "U1", "name": "g.1", "pins": [
      {"name": "a", "net": "R", "attributes": {"VHDL Type": "bit"}},
      {"name": "b", "net": "PinTyped", "attributes": {"$$NotCommonProperty_VHDL Type": "bit"}},
      {"name": "c", "net": "OnBus"}, {"name": "d", "net": "Plain"},
      {"name": "e", "attributes": [["$$NotCommonProperty_VHDL Def Value", "'1'"], ["VHDL Def Value", "'Z'"]]}]}
  ]}]})json";

class TypeLookups : public testing::DesignFixture {
 protected:
  void SetUp() override { Load(kTypeDesign, "[DefaultTypes]\nSCALAR_TYPE=bit\nARRAY_TYPE=bit_vector\n"); }
};

// R carries its own type, real, which wins over bit on its pin a. PinTyped has none and takes bit
// from pin b. OnBus and Plain find no type on net or pin; OnBus belongs to B[1:0], so it gets the
// array default.
TEST_F(TypeLookups, NetTypeFromTheNetThenItsFirstPinThenTheDefaults) {
  EXPECT_EQ(gen.NetVhdlType(Net("b", "R")), "real");
  EXPECT_EQ(gen.NetVhdlType(Net("b", "PinTyped")), "bit");
  EXPECT_EQ(gen.NetVhdlType(Net("b", "OnBus")), "bit_vector");
  EXPECT_EQ(gen.NetVhdlType(Net("b", "Plain")), "bit");
}

TEST_F(TypeLookups, NetDefaultPrefersTheNotCommonSpelling) {
  EXPECT_EQ(gen.NetDefaultValue(Net("b", "BothDefaults")), "0");
  EXPECT_EQ(gen.NetDefaultValue(Net("b", "Bare")), std::nullopt);
  EXPECT_EQ(gen.NetDefaultValue(Net("b", "OtherAttribute")), std::nullopt);
}

// Pin d has no default, so the record must keep its old value. Pin e has both spellings, and 'Z'
// wins as the second in the list.
TEST_F(TypeLookups, PinDefaultIsTheLaterOfBothAttributes) {
  netdata record("x");
  record.value = "kept";
  gen.SetDefaultFromPin(Pin("b", "U1", "d"), record);
  EXPECT_EQ(record.value, "kept");
  gen.SetDefaultFromPin(Pin("b", "U1", "e"), record);
  EXPECT_EQ(record.value, "'Z'");
}

// Ports are looked up as components under their port name.
TEST_F(TypeLookups, PortComponentsGetTheDefaultOfTheirShape) {
  netdata vector("V[3:0]");
  netdata scalar("S");
  gen.SetTypeFromComponent(Comp("b", "V[3:0]"), vector);
  gen.SetTypeFromComponent(Comp("b", "S"), scalar);
  EXPECT_EQ(vector.type, "bit_vector");
  EXPECT_EQ(scalar.type, "bit");
  gen.SetTypeFromPin(Pin("b", "U1", "b"), scalar);
  EXPECT_EQ(scalar.type, "bit");
  gen.SetTypeFromPin(Pin("b", "U1", "a"), scalar);
  EXPECT_EQ(scalar.type, "bit");
}

}  // namespace
}  // namespace vhdlams
