// The contents of an imported symbol: native data, the forward-to-PCB flag,
// the block date, pins with their lines, labels and attributes, the name
// placeholder, variants and pin numbers.
#include <gtest/gtest.h>

#include "edif/helpers.h"
#include "sk/project.h"
#include "testkit/test_files.h"
#include "translate/import_graphics.h"
#include "translate/importer.h"

namespace sk {
namespace {

using edif::CAttribute;

// Builds single symbols from short ASCII records and checks what the import makes of them. Build
// writes the records to s.1, loads them into source_ and converts them into target_ with this
// shared translator, which turns y over: a box from 0 to 50 comes out as -50 to 0. Pins and Text
// then read the converted symbol. Tests that must change the loaded symbol, or call a further
// import step, do the loading and converting themselves. The tables supply the records and the
// values expected from them.
const CSymeditSymbolTranslator kFlipY(1.0, 1.0);

class SymbolContents : public testkit::InWorkFolder {
 protected:
  // Imports the ASCII symbol `text` (number 1) into target_.
  void Build(const std::string& text, const ImportSettings& settings = {}) {
    testkit::WriteWholeFile("s.1", text);
    std::string error;
    // The ASSERT leaves Build alone and not the calling test; the failure is still recorded, and
    // target_ stays unconverted.
    ASSERT_TRUE(LoadSymbolFile("s.1", 0, source_, error)) << error;
    CImporter::BuildSymbol(target_, kFlipY, source_, 1, settings);
  }
  // Pins are returned in the order of the symbol's items, which the tests match with the order of
  // the P records.
  std::vector<const edif::CPort*> Pins() const {
    std::vector<const edif::CPort*> pins;
    for (const auto& item : target_.GetItems())
      if (const auto* pin = dynamic_cast<const edif::CPort*>(item.get())) pins.push_back(pin);
    return pins;
  }
  // The id must name a text item: the cast to a reference throws std::bad_cast for an item of
  // another type.
  const edif::CText& Text(edif::HITEM id) const { return dynamic_cast<const edif::CText&>(*target_.getItem(id)); }

