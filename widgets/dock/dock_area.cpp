// The docking area: windows, the layout tree rebuilt into splitters and tab
// widgets, saved lines, and the docking drag (see widgets/dock_area.h and
// dock/area_impl.h).
#include "widgets/dock_area.h"

#include <QApplication>
#include <QMouseEvent>
#include <QPainter>
#include <QTabWidget>
#include <QTimerEvent>
#include <algorithm>

#include "dock/area_impl.h"
#include "dock/events.h"
#include "dock/frame.h"

namespace qtu {

using dock::KSplitter;
using dock::KWindowFrame;
using dock::NodePtr;
using dock::SNode;

namespace dock {

// Mouse events go through to the area below, and the panes stay visible around the line because no
// background is drawn. A child is normally shown together with its parent, so it is hidden
// explicitly until a drag needs it.
KOutlineOverlay::KOutlineOverlay(QWidget* area) : QWidget(area) {
  setAttribute(Qt::WA_TransparentForMouseEvents);
  setAttribute(Qt::WA_NoSystemBackground);
  hide();
}

// Covering the whole area each time lets the outline be given in the area's own coordinates. The
// explicit update() matters when the geometry is unchanged and only the outline has moved.
void KOutlineOverlay::showOutline(const QRect& outline) {
  outline_ = outline;
  setGeometry(parentWidget()->rect());
  raise();
  show();
  update();
}

void KOutlineOverlay::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.setPen(QPen(Qt::gray, 3, Qt::SolidLine));
  painter.drawRect(outline_);
}

}  // namespace dock

// --- Impl: construction and look-ups ----------------------------------------

KDockArea::Impl::Impl(KDockArea* owner) : owner(owner) {
  // Ticks every 100 ms; timerEvent answers by refreshing the title buttons.
  timer = owner->startTimer(100);
  overlay = new dock::KOutlineOverlay(owner);
}

// The order matters: tearDown takes the frames out of the splitters and tab widgets, which would
// delete them as children, and only then are the frames deleted here, once each from windows or
// retired.
KDockArea::Impl::~Impl() {
  if (state == kDragging) owner->releaseMouse();
  if (state != kNotBuilt) {
    storeGeometry(nullptr);
    tearDown();
  }
  for (auto& [name, frame] : windows) delete frame;
  for (KWindowFrame* frame : retired) delete frame;
}

KWindowFrame* KDockArea::Impl::frame(const std::string& name) const {
  const auto found = windows.find(name);
  return found == windows.end() ? nullptr : found->second;
}

// The shared pointer is let go here, so the result lives only as long as dockedRoot holds the
// node. Look it up again after a rebuild instead of keeping it.
SNode* KDockArea::Impl::dockedLeaf(const std::string& name) const { return dock::findLeaf(dockedRoot, name).get(); }

namespace {

// These two casts are unchecked and rely on rebuild giving a split a KSplitter and a tab group a
// QTabWidget. Test the node's kind before calling either.
KSplitter* splitterOf(const SNode& node) { return static_cast<KSplitter*>(node.widget); }
QTabWidget* tabsOf(const SNode& node) { return static_cast<QTabWidget*>(node.widget); }

// Puts a built widget into the widget of its parent node (the area at the root).
void attach(QWidget* child, const SNode& node, QWidget* area) {
  // The parent's widget must exist already, so parents have to be visited before their children.
  // Siblings are appended, which makes their order in the tree the pane order that sizes() and
  // setSizes() use.
  const SNode* parent = node.parent;
  if (parent == nullptr) {
    // Reparenting hides a widget in Qt, which is why rebuild calls show() after attaching.
    child->setParent(area, Qt::WindowFlags());
    child->move(0, 0);
  } else if (parent->kind == dock::TabGroup) {
    tabsOf(*parent)->addTab(child, QString::fromStdString(node.name));
  } else {
    splitterOf(*parent)->addWidget(child);
  }
}

bool isTabPage(const SNode& node) { return node.parent != nullptr && node.parent->kind == dock::TabGroup; }

}  // namespace

// --- Rebuilding -------------------------------------------------------------

