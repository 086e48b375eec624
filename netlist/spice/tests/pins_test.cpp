// Node names of nets.
#include <spice/CSpiceGen.h>

#include <gtest/gtest.h>

#include <string>

namespace {

class NodeNames : public ::testing::Test {
 protected:
  void SetUp() override { CSpiceGen::unnamedNetCounter = 0; }
  CSpiceGen gen;
  CSpiceGen::StringMap map;
};

TEST_F(NodeNames, GroundNamesMapToZero) {
  for (const char* name : {"GND", "GND1", "GNDA"}) {
    EXPECT_EQ(gen.GetNodeName(name, map), "0") << name;
    EXPECT_EQ(map[name], "0");
  }
  EXPECT_EQ(gen.GetNodeName("gnd", map), "1");
}

TEST_F(NodeNames, NumberedNodesCountUpAndRepeat) {
  EXPECT_EQ(gen.GetNodeName("IN", map), "1");
  EXPECT_EQ(gen.GetNodeName("OUT", map), "2");
  EXPECT_EQ(gen.GetNodeName("MID", map), "3");
  EXPECT_EQ(gen.GetNodeName("OUT", map), "2");
  EXPECT_EQ(gen.nodeCounter, 3);
  map["VDD"] = "VCC";
  EXPECT_EQ(gen.GetNodeName("VDD", map), "VCC");
}

TEST_F(NodeNames, NamedNodesAreLegalised) {
  gen.useNodeNames = 1;
  gen.simulator = CSpiceGen::kHspice;
  EXPECT_EQ(gen.GetNodeName("1N4148", map), "N1N4148");
  EXPECT_EQ(map["1N4148"], "N1N4148");
  EXPECT_EQ(gen.nodeCounter, 0);
}

TEST_F(NodeNames, UnnamedNetsSkipNodesInUse) {
  EXPECT_EQ(gen.GetNodeName("", map), "N0");
  map["N1"] = "7";
  EXPECT_EQ(gen.GetNodeName("", map), "N2");
  map["n3"] = "8";
  map["4"] = "4";
  EXPECT_EQ(gen.GetNodeName("", map), "N5");
  // Nothing is stored for unnamed nets, and an empty entry counts as free.
  map["N6"] = "";
  EXPECT_EQ(gen.GetNodeName("", map), "N6");
  EXPECT_EQ(map.count("N0"), 0u);
}

TEST(IsAllDigits, DecimalDigitsOnly) {
  EXPECT_TRUE(CSpiceGen::IsAllDigits(""));
  EXPECT_TRUE(CSpiceGen::IsAllDigits("0123456789"));
  EXPECT_FALSE(CSpiceGen::IsAllDigits("12a"));
  EXPECT_FALSE(CSpiceGen::IsAllDigits("-1"));
  EXPECT_FALSE(CSpiceGen::IsAllDigits(" 1"));
}

}  // namespace
