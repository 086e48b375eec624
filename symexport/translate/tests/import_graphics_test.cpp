// Import of figures, texts, attributes and net colours into the symbol
// editor's model.
#include "translate/import_graphics.h"

#include <gtest/gtest.h>

#include "edif/helpers.h"
#include "sk/project.h"
#include "testkit/test_files.h"

namespace sk {
namespace {

// Translates (x, y) to (x, -y), sizes unchanged.
const CSymeditSymbolTranslator kFlipY(1.0, 1.0);

// Each test loads a small symbol file into source_ and converts parts of it into target_. The base
// class provides the folder into which the file is written.
class ImportGraphics : public testkit::InWorkFolder {
 protected:
  // The symbol of an ASCII symbol file holding `body` after its header.
  CSymbol& Load(const std::string& body) {
    // The body is set between a fixed header and the closing E line, so each of its lines must end
    // with a line break or it would run into the next record.
    testkit::WriteWholeFile("s.1", "V 53\nK 1 s\nD 0 0 100 100\n" + body + "E\n");
    std::string error;
    // A failed load is reported with the loader's message, but the test goes on with whatever
    // source_ holds.
    EXPECT_TRUE(LoadSymbolFile("s.1", 0, source_, error)) << error;
    return source_;
  }
  // Throws for an index out of range as well as for an item of another kind, so a wrong order ends
  // the test at once. The reference belongs to target_.
  template <class Item>
  Item& ItemAt(std::size_t index) {
    auto* item = dynamic_cast<Item*>(target_.GetItems().at(index).get());
    if (!item) throw std::runtime_error("item " + std::to_string(index) + " is of another kind");
    return *item;
  }

