// The dock view: the editor's four docking windows and their commands.
#include "symedit/DockView.h"

#include <QGuiApplication>
#include <QMainWindow>
#include <QScreen>
#include <QToolBar>

#include "cpp/strings.h"
#include "editor/Commands.h"
#include "editor/Document.h"
#include "editor/Instance.h"
#include "editor/Settings.h"
#include "editor_gui/DocumentView.h"
#include "editor_gui/GuiResources.h"
#include "editor_gui/Windows.h"
#include "symedit/SymbolsEditor.h"
#include "widgets/dock_area.h"

namespace symedit {

namespace {

// Places four named windows in a dock area that is the main window's central widget, and saves and
// restores their arrangement as text lines in a profile section. CDockView is a thin front that
// forwards to Impl, which is both the dock area and a command target. createWindows has to run
// after construction and before a layout is restored, because layout lines refer to windows by the
// names given there. Commands reach Impl through its entry table, and focus changes go from it to
// the instance's dispatcher and on to a refresh of the commands.
constexpr const char* kConsole = "Console";
constexpr const char* kProperties = "Properties";
constexpr const char* kPins = "Pins";
constexpr const char* kSymbol = "Symbol";
constexpr int kGeometry = 0;
constexpr int kMaximized = 1;

// Builds one layout line from a name, a rectangle and a path. Line("Pins", 0, 0, 250, 532, "02")
// gives "Pins,1,0 0 250 532,Docked,02": commas part the fields and spaces part the four numbers
// inside the rectangle.
std::string Line(const char* name, int x, int y, int w, int h, const char* path) {
  return std::string(name) + ",1," + std::to_string(x) + " " + std::to_string(y) + " " + std::to_string(w) + " " +
         std::to_string(h) + ",Docked," + path;
}

}  // namespace

// Splits the area into a left quarter and a right part, each cut at about two thirds of the
// height. The divisions are whole-number ones, so the order of the operations matters: for 1000 by
// 800, Pins gets 250 by 532 and Properties starts at y 532, while Symbol gets 750 by 533 and
// Console starts at y 533. Within a column the lower window starts exactly where the upper one
// ends, so change both expressions together.
std::vector<std::string> DefaultDockLines(int w, int h) {
  return {Line(kPins, 0, 0, w / 4, 2 * (h / 3), "02"), Line(kSymbol, w / 4, 0, 3 * (w / 4), (2 * h) / 3, "12"),
          Line(kProperties, 0, 2 * (h / 3), w / 4, h / 3, "03"), Line(kConsole, w / 4, (2 * h) / 3, 3 * (w / 4), h / 3, "13")};
}

class CDockView::Impl : public qtu::KDockArea, public bsc::CCommandTargetImpl<CDockView::Impl> {
 public:
  // The slot is a pointer to a pointer, kept here and not read until createWindows. The base
  // classes receive the main window and this object before any member is set.
  Impl(QMainWindow* mainWindow, pfd::IStatusBar** statusBarSlot)
      : qtu::KDockArea(mainWindow),
        bsc::CCommandTargetImpl<Impl>(this),
        mainWindow_(mainWindow),
        statusBarSlot_(statusBarSlot) {
    show();
    // QMainWindow takes ownership of its central widget, so from here on the main window may
    // delete this object; ~CDockView allows for that.
    mainWindow_->setCentralWidget(this);
    if (CSeInstance* instance = CSeInstance::get()) instance->commandsDispatcherGet().RegisterCommandTarget("dockviewarea", this);
    using Entry = SEntry0;
    // Toggle entries pair an action with an updater that reports the check mark. The Activate
    // entries below have an action alone.
    addEntry("ToggleConsoleView", std::make_shared<Entry>(&Impl::ToggleConsole, &Impl::UpdateConsole));
    addEntry("TogglePropertiesView", std::make_shared<Entry>(&Impl::ToggleProperties, &Impl::UpdateProperties));
    addEntry("TogglePinsView", std::make_shared<Entry>(&Impl::TogglePins, &Impl::UpdatePins));
    addEntry("ToggleSymbolsView", std::make_shared<Entry>(&Impl::ToggleSymbols, &Impl::UpdateSymbols));
    addEntry("ResetWindows", std::make_shared<Entry>(&Impl::resetWindows, &Impl::Enable));
    addEntry("ActivatePinsView", std::make_shared<Entry>(&Impl::ActivatePins));
    addEntry("ActivateSymbolView", std::make_shared<Entry>(&Impl::ActivateSymbol));
    addEntry("ActivateConsole", std::make_shared<Entry>(&Impl::ActivateConsole));
  }