void KDockArea::Impl::rebuild() {
  // The old docked tree holds the pointers to the built widgets, so they are dismantled before it
  // is replaced below.
  if (state != kNotBuilt) tearDown();
  layoutRoot = dock::normalizeTree(layoutRoot);
  if (layoutRoot) {
    layoutRoot->parent = nullptr;
    dock::computeContainerRects(*layoutRoot);
    // Each layout node points to itself before the copies are made, so the copies in dockedRoot
    // and detached carry a pointer back to their original. Sizes and fractions read from the
    // widgets are written through it, since the copies are thrown away at the next rebuild.
    dock::forEachNode(*layoutRoot, [](SNode& node) { node.origin = &node; });
  }
  dockedRoot = dock::pruneDocked(layoutRoot);
  if (dockedRoot) dockedRoot->parent = nullptr;
  detached.clear();
  if (layoutRoot) {
    dock::forEachNode(*layoutRoot, [this](SNode& node) {
      if ((node.kind == dock::Undocked || node.kind == dock::Floating) && node.shown) {
        detached.push_back(std::make_shared<SNode>(node));
      }
    });
  }

  if (dockedRoot) {
    dock::forEachNode(*dockedRoot, [this](SNode& node) {
      if (node.isLeaf()) {
        // Each leaf has to name an added window, as the frame is used without a null test. Entries
        // of windows can be replaced but are not removed.
        KWindowFrame* leafFrame = frame(node.name);
        leafFrame->setFloatingStyle(false);
        leafFrame->setMovesByTitle(false);
        leafFrame->setDockableByTitle(true);
        attach(leafFrame, node, owner);
        // A tab page is left to its QTabWidget, which shows just the current one.
        if (!isTabPage(node)) leafFrame->show();
        node.widget = leafFrame;
      } else if (node.kind == dock::TabGroup) {
        auto* tabs = new QTabWidget();
        tabs->setTabPosition(QTabWidget::South);
        tabs->setTabShape(QTabWidget::Triangular);
        tabs->setDocumentMode(false);
        tabs->setContentsMargins(0, 0, 0, 0);
        attach(tabs, node, owner);
        tabs->show();
        node.widget = tabs;
      } else {
        auto* splitter = new KSplitter(node.kind == dock::VerticalSplit ? Qt::Vertical : Qt::Horizontal, nullptr, owner);
        attach(splitter, node, owner);
        splitter->show();
        node.widget = splitter;
      }
    });
    // The root alone is fitted to the area; the widgets below it get their space from their
    // parents.
    dockedRoot->widget->setGeometry(owner->rect());
    dockedRoot->widget->show();
    // A splitter learns that a reparented frame was shown only from a posted
    // layout request; until then it lays out without that frame's handle.
    dock::forEachNode(*dockedRoot, [](SNode& node) {
      if (node.isSplit()) splitterOf(node)->refresh();
    });
  }
  for (const NodePtr& node : detached) {
    KWindowFrame* leafFrame = frame(node->name);
    leafFrame->setFloatingStyle(true);
    // A detached window uses its title for one thing: a Floating one is moved by it, an Undocked
    // one can be docked by it, as a docked one can.
    leafFrame->setMovesByTitle(node->kind == dock::Floating);
    leafFrame->setDockableByTitle(node->kind == dock::Undocked);
    // Without a parent the frame is a top-level window, so the node's rect is taken as screen
    // coordinates here. Changing the parent hides the frame, hence the show() after it is placed.
    leafFrame->setParent(nullptr, Qt::Tool | Qt::FramelessWindowHint);
    leafFrame->move(node->rect.topLeft());
    leafFrame->setGeometry(node->rect);
    leafFrame->show();
    node->widget = leafFrame;
  }
  state = kBuilt;
  ++rebuilds;
  // The stored sizes go onto the widgets before anything is read back from
  // them: a splitter's first layout says nothing about the stored sizes.
  applyStoredSizes();
  storeGeometry(nullptr);
  // Widgets parented to the area during the rebuild are stacked above the overlay, which has to be
  // on top for the next drag.
  overlay->raise();
}

