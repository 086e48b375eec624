// Connectivity of symbol-model pages: nets of touching wires with their
// joints and segments, pins and off-page connectors on them.
#include "translate/netlist.h"

#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>

#include "sheet_fixture.h"

namespace {

using cpp::CPoint;
using sheet_fixture::Branch;
using sheet_fixture::Sheet;

// The input nests four deep: a net holds subnets, a subnet holds branches, a branch holds points.
struct WireNet {
  const char* name;
  std::vector<std::vector<Branch>> subnets;
};

// Joints stand in the order of their numbers, which start at 1, and uses runs parallel to them. A
// use is one segment end on the joint: for the branch (0, 0), (5, 5), (5, 5) the second joint
// counts one end of the slanted segment and both ends of the zero-length one, hence 3. The pairs
// in segments are joint numbers, so they depend on that order.
struct ExpectedNet {
  std::size_t pieces;
  std::vector<CPoint> joints;
  std::vector<int> uses;  // per joint
  std::vector<std::pair<int, int>> segments;
};

struct NetCase {
  const char* name;
  std::vector<WireNet> nets;
  std::vector<ExpectedNet> expected;
};

class Nets : public ::testing::TestWithParam<NetCase> {};

TEST_P(Nets, JointsUsesAndSegments) {
  Sheet sheet;
  for (const WireNet& net : GetParam().nets) sheet.AddNet(net.name, net.subnets);
  const sk::CNetlistGenerator generator(sheet.document);
  const sk::CNetlist& netlist = generator.GetNetlist(*sheet.page);
  ASSERT_EQ(netlist.GetNets().size(), GetParam().expected.size());
  for (std::size_t n = 0; n < GetParam().expected.size(); ++n) {
    const sk::CSkNet& net = netlist.GetNets()[n];
    const ExpectedNet& e = GetParam().expected[n];
    EXPECT_EQ(net.GetPieces().size(), e.pieces) << "net " << n;
    EXPECT_EQ(net.GetJointPoints(), e.joints) << "net " << n;
    std::vector<int> uses;
    for (std::size_t j = 0; j < e.joints.size(); ++j) {
      // Looking a joint up by its point must give its place in the list plus one; 0 is left for a
      // pin on a net without joints.
      EXPECT_EQ(net.GetJointId(e.joints[j]), static_cast<int>(j) + 1);
      uses.push_back(net.GetPointUseCount(e.joints[j]));
    }
    EXPECT_EQ(uses, e.uses) << "net " << n;
    sk::SegmentPairs segments;
    // GetSegments appends to the list it is given, so the pairs of the pieces follow one another
    // in piece order.
    for (const auto& piece : net.GetPieces()) net.GetSegments(*piece, segments);
    EXPECT_EQ(segments, e.segments) << "net " << n;
  }
}

// Pairs have a direction that does not depend on how the wire was drawn: a horizontal segment runs
// from the smaller x, a vertical one from the larger y. In LShape the joints are (0, 0), (10, 0),
// (10, 10), so the upright part reads {3, 2}. Nets are formed by shared points and not by name: A
// and B meeting at (10, 0) give one net of two pieces. A branch of one point still makes a net,
// with a piece but no joints.
const NetCase kNetCases[] = {
    {"TwoNetsSharingAPoint",
     {{"A", {{{{0, 0}, {10, 0}}}}}, {"B", {{{{10, 0}, {10, 10}}}}}},
     {{2, {{0, 0}, {10, 0}, {10, 10}}, {1, 2, 1}, {{1, 2}, {3, 2}}}}},
    {"LShape", {{"A", {{{{0, 0}, {10, 0}, {10, 10}}}}}}, {{1, {{0, 0}, {10, 0}, {10, 10}}, {1, 2, 1}, {{1, 2}, {3, 2}}}}},
    {"ReversedHorizontal", {{"A", {{{{10, 0}, {0, 0}}}}}}, {{1, {{10, 0}, {0, 0}}, {1, 1}, {{2, 1}}}}},
    {"VerticalDrawnDownwards", {{"A", {{{{0, 10}, {0, 0}}}}}}, {{1, {{0, 10}, {0, 0}}, {1, 1}, {{1, 2}}}}},
    {"DiagonalAndZeroLength",
     {{"A", {{{{0, 0}, {5, 5}, {5, 5}}}}}},
     {{1, {{0, 0}, {5, 5}}, {1, 3}, {{1, 2}, {2, 2}}}}},
    // The grouping starts from the last branch: its points are numbered first.
    {"Junction",
     {{"A", {{{{0, 0}, {10, 0}}, {{10, 0}, {20, 0}}, {{10, 0}, {10, 10}}}}}},
     {{1, {{10, 0}, {10, 10}, {0, 0}, {20, 0}}, {3, 1, 1, 1}, {{2, 1}, {3, 1}, {1, 4}}}}},
    // One net whose branches do not touch: two pieces (the later branch first)
    // and two nets (the later piece's group first).
    {"BranchesApart",
     {{"A", {{{{0, 0}, {10, 0}}, {{50, 0}, {60, 0}}}}}},
     {{1, {{0, 0}, {10, 0}}, {1, 1}, {{1, 2}}}, {1, {{50, 0}, {60, 0}}, {1, 1}, {{1, 2}}}}},
    {"SubnetsJoinedThroughAnotherNet",
     {{"A", {{{{0, 0}, {10, 0}}}, {{{20, 0}, {30, 0}}}}}, {"B", {{{{10, 0}, {20, 0}}}}}},
     {{3, {{0, 0}, {10, 0}, {20, 0}, {30, 0}}, {1, 2, 2, 1}, {{1, 2}, {3, 4}, {2, 3}}}}},
    {"SinglePointBranch", {{"A", {{{{7, 7}}}}}}, {{1, {}, {}, {}}}},
    // A branch without points is no wire: no net (it would be written empty).
    {"BranchWithoutPoints",
     {{"A", std::vector<std::vector<Branch>>{{Branch{}}}}, {"B", {{{{0, 0}, {10, 0}}}}}},
     {{1, {{0, 0}, {10, 0}}, {1, 1}, {{1, 2}}}}},
};

INSTANTIATE_TEST_SUITE_P(Pages, Nets, ::testing::ValuesIn(kNetCases),
                         [](const auto& info) { return std::string(info.param.name); });

// A pin connects where it meets a point the wire was drawn with, be it an end or a corner. This
// holds for pins the net does not state; StatedPinSplits covers the stated ones.
TEST(Pins, ConnectAtWirePointsOnly) {
  Sheet sheet;
  sheet.AddNet("A", {{{{0, 0}, {20, 0}, {20, -40}}}});
  const edif::CElem& onEnd = sheet.AddElem({0, 0});        // A at (0, 0): joint 1; B at (0, 20): no wire
  const edif::CElem& inside = sheet.AddElem({10, -20});    // B at (10, 0): inside the segment
  const edif::CElem& onCorner = sheet.AddElem({20, -20});  // B at (20, 0): joint 2
  const sk::CNetlistGenerator generator(sheet.document);
  const sk::CNetlist& netlist = generator.GetNetlist(*sheet.page);
  ASSERT_EQ(netlist.GetElems().size(), 3u);
  const sk::CSkNet& net = netlist.GetNets()[0];

  const auto& first = netlist.GetElems()[0];
  // Addresses are compared: the netlist refers to the document's own elements and not to copies.
  EXPECT_EQ(&first.GetElem(), &onEnd);
  EXPECT_EQ(first.GetSymbol(), sheet.symbol);
  ASSERT_EQ(first.GetConnections().size(), 1u);
  EXPECT_EQ(first.GetConnections()[0].net, net.GetImpl());
  EXPECT_EQ(first.GetConnections()[0].joint, 1);
  EXPECT_EQ(dynamic_cast<const edif::CPort*>(first.GetConnections()[0].port)->GetName(), "A");

  EXPECT_EQ(&netlist.GetElems()[1].GetElem(), &inside);
  EXPECT_TRUE(netlist.GetElems()[1].GetConnections().empty());

  EXPECT_EQ(&netlist.GetElems()[2].GetElem(), &onCorner);
  // Pin A of this element lands on (20, -20), halfway down the second segment, and stays out; the
  // one connection is B's.
  ASSERT_EQ(netlist.GetElems()[2].GetConnections().size(), 1u);
  EXPECT_EQ(netlist.GetElems()[2].GetConnections()[0].joint, 2);

  EXPECT_TRUE(net.IsPinPoint({0, 0}));
  EXPECT_TRUE(net.IsPinPoint({20, 0}));
  // A pin point needs both parts: at (10, 0) there is a pin but no wire point, at (20, -40) a wire
  // end but no pin.
  EXPECT_FALSE(net.IsPinPoint({10, 0}));
  EXPECT_FALSE(net.IsPinPoint({20, -40}));
}

// The symbol "res" with the outline (0, 0)-(10, 20): ports A (0, 0) and
// B (0, 20), the upper left corner, turn and mirror about (5, 10). Its element
// stands at (100, 100); a wire ends where each pin lands.
struct TurnedPinsRow {
  const char* name;
  int angle;
  bool mirrored;
  // Page positions, worked out by mirroring first, then turning, then moving the lower left corner
  // of the turned outline to the element's place. For 90 degrees with mirror, A (0, 0) becomes
  // (10, 0), turns about (5, 10) to (15, 15), shifts by (5, -5) to (20, 10) and lands on (120,
  // 110).
  CPoint a, b;
};

class TurnedPins : public ::testing::TestWithParam<TurnedPinsRow> {};

TEST_P(TurnedPins, ConnectWhereTheElementPutsThem) {
  const TurnedPinsRow& row = GetParam();
  Sheet sheet;
  sheet.symbol->OutlineSet(cpp::CBox(0, 0, 10, 20));
  // The two stubs share no point in any of the rows, so NA and NB stay separate nets and swapped
  // pins would show.
  sheet.AddNet("NA", {{{row.a, row.a + CPoint(0, -7)}}});
  sheet.AddNet("NB", {{{row.b, row.b + CPoint(-7, 0)}}});
  edif::CElem& elem = sheet.AddElem({100, 100});
  elem.SetAngle(row.angle);
  elem.SetMirrorY(row.mirrored);
  const sk::CNetlistGenerator generator(sheet.document);
  const sk::CNetlist& netlist = generator.GetNetlist(*sheet.page);
  std::map<std::string, const sk::CSkNet::Impl*> netOfPin;
  for (const sk::SPinConnection& connection : netlist.GetElems().at(0).GetConnections())
    netOfPin[dynamic_cast<const edif::CPort*>(connection.port)->GetName()] = connection.net;
  // A pin without a connection reads as null here, and operator[] adds an entry for it, so the
  // size check below can fail only through further names.
  EXPECT_EQ(netOfPin["A"], netlist.FindNet(row.a));
  EXPECT_EQ(netOfPin["B"], netlist.FindNet(row.b));
  EXPECT_EQ(netOfPin.size(), 2u);
}

INSTANTIATE_TEST_SUITE_P(Elements, TurnedPins,
                         ::testing::Values(TurnedPinsRow{"Upright", 0, false, {100, 100}, {100, 120}},
                                           // B, the corner, stays where the instance stands.
                                           TurnedPinsRow{"QuarterTurn", 90, false, {120, 100}, {100, 100}},
                                           TurnedPinsRow{"HalfTurn", 180, false, {110, 120}, {110, 100}},
                                           TurnedPinsRow{"Mirrored", 0, true, {110, 100}, {110, 120}},
                                           TurnedPinsRow{"MirroredThenTurned", 90, true, {120, 110}, {100, 110}}),
                         [](const auto& info) { return std::string(info.param.name); });

// An element whose symbol is not found keeps its entry in the list, so users of the netlist must
// expect a null symbol. It has no connections even though it stands on the wire end (0, 0).
TEST(Pins, ElementOfAnUnknownSymbolHasNoConnections) {
  Sheet sheet;
  sheet.AddNet("A", {{{{0, 0}, {20, 0}}}});
  sheet.AddElem({0, 0}, "nosuch");
  const sk::CNetlistGenerator generator(sheet.document);
  const sk::CSkElem& elem = generator.GetNetlist(*sheet.page).GetElems().at(0);
  EXPECT_EQ(elem.GetSymbol(), nullptr);
  EXPECT_TRUE(elem.GetConnections().empty());
}

// A one-point branch has no segment and so no joints, yet a pin on its point still connects to the
// net. Real joints count from 1, so joint 0 in a connection means a net without a joint number.
TEST(Pins, PinOnASinglePointBranchGetsJointZero) {
  Sheet sheet;
  sheet.AddNet("A", {{{{5, 5}}}});
  sheet.AddElem({5, 5});
  const sk::CNetlistGenerator generator(sheet.document);
  const sk::CNetlist& netlist = generator.GetNetlist(*sheet.page);
  EXPECT_EQ(netlist.FindNet({5, 5}), netlist.GetNets()[0].GetImpl());
  const auto& connections = netlist.GetElems()[0].GetConnections();
  ASSERT_EQ(connections.size(), 1u);
  EXPECT_EQ(connections[0].joint, 0);
  EXPECT_TRUE(netlist.GetNets()[0].GetJointPoints().empty());
}

// A connector stays in the list even when no wire reaches it; its net is then null. On a wire it
// marks a pin point just as an element's pin does: (20, 0) becomes one although the page has no
// element.
TEST(OffPageConnectors, OnTheNetAtTheirOriginOrOnNone) {
  Sheet sheet;
  sheet.AddNet("A", {{{{0, 0}, {20, 0}}}});
  const edif::COffPageConnector& on = sheet.AddConnector({20, 0});
  const edif::COffPageConnector& away = sheet.AddConnector({100, 100});
  const sk::CNetlistGenerator generator(sheet.document);
  const sk::CNetlist& netlist = generator.GetNetlist(*sheet.page);
  ASSERT_EQ(netlist.GetOffPageConns().size(), 2u);
  EXPECT_EQ(&netlist.GetOffPageConns()[0].GetConnector(), &on);
  EXPECT_EQ(netlist.GetOffPageConns()[0].GetNet(), netlist.GetNets()[0].GetImpl());
  EXPECT_TRUE(netlist.GetNets()[0].IsPinPoint({20, 0}));
  EXPECT_EQ(&netlist.GetOffPageConns()[1].GetConnector(), &away);
  EXPECT_EQ(netlist.GetOffPageConns()[1].GetNet(), nullptr);
}

TEST(BusNets, RecordTheirSegmentPoints) {
  Sheet sheet;
  sheet.AddNet("D[3:0]", {{{{0, 0}, {10, 0}}}}, true);
  sheet.AddNet("N", {{{{50, 0}, {60, 0}}}});
  const sk::CNetlistGenerator generator(sheet.document);
  const sk::CNetlist& netlist = generator.GetNetlist(*sheet.page);
  ASSERT_EQ(netlist.GetNets().size(), 2u);
  const sk::CSkNet& plain = netlist.GetNets()[0];  // the later group comes first
  const sk::CSkNet& bus = netlist.GetNets()[1];
  EXPECT_TRUE(bus.IsBusPoint({0, 0}));
  EXPECT_TRUE(bus.IsBusPoint({10, 0}));
  EXPECT_FALSE(plain.IsBusPoint({50, 0}));
}

// Both pages have a wire from (0, 0) to (10, 0), and the counts 1 and 2 show that points are
// matched within a page, not across pages. The second page gives two nets because the subnets of B
// do not touch. A page outside the document throws instead of yielding an empty netlist.
TEST(Generator, OneNetlistPerPageAndNoneForOtherPages) {
  Sheet sheet;
  edif::CPage& second = sheet.AddPage();
  sheet.AddNet("A", {{{{0, 0}, {10, 0}}}});
  sheet.AddNet("B", {{{{0, 0}, {10, 0}}}, {{{40, 0}, {50, 0}}}}, false, &second);
  const sk::CNetlistGenerator generator(sheet.document);
  EXPECT_EQ(generator.GetNetlist(*sheet.page).GetNets().size(), 1u);
  EXPECT_EQ(generator.GetNetlist(second).GetNets().size(), 2u);
  const edif::CPage stranger;
  EXPECT_THROW(generator.GetNetlist(stranger), std::out_of_range);
}

// A pin its net states that lies inside a segment splits it there: when
// segments overlap, the first (in branch order, then along the branch)
// takes the point, slanted or not.
struct SplitRow {
  const char* name;
  std::vector<Branch> branches;
  CPoint pin;  // where pin A of the one element "U1" lands
  std::vector<Branch> expected;
};

class StatedPinSplits : public ::testing::TestWithParam<SplitRow> {};

TEST_P(StatedPinSplits, FirstSegmentHoldingThePinGetsAVertex) {
  Sheet sheet;
  edif::CNet& net = sheet.AddNet("A", {GetParam().branches});
  (*net.beginSubNets())->insertReference(std::make_shared<edif::CInstancePortRef>("A", "U1", "res", "", "lib"));
  // The designator repeats the instance name in the reference inserted above, which ties the
  // stated pin to this element. Pin A is at the symbol's origin, so the element's position is
  // where the pin lands.
  sheet.AddElem(GetParam().pin).SetDesignator("U1", false);
  const sk::CNetlistGenerator generator(sheet.document);
  const sk::CNetlist& netlist = generator.GetNetlist(*sheet.page);
  std::set<Branch> branches;  // branches that do not touch make nets of their own
  for (const sk::CSkNet& net : netlist.GetNets())
    for (const auto& piece : net.GetPieces())
      for (const sk::Polyline* polyline : piece->GetPolylines()) branches.insert(*polyline);
  // Both sides are sets, so the order of nets and pieces plays no part, while the points within a
  // branch must match in order.
  EXPECT_EQ(branches, std::set<Branch>(GetParam().expected.begin(), GetParam().expected.end()));
}

// One segment at most is split, even where others run through the pin. In SlantedBeforeStraight
// the line from (0, -20) to (40, 20) passes exactly through (20, 0) and wins by being first; in
// SlantedMissedStraightHit it ends at (40, 21), has y = 0.5 at x = 20, and leaves the pin to the
// straight one. A pin in the gap between two branches changes nothing, and a zero-length segment
// is passed over.
const SplitRow kSplitRows[] = {
    {"Horizontal", {{{0, 0}, {40, 0}}}, {20, 0}, {{{0, 0}, {20, 0}, {40, 0}}}},
    {"VerticalRunningDown", {{{5, 40}, {5, 0}}}, {5, 10}, {{{5, 40}, {5, 10}, {5, 0}}}},
    {"LaterSegmentOfTheBranch", {{{0, 0}, {0, 10}, {40, 10}, {40, 0}}}, {30, 10},
     {{{0, 0}, {0, 10}, {30, 10}, {40, 10}, {40, 0}}}},
    {"OverlappingBranchesFirstWins", {{{10, 0}, {30, 0}}, {{0, 0}, {40, 0}}}, {20, 0},
     {{{10, 0}, {20, 0}, {30, 0}}, {{0, 0}, {40, 0}}}},
    {"OverlapInOneBranchFirstSegmentWins", {{{0, 0}, {40, 0}, {40, 5}, {40, 0}, {10, 0}}}, {20, 0},
     {{{0, 0}, {20, 0}, {40, 0}, {40, 5}, {40, 0}, {10, 0}}}},
    {"SlantedBeforeStraight", {{{0, -20}, {40, 20}}, {{0, 0}, {40, 0}}}, {20, 0},
     {{{0, -20}, {20, 0}, {40, 20}}, {{0, 0}, {40, 0}}}},
    {"StraightBeforeSlanted", {{{0, 0}, {40, 0}}, {{0, -20}, {40, 20}}}, {20, 0},
     {{{0, 0}, {20, 0}, {40, 0}}, {{0, -20}, {40, 20}}}},
    {"SlantedMissedStraightHit", {{{0, -20}, {40, 21}}, {{0, 0}, {40, 0}}}, {20, 0},
     {{{0, -20}, {40, 21}}, {{0, 0}, {20, 0}, {40, 0}}}},
    {"OnTheLineBeyondTheEnds", {{{0, 0}, {10, 0}}, {{30, 0}, {40, 0}}}, {20, 0},
     {{{0, 0}, {10, 0}}, {{30, 0}, {40, 0}}}},
    {"ZeroLengthSegment", {{{0, 0}, {0, 0}, {40, 0}}}, {20, 0}, {{{0, 0}, {0, 0}, {20, 0}, {40, 0}}}},
};

INSTANTIATE_TEST_SUITE_P(Pins, StatedPinSplits, ::testing::ValuesIn(kSplitRows),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