  ~Impl() override {
    // The name has to match the one registered in the constructor. The instance is fetched again
    // because it may already be gone when the window is torn down.
    if (CSeInstance* instance = CSeInstance::get()) instance->commandsDispatcherGet().UnregisterCommandTarget("dockviewarea");
  }

  // Needs a live instance, which is not tested here. The status bar slot is read once, at this
  // moment, so the console gets the pointer the slot holds now; a later change of the slot does
  // not pass through this argument.
  void createWindows() {
    CSeInstance& instance = *CSeInstance::get();
    portList_ = new CPortList(instance);
    symbolsEditor_ = new CSESymbolsEditor();
    console_ = new CConsole(instance, statusBarSlot_ == nullptr ? nullptr : *statusBarSlot_);
    properties_ = new CPropertiesWnd(instance);
    addWindow(kPins, portList_, 0);
    addWindow(kProperties, properties_, 0);
    addWindow(kSymbol, symbolsEditor_, 0);
    addWindow(kConsole, console_, 0);
  }

  // Uses the main window's size at the time of the call, so the same command gives other
  // rectangles after a resize.
  void resetWindows() {
    restoreLayout(DefaultDockLines(mainWindow_->width(), mainWindow_->height()));
  }

  // The saved lines over the default arrangement: without one line that reads
  // it is the default, and a window that no saved line places keeps its
  // default place, so no window is lost for good.
  void restoreSaved(const std::string& section) {
    resetWindows();
    CSeInstance* instance = CSeInstance::get();
    if (instance == nullptr) return;
    std::vector<std::string> lines;
    // Keys are read as "0", "1", "2" and so on up to the first empty value. With keys 0, 1 and 3
    // present, two lines are read and key 3 is not reached; save writes its keys without gaps to
    // suit this.
    for (int key = 0;; ++key) {
      const std::string line = instance->profileGet().StringGet(section, std::to_string(key), "");
      if (line.empty()) break;
      lines.push_back(line);
    }
    if (!lines.empty()) restoreLayout(lines, DefaultDockLines(mainWindow_->width(), mainWindow_->height()));
  }

  // Writes the geometry and the maximized flag to the gui configuration, the layout lines to the
  // section and each toolbar's own settings to the profile. Without an instance nothing is
  // written.
  void save(const std::string& section) {
    CSeInstance* instance = CSeInstance::get();
    if (instance == nullptr) return;
    res::CProfile& profile = instance->profileGet();
    res::CConfiguration& gui = guiConfig::GetMutable(profile);
    gui.RectSet(kGeometry, mainWindow_->geometry());
    gui.BoolSet(kMaximized, mainWindow_->isMaximized());
    std::vector<std::string> lines;
    saveLayout(lines);
    // The lines replace the whole section: a line of an older, longer save
    // would otherwise be read again after them at every start.
    std::vector<std::pair<std::string, std::string>> values;
    for (std::size_t key = 0; key < lines.size(); ++key) values.emplace_back(std::to_string(key), lines[key]);
    profile.SectionReplace(section, values);
    // Looks at direct children alone. The comparison ignores case, so Qt's own class name
    // "QToolBar" matches, and a subclass that declares no meta-object of its own reports that name
    // too. The cast then picks out the toolbars that can write a configuration.
    for (QToolBar* toolbar : mainWindow_->findChildren<QToolBar*>(Qt::FindDirectChildrenOnly))
      if (cpp::CompareNoCase(std::string(toolbar->metaObject()->className()), std::string("QToolbar")) == 0)
        if (auto* own = dynamic_cast<bsc::CToolbar*>(toolbar)) own->writeConfiguration(profile);
  }

  void restoreGeometry() {
    CSeInstance* instance = CSeInstance::get();
    if (instance == nullptr) return;
    const res::CConfiguration& gui = guiConfig::GetMutable(instance->profileGet());
    mainWindow_->setGeometry(gui.RectGet(kGeometry));
    // Caps the window at the size of the whole virtual desktop. Qt shrinks a window that exceeds a
    // new maximum, so a rectangle saved on a larger desktop is cut down here.
    if (const QScreen* screen = QGuiApplication::primaryScreen()) mainWindow_->setMaximumSize(screen->virtualSize());
    // Both branches also make the window visible. The normal rectangle is set beforehand, and
    // maximizing comes on top of it.
    if (gui.BoolGet(kMaximized))
      mainWindow_->showMaximized();
    else
      mainWindow_->showNormal();
    mainWindow_->setFocus();
  }