// Undoes the widgets but leaves the trees standing, with their sizes and fractions. Whoever needs
// the current sizes must call storeGeometry before this, as nothing can be measured afterwards.
void KDockArea::Impl::tearDown() {
  for (const NodePtr& node : detached) {
    if (KWindowFrame* leafFrame = frame(node->name)) {
      leafFrame->hide();
      // The frame had no parent already; this call drops the tool window flags, so that it can
      // become an ordinary child again.
      leafFrame->setParent(nullptr, Qt::WindowFlags());
      leafFrame->move(0, 0);
    }
    node->widget = nullptr;
  }
  if (dockedRoot) {
    if (dockedRoot->widget != nullptr) dockedRoot->widget->hide();
    owner->update();
    // Children first: frames leave before their splitters and tab widgets go.
    const auto dismantle = [this](auto& self, SNode& node) -> void {
      for (const NodePtr& child : node.children) self(self, *child);
      if (node.widget == nullptr) return;
      if (node.isLeaf()) {
        if (node.shown) node.widget->hide();
        node.widget->setParent(nullptr, Qt::WindowFlags());
        node.widget->move(0, 0);
      } else {
        delete node.widget;
      }
      node.widget = nullptr;
    };
    dismantle(dismantle, *dockedRoot);
  }
  state = kNotBuilt;
}

// Copies the measured sizes into the layout tree through the origin pointers. A window under 3
// pixels in either direction keeps its stored size, and its name is added to collapsed when the
// caller passed a list: 2x400 counts as collapsed, 3x400 is stored.
void KDockArea::Impl::storeGeometry(std::vector<std::string>* collapsed) {
  // Detached windows come before the visibility test below, since they have a geometry of their
  // own even while the area is hidden.
  for (const NodePtr& node : detached) {
    if (node->origin != nullptr && node->widget != nullptr) node->origin->rect = node->widget->geometry();
  }
  // Widgets of a hidden area have not been laid out: their sizes say nothing.
  if (!dockedRoot || !owner->isVisible()) return;
  dock::forEachNode(*dockedRoot, [collapsed](SNode& node) {
    if (node.widget == nullptr || node.origin == nullptr) return;
    const QSize size = node.widget->size();
    const bool tooSmall = size.width() < 3 || size.height() < 3;
    if (node.isLeaf() && !isTabPage(node)) {
      if (!tooSmall) {
        // Just the size is taken over; the stored corner stays as it was.
        node.origin->rect.setSize(size);
      } else if (collapsed != nullptr) {
        collapsed->push_back(node.name);
      }
    } else if (node.kind == dock::TabGroup) {
      // The tab widget's own size, tab bar included: that is the size a tab
      // group takes in its split when the sizes are applied again, so that
      // the proportions survive a save and restore.
      for (const NodePtr& child : node.children) {
        if (!tooSmall && child->origin != nullptr) {
          child->origin->rect.setSize(size);
        } else if (tooSmall && collapsed != nullptr) {
          collapsed->push_back(child->name);
        }
      }
    }
  });
  // The leaves may have new sizes, so the rects of the containers above them have to be worked out
  // again.
  if (layoutRoot) dock::computeContainerRects(*layoutRoot);
}

namespace {

// The full length along the split, handle included. Reading and applying fractions must use the
// same base, or a split would drift each time.
int extentOf(const KSplitter& splitter) {
  return splitter.orientation() == Qt::Horizontal ? splitter.width() : splitter.height();
}

}  // namespace

// One window without the flag is enough to let a whole split or tab group collapse.
bool KDockArea::Impl::keptWhenCollapsed(const SNode& node) const {
  if (node.isLeaf()) {
    const KWindowFrame* leafFrame = frame(node.name);
    return leafFrame != nullptr && leafFrame->keepWhenCollapsed();
  }
  return std::all_of(node.children.begin(), node.children.end(),
                     [this](const NodePtr& child) { return keptWhenCollapsed(*child); });
}

// Measures the share of the first pane in each built split and keeps it in the layout node, where
// it outlives the widgets: 200 of 800 pixels gives 0.25. A hidden area is skipped, so the earlier
// fractions stay.
void KDockArea::Impl::readFractions() {
  if (!dockedRoot || !owner->isVisible()) return;
  dock::forEachNode(*dockedRoot, [this](SNode& node) {
    if (!node.isSplit() || node.widget == nullptr || node.origin == nullptr || node.children.size() < 2) return;
    const KSplitter& splitter = *splitterOf(node);
    const QList<int> sizes = splitter.sizes();
    const int extent = extentOf(splitter);
    if (extent <= 0 || sizes.size() < 2) return;
    // A pane squeezed below 3 pixels is about to be hidden unless its windows
    // stay when collapsed: its split keeps the proportion it had, which comes
    // back when the window is shown again.
    for (int side = 0; side < 2; ++side) {
      if (sizes[side] < 3 && !keptWhenCollapsed(*node.children[side])) return;
    }
    node.origin->fraction = static_cast<double>(sizes[0]) / extent;
  });
}

