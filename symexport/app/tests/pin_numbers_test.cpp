// The pin-number table and the internal attributes it is read from and written to.
#include "app/pin_numbers.h"

#include <gtest/gtest.h>

namespace {

using edif::CAttribute;

// A symbol with the given ports.
std::unique_ptr<edif::CSymbol> SymbolWithPorts(const std::vector<std::string>& names) {
  auto symbol = std::make_unique<edif::CSymbol>("S");
  for (const std::string& name : names) {
    auto port = std::make_unique<edif::CPort>(name);
    // The id comes from the symbol, so it is set while the symbol is at hand and before the port
    // is moved into it.
    port->SetId(symbol->NextFreeId());
    symbol->takeoverItem(std::move(port));
  }
  return symbol;
}

void SetInternal(edif::CSymbol& symbol, const std::string& name, const std::string& value) {
  // The owner kind matters: the tests read such values back with get_internal_attribute.
  symbol.GetAttributes().insertAttribute(CAttribute(name, value, CAttribute::kOwnerInternal, 0, false, 0));
}

TEST(PinNumberTable, ReadAndWriteBack) {
  auto symbol = SymbolWithPorts({"D[1:0]"});
  // Two lists describe the same members and are joined by member name: D<0> gets pin 12 and group
  // G1, D<1> gets pin 13 and no group.
  SetInternal(*symbol, "PFD_PINNUMBERS", "D<0> 12,D<1> 13");
  SetInternal(*symbol, "PFD_SWAPGROUPS", "D<0> G1");
  CPinNumberTable table;
  ReadPinNumberAttributes(*symbol, table);
  ASSERT_EQ(table.GetEntries().size(), 1u);
  // Entries are grouped by base name, so both members sit under one key, and the key is found
  // without regard to case.
  const auto& entries = table.GetEntries().at("d").entries;
  ASSERT_EQ(entries.size(), 2u);
  EXPECT_EQ(entries[0].member, "D<0>");
  EXPECT_EQ(entries[0].pinNumber, "12");
  EXPECT_EQ(entries[0].swapGroup, "G1");
  EXPECT_EQ(entries[1].swapGroup, "");

  edif::CSymbol target("T");
  // The target's port is a plain lower-case "d", which is enough, as writing compares base names
  // without case.
  auto port = std::make_unique<edif::CPort>("d");
  port->SetId(1);
  target.takeoverItem(std::move(port));
  ASSERT_TRUE(WritePinNumberAttributes(table, target));
  EXPECT_EQ(edif::get_internal_attribute(target.GetAttributes(), "PFD_PINNUMBERS"), "D<0> 12,D<1> 13");
  // A member without a group is still written, with a blank and nothing after it, so both lists
  // name the same members in the same order.
  EXPECT_EQ(edif::get_internal_attribute(target.GetAttributes(), "PFD_SWAPGROUPS"), "D<0> G1,D<1> ");
}

TEST(PinNumberTable, EmptyAttributeReadsNothing) {
  auto symbol = SymbolWithPorts({"A"});
  // There are groups but no pin numbers. The pin-number list decides which entries exist, so a
  // group alone creates none.
  SetInternal(*symbol, "PFD_SWAPGROUPS", "A G1");
  CPinNumberTable table;
  ReadPinNumberAttributes(*symbol, table);
  EXPECT_TRUE(table.empty());
}

TEST(PinNumberTable, MembersFoundInAnyNotationAndCase) {
  CPinNumberTable table;
  // Adding brings the bracket form to A<2> and the number to upper case, but keeps the case of the
  // name.
  table.Add("A[2]", "p7", "");
  EXPECT_EQ(table.GetEntries().at("A").entries[0].member, "A<2>");
  for (const char* name : {"a(2)", "A<2>", "A[2]"}) EXPECT_EQ(table.GetPinNumber(name), "P7") << name;
  EXPECT_EQ(table.GetPinNumber("B"), "");
  EXPECT_EQ(table.GetPinNumber("A[3]"), "");

  // The entry added last wins; both are written.
  table.Add("a<2>", "9", "G");
  EXPECT_EQ(table.GetPinNumber("A[2]"), "9");
  // Update changes the entry that a lookup would return, the one added last; the first keeps P7.
  EXPECT_TRUE(table.Update("A(2)", "x1", ""));
  EXPECT_EQ(table.GetEntries().at("A").entries[0].pinNumber, "P7");
  EXPECT_EQ(table.GetEntries().at("A").entries[1].pinNumber, "X1");
  EXPECT_EQ(table.GetEntries().at("A").entries[1].swapGroup, "G");  // an empty text changes nothing
  EXPECT_FALSE(table.Update("B", "1", ""));
  std::string numbers, groups;
  FormatPinNumberTexts(table, numbers, groups);
  // Both entries appear in the order they were added, each with the spelling of its own name.
  EXPECT_EQ(numbers, "A<2> P7,a<2> X1");
  EXPECT_EQ(groups, "A<2> ,a<2> G");
}

TEST(PinNumberTable, CollectAndApplyFromHashTexts) {
  CPinNumberTable table;
  // Numbers are dealt out in the order of the range, so D<1> gets the first and D<0> the second. A
  // number of digits alone gets a "P" in front: 5 becomes P5.
  CollectPinNumbers("D[1:0]", "5,6", table);
  // A scalar port has one member and takes the first number; "b4" is left over.
  CollectPinNumbers("CLK", "a3,b4", table);
  EXPECT_EQ(table.GetPinNumber("D<1>"), "P5");
  EXPECT_EQ(table.GetPinNumber("D<0>"), "P6");
  EXPECT_EQ(table.GetPinNumber("CLK"), "A3");

  ApplyPinNumbers("D[1:0]", ",7", table);  // the empty first number changes nothing
  EXPECT_EQ(table.GetPinNumber("D<1>"), "P5");
  // Applying a number adds no "P", unlike collecting it, so the text is "7" and not "P7".
  EXPECT_EQ(table.GetPinNumber("D<0>"), "7");
  ApplyPinNumbers("CLK", "", table);
  EXPECT_EQ(table.GetPinNumber("CLK"), "A3");

  EXPECT_EQ(MakePinNumberText("12"), "P12");
  EXPECT_EQ(MakePinNumberText("a1"), "A1");
  EXPECT_EQ(MakePinNumberText(""), "");
}

TEST(PairTexts, SplitParseAndJoin) {
  PairMap map = {{"KEEP", "1"}};
  // The empty piece between the commas fails the whole text, and not even the valid "A 1" before
  // it reaches the map.
  EXPECT_FALSE(ParsePairMap("A 1,,B 2", map));
  EXPECT_EQ(map.size(), 1u);
  EXPECT_FALSE(ParsePairMap("", map));
  EXPECT_TRUE(ParsePairMap("A", map));
  // A key without a value is accepted with an empty one, and keys are found without regard to
  // case.
  EXPECT_EQ(map.at("a"), "");
  EXPECT_TRUE(ParsePairMap("keep 2,B x y", map));
  EXPECT_EQ(map.at("KEEP"), "1");  // a present key keeps its value
  EXPECT_EQ(map.at("b"), "x y");   // the value runs to the end of the piece

  PairVector vector;
  EXPECT_TRUE(ParsePairVector("A 1,A 2", vector));
  // The vector form keeps both pairs of a repeated key, in order, where the map form keeps one.
  EXPECT_EQ(vector, (PairVector{{"A", "1"}, {"A", "2"}}));

  std::vector<std::string> keys, values;
  // Unlike ParsePairMap, this fills its output as it goes, so a failure leaves the earlier pairs
  // behind.
  EXPECT_FALSE(SplitPairList("A 1, ,B 2", keys, values));  // a single blank
  EXPECT_EQ(keys, std::vector<std::string>{"A"});           // the pairs before it stay

  std::string text = "unchanged";
  // With no keys there is nothing to join; the call fails and does not clear the text.
  EXPECT_FALSE(JoinPairList({}, {}, text));
  EXPECT_EQ(text, "unchanged");
  std::string joined;
  // A key beyond the end of the values is joined with an empty one, giving "B " with its trailing
  // blank.
  EXPECT_TRUE(JoinPairList({"A", "B"}, {"1"}, joined));
  EXPECT_EQ(joined, "A 1,B ");
}

TEST(PinNumberTable, WrittenOnlyWhenEveryBaseNamesAPort) {
  auto symbol = SymbolWithPorts({"A", "D[3:0]"});
  CPinNumberTable unknownBase;
  unknownBase.Add("A", "1", "");
  unknownBase.Add("Q", "2", "");
  // Q matches no port, so the whole table is refused and A is not written either; the check comes
  // before the first change.
  EXPECT_FALSE(WritePinNumberAttributes(unknownBase, *symbol));
  EXPECT_TRUE(symbol->GetAttributes().empty());

  CPinNumberTable known;
  known.Add("a", "1", "");
  known.Add("D<9>", "2", "");  // the base matches; the member need not exist
  // An empty table has no base that could fail, so it passes.
  EXPECT_TRUE(CheckTableAgainstPorts(CPinNumberTable(), *symbol));
  edif::CAttributes instance;
  // The symbol serves just for checking the base names; the texts go into the separate attribute
  // set, and the symbol stays unchanged.
  EXPECT_TRUE(WritePinNumberAttributesTo(known, *symbol, instance));
  EXPECT_EQ(edif::get_internal_attribute(instance, "PFD_PINNUMBERS"), "a 1,D<9> 2");
  EXPECT_TRUE(symbol->GetAttributes().empty());
}

}  // namespace
