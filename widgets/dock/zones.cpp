// Drop zones (see zones.h).
#include "dock/zones.h"

#include <algorithm>
#include <limits>

namespace qtu::dock {

// Lists the places where a dragged window can be dropped and finds the one under the pointer. The
// list's order is its priority: areaEdgeZones starts it, addPaneZones appends to it, and findZone
// takes the first hit. Where that gives -1, freeOutline supplies the rectangle to draw. Edge hits
// run out to the int limits, so a pointer beyond the area still counts, while their outlines stay
// inside it.
std::vector<SDropZone> areaEdgeZones(QSize area, const NodePtr& root) {
  std::vector<SDropZone> zones;
  const int w = area.width();
  const int h = area.height();
  // At 17 the left strip ends at 8 and the right one starts at 9; any smaller and they would
  // overlap.
  if (w < 17 || h < 17) return zones;
  constexpr int kLow = std::numeric_limits<int>::min();
  constexpr int kHigh = std::numeric_limits<int>::max();
  const int ew = std::max(8, static_cast<int>(0.05 * w));
  const int eh = std::max(8, static_cast<int>(0.05 * h));
  const QRect a(0, 0, w, h);
  // QRect edges are inclusive: right = 8 reaches x 8.
  const auto with = [&a](int left, int top, int right, int bottom) {
    QRect r = a;
    // Here -1 means that the area's own edge is kept.
    if (left != -1) r.setLeft(left);
    if (top != -1) r.setTop(top);
    if (right != -1) r.setRight(right);
    if (bottom != -1) r.setBottom(bottom);
    return r;
  };
  // In a corner two strips overlap, and left or right wins by coming before top and bottom.
  zones.push_back({with(kLow, -1, 8, -1), with(-1, -1, ew, -1), root, kBeside, true});
  zones.push_back({with(w - 8, -1, kHigh, -1), with(w - ew, -1, -1, -1), root, kBeside, false});
  zones.push_back({with(-1, kLow, -1, 8), with(-1, -1, -1, eh), root, kAboveOrBelow, true});
  zones.push_back({with(-1, h - 8, -1, kHigh), with(-1, h - eh, -1, -1), root, kAboveOrBelow, false});
  return zones;
}

void addPaneZones(std::vector<SDropZone>& zones, const SPane& pane, bool draggedTabbable) {
  const QRect& r = pane.rect;
  if (pane.own) {
    zones.push_back({r, r, pane.target, kNoChange, false});
    return;
  }
  // For a pane of 200 by 100, dw is 50 and rw 150: the side strips are 50 wide and the centre, 75
  // in from each side, is 50 wide too. Between them lie gaps that belong to no zone of this pane.
  const int dw = static_cast<int>(0.25 * r.width());
  const int dh = static_cast<int>(0.25 * r.height());
  const int rw = r.width() - dw;
  const int rh = r.height() - dh;
  if (draggedTabbable && pane.tabbable) {
    const QRect centre = r.adjusted(rw / 2, rh / 2, -(rw / 2), -(rh / 2));
    zones.push_back({centre, r, pane.target, kAsTab, false});
  }
  const QRect left = r.adjusted(0, 0, -rw, 0);
  const QRect right = r.adjusted(rw, 0, 0, 0);
  const QRect top = r.adjusted(0, 0, 0, -rh);
  const QRect bottom = r.adjusted(0, rh, 0, 0);
  zones.push_back({left, left, pane.target, kBeside, true});
  zones.push_back({right, right, pane.target, kBeside, false});
  zones.push_back({top, top, pane.target, kAboveOrBelow, true});
  zones.push_back({bottom, bottom, pane.target, kAboveOrBelow, false});
}

int findZone(const std::vector<SDropZone>& zones, QPoint point) {
  for (std::size_t i = 0; i < zones.size(); ++i) {
    // Edges included; compared directly, since the edge strips reach the
    // ends of the int range.
    const QRect& hit = zones[i].hit;
    if (point.x() >= hit.left() && point.x() <= hit.right() && point.y() >= hit.top() && point.y() <= hit.bottom()) {
      return static_cast<int>(i);
    }
  }
  return -1;
}

QRect freeOutline(QPoint point, QPoint grabOffset, QSize windowSize, QSize area) {
  QPoint topLeft = point - grabOffset;
  // The far edges are fitted first and zero applied last, so a window 300 wide in an area of 200
  // goes from -100 to 0 and overhangs at the right.
  if (topLeft.x() + windowSize.width() >= area.width()) topLeft.setX(area.width() - windowSize.width());
  if (topLeft.y() + windowSize.height() >= area.height()) topLeft.setY(area.height() - windowSize.height());
  topLeft.setX(std::max(0, topLeft.x()));
  topLeft.setY(std::max(0, topLeft.y()));
  return QRect(topLeft, windowSize);
}

}  // namespace qtu::dock