// The reverse of readFractions: 0.25 of a splitter 800 wide puts the handle at 200, rounded down.
// An outer split must be set before the ones inside it, because moving its handle changes their
// extent.
void KDockArea::Impl::applyFractions() {
  if (!dockedRoot || !owner->isVisible()) return;
  dock::forEachNode(*dockedRoot, [](SNode& node) {
    if (!node.isSplit() || node.widget == nullptr || node.origin == nullptr) return;
    KSplitter& splitter = *splitterOf(node);
    splitter.moveHandle(static_cast<int>(extentOf(splitter) * node.origin->fraction));
  });
}

// Works from stored pixel sizes, where applyFractions works from proportions. The recursion goes
// bottom-up: each node returns its size, and a split passes the sizes of its two children to its
// splitter.
void KDockArea::Impl::applyStoredSizes() {
  for (const NodePtr& node : detached) {
    if (node->widget != nullptr) node->widget->setGeometry(node->rect);
  }
  if (!dockedRoot) return;
  const auto sizes = [](auto& self, SNode& node) -> QSize {
    switch (node.kind) {
      case dock::Docked:
        return node.rect.size();
      case dock::TabGroup:
        // The last page speaks for the group; storeGeometry writes one common size to all pages.
        return node.children.empty() ? QSize() : node.children.back()->rect.size();
      case dock::VerticalSplit:
      case dock::HorizontalSplit: {
        if (node.children.size() < 2) return QSize();
        const SNode& firstNode = *node.children[0];
        const QSize first = self(self, *node.children[0]);
        const QSize second = self(self, *node.children[1]);
        // The extent along the split counts the handle between the panes, as
        // the stored rectangles of splits do; without it nested splits would
        // shrink by 3 pixels at every restore.
        QSize size;
        if (node.kind == dock::VerticalSplit) {
          // Across the split the first pane's width counts, or the second's when the first is a
          // split the other way. A pane of 200x400 above one of 200x200 gives 200x603.
          size = QSize(firstNode.kind == dock::HorizontalSplit ? second.width() : first.width(),
                       first.height() + second.height() + 3);
          // With nothing stored for either pane the splitter keeps the division it has.
          if (first.height() + second.height() > 0 && node.widget != nullptr) splitterOf(node)->setSizes({first.height(), second.height()});
        } else {
          // The same rule turned round: a vertical split of 200x603 beside one of 600x603 gives
          // 803x603, and the splitter receives 200 and 600.
          size = QSize(first.width() + second.width() + 3,
                       firstNode.kind == dock::VerticalSplit ? second.height() : first.height());
          if (first.width() + second.width() > 0 && node.widget != nullptr) splitterOf(node)->setSizes({first.width(), second.width()});
        }
        return size;
      }
      default:
        return QSize();
    }
  };
  sizes(sizes, *dockedRoot);
}

// A flag, not a counter: the first unfreeze turns painting on again, however many calls came
// before. An operation that freezes for itself would thus end a caller's frozen stretch, so
// frameResized calls setWindowVisible before its own freeze.
void KDockArea::Impl::freeze() {
  if (frozen) return;
  frozen = true;
  owner->setUpdatesEnabled(false);
}

void KDockArea::Impl::unfreeze() {
  if (!frozen) return;
  frozen = false;
  owner->setUpdatesEnabled(true);
  owner->update();
}

// --- Operations -------------------------------------------------------------

void KDockArea::Impl::restoreLayout(const std::vector<std::string>& lines, const std::vector<std::string>& defaults) {
  // The old trees are needed to find the widgets, so tearDown runs before they are reset. On the
  // first call nothing is built or frozen, and the unfreeze at the end does nothing.
  if (state != kNotBuilt) {
    freeze();
    tearDown();
  }
  layoutRoot.reset();
  dockedRoot.reset();
  detached.clear();
  const auto known = [this](const std::string& name) { return windows.count(name) != 0; };
  layoutRoot = dock::buildLayoutTree(dock::readLayoutLines(lines, known), dock::readLayoutLines(defaults, known));
  rebuild();
  // Gives the splits fractions from the stored rects, before anything is measured.
  if (layoutRoot) dock::computeFractions(*layoutRoot);
  applyStoredSizes();
  // Splits that are built now take the share their widgets really got. While the area is hidden
  // this returns at once and the computed fractions remain.
  readFractions();
  storeGeometry(nullptr);
  unfreeze();
}

