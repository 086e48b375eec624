#pragma once
// The pieces of a docking area's windows: the frame around each window (a
// 16-pixel title label with its buttons and mode menu, a raised 4-pixel border
// outside the area), the title-bar button, the mode menu and the splitter
// between docked panes. None of them changes the layout: they post events to
// their area (the receiver), which acts on them.
#include <QFrame>
#include <QLabel>
#include <QMenu>
#include <QPixmap>
#include <QPushButton>
#include <QSplitter>
#include <QSplitterHandle>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "widgets/connector.h"
#include "widgets/dock_area.h"

namespace qtu::dock {

// Region codes of a frame position.
enum Region {
  kContent = 0,
  kTitle = 1,
  kTopLeft = 2,
  kTop = 3,
  kTopRight = 4,
  kRight = 5,
  kBottomRight = 6,
  kBottom = 7,
  kBottomLeft = 8,
  kLeft = 9,
};

constexpr int kTitleHeight = 16;
constexpr int kFloatingBorder = 4;
constexpr int kDragThreshold = 11;
constexpr int kMinimumWidth = 64;
constexpr int kMinimumHeight = 32;

// The region of (x, y) in a frame of width w, height h and border fw; corners
// reach 30 pixels along each border.
int hitTest(int x, int y, int w, int h, int fw);
// The cursor shown over a region (Qt::ArrowCursor for content and title).
Qt::CursorShape regionCursor(int region);

class KTitleBarButton : public QPushButton {
  Q_OBJECT
 public:
  KTitleBarButton(QWidget* parent, QWidget* receiver, std::string window, std::string action);
  const std::string& action() const { return action_; }

 private:
  void pressed();

  QWidget* receiver_;
  std::string window_;
  std::string action_;
  KConnector<KTitleBarButton> connector_{this};
};

class KWindowModeMenu : public QMenu {
  Q_OBJECT
 public:
  KWindowModeMenu(QWidget* parent, QWidget* receiver, std::string window);
  // Adds an item under the next id (from 0 up) and returns the id.
  int insertEntry(const std::string& action, const QString& label);
  QAction* item(int id) const;

 protected:
  virtual void activated(int id);

 private:
  QWidget* receiver_;
  std::string window_;
  std::map<int, std::pair<std::string, QAction*>> items_;
  int nextId_ = 0;
  KConnector<KWindowModeMenu> connector_{this};
};

// Handles 3 pixels wide; dragging a handle shows a rubber band, and its
// release posts a KFrameResizedEvent to the receiver.
class KSplitter : public QSplitter {
  Q_OBJECT
 public:
  KSplitter(Qt::Orientation orientation, QWidget* parent, QWidget* receiver);
  // Moves the handle between the two panes to the position.
  void moveHandle(int position) { moveSplitter(position, 1); }

 protected:
  QSplitterHandle* createHandle() override;

 private:
  QWidget* receiver_;
};

class KWindowFrame : public QFrame {
  Q_OBJECT
 public:
  using Handler = KDockArea::ActionHandler;
  using Updater = KDockArea::ActionUpdater;

  // A frame without parent, titled by nothing yet; it filters every event of
  // the application.
  KWindowFrame(QWidget* receiver, std::string name, int flags);
  ~KWindowFrame() override;

  const std::string& name() const { return name_; }
  QWidget* receiver() const { return receiver_; }
  QLabel* titleLabel() const { return title_; }
  void setTitle(const QString& text) { title_->setText(text); }
  QWidget* widget() const { return widget_; }
  void setWidget(QWidget* widget);

  // The raised 4-pixel border of windows outside the area.
  void setFloatingStyle(bool floating);
  bool floatingStyle() const { return floatingStyle_; }
  void setMovesByTitle(bool moves) { movesByTitle_ = moves; }
  bool movesByTitle() const { return movesByTitle_; }
  void setDockableByTitle(bool dockable) { dockableByTitle_ = dockable; }
  bool dockableByTitle() const { return dockableByTitle_; }
  bool activationEnabled() const { return activationEnabled_; }
  bool tabbable() const { return tabbable_; }
  bool fixed() const { return fixed_; }
  bool keepWhenCollapsed() const { return keepWhenCollapsed_; }

  void addTitleButton(const std::string& action, const QPixmap& pixmap);
  const std::vector<KTitleBarButton*>& buttons() const { return buttons_; }
  void addModeEntry(const std::string& action, const QString& label);
  void setHandler(const std::string& action, const Handler& handler) { handlers_[action] = handler; }
  void setUpdater(const std::string& action, const Updater& updater) { updaters_[action] = updater; }
  void performAction(const std::string& action);
  void queryAction(const std::string& action, KDockArea::SActionUpdate* update);
  void updateButtons();

  // Title colours, raising and the focus-change event; nothing when unchanged.
  void setActive(bool active);
  bool isActive() const { return active_; }
  int resizeMode() const { return resizeMode_; }
  // Builds the mode menu at the pointer; it deletes itself once closed.
  // Null without mode entries.
  KWindowModeMenu* showModeMenu();

 protected:
  bool event(QEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;

 private:
  void layoutFrame();
  void startDragOrResize(int region);
  bool isInside(QObject* object) const;

  QWidget* receiver_;
  std::string name_;
  QLabel* title_ = nullptr;
  std::vector<KTitleBarButton*> buttons_;
  std::vector<std::pair<std::string, QString>> modeEntries_;
  QWidget* widget_ = nullptr;
  bool floatingStyle_ = false;
  bool movesByTitle_ = false;
  bool dockableByTitle_ = false;
  bool activationEnabled_;
  bool tabbable_;
  bool fixed_;
  bool keepWhenCollapsed_;
  bool cursorOverridden_ = false;
  bool active_ = false;
  int resizeMode_ = 0;
  QPoint pressPosition_;
  bool titlePressed_ = false;
  QPoint titlePressPosition_;
  std::map<std::string, Handler> handlers_;
  std::map<std::string, Updater> updaters_;
};

// The frame of the window the widget belongs to: the nearest ancestor (from
// its parent up) that is a frame or that a frame answers for; null for none.
KWindowFrame* identifyWindow(QWidget* widget);

}  // namespace qtu::dock
