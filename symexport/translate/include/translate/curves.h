#pragma once
// Ellipses, arcs and Bezier curves as polylines of integer points, for the
// schematic files, which hold neither curves nor ellipses. Each function
// appends to the list it is given. A cubic piece becomes 35 points: its two
// ends and the curve sampled at t = 0.03, 0.06, ... (t summed up in steps of
// 0.03 while it stays within 1). Every coordinate is rounded with cpp::Round.
//
// Ellipses are axis-parallel, (x - cx)^2 + k^2 (y - cy)^2 = r^2 with k the
// ratio of the x radius to the y radius: multiplying every y by k makes them
// circles of radius r. Arcs run counter-clockwise in a frame whose y axis
// points up. Degenerate input (collinear points, a box of width or height 0,
// a ratio that is no finite number) gives straight pieces, never a NaN.
#include <utility>
#include <vector>

#include "cpp/geometry.h"

using PointList = std::vector<cpp::CPoint>;
// One end of a cubic piece: the end point and its control point.
using CurveEnd = std::pair<cpp::CPoint, cpp::CPoint>;

// start = (P0, P1), end = (P3, P2): appends P0, the 33 inner samples and P3.
void FlattenBezierSegment(PointList& list, const CurveEnd& start, const CurveEnd& end);
// The curve's points come in nodes of three: incoming handle, anchor,
// outgoing handle. One piece per pair of neighbouring nodes; the anchor that
// two pieces share is appended by both. Fewer than two nodes add nothing.
void FlattenBezier(const std::vector<cpp::CPoint>& curve, PointList& list);
// The arc from p1 through p2 to p3 on an ellipse of ratio k: one cubic piece
// when it covers at most half of the ellipse, else two through the point of
// the ellipse farthest from the chord. True when the x and y radii differ.
bool FlattenArc(PointList& list, const cpp::CPoint& p1, const cpp::CPoint& p2, const cpp::CPoint& p3, double k);
// The ellipse in the box as two halves, top-left-bottom and top-right-bottom
// (top and bottom appear twice). The result is that of the second half.
bool FlattenEllipse(PointList& list, const cpp::CBox& box);

// --- Steps of FlattenArc

// Centre and radii of the ellipse of ratio k through three points; for
// collinear or coinciding points (or no finite ratio) the centre is p1 and
// both radii are 0.
void EllipseCentreFromThreePoints(const cpp::CPoint& p1, const cpp::CPoint& p2, const cpp::CPoint& p3, double k,
                                  cpp::CPoint& centre, int& xRadius, int& yRadius);
// Swaps a and b so that the arc runs from a through m to b counter-clockwise.
void OrderArcEnds(cpp::CPoint& a, const cpp::CPoint& m, cpp::CPoint& b);
// True when the centre and m lie strictly on the same side of the chord a-b
// (slope: that of the chord; 1 for a vertical one).
bool IsArcOverHalf(const cpp::CPoint& centre, const cpp::CPoint& a, const cpp::CPoint& m, const cpp::CPoint& b,
                   double slope);
// The point of the ellipse on the far side of the centre from the chord a-b,
// at the x offset of the chord's midpoint; an offset beyond the y radius
// gives the centre's height.
cpp::CPoint ArcFarPoint(const cpp::CPoint& centre, const cpp::CPoint& a, const cpp::CPoint& b, double k,
                        int yRadius);
// One cubic piece for the arc from a to b: startOut = (a, c1), endOut =
// (b, c2). A radius of 0 or a == b gives a straight piece (both controls a).
void ArcToBezier(const cpp::CPoint& a, const cpp::CPoint& b, int xRadius, int yRadius, double k, CurveEnd& startOut,
                 CurveEnd& endOut);
// ArcToBezier, then FlattenBezierSegment.
void FlattenArcSegment(PointList& list, const cpp::CPoint& a, const cpp::CPoint& b, int xRadius, int yRadius,
                       double k);