void KDockArea::Impl::setWindowVisible(const std::string& name, bool shown) {
  const NodePtr leaf = dock::findLeaf(layoutRoot, name);
  // An unknown window or an unchanged state costs no rebuild and sends no notice.
  if (!leaf || leaf->shown == shown) return;
  freeze();
  // Both calls read the present widgets, so they come before the rebuild. A split about to lose a
  // side keeps its fraction in the layout tree for the time when that side returns.
  storeGeometry(nullptr);
  readFractions();
  leaf->shown = shown;
  rebuild();
  // The splits that come back keep the proportions they had.
  applyFractions();
  // Below 3 pixels the window would count as collapsed, and the next frameResized could hide it
  // again.
  if (const SNode* docked = dockedLeaf(name); docked != nullptr && docked->widget->width() < 4) {
    docked->widget->resize(4, docked->widget->height());
  }
  unfreeze();
  // Called last, when the new layout is built and painting is on again.
  owner->windowVisibilityChanged(name, shown);
}

void KDockArea::Impl::setWindowFloating(const std::string& name, bool floating) {
  const NodePtr leaf = dock::findLeaf(layoutRoot, name);
  if (!leaf || (leaf->kind == dock::Floating) == floating) return;
  if (!floating && leaf->kind == dock::Undocked) return;
  // The leaf keeps its place in the layout tree, so docking it again brings it back there.
  // Changing the kind before storeGeometry does not disturb it, since that goes by the kinds in
  // the copies, which rebuild renews.
  leaf->kind = floating ? dock::Floating : dock::Docked;
  freeze();
  storeGeometry(nullptr);
  readFractions();
  rebuild();
  applyFractions();
  unfreeze();
}

void KDockArea::Impl::frameResized() {
  // The names are gathered first and acted on later: hiding a window rebuilds the widgets and
  // replaces the docked tree, which must not happen while storeGeometry walks through it.
  std::vector<std::string> collapsed;
  storeGeometry(&collapsed);
  readFractions();
  if (!collapsed.empty() && layoutRoot) {
    for (const std::string& name : collapsed) {
      KWindowFrame* collapsedFrame = frame(name);
      // Windows added to stay when collapsed are left at their small size; the others are hidden
      // and keep the size stored before.
      if (collapsedFrame != nullptr && dock::findLeaf(layoutRoot, name) && !collapsedFrame->keepWhenCollapsed()) {
        setWindowVisible(name, false);
      }
    }
    freeze();
    rebuild();
    unfreeze();
  }
  applyFractions();
}

// --- Events -----------------------------------------------------------------

void KDockArea::Impl::customEvent(QEvent* event) {
  // The docking events use type values of their own, hence the switch on int. The casts below are
  // unchecked, so each type has to be sent with its matching event class.
  switch (static_cast<int>(event->type())) {
    case dock::kTitleDragStarted: {
      auto* drag = static_cast<dock::KTitleDragStartedEvent*>(event);
      // A drag can begin only from a built layout, so a start that arrives during another drag is
      // dropped.
      if (state == kBuilt) startDrag(drag->window, drag->position);
      break;
    }
    case dock::kTitleButtonPressed:
    case dock::kTitleMenu: {
      auto* action = static_cast<dock::KWindowActionEvent*>(event);
      if (KWindowFrame* target = frame(action->window)) target->performAction(action->action);
      // Shows the effect of the action on the buttons at once instead of at the next timer tick.
      owner->updateActions();
      break;
    }
    case dock::kFocusChange:
      owner->focusChanged(static_cast<dock::KFocusChangeEvent*>(event)->window);
      break;
    case dock::kTitleMenuDoubleClick: {
      const std::string& name = static_cast<dock::KTitleMenuDoubleClickEvent*>(event)->window;
      owner->setWindowFloating(name, !owner->isWindowFloating(name));
      break;
    }
    case dock::kFrameResized:
      frameResized();
      break;
    default:
      break;
  }
}

// --- Dragging ---------------------------------------------------------------

