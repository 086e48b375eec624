// Net records and the keyed net table.
#include "vhdlams/netdata.h"

#include <gtest/gtest.h>

#include "vhdlams/VHDLgen.h"

namespace vhdlams {
namespace {

// Checks the net record, the table that holds records by key, and how VHDLgen uses both. A record
// splits a label such as A[7:0] into a key, a VHDL name and a range, and the table can then find
// the bus from the name of one bit. Lookup may widen the record it finds, so the order of look-ups
// within a test matters, while Contains changes nothing. The default types decide what type a
// scalar takes when it grows into an array.
TEST(NetRecord, FromABusName) {
  const netdata bus("A[7:0]");
  // The key drops the indices and keeps the brackets, so A[7:0] and A[3:0] would share A[], apart
  // from the scalar A.
  EXPECT_EQ(bus.key, "A[]");
  EXPECT_EQ(bus.text, "A[7:0]");
  EXPECT_EQ(bus.vhdlName, "A");
  EXPECT_EQ(bus.rangeText, "(7 downto 0)");
  EXPECT_EQ(bus.left, 7);
  EXPECT_EQ(bus.right, 0);
  EXPECT_EQ(bus.direction, kDownto);
  EXPECT_TRUE(bus.IsArray());
  EXPECT_EQ(bus.kind, kSignal);
}

TEST(NetRecord, FromACommaList) {
  const netdata list("a,b,c");
  EXPECT_EQ(list.key, "a,b,c");
  // A comma cannot stand in a basic VHDL identifier, so the whole list becomes one extended
  // identifier between backslashes. Its three members count as 0 to 2.
  EXPECT_EQ(list.vhdlName, "\\a,b,c\\");
  EXPECT_EQ(list.rangeText, "(0 to 2)");
  EXPECT_EQ(list.direction, kTo);
  EXPECT_EQ(list.right, 2);
}

TEST(NetRecord, FromAScalarAndFromABasedRange) {
  const netdata scalar("A");
  EXPECT_EQ(scalar.key, "A");
  EXPECT_EQ(scalar.rangeText, "");
  EXPECT_FALSE(scalar.IsArray());
  const netdata based("B[F:0/H]");
  // The bounds are read in the base given after the slash: F under /H is 15.
  EXPECT_EQ(based.rangeText, "(15 downto 0)");
  EXPECT_EQ(based.left, 15);
}

TEST(NetRecord, MalformedNameIsKeptWholeAndReported) {
  ::testing::internal::CaptureStderr();
  const netdata record("A[1][2]");
  EXPECT_EQ(::testing::internal::GetCapturedStderr(), "Warning: A[1][2] has multiple '['\n");
  // With two index parts there is no single base and range to split off, so the whole text serves
  // as the key and, between backslashes, as the name.
  EXPECT_EQ(record.key, "A[1][2]");
  EXPECT_EQ(record.vhdlName, "\\A[1][2]\\");
  EXPECT_FALSE(record.IsArray());
}

TEST(NetRecord, UpdateRangeWidensAScalarToADowntoArray) {
  const DefaultTypes types;
  netdata record("A");
  record.type = types.scalar;
  // The scalar has no bounds yet, so bit 3 gives it 3 downto 0, and its default scalar type
  // becomes the default array type.
  record.UpdateRange("A3", "3", types);
  EXPECT_EQ(record.rangeText, "(3 downto 0)");
  EXPECT_EQ(record.direction, kDownto);
  EXPECT_EQ(record.type, types.array);
}

TEST(NetRecord, UpdateRangeComparesASwappedPairWithTheBounds) {
  const DefaultTypes types;
  netdata record("A[0:3]");
  record.type = "real";
  // The pair 5:4 runs against the record's direction, so it counts as 4 to 5: the left bound stays
  // 0 and the right one grows from 3 to 5. The type real is not a default and stays.
  record.UpdateRange("A[5:4]", std::nullopt, types);
  EXPECT_EQ(record.left, 0);
  EXPECT_EQ(record.right, 5);
  EXPECT_EQ(record.rangeText, "(0 to 5)");
  EXPECT_EQ(record.type, "real");
}

TEST(NetRecord, UpdateRangeInsideTheBoundsChangesNothing) {
  const DefaultTypes types;
  netdata record("D[7:0]");
  // This text could not come from the bounds, so it would be lost if either call below rewrote the
  // range.
  record.rangeText = "kept";
  record.UpdateRange("D[5:2]", std::nullopt, types);
  record.UpdateRange("D3", "3", types);
  EXPECT_EQ(record.rangeText, "kept");
}

TEST(NetRecord, UnknownDirectionIsAnInternalError) {
  const DefaultTypes types;
  netdata record("D[7:0]");
  // The cast makes a direction the code does not know. Bit 9 lies outside 7 downto 0, so the
  // update has to look at the direction; it reports the error and leaves the bounds alone.
  record.direction = static_cast<RangeDirection>(7);
  ::testing::internal::CaptureStderr();
  record.UpdateRange("D9", "9", types);
  EXPECT_EQ(::testing::internal::GetCapturedStderr(),
            "Internal error: Unknown enum value for array direction in netdata::UpdateRange\n");
  EXPECT_EQ(record.left, 7);
}

TEST(NetRecord, RangeFromIndexKeepsTheFieldTexts) {
  netdata record("D[7:0]");
  // WIDTH-1 is no number, so the fields go into rangeText as written. The word between them comes
  // from the record's direction, not from the fields, and the numeric bounds keep their values.
  record.SetRangeFromIndex("[WIDTH-1:0]");
  EXPECT_EQ(record.rangeText, "(WIDTH-1 downto 0)");
  record.direction = kTo;
  record.SetRangeFromIndex("(0:N)");
  EXPECT_EQ(record.rangeText, "(0 to N)");
  EXPECT_EQ(record.left, 7);
}

class NetTableTest : public ::testing::Test {
 protected:
  DefaultTypes types;
  // Members are initialised in the order of their declaration, so types must stay above table,
  // whose constructor takes it.
  NetTable table{types};
};

TEST_F(NetTableTest, BitNameFindsAndWidensTheBus) {
  table.Add(netdata("D[3:0]"));
  netdata* found = nullptr;
  // D12 is read as bit 12 of D, which widens the bus from 3 downto 0. The later D[2] lies inside
  // the new range and changes nothing.
  ASSERT_TRUE(table.Lookup("D12", found));
  EXPECT_EQ(found->key, "D[]");
  EXPECT_EQ(found->rangeText, "(12 downto 0)");
  ASSERT_TRUE(table.Lookup("D[2]", found));
  EXPECT_EQ(found->rangeText, "(12 downto 0)");
}

TEST_F(NetTableTest, NamesThatDoNotMatch) {
  table.Add(netdata("D(1:0)"));
  netdata* found = nullptr;
  EXPECT_FALSE(table.Lookup("D1X2", found));
  EXPECT_EQ(found, nullptr);
  // The bus is held under D(), and a name in square brackets asks for D[], so it misses. D5 has no
  // brackets and matches the round form too.
  EXPECT_FALSE(table.Lookup("D[2]", found));
  EXPECT_FALSE(table.Lookup("E1", found));
  EXPECT_FALSE(table.Lookup("DX", found));
  ASSERT_TRUE(table.Lookup("D5", found));
  EXPECT_EQ(found->key, "D()");
}

TEST_F(NetTableTest, PortIsFoundButNeverWidened) {
  netdata port("P[1:0]");
  // A port keeps its declared range: P7 and P[9:0] both reach beyond 1 downto 0, find the port and
  // leave it as it is.
  port.isPort = true;
  table.Add(std::move(port));
  netdata* found = nullptr;
  ASSERT_TRUE(table.Lookup("P7", found));
  EXPECT_EQ(found->rangeText, "(1 downto 0)");
  ASSERT_TRUE(table.Lookup("P[9:0]", found));
  EXPECT_EQ(found->rangeText, "(1 downto 0)");
}

TEST_F(NetTableTest, MembershipTestChangesNothingAndPrintsNothing) {
  table.Add(netdata("D[1:0]"));
  ::testing::internal::CaptureStderr();
  // Bit 3 lies outside 1 downto 0, so Lookup would have widened the bus here.
  EXPECT_TRUE(table.Contains("D3"));
  EXPECT_FALSE(table.Contains("A[1][2]"));
  EXPECT_EQ(::testing::internal::GetCapturedStderr(), "");
  EXPECT_EQ(table.FindKey("D[]")->rangeText, "(1 downto 0)");
}

// A name whose index is malformed is a plain label: never a bit of A, but
// its own record, made whole (and reported) once, is found silently.
TEST_F(NetTableTest, MalformedNameIsAPlainLabel) {
  table.Add(netdata("A[]"));
  netdata* found = nullptr;
  ::testing::internal::CaptureStderr();
  EXPECT_FALSE(table.Lookup("A[1][2]", found));
  EXPECT_EQ(::testing::internal::GetCapturedStderr(), "");
  ::testing::internal::CaptureStderr();
  const netdata& own = table.Add(netdata("A[1][2]"));
  EXPECT_EQ(::testing::internal::GetCapturedStderr(), "Warning: A[1][2] has multiple '['\n");
  ::testing::internal::CaptureStderr();
  EXPECT_TRUE(table.Lookup("A[1][2]", found));
  EXPECT_EQ(found, &own);
  EXPECT_EQ(own.vhdlName, "\\A[1][2]\\");
  EXPECT_EQ(::testing::internal::GetCapturedStderr(), "");
}

TEST_F(NetTableTest, IteratesInInsertionOrderAndReplacesInPlace) {
  for (const char* name : {"z", "a", "m[1:0]", "b"}) table.Add(netdata(name));
  // The key is m[] for both ranges, so this Add takes the place of m[1:0]: the order stays and the
  // count remains 4.
  netdata replacement("m[7:0]");
  table.Add(std::move(replacement));
  std::vector<std::string> order;
  // Next takes no argument: the table itself remembers the position, so a second walk of this kind
  // must not be nested in this one.
  for (netdata* record = table.First(); record; record = table.Next()) order.push_back(record->text);
  for (const netdata& record : table) EXPECT_EQ(table.FindKey(record.key), &record);
  EXPECT_EQ(order, (std::vector<std::string>{"z", "a", "m[7:0]", "b"}));
  EXPECT_EQ(table.Count(), 4u);
  EXPECT_EQ(table.FindKey("m[]")->rangeText, "(7 downto 0)");
  table.RemoveAll();
  EXPECT_EQ(table.First(), nullptr);
  EXPECT_EQ(table.FindKey("z"), nullptr);
}

// A name and its bus forms hash alike and sit side by side in the index:
// each is still its own record, and a bit name finds the bus form only.
TEST_F(NetTableTest, NameAndItsBusFormsAreSeparateRecords) {
  for (const char* name : {"Q", "Q[3:0]", "Q(1:0)", "Q7"}) table.Add(netdata(name));
  EXPECT_EQ(table.FindKey("Q")->text, "Q");
  EXPECT_EQ(table.FindKey("Q[]")->text, "Q[3:0]");
  EXPECT_EQ(table.FindKey("Q()")->text, "Q(1:0)");
  // Q7 has a record of its own, which comes before bit 7 of a bus. Q5 has none and falls to a bus;
  // with both Q[] and Q() held, the square form is chosen.
  EXPECT_EQ(table.Find("Q7")->text, "Q7");
  EXPECT_EQ(table.Find("Q5")->key, "Q[]");
  EXPECT_EQ(table.Find("Q[2]")->key, "Q[]");
  EXPECT_EQ(table.FindKey("Q{}"), nullptr);
}

// A bit name is looked for under the bus keys the table holds now: none
// after RemoveAll, and the one a later Add brings.
TEST_F(NetTableTest, BitNamesFollowTheBusKeysOfTheTable) {
  table.Add(netdata("D[3:0]"));
  EXPECT_TRUE(table.HasBusKeys());
  table.RemoveAll();
  // A plain D is no bus key, so neither D2 nor D[2] may find it.
  table.Add(netdata("D"));
  EXPECT_FALSE(table.HasBusKeys());
  EXPECT_EQ(table.Find("D2"), nullptr);
  EXPECT_EQ(table.Find("D[2]"), nullptr);
  table.Add(netdata("D(7:0)"));
  EXPECT_TRUE(table.HasBusKeys());
  EXPECT_EQ(table.Find("D2")->key, "D()");
  EXPECT_EQ(table.Find("D")->key, "D");
}

// The one-hash check of a name or its bus form answers as the two look-ups
// it stands for, on plain names, bit names (with and without a rest after
// the digits), names holding brackets, and tables with and without bus keys.
TEST_F(NetTableTest, NameOrBusCheckAnswersAsTheTwoLookUps) {
  // The answer to compare with: the name as Contains sees it, bits of a bus included, or else the
  // same name with [] added.
  const auto both = [&](const std::string& name) {
    return table.Contains(name) || (table.HasBusKeys() && table.Contains(name + "[]"));
  };
  const std::vector<std::string> names = {"Q",  "q",    "R",    "R5",   "R[1]", "S",  "S3", "T",  "T2", "B3x",
                                          "B3", "B3y",  "Rx5",  "X]",   "Y)",   "R(", "",   "5",  "Q7", "R5R"};
  for (const std::string& name : names) EXPECT_FALSE(table.ContainsNameOrBus(name)) << "empty table: " << name;
  for (const char* held : {"Q", "T2"}) table.Add(netdata(held));
  for (const std::string& name : names) EXPECT_EQ(table.ContainsNameOrBus(name), both(name)) << "no bus keys: " << name;
  for (const char* held : {"R[3:0]", "S(1:0)", "B[1:0]x", "X]"}) table.Add(netdata(held));
  for (const std::string& name : names) EXPECT_EQ(table.ContainsNameOrBus(name), both(name)) << "bus keys: " << name;
  EXPECT_TRUE(table.ContainsNameOrBus("R"));
  EXPECT_TRUE(table.ContainsNameOrBus("R5"));
  EXPECT_TRUE(table.ContainsNameOrBus("S3"));
  // B[1:0]x has text after its range, so a bit of it carries the same rest: B3x belongs to it and
  // B3y does not.
  EXPECT_TRUE(table.ContainsNameOrBus("B3x"));
  EXPECT_FALSE(table.ContainsNameOrBus("B3y"));
}

// The table grows many times over and is emptied and filled again: every key
// held stays found, and no key that is not held is found.
TEST_F(NetTableTest, EveryKeyIsFoundAfterGrowingAndRefilling) {
  // The second round uses the other prefix after RemoveAll, so its stray look-ups include the
  // names that the emptied table once held.
  for (int round = 0; round < 2; ++round) {
    const std::string prefix = round == 0 ? "N" : "W";
    for (int i = 0; i < 5000; ++i) table.Add(netdata(prefix + std::to_string(i) + "_x"));
    int held = 0, strays = 0;
    for (int i = 0; i < 5000; ++i) {
      // Each comparison adds 0 or 1, so a failure shows up as one wrong total and not as thousands
      // of messages.
      held += table.FindKey(prefix + std::to_string(i) + "_x") != nullptr;
      strays += table.FindKey(prefix + std::to_string(i) + "_y") != nullptr;
      strays += table.FindKey((round == 0 ? "W" : "N") + std::to_string(i) + "_x") != nullptr;
    }
    EXPECT_EQ(held, 5000) << prefix;
    EXPECT_EQ(strays, 0) << prefix;
    EXPECT_EQ(table.Count(), 5000u);
    table.RemoveAll();
  }
}

TEST(VHDLgenObject, OnlyTheFirstOneFileSettingCounts) {
  VHDLgen gen;
  EXPECT_EQ(&gen.Out(), &std::cout);
  EXPECT_EQ(gen.indent.Step(), 3);
  gen.SetOneFile(true);
  gen.SetOneFile(false);
  EXPECT_TRUE(gen.oneFile);
  gen.SetUseRefdes(true);
  EXPECT_TRUE(gen.useRefdes);
  gen.AddContextClause("library ieee;");
  gen.AddSpiceLibrary("models.lib");
  EXPECT_EQ(gen.contextClauses, std::vector<std::string>{"library ieee;"});
  EXPECT_EQ(gen.spiceLibraries, std::vector<std::string>{"models.lib"});
}

TEST(VHDLgenObject, TablesUseTheRunsDefaultTypes) {
  VHDLgen gen;
  // The types are set after gen and its tables exist, so blockNets must use the values of the
  // moment when it widens a record, not those from its construction.
  gen.defaultTypes.scalar = "bit";
  gen.defaultTypes.array = "bit_vector";
  // Q[] has no bounds, so bit 2 makes it 2 downto 0; its type bit equals the scalar default and
  // turns into bit_vector.
  netdata record("Q[]");
  record.type = "bit";
  gen.blockNets.Add(std::move(record));
  netdata* found = nullptr;
  ASSERT_TRUE(gen.blockNets.Lookup("Q2", found));
  EXPECT_EQ(found->rangeText, "(2 downto 0)");
  EXPECT_EQ(found->type, "bit_vector");
}

}  // namespace
}  // namespace vhdlams
