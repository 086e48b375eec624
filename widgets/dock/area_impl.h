#pragma once
// The private state of a docking area and the steps it rearranges its windows
// with. Only the area and the kit's tests include it.
//
// The layout tree holds every laid-out window; the docked tree (a pruned copy)
// and the detached list (copies of shown Undocked and Floating leaves) are
// what is built into widgets. Frames are owned here, never by the widgets they
// are reparented into: tearing down reparents them out before splitters and
// tab widgets are deleted.
#include <QPointer>
#include <QRect>
#include <map>
#include <string>
#include <vector>

#include "dock/frame.h"
#include "dock/tree.h"
#include "dock/zones.h"
#include "widgets/dock_area.h"

namespace qtu::dock {

// The drag outline: a transparent child raised above the panes.
class KOutlineOverlay : public QWidget {
 public:
  explicit KOutlineOverlay(QWidget* area);
  void showOutline(const QRect& outline);
  const QRect& outline() const { return outline_; }

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  QRect outline_;
};

}  // namespace qtu::dock

namespace qtu {

class KDockArea::Impl {
 public:
  explicit Impl(KDockArea* owner);
  ~Impl();

  dock::KWindowFrame* frame(const std::string& name) const;
  // The docked tree's node built for the window, or null.
  dock::SNode* dockedLeaf(const std::string& name) const;

  void rebuild();
  void tearDown();
  void storeGeometry(std::vector<std::string>* collapsed);
  void readFractions();
  // Every window of the subtree was added with KeepWhenCollapsed.
  bool keptWhenCollapsed(const dock::SNode& node) const;
  void applyFractions();
  void applyStoredSizes();
  void freeze();
  void unfreeze();

  void restoreLayout(const std::vector<std::string>& lines, const std::vector<std::string>& defaults);
  void setWindowVisible(const std::string& name, bool shown);
  void setWindowFloating(const std::string& name, bool floating);
  void frameResized();

  void customEvent(QEvent* event);
  void startDrag(const std::string& name, QPoint position);
  void dragMove(QPoint position);
  void drop();
  void setOutline(const QRect& outline);

  KDockArea* owner;
  std::map<std::string, dock::KWindowFrame*> windows;
  std::vector<dock::KWindowFrame*> retired;  // frames replaced by a second addWindow
  dock::NodePtr layoutRoot;
  dock::NodePtr dockedRoot;
  std::vector<dock::NodePtr> detached;
  std::vector<dock::SDropZone> zones;
  enum State { kNotBuilt = 0, kBuilt = 1, kDragging = 2 };
  int state = kNotBuilt;
  QRect outline;
  bool outlineShown = false;
  int currentZone = -1;  // index into zones
  std::string dragName;
  QPoint grabOffset;
  int timer = 0;
  bool frozen = false;
  int rebuilds = 0;  // how often widgets were built, for tests
  dock::KOutlineOverlay* overlay = nullptr;
};

}  // namespace qtu