  CSymbol source_;
  edif::CSymbol target_;
};

// Describes a box 100 wide and 50 high. The closing E record is left out so that a test can append
// its own records before it.
const char* const kHeader = "V 53\nK 1 s\nD 0 0 100 50\n";

TEST_F(SymbolContents, OutlineOriginAndTransform) {
  Build(std::string(kHeader) + "E\n");
  EXPECT_EQ(target_.OutlineGet(), cpp::CBox(0, -50, 100, 0));
  EXPECT_EQ(target_.GetOrigin(), cpp::CPoint(0, 0));
  // The transform point is the middle of the outline: 100 / 2 = 50 and -50 / 2 = -25.
  EXPECT_EQ(target_.GetTransform(), cpp::CPoint(50, -25));
}

TEST_F(SymbolContents, NativeDataOnlyWithAHeader) {
  testkit::WriteWholeFile("s.1", "b 0 0 10 10\nE\n");
  std::string error;
  ASSERT_TRUE(LoadSymbolFile("s.1", 0, source_, error)) << error;
  // The header is taken away after loading, so the conversion meets a symbol without one, whatever
  // the loader set up for a file that has no V, K or D record.
  source_.SetHeader(nullptr);
  CImporter::BuildSymbol(target_, kFlipY, source_, 1, {});
  EXPECT_FALSE(target_.GetSkInterface().HasData());
  // The block date does not depend on the header; without a time stamp it is still written, as a
  // dash.
  EXPECT_EQ(edif::get_attribute(target_.GetAttributes(), "$$Internal___BlkDate", CAttribute::kOwnerFormat), "-");
}

struct NativeRow {
  const char* name;
  const char* records;
  int blockType;
  bool caseSensitive;
  int sheetSize;
};

// Combines the symbol fixture with a table row, so GetParam supplies both the records to build and
// the values to expect.
class NativeData : public SymbolContents, public ::testing::WithParamInterface<NativeRow> {};

TEST_P(NativeData, FromTheHeaderRecords) {
  Build(std::string("V 53\nK 1 s\n") + GetParam().records + "E\n");
  const edif::ISkNative& native = target_.GetSkInterface();
  ASSERT_TRUE(native.HasData());
  EXPECT_EQ(native.GetBlockType(), GetParam().blockType);
  EXPECT_EQ(native.IsCaseSensitive(), GetParam().caseSensitive);
  EXPECT_EQ(native.GetSheetSize(), GetParam().sheetSize);
}

// With no Z record the sheet size is 10, and with no Y record the block type is 0. In the second
// row the values 2 and 3 come straight from the Y and Z records, and F Case switches case
// sensitivity on.
const NativeRow kNativeRows[] = {
    {"HeaderWithoutSheetSize", "D 0 0 10 10\n", 0, false, 10},
    {"AllRecords", "F Case\nD 0 0 10 10\nY 2\nZ 3\n", 2, true, 3},
};
INSTANTIATE_TEST_SUITE_P(Import, NativeData, ::testing::ValuesIn(kNativeRows),
                         [](const ::testing::TestParamInfo<NativeRow>& info) { return info.param.name; });

TEST_F(SymbolContents, BlockTypeOutsideTheTableIsNone) {
  testkit::WriteWholeFile("s.1", std::string(kHeader) + "Z 0\nE\n");
  std::string error;
  ASSERT_TRUE(LoadSymbolFile("s.1", 0, source_, error)) << error;
  // The out-of-range type 9 is set on the loaded header, so it reaches the conversion without
  // passing through the file reader. It comes out as 6.
  source_.GetHeader()->SetBlockType(std::make_shared<Y_line>(9));
  CImporter::BuildSymbol(target_, kFlipY, source_, 1, {});
  EXPECT_EQ(target_.GetSkInterface().GetBlockType(), 6);
  // An explicit Z 0 is kept as 0 and is not replaced by the 10 used when the record is absent.
  EXPECT_EQ(target_.GetSkInterface().GetSheetSize(), 0);
}

struct ForwardRow {
  const char* name;
  const char* records;
  bool forwarded;
};

class ForwardToPcb : public SymbolContents, public ::testing::WithParamInterface<ForwardRow> {};

TEST_P(ForwardToPcb, RecordsSetTheBitAndLeaveNoAttribute) {
  // VALUE follows the row's records to show that dropping FORWARD_PCB leaves other attributes in
  // place.
  Build(std::string(kHeader) + GetParam().records + "U 0 0 8 0 1 0 VALUE=1\nE\n");
  const int flags = target_.GetSkInterface().GetFlags();
  // Masking with the one bit keeps other flags from affecting the result.
  EXPECT_EQ((flags & edif::ISkNative::kForwardToPcb) != 0, GetParam().forwarded);
  for (const CAttribute& attribute : target_.GetAttributes()) EXPECT_NE(attribute.GetName(), "FORWARD_PCB");
  EXPECT_TRUE(target_.GetAttributes().existAttribute("VALUE", CAttribute::kOwnerFormat));
}

// The block type gives the starting value and a FORWARD_PCB record overrides it. With Y 1 the bit
// starts set and a value of 0 clears it; with Y 0 the value "no" sets it, since it is not 0. The
// name is matched without regard to case.
const ForwardRow kForwardRows[] = {
    {"DefaultOfOrdinaryBlock", "Y 0\n", false},
    {"DefaultOfBlockTypeOne", "Y 1\n", true},
    {"ZeroKeepsTheBitUnset", "Y 1\nU 0 0 8 0 1 0 FORWARD_PCB=0\n", false},
    {"AnyOtherValueSetsIt", "Y 0\nU 0 0 8 0 1 0 forward_pcb=no\n", true},
    {"LastRecordDecides", "Y 0\nU 0 0 8 0 1 0 FORWARD_PCB=1\nU 0 0 8 0 1 0 FORWARD_PCB=0\n", false},
};
INSTANTIATE_TEST_SUITE_P(Import, ForwardToPcb, ::testing::ValuesIn(kForwardRows),
                         [](const ::testing::TestParamInfo<ForwardRow>& info) { return info.param.name; });

struct DateRow {
  const char* name;
  const char* record;
  const char* date;
};

class BlockDate : public SymbolContents, public ::testing::WithParamInterface<DateRow> {};

TEST_P(BlockDate, AsTheFileWroteIt) {
  // The time stamp goes through as text: 9:05_7-3-07 gets no leading zeros and no century.
  Build(std::string("V 53\nK 1 s\n") + GetParam().record + "D 0 0 10 10\nE\n");
  for (int owner : {CAttribute::kOwnerUser, CAttribute::kOwnerFormat})
    EXPECT_EQ(edif::get_attribute(target_.GetAttributes(), "$$Internal___BlkDate", owner), GetParam().date);
  // Owner 3 first, then owner 2, after the symbol's other attributes.
  ASSERT_EQ(target_.GetAttributes().size(), 2u);
  EXPECT_EQ(target_.GetAttributes().begin()->GetOwner(), CAttribute::kOwnerUser);
}

const DateRow kDates[] = {
    {"TwoDigitYear", "|R 9:05_7-3-07\n", "9:05_7-3-07"},
    {"FourDigitYear", "|R 9:05_7-3-2007\n", "9:05_7-3-2007"},
    {"WithSeconds", "|R 13:40:7_12-31-99\n", "13:40:7_12-31-99"},
    {"NoTimeStamp", "", "-"},
};
INSTANTIATE_TEST_SUITE_P(Import, BlockDate, ::testing::ValuesIn(kDates),
                         [](const ::testing::TestParamInfo<DateRow>& info) { return info.param.name; });

TEST_F(SymbolContents, PinsOfEveryShape) {
  testing::internal::CaptureStdout();
  Build(std::string(kHeader) +
        "P 1 0 0 0 0 0 0 0\n"      // zero length, side 0
        "P 3 0 0 0 10 0 3 0\n"     // vertical, side 3 disagrees
        "P 4 0 20 0 10 0 3 0\n"    // vertical, side 3 disagrees
        "P 0 20 0 30 0 0 2 1\n"    // horizontal, agrees; id 0
        "P 9 50 0 50 -10 0 0 0\n"  // vertical, agrees
        "P 2 0 0 10 10 0 2 0\n"    // diagonal
        "E\n");
  // Pins 3 and 4 both disagree with their side flag, yet the warning appears once for the whole
  // symbol.
  EXPECT_EQ(testing::internal::GetCapturedStdout(),
            "Warning: The side orientation flag of one or more pins was changed due to a conflict with the actual "
            "pin location.\n");

  const auto pins = Pins();
  ASSERT_EQ(pins.size(), 6u);
  struct Expected {
    edif::HITEM id;
    int angle;
    int length;
    std::size_t ownItems;
  };
  // Geometry decides the angle. Pins 3 and 4 both carry side 3, but pin 3 runs from y 0 up to 10
  // and gets 270, while pin 4 runs from 20 down to 10 and gets 90, like pin 9. The zero-length and
  // the diagonal pin get length 0 and no line of their own.
  const Expected expected[] = {{1, 90, 0, 0}, {3, 270, 10, 1}, {4, 90, 10, 1}, {0, 0, 10, 1}, {9, 90, 10, 1},
                               {2, 0, 0, 0}};
  for (std::size_t i = 0; i < pins.size(); ++i) {
    SCOPED_TRACE("pin " + std::to_string(i));
    // An id of 0 in the table stands for one that the import chooses, so it is not compared here.
    if (expected[i].id != 0) {
      EXPECT_EQ(pins[i]->GetId(), expected[i].id);
    }
    EXPECT_EQ(pins[i]->GetAngle(), expected[i].angle);
    EXPECT_EQ(pins[i]->GetLength(), expected[i].length);
    EXPECT_EQ(pins[i]->Items().ItemCount(), expected[i].ownItems);
    EXPECT_EQ(pins[i]->GetPinKind(), 1);
    EXPECT_EQ(pins[i]->GetPinShape(), 3);
  }
  EXPECT_GT(pins[3]->GetId(), 0);  // id 0 gets a free one
  EXPECT_EQ(pins[3]->GetConnection(), cpp::CPoint(20, 0));
  EXPECT_TRUE(pins[3]->IsLabelSense());
  // The generated name keeps the 0 from the file, although the item itself has been given another
  // id.
  EXPECT_EQ(pins[3]->GetName(), "$1P0");
  const auto* ownLine = dynamic_cast<const edif::CLine*>(pins[3]->Items().GetItems().front().get());
  ASSERT_NE(ownLine, nullptr);
  // A pin's own line is relative to its connection point: (20, 0) to (30, 0) in the file becomes
  // (0, 0) to (10, 0).
  EXPECT_EQ(ownLine->GetPoints(), (std::vector<cpp::CPoint>{{0, 0}, {10, 0}}));

  // The diagonal pin's line is an item of the symbol itself.
  std::vector<const edif::CLine*> lines;
  for (const auto& item : target_.GetItems())
    if (const auto* line = dynamic_cast<const edif::CLine*>(item.get())) lines.push_back(line);
  ASSERT_EQ(lines.size(), 1u);
  // Unlike a pin's own line, this one is in symbol coordinates, so the file's (10, 10) appears
  // with y negated.
  EXPECT_EQ(lines[0]->GetPoints(), (std::vector<cpp::CPoint>{{0, 0}, {10, -10}}));
}

TEST_F(SymbolContents, NoWarningWhenSidesAgree) {
  testing::internal::CaptureStdout();
  // The second pin is diagonal; having no direction to compare with its side flag, it must not
  // raise the warning either.
  Build(std::string(kHeader) + "P 1 0 0 10 0 0 2 0\nP 2 0 0 10 10 0 0 0\nE\n");
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
}

TEST_F(SymbolContents, PinLabelAttributesAndGraphStyle) {
  Build(std::string(kHeader) +
        "P 5 0 0 10 0 0 2 1\n"
        "Q 12 1 2\n"
        "L 2 3 8 0 1 0 1 1 D(0:7)\n"
        "|TVRNT 2 4 5 0 1\n"
        "A 2 8 8 0 1 3 #=1,2,3,4,5,6,7,8\n"
        "A 2 9 8 0 1 0 PINTYPE=OUT\n"
        "E\n");
  const auto pins = Pins();
  ASSERT_EQ(pins.size(), 1u);
  const edif::CPort& pin = *pins[0];
  // The parentheses of D(0:7) are turned into angle brackets and a tilde is put in front. The bus
  // range is given without the tilde.
  EXPECT_EQ(pin.GetName(), "~D<0:7>");
  EXPECT_EQ(pin.GetBusRange(), "<0:7>");
  EXPECT_EQ(pin.GetPinType(), 1);  // OUT
  EXPECT_EQ(edif::GetGraphStyle(pin.Graphics()), edif::CGraphStyle(4, 0, cpp::CColor(255, 0, 0), 1));
  // The attached texts follow the order of the records, and the indices 0 to 3 below depend on it.
  ASSERT_EQ(pin.GetAttachedTexts().size(), 4u);  // label, its variant, "#", PINTYPE

  const edif::CText& label = Text(pin.GetAttachedTexts()[0]);
  EXPECT_EQ(label.GetText(), "~D<0:7>");
  EXPECT_EQ(label.GetType(), edif::IText::kPinLabel);
  EXPECT_EQ(label.GetOwnerId(), pin.GetId());
  EXPECT_TRUE(label.IsVisible());
  const edif::CText& variant = Text(pin.GetAttachedTexts()[1]);
  // A variant is a text of its own that points back to the label by id, while the pin owns both.
  // Its number 2 is also collected in the symbol's list of variants, checked at the end.
  EXPECT_EQ(variant.GetBaseId(), label.GetId());
  EXPECT_EQ(variant.GetVariantNumber(), 2);
  EXPECT_EQ(variant.GetOwnerId(), pin.GetId());

  const edif::CText& number = Text(pin.GetAttachedTexts()[2]);
  EXPECT_EQ(number.GetType(), edif::IText::kPinNumber);
  EXPECT_EQ(number.GetOwnerId(), pin.GetId());
  EXPECT_TRUE(pin.GetAttributes().existAttribute("#", CAttribute::kOwnerFormat));
  // PINTYPE sets the pin type and still leaves a text behind, though a hidden one, which is why
  // four texts are attached.
  EXPECT_FALSE(Text(pin.GetAttachedTexts()[3]).IsVisible());
  EXPECT_EQ(target_.GetVariants(), std::vector<int>{2});
}

TEST_F(SymbolContents, PinNamesKeepTheirBracketsInTheEditorSymbolForm) {
  Build(std::string(kHeader) + "P 5 0 0 10 0 0 2 0\nL 2 3 8 0 1 0 0 0 D(0:7)\nE\n", ImportSettings{true});
  const edif::CPort& pin = *Pins().at(0);
  EXPECT_EQ(pin.GetName(), "D(0:7)");
  // The setting affects the name alone; the bus range is still written with angle brackets.
  EXPECT_EQ(pin.GetBusRange(), "<0:7>");
  EXPECT_EQ(pin.GetPinType(), -1);  // no PINTYPE
  EXPECT_FALSE(Text(pin.GetAttachedTexts().at(0)).IsVisible());
}

struct RangeRow {
  const char* name;
  const char* pin;
  const char* range;
};

// PinBusRange depends on nothing but the name it is given, so no symbol or work folder is needed.
class BusRange : public ::testing::TestWithParam<RangeRow> {};

TEST_P(BusRange, OfAPinName) { EXPECT_EQ(PinBusRange(GetParam().pin), GetParam().range); }

// A range counts when a base name stands before it, it holds two bounds and it ends the name. In
// other cases the result is an empty string, as for A<3>.
const RangeRow kRanges[] = {
    {"AngleBrackets", "A<0:7>", "<0:7>"}, {"SquareBrackets", "A[0:7]", "<0:7>"},
    {"Parentheses", "D(0:7)", "<0:7>"},   {"SingleIndex", "A<3>", ""},
    {"TextAfterTheRange", "A<0:7>B", ""}, {"NoBase", "<0:7>", ""},
};
INSTANTIATE_TEST_SUITE_P(Import, BusRange, ::testing::ValuesIn(kRanges),
                         [](const ::testing::TestParamInfo<RangeRow>& info) { return info.param.name; });

TEST_F(SymbolContents, NamePlaceholderBecomesTheSymbolLabel) {
  Build(std::string(kHeader) + "U 10 60 8 0 1 3 NAME_PLACEHOLDER=x\nU 10 70 8 0 1 3 PFD_NAME=y\nE\n");
  EXPECT_FALSE(target_.GetAttributes().existAttribute("NAME_PLACEHOLDER", CAttribute::kOwnerFormat));
  const edif::HITEM label = edif::find_symbol_label(target_);
  ASSERT_NE(label, edif::kNoItem);
  // The label starts out empty: the placeholder's value x is not taken over as its text.
  EXPECT_EQ(Text(label).GetText(), "");
}

TEST_F(SymbolContents, OnlyTheLastPlaceholderVisitedIsTaken) {
  auto add = [&](int owner) {
    auto text = edif::CreateText("NAME_PLACEHOLDER", {});
    text->SetType(edif::IText::kProperty);
    text->SetOwnerId(owner);
    edif::CText* held = text.get();
    target_.takeoverItem(std::move(text), edif::kNoItem);
    // Handing the text over moves ownership but not the object, so this pointer stays good for
    // comparing with the visitor's result.
    return held;
  };
  add(edif::kNoItem);
  edif::CText* last = add(edif::kNoItem);
  // This one is visited last but has an owner, so it must be passed over in favour of the
  // ownerless text before it.
  add(3);
  CInstanceLabelVisitor finder;
  target_.accept(finder);
  EXPECT_EQ(finder.Found(), last);
}

TEST_F(SymbolContents, PinNumbersOfThePorts) {
  testkit::WriteWholeFile("s.1", std::string(kHeader) +
                                     "P 1 0 0 10 0 0 2 0\nL 0 0 8 0 1 0 1 0 A\nA 0 0 8 0 1 0 #=3\n"
                                     "P 2 0 10 10 10 0 2 0\nL 0 0 8 0 1 0 1 0 D[0:1]\nA 0 0 8 0 1 0 #=\n"
                                     "A 0 0 8 0 1 0 #=7,8\nE\n");
  std::string error;
  ASSERT_TRUE(LoadSymbolFile("s.1", 0, source_, error)) << error;
  CImporter::BuildSymbol(target_, kFlipY, source_, 1, {});
  // Building the symbol and writing its pin numbers are separate steps, and this one needs the
  // ports already in target_. Pin D[0:1] has an empty "#" first, which is skipped; 7,8 is then
  // shared out over the bus as D<0> P7 and D<1> P8.
  CImporter::WriteSymbolPinNumbers(source_, 1, target_);
  EXPECT_EQ(edif::get_internal_attribute(target_.GetAttributes(), "PFD_PINNUMBERS"), "A P3,D<0> P7,D<1> P8");
}

TEST_F(SymbolContents, FirstNonEmptyAttributeValue) {
  testkit::WriteWholeFile("s.1", std::string(kHeader) + "U 0 0 8 0 1 0 pfd_generated=\nU 0 0 8 0 1 0 PFD_GENERATED=1\nE\n");
  std::string error;
  ASSERT_TRUE(LoadSymbolFile("s.1", 0, source_, error)) << error;
  // Neither the different case of the name nor the empty first value stops the search, which goes
  // on to the second record. A name that is not there gives nullopt and not an empty string.
  EXPECT_EQ(FindSkAttributeValue(source_.GetAttributes(), "PFD_Generated"), "1");
  EXPECT_EQ(FindSkAttributeValue(source_.GetAttributes(), "NONE"), std::nullopt);
}

}  // namespace
}  // namespace sk
