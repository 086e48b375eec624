// The command manager's window side: actions, menus, popups, shortcuts.
#include "editor_gui/CommandUi.h"

#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>

#include <algorithm>
#include <fstream>

#include "editor/Settings.h"
#include "editor/Streams.h"
#include "editor_gui/GuiResources.h"

namespace bsc {

namespace {

QString Q(const std::string& text) { return QString::fromStdString(text); }

constexpr const char* kUserShortcuts = "UserShortcuts";
constexpr const char* kSchemeKey = "Scheme";

}  // namespace

// The name doubles as the Qt object name, and the first text is kept so that showStates can return
// to it after a state has replaced it.
CAction::CAction(std::string name, const QString& text, QObject* parent) : QAction(text, parent), name_(std::move(name)), defaultText_(text) {
  setObjectName(Q(name_));
}

void CAction::addToMenu(QMenu* menu, bool separatorBefore) {
  if (menu == nullptr) return;
  if (separatorBefore) menu->addSeparator();
  menu->addAction(this);
}

// Copies the popup lists out of the command file, so it has to run after LoadCommands; before that
// the copy is empty and createPopup finds nothing.
void CMenuManager::setup() {
  if (CCommandUi* side = commands_.windowSide()) popups_ = side->file().popups;
}

// Builds a new menu on each call from the shared actions, so its entries carry the same state and
// shortcut as in the menu bar. An unknown popup gives nullptr, "-" gives a separator and a command
// without an action is left out. The menu belongs to `parent`; with a null parent the caller has
// to delete it.
QMenu* CMenuManager::createPopup(const std::string& name, QWidget* parent) const {
  const auto it = popups_.find(name);
  if (it == popups_.end()) return nullptr;
  auto* menu = new QMenu(parent);
  menu->setObjectName(Q(name));
  for (const std::string& command : it->second) {
    if (command == "-")
      menu->addSeparator();
    else if (CAction* action = commands_.GetCommandAction(command))
      menu->addAction(action);
  }
  return menu;
}

// Rebuilds the user's own keys from the profile. Only commands in the loaded file are looked up,
// so this has to follow LoadCommands. An entry that exists but is empty is still stored, and
// shortcutOf then answers it as "no key".
void CShortcutManager::loadSchemes(const res::CProfile& profile) {
  user_.clear();
  const CCommandUi* side = commands_.windowSide();
  if (side == nullptr) return;
  for (const auto& entry : side->file().entries)
    if (entry.kind == SMenuEntry::kCommand && profile.Has(kUserShortcuts, entry.name))
      user_[entry.name] = profile.StringGet(kUserShortcuts, entry.name);
  const std::string scheme = profile.StringGet(kUserShortcuts, kSchemeKey);
  // A scheme name that the command file does not know falls back to "Default".
  current_ = side->file().schemes.count(scheme) != 0 ? scheme : "Default";
}

std::vector<std::string> CShortcutManager::schemes() const {
  // "Default" leads the list even when the file defines no key for it; the loop skips it to avoid
  // a second entry.
  std::vector<std::string> names{"Default"};
  if (const CCommandUi* side = commands_.windowSide())
    for (const auto& [name, keys] : side->file().schemes)
      if (name != "Default") names.push_back(name);
  return names;
}

std::vector<std::pair<std::string, std::string>> CShortcutManager::shortcuts() const {
  std::vector<std::pair<std::string, std::string>> list;
  for (const std::string& command : commands_.names()) list.emplace_back(command, shortcutOf(command));
  return list;
}

// The first hit wins: the user's key, then the current scheme, then "Default". If the current
// scheme says nothing about "save" and "Default" has Ctrl+S, the answer is Ctrl+S; if the current
// scheme lists "save" with an empty key, the answer is empty and "Default" is not asked.
std::string CShortcutManager::shortcutOf(const std::string& command) const {
  if (const auto it = user_.find(command); it != user_.end()) return it->second;
  const CCommandUi* side = commands_.windowSide();
  if (side == nullptr) return {};
  for (const std::string& scheme : {current_, std::string("Default")}) {
    const auto found = side->file().schemes.find(scheme);
    if (found == side->file().schemes.end()) continue;
    if (const auto key = found->second.find(command); key != found->second.end()) return key->second;
  }
  return {};
}

void CShortcutManager::applyScheme(QWidget* window, bool windowWide) {
  (void)window;
  for (const std::string& name : commands_.names()) {
    CAction* action = commands_.GetCommandAction(name);
    if (action == nullptr) continue;
    // An empty string makes an empty key sequence, which also clears a key left from the scheme
    // applied before.
    action->setShortcut(QKeySequence(Q(shortcutOf(name))));
    action->setShortcutContext(windowWide ? Qt::WindowShortcut : Qt::WidgetWithChildrenShortcut);
  }
}

// A null window or one already registered is ignored, so one unregisterWindow call is enough to
// remove it.
void CWindowManager::registerWindow(QWidget* window) {
  if (window != nullptr && std::find(windows_.begin(), windows_.end(), window) == windows_.end())
    windows_.push_back(window);
}

void CWindowManager::unregisterWindow(QWidget* window) {
  windows_.erase(std::remove(windows_.begin(), windows_.end(), window), windows_.end());
}

bool KDragDrop::notify(QObject* receiver, QEvent* event) {
  (void)owner_, (void)resources_, (void)receiver, (void)event;
  return false;
}

CCommandUi::CCommandUi(CCommandManager& commands, const CGuiResources& resources)
    : commands_(commands), resources_(resources), menus_(commands), shortcuts_(commands) {}

CCommandUi::~CCommandUi() = default;

// Finds or builds the menu for a path, parents first: "File/Export" makes "File" in the menu bar
// and "Export" inside it, and a later "File/Import" reuses "File". The full path is the key, so
// equal last parts under different parents stay apart. An empty path gives nullptr, which load
// takes as "in no menu".
QMenu* CCommandUi::MenuFor(QMainWindow* window, const std::string& path) {
  if (path.empty()) return nullptr;
  if (const auto it = menusByPath_.find(path); it != menusByPath_.end()) return it->second;
  const auto slash = path.rfind('/');
  QMenu* menu = nullptr;
  if (slash == std::string::npos) {
    menu = window->menuBar()->addMenu(Q(path));
  } else {
    QMenu* parent = MenuFor(window, path.substr(0, slash));
    menu = parent->addMenu(Q(path.substr(slash + 1)));
  }
  menu->setObjectName(Q(path));
  menusByPath_[path] = menu;
  return menu;
}

bool CCommandUi::load(QMainWindow* window, int style) {
  style_ = style;
  std::vector<std::string> errors;
  std::ifstream in(resources_.commandsFile());
  if (!in) errors.push_back("cannot read " + resources_.commandsFile());
  // A stream that failed to open yields no lines, so file_ becomes empty and the loop below builds
  // nothing.
  file_ = ReadCommandFile(in, resources_.commandsFile(), errors);
  for (const std::string& error : errors) bsc::cerr << error << '\n';

  for (const SMenuEntry& entry : file_.entries) {
    // Menus appear in the order in which entries first name them, because they are made here while
    // walking the file.
    QMenu* menu = MenuFor(window, entry.menuPath);
    switch (entry.kind) {
      case SMenuEntry::kCommand: {
        CAction* action = makeAction(window, entry.name, entry.text, entry.checkable);
        if (!entry.icon.empty()) action->setIcon(QIcon(resources_.picture(entry.icon)));
        action->setIconText(style == 1 ? QString() : action->text());
        if (menu != nullptr) action->addToMenu(menu, false);
        break;
      }
      case SMenuEntry::kSeparator:
        if (menu != nullptr) menu->addSeparator();
        break;
      case SMenuEntry::kList: {
        if (menu == nullptr) break;
        QMenu* list = menu->addMenu(Q(entry.text));
        list->setObjectName(Q(entry.name));
        lists_[entry.name] = list;
        const std::string name = entry.name;
        CCommandManager* commands = &commands_;
        // The list menu is the connection's context, so the connection ends with it. The lambda
        // copies the name and holds a bare pointer to the manager, which has to outlive the menu.
        // Clearing first keeps entries from piling up each time the menu opens.
        QObject::connect(list, &QMenu::aboutToShow, list, [commands, name, list] {
          list->clear();
          if (CCommandDispatcher* dispatcher = commands->dispatcher()) dispatcher->fillList(name, list);
          // The generated entries show their state, never their registration text.
          commands->update();
        });
        break;
      }
    }
  }
  // False means that something was reported, not that nothing was loaded: the entries that parsed
  // have their menus and actions.
  return errors.empty();
}

// The one place where actions are made, for file and dynamic commands alike. A name that already
// has an action returns it unchanged, so the first text and checkable flag stay. The window owns
// the action; actions_ keeps only a pointer to it.
CAction* CCommandUi::makeAction(QWidget* window, const std::string& name, const std::string& text, bool checkable) {
  if (CAction* existing = action(name)) return existing;
  auto* action = new CAction(name, Q(text), window);
  action->setCheckable(checkable);
  actions_[name] = action;
  commands_.RegisterCommand(name);
  CCommandManager* commands = &commands_;
  QObject::connect(action, &QAction::triggered, action, [commands, name] { commands->execute(name); });
  return action;
}

CAction* CCommandUi::action(const std::string& name) const {
  const auto it = actions_.find(name);
  return it == actions_.end() ? nullptr : it->second;
}

QMenu* CCommandUi::listMenu(const std::string& list) const {
  const auto it = lists_.find(list);
  return it == lists_.end() ? nullptr : it->second;
}

void CCommandUi::showStates() {
  for (const auto& [name, action] : actions_) {
    const CCommandState state = commands_.state(name);
    action->setEnabled(state.enabled);
    // setChecked emits toggled but not triggered, so showing a state does not execute the command.
    if (action->isCheckable()) action->setChecked(state.checked);
    action->setVisible(state.visible);
    // The default text is set again when the state has none; otherwise an earlier state's text
    // would stay on the action.
    action->setText(state.text.empty() ? action->defaultText() : Q(state.text));
  }
}

// Has to run before LoadCommands, AddDynamicCommand or GetCommandAction, which answer false or
// nullptr without a window side. The manager is handed the object, and the hook refers to it, so
// that showStates runs when the manager reports an update.
CCommandUi& AttachWindowSide(CCommandManager& commands, const CGuiResources& resources) {
  auto side = std::make_shared<CCommandUi>(commands, resources);
  CCommandUi& result = *side;
  commands.windowSideSet(std::move(side));
  commands.setUpdatedHook([&result] { result.showStates(); });
  return result;
}

bool CCommandManager::LoadCommands(QMainWindow* window, int style) {
  if (windowSide_ == nullptr || window == nullptr) return false;
  return windowSide_->load(window, style);
}

CAction* CCommandManager::AddDynamicCommand(QWidget* window, const std::string& name, const std::string& menuText,
                                            const std::string& statusText, const std::string& category, bool flag) {
  (void)category;
  if (windowSide_ == nullptr) return nullptr;
  CAction* action = windowSide_->makeAction(window, name, menuText, false);
  action->setStatusTip(Q(statusText));
  action->setVisible(flag);
  return action;
}

CAction* CCommandManager::GetCommandAction(const std::string& name) const {
  return windowSide_ == nullptr ? nullptr : windowSide_->action(name);
}

}  // namespace bsc