void KDockArea::Impl::startDrag(const std::string& name, QPoint position) {
  // The frame of the window: docked, else detached.
  QWidget* dragged = nullptr;
  if (const SNode* docked = dockedLeaf(name)) dragged = docked->widget;
  for (const NodePtr& node : detached) {
    if (dragged == nullptr && node->name == name) dragged = node->widget;
  }
  if (dragged == nullptr) return;
  dragName = name;
  // The pointer's position inside the dragged frame, kept so that the free outline can hold the
  // same spot under the pointer.
  grabOffset = dragged->mapFromGlobal(owner->mapToGlobal(position));

  // The zones are worked out once and used for the whole drag. They refer to nodes of the layout
  // tree and to rects in the area's coordinates.
  zones = dock::areaEdgeZones(owner->size(), layoutRoot);
  const KWindowFrame* draggedFrame = frame(name);
  const bool draggedTabbable = draggedFrame != nullptr && draggedFrame->tabbable();
  if (dockedRoot) {
    const auto panes = [&](auto& self, const SNode& node) -> void {
      // Only splits are entered; a tab group is one pane, whatever the number of its pages.
      if (node.isSplit()) {
        for (const NodePtr& child : node.children) self(self, *child);
        return;
      }
      if (node.widget == nullptr) return;
      dock::SPane pane;
      pane.rect = QRect(node.widget->mapTo(owner, QPoint(0, 0)), node.widget->size());
      const std::string& placed = node.isLeaf() ? node.name : node.children.front()->name;
      // The docked tree is a copy, while a drop rearranges the layout tree, so the target is
      // looked up there. A tab group is found through its first page.
      pane.target = dock::findPlacement(layoutRoot, placed);
      pane.own = node.isLeaf() && node.name == name;
      const KWindowFrame* paneFrame = node.isLeaf() ? frame(node.name) : nullptr;
      pane.tabbable = node.kind == dock::TabGroup || (paneFrame != nullptr && paneFrame->tabbable());
      dock::addPaneZones(zones, pane, draggedTabbable);
    };
    panes(panes, *dockedRoot);
  }
  // With the grab, moves and the release reach the area even when the pointer is over a pane or
  // outside the window. Both drop and the destructor release it.
  owner->grabMouse();
  // Shows the first outline right away, before the pointer moves.
  dragMove(position);
  state = kDragging;
}

void KDockArea::Impl::dragMove(QPoint position) {
  currentZone = dock::findZone(zones, position);
  QRect next;
  if (currentZone >= 0) {
    // Over a zone the outline shows where the window would dock; elsewhere it follows the pointer
    // with the size stored for the window.
    next = zones[currentZone].outline;
  } else if (const NodePtr leaf = dock::findLeaf(layoutRoot, dragName)) {
    next = dock::freeOutline(position, grabOffset, leaf->rect.size(), owner->size());
  }
  // Moves that stay inside one zone give the same rectangle and need no repainting.
  if (next != outline || !outlineShown) setOutline(next);
}

void KDockArea::Impl::setOutline(const QRect& next) {
  if (outlineShown) {
    overlay->hide();
    outlineShown = false;
  }
  // Kept here as well as in the overlay, because drop reads it as the new place of an undocked
  // window.
  outline = next;
  overlay->showOutline(outline);
  outlineShown = true;
}

void KDockArea::Impl::drop() {
  owner->releaseMouse();
  if (outlineShown) {
    overlay->hide();
    outlineShown = false;
  }
  const std::string name = dragName;
  const NodePtr leaf = dock::findLeaf(layoutRoot, name);
  if (currentZone >= 0) {
    // A copy, since the list is cleared before the zone is used.
    const dock::SDropZone zone = zones[currentZone];
    zones.clear();
    currentZone = -1;
    dragName.clear();
    state = kBuilt;
    // Dropping a window onto itself, or on a zone without an action, leaves the layout and its
    // widgets untouched.
    if (zone.action != dock::kNoChange && leaf && zone.target != leaf) {
      freeze();
      storeGeometry(nullptr);
      readFractions();
      tearDown();
      // The tree is rearranged after the sizes are stored and the widgets are gone: until then the
      // docked copies point into its nodes.
      layoutRoot = dock::applyDrop(layoutRoot, leaf, zone.target, zone.action, zone.first);
      // The window may have been undocked or floating before the drop.
      leaf->kind = dock::Docked;
      rebuild();
      applyFractions();
      unfreeze();
    }
  } else {
    zones.clear();
    dragName.clear();
    state = kBuilt;
    if (leaf) {
      // The outline is in the area's coordinates; a top-level window is
      // placed on the screen.
      const QRect placed(owner->mapToGlobal(outline.topLeft()), outline.size());
      // An undocked window is a top-level one already, so moving it is enough and nothing is
      // rebuilt.
      if (leaf->kind == dock::Undocked) {
        leaf->rect = placed;
        if (KWindowFrame* moved = frame(name)) moved->move(placed.topLeft());
      } else {
        freeze();
        storeGeometry(nullptr);
        tearDown();
        // Set after storeGeometry, which writes the size of the old widget into the same rect.
        leaf->rect = placed;
        leaf->kind = dock::Undocked;
        rebuild();
        applyFractions();
        unfreeze();
      }
    }
  }
  grabOffset = QPoint(0, 0);
}

