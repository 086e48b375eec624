// Palette, codes, port tables and name conventions of the ASCII format.
#include "sk/tables.h"

#include <gtest/gtest.h>

#include <functional>

#include "sk/model.h"

namespace sk {
namespace {

using cpp::CColor;

// The palette's mid greys have a green part slightly below red and blue, so (198, 195, 198) and
// (132, 130, 132) are entries while the even (132, 132, 132) is not. Colours that are not entries
// go to the nearest one, by hue or, for a true grey, by value.
TEST(Palette, ExactAndNearestColours) {
  EXPECT_EQ(ToPaletteIndex(CColor(0, 0, 132)), 1);
  EXPECT_EQ(ToPaletteIndex(CColor(255, 255, 255)), 15);
  EXPECT_EQ(ToPaletteIndex(CColor(198, 195, 198)), 7);
  EXPECT_TRUE(IsPaletteColor(CColor(132, 130, 132)));
  EXPECT_FALSE(IsPaletteColor(CColor(132, 132, 132)));
  // A dark red has the hue of entries 4 and 12: the lower index wins.
  EXPECT_EQ(ToPaletteIndex(CColor(200, 10, 10)), 4);
  // A grey is measured against the grey entries only (black and white), by value.
  EXPECT_EQ(ToPaletteIndex(CColor(30, 30, 30)), 0);
  // 200 is 55 away from white and 200 away from black; entry 7 is no candidate because its three
  // parts are not equal.
  EXPECT_EQ(ToPaletteIndex(CColor(200, 200, 200)), 15);
  // Hue 30 (orange): 30 from the reds (hue 0), 29 from entry 6 (hue 59), 31 from black (-1).
  EXPECT_EQ(ToPaletteIndex(CColor(255, 128, 0)), 6);

  EXPECT_EQ(FromPaletteIndex(6), CColor(132, 130, 0));
  // Indices past either end of 0 to 15 read as white instead of failing.
  EXPECT_EQ(FromPaletteIndex(16), CColor(255, 255, 255));
  EXPECT_EQ(FromPaletteIndex(-1), CColor(255, 255, 255));

  EXPECT_EQ(ToColor(-1), CColor::Invalid());
  EXPECT_EQ(FromColor(CColor::Invalid()), -1);
  // Red is the highest byte: 1 * 65536 + 2 * 256 + 3 = 66051.
  EXPECT_EQ(FromColor(CColor(1, 2, 3)), 66051);
  EXPECT_EQ(ToColor(66051), CColor(1, 2, 3));
}

// One function of one int, with its cases.
struct CodeCase {
  // Becomes the last part of the test name, so it must be unique in the table and made of letters,
  // digits or underscores.
  const char* label;
  std::function<int(int)> convert;
  std::vector<std::pair<int, int>> cases;
};

class Codes : public ::testing::TestWithParam<CodeCase> {};

TEST_P(Codes, Convert) {
  for (const auto& [in, out] : GetParam().cases) EXPECT_EQ(GetParam().convert(in), out) << "of " << in;
}

// The rows also fix what unknown values give. A fill code within 0 to 25 that has no model value
// gives 0, but 26 and -1 give 3. Origin codes run down the columns, so 4 is column 1, row 0, while
// code 0 gives column 0 but row 2. Reduce takes off one full turn at most, hence 720 gives 360.
const CodeCase kCodeCases[] = {
    {"ToFill", ToSkFillStyle,
     {{0, 1}, {3, 0}, {4, 11}, {5, 8}, {6, 16}, {7, 13}, {8, 7}, {9, 6}, {10, 4}, {11, 2}, {12, 23}, {13, 22},
      {14, 19}, {15, 21}, {16, 25}, {17, 24}, {1, 1}, {2, 1}, {18, 1}, {-1, 1}}},
    {"FromFill", FromSkFillStyle,
     {{1, 0}, {0, 3}, {11, 4}, {8, 5}, {16, 6}, {13, 7}, {7, 8}, {6, 9}, {4, 10}, {2, 11}, {23, 12}, {22, 13},
      {19, 14}, {21, 15}, {25, 16}, {24, 17}, {3, 0}, {5, 0}, {9, 0}, {10, 0}, {12, 0}, {14, 0}, {15, 0}, {17, 0},
      {18, 0}, {20, 0}, {26, 3}, {-1, 3}}},
    {"ToLine", ToSkLineStyle, {{1, 1}, {2, 5}, {3, 4}, {4, 2}, {5, 6}, {6, 7}, {7, 3}, {0, 0}, {8, 0}, {-1, 0}}},
    {"FromLine", FromSkLineStyle, {{1, 1}, {2, 4}, {3, 7}, {4, 3}, {5, 2}, {6, 5}, {7, 6}, {0, 0}, {8, 0}}},
    {"OrientationAngle", SkOrientationToAngle, {{0, 0}, {1, 270}, {5, 270}, {2, 180}, {6, 180}, {3, 90}, {7, 90}, {4, 0}, {8, 0}}},
    {"Mirrored", [](int c) { return int(IsMirroredOrientation(c)); }, {{3, 0}, {4, 1}, {7, 1}, {8, 0}}},
    {"OriginColumn", SkOriginColumn, {{1, 0}, {3, 0}, {4, 1}, {6, 1}, {7, 2}, {9, 2}, {10, 0}, {0, 0}}},
    {"OriginRow", SkOriginRow, {{1, 0}, {4, 0}, {7, 0}, {2, 1}, {5, 1}, {8, 1}, {3, 2}, {9, 2}, {0, 2}}},
    {"TextVariant", ClampTextVariant, {{0, 1}, {1, 1}, {7, 7}, {8, 1}}},
    {"ToPinSide", ToSkPinSide, {{90, 0}, {270, 1}, {180, 3}, {0, 2}, {45, 2}}},
    {"PinSideAngle", SkPinSideToAngle, {{0, 90}, {1, 270}, {3, 180}, {2, 0}, {4, 0}}},
    {"ToVisibility", ToSkVisibility, {{1, 2}, {2, 3}, {3, 1}, {0, 0}, {4, 0}}},
    {"FromVisibility", FromSkVisibility, {{1, 3}, {2, 1}, {3, 2}, {0, 0}, {4, 0}}},
    {"ToSheetSize", ToSkSheetSize, {{0, 0}, {1, 1}, {4, 4}, {5, 0}, {6, 0}}},
    {"FromSheetSize", FromSkSheetSize, {{0, 0}, {4, 4}, {5, 6}, {-1, 6}}},
    {"Reduce", ReduceAngle, {{359, 359}, {360, 0}, {540, 180}, {720, 360}}},
    {"Mirror", MirrorAngle, {{90, 270}, {270, 90}, {180, 180}, {0, 0}}},
};

INSTANTIATE_TEST_SUITE_P(Tables, Codes, ::testing::ValuesIn(kCodeCases),
                         [](const auto& info) { return std::string(info.param.label); });

// The ranges leave out values that share a code: fill models 1 and 2 convert to code 1, as 0 does,
// and would come back as 0.
TEST(Codes, InversesOverTheirValues) {
  for (int model = 3; model <= 17; ++model) EXPECT_EQ(FromSkFillStyle(ToSkFillStyle(model)), model);
  EXPECT_EQ(FromSkFillStyle(ToSkFillStyle(42)), 0);  // unknown model: code 1, back to 0
  for (int model = 1; model <= 7; ++model) EXPECT_EQ(FromSkLineStyle(ToSkLineStyle(model)), model);
  for (int model = 1; model <= 3; ++model) EXPECT_EQ(FromSkVisibility(ToSkVisibility(model)), model);
}

// Mirroring adds 4 to the code of the rotation, so 180 degrees gives 2 + 4 = 6. An angle that is
// not a quarter turn gives 0 even when mirrored.
TEST(Codes, OrientationsAndOrigins) {
  EXPECT_EQ(ToSkOrientation(0, false), 0);
  EXPECT_EQ(ToSkOrientation(270, false), 1);
  EXPECT_EQ(ToSkOrientation(90, true), 7);
  EXPECT_EQ(ToSkOrientation(180, true), 6);
  EXPECT_EQ(ToSkOrientation(45, true), 0);
  EXPECT_EQ(ToSkOrigin(0, 0), 1);
  EXPECT_EQ(ToSkOrigin(1, 2), 6);
  // An origin is 1 + 3 * column + row. A row out of range counts as 0, so this is 1 + 6 + 0 = 7; a
  // column out of range gives 1 and drops the row too.
  EXPECT_EQ(ToSkOrigin(2, 7), 7);
  EXPECT_EQ(ToSkOrigin(3, 1), 1);
  // Mirrored orientations (4 to 7) swap the outer columns: origin 3 lies in column 0 and moves to
  // 2, origin 5 stays in the middle. Orientation 3 is not mirrored, so origin 8 keeps column 2.
  EXPECT_EQ(SkOriginColumnForOrientation(3, 5), 2);
  EXPECT_EQ(SkOriginColumnForOrientation(8, 4), 0);
  EXPECT_EQ(SkOriginColumnForOrientation(5, 7), 1);
  EXPECT_EQ(SkOriginColumnForOrientation(8, 3), 2);
}

TEST(PortTables, AnyLetterCaseAndDefaults) {
  EXPECT_EQ(LookupIoPortSymbol("BUILTIN:in"), "INPORT");
  EXPECT_EQ(LookupIoPortSymbol("builtin:PWR"), "VCC");
  EXPECT_EQ(LookupIoPortSymbol("other"), "IOPORT");
  EXPECT_EQ(LookupPortSymbol("portin"), "builtin:IN");
  EXPECT_EQ(LookupPortSymbol("Gnd"), "builtin:GND");
  EXPECT_EQ(LookupPortSymbol("nothing"), "builtin:BI");
  EXPECT_EQ(LookupPortSymbolOffset("inport"), cpp::CPoint(30, 0));
  EXPECT_EQ(LookupPortSymbolOffset("GND"), cpp::CPoint(20, 40));
  EXPECT_EQ(LookupPortSymbolOffset("vcc"), cpp::CPoint(20, 0));
  EXPECT_EQ(LookupPortSymbolOffset("nothing"), cpp::CPoint(0, 0));
  EXPECT_EQ(LookupPortSymbolAngle("portbi"), 180);
  EXPECT_EQ(LookupPortSymbolAngle("nothing"), 0);
  // Both results fit half a turn added and one full turn taken off: 270 + 180 - 360 = 90 and 540 +
  // 180 - 360 = 360.
  EXPECT_EQ(PortSymbolAngle("PORTOUT", 270), 90);
  EXPECT_EQ(PortSymbolAngle("PORTOUT", 540), 360);
  EXPECT_TRUE(IsBuiltinPortType("builtin:OUT"));
  EXPECT_TRUE(IsBuiltinPortType("BUILTIN:bi"));
  // LookupPortSymbol can return builtin:GND as a symbol, yet it does not count as a port type.
  EXPECT_FALSE(IsBuiltinPortType("builtin:GND"));
}

TEST(ConstTable, StrictLookupThrowsAndFirstPairWins) {
  // The two keys differ only in letter case, so the second pair is shadowed. A missing key yields
  // 9 as long as the table is lenient, which it is when built.
  CConstTable<int> table(CConstTableList<int>().Add("a", 1).Add("A", 2), 9);
  EXPECT_EQ(table["a"], 1);
  EXPECT_EQ(table["b"], 9);
  table.lenient = false;
  EXPECT_EQ(table["A"], 1);
  try {
    table.Lookup("b");
    FAIL() << "no exception";
  } catch (const std::invalid_argument& e) {
    EXPECT_STREQ(e.what(), "incorrect key");
  }
}

std::shared_ptr<CAttribute> Attribute(const std::string& text) {
  return std::make_shared<CAttribute>(std::make_shared<A_line>(0, 0, 10, 0, 1, 0, text));
}

TEST(AttributeTexts, NamesAndValues) {
  // The first equals sign splits the text, so a value may contain more of them. Without one, the
  // whole text is the name and the value is empty.
  EXPECT_EQ(SplitAttrName("A=B=C"), "A");
  EXPECT_EQ(SplitAttrValue("A=B=C"), "B=C");
  EXPECT_EQ(SplitAttrName("NOVALUE"), "NOVALUE");
  EXPECT_EQ(SplitAttrValue("NOVALUE"), "");

  // The null entry shows that searches skip empty slots; the two designators in different letter
  // case show that the first match is returned.
  AttributeList list = {nullptr, Attribute("REFDES=U1"), Attribute("refdes=U2"), Attribute("#=1,2")};
  EXPECT_EQ(GetAttributeName(*list[3]), "#");
  EXPECT_EQ(GetAttributeValue(*list[3]), "1,2");
  EXPECT_TRUE(HasAttribute(list, "RefDes"));
  EXPECT_FALSE(HasAttribute(list, "VALUE"));
  // Preset to a known entry, to show that a failed search leaves the caller's pointer as it was.
  std::shared_ptr<CAttribute> found = list[3];
  EXPECT_FALSE(FindAttribute(list, "VALUE", found));
  EXPECT_EQ(found, list[3]);
  ASSERT_TRUE(FindAttribute(list, "REFDES", found));
  EXPECT_EQ(found, list[1]);
}

TEST(Names, SymbolsLibrariesAndDesignators) {
  EXPECT_EQ(NegatedName("CLK", true), "~CLK");
  EXPECT_EQ(NegatedName("CLK", false), "CLK");
  EXPECT_TRUE(IsNegatedName("~CLK"));
  EXPECT_FALSE(IsNegatedName(""));
  EXPECT_EQ(GetLibraryPart("lib:and2"), "lib");
  EXPECT_EQ(GetLibraryPart("and2"), "");
  EXPECT_EQ(GetSymbolPart("lib:and2:x"), "and2:x");
  EXPECT_EQ(GetSymbolPart("and2"), "and2");
  EXPECT_EQ(JoinLibraryName("lib", "and2"), "lib:and2");
  EXPECT_EQ(JoinLibraryName("", "and2"), "and2");
  EXPECT_EQ(NumberedSymbolName("AND2", 0), "AND2<0>");
  EXPECT_EQ(NumberedSymbolName("AND2", 1), "AND2");
  EXPECT_EQ(NumberedSymbolName("AND2", 2), "AND2<2>");
  EXPECT_EQ(BaseSymbolName("AND2<2>"), "AND2");
  EXPECT_EQ(BaseSymbolName("AND2"), "AND2");

  // A lone quote or an empty text counts as no designator. The name is then built from the second
  // argument and the instance id, so 2 and 14 give $2I14. GetDefaultDesignator builds this form
  // even for an instance that has a name.
  I_line quote(14, "and2", 1, 0, 0, 0, 1.0f, "'");
  I_line empty(3, "and2", 1, 0, 0, 0, 1.0f, "");
  I_line named(3, "and2", 1, 0, 0, 0, 1.0f, "U7");
  EXPECT_EQ(GetInstanceRefdes(quote, 2), "$2I14");
  EXPECT_EQ(GetInstanceRefdes(empty, 1), "$1I3");
  EXPECT_EQ(GetInstanceRefdes(named, 1), "U7");
  EXPECT_EQ(GetDefaultDesignator(named, 5), "$5I3");

  std::string base;
  int index = 0;
  SplitIndexedName("D[3]", base, index);
  EXPECT_EQ(base, "D");
  EXPECT_EQ(index, 3);
  SplitIndexedName("D_3", base, index);  // plain forms are not indices here
  EXPECT_EQ(base, "D_3");
  // A name without an index gets 1, which replaces the 3 left by the call before.
  EXPECT_EQ(index, 1);

  // Both scales differ by the same factor between true and false: 254 / 25400 = 0.01.
  EXPECT_DOUBLE_EQ(LengthScale(true), 1.0 / 25400);
  EXPECT_DOUBLE_EQ(LengthScale(false), 1.0);
  EXPECT_DOUBLE_EQ(SizeScale(true), 0.01);
  EXPECT_DOUBLE_EQ(SizeScale(false), 254.0);
}

struct PortNameCase {
  const char* label;
  const char* labelText;  // nullptr: no label
  // 1 marks an inverted port, whose label text then gets the ~ prefix.
  int sense;
  bool keepBrackets;
  const char* expected;
};

class PortName : public ::testing::TestWithParam<PortNameCase> {};

TEST_P(PortName, FromLabelOrPinId) {
  const PortNameCase& c = GetParam();
  // Without a label, the id 9 given here and the 2 passed to GetPortName make up the name $2P9.
  CPort port(std::make_shared<P_line>(9, 0, 0, 10, 0, 0, 2, c.sense));
  if (c.labelText)
    port.SetLabel(std::make_shared<CLabel>(std::make_shared<L_line>(0, 0, 10, 0, 1, 0, 1, c.sense, c.labelText)));
  EXPECT_EQ(GetPortName(port, 2, c.keepBrackets), c.expected);
  EXPECT_EQ(IsPortLabelInverted(port), c.labelText && c.sense == 1);
}

const PortNameCase kPortNames[] = {
    {"NoLabel", nullptr, 0, false, "$2P9"},
    {"Label", "CLK", 0, false, "CLK"},
    {"Inverted", "CLK", 1, false, "~CLK"},
    {"BracketsConverted", "D[7:0]", 0, false, "D<7:0>"},
    {"BracketsKept", "D(3)", 0, true, "D(3)"},
};

INSTANTIATE_TEST_SUITE_P(Tables, PortName, ::testing::ValuesIn(kPortNames),
                         [](const auto& info) { return std::string(info.param.label); });

}  // namespace
}  // namespace sk
