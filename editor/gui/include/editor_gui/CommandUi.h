#pragma once
// The window side of the command manager: one action per command of the
// command file, in the menus the file names; triggering an action executes
// the command through the dispatcher, and every update of the command manager
// shows each command's enabled, checked, visible and text state on its
// action. List menus are filled by the dispatcher (fillList) each time they
// are about to show. Beside it: the menu manager (popups of the command
// file), the shortcut manager (schemes of the command file, user shortcuts
// of the profile), the window manager (the run's registered windows) and the
// drag-and-drop handler.
#include <QAction>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "editor/Commands.h"
#include "editor_gui/CommandFile.h"

class QEvent;
class QMainWindow;
class QMenu;
class QObject;

namespace res {
class CProfile;
}

namespace bsc {

class CGuiResources;

// A command's action; it knows the command's name.
class CAction : public QAction {
 public:
  CAction(std::string name, const QString& text, QObject* parent);
  const std::string& commandName() const { return name_; }
  // The text of the command file, shown while the command's state has none.
  const QString& defaultText() const { return defaultText_; }
  // Adds the action to the menu; with `separatorBefore`, after a separator.
  void addToMenu(QMenu* menu, bool separatorBefore);

 private:
  std::string name_;
  QString defaultText_;
};

class CMenuManager {
 public:
  explicit CMenuManager(CCommandManager& commands) : commands_(commands) {}
  // Takes the popups of the command file.
  void setup();
  bool hasPopup(const std::string& name) const { return popups_.count(name) != 0; }
  // A new menu with the popup's actions (the caller deletes it); null for an
  // unknown popup.
  QMenu* createPopup(const std::string& name, QWidget* parent) const;

 private:
  CCommandManager& commands_;
  std::map<std::string, std::vector<std::string>> popups_;
};

// Shortcut schemes: "Default" (the command lines' shortcuts) and the schemes
// of the command file. The profile section "UserShortcuts" holds the user's
// own shortcuts (key: command name) over any scheme and, under the key
// "Scheme", the scheme in use.
class CShortcutManager {
 public:
  explicit CShortcutManager(CCommandManager& commands) : commands_(commands) {}
  void loadSchemes(const res::CProfile& profile);
  std::vector<std::string> schemes() const;
  const std::string& currentScheme() const { return current_; }
  void setCurrentScheme(const std::string& scheme) { current_ = scheme; }
  // The shortcut a command gets: the user's own, else the current scheme's,
  // else the default scheme's ("" for none).
  std::string shortcutOf(const std::string& command) const;
  // Every known command with its shortcut ("" for none), in name order.
  std::vector<std::pair<std::string, std::string>> shortcuts() const;
  // Gives every action its shortcut; with `windowWide`, the shortcuts work
  // anywhere in the window.
  void applyScheme(QWidget* window, bool windowWide);

 private:
  CCommandManager& commands_;
  std::string current_ = "Default";
  std::map<std::string, std::string> user_;
};

class CWindowManager {
 public:
  void registerWindow(QWidget* window);
  void unregisterWindow(QWidget* window);
  const std::vector<QWidget*>& windows() const { return windows_; }

 private:
  std::vector<QWidget*> windows_;
};

// The framework's drag-and-drop handler; this framework takes no drops.
class KDragDrop {
 public:
  KDragDrop(QWidget* owner, const CGuiResources& resources) : owner_(owner), resources_(resources) {}
  // Whether the handler consumed the event: never.
  bool notify(QObject* receiver, QEvent* event);

 private:
  QWidget* owner_;
  const CGuiResources& resources_;
};

// What the command manager keeps of the window: actions, list menus, the
// command file and the managers.
class CCommandUi {
 public:
  explicit CCommandUi(CCommandManager& commands, const CGuiResources& resources);
  ~CCommandUi();
  CCommandUi(const CCommandUi&) = delete;
  CCommandUi& operator=(const CCommandUi&) = delete;

  const CGuiResources& resources() const { return resources_; }
  const SCommandFile& file() const { return file_; }
  int style() const { return style_; }
  CMenuManager& menuManager() { return menus_; }
  CShortcutManager& shortcutManager() { return shortcuts_; }
  CWindowManager& windowManager() { return windows_; }

  // Reads the command file and makes the actions and menus in the window.
  bool load(QMainWindow* window, int style);
  CAction* makeAction(QWidget* window, const std::string& name, const std::string& text, bool checkable);
  CAction* action(const std::string& name) const;
  // The menu a list fills, by list name.
  QMenu* listMenu(const std::string& list) const;
  // Shows the states of the command manager on the actions.
  void showStates();

 private:
  QMenu* MenuFor(QMainWindow* window, const std::string& path);

  CCommandManager& commands_;
  const CGuiResources& resources_;
  SCommandFile file_;
  int style_ = 0;
  std::map<std::string, CAction*> actions_;
  std::map<std::string, QMenu*> menusByPath_;
  std::map<std::string, QMenu*> lists_;
  CMenuManager menus_;
  CShortcutManager shortcuts_;
  CWindowManager windows_;
};

// Gives the command manager its window side (replacing any earlier one).
CCommandUi& AttachWindowSide(CCommandManager& commands, const CGuiResources& resources);

}  // namespace bsc
