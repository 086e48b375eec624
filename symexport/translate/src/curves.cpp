// Ellipses, arcs and Bezier curves flattened into polylines.
#include "translate/curves.h"

#include <cmath>

#include "cpp/numbers.h"

namespace {

bool Finite(double value) { return std::isfinite(value); }

// The straight piece of a degenerate curve: both control points at a.
void StraightPiece(const cpp::CPoint& a, const cpp::CPoint& b, CurveEnd& startOut, CurveEnd& endOut) {
  startOut = {a, a};
  endOut = {b, a};
}

}  // namespace

// Appends 35 points without clearing the list: the start anchor, 33 samples from t = 0.03 to 0.99,
// then the exact end anchor, which the steps would miss. Consecutive segments repeat their shared
// anchor.
void FlattenBezierSegment(PointList& list, const CurveEnd& start, const CurveEnd& end) {
  const double x0 = start.first.x, y0 = start.first.y;
  const double x1 = start.second.x, y1 = start.second.y;
  const double x2 = end.second.x, y2 = end.second.y;
  const double x3 = end.first.x, y3 = end.first.y;
  list.push_back(start.first);
  for (double t = 0.03; t <= 1.0; t += 0.03) {
    const double u = 1.0 - t;
    const double a = u * u * u, b = 3 * u * u * t, c = 3 * u * t * t, d = t * t * t;
    list.emplace_back(cpp::Round(x0 * a + x1 * b + x2 * c + x3 * d), cpp::Round(y0 * a + y1 * b + y2 * c + y3 * d));
  }
  list.push_back(end.first);
}

// Six points make one segment, from anchor 1 to anchor 4 with handles 2 and 3; points 0 and 5 go
// unused. Fewer than two nodes append nothing.
void FlattenBezier(const std::vector<cpp::CPoint>& curve, PointList& list) {
  const std::size_t nodes = curve.size() / 3;
  for (std::size_t i = 0; i + 1 < nodes; ++i) {
    // Node i: incoming handle 3i, anchor 3i + 1, outgoing handle 3i + 2.
    FlattenBezierSegment(list, {curve[3 * i + 1], curve[3 * i + 2]}, {curve[3 * i + 4], curve[3 * i + 3]});
  }
}

// Multiplying y by k = xRadius / yRadius turns the ellipse into a circle. Subtracting the circle
// equation of p1 from those of p2 and p3 leaves two linear equations for the centre, with
// determinant d. With k = 2, the points (20, 0), (0, 10) and (-20, 0) give d = 6400, centre (0, 0)
// and radii 20 and 10.
void EllipseCentreFromThreePoints(const cpp::CPoint& p1, const cpp::CPoint& p2, const cpp::CPoint& p3, double k,
                                  cpp::CPoint& centre, int& xRadius, int& yRadius) {
  const double x1 = p1.x, y1 = p1.y, x2 = p2.x, y2 = p2.y, x3 = p3.x, y3 = p3.y;
  const double kk = k * k;
  const double d = 4 * kk * ((y3 - y1) * (x2 - x1) - (x3 - x1) * (y2 - y1));
  auto collinear = [&] {
    centre = p1;
    xRadius = 0;
    yRadius = 0;
  };
  // Points on one line, repeated points and k = 0 all make d zero; the zero radii then make
  // ArcToBezier draw a straight piece.
  if (!Finite(k) || !Finite(d) || d == 0) return collinear();
  const double a2 = (x2 * x2 - x1 * x1) + kk * (y2 * y2 - y1 * y1);
  const double a3 = (x3 * x3 - x1 * x1) + kk * (y3 * y3 - y1 * y1);
  const double cx = (2 * kk * a2 * (y3 - y1) - 2 * kk * a3 * (y2 - y1)) / d;
  const double cy = (2 * a3 * (x2 - x1) - 2 * a2 * (x3 - x1)) / d;
  const double r = std::sqrt((x1 - cx) * (x1 - cx) + kk * (y1 - cy) * (y1 - cy));
  if (!Finite(cx) || !Finite(cy) || !Finite(r) || !Finite(r / k)) return collinear();
  centre = cpp::CPoint(cpp::Round(cx), cpp::Round(cy));
  xRadius = cpp::Round(r);
  yRadius = cpp::Round(r / k);
}

// ArcToBezier bulges to one fixed side of the direction from a to b, so the ends swap when m lies
// on the other side. For a = (0, 0), b = (10, 0) and m = (5, 5), below is -5 and the product 50,
// so they swap.
void OrderArcEnds(cpp::CPoint& a, const cpp::CPoint& m, cpp::CPoint& b) {
  const double ax = a.x, ay = a.y, bx = b.x, by = b.y, mx = m.x, my = m.y;
  bool swap = false;
  if (a.x == b.x) {
    swap = (mx - ax) * (ay - by) > 0;
  } else {
    const double s = (ay - by) / (ax - bx);
    const double below = (mx * s + ay - ax * s) - my;  // how far m lies below the chord's line
    swap = (ax - bx) * below > 0;
  }
  if (swap) std::swap(a, b);
}

// The arc exceeds half the ellipse when the centre and m lie on the same side of the chord. A
// centre on the chord gives 0, so an exact half stays in one piece.
bool IsArcOverHalf(const cpp::CPoint& centre, const cpp::CPoint& a, const cpp::CPoint& m, const cpp::CPoint& b,
                   double slope) {
  const double ax = a.x, ay = a.y;
  if (a.x == b.x) return (ax - centre.x) * (ax - m.x) > 0;
  auto side = [&](const cpp::CPoint& p) { return (p.x * slope + ay) - ax * slope - p.y; };
  return side(centre) * side(m) > 0;
}

