// Curves flattened into polylines: Bezier pieces, arcs and ellipses, the
// degenerate cases, and a second computation on random input.
#include "translate/curves.h"

#include <gtest/gtest.h>

#include <limits>
#include <sstream>

#include "testkit/test_files.h"

namespace {

using cpp::CBox;
using cpp::CPoint;

// The four control points in curve order: p0 and p3 are the ends, p1 and p2 the handles.
struct BezierCase {
  const char* name;
  CPoint p0, p1, p2, p3;
};

class BezierSegment : public ::testing::TestWithParam<BezierCase> {};

TEST_P(BezierSegment, AddsThirtyFivePointsBetweenTheEnds) {
  const BezierCase& c = GetParam();
  PointList points = {CPoint(-1, -1)};  // what the list held stays in front
  // Each curve end is written as anchor and then handle, so the second one takes p3 before p2.
  FlattenBezierSegment(points, {c.p0, c.p1}, {c.p3, c.p2});
  ASSERT_EQ(points.size(), 36u);
  EXPECT_EQ(points[0], CPoint(-1, -1));
  EXPECT_EQ(points[1], c.p0);
  EXPECT_EQ(points[35], c.p3);
}

const BezierCase kBezierCases[] = {
    {"Curve", {0, 0}, {0, 100}, {100, 100}, {100, 0}},
    {"AllInOnePoint", {7, 7}, {7, 7}, {7, 7}, {7, 7}},
    {"Negative", {-500, 20}, {-30, -400}, {60, 90}, {-5, -5}},
};

INSTANTIATE_TEST_SUITE_P(Pieces, BezierSegment, ::testing::ValuesIn(kBezierCases),
                         [](const auto& info) { return std::string(info.param.name); });

// With evenly spaced control points x is 300 * t, so a step of 0.03 moves it by 9 and sample 33
// lies at 297. The start, 33 inner samples and the exact end make the 35 points.
TEST(Bezier, StraightPieceSamplesTheLineInStepsOfThreeHundredths) {
  PointList points;
  FlattenBezierSegment(points, {CPoint(0, 0), CPoint(100, 0)}, {CPoint(300, 0), CPoint(200, 0)});
  ASSERT_EQ(points.size(), 35u);
  for (std::size_t i = 1; i <= 33; ++i) EXPECT_EQ(points[i], CPoint(static_cast<int>(9 * i), 0)) << i;
}

TEST(Bezier, CurveOfNodesSharesEachInnerAnchorBetweenTwoPieces) {
  // Nodes: incoming handle, anchor, outgoing handle.
  const std::vector<CPoint> curve = {{0, 0},   {0, 0},   {10, 20}, {30, 20}, {40, 0},
                                     {50, -20}, {70, -20}, {80, 0}, {80, 0}};
  PointList points;
  FlattenBezier(curve, points);
  // Three nodes make two pieces of 35 points. The middle anchor (40, 0) ends the first and starts
  // the second, so it appears at 34 and again at 35.
  ASSERT_EQ(points.size(), 70u);
  EXPECT_EQ(points[0], CPoint(0, 0));
  EXPECT_EQ(points[34], CPoint(40, 0));
  EXPECT_EQ(points[35], CPoint(40, 0));
  EXPECT_EQ(points[69], CPoint(80, 0));

  PointList single;
  // One node has no second anchor to run to, so it adds nothing, and neither does an empty list.
  FlattenBezier({{0, 0}, {1, 1}, {2, 2}}, single);
  FlattenBezier({}, single);
  EXPECT_TRUE(single.empty());
}

TEST(Ellipse, TwoHalvesBulgingLeftThenRight) {
  PointList points;
  EXPECT_TRUE(FlattenEllipse(points, CBox(0, 0, 200, 100)));
  ASSERT_EQ(points.size(), 70u);
  EXPECT_EQ(points[0], CPoint(100, 100));
  EXPECT_EQ(points[34], CPoint(100, 0));
  EXPECT_EQ(points[35], CPoint(100, 0));
  EXPECT_EQ(points[69], CPoint(100, 100));
  for (std::size_t i = 1; i < 34; ++i) EXPECT_LT(points[i].x, 100) << i;
  for (std::size_t i = 36; i < 69; ++i) EXPECT_GT(points[i].x, 100) << i;

  CPoint centre;
  int xRadius = 0, yRadius = 0;
  // The ratio 2.0 is the x radius over the y radius, here 100 / 50.
  EllipseCentreFromThreePoints(CPoint(100, 0), CPoint(0, 50), CPoint(100, 100), 2.0, centre, xRadius, yRadius);
  EXPECT_EQ(centre, CPoint(100, 50));
  EXPECT_EQ(xRadius, 100);
  EXPECT_EQ(yRadius, 50);
  CurveEnd start, end;
  ArcToBezier(CPoint(100, 100), CPoint(100, 0), 100, 50, 2.0, start, end);
  // The handles lie 4/3 of the x radius left of the centre: 100 - 133.3 is about -33. The middle
  // of the piece is then at (100 - 3 * 33 - 3 * 33 + 100) / 8 = 0.25, which rounds to the left
  // edge of the box.
  EXPECT_EQ(start, CurveEnd(CPoint(100, 100), CPoint(-33, 100)));
  EXPECT_EQ(end, CurveEnd(CPoint(100, 0), CPoint(-33, 0)));
}

TEST(Ellipse, CircleHasEqualRadii) {
  PointList points;
  // The result tells whether the two radii differ; it does not report success.
  EXPECT_FALSE(FlattenEllipse(points, CBox(0, 0, 100, 100)));
  EXPECT_EQ(points.size(), 70u);
}

// radiiDiffer is the expected return value, and k is the x radius over the y radius. The fields
// first and last belong to the output, which may run against the given order.
struct ArcCase {
  const char* name;
  CPoint p1, p2, p3;
  double k;
  bool radiiDiffer;
  std::size_t count;
  CPoint first, last;
};

class Arc : public ::testing::TestWithParam<ArcCase> {};

TEST_P(Arc, PiecesAndEnds) {
  const ArcCase& c = GetParam();
  PointList points;
  EXPECT_EQ(FlattenArc(points, c.p1, c.p2, c.p3, c.k), c.radiiDiffer);
  ASSERT_EQ(points.size(), c.count);
  EXPECT_EQ(points.front(), c.first);
  EXPECT_EQ(points.back(), c.last);
}

// An arc up to and including a half turn is one piece of 35 points. ThreeQuarters turns 270
// degrees and needs two pieces, hence 70. Points that define no circle still give one piece, from
// the first point to the last.
const ArcCase kArcCases[] = {
    // Counter-clockwise from (0, 10) over (-10, 0) to (0, -10): the given order.
    {"HalfCircle", {0, 10}, {-10, 0}, {0, -10}, 1.0, false, 35, {0, 10}, {0, -10}},
    // Clockwise as given: the ends are swapped.
    {"HalfCircleClockwise", {0, -10}, {-10, 0}, {0, 10}, 1.0, false, 35, {0, 10}, {0, -10}},
    {"QuarterCircle", {10, 0}, {7, 7}, {0, 10}, 1.0, false, 35, {10, 0}, {0, 10}},
    {"ThreeQuarters", {10, 0}, {-10, 0}, {0, -10}, 1.0, false, 70, {10, 0}, {0, -10}},
    {"HalfEllipse", {0, 10}, {-20, 0}, {0, -10}, 2.0, true, 35, {0, 10}, {0, -10}},
    {"Collinear", {0, 0}, {5, 5}, {10, 10}, 1.0, false, 35, {0, 0}, {10, 10}},
    {"CoincidingPoints", {3, 4}, {3, 4}, {3, 4}, 1.0, false, 35, {3, 4}, {3, 4}},
};

INSTANTIATE_TEST_SUITE_P(Arcs, Arc, ::testing::ValuesIn(kArcCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(Arc, OverHalfPassesTheFarPointTwice) {
  PointList points;
  FlattenArc(points, CPoint(10, 0), CPoint(-10, 0), CPoint(0, -10), 1.0);
  ASSERT_EQ(points.size(), 70u);
  EXPECT_EQ(points[34], points[35]);
  // The chord from (10, 0) to (0, -10) has its midpoint at (5, -5), so the mirrored x is -5. The
  // height there is the root of 100 - 25, about 8.7, rounded to 9.
  EXPECT_EQ(points[34], CPoint(-5, 9));  // the ellipse at the chord midpoint's x mirrored through the centre
}

TEST(Arc, CollinearPointsGiveAStraightPiece) {
  PointList points;
  FlattenArc(points, CPoint(0, 0), CPoint(5, 5), CPoint(10, 10), 1.0);
  for (const CPoint& p : points) {
    EXPECT_EQ(p.x, p.y);
    EXPECT_GE(p.x, 0);
    EXPECT_LE(p.x, 10);
  }
}

// --- Input the formulas cannot take as it is

TEST(DegenerateCurves, EllipseOfHeightZeroStaysOnTheBoxMiddleLine) {
  // Width over height has no finite value for these boxes, and for the last one it is 0 / 0. All
  // 70 points are expected in the box centre, not spread along its width.
  for (const CBox& box : {CBox(0, 50, 200, 50), CBox(-7, 3, 8, 3), CBox(5, 5, 5, 5)}) {
    PointList points;
    EXPECT_FALSE(FlattenEllipse(points, box));
    ASSERT_EQ(points.size(), 70u);
    for (const CPoint& p : points) {
      EXPECT_EQ(p.y, box.GetMinY());
      EXPECT_EQ(p.x, box.GetCenter().x);
    }
  }
}

TEST(DegenerateCurves, EllipseOfWidthZeroIsALineDownItsMiddle) {
  const CBox box(40, 0, 40, 90);
  PointList points;
  FlattenEllipse(points, box);
  ASSERT_EQ(points.size(), 70u);
  for (const CPoint& p : points) {
    EXPECT_EQ(p.x, 40);
    EXPECT_TRUE(box.Contains(p)) << p.x << " " << p.y;
  }
}

TEST(DegenerateCurves, CentreOfNoFiniteRatioIsTheFirstPoint) {
  // The 9s are markers: a call that returned without setting its results would leave them in
  // place.
  CPoint centre(9, 9);
  int xRadius = 9, yRadius = 9;
  EllipseCentreFromThreePoints(CPoint(1, 2), CPoint(0, 5), CPoint(1, 8), std::numeric_limits<double>::infinity(),
                               centre, xRadius, yRadius);
  EXPECT_EQ(centre, CPoint(1, 2));
  EXPECT_EQ(xRadius, 0);
  EXPECT_EQ(yRadius, 0);
}

TEST(DegenerateCurves, FarPointBeyondTheRoundedRadiusTakesTheCentreHeight) {
  // The circle through the three points has its centre at (-0.5, 0) and
  // radius 2.5; rounded, the centre is (-1, 0) and the radius 2, less than
  // the offset 3 of the far point.
  EXPECT_EQ(ArcFarPoint(CPoint(-1, 0), CPoint(2, 0), CPoint(1, -2), 1.0, 2), CPoint(-4, 0));
  PointList points;
  // From (1, -2) over (1, 2) to (2, 0) the arc runs clockwise through about 307 degrees. The ends
  // are therefore swapped, and the arc is split in two at the far point.
  FlattenArc(points, CPoint(1, -2), CPoint(1, 2), CPoint(2, 0), 1.0);
  ASSERT_EQ(points.size(), 70u);
  EXPECT_EQ(points[0], CPoint(2, 0));
  EXPECT_EQ(points[34], CPoint(-4, 0));
  EXPECT_EQ(points[35], CPoint(-4, 0));
  EXPECT_EQ(points[69], CPoint(1, -2));
}

// --- A second computation, in Python, on random input

std::vector<int> Numbers(std::istringstream& in) {
  std::vector<int> numbers;
  // Reading stops at the end of the text or at the first word that is not an integer.
  for (int v; in >> v;) numbers.push_back(v);
  return numbers;
}

TEST(CrossCheck, AgreesWithTheReferenceScriptOnRandomInput) {
  const std::string script = std::string(SKEDRA_TEST_DATA) + "/curves/flatten_reference.py";
  const auto folder = testkit::FreshTestFolder("curves");
  const testkit::ProgramRun run = testkit::RunProgram({"python3", script, "20261216", "48"}, folder);
  ASSERT_EQ(run.exitCode, 0) << run.err;
  std::istringstream lines(run.out);
  int cases = 0;
  for (std::string line; std::getline(lines, line); ++cases) {
    // A line has three parts separated by " : ", namely the kind with its input numbers, the flag
    // as 0 or 1, and the expected coordinates as x y pairs.
    const std::size_t colon1 = line.find(" : ");
    const std::size_t colon2 = line.find(" : ", colon1 + 3);
    ASSERT_NE(colon2, std::string::npos) << line;
    std::istringstream head(line.substr(0, colon1));
    std::string kind;
    head >> kind;
    const bool expectedFlag = line.substr(colon1 + 3, 1) == "1";
    std::istringstream tail(line.substr(colon2 + 3));
    const std::vector<int> xy = Numbers(tail);
    PointList expected;
    for (std::size_t i = 0; i + 1 < xy.size(); i += 2) expected.emplace_back(xy[i], xy[i + 1]);

    PointList points;
    // Stays false for a Bezier piece, whose flattening result is not used as a flag.
    bool flag = false;
    if (kind == "bezier") {
      const std::vector<int> v = Numbers(head);
      ASSERT_EQ(v.size(), 8u);
      // The script lists the control points in curve order, so the last two change places to put
      // the anchor first.
      FlattenBezierSegment(points, {CPoint(v[0], v[1]), CPoint(v[2], v[3])}, {CPoint(v[6], v[7]), CPoint(v[4], v[5])});
    } else if (kind == "arc") {
      // The ratio may have a fraction, so this head is read value by value and not as a list of
      // integers.
      int v[6];
      double k = 0;
      for (int& value : v) head >> value;
      head >> k;
      flag = FlattenArc(points, CPoint(v[0], v[1]), CPoint(v[2], v[3]), CPoint(v[4], v[5]), k);
    } else {
      const std::vector<int> v = Numbers(head);
      ASSERT_EQ(v.size(), 4u);
      flag = FlattenEllipse(points, CBox(v[0], v[1], v[2], v[3]));
    }
    EXPECT_EQ(flag, expectedFlag) << line.substr(0, colon1);
    EXPECT_EQ(points, expected) << line.substr(0, colon1);
  }
  // Without this count, a script that printed nothing would pass, because the loop would have no
  // line to compare.
  EXPECT_EQ(cases, 48);
}

}  // namespace