  // Public way in to the protected override, for CDockView. The override ignores its string, so an
  // empty one will do.
  void FocusMoved() { focusChanged({}); }

  // Null until createWindows has run; the accessors of CDockView pass that null on to their
  // callers.
  CSESymbolsEditor* symbolsEditor_ = nullptr;
  CPortList* portList_ = nullptr;

 protected:
  // The instance's dispatcher is asked first. If it ends up without a focused target and a view is
  // current, that view's document dispatcher is told as well. The commands are refreshed last, so
  // that their states are worked out against the new target.
  void focusChanged(const std::string&) override {
    CSeInstance* instance = CSeInstance::get();
    if (instance == nullptr) return;
    bsc::CCommandDispatcher& dispatcher = instance->commandsDispatcherGet();
    dispatcher.FocusChanged();
    if (dispatcher.focusedTarget() == nullptr && symbolsEditor_ != nullptr && symbolsEditor_->currentView())
      symbolsEditor_->currentView()->GetSymeditDocument()->commandsDispatcherGet().FocusChanged();
    NotifyCommands();
  }

 private:
  static void NotifyCommands() {
    CSeInstance* instance = CSeInstance::get();
    if (bsc::CCommandManager* commands = instance == nullptr ? nullptr : instance->commandsManagerGet()) commands->update();
  }

  void ToggleConsole() { toggleWindow(kConsole); }
  void ToggleProperties() { toggleWindow(kProperties); }
  void TogglePins() { toggleWindow(kPins); }
  void ToggleSymbols() { toggleWindow(kSymbol); }
  // The check mark is read from the dock area on each query and not kept in a flag, so it also
  // follows a window that was shown or hidden by other means than these commands.
  void Checked(const char* name, bsc::CCommandState& state) {
    state.enabled = true;
    state.checked = isWindowVisible(name);
  }
  void UpdateConsole(bsc::CCommandState& state) { Checked(kConsole, state); }
  void UpdateProperties(bsc::CCommandState& state) { Checked(kProperties, state); }
  void UpdatePins(bsc::CCommandState& state) { Checked(kPins, state); }
  void UpdateSymbols(bsc::CCommandState& state) { Checked(kSymbol, state); }
  void Enable(bsc::CCommandState& state) { state.enabled = true; }
  // Unlike a toggle, this asks for the visible state outright, so running it twice leaves the
  // window shown. The refresh then brings the check mark of the matching toggle up to date.
  void ActivatePins() {
    setWindowVisible(kPins, true);
    NotifyCommands();
  }
  void ActivateSymbol() {
    setWindowVisible(kSymbol, true);
    NotifyCommands();
  }
  void ActivateConsole() {
    setWindowVisible(kConsole, true);
    NotifyCommands();
  }

  QMainWindow* mainWindow_;
  // May be null, in which case the console is created without a status bar.
  pfd::IStatusBar** statusBarSlot_;
  CConsole* console_ = nullptr;
  CPropertiesWnd* properties_ = nullptr;
};

// area_ is set from impl_, so the class has to declare impl_ first: members are initialized in
// declaration order.
CDockView::CDockView(QMainWindow* mainWindow, pfd::IStatusBar** statusBarSlot)
    : impl_(new Impl(mainWindow, statusBarSlot)), area_(impl_) {}

CDockView::~CDockView() {
  // The main window deletes its central widget along with itself, so the delete depends on area_
  // and is not unconditional. CMainWindow destroys its Impl first, while the widget still exists.
  if (area_) delete impl_;
}

qtu::KDockArea& CDockView::area() { return *impl_; }
void CDockView::createWindows() { impl_->createWindows(); }
CSESymbolsEditor* CDockView::symbolsEditor() const { return impl_->symbolsEditor_; }
IPortList* CDockView::portList() const { return impl_->portList_ == nullptr ? nullptr : impl_->portList_->get_access(); }
void CDockView::restoreMainWindowGeometry() { impl_->restoreGeometry(); }
void CDockView::restoreLayout(const std::string& section) { impl_->restoreSaved(section); }
void CDockView::saveLayout(const std::string& section) { impl_->save(section); }
void CDockView::resetWindows() { impl_->resetWindows(); }
void CDockView::focusChanged() { impl_->FocusMoved(); }

}  // namespace symedit
