// Item ids and the designators of generated pins in the symbol editor's model.
#include "sk/editor_items.h"

#include <gtest/gtest.h>

#include "app/pin_numbers.h"

namespace sk {
namespace {

using edif::CAttribute;

TEST(ItemIds, NewPreferredAndKept) {
  edif::CSymbol symbol("S");
  edif::CItem& first = AssignNewItemId(symbol, std::make_unique<edif::CPort>("A"));
  EXPECT_EQ(ToSkId(first.GetId()), 1);
  EXPECT_TRUE(IsItemIdUsed(symbol, 1));
  EXPECT_FALSE(IsItemIdUsed(symbol, 2));

  // A free preferred id is taken as it is.
  EXPECT_EQ(AssignItemId(symbol, std::make_unique<edif::CPort>("B"), 10, true).GetId(), 10);
  // A used preferred id moves on to the next free one.
  EXPECT_EQ(AssignPreferredItemId(symbol, std::make_unique<edif::CPort>("C"), 10).GetId(), 11);
  // Preferred 0 takes a new id even with keep set; keep unset ignores the preferred id.
  EXPECT_EQ(AssignItemId(symbol, std::make_unique<edif::CPort>("D"), 0, true).GetId(), 12);
  EXPECT_EQ(AssignItemId(symbol, std::make_unique<edif::CPort>("E"), 50, false).GetId(), 13);
  EXPECT_EQ(FindFreeItemId(symbol, 3), 3);
  EXPECT_EQ(FindFreeItemId(symbol, -4), 14);
}

// A symbol of one port with the given attributes (name, owner) set to "old".
struct PortCase {
  const char* label;
  const char* portName;
  std::vector<std::pair<std::string, int>> attributes;
  std::string expectedHash;       // "" when "#" is absent
  std::string expectedPinNumber;  // "" when "Pin Number" is absent
};

class Designators : public ::testing::TestWithParam<PortCase> {};

TEST_P(Designators, WrittenIntoGeneratedPins) {
  const PortCase& c = GetParam();
  CPinNumberTable table;
  table.Add("D<2>", "1", "");
  table.Add("D<1>", "2", "");
  table.Add("D<0>", "3", "");
  table.Add("CLK", "7", "");

  edif::CSymbol symbol("S");
  auto port = std::make_unique<edif::CPort>(c.portName);
  for (const auto& [name, owner] : c.attributes)
    port->GetAttributes().insertAttribute(CAttribute(name, "old", owner, 1, true, 3));
  edif::CItem& item = AssignNewItemId(symbol, std::move(port));
  UpdateDesignators(table, symbol);

  auto value = [&](const char* name, int owner) {
    const CAttribute* a = item.GetAttributes().getAttribute(name, owner);
    return a ? a->GetValue() : std::string();
  };
  EXPECT_EQ(value("#", CAttribute::kOwnerFormat), c.expectedHash);
  EXPECT_EQ(value("Pin Number", CAttribute::kOwnerUser), c.expectedPinNumber);
}

const std::pair<std::string, int> kGenerated{"PFD_GENERATED", CAttribute::kOwnerSystem};
const std::pair<std::string, int> kHash{"#", CAttribute::kOwnerFormat};
const std::pair<std::string, int> kPinNumber{"Pin Number", CAttribute::kOwnerUser};

const PortCase kPorts[] = {
    {"GeneratedBus", "D[2:0]", {kGenerated, kHash, kPinNumber}, "1,2,3", "1,2,3"},
    {"GeneratedScalar", "clk", {kGenerated, kHash}, "7", ""},
    {"NotGenerated", "D[2:0]", {kHash, kPinNumber}, "old", "old"},
    {"GeneratedOtherOwner", "CLK", {{"PFD_GENERATED", CAttribute::kOwnerUser}, kHash}, "old", ""},
    {"NoNumbers", "Q", {kGenerated, kHash}, "old", ""},
    {"HashOfOtherOwner", "CLK", {kGenerated, {"#", CAttribute::kOwnerUser}, kPinNumber}, "", "7"},
};

INSTANTIATE_TEST_SUITE_P(Ports, Designators, ::testing::ValuesIn(kPorts),
                         [](const auto& info) { return std::string(info.param.label); });

}  // namespace
}  // namespace sk