// Splits a long arc beyond the centre as seen from the chord. Centre (0, 0), ends (-6, 8) and (6,
// 8), k = 1 and radius 10 give (0, -10).
cpp::CPoint ArcFarPoint(const cpp::CPoint& centre, const cpp::CPoint& a, const cpp::CPoint& b, double k, int yRadius) {
  const double ox = centre.x - (static_cast<double>(a.x) + b.x) / 2;
  const int ix = cpp::Round(ox);
  const double ry = yRadius;
  const double square = ry * ry - static_cast<double>(ix) * ix / k / k;
  // An offset beyond the radius (the rounding can give one) counts as on the centre's height.
  double oy = square > 0 && Finite(square) ? std::sqrt(square) : 0.0;
  if (centre.y < (static_cast<double>(a.y) + b.y) / 2) oy = -oy;
  return cpp::CPoint(centre.x + ix, centre.y + cpp::Round(oy));
}

// Draws at most half an ellipse, so FlattenArc splits longer arcs first. From (10, 0) to (-10, 0)
// with radii 10 and k = 1, h is 0 and the control points are (10, 13) and (-10, 13).
void ArcToBezier(const cpp::CPoint& a, const cpp::CPoint& b, int xRadius, int yRadius, double k, CurveEnd& startOut,
                 CurveEnd& endOut) {
  if (xRadius == 0 || yRadius == 0 || a == b || !Finite(k) || k == 0) return StraightPiece(a, b, startOut, endOut);
  // In the scaled frame (y multiplied by k) the arc is one of a circle of radius r.
  const double r = xRadius;
  const double ox = static_cast<double>(a.x) - b.x;
  const double oy = k * (static_cast<double>(a.y) - b.y);
  const double c = std::sqrt(ox * ox + oy * oy);
  if (!(c > 0) || !Finite(c)) return StraightPiece(a, b, startOut, endOut);
  const double half = -c / 2;
  const double h = c / 2 < r ? std::sqrt(r * r - half * half) : 0.0;  // 0: the chord is a diameter
  // This makes q - h equal 4 (r - h) / 3; the curve's middle reaches three quarters of that, r - h
  // from the chord, which is on the arc.
  const double q = (4 * r - h) / 3;
  const double along = h == q ? 0.0 : half - (q - h) * (h / half);
  const double out = q - h;
  const double ux = ox / c, uy = oy / c;
  const double nx = -uy, ny = ux;
  const double mx = (static_cast<double>(a.x) + b.x) / 2, my = k * (static_cast<double>(a.y) + b.y) / 2;
  const double c1x = mx - along * ux + out * nx, c1y = my - along * uy + out * ny;
  const double c2x = mx + along * ux + out * nx, c2y = my + along * uy + out * ny;
  startOut = {a, cpp::CPoint(cpp::Round(c1x), cpp::Round(c1y / k))};
  endOut = {b, cpp::CPoint(cpp::Round(c2x), cpp::Round(c2y / k))};
}

void FlattenArcSegment(PointList& list, const cpp::CPoint& a, const cpp::CPoint& b, int xRadius, int yRadius,
                       double k) {
  CurveEnd start, end;
  ArcToBezier(a, b, xRadius, yRadius, k, start, end);
  FlattenBezierSegment(list, start, end);
}

bool FlattenArc(PointList& list, const cpp::CPoint& p1, const cpp::CPoint& p2, const cpp::CPoint& p3, double k) {
  cpp::CPoint centre;
  int xRadius = 0, yRadius = 0;
  EllipseCentreFromThreePoints(p1, p2, p3, k, centre, xRadius, yRadius);
  cpp::CPoint a = p1, b = p3;
  OrderArcEnds(a, p2, b);
  // The slope is the same whichever way the ends were ordered; the 1.0 for a vertical chord is
  // never read.
  const double slope =
      p1.x == p3.x ? 1.0 : (static_cast<double>(p1.y) - p3.y) / (static_cast<double>(p1.x) - p3.x);
  if (IsArcOverHalf(centre, a, p2, b, slope)) {
    const cpp::CPoint far = ArcFarPoint(centre, a, b, k, yRadius);
    FlattenArcSegment(list, a, far, xRadius, yRadius, k);
    FlattenArcSegment(list, far, b, xRadius, yRadius, k);
  } else {
    FlattenArcSegment(list, a, b, xRadius, yRadius, k);
  }
  return xRadius != yRadius;
}

bool FlattenEllipse(PointList& list, const cpp::CBox& box) {
  const cpp::CPoint centre = box.GetCenter();
  const double k = static_cast<double>(box.GetWidth()) / box.GetHeight();
  const cpp::CPoint top(centre.x, box.GetMinY()), bottom(centre.x, box.GetMaxY());
  const cpp::CPoint left(box.GetMinX(), centre.y), right(box.GetMaxX(), centre.y);
  // OrderArcEnds turns the left half to run from bottom to top and leaves the right half running
  // from top to bottom, so the two join into one closed outline.
  FlattenArc(list, top, left, bottom, k);
  return FlattenArc(list, top, right, bottom, k);
}
