/*
 * Checks the helpers that the netlister shares for indexes, file names, escaped names, bus order
 * and special properties, and then the lookup of a component by its index. The first tests feed
 * literals to plain functions and need no design. The last one builds a design in memory and
 * depends on order: the run context is reset, the manager is filled from the snapshot, and only
 * then can an index be turned back into a component.
 */
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "verinet_fixture.h"
#include "verinet/attributes.h"

namespace {

TEST(SharedUtilities, FormatIndex) {
  EXPECT_EQ(FormatIndex(Kelmar::Index(5, 3, 10)), "5-3-10");
  // The second word is split into a 24-bit and an 8-bit part: 0xFFFFFF prints as 16777215 and 0xFF
  // as 255.
  EXPECT_EQ(FormatIndex(Kelmar::Index(4294967295u, 0xFFFFFFFFu)), "4294967295-16777215-255");
  EXPECT_EQ(FormatIndex(Kelmar::Index()), "0-0-0");
}

TEST(SharedUtilities, StripExtension) {
  // One suffix goes per call: here ;1 is cut and .v stays, while below only the text from the last
  // dot is cut.
  EXPECT_EQ(StripExtension("and2.v;1"), "and2.v");
  EXPECT_EQ(StripExtension("lib.ver.v"), "lib.ver");
  EXPECT_EQ(StripExtension(".v"), "");
  EXPECT_EQ(StripExtension("plain"), "plain");
}

TEST(SharedUtilities, StartsWithEndsWithAndEnclosingCharacters) {
  EXPECT_TRUE(StartsWith("$$Internal___x", "$$Internal___"));
  EXPECT_TRUE(StartsWith("", ""));
  EXPECT_FALSE(StartsWith("$$", "$$Internal"));
  EXPECT_TRUE(EndsWithChar("ab\\", '\\'));
  EXPECT_FALSE(EndsWithChar("", '\\'));
  std::string result;
  // A lone backslash cannot be both the opening and the closing character, so the call fails and
  // hands the input back unchanged.
  EXPECT_FALSE(StripEnclosingChar(result, "\\", '\\'));
  EXPECT_EQ(result, "\\");
  EXPECT_TRUE(StripEnclosingChar(result, "\\ab\\", '\\'));
  EXPECT_EQ(result, "ab");
  EXPECT_TRUE(StripEnclosingChar(result, "\\ab ", '\\'));  // the last character is not looked at
  EXPECT_EQ(result, "ab");
  EXPECT_FALSE(StripEnclosingChar(result, "ab", '\\'));
  EXPECT_EQ(result, "ab");
  EXPECT_TRUE(EqualValues(3, 3));
  EXPECT_FALSE(EqualValues(3, -3));
}

TEST(SharedUtilities, WiderBusFirstThenGreaterIndex) {
  const BusRecord narrow{Kelmar::Index(9, 1, 6), SSignalName("A[3:0]")};
  const BusRecord wide{Kelmar::Index(1, 1, 6), SSignalName("B[7:0]")};
  const BusRecord narrowLow{Kelmar::Index(2, 1, 6), SSignalName("C[0:3]")};
  EXPECT_TRUE(WiderBusFirst(wide, narrow));
  EXPECT_FALSE(WiderBusFirst(narrow, wide));
  EXPECT_TRUE(WiderBusFirst(narrow, narrowLow));
  // A record must not come before itself, or std::set could not order by this function.
  EXPECT_FALSE(WiderBusFirst(narrow, narrow));
  std::set<BusRecord, decltype(&WiderBusFirst)> ordered(&WiderBusFirst);
  // Inserted in reverse, so the order BAC can only come from the comparison: B is 8 bits wide, and
  // A and C are both 4 bits wide with indexes 9 and 2.
  ordered.insert(narrowLow);
  ordered.insert(narrow);
  ordered.insert(wide);
  std::string names;
  for (const BusRecord& record : ordered) names += record.second.d_name;
  EXPECT_EQ(names, "BAC");
}

TEST(SpecialProperties, ListAndMap) {
  EXPECT_EQ(GetDeviceParameterKeys(), (std::vector<std::string>{"RANGE", "PLDFILE", "PCLFILE", "MEMFILE"}));
  EXPECT_EQ(GetMappedString("RANGE"), "DefaultRange");
  EXPECT_EQ(GetMappedString("MEMFILE"), "NONE");
  EXPECT_EQ(GetMappedString("WIDTH"), "");
  // Keys not in the map share one returned object, and the lookup minds case.
  EXPECT_EQ(&GetMappedString("WIDTH"), &GetMappedString("range"));
  EXPECT_TRUE(IsSpecialProperty("PLDFILE"));
  EXPECT_FALSE(IsSpecialProperty("pldfile"));
}

TEST_F(FreshRun, UIDManagerOfTheRunAndComponentAttributes) {
  Kelmar::DesignBuilder builder;
  builder.AddBlock("top").Net("N").AddComp("U1", "and2").Attr("DELAY", "2").Attr("EMPTY", "").Pin("A", "N");
  TestDesign design;
  ASSERT_TRUE(design.Open(builder));
  verinet::ResetRunContext();
  EXPECT_FALSE(GetUIDManager().IsValid());
  InitUIDManager(design.Snapshot());
  ASSERT_TRUE(GetUIDManager().IsValid());
  Kelmar::Index index;
  design.Comp("top", "U1")->GetIndex(index);
  Kelmar::ContainerT<Kelmar::IComp> comp;
  ASSERT_TRUE(GetUIDManager().GetComp(index, comp));

  Kelmar::String value;
  EXPECT_TRUE(ComponentHasAttribute(comp, "DELAY", value));
  EXPECT_EQ(value, "2");
  // The return value, not the text, tells an empty attribute from a missing one.
  EXPECT_TRUE(ComponentHasAttribute(comp, "EMPTY", value));
  EXPECT_EQ(value, "");
  EXPECT_FALSE(ComponentHasAttribute(comp, "MISSING", value));
  EXPECT_FALSE(ComponentHasAttribute(comp, "delay", value));

  // The manager lives in the run context, so a reset takes it away again.
  verinet::ResetRunContext();
  EXPECT_FALSE(GetUIDManager().IsValid());
}

}  // namespace
