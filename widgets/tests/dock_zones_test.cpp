// Where a frame is hit, and the drop zones of a docking drag, without widgets.
#include <gtest/gtest.h>

#include <limits>

#include "dock/frame.h"
#include "dock/zones.h"

namespace {

using qtu::dock::SDropZone;

struct HitCase {
  const char* name;
  // The point in the frame's own coordinates and the border's width. With a width of 0 there is no
  // border to hit, so even a corner point belongs to the title or the content.
  int x, y, fw;
  int region;
};

// A frame of 100 by 200.
const HitCase kHits[] = {
    {"LeftBorderTopCorner", 3, 29, 4, qtu::dock::kTopLeft},
    {"LeftBorder", 3, 100, 4, qtu::dock::kLeft},
    {"LeftBorderBottomCorner", 0, 171, 4, qtu::dock::kBottomLeft},
    {"LeftBorderAtCornerEnd", 3, 170, 4, qtu::dock::kLeft},
    {"RightBorderTopCorner", 97, 10, 4, qtu::dock::kTopRight},
    {"RightBorder", 97, 100, 4, qtu::dock::kRight},
    {"RightBorderBottomCorner", 99, 180, 4, qtu::dock::kBottomRight},
    {"RightBorderEdgeIsContent", 96, 100, 4, qtu::dock::kContent},
    {"TopBorderLeftCorner", 29, 2, 4, qtu::dock::kTopLeft},
    {"TopBorder", 50, 2, 4, qtu::dock::kTop},
    {"TopBorderRightCorner", 71, 0, 4, qtu::dock::kTopRight},
    {"BottomBorderLeftCorner", 10, 197, 4, qtu::dock::kBottomLeft},
    {"BottomBorder", 50, 197, 4, qtu::dock::kBottom},
    {"BottomBorderRightCorner", 80, 199, 4, qtu::dock::kBottomRight},
    {"TitleStripStart", 50, 4, 4, qtu::dock::kTitle},
    {"TitleStripEnd", 50, 19, 4, qtu::dock::kTitle},
    {"ContentBelowTheTitle", 50, 20, 4, qtu::dock::kContent},
    {"PlainStyleTitle", 0, 0, 0, qtu::dock::kTitle},
    {"PlainStyleCornerIsTitle", 99, 15, 0, qtu::dock::kTitle},
    {"PlainStyleContent", 0, 199, 0, qtu::dock::kContent},
};

class HitTest : public ::testing::TestWithParam<HitCase> {};

// With a border of 4, x = 3 is the left border, while on the right x = 96 is still content and 97
// is border. Corners reach 30 along a border: y = 29 is the top corner, 170 is plain border and
// 171 the bottom corner. Borders go before the title, so (97, 10) is a corner although its row
// lies in the title strip, which runs from y = 4 to 19.
TEST_P(HitTest, GivesTheRegion) {
  const HitCase& row = GetParam();
  EXPECT_EQ(qtu::dock::hitTest(row.x, row.y, 100, 200, row.fw), row.region);
}

INSTANTIATE_TEST_SUITE_P(Positions, HitTest, ::testing::ValuesIn(kHits),
                         [](const ::testing::TestParamInfo<HitCase>& info) { return info.param.name; });

// Opposite corners resize along the same diagonal and so share a cursor, as opposite sides do.
TEST(HitTest, CursorsOfTheRegions) {
  EXPECT_EQ(qtu::dock::regionCursor(qtu::dock::kTopLeft), Qt::SizeFDiagCursor);
  EXPECT_EQ(qtu::dock::regionCursor(qtu::dock::kBottomRight), Qt::SizeFDiagCursor);
  EXPECT_EQ(qtu::dock::regionCursor(qtu::dock::kTopRight), Qt::SizeBDiagCursor);
  EXPECT_EQ(qtu::dock::regionCursor(qtu::dock::kBottomLeft), Qt::SizeBDiagCursor);
  EXPECT_EQ(qtu::dock::regionCursor(qtu::dock::kTop), Qt::SizeVerCursor);
  EXPECT_EQ(qtu::dock::regionCursor(qtu::dock::kBottom), Qt::SizeVerCursor);
  EXPECT_EQ(qtu::dock::regionCursor(qtu::dock::kLeft), Qt::SizeHorCursor);
  EXPECT_EQ(qtu::dock::regionCursor(qtu::dock::kRight), Qt::SizeHorCursor);
}

// --- Zones ------------------------------------------------------------------

constexpr int kLow = std::numeric_limits<int>::min();
// The area's edge zones run out to the limits of int on their outer side, so a pointer dragged
// past the edge still hits them.
constexpr int kHigh = std::numeric_limits<int>::max();

// Builds a rectangle from corners that both belong to it, so an area 800 wide ends at 799. Corners
// are needed for the edge zones: the width of one that starts at the lowest int would not fit in
// an int.
QRect edges(int left, int top, int right, int bottom) {
  QRect r;
  r.setCoords(left, top, right, bottom);
  return r;
}

struct ZoneCase {
  const char* name;
  int index;  // into the zones of the four-pane arrangement below
  // Where the pointer must be for the zone to apply.
  QRect hit;
  // The rectangle that goes with the zone, which can differ from the hit area. For a tab the hit
  // area is the pane's centre and the outline the whole pane.
  QRect outline;
  int action;
  bool first;
  const char* target;  // "root" or a window
};

// 800 by 600: the four area edges, then Symbol (200, 0, 600 x 400) seen from
// a dragged Console: tab, left, right, top, bottom.
const ZoneCase kZones[] = {
    {"AreaLeft", 0, edges(kLow, 0, 8, 599), edges(0, 0, 40, 599), qtu::dock::kBeside, true, "root"},
    {"AreaRight", 1, edges(792, 0, kHigh, 599), edges(760, 0, 799, 599), qtu::dock::kBeside, false, "root"},
    {"AreaTop", 2, edges(0, kLow, 799, 8), edges(0, 0, 799, 30), qtu::dock::kAboveOrBelow, true, "root"},
    {"AreaBottom", 3, edges(0, 592, 799, kHigh), edges(0, 570, 799, 599), qtu::dock::kAboveOrBelow, false, "root"},
    {"PaneCentreAsTab", 4, QRect(425, 150, 150, 100), QRect(200, 0, 600, 400), qtu::dock::kAsTab, false, "Symbol"},
    {"PaneLeftQuarter", 5, QRect(200, 0, 150, 400), QRect(200, 0, 150, 400), qtu::dock::kBeside, true, "Symbol"},
    {"PaneRightQuarter", 6, QRect(650, 0, 150, 400), QRect(650, 0, 150, 400), qtu::dock::kBeside, false, "Symbol"},
    {"PaneTopQuarter", 7, QRect(200, 0, 600, 100), QRect(200, 0, 600, 100), qtu::dock::kAboveOrBelow, true, "Symbol"},
    {"PaneBottomQuarter", 8, QRect(200, 300, 600, 100), QRect(200, 300, 600, 100), qtu::dock::kAboveOrBelow, false,
     "Symbol"},
};

class Zones : public ::testing::TestWithParam<ZoneCase> {
 protected:
  // The order fixes the indexes in the table: the area's edges take 0 to 3 and the pane's zones
  // are appended as 4 to 8. The leaf's own rectangle is empty, as the zones come from the
  // rectangle passed beside it.
  void SetUp() override {
    root = qtu::dock::makeContainer(qtu::dock::HorizontalSplit);
    symbol = qtu::dock::makeLeaf("Symbol", qtu::dock::Docked, true, QRect());
    zones = qtu::dock::areaEdgeZones(QSize(800, 600), root);
    qtu::dock::addPaneZones(zones, {QRect(200, 0, 600, 400), symbol, false, true}, true);
  }
  qtu::dock::NodePtr root;
  qtu::dock::NodePtr symbol;
  std::vector<SDropZone> zones;
};

// A quarter of the 600 by 400 pane is 150 by 100. The tab zone has that size and is centred, at
// 200 + (600 - 150) / 2 = 425 and (400 - 100) / 2 = 150. The area's outlines reach 40 and 30
// inwards, a twentieth of 800 and of 600, while their hit strips end at 8.
TEST_P(Zones, OfTheFourPaneArrangement) {
  const ZoneCase& row = GetParam();
  // Has to stop the test on a wrong count, since the row's index is used on the list next.
  ASSERT_EQ(zones.size(), 9U);
  const SDropZone& zone = zones[row.index];
  EXPECT_EQ(zone.hit, row.hit);
  EXPECT_EQ(zone.outline, row.outline);
  EXPECT_EQ(zone.action, row.action);
  EXPECT_EQ(zone.first, row.first);
  EXPECT_EQ(zone.target, std::string(row.target) == "root" ? root : symbol);
}

INSTANTIATE_TEST_SUITE_P(Zones, Zones, ::testing::ValuesIn(kZones),
                         [](const ::testing::TestParamInfo<ZoneCase>& info) { return info.param.name; });

// The third value marks the pane as that of the dragged window. It then gives a single zone over
// the whole pane, so letting go there leaves the layout alone.
TEST(Zones, OwnPaneGivesOneDoNothingZone) {
  std::vector<SDropZone> zones;
  const auto console = qtu::dock::makeLeaf("Console", qtu::dock::Docked, true, QRect());
  qtu::dock::addPaneZones(zones, {QRect(200, 400, 600, 200), console, true, true}, true);
  ASSERT_EQ(zones.size(), 1U);
  EXPECT_EQ(zones[0].action, qtu::dock::kNoChange);
  EXPECT_EQ(zones[0].hit, QRect(200, 400, 600, 200));
  EXPECT_EQ(zones[0].outline, QRect(200, 400, 600, 200));
}

// A tab needs both the dragged window and the pane to allow it. Either one refusing removes the
// centre zone and leaves the four sides.
TEST(Zones, NoTabZoneForOrOntoAWindowWithoutTabs) {
  const auto pane = qtu::dock::makeLeaf("Symbol", qtu::dock::Docked, true, QRect());
  for (const auto& [draggedTabbable, paneTabbable] : {std::pair{false, true}, std::pair{true, false}}) {
    std::vector<SDropZone> zones;
    qtu::dock::addPaneZones(zones, {QRect(0, 0, 100, 100), pane, false, paneTabbable}, draggedTabbable);
    ASSERT_EQ(zones.size(), 4U);
    for (const SDropZone& zone : zones) EXPECT_NE(zone.action, qtu::dock::kAsTab);
  }
}

// Either side being 16 is enough to give no edge zones at all, and 17 is the smallest size that
// gives the four. A twentieth of 17 would be 0, so the minimum depth applies.
TEST(Zones, NoAreaEdgesBelowSeventeenPixels) {
  EXPECT_TRUE(qtu::dock::areaEdgeZones(QSize(16, 600), nullptr).empty());
  EXPECT_TRUE(qtu::dock::areaEdgeZones(QSize(600, 16), nullptr).empty());
  const auto zones = qtu::dock::areaEdgeZones(QSize(17, 17), nullptr);
  ASSERT_EQ(zones.size(), 4U);
  EXPECT_EQ(zones[0].outline, edges(0, 0, 8, 16));  // at least 8 deep
}

// The first zone that holds the point wins, so the edges must be added before the panes. At (8,
// 200) both the area's left edge and the pane's left quarter match, and the edge at index 0 is
// taken; one pixel further in the quarter is. (-500, -500) hits nothing because the left zone is
// open to the left but still ends at the area's top.
TEST(Zones, AreaEdgesWinOverPanes) {
  const auto pins = qtu::dock::makeLeaf("Pins", qtu::dock::Docked, true, QRect());
  auto zones = qtu::dock::areaEdgeZones(QSize(800, 600), nullptr);
  qtu::dock::addPaneZones(zones, {QRect(0, 0, 200, 400), pins, false, true}, true);
  EXPECT_EQ(qtu::dock::findZone(zones, QPoint(8, 200)), 0);
  EXPECT_EQ(qtu::dock::findZone(zones, QPoint(-500, 200)), 0);
  EXPECT_EQ(qtu::dock::findZone(zones, QPoint(9, 200)), 5);  // the pane's left quarter
  EXPECT_EQ(qtu::dock::findZone(zones, QPoint(100, 200)), 4);  // its centre
  EXPECT_EQ(qtu::dock::findZone(zones, QPoint(-500, -500)), -1);
  EXPECT_EQ(qtu::dock::findZone(zones, QPoint(700, 500)), -1);
}

// The outline is the pointer less the grab offset, then limited to the area: 790 - 10 = 780 is cut
// to 800 - 200 = 600, and 590 - 5 = 585 to 600 - 100 = 500. Negative positions become 0, and the
// window keeps its size.
TEST(Zones, FreeOutlineStaysInsideTheArea) {
  const QSize area(800, 600);
  const QSize window(200, 100);
  EXPECT_EQ(qtu::dock::freeOutline(QPoint(300, 300), QPoint(10, 5), window, area), QRect(290, 295, 200, 100));
  EXPECT_EQ(qtu::dock::freeOutline(QPoint(790, 590), QPoint(10, 5), window, area), QRect(600, 500, 200, 100));
  EXPECT_EQ(qtu::dock::freeOutline(QPoint(-50, 2), QPoint(10, 5), window, area), QRect(0, 0, 200, 100));
  // Wider than the area: pushed left, then held at 0.
  EXPECT_EQ(qtu::dock::freeOutline(QPoint(50, 50), QPoint(0, 0), QSize(900, 100), area), QRect(0, 50, 900, 100));
}

}  // namespace