// --- KDockArea --------------------------------------------------------------

KDockArea::KDockArea(QWidget* parent) : QWidget(parent), impl_(std::make_unique<Impl>(this)) {}

// Impl's destructor still calls into the area, so it has to run before the QWidget part is
// destroyed.
KDockArea::~KDockArea() { impl_.reset(); }

void KDockArea::addWindow(const std::string& name, QWidget* widget, int flags) {
  // The frame belongs to Impl and stays out of sight until a restored layout has a leaf with this
  // name; adding a window rebuilds nothing.
  auto* frame = new KWindowFrame(this, name, flags);
  frame->setTitle(QString::fromStdString(name));
  frame->setWidget(widget);
  if (widget != nullptr) widget->setObjectName(QString::fromStdString(name));
  // Closing does the same as hiding: the frame and its widget live on and can be shown again.
  frame->setHandler("close", [this](const std::string& window, const std::string&) { setWindowVisible(window, false); });
  frame->setHandler("hide", [this](const std::string& window, const std::string&) { setWindowVisible(window, false); });
  frame->setHandler("floating", [this](const std::string& window, const std::string&) { setWindowFloating(window, true); });
  frame->setHandler("dockable", [this](const std::string& window, const std::string&) { setWindowFloating(window, false); });
  auto& slot = impl_->windows[name];
  // A replaced frame may still stand in the built widgets: it goes with the area.
  if (slot != nullptr) impl_->retired.push_back(slot);
  slot = frame;
}

void KDockArea::restoreLayout(const std::vector<std::string>& lines) { impl_->restoreLayout(lines, {}); }

void KDockArea::restoreLayout(const std::vector<std::string>& lines, const std::vector<std::string>& defaultLines) {
  impl_->restoreLayout(lines, defaultLines);
}

// The widgets are measured first, so that the lines describe what is on screen. Before a layout
// has been restored there is no tree and nothing is written.
void KDockArea::saveLayout(std::vector<std::string>& lines) {
  impl_->storeGeometry(nullptr);
  if (impl_->layoutRoot) dock::writeLayoutLines(*impl_->layoutRoot, lines);
}

void KDockArea::setWindowVisible(const std::string& name, bool shown) { impl_->setWindowVisible(name, shown); }

// Tells what the layout says, not what can be seen: a page behind another tab counts as visible.
bool KDockArea::isWindowVisible(const std::string& name) const {
  const NodePtr leaf = dock::findLeaf(impl_->layoutRoot, name);
  return leaf && leaf->shown;
}

void KDockArea::toggleWindow(const std::string& name) { setWindowVisible(name, !isWindowVisible(name)); }

void KDockArea::showWindow(const std::string& name) {
  setWindowVisible(name, true);
  // Looked up after the call above, which may have rebuilt the docked tree and its widgets.
  const SNode* leaf = impl_->dockedLeaf(name);
  if (leaf != nullptr && isTabPage(*leaf)) tabsOf(*leaf->parent)->setCurrentWidget(leaf->widget);
}

void KDockArea::activateWindow(const std::string& name) {
  setWindowVisible(name, true);
  if (KWindowFrame* frame = impl_->frame(name)) frame->setFocus();
}

bool KDockArea::isWindowTabbed(const std::string& name) const {
  const SNode* leaf = impl_->dockedLeaf(name);
  return leaf != nullptr && isTabPage(*leaf);
}

bool KDockArea::isWindowCurrentTab(const std::string& name) const {
  const SNode* leaf = impl_->dockedLeaf(name);
  return leaf != nullptr && isTabPage(*leaf) && tabsOf(*leaf->parent)->currentWidget() == leaf->widget;
}

bool KDockArea::isWindowHiddenTab(const std::string& name) const {
  return isWindowTabbed(name) && !isWindowCurrentTab(name);
}

