#pragma once
// Drop zones of a docking drag, computed from the area's size and the docked
// panes' rectangles alone: the four area edges first (so that they win over
// the panes), then for each pane its tab, left, right, top and bottom zones,
// or a single do-nothing zone for the dragged window's own pane. All
// rectangles are in the area's coordinates.
#include <QPoint>
#include <QRect>
#include <QSize>
#include <vector>

#include "dock/tree.h"

namespace qtu::dock {

enum DropAction { kNoChange = 0, kAboveOrBelow = VerticalSplit, kBeside = HorizontalSplit, kAsTab = TabGroup };

struct SDropZone {
  QRect hit;      // the zone is under the pointer when this contains it
  QRect outline;  // drawn while the zone is under the pointer
  NodePtr target;
  int action = kNoChange;
  bool first = false;  // the window becomes the first (left or top) child
};

// A docked pane (a Docked leaf or a tab group) as the zones see it.
struct SPane {
  QRect rect;          // area coordinates
  NodePtr target;      // its placement in the layout tree
  bool own = false;    // the dragged window's own pane
  bool tabbable = false;  // a tab group, or a leaf whose window takes tabs
};

// Nothing for an area below 17 by 17.
std::vector<SDropZone> areaEdgeZones(QSize area, const NodePtr& root);
void addPaneZones(std::vector<SDropZone>& zones, const SPane& pane, bool draggedTabbable);
// The first zone whose hit contains the point, or -1.
int findZone(const std::vector<SDropZone>& zones, QPoint point);
// The outline without a zone: a rectangle of the window's size at the point
// less the grab offset, kept inside the area at the right and bottom and
// never left of or above it.
QRect freeOutline(QPoint point, QPoint grabOffset, QSize windowSize, QSize area);

}  // namespace qtu::dock
