// Translators, boxes, grids, symbol extents and the symbol table file.
#include "sk/geometry.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>

#include "edif/items.h"
#include "sk/model.h"
#include "sk/translators.h"
#include "testkit/test_files.h"

namespace sk {
namespace {

using cpp::CBox;
using cpp::CPoint;

TEST(Translators, SymbolScalesRoundsAndFlips) {
  CSymeditSymbolTranslator t(254.0, 1.0);
  // The scale is a divisor: 2540 / 254 = 10 and 5080 / 254 = 20, and then y changes its sign.
  EXPECT_EQ(t.TranslatePoint(CPoint(2540, 5080)), CPoint(10, -20));
  EXPECT_EQ(t.ScaleLength(508), 2);
  EXPECT_EQ(t.ScaleLength(127), 0);  // an exact half rounds down
  EXPECT_EQ(t.ScaleLength(128), 1);
  // -127 / 254 is -0.5, and this half also goes down, to -1. Rounding is therefore not symmetric
  // about zero.
  EXPECT_EQ(t.ScaleLength(-127), -1);
  // Sizes are divided by the second scale, here 1, and not by the length scale of 254.
  EXPECT_EQ(t.ScaleSize(12), 12);
  EXPECT_DOUBLE_EQ(t.GetLengthScale(), 254.0);
  EXPECT_DOUBLE_EQ(t.GetSizeScale(), 1.0);
  CSymeditSymbolTranslator unit(1.0, 1.0);
  // The flip turns y from 0..20 into 0..-20, and the corners are put back in order so that the
  // smaller y comes first.
  EXPECT_EQ(unit.TranslateBox(CBox(0, 0, 10, 20)), CBox(0, -20, 10, 0));
  EXPECT_EQ(unit.TranslatePoints({CPoint(1, 2), CPoint(3, -4)}), (std::vector<CPoint>{CPoint(1, -2), CPoint(3, 4)}));
  // High resolution, ASCII to model: coordinates times 100, sizes times 25400.
  CSymeditSymbolTranslator hiRes(1.0 / 100, 1.0 / 25400);
  // Dividing by 1/100 enlarges, so 3 becomes 300 and 4 becomes -400 after the flip.
  EXPECT_EQ(hiRes.TranslatePoint(CPoint(3, 4)), CPoint(300, -400));
  EXPECT_EQ(hiRes.ScaleSize(2), 50800);
}

TEST(Translators, SheetFlipsAgainstTheBoxHeight) {
  CSheetTranslator t(254.0, 1.0, CBox(0, 0, 2540, 2032));
  // y is measured down from the height of 2032: (2032 - 508) / 254 = 6. x is only scaled, 254 /
  // 254 = 1.
  EXPECT_EQ(t.TranslatePoint(CPoint(254, 508)), CPoint(1, 6));
  EXPECT_EQ(t.TranslatePoint(CPoint(0, 0)).y, 8);
  EXPECT_EQ(t.TranslatePoint(CPoint(0, 2032)).y, 0);
  // Only the height enters, not y1.
  CSheetTranslator moved(254.0, 1.0, CBox(0, 1000, 2540, 3032));
  // The height is again 3032 - 1000 = 2032, so the result is the same. Subtracting from y2 itself
  // would give (3032 - 508) / 254, about 10.
  EXPECT_EQ(moved.TranslatePoint(CPoint(254, 508)), CPoint(1, 6));
}

TEST(Translators, PortRotatesMovesThenTranslates) {
  CSymeditSymbolTranslator inner(1.0, 1.0);
  CPortTranslator port(inner, CPoint(100, 0), 90);
  // The quarter turn takes (10, 0) to (0, 10), the move to (100, 10), and the inner translator
  // flips y to -10. Moving before turning would end at (0, -110) instead.
  EXPECT_EQ(port.TranslatePoint(CPoint(10, 0)), CPoint(100, -10));
  CSymeditSymbolTranslator scaled(254.0, 3.0);
  CPortTranslator overScaled(scaled, CPoint(0, 0), 0);
  // The port translator reports scales of 1, yet ScaleLength and ScaleSize still apply the inner
  // ones: 508 / 254 = 2 and 9 / 3 = 3. Code that divides by the reported scale gets another result
  // than code that calls these methods.
  EXPECT_DOUBLE_EQ(overScaled.GetLengthScale(), 1.0);
  EXPECT_DOUBLE_EQ(overScaled.GetSizeScale(), 1.0);
  EXPECT_EQ(overScaled.ScaleLength(508), 2);
  EXPECT_EQ(overScaled.ScaleSize(9), 3);
}

TEST(Translators, ScalePointTruncates) {
  // 7.5 becomes 7 and -7.5 becomes -7, both towards zero, unlike ScaleLength, which takes a
  // negative half down.
  EXPECT_EQ(ScalePoint(CPoint(3, -3), 2.5), CPoint(7, -7));
}

struct ConnectorCase {
  const char* label;
  // Matched without regard to case: InPort270 writes inport and still gets the INPORT offset.
  const char* symbol;
  int angle;
  CPoint expected;
};

class OffPageConnector : public ::testing::TestWithParam<ConnectorCase> {};

TEST_P(OffPageConnector, PlacesThePortSymbol) {
  const ConnectorCase& c = GetParam();
  // With the connector at the origin, the result is the turned offset alone. That offset is not
  // divided by the scale of 254.
  edif::COffPageConnector connector(c.symbol, CPoint(0, 0), c.angle);
  CSymeditSymbolTranslator t(254.0, 1.0);
  // GND at 90 works out like this: the offset (20, 40) turns to (-40, 20), taking it from the
  // origin gives (40, -20), and the flip of y gives (40, 20).
  EXPECT_EQ(ConvertOffPageConnector(connector, t), c.expected);
}

// Offsets: INPORT (30, 0), GND (20, 40), VCC (20, 0), the others (0, 0); the
// symbol translator flips y, the angle is mirrored (90 <-> 270).
const ConnectorCase kConnectors[] = {
    {"InPort", "INPORT", 0, CPoint(-30, 0)},
    {"InPort90", "INPORT", 90, CPoint(0, 30)},
    {"InPort270", "inport", 270, CPoint(0, -30)},
    {"Gnd", "GND", 0, CPoint(-20, 40)},
    {"Gnd90", "GND", 90, CPoint(40, 20)},
    {"Vcc270", "VCC", 270, CPoint(0, -20)},
    {"OutPort", "OUTPORT", 90, CPoint(0, 0)},
    {"Unknown", "SOMETHING", 0, CPoint(0, 0)},
};

// The labels become part of the test names, so GoogleTest needs them unique and free of spaces and
// punctuation.
INSTANTIATE_TEST_SUITE_P(Symbols, OffPageConnector, ::testing::ValuesIn(kConnectors),
                         [](const auto& info) { return std::string(info.param.label); });

TEST(Boxes, NormalisedWithTopAbove) {
  // Any two opposite corners will do: the smaller x becomes left and the larger y becomes top.
  SBox fromPoints(CPoint(10, 0), CPoint(0, 20));
  EXPECT_EQ(fromPoints.GetLeft(), 0);
  EXPECT_EQ(fromPoints.GetTop(), 20);
  EXPECT_EQ(fromPoints.GetRight(), 10);
  EXPECT_EQ(fromPoints.GetBottom(), 0);
  EXPECT_EQ(fromPoints.GetCenter(), CPoint(5, 10));
  // The middle is -1.5 on both axes and is cut towards zero to -1, not floored to -2.
  EXPECT_EQ(SBox(-3, 0, 0, -3).GetCenter(), CPoint(-1, -1));
  SBox fromBox(CBox(1, 2, 3, 4));
  EXPECT_EQ(fromBox.GetTop(), 4);
  EXPECT_EQ(fromBox.GetBottom(), 2);
  // The larger of the two absolute differences, 3 and 7, and not their sum or the straight
  // distance.
  EXPECT_EQ(MaxAxisDistance(CPoint(0, 0), CPoint(-3, 7)), 7);
}

TEST(Grid, FloorsAndSnaps) {
  // Goes down for negative values too, where plain integer division would give 0.
  EXPECT_EQ(FloorToGrid(-5, 10), -10);
  EXPECT_EQ(FloorToGrid(19, 10), 10);
  EXPECT_EQ(FloorToGrid(20, 10), 20);
  EXPECT_EQ(SnapBoxToGrid(CBox(0, 0, 25, 19), 10), CBox(0, 0, 20, 10));
  // The size is snapped, not the corners: width 25 becomes 20 and height 19 becomes 10, while the
  // first corner stays at (5, 5) even though it is off the grid.
  EXPECT_EQ(SnapBoxToGrid(CBox(5, 5, 30, 24), 10), CBox(5, 5, 25, 15));
  // A grid of 0 means no snapping, and the box comes back unchanged.
  EXPECT_EQ(SnapBoxToGrid(CBox(0, 0, 25, 19), 0), CBox(0, 0, 25, 19));
  // A box wider than the int range is snapped without overflowing.
  EXPECT_EQ(SnapBoxToGrid(CBox(-2000000000, -2000000000, 2000000000, 2000000000), 254),
            CBox(-2000000000, -2000000000, 1999999874, 1999999874));
}

std::shared_ptr<CFigure> Figure(std::shared_ptr<IGraph> graph) { return std::make_shared<CFigure>(std::move(graph)); }

TEST(SymbolExtent, FiguresAndPins) {
  CSymbol empty;
  EXPECT_EQ(MeasureSymbol(empty), CBox(0, 0, 0, 0));

  CSymbol circle;
  circle.AddFigure(Figure(std::make_shared<c_line>(5, 5, 10)));
  // A circle counts with its centre only; the radius of 10 does not widen the box.
  EXPECT_EQ(MeasureSymbol(circle), CBox(5, 5, 5, 5));

  CSymbol symbol;
  symbol.AddFigure(Figure(std::make_shared<b_line>(0, 0, 40, 30)));
  symbol.AddFigure(Figure(std::make_shared<l_line>(std::vector<CPoint>{CPoint(-5, 2), CPoint(3, 45)})));
  symbol.AddFigure(Figure(std::make_shared<CText>(std::make_shared<T_line>(50, 1, 10, 0, 1, "X"))));
  symbol.AddPort(std::make_shared<CPort>(std::make_shared<P_line>(1, 60, 10, 40, -8, 0, 2, 0)));
  // The line gives the left edge -5 and the top 45, and the pin gives 60 from one end and -8 from
  // the other, so both pin ends count.
  EXPECT_EQ(MeasureSymbol(symbol), CBox(-5, -8, 60, 45));
  EXPECT_EQ(GetSymbolBox(symbol), MeasureSymbol(symbol));  // no header

  // A header without its D record is measured as well.
  symbol.SetHeader(std::make_shared<CHeader>());
  EXPECT_EQ(GetSymbolBox(symbol), CBox(-5, -8, 60, 45));
  symbol.GetHeader()->SetBoundingBox(std::make_shared<D_line>(10, 20, 0, 0));
  // Once the header has a D record, its box replaces the measured one, and its corners, given here
  // with the larger first, are put in order.
  EXPECT_EQ(GetSymbolBox(symbol), CBox(0, 0, 10, 20));
}

// A missing header and a header without a block type both count as no border; of the two types
// tried, 1 is not a border and 3 is.
TEST(SymbolExtent, BorderSymbols) {
  EXPECT_FALSE(IsBorderSymbol(nullptr));
  CHeader header;
  EXPECT_FALSE(IsBorderSymbol(&header));
  header.SetBlockType(std::make_shared<Y_line>(1));
  EXPECT_FALSE(IsBorderSymbol(&header));
  header.SetBlockType(std::make_shared<Y_line>(3));
  EXPECT_TRUE(IsBorderSymbol(&header));
}

TEST(SymbolTable, Records) {
  // ParseSymbolTableEntry appends to the list and does not clear it, so the calls build on one
  // another.
  std::vector<SymbolTableEntry> entries;
  testing::internal::CaptureStderr();
  ParseSymbolTableEntry("  and2.2 40 ", entries);
  // The symbol name may hold dots itself; the number is what follows the last one.
  ParseSymbolTableEntry("a.b.10 7", entries);
  ParseSymbolTableEntry(" \r\n", entries);  // empty: no entry, no word
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
  EXPECT_EQ(entries, (std::vector<SymbolTableEntry>{{"and2.2", 40}, {"a.b.10", 7}}));
}

// Records that give no entry are skipped with a warning that says why; the
// entries around them stay.
struct SkippedRecord {
  const char* name;
  // The warning repeats this text unchanged, so the test builds the expected message from it.
  const char* record;
  const char* reason;
};

class SkippedRecords : public ::testing::TestWithParam<SkippedRecord> {};

TEST_P(SkippedRecords, AreWarned) {
  std::vector<SymbolTableEntry> entries;
  testing::internal::CaptureStderr();
  ParseSymbolTableEntry("buf.1 0", entries);
  ParseSymbolTableEntry(GetParam().record, entries);
  ParseSymbolTableEntry("inv.1 257", entries);
  // The whole error output is compared, so the bad record must give exactly one warning and the
  // good records around it none.
  EXPECT_EQ(testing::internal::GetCapturedStderr(), std::string("Warning: megafile index entry ") +
                                                        GetParam().record + " is skipped: " + GetParam().reason +
                                                        "\n");
  EXPECT_EQ(entries, (std::vector<SymbolTableEntry>{{"buf.1", 0}, {"inv.1", 257}}));
}

// Must match the parser's wording to the letter, as the tests compare complete messages.
constexpr const char* kNoEntry = "it is not a symbol name with its number and a byte offset";

INSTANTIATE_TEST_SUITE_P(
    SymbolTable, SkippedRecords,
    ::testing::Values(SkippedRecord{"NegativeOffset", "or2.1 -5", kNoEntry},
                      SkippedRecord{"NoSymbolNumber", "and2 40", kNoEntry},
                      SkippedRecord{"NoOffset", "and2.1", kNoEntry},
                      SkippedRecord{"TwoEntriesWithoutTheirNul", "buf.1 0 inv.1 -5", kNoEntry},
                      SkippedRecord{"OffsetBeyondAnInt", "or2.1 99999999999",
                                    "its offset lies beyond the largest file offset it may give"}),
    [](const ::testing::TestParamInfo<SkippedRecord>& info) { return info.param.name; });

TEST(SymbolTable, FileOfNulSeparatedRecords) {
  const auto folder = testkit::FreshTestFolder("skformat");
  const auto path = folder / "sym.tbl";
  // Each \0 ends a record. A digit from 0 to 7 right after it would be read as part of the same
  // escape, so records placed there must start with something else. The line break before xor.3 is
  // dropped as blank space.
  const char bytes[] = "and2.1 0\0or2.1 120\0bad\0\r\nxor.3 300";
  // The explicit length keeps the inner NULs and leaves out the one that ends the literal; without
  // it the string would stop after the first record.
  testkit::WriteWholeFile(path, std::string(bytes, sizeof bytes - 1));  // the last record ends with the file
  std::vector<SymbolTableEntry> entries;
  testing::internal::CaptureStderr();
  EXPECT_TRUE(ReadSymbolTable(path.string(), entries));
  EXPECT_EQ(testing::internal::GetCapturedStderr(),
            "Warning: megafile index entry bad is skipped: it is not a symbol name with its number and a byte offset\n");
  EXPECT_EQ(entries, (std::vector<SymbolTableEntry>{{"and2.1", 0}, {"or2.1", 120}, {"xor.3", 300}}));

  // A folder where the file should be opens but cannot be read (as root too).
  std::filesystem::create_directory(folder / "dir.tbl");
  // Emptied here so that the last check can show that none of the failed reads added an entry.
  entries.clear();
  EXPECT_FALSE(ReadSymbolTable((folder / "dir.tbl").string(), entries));
  EXPECT_FALSE(ReadSymbolTable((folder / "missing.tbl").string(), entries));
  // A FIFO would block the open: it is refused at once.
  ASSERT_EQ(::mkfifo((folder / "fifo.tbl").c_str(), 0600), 0);
  EXPECT_FALSE(ReadSymbolTable((folder / "fifo.tbl").string(), entries));
  EXPECT_TRUE(entries.empty());
  std::filesystem::remove_all(folder);
}

}  // namespace
}  // namespace sk
