// Instance labels, cell names and the shorts of EXCLUDE=SHUNT components.
#include <gtest/gtest.h>

#include "design_fixture.h"

namespace vhdlams {
namespace {

// The order of the components matters: the expected warnings come out in this order, and S5 (C to
// B) stands before S6 (B to A), which makes the two shorts a chain. The value of EXCLUDE counts in
// any mix of upper and lower case.
const char kDesign[] = R"json({"blocks": [{"name": "s",
  "nets": ["N1", {"label": "GND", "global": true}, {"label": "VDD", "global": true}, "D3", "D2", "D1", "D0",
           "A(2)", "A", "B", "C", "M1", "M2", "W0", "W1"],
  "buses": [{"label": "D[3:0]", "nets": ["D3", "D2", "D1", "D0"]}, {"label": "W[1:0]", "nets": ["W1", "W0"]}],
  "components": [
    {"label": "R1", "name": "res.1", "attributes": {"Array Component": "3"}},
    {"label": "X", "name": "plain"},
    {"label": "T3", "name": "t.1", "attributes": {"EXCLUDE": "shunt"}, "pins": {"1": "N1", "2": "A", "3": "B"}},
    {"label": "S1", "name": "short.1", "attributes": {"EXCLUDE": "SHUNT"}, "pins": {"1": "N1", "2": "GND"}},
    {"label": "S2", "name": "short.1", "attributes": {"EXCLUDE": "Shunt"}, "pins": {"1": "M1", "2": "D3"}},
    {"label": "S3", "name": "short.1", "attributes": {"EXCLUDE": "SHUNT"}, "pins": {"1": "VDD", "2": "GND"}},
    {"label": "S4", "name": "short.1", "attributes": {"EXCLUDE": "SHUNT"}, "pins": {"1": "VDD", "2": "A(2)"}},
    {"label": "S5", "name": "short.1", "attributes": {"EXCLUDE": "SHUNT"}, "pins": {"1": "C", "2": "B"}},
    {"label": "S6", "name": "short.1", "attributes": {"EXCLUDE": "SHUNT"}, "pins": {"1": "B", "2": "A"}},
    {"label": "S7", "name": "short.1", "attributes": {"Array Component": "x3"}},
    {"label": "S8", "name": "short.1", "attributes": {"EXCLUDE": "SHUNT"}, "pins": {"1": "M2", "2": null}},
    {"label": "S9", "name": "short.1", "attributes": {"EXCLUDE": "SHUNT"}, "pins": [{"name": "1", "bus": "W[1:0]"}, {"name": "2", "net": "M2"}]},
    {"label": "P1", "name": "gnd", "type": "global", "pins": {"G": "GND"}}
  ]}]})json";

class Shunts : public testing::DesignFixture {
 protected:
  void SetUp() override {
    Load(kDesign);
    // The net tables have to be filled before collecting, as the shorts are recorded in them.
    // D[3:0] is added as a whole and its member D3 is not, so the short of S2 has to reach D3
    // through its bus.
    for (const char* name : {"N1", "D[3:0]", "W[1:0]", "A(2)", "A", "B", "C", "M1", "M2"}) gen.blockNets.Add(netdata(name));
    for (const char* name : {"GND", "VDD"}) gen.globalNets.Add(netdata(name));
    ::testing::internal::CaptureStderr();
    gen.CollectInstancesAndShunts(Block("s"));
    printed = ::testing::internal::GetCapturedStderr();
  }
  const netdata& Record(const char* key) {
    const netdata* record = gen.blockNets.FindKey(key);
    static const netdata kNone;
    EXPECT_NE(record, nullptr) << key;
    return record ? *record : kNone;
  }
  std::string printed;
};

TEST_F(Shunts, InstanceLabelsAndCellNames) {
  // The value 3 turns R1 into R1_0 to R1_2 and leaves no plain R1. The value x3 of S7 is no
  // number, so S7 keeps its single label.
  for (const char* label : {"R1_0", "R1_1", "R1_2", "X", "T3", "S1", "S7", "S9"})
    EXPECT_EQ(gen.instanceNames.count(label), 1u) << label;
  EXPECT_EQ(gen.instanceNames.count("R1"), 0u);
  EXPECT_EQ(gen.instanceNames.count("P1"), 0u);  // not a part or a block instance
  // A symbol name without a "." is the cell name as a whole.
  EXPECT_EQ(gen.suffixedDeclNames, (StringMap{{"plain", "plain"}, {"res", "res"}, {"short", "short"}, {"t", "t"}}));
}

