#pragma once
// The docking area: a widget that lays out named windows, each wrapped in a
// frame with a title bar, in a tree of splitters and tab groups (Docked), as
// top-level tool windows that dock again when their title is dragged onto the
// area (Undocked), or as free top-level tool windows (Floating). Frames,
// title-bar buttons, menus and splitters post events to the area, which acts
// on them later; windows are addressed by their names. The arrangement is
// saved and restored as text lines "name,shown,x y w h,Mode,path" (one per
// window; names must hold no comma or white space to survive the round trip).
#include <QPixmap>
#include <QString>
#include <QWidget>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace qtu {

class KDockArea : public QWidget {
  Q_OBJECT
 public:
  // Window flags of addWindow; they may be combined.
  enum WindowFlags {
    NoActivation = 1,        // a click never makes the window the active one
    NoTabs = 2,              // never offered a tab drop zone, as source or target
    FixedPosition = 4,       // dragging the title never starts a docking drag
    NoCloseButton = 8,       // no "close" button on the title bar
    NoModeMenu = 16,         // no mode menu on the title's context menu
    KeepWhenCollapsed = 32,  // squeezed below 3 pixels by a splitter, still shown
    NoTitleBar = 64,         // the title bar is hidden
  };

  // The state of an action, filled by its updater (enabled and unchecked
  // before each query).
  struct SActionUpdate {
    bool enabled = true;
    bool checked = false;
  };
  using ActionHandler = std::function<void(const std::string& window, const std::string& action)>;
  using ActionUpdater =
      std::function<void(const std::string& window, const std::string& action, SActionUpdate* update)>;

  explicit KDockArea(QWidget* parent);
  ~KDockArea() override;

  using QWidget::activateWindow;
  using QWidget::setWindowTitle;

  // Registers a window; the area takes the widget. It appears only once a
  // restored layout names it. A second call with a name replaces the entry.
  void addWindow(const std::string& name, QWidget* widget, int flags);
  // Replaces the whole arrangement; lines of unknown windows are skipped
  // (docs/docking.md lists the lines skipped).
  void restoreLayout(const std::vector<std::string>& lines);
  // The same with a default arrangement to fall back on: when no line reads,
  // the default lines are restored; a window that a default line names and no
  // line places goes to its default place, so that it is never lost.
  void restoreLayout(const std::vector<std::string>& lines, const std::vector<std::string>& defaultLines);
  // Appends one line per laid-out window; nothing without a layout.
  void saveLayout(std::vector<std::string>& lines);

  // Unknown names, or windows no restored line named, do nothing and answer
  // false.
  void setWindowVisible(const std::string& name, bool shown);
  bool isWindowVisible(const std::string& name) const;
  void toggleWindow(const std::string& name);
  void showWindow(const std::string& name);
  void activateWindow(const std::string& name);
  bool isWindowTabbed(const std::string& name) const;
  bool isWindowCurrentTab(const std::string& name) const;
  bool isWindowHiddenTab(const std::string& name) const;
  bool isWindowActive(const std::string& name) const;
  void setWindowFloating(const std::string& name, bool floating);
  bool isWindowFloating(const std::string& name) const;

  void setWindowTitle(const std::string& name, const std::string& title);
  void addTitleButton(const std::string& name, const std::string& action, const QPixmap& pixmap);
  void addModeMenuEntry(const std::string& name, const std::string& action, const QString& label);
  void setActionHandler(const std::string& name, const std::string& action, const ActionHandler& handler);
  void setActionHandlerForAll(const std::string& action, const ActionHandler& handler);
  void setActionUpdater(const std::string& name, const std::string& action, const ActionUpdater& updater);
  void setActionUpdaterForAll(const std::string& action, const ActionUpdater& updater);
  // Every frame enables or disables its title-bar buttons from their updaters.
  void updateActions();

  class Impl;
  // The private state, for the kit's own tests.
  Impl& impl() { return *impl_; }

 protected:
  // Called when a window became the active one.
  virtual void focusChanged(const std::string& name);
  // Called after a window was shown or hidden.
  virtual void windowVisibilityChanged(const std::string& name, bool shown);

  void timerEvent(QTimerEvent* event) override;
  void customEvent(QEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void showEvent(QShowEvent* event) override;
  void hideEvent(QHideEvent* event) override;
  void changeEvent(QEvent* event) override;

 private:
  friend class Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace qtu