  CSymbol source_;
  edif::CSymbol target_;
};

TEST_F(ImportGraphics, FiguresBecomeItemsInOrder) {
  Load("a 0 0 10 10 20 0\n"
       "b 30 40 10 20\n"
       "c 5 5 0\n"
       "c 50 50 5\n"
       "l 1 7 8\n"
       "l 3 0 0 10 0 10 10\n");
  ConvertFigures(target_, kFlipY, source_.GetFigures());

  // Six records give five items. The skipped circle also shifts the later indexes, so the circle
  // of radius 5 is item 2 and not 3.
  ASSERT_EQ(target_.ItemCount(), 5u);  // the circle of radius 0 makes nothing
  const auto& arc = ItemAt<edif::CArc>(0);
  EXPECT_EQ(arc.GetPoints(), (std::vector<cpp::CPoint>{{0, 0}, {10, -10}, {20, 0}}));
  EXPECT_DOUBLE_EQ(arc.GetRatio(), 1.0);
  // The corners (30, 40) and (10, 20) are given in falling order. After negating y they are sorted
  // into x 10 to 30 and y -40 to -20.
  EXPECT_EQ(ItemAt<edif::CRect>(1).GetBox(), cpp::CBox(10, -40, 30, -20));
  EXPECT_EQ(ItemAt<edif::CEllipse>(2).GetBox(), cpp::CBox(45, -55, 55, -45));
  // A line record with a single point is kept by doubling that point, so the item still has two
  // ends.
  EXPECT_EQ(ItemAt<edif::CLine>(3).GetPoints(), (std::vector<cpp::CPoint>{{7, -8}, {7, -8}}));
  EXPECT_EQ(ItemAt<edif::CLine>(4).GetPoints().size(), 3u);
  for (const auto& item : target_.GetItems()) EXPECT_GT(item->GetId(), 0);
}

struct StyleRow {
  const char* name;
  const char* styleLines;
  bool styled;  // whether the figure gets a pen and a brush
  // Compared only when styled is true, so the row without records can leave it empty.
  edif::CGraphStyle expected;
};

// The fixture is already a test class, so only the parameter interface is added. TestWithParam
// would bring in a second test base.
class GraphStyleRule : public ImportGraphics, public ::testing::WithParamInterface<StyleRow> {};

TEST_P(GraphStyleRule, PenAndBrushOfTheBox) {
  // The style records must follow the box, because they apply to the figure read just before them.
  Load(std::string("b 0 0 10 10\n") + GetParam().styleLines);
  ConvertFigures(target_, kFlipY, source_.GetFigures());
  const edif::IGraphicsAttr& graphics = ItemAt<edif::CRect>(0).Graphics();
  ASSERT_EQ(edif::HasGraphStyle(graphics), GetParam().styled);
  if (GetParam().styled) {
    EXPECT_EQ(edif::GetGraphStyle(graphics), GetParam().expected);
  }
}

const StyleRow kStyles[] = {
    {"GraphStyleRecordWins", "Q 12 1 0\n|GRPHSTL 16711680 2 4 3\n", true,
     edif::CGraphStyle(3, 11, cpp::CColor(255, 0, 0), 3)},
    {"PaletteRecordWithWidthOne", "Q 12 1 2\n", true, edif::CGraphStyle(4, 0, cpp::CColor(255, 0, 0), 1)},
    {"NoStyleRecords", "", false, {}},
};
INSTANTIATE_TEST_SUITE_P(Import, GraphStyleRule, ::testing::ValuesIn(kStyles),
                         [](const ::testing::TestParamInfo<StyleRow>& info) { return info.param.name; });

TEST_F(ImportGraphics, StyleWithoutRecordsGivesTheDefaultLook) {
  CGraphStyle empty;
  // Called directly, the import always has to return some style, here with the colour unset.
  // ConvertFigures instead gives a figure without records neither pen nor brush, as the last row
  // above shows.
  EXPECT_EQ(ImportGraphStyle(empty), edif::CGraphStyle(0, 3, cpp::CColor::Invalid(), 1));
}

TEST_F(ImportGraphics, FreeTextsWithAndWithoutFontStyle) {
  Load("T 10 20 12 1 5 plain\n"
       "T 0 0 8 0 1 styled\n"
       "|FNTSTL 255 3\n"
       "T 0 0 8 0 1 paletted\n"
       "Q 9 2 0\n");
  ConvertFigures(target_, kFlipY, source_.GetFigures());
  ASSERT_EQ(target_.ItemCount(), 3u);

  const auto& plain = ItemAt<edif::CText>(0);
  EXPECT_EQ(plain.GetText(), "plain");
  EXPECT_EQ(plain.GetType(), edif::IText::kFree);
  EXPECT_EQ(plain.GetOrigin(), cpp::CPoint(10, -20));
  // Orientation 1 becomes 270 degrees, the reverse of the export, and origin 5 becomes the
  // justification pair (1, 1).
  EXPECT_EQ(plain.GetAngle(), 270);
  EXPECT_EQ(plain.GetJustification(), 1);
  EXPECT_EQ(plain.GetJustification2(), 1);
  ASSERT_TRUE(plain.GetFont());
  EXPECT_EQ(plain.GetFont()->Face(), "DEFAULT_FONT");
  EXPECT_EQ(plain.GetFont()->GetSize(), 12);
  EXPECT_EQ(plain.GetColor(), cpp::CColor::Invalid());

  const auto& styled = ItemAt<edif::CText>(1);
  // The style record holds colour and font number: 255 is 0x0000FF, blue, and 3 selects FONT_3.
  EXPECT_EQ(styled.GetFont()->Face(), "FONT_3");
  EXPECT_EQ(styled.GetColor(), cpp::CColor(0, 0, 255));
  const auto& paletted = ItemAt<edif::CText>(2);
  // For a text the second value of the Q record is the font number, so 2 gives FONT_2, and palette
  // colour 9 is blue.
  EXPECT_EQ(paletted.GetFont()->Face(), "FONT_2");
  EXPECT_EQ(paletted.GetColor(), cpp::CColor(0, 0, 255));
}

TEST_F(ImportGraphics, VariantsCopyTheirBaseAndClampTheirNumber) {
  Load("T 10 20 12 0 1 base\n"
       "|TVRNT 5 5 6 0 1\n"
       "|FNTSTL 255 3\n");
  ConvertFigures(target_, kFlipY, source_.GetFigures());
  auto& base = ItemAt<edif::CText>(0);
  // The base is changed only after ConvertFigures has made variant 5. Variants added from here on
  // copy the new type, while the earlier one keeps the old, which the end of the test relies on.
  base.SetType(edif::IText::kProperty);
  base.SetRotatable(true);
  // Both 0 and 8 are outside the permitted numbers, and both end up as variant 1, even the one
  // that is too large.
  const VariantList outOfRange{std::make_shared<TVRNT_line>(0, 1, 2, 1, 1),
                               std::make_shared<TVRNT_line>(8, 3, 4, 0, 1)};
  AddTextVariants(kFlipY, outOfRange, target_, base.GetId(), 7);

  ASSERT_EQ(target_.ItemCount(), 4u);
  std::vector<int> numbers;
  for (const auto& [number, id] : base.GetVariants()) {
    const auto* variant = dynamic_cast<const edif::CText*>(target_.getItem(id));
    ASSERT_NE(variant, nullptr);
    numbers.push_back(number);
    EXPECT_EQ(variant->GetVariantNumber(), number);
    EXPECT_EQ(variant->GetBaseId(), base.GetId());
    EXPECT_EQ(variant->GetText(), "base");
    ASSERT_TRUE(variant->GetFont());
    EXPECT_EQ(variant->GetFont()->Face(), "FONT_3");
    EXPECT_EQ(variant->GetColor(), base.GetColor());
  }
  // Two variants with the same number stay side by side and neither replaces the other. Together
  // with the base that makes the four items counted above.
  EXPECT_EQ(numbers, (std::vector<int>{5, 1, 1}));
  const auto& first = ItemAt<edif::CText>(2);
  EXPECT_EQ(first.GetOrigin(), cpp::CPoint(1, -2));
  EXPECT_EQ(first.GetAngle(), 270);
  // The owner is the 7 passed to AddTextVariants. The base text itself was loaded as a free text.
  EXPECT_EQ(first.GetOwnerId(), 7);
  EXPECT_EQ(first.GetType(), edif::IText::kProperty);  // copied after the base changed
  EXPECT_TRUE(first.IsRotatable());
  EXPECT_EQ(ItemAt<edif::CText>(1).GetType(), edif::IText::kFree);  // made with the base
}

TEST_F(ImportGraphics, AttributesWithTheirTexts) {
  Load("U 10 20 8 0 1 3 REFDES=U?\n"
       "U 10 30 8 0 1 0 REFDES=U1\n"
       "U 0 0 8 0 1 2 PFD_GENERATED=1\n"
       "U 0 0 8 0 1 1 =x\n"
       "U 0 0 8 0 1 1 \n"
       "U 0 0 8 0 1 1 #=12\n");
  edif::CAttributes attributes;
  const std::vector<edif::HITEM> texts =
      ImportAttributes({attributes, target_}, source_.GetAttributes(), kFlipY, edif::kNoItem, "");

  const edif::CAttribute* refdes = attributes.getAttribute("REFDES", edif::CAttribute::kOwnerFormat);
  ASSERT_NE(refdes, nullptr);
  // Two records of the same name make one attribute with two displays, each with its own value and
  // visibility.
  ASSERT_EQ(refdes->GetDisplayCount(), 2u);
  EXPECT_EQ(refdes->GetValue(1), "U1");
  EXPECT_EQ(refdes->GetVisibility(0), 2);  // code 3
  EXPECT_EQ(refdes->GetVisibility(1), 0);
  // The PFD_ name is filed under the system owner, while REFDES is found under the format owner. A
  // lookup with the wrong owner would miss it.
  EXPECT_TRUE(attributes.existAttribute("PFD_GENERATED", edif::CAttribute::kOwnerSystem));
  EXPECT_TRUE(attributes.existAttribute("", edif::CAttribute::kOwnerFormat));  // "=x" and the empty text

  ASSERT_EQ(texts.size(), 4u);  // nameless records make no text
  auto text = [&](std::size_t i) { return dynamic_cast<const edif::CText*>(target_.getItem(texts[i])); };
  EXPECT_EQ(text(0)->GetText(), "REFDES");
  EXPECT_TRUE(text(0)->IsVisible());
  // The first display's text carries the bare name, and the second adds its index, so that each
  // text points to its own display.
  EXPECT_EQ(text(1)->GetText(), "REFDES#1");
  EXPECT_FALSE(text(1)->IsVisible());
  EXPECT_EQ(text(2)->GetText(), "PFD_GENERATED");
  EXPECT_EQ(text(3)->GetType(), edif::get_port_property_type("#"));  // the symbol's own "#"
  EXPECT_EQ(text(3)->GetOwnerId(), edif::kNoItem);
}

TEST_F(ImportGraphics, HashTextOfAnOwnedItemIsAPinNumber) {
  Load("U 0 0 8 0 1 1 #=12\nU 0 0 8 0 1 1 PINTYPE=IN\n");
  edif::CAttributes attributes;
  // With owner 42 and pin name A the texts belong to a pin. The same "#" record that made a plain
  // property text of the symbol above now makes a pin number, while other names stay properties.
  const auto texts = ImportAttributes({attributes, target_}, source_.GetAttributes(), kFlipY, 42, "A");
  ASSERT_EQ(texts.size(), 2u);
  const auto* hash = dynamic_cast<const edif::CText*>(target_.getItem(texts[0]));
  EXPECT_EQ(hash->GetType(), edif::IText::kPinNumber);
  EXPECT_EQ(hash->GetOwnerId(), 42);
  EXPECT_EQ(hash->GetPinName(), "A");
  EXPECT_EQ(dynamic_cast<const edif::CText*>(target_.getItem(texts[1]))->GetType(), edif::IText::kProperty);
}

TEST_F(ImportGraphics, AttributesWithoutTexts) {
  Load("U 0 0 8 0 1 1 PFD_X=1\nU 0 0 8 0 1 1 NAME=n\n");
  edif::CAttributes attributes;
  // Takes only the attribute list, so the values are stored without any text being made for them.
  ImportAttributesOnly(attributes, source_.GetAttributes());
  EXPECT_EQ(attributes.size(), 2u);
  EXPECT_EQ(edif::get_attribute(attributes, "NAME", edif::CAttribute::kOwnerFormat), "n");
  EXPECT_EQ(target_.ItemCount(), 0u);
}

TEST_F(ImportGraphics, NetColourAttributeAndPen) {
  edif::CAttributes attributes;
  edif::IGraphicsAttr graphics;
  SetNetColour(attributes, graphics, Q_line(12, 1, 0));
  // The attribute keeps all three values of the record as text, while the pen has room only for
  // the colour and line style and gets width 1. The fill value 1 therefore survives in the
  // attribute alone, as no brush is set.
  EXPECT_EQ(edif::get_internal_attribute(attributes, "PFD_SK_COLOR"), "12,1,0");
  ASSERT_TRUE(graphics.GetPen());
  EXPECT_EQ(*graphics.GetPen(), (edif::CPen{cpp::CColor(255, 0, 0), 0, 1}));
  EXPECT_FALSE(graphics.GetBrush());
}

TEST_F(ImportGraphics, LabelTextsNegatedAndInAngleBrackets) {
  // The last number is the label sense, and 1 puts a "~" before the text. As a net label the range
  // (0:7) turns into <0:7>, but as a pin label it keeps its round brackets.
  CLabel label(std::make_shared<L_line>(5, 6, 9, 0, 1, 0, 1, 1, "D(0:7)"));
  EXPECT_EQ(MakeLabelText(label, kFlipY, false)->GetText(), "~D<0:7>");
  EXPECT_EQ(MakeLabelText(label, kFlipY, false)->GetType(), edif::IText::kFree);
  const auto pinLabel = MakePinLabelText(label, kFlipY, true);
  EXPECT_EQ(pinLabel->GetText(), "~D(0:7)");
  EXPECT_EQ(pinLabel->GetType(), edif::IText::kPinLabel);
  EXPECT_EQ(pinLabel->GetFont()->Face(), "DEFAULT_FONT");
}

}  // namespace
}  // namespace sk