TEST_F(Shunts, WarningsOfShortsThatCannotBeMade) {
  EXPECT_EQ(printed,
            "Warning: can only place EXCLUDE-SHUNT on two-pin components\n  EXCLUDE-SHUNT was Skipped for T3 \n"
            "Warning: cannot place EXCLUDE=SHUNT on a component connected to two global nets\n"
            "Warning: cannot place EXCLUDE=SHUNT on a component connecting a global net to an array element\n"
            "Warning: Array Component value 'x3' of component S7 is not a positive number; the component is no array\n"
            "Warning: a component with EXCLUDE=SHUNT must have nets connected to its pins\n"
            "Warning: cannot place EXCLUDE=SHUNT on a component with bus pins\n");
}

TEST_F(Shunts, ANetBecomesAnAliasOfTheGlobalNetOrTheBusMember) {
  EXPECT_EQ(Record("N1").kind, kAlias);
  EXPECT_EQ(Record("N1").value, "GND");
  // Pin order does not settle which net becomes the alias: here it is M1 on pin 1, because D3
  // belongs to a bus, while in S5 it is B on pin 2.
  EXPECT_EQ(Record("M1").kind, kAlias);
  EXPECT_EQ(Record("M1").value, "D(3)");
  // The bus element has a record of its own, whose key D() lacks the index; the index shows in
  // vhdlName.
  const netdata& element = Record("D()");
  EXPECT_TRUE(element.isArrayElement);
  EXPECT_EQ(element.vhdlName, "D(3)");
  EXPECT_EQ(element.type, "std_logic_vector");
}

TEST_F(Shunts, AChainAliasesTheEnd) {
  EXPECT_EQ(Record("B").kind, kAlias);
  EXPECT_EQ(Record("B").value, "C");
  // S6 joins A to B, but B is already an alias of C by then, so A is recorded with C and not with
  // B.
  EXPECT_EQ(Record("A").value, "C");
  EXPECT_EQ(Record("C").kind, kSignal);
}

TEST_F(Shunts, OnlyShortsThatWereMadeLeaveTheirComponentOut) {
  // A component may be left out just when an alias replaces it; leaving out a refused one would
  // drop it with nothing in its place.
  const struct {
    const char* label;
    bool excluded;
  } rows[] = {{"S1", true}, {"S2", true}, {"S5", true}, {"T3", false}, {"S3", false},
              {"S4", false}, {"S8", false}, {"S9", false}};
  for (const auto& row : rows) EXPECT_EQ(gen.IsExcluded(Comp("s", row.label)), row.excluded) << row.label;
  EXPECT_EQ(gen.ArrayCopies(Comp("s", "R1")), 3);
  ::testing::internal::CaptureStderr();
  // Zero means no array. Collecting in SetUp has already warned about x3, so asking again prints
  // nothing.
  EXPECT_EQ(gen.ArrayCopies(Comp("s", "S7")), 0);
  EXPECT_EQ(::testing::internal::GetCapturedStderr(), "");  // reported once
}

// The index of names kept as positions: names of a table (here a list) read
// back through their positions, as it grows from empty well past its first
// room, compared without regard to case.
TEST(CaseBlindIndex, NamesReadBackByPositionWithoutRegardToCase) {
  std::vector<std::string> names;
  for (int i = 0; i < 5000; ++i) names.push_back((i % 2 ? "Net_" : "U") + std::to_string(i));
  // The index is given positions, so it reads the names through this function. The list is
  // captured by reference, and a position stays good when the growing list moves its strings.
  const auto nameAt = [&](std::uint32_t position) { return std::string_view(names[position]); };
  CaseBlindIndex index;
  EXPECT_FALSE(index.Contains("net_1", nameAt));
  for (std::uint32_t i = 0; i < names.size(); ++i) EXPECT_TRUE(index.Insert(names[i], i, nameAt)) << names[i];
  // Each twin differs from a listed name by case alone. It joins the list first, from position
  // 5000 on, so that the position passed to Insert can be read.
  for (const char* twin : {"NET_1", "u0", "net_4999", "U4998"}) {
    EXPECT_TRUE(index.Contains(twin, nameAt)) << twin;
    names.emplace_back(twin);
    EXPECT_FALSE(index.Insert(twin, static_cast<std::uint32_t>(names.size() - 1), nameAt)) << twin;
  }
  // Odd numbers carry Net_ and even ones U, so net_0 and U1 were never made; Net_5001 lies past
  // the last name, Net_4999.
  for (const char* other : {"net_0", "U1", "Net_5001", "U", ""}) EXPECT_FALSE(index.Contains(other, nameAt)) << other;
  // The highest 32-bit value is refused as a position, even for a new name.
  EXPECT_THROW(index.Insert("far", 0xFFFFFFFu, nameAt), std::length_error);
  index.Reset(10);
  EXPECT_TRUE(index.empty());
  EXPECT_FALSE(index.Contains("U0", nameAt));
}

}  // namespace
}  // namespace vhdlams
