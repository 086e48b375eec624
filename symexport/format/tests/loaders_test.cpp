/*
 * Loads short record texts and two fixture files through the symbol and sheet loaders and compares
 * the objects built with a one-line description. LoadSymbol and LoadPage run a loader over a
 * string stream, Describe turns the finished object into text, and Outcome puts the text of a
 * thrown error in its place, so a row can expect success or failure in the same way. The remaining
 * tests check what a failed load leaves behind, the sets of record kinds and a generated sheet.
 * The descriptions group items by kind, so they don't show the order of the records in the file.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "../src/loaders.h"
#include "synthetic_sheet.h"

namespace {

using namespace sk;
using sk::detail::CPageLoader;
using sk::detail::CSymbolStreamLoader;

// --- Compact descriptions of what a load built

std::string StyleText(const IStyle* style) {
  // No style gives an empty text, while a style object with nothing in it gives "{}". Rows that
  // skip styles depend on this difference: a box followed by a skipped Q line reads "b{}", and a
  // box without style lines reads "b".
  if (style == nullptr) return "";
  std::string text = "{";
  if (const Q_line* q = style->GetGraphAttr()) text += "Q" + std::to_string(q->colorIndex);
  if (auto graph = dynamic_cast<const CGraphStyle*>(style); graph && graph->GetStyleLine()) text += "G";
  if (auto font = dynamic_cast<const CFontStyle*>(style); font && font->GetStyleLine()) text += "F";
  return text + "}";
}

// An item without variants adds nothing, and one with two adds "v2".
std::string Variants(const CVariants& item) {
  return item.Variants().empty() ? "" : "v" + std::to_string(item.Variants().size());
}

std::string AttributesText(const AttributeList& attributes) {
  std::string text;
  // Both kinds of attribute are reached through the same GetLine, so the record's dynamic type
  // decides between U and A. An unstyled U record with the text a=b gives " U(a=b)".
  for (const auto& a : attributes)
    text += std::string(dynamic_cast<const U_line*>(a->GetLine()) ? " U" : " A") + "(" + a->GetLine()->text + ")" +
            Variants(*a) + StyleText(a->GetFontStyle());
  return text;
}

std::string LabelText(const CLabel* label) {
  // A missing label adds nothing. One with the text A, one variant and a font style line gives "
  // L(A)v1{F}".
  return label ? " L(" + label->GetLine()->text + ")" + Variants(*label) + StyleText(label->GetFontStyle()) : "";
}

// Turns a figure into its record letter by visitor dispatch. Only a text adds its variant count,
// as the other four kinds are plain records.
struct FigureNames : CVisitor {
  std::string name;
  void Visit(a_line&) override { name = "a"; }
  void Visit(b_line&) override { name = "b"; }
  void Visit(c_line&) override { name = "c"; }
  void Visit(l_line&) override { name = "l"; }
  void Visit(CText& text) override { name = "T" + Variants(text); }
};

std::string FiguresText(const FigureList& figures) {
  std::string text;
  for (const auto& figure : figures) {
    // A new visitor for each figure keeps a name from carrying over: a figure that reached none of
    // the overrides would show an empty name and not that of the figure before it.
    FigureNames names;
    figure->GetGraph()->Accept(names);
    text += " " + names.name + StyleText(figure->GetStyle());
  }
  return text;
}

std::string HeaderText(const CHeader* header) {
  if (header == nullptr) return "no header";
  // The parts follow a fixed order whatever the order in the file, so a header read as R, F, K, V
  // is still written as V, K, F, R.
  std::string text = "hdr";
  if (header->GetVersion()) text += " V" + std::to_string(header->GetVersion()->version);
  if (header->GetDatastamp()) text += " K" + header->GetDatastamp()->internalData;
  if (header->GetCaseSensitive()) text += " F";
  // Only the hour is shown, which is why rows that tell two timestamps apart give them different
  // hours: 1:00 gives R1 and 2:00 gives R2.
  if (header->GetTimestamp()) text += " R" + std::to_string(header->GetTimestamp()->hour);
  if (header->GetBoundingBox()) text += " D";
  if (header->GetBlockType()) text += " Y";
  if (header->GetSheetSize()) text += " Z";
  if (header->GetLastUsedId()) text += " i";
  return text;
}

// Attributes of the symbol itself come before the figures, and those of a pin follow its label. An
// A record read after a pin therefore shows behind that pin's P entry.
std::string Describe(const CSymbol& symbol) {
  std::string text = HeaderText(symbol.GetHeader()) + AttributesText(symbol.GetAttributes()) +
                     FiguresText(symbol.GetFigures());
  for (const auto& port : symbol.GetPorts())
    text += " P" + std::to_string(port->GetLine()->pinId) + StyleText(port->GetGraphStyle()) +
            LabelText(port->GetLabel()) + AttributesText(port->GetAttributes());
  return text;
}

std::string Describe(const CPage& page) {
  std::string text = HeaderText(page.GetHeader()) + AttributesText(page.GetAttributes()) +
                     FiguresText(page.GetFigures());
  for (const auto& instance : page.GetInstances()) {
    text += " I" + std::to_string(instance->GetLine()->id) + LabelText(instance->GetLabel()) +
            AttributesText(instance->GetAttributes());
    // Unconnected pins are written before connected ones, whatever their order in the file.
    for (const auto& pin : instance->GetUnconnectedPins())
      text += " X" + std::to_string(pin->GetLine()->pinId) + AttributesText(pin->GetAttributes());
    for (const auto& pin : instance->GetConnectedPins())
      text += " C" + std::to_string(pin->GetLine()->pinId) + AttributesText(pin->GetAttributes());
  }
  for (const auto& net : page.GetNets()) {
    text += " N" + std::to_string(net->GetLine()->netId);
    if (net->GetGraphAttr()) text += "{Q" + std::to_string(net->GetGraphAttr()->colorIndex) + "}";
    // Joints are only counted. Segments are named by their low joint id, buses first, so a net
    // read as S 1 2, B 3 4, S 5 6 is written B3, S1, S5.
    text += " J" + std::to_string(net->GetJoints().size());
    for (const auto& segment : net->GetBusSegments())
      text += " B" + std::to_string(segment->GetLine()->GetLowJointId()) + LabelText(segment->GetLabel()) +
              AttributesText(segment->GetAttributes());
    for (const auto& segment : net->GetNetSegments())
      text += " S" + std::to_string(segment->GetLine()->GetLowJointId()) + LabelText(segment->GetLabel()) +
              AttributesText(segment->GetAttributes());
  }
  return text;
}

// Loads the text and describes the result, or gives the error's text.
template <typename Load>
std::string Outcome(const Load& load) {
  // Handlers are tried from the top down, so the general CError stands last and the two more
  // specific errors keep their own prefixes.
  try {
    return load();
  } catch (const CLoadError& e) {
    return "load error: " + e.GetMessage();
  } catch (const CParseError& e) {
    return "parse error: " + e.GetMessage();
  } catch (const CError& e) {
    return "error: " + e.GetMessage();
  }
}

std::string LoadSymbol(const std::string& text, int options) {
  // If the load throws, the half-filled symbol goes away with the lambda and only the error text
  // is left to compare.
  return Outcome([&] {
    std::istringstream in(text);
    CSymbolStreamLoader loader(in, "and2", "f.sym", options);
    CSymbol symbol;
    loader.Load(symbol);
    return Describe(symbol);
  });
}

std::string LoadPage(const std::string& text, int options) {
  return Outcome([&] {
    std::istringstream in(text);
    // The page is declared before the loader because the loader takes its address when it is
    // built. The symbol loader gets its target only in Load.
    CPage page;
    CPageLoader loader(in, "f.1", &page, options);
    loader.Load();
    return Describe(page);
  });
}

// One load and the text it must give. The name becomes part of the test's name, so it must be
// unique and made of letters and digits.
struct LoadRow {
  const char* name;
  bool sheet;
  std::string text;
  // A set of bits: 1 skips style records, 2 skips figures and 4 skips attributes, in each case
  // with the variants and styles that belong to the skipped item. The value 7 leaves the bare
  // structure. Labels are kept even with 4.
  int options;
  std::string outcome;
};

class Loading : public ::testing::TestWithParam<LoadRow> {};

TEST_P(Loading, BuildsTheItemsOrFailsWithTheSystemsText) {
  const LoadRow& row = GetParam();
  EXPECT_EQ(row.sheet ? LoadPage(row.text, row.options) : LoadSymbol(row.text, row.options), row.outcome);
}

// Must stand before kRows: the objects of a file at namespace scope are initialized in order, and
// the rows build their texts from this string.
const std::string kPinLine = "P 1 0 20 20 20 0 2 0\r\n";

// Line numbers in the expected errors count from 1. The range rows rest on 254 units to one file
// unit: 8454660 * 254 = 2147483640 still fits in an int, and one file unit more gives 2147483894,
// past the limit of 2147483647. A circle is measured at its outer edge, so centre 8000000 with
// radius 454660 just fits, while radius 500000 reaches 8500000 and is refused.
const LoadRow kRows[] = {
    {"VersionAndEndOnly", false, "V 1\r\nE \r\n", 0, "hdr V1"},
    {"SecondDatastampWins", false, "K 1 first\r\nV 2\r\nK 2 second\r\nE \r\n", 0, "hdr V2 Ksecond"},
    {"HeaderInAnyOrder", false, "|R 5:00_1-2-15\r\nF x\r\nK 1 k\r\nV 3\r\nE \r\n", 0, "hdr V3 Kk F R5"},
    {"VersionAfterAPin", false, "V 1\r\n" + kPinLine + "V 2\r\nE \r\n", 0,
     "load error: logic error in file f.sym\nunrecognized construction at line 3\nV 2"},
    {"SymbolBodyTimestampReplaces", false, "V 1\r\n|R 1:00_1-2-15\r\nD 0 0 1 1\r\n|R 2:00_1-2-15\r\nE \r\n", 0,
     "hdr V1 R2 D"},
    {"SheetBodyTimestampDropped", true, "V 1\r\n|R 1:00_1-2-15\r\nD 0 0 1 1\r\n|R 2:00_1-2-15\r\nE \r\n", 0,
     "hdr V1 R1 D"},
    {"TwoQLinesKeepTheSecond", false, "V 1\r\nb 0 0 1 1\r\nQ 1 0 0\r\nQ 2 0 0\r\nE \r\n", 0, "hdr V1 b{Q2}"},
    {"BoxWithoutStyleLines", false, "V 1\r\nb 0 0 1 1\r\nE \r\n", 0, "hdr V1 b"},
    {"SkippedStylesLeaveAnEmptyStyle", false, "V 1\r\nb 0 0 1 1\r\nQ 1 0 0\r\n" + kPinLine + "Q 1 0 0\r\nE \r\n", 1,
     "hdr V1 b{} P1"},
    {"PinStyle", false, "V 1\r\n" + kPinLine + "Q 1 0 0\r\n|GRPHSTL -1 0 0 1\r\nE \r\n", 0, "hdr V1 P1{Q1G}"},
    {"FontStyleAfterABox", false, "V 1\r\nb 0 0 1 1\r\n|FNTSTL -1 1\r\nE \r\n", 0,
     "load error: logic error in file f.sym\nunrecognized construction at line 3\n|FNTSTL -1 1"},
    {"TextWithVariantsAndFontStyle", false,
     "V 1\r\nT 1 2 10 0 1 t\r\n|TVRNT 2 1 2 0 1\r\n|TVRNT 3 1 2 0 1\r\nQ 0 0 0\r\n|FNTSTL -1 2\r\nE \r\n", 0,
     "hdr V1 Tv2{Q0F}"},
    {"SkippedFiguresKeepTheRest", false,
     "V 1\r\nU 0 0 8 0 1 0 a=b\r\nT 1 2 10 0 1 t\r\n|TVRNT 2 1 2 0 1\r\n|FNTSTL -1 2\r\nb 0 0 1 1\r\nQ 1 0 0\r\n"
     "|GRPHSTL -1 0 0 1\r\n" + kPinLine + "A 0 0 8 0 1 0 #=1\r\nE \r\n",
     2, "hdr V1 U(a=b) P1 A(#=1)"},
    {"SkippedAttributesEverywhere", false,
     "V 1\r\nU 0 0 8 0 1 0 a=b\r\n|TVRNT 2 1 2 0 1\r\nQ 1 0 0\r\n|FNTSTL -1 2\r\n" + kPinLine +
         "A 0 0 8 0 1 0 #=1\r\n|FNTSTL -1 2\r\nL 1 1 8 0 1 0 1 0 A\r\nE \r\n",
     4, "hdr V1 P1 L(A)"},
    {"PortWithLabelAndAttributes", false,
     "V 1\r\n" + kPinLine + "L 1 1 8 0 1 0 1 0 A\r\n|TVRNT 2 1 2 0 1\r\n|FNTSTL -1 1\r\nA 0 0 8 0 1 0 #=1\r\n"
     "A 0 0 8 0 1 0 x=2\r\nE \r\n",
     0, "hdr V1 P1 L(A)v1{F} A(#=1) A(x=2)"},
    {"SheetRecordInASymbol", false, "V 1\r\nN 1\r\nE \r\n", 0,
     "load error: logic error in file f.sym\nunrecognized construction at line 2\nN 1"},
    {"PinInASheet", true, "V 1\r\n" + kPinLine + "E \r\n", 0,
     "load error: logic error in file f.1\nunrecognized construction at line 2\n" + kPinLine.substr(0, kPinLine.size() - 2)},
    {"MissingEnd", false, "V 1\r\nb 0 0 1 1\r\n", 0, "error: missing E line at the end of f.sym"},
    {"InstanceIgnoresQAndTimestamp", true,
     "V 1\r\nI 1 lib:s 1 0 0 0 1 U1\r\nX 1 1\r\nQ 1 0 0\r\n|R 1:00_1-2-15\r\nC 2 3 2 2\r\nA 0 0 8 0 1 0 p=1\r\n"
     "L 0 0 8 0 1 0 1 0 U1\r\nE \r\n",
     0, "hdr V1 I1 L(U1) X1 C2 A(p=1)"},  // the A line after C belongs to that pin
    {"PinAttributesOfInstancePins", true,
     "V 1\r\nI 1 s 1 0 0 0 1 U1\r\nX 1 1\r\nA 0 0 8 0 1 0 x=1\r\nC 2 3 2 2\r\nA 0 0 8 0 1 0 c=1\r\nE \r\n", 0,
     "hdr V1 I1 X1 A(x=1) C2 A(c=1)"},
    {"JointsAmongSegments", true,
     "V 1\r\nN 5\r\nS 1 2\r\nJ 0 0 0\r\nB 3 4\r\nL 0 0 8 0 1 1 1 0 D[1:0]\r\nJ 1 1 0\r\nQ 2 0 0\r\nS 5 6\r\n"
     "A 0 0 8 0 1 0 n=1\r\nJ 2 2 0\r\nE \r\n",
     0, "hdr V1 N5{Q2} J3 B3 L(D[1:0]) S1 S5 A(n=1)"},
    {"SheetWithEveryItemKind", true,
     "V 1\r\nU 0 0 8 0 1 0 t=1\r\nb 0 0 1 1\r\nQ 3 0 0\r\nI 1 s 1 0 0 0 1 U1\r\nN 2\r\nJ 0 0 0\r\nE \r\n", 0,
     "hdr V1 U(t=1) b{Q3} I1 N2 J1"},
    {"SkippedSheetStylesAndAttributes", true,
     "V 1\r\nU 0 0 8 0 1 0 t=1\r\nb 0 0 1 1\r\nQ 3 0 0\r\nI 1 s 1 0 0 0 1 U1\r\nA 0 0 8 0 1 0 p=1\r\n"
     "N 2\r\nQ 2 0 0\r\nS 1 2\r\nA 0 0 8 0 1 0 n=1\r\nE \r\n",
     7, "hdr V1 I1 N2 J0 S1"},
    // A point of a sheet that leaves the int range in the editor's units
    // (254 to one file unit) would be moved to the edge of the range and
    // written back there: every record with a point is refused, as the
    // page box and I and J records are (the line number is the parser's,
    // as in every syntax error); a symbol's numbers are not sheet points.
    {"LabelBeyondTheIntRange", true, "V 1\r\nN 1\r\nS 1 2\r\nL 9000000 0 8 0 1 0 1 0 A\r\nE \r\n", 0,
     "parse error: syntax error in file f.1\ncoordinate too large at line 4\nwhile parsing L 9000000 0 8 0 1 0 1 0 A"},
    {"NetAttributeBeyondTheIntRange", true, "V 1\r\nN 1\r\nS 1 2\r\nA 0 -9000000 8 0 1 0 n=1\r\nE \r\n", 0,
     "parse error: syntax error in file f.1\ncoordinate too large at line 4\nwhile parsing A 0 -9000000 8 0 1 0 n=1"},
    {"SheetAttributeBeyondTheIntRange", true, "V 1\r\nU 9000000 0 8 0 1 0 t=1\r\nE \r\n", 0,
     "parse error: syntax error in file f.1\ncoordinate too large at line 2\nwhile parsing U 9000000 0 8 0 1 0 t=1"},
    {"VariantBeyondTheIntRange", true,
     "V 1\r\nI 1 s 1 0 0 0 1 U1\r\nA 0 0 8 0 1 0 p=1\r\n|TVRNT 2 9000000 0 0 1\r\nE \r\n", 0,
     "parse error: syntax error in file f.1\ncoordinate too large at line 4\nwhile parsing |TVRNT 2 9000000 0 0 1"},
    {"TextBeyondTheIntRange", true, "V 1\r\nT 9000000 2 10 0 1 t\r\nE \r\n", 0,
     "parse error: syntax error in file f.1\ncoordinate too large at line 2\nwhile parsing T 9000000 2 10 0 1 t"},
    {"PolylineBeyondTheIntRange", true, "V 1\r\nl 2 0 10 9000000 10\r\nE \r\n", 0,
     "parse error: syntax error in file f.1\ncoordinate too large at line 2\nwhile parsing l 2 0 10 9000000 10"},
    {"ArcBeyondTheIntRange", true, "V 1\r\na 0 0 5 5 10 9000000\r\nE \r\n", 0,
     "parse error: syntax error in file f.1\ncoordinate too large at line 2\nwhile parsing a 0 0 5 5 10 9000000"},
    {"BoxBeyondTheIntRange", true, "V 1\r\nb 0 0 9000000 1\r\nE \r\n", 0,
     "parse error: syntax error in file f.1\ncoordinate too large at line 2\nwhile parsing b 0 0 9000000 1"},
    {"CircleReachingBeyondTheIntRange", true, "V 1\r\nc 8000000 0 500000\r\nE \r\n", 0,
     "parse error: syntax error in file f.1\ncoordinate too large at line 2\nwhile parsing c 8000000 0 500000"},
    {"SheetPointsAtTheEdgeOfTheRange", true,
     "V 1\r\nl 2 -8454660 0 8454660 0\r\nc 8000000 0 454660\r\nN 1\r\nS 1 2\r\nL 8454660 0 8 0 1 0 1 0 A\r\n"
     "|TVRNT 2 -8454660 0 0 1\r\nE \r\n",
     0, "hdr V1 l c N1 J0 S1 L(A)v1"},
    {"SymbolPointsAreNotSheetPoints", false, "V 1\r\nl 2 0 10 9000000 10\r\nE \r\n", 0, "hdr V1 l"},
    {"StrayVariant", false, "V 1\r\n|TVRNT 1 0 0 0 1\r\nE \r\n", 0,
     "load error: logic error in file f.sym\nunrecognized construction at line 2\n|TVRNT 1 0 0 0 1"},
};
// The row's name replaces the running number in the test's name, so a failure names its row.
INSTANTIATE_TEST_SUITE_P(Files, Loading, ::testing::ValuesIn(kRows),
                         [](const ::testing::TestParamInfo<LoadRow>& info) { return info.param.name; });

TEST(LoadErrors, WriteTheirTextAndKeepWhatWasRead) {
  std::istringstream in("V 1\r\n" + kPinLine + "b 0 0 1 1\r\nZ 1\r\nV 2\r\nE \r\n");
  CSymbolStreamLoader loader(in, "and2", "dir\\f.sym", 0);
  CSymbol symbol;
  testing::internal::CaptureStdout();
  // The error writes its text to standard output when it arises, so the throw has to happen while
  // the output is captured.
  EXPECT_THROW(loader.Load(symbol), CLoadError);
  // The backslash of the given file name is written as a slash, and no line end follows the text.
  EXPECT_EQ(testing::internal::GetCapturedStdout(),
            "logic error in file dir/f.sym\nunrecognized construction at line 5\nV 2");
  // The loader fills the caller's symbol as it reads, so the pin and the box from before the error
  // remain, and so does the name given to the loader.
  EXPECT_EQ(symbol.GetPorts().size(), 1u);
  EXPECT_EQ(symbol.GetFigures().size(), 1u);
  EXPECT_EQ(symbol.GetName(), "and2");
}

TEST(LoadErrors, GraphicReaderRejectsOtherKinds) {
  std::istringstream in("V 1\r\nE \r\n");
  sk::detail::CBasicLoader loader(in, "f.sym", 0);
  // The next record is V, which is no figure. The reader throws for it and does not skip ahead to
  // a figure.
  EXPECT_THROW(loader.ReadGraphic(), CLoadError);
}

TEST(Predicates, KindSets) {
  using namespace sk::detail;
  // Figures may stand in symbols and sheets alike. Pins belong to symbols only, instances and nets
  // to sheets only.
  for (int kind : {kArc, kBox, kCircle, kPolyline, kText}) {
    EXPECT_TRUE(IsFigureKind(kind));
    EXPECT_TRUE(IsSymbolItemKind(kind));
    EXPECT_TRUE(IsSheetItemKind(kind));
  }
  EXPECT_TRUE(IsSymbolItemKind(kPin));
  EXPECT_FALSE(IsSheetItemKind(kPin));
  EXPECT_TRUE(IsSheetItemKind(kInstance));
  EXPECT_TRUE(IsSheetItemKind(kNet));
  EXPECT_FALSE(IsSymbolItemKind(kNet));
  for (int kind : {kBoundingBox, kSheetSize, kLastId, kBlockType, kTimestamp}) EXPECT_TRUE(IsHeaderRecordKind(kind));
  // The version is outside this set, in line with the load tests: a V record is refused once the
  // items have begun, while a timestamp or a sheet size may still come there.
  EXPECT_FALSE(IsHeaderRecordKind(kVersion));
  EXPECT_TRUE(IsEndKind(kEnd));
}

std::string Fixture(const std::string& name) {
  // Binary mode keeps the line ends as they are in the file. A file that can't be opened gives an
  // empty text, which then fails the comparison.
  std::ifstream in(std::string(SKEDRA_TEST_DATA) + "/" + name, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// One set of options with the description expected of the symbol and of the sheet, so both loaders
// are held to the same meaning of the bits.
struct FixtureRow {
  const char* name;
  int options;
  std::string symbol;
  std::string sheet;
};
class Fixtures : public ::testing::TestWithParam<FixtureRow> {};
TEST_P(Fixtures, LoadIntoTheExpectedParts) {
  EXPECT_EQ(LoadSymbol(Fixture("symbols/and2.1"), GetParam().options), GetParam().symbol);
  EXPECT_EQ(LoadPage(Fixture("sheets/top.1"), GetParam().options), GetParam().sheet);
}
// The rows describe the same two files with more and more left out. With 3, the figures and the
// net's Q are gone, but the REFDES attribute keeps its variant and an empty style: "v1{F}" becomes
// "v1{}". A pin's graphic style leaves nothing at all, so "P1{Q0G}" becomes "P1". With 7 the
// attributes go too, and the pins, labels, joints and segments remain.
const FixtureRow kFixtures[] = {
    {"Everything", 0,
     "hdr V52 KAND2 F R9 D Y Z i U(REFDES=U?)v1{F} U(PKG_TYPE=DIP14) b{Q0G} a c l Tv1{F} P1{Q0G} L(A) A(#=1) "
     "P2 L(B) A(#=2) P3 L(Y){F}",
     "hdr V52 Ktop R10 D Y Z i U(TITLE=Top sheet) b{G} Tv1{F} I1 L(U1) A(PARTNO=74HC08) X3 C1 C2 I2 "
     "A(PARTNO=74HC08) X2 X3 C1 N10{Q2} J3 S11 S12 L(CLK) A(NET_ATTR=1) N12 J3 B13 L(DATA[1:0])"},
    {"NoStylesNoFigures", 3, "hdr V52 KAND2 F R9 D Y Z i U(REFDES=U?)v1{} U(PKG_TYPE=DIP14) P1 L(A) A(#=1) P2 L(B) "
                             "A(#=2) P3 L(Y){}",
     "hdr V52 Ktop R10 D Y Z i U(TITLE=Top sheet) I1 L(U1) A(PARTNO=74HC08) X3 C1 C2 I2 A(PARTNO=74HC08) X2 X3 C1 "
     "N10 J3 S11 S12 L(CLK) A(NET_ATTR=1) N12 J3 B13 L(DATA[1:0])"},
    {"StructureOnly", 7, "hdr V52 KAND2 F R9 D Y Z i P1 L(A) P2 L(B) P3 L(Y){}",
     "hdr V52 Ktop R10 D Y Z i I1 L(U1) X3 C1 C2 I2 X2 X3 C1 N10 J3 S11 S12 L(CLK) N12 J3 B13 L(DATA[1:0])"},
};
INSTANTIATE_TEST_SUITE_P(Files, Fixtures, ::testing::ValuesIn(kFixtures),
                         [](const ::testing::TestParamInfo<FixtureRow>& info) { return info.param.name; });

TEST(Generated, SheetAndSymbolsLoadWithEveryObject) {
  // The 40 objects asked for come out as 20 figures, 10 instances and 10 nets, so the three counts
  // below must add up to the argument.
  std::istringstream in(gensheet::MakeSheet(40));
  CPage page;
  CPageLoader loader(in, "gen.1", &page, 0);
  loader.Load();
  EXPECT_EQ(page.GetFigures().size(), 20u);
  EXPECT_EQ(page.GetInstances().size(), 10u);
  EXPECT_EQ(page.GetNets().size(), 10u);
  EXPECT_EQ(page.GetInstances()[1]->GetConnectedPins().size(), 2u);
  EXPECT_EQ(page.GetNets()[0]->GetBusSegments().size(), 1u);
  for (const auto& [name, text] : gensheet::MakeSymbols()) {
    std::istringstream symbolText(text);
    CSymbol symbol;
    // The name is passed as the file name too, so a load error tells which generated symbol it
    // came from.
    CSymbolStreamLoader symbolLoader(symbolText, name, name, 0);
    symbolLoader.Load(symbol);
    EXPECT_FALSE(symbol.GetPorts().empty()) << name;
  }
}

}  // namespace
