// Free graphics of a symbol or page as figures of the schematic files, with
// their styles; the label makers.
#include "translate/graphics.h"

#include <gtest/gtest.h>

#include "app/export_config.h"

namespace {

using cpp::CBox;
using cpp::CColor;
using cpp::CPoint;

// Extended styles on or off for one test; off again afterwards.
class ExtendedStyles {
 public:
  // The configuration is one shared object, so the setting reaches every later call until the
  // destructor resets it. The destructor writes fixed values and does not restore earlier ones, so
  // an inner guard would also switch off an outer one.
  explicit ExtendedStyles(bool on) { sk::CExportConfig::Instance().Set(false, on, false); }
  ~ExtendedStyles() { sk::CExportConfig::Instance().Set(false, false, false); }
};

cpp::CFont Font(const std::string& face, int size) { return cpp::CFont(face, size, false, false, false, false, 0); }

// Symbol coordinates at scale 1: (x, y) -> (x, -y); sizes unchanged.
const sk::CSymeditSymbolTranslator kTrans(1.0, 1.0);

// Runs the exporter with the fixed translator. The excluded segments are passed on in symbol
// coordinates, before y is negated.
sk::FigureList Export(const edif::CItemsContainer& container, const sk::SegmentSet& excluded = {}) {
  sk::FigureList figures;
  sk::ExportGraphics(container, excluded, kTrans, figures);
  return figures;
}

// Throws when the figure holds another kind of record, which is what lets the order test use it as
// a mere type check. The reference points into the figure, so the figure list must outlive it.
template <class Record>
const Record& As(const sk::CFigure& figure) {
  const auto* record = dynamic_cast<const Record*>(figure.GetGraph());
  if (!record) throw std::logic_error("the figure holds another record");
  return *record;
}

// The symbol takes ownership and the returned reference lets a test go on changing the item. The
// cast back to Item holds because the pointer is that of the item just handed over.
template <class Item>
Item& Add(edif::CSymbol& symbol, std::unique_ptr<Item> item) {
  return static_cast<Item&>(*symbol.takeoverItem(std::move(item), edif::kNoItem));
}

TEST(Lines, SplitAtExcludedSegments) {
  edif::CSymbol symbol;
  Add(symbol, edif::CreateLine({{0, 0}, {10, 0}, {10, 10}, {20, 10}}));
  // The segment is named from (10, 10) to (10, 0), against the direction of the line, and still
  // matches. Taking the middle segment out of three leaves two separate polylines, one on each
  // side of the gap.
  const sk::FigureList figures = Export(symbol, {sk::MakeSegment({10, 10}, {10, 0})});
  ASSERT_EQ(figures.size(), 2u);
  EXPECT_EQ(As<sk::l_line>(*figures[0]).points, (std::vector<CPoint>{{0, 0}, {10, 0}}));
  EXPECT_EQ(As<sk::l_line>(*figures[1]).points, (std::vector<CPoint>{{10, -10}, {20, -10}}));

  edif::CSymbol single;
  Add(single, edif::CreateLine({{0, 0}, {0, 30}}));
  EXPECT_TRUE(Export(single, {sk::MakeSegment({0, 0}, {0, 30})}).empty());
  // Both ends must match for a segment to be excluded. One that covers the line but ends at y 31
  // instead of 30 removes nothing.
  EXPECT_EQ(Export(single, {sk::MakeSegment({0, 0}, {0, 31})}).size(), 1u);
}

TEST(Shapes, RectangleCircleAndFlattenedEllipse) {
  edif::CSymbol symbol;
  Add(symbol, edif::CreateRect(CBox(0, 0, 40, 20)));
  Add(symbol, edif::CreateEllipse(CBox(0, 0, 100, 100)));
  Add(symbol, edif::CreateEllipse(CBox(0, 0, 200, 100)));
  const sk::FigureList figures = Export(symbol);
  ASSERT_EQ(figures.size(), 3u);
  const auto& box = As<sk::b_line>(*figures[0]);
  // Negating y swaps top and bottom: 0 and 20 become 0 and -20, and the record holds the smaller
  // one first.
  EXPECT_EQ((std::vector<int>{box.x1, box.y1, box.x2, box.y2}), (std::vector<int>{0, -20, 40, 0}));
  const auto& circle = As<sk::c_line>(*figures[1]);
  // A box of equal width and height, 100 by 100, makes a true circle: centre (50, -50), radius 50.
  // The 200 by 100 box below has no such record and is flattened to a polyline.
  EXPECT_EQ((std::vector<int>{circle.x, circle.y, circle.radius}), (std::vector<int>{50, -50, 50}));
  const auto& ellipse = As<sk::l_line>(*figures[2]);
  // The full ellipse has 70 points, twice the 35 of the half ellipse in the arc cases. It starts
  // in the middle of the box edge at y 100, hence (100, -100).
  ASSERT_EQ(ellipse.points.size(), 70u);
  EXPECT_EQ(ellipse.points[0], CPoint(100, -100));
}

struct ArcCase {
  const char* name;
  double ratio;
  std::size_t points;  // 0: an a record
};

class Arcs : public ::testing::TestWithParam<ArcCase> {};

TEST_P(Arcs, CircularAsArcRecordOthersAsPolylines) {
  edif::CSymbol symbol;
  // The arc runs from (10, 0) through (0, 10) to (-10, 0), a half turn about the origin. Only the
  // ratio changes from case to case.
  Add(symbol, edif::CreateArc({10, 0}, {0, 10}, {-10, 0}, GetParam().ratio));
  const sk::FigureList figures = Export(symbol);
  ASSERT_EQ(figures.size(), 1u);
  if (GetParam().points == 0) {
    const auto& arc = As<sk::a_line>(*figures[0]);
    EXPECT_EQ((std::vector<int>{arc.x1, arc.y1, arc.x2, arc.y2, arc.x3, arc.y3}),
              (std::vector<int>{10, 0, 0, -10, -10, 0}));
  } else {
    EXPECT_EQ(As<sk::l_line>(*figures[0]).points.size(), GetParam().points);
  }
}

const ArcCase kArcCases[] = {
    {"Circle", 1.0, 0},
    {"CircleMirrored", -1.0, 0},
    {"HalfEllipse", 0.5, 35},
    {"AlmostCircle", 1.0000001, 35},
};

INSTANTIATE_TEST_SUITE_P(Ratios, Arcs, ::testing::ValuesIn(kArcCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(Shapes, BezierCurvesAsPolylines) {
  edif::CSymbol symbol;
  // Three points make one node, so these six are two nodes with one curve between them, which
  // becomes 35 points. The three points of the next item have no second node to run to.
  auto curve = std::make_unique<edif::CBezier>(std::vector<CPoint>{{0, 0}, {0, 0}, {10, 10}, {20, 10}, {30, 0}, {30, 0}});
  Add(symbol, std::move(curve));
  Add(symbol, std::make_unique<edif::CBezier>(std::vector<CPoint>{{0, 0}, {0, 0}, {1, 1}}));  // one node: nothing
  const sk::FigureList figures = Export(symbol);
  ASSERT_EQ(figures.size(), 1u);
  EXPECT_EQ(As<sk::l_line>(*figures[0]).points.size(), 35u);
}

TEST(Shapes, BackgroundItemsComeFirst) {
  edif::CSymbol symbol;
  Add(symbol, edif::CreateRect(CBox(0, 0, 1, 1)));
  Add(symbol, edif::CreateEllipse(CBox(0, 0, 10, 10)));
  // The line is added last but marked as background, so it must come out first. The rectangle and
  // the circle keep the order in which they were added.
  Add(symbol, edif::CreateLine({{0, 0}, {5, 0}})).SetBackground(true);
  const sk::FigureList figures = Export(symbol);
  ASSERT_EQ(figures.size(), 3u);
  EXPECT_NO_THROW(As<sk::l_line>(*figures[0]));
  EXPECT_NO_THROW(As<sk::b_line>(*figures[1]));
  EXPECT_NO_THROW(As<sk::c_line>(*figures[2]));
}

// --- Texts

struct TextCase {
  const char* name;
  // Held as a plain number and cast in the test, so that a row can give a type such as 10
  // directly.
  int type;
  edif::HITEM owner;
  int variant;
  bool exported;
};

class FreeTexts : public ::testing::TestWithParam<TextCase> {};

// A text becomes a figure of its own only with type 0 or 10, no owner and variant number 0. Each
// row that is not exported differs from the first row in just one of these, so a failing row names
// the broken condition.
TEST_P(FreeTexts, OnlyMainFreeTextsBecomeFigures) {
  edif::CSymbol symbol;
  auto& text = Add(symbol, edif::CreateText("NOTE", {30, 40}));
  text.SetType(static_cast<edif::IText::EType>(GetParam().type));
  text.SetOwnerId(GetParam().owner);
  text.SetVariantNumber(GetParam().variant);
  text.SetFont(Font("DEFAULT_FONT", 8));
  text.SetAngle(90);
  text.SetJustification(1, 2);
  const sk::FigureList figures = Export(symbol);
  ASSERT_EQ(figures.size(), GetParam().exported ? 1u : 0u);
  // Without a figure the list is empty, and reading its first entry below would be out of range.
  if (!GetParam().exported) return;
  const sk::T_line& t = *As<sk::CText>(*figures[0]).GetLine();
  // The angle 90 becomes orientation 3. With 180 giving 2 and 270 giving 1 in the tests below, the
  // count of quarter turns runs backwards. The justification pair (1, 2) becomes origin 6.
  EXPECT_EQ((std::vector<int>{t.x, t.y, t.textSize, t.orientation, t.origin}), (std::vector<int>{30, -40, 8, 3, 6}));
  EXPECT_EQ(t.text, "NOTE");
}

const TextCase kTextCases[] = {
    {"Free", 0, edif::kNoItem, 0, true},
    {"TypeTen", 10, edif::kNoItem, 0, true},
    {"Property", 5, edif::kNoItem, 0, false},
    {"Owned", 0, 7, 0, false},
    {"Variant", 0, edif::kNoItem, 2, false},
};

INSTANTIATE_TEST_SUITE_P(Kinds, FreeTexts, ::testing::ValuesIn(kTextCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(Texts, WithoutFontSizeTwelveAndNoStyle) {
  edif::CSymbol symbol;
  Add(symbol, edif::CreateText("NOTE", {0, 0}));
  const sk::FigureList figures = Export(symbol);
  ASSERT_EQ(figures.size(), 1u);
  EXPECT_EQ(As<sk::CText>(*figures[0]).GetLine()->textSize, 12);
  EXPECT_EQ(figures[0]->GetStyle(), nullptr);
}

TEST(Texts, VariantsPlacedFromTheirTexts) {
  edif::CSymbol symbol;
  auto& text = Add(symbol, edif::CreateText("NOTE", {0, 0}));
  auto& variant = Add(symbol, edif::CreateText("NOTE", {5, 6}));
  // The variant is an item of the symbol like its base, but its number keeps it from becoming a
  // second figure. It reaches the output only through the base, which lists it by number and item
  // id.
  variant.SetVariantNumber(3);
  variant.SetAngle(180);
  text.RegisterVariant(3, variant.GetId());
  text.RegisterVariant(4, 999);  // names no item: left out
  const sk::FigureList figures = Export(symbol);
  ASSERT_EQ(figures.size(), 1u);
  const sk::VariantList& variants = As<sk::CText>(*figures[0]).Variants();
  ASSERT_EQ(variants.size(), 1u);
  // The variant takes position and angle from its own text: (5, 6) becomes (5, -6) and 180 degrees
  // becomes orientation 2.
  EXPECT_EQ((std::vector<int>{variants[0]->variant, variants[0]->x, variants[0]->y, variants[0]->orientation,
                              variants[0]->origin}),
            (std::vector<int>{3, 5, -6, 2, 1}));
}

// --- Styles

const CColor kRed(255, 0, 0);          // palette 12
const CColor kOrange(255, 128, 0);     // no palette colour
const CColor kNavy(0, 0, 132);         // palette 1

// The expected records are plain lists, so a missing record is simply an empty list and a mismatch
// prints the numbers of both sides.
struct StyleCase {
  const char* name;
  std::optional<edif::CPen> pen;
  std::optional<edif::CBrush> brush;
  bool extended;
  std::vector<int> q;        // colour, second, third; empty: no Q record
  std::vector<int> grphstl;  // colour, fill, line, width; empty: no record
};

class GraphStyles : public ::testing::TestWithParam<StyleCase> {};

TEST_P(GraphStyles, RecordsOfPenAndBrush) {
  // Must exist before the style is made, because MakeGraphStyle is given only the graphics and
  // depends on the shared configuration for this setting.
  const ExtendedStyles extended(GetParam().extended);
  edif::IGraphicsAttr graphics;
  graphics.SetPen(GetParam().pen);
  graphics.SetBrush(GetParam().brush);
  const std::shared_ptr<sk::CGraphStyle> style = sk::MakeGraphStyle(graphics);
  // A style object is returned even when it carries no record at all, as in the last row.
  ASSERT_NE(style, nullptr);
  std::vector<int> q, grphstl;
  if (const sk::Q_line* r = style->GetGraphAttr()) q = {r->colorIndex, r->fillStyle, r->lineStyle};
  if (const sk::GRPHSTL_line* r = style->GetStyleLine()) grphstl = {r->rgb, r->fillStyle, r->lineStyle, r->lineWidth};
  EXPECT_EQ(q, GetParam().q);
  EXPECT_EQ(grphstl, GetParam().grphstl);
}

// With both pen and brush the Q record takes the pen's colour, 12 for red, while the extended
// record takes the brush's, 0x000084 for (0, 0, 132). An off-palette pen leaves out the Q record
// even though the brush colour is in the palette, but a lone off-palette brush falls back to
// palette colour 6. Line style and width come from the pen, and without one they are 0 and 1. An
// unset brush colour gives no Q record but still an extended one, with -1 as its colour.
const StyleCase kStyleCases[] = {
    {"PenAndBrush", edif::CPen{kRed, 2, 3}, edif::CBrush{kNavy, 4}, false, {12, 11, 5}, {}},
    {"PenAndBrushExtended", edif::CPen{kRed, 2, 3}, edif::CBrush{kNavy, 4}, true, {12, 11, 5}, {0x000084, 11, 5, 3}},
    {"PenAndBrushOffPalette", edif::CPen{kOrange, 1, 1}, edif::CBrush{kNavy, 3}, false, {}, {}},
    {"BrushOnlyOffPalette", std::nullopt, edif::CBrush{kOrange, 5}, false, {6, 8, 0}, {}},  // the nearest hue
    {"BrushOnlyExtended", std::nullopt, edif::CBrush{kNavy, 5}, true, {1, 8, 0}, {0x000084, 8, 0, 1}},
    {"BrushUnsetColour", std::nullopt, edif::CBrush{CColor::Invalid(), 3}, true, {}, {-1, 0, 0, 1}},
    {"PenOnly", edif::CPen{kRed, 4, 2}, std::nullopt, false, {12, 0, 2}, {}},
    {"PenOnlyExtended", edif::CPen{kRed, 4, 2}, std::nullopt, true, {12, 0, 2}, {0xFF0000, 0, 2, 2}},
    {"PenUnsetColour", edif::CPen{CColor::Invalid(), 1, 1}, std::nullopt, false, {}, {}},
    {"Neither", std::nullopt, std::nullopt, true, {}, {}},
};

INSTANTIATE_TEST_SUITE_P(Attributes, GraphStyles, ::testing::ValuesIn(kStyleCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(FontStyles, DefaultTextsGetNoRecords) {
  const ExtendedStyles extended(true);
  edif::CText text("T", {0, 0});
  // Without a font there is no style object at all. With the default font and no colour there is
  // one, but both its records are null, even with extended styles on.
  EXPECT_EQ(sk::MakeFontStyle(text), nullptr);  // no font

  text.SetFont(Font("DEFAULT_FONT", 10));
  std::shared_ptr<sk::CFontStyle> style = sk::MakeFontStyle(text);
  ASSERT_NE(style, nullptr);
  EXPECT_EQ(style->GetGraphAttr(), nullptr);
  EXPECT_EQ(style->GetStyleLine(), nullptr);

  text.SetColor(kRed);
  style = sk::MakeFontStyle(text);
  ASSERT_NE(style->GetGraphAttr(), nullptr);
  // A colour alone is enough for both records. The second value stays 0 because the default font
  // has no number.
  EXPECT_EQ((std::vector<int>{style->GetGraphAttr()->colorIndex, style->GetGraphAttr()->fillStyle,
                              style->GetGraphAttr()->lineStyle}),
            (std::vector<int>{12, 0, 0}));
  ASSERT_NE(style->GetStyleLine(), nullptr);
  EXPECT_EQ(style->GetStyleLine()->rgb, 0xFF0000);
}

TEST(FontStyles, FontNumberInTheSecondValue) {
  edif::CText text("T", {0, 0});
  text.SetFont(Font("FONT_3", 10));
  {
    // The guard lives only in this block. After the closing brace extended styles are off again,
    // which the second half of the test needs for its missing style line.
    const ExtendedStyles extended(true);
    std::shared_ptr<sk::CFontStyle> style = sk::MakeFontStyle(text);  // no colour: no Q record
    EXPECT_EQ(style->GetGraphAttr(), nullptr);
    ASSERT_NE(style->GetStyleLine(), nullptr);
    // The font number alone calls for an extended record, and the colour that was never set is
    // written as -1.
    EXPECT_EQ(style->GetStyleLine()->rgb, -1);
    EXPECT_EQ(style->GetStyleLine()->fontId, 3);
  }
  text.SetColor(kNavy);
  std::shared_ptr<sk::CFontStyle> style = sk::MakeFontStyle(text);
  ASSERT_NE(style->GetGraphAttr(), nullptr);
  EXPECT_EQ(style->GetGraphAttr()->colorIndex, 1);
  // The fill field of a text's Q record carries the font number, here 3 from the face FONT_3.
  EXPECT_EQ(style->GetGraphAttr()->fillStyle, 3);
  EXPECT_EQ(style->GetStyleLine(), nullptr);
  text.SetColor(kOrange);
  // Orange has no palette entry and text colours get no nearest match, so the whole Q record is
  // dropped, and the font number with it.
  EXPECT_EQ(sk::MakeFontStyle(text)->GetGraphAttr(), nullptr);
}

// --- Labels

TEST(Labels, PlacedLikeTheirTextOrHidden) {
  edif::CSymbol symbol;
  auto& text = Add(symbol, edif::CreateText("ignored", {4, 8}));
  text.SetAngle(270);
  text.SetVisible(false);
  // The label shows the string passed in, not the content of the text, which lends only its place,
  // angle and visibility. The last two arguments are label sense and scope in that order: true and
  // false give sense 1 and scope 0.
  std::shared_ptr<sk::CLabel> label = sk::MakeLabel(symbol, "CLK", text, kTrans, true, false);
  const sk::L_line& l = *label->GetLine();
  EXPECT_EQ((std::vector<int>{l.x, l.y, l.textSize, l.orientation, l.origin, l.scope, l.textVisibility, l.labelSense}),
            (std::vector<int>{4, -8, 12, 1, 1, 0, 0, 1}));
  EXPECT_EQ(l.text, "CLK");
  EXPECT_EQ(label->GetFontStyle(), nullptr);

  // No text lies behind this label, so size 5, orientation 0 and origin 1 are fixed values and
  // visibility is 0. The flags are swapped against the call above and give sense 0 and scope 1.
  label = sk::MakeHiddenLabel("D<3>", {7, 9}, kTrans, false, true);
  const sk::L_line& h = *label->GetLine();
  EXPECT_EQ((std::vector<int>{h.x, h.y, h.textSize, h.orientation, h.origin, h.scope, h.textVisibility, h.labelSense}),
            (std::vector<int>{7, -9, 5, 0, 1, 1, 0, 0}));
  EXPECT_TRUE(label->Variants().empty());
}

}  // namespace