bool KDockArea::isWindowActive(const std::string& name) const {
  const KWindowFrame* frame = impl_->frame(name);
  return frame != nullptr && frame->isActive();
}

void KDockArea::setWindowFloating(const std::string& name, bool floating) { impl_->setWindowFloating(name, floating); }

bool KDockArea::isWindowFloating(const std::string& name) const {
  const NodePtr leaf = dock::findLeaf(impl_->layoutRoot, name);
  return leaf && leaf->kind == dock::Floating;
}

void KDockArea::setWindowTitle(const std::string& name, const std::string& title) {
  if (KWindowFrame* frame = impl_->frame(name)) frame->setTitle(QString::fromStdString(title));
}

void KDockArea::addTitleButton(const std::string& name, const std::string& action, const QPixmap& pixmap) {
  if (KWindowFrame* frame = impl_->frame(name)) frame->addTitleButton(action, pixmap);
}

void KDockArea::addModeMenuEntry(const std::string& name, const std::string& action, const QString& label) {
  if (KWindowFrame* frame = impl_->frame(name)) frame->addModeEntry(action, label);
}

void KDockArea::setActionHandler(const std::string& name, const std::string& action, const ActionHandler& handler) {
  if (KWindowFrame* frame = impl_->frame(name)) frame->setHandler(action, handler);
}

// Reaches the windows added so far; one added later needs its own call.
void KDockArea::setActionHandlerForAll(const std::string& action, const ActionHandler& handler) {
  for (auto& [name, frame] : impl_->windows) frame->setHandler(action, handler);
}

void KDockArea::setActionUpdater(const std::string& name, const std::string& action, const ActionUpdater& updater) {
  if (KWindowFrame* frame = impl_->frame(name)) frame->setUpdater(action, updater);
}

void KDockArea::setActionUpdaterForAll(const std::string& action, const ActionUpdater& updater) {
  for (auto& [name, frame] : impl_->windows) frame->setUpdater(action, updater);
}

void KDockArea::updateActions() {
  for (auto& [name, frame] : impl_->windows) frame->updateButtons();
}

void KDockArea::focusChanged(const std::string&) {}

void KDockArea::windowVisibilityChanged(const std::string&, bool) {}

void KDockArea::timerEvent(QTimerEvent* event) {
  if (event->timerId() == impl_->timer) updateActions();
}

void KDockArea::customEvent(QEvent* event) { impl_->customEvent(event); }

void KDockArea::mouseReleaseEvent(QMouseEvent* event) {
  // The state is tested because ordinary releases arrive here too.
  if (impl_->state == Impl::kDragging) impl_->drop();
  QWidget::mouseReleaseEvent(event);
}

void KDockArea::mouseMoveEvent(QMouseEvent* event) {
  if (impl_->state == Impl::kDragging) impl_->dragMove(event->position().toPoint());
  QWidget::mouseMoveEvent(event);
}

void KDockArea::resizeEvent(QResizeEvent* event) {
  // No Qt layout manages the area, so the root widget is resized by hand.
  if (impl_->dockedRoot && impl_->dockedRoot->widget != nullptr) impl_->dockedRoot->widget->resize(size());
  QWidget::resizeEvent(event);
}

namespace {

// Floating windows have no parent, so Qt does not show, hide or raise them together with the area;
// the three handlers below do it. Undocked windows are left alone.
template <class Apply>
void forShownFloating(const std::vector<NodePtr>& detached, Apply apply) {
  for (const NodePtr& node : detached) {
    if (node->kind == dock::Floating && node->shown && node->widget != nullptr) apply(node->widget);
  }
}

}  // namespace

void KDockArea::showEvent(QShowEvent* event) {
  forShownFloating(impl_->detached, [](QWidget* frame) { frame->show(); });
  QWidget::showEvent(event);
}

void KDockArea::hideEvent(QHideEvent* event) {
  forShownFloating(impl_->detached, [](QWidget* frame) { frame->hide(); });
  QWidget::hideEvent(event);
}

void KDockArea::changeEvent(QEvent* event) {
  // The same event also reports the loss of activation, when raising the floating windows would
  // put them over another window.
  if (event->type() == QEvent::ActivationChange && isActiveWindow()) {
    forShownFloating(impl_->detached, [](QWidget* frame) { frame->raise(); });
  }
  QWidget::changeEvent(event);
}

}  // namespace qtu
