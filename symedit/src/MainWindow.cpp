// The main window and its Impl: host, notifications, caption, timers and
// the close sequence.
#include "symedit/MainWindow.h"

#include <QApplication>
#include <QCloseEvent>
#include <QFocusEvent>
#include <QStatusBar>
#include <QTimer>

#include <filesystem>
#include <iostream>

#include "cpp/path.h"
#include "cpp/strings.h"
#include "cpp/value_holder.h"
#include "edif/document.h"
#include "editor/Document.h"
#include "editor/FileMode.h"
#include "editor/Instance.h"
#include "editor/Interpreter.h"
#include "editor/Library.h"
#include "editor/Notify.h"
#include "editor/Settings.h"
#include "editor/ForeignKeys.h"
#include "editor/Streams.h"
#include "editor_gui/CommandUi.h"
#include "editor_gui/Dialogs.h"
#include "editor_gui/DocumentView.h"
#include "editor_gui/GuiResources.h"
#include "symedit/CommandLine.h"
#include "symedit/DockView.h"
#include "symedit/MainWindowCommands.h"
#include "symedit/Preferences.h"
#include "symedit/Program.h"
#include "symedit/StatusBarSets.h"
#include "symedit/SymbolOpening.h"
#include "symedit/SymbolsEditor.h"
#include "symedit/ToolbarAccess.h"
#include "widgets/application.h"
#include "widgets/connector.h"
#include "widgets/message_box.h"

namespace symedit {

namespace {

// Ties the editor together: one Impl object acts as host, command target, toolbar access and
// listener to the instance and its active document, and the window class forwards to it.
// Construction wires timers, commands, toolbars and status bars in a fixed order and creates the
// docked windows last. Notifications lead to a new caption and refreshed commands. A shared busy
// counter holds back closing and autosave while work is under way. Command lines open symbols
// through CSymbolOpening, and closing asks about unsaved work, stores the layout and then closes
// the documents one by one.
constexpr const char* kTitle = "Symbol Editor";
constexpr const char* kDockSection = "SymeditDockableWindows";
// These numbers are keys into configurations, not values: the tips timer, for one, takes its
// interval from the entry at kGuiTipsInterval. Changing one makes the code read another entry of a
// stored profile.
constexpr int kGuiCommandStyle = 3;
constexpr int kGuiTipsInterval = 4;
constexpr int kGuiMessagesRect = 5;
constexpr int kShowErrors = 8;
constexpr int kShowWarnings = 9;
// Period of the Tcl timer in milliseconds, the unit of QTimer::start, so the interpreter is
// serviced about ten times a second.
constexpr int kTclService = 100;

// Dereferences without a test, so it is for code that runs while the instance lives. The
// destructors and onCommandLine call CSeInstance::get() themselves and test it.
CSeInstance& Instance() { return *CSeInstance::get(); }

}  // namespace

// Other objects hold plain pointers to this one (the instance, the active document, the
// dispatcher), so it can't be copied and its destructor has to undo each registration.
class CMainWindow::Impl : public CStatusBarImplCallback,
                          public CMainWindowCommands,
                          public IDocumentNotify,
                          public notify::IInstanceNotify,
                          public IHost,
                          public IToolbarAccess,
                          public IOpeningView,
                          private boost::noncopyable {
 public:
  // Bases are built before members, so CMainWindowCommands receives a reference to an
  // autosaveTimer_ that does not exist yet; its constructor may keep the reference but not use the
  // timer. dockView_ gets the address of currentStatusBar_, through which it later reads the
  // status bar that is current.
  explicit Impl(CMainWindow* owner)
      : CMainWindowCommands(*owner, *this, autosaveTimer_),
        owner_(owner),
        resources_(Instance().installDirGet()),
        dockView_(owner, &currentStatusBar_),
        dragDrop_(owner, resources_),
        connector_(this) {
    CSeInstance& instance = Instance();
    bsc::CCommandManager* commands = instance.commandsManagerGet();
    // side_ stays null when there is no command manager, hence the tests on it here and in the
    // destructor.
    if (commands != nullptr) side_ = &bsc::AttachWindowSide(*commands, resources_);
    if (side_ != nullptr) side_->windowManager().registerWindow(owner_);
    instance.registerNotify(this);

    res::CProfile& profile = instance.profileGet();
    const res::CConfiguration& gui = guiConfig::GetMutable(profile);
    const res::CConfiguration& view = SymbolConfig::GetMutable(profile);
    // The leading "2" is what Qt's SIGNAL macro puts before a signature to mark it as a signal;
    // the string is matched at run time, not by the compiler.
    connector_.connect(&tipsTimer_, "2timeout()", &Impl::TipsStep);
    connector_.connect(&autosaveTimer_, "2timeout()", &Impl::AutosaveTick);
    connector_.connect(&tclTimer_, "2timeout()", &Impl::TclService);
    tipsTimer_.start(gui.IntGet(kGuiTipsInterval));
    RestartAutosaveTimer(view, autosaveTimer_);
    tclTimer_.start(kTclService);

    // The commands and their menus; the command table of the window itself.
    const int style = cpp::CompareNoCase(gui.StringGet(kGuiCommandStyle), std::string("standard")) == 0 ? 0 : 1;
    if (commands != nullptr) commands->LoadCommands(owner_, style);
    registerCommands();
    instance.hostSet(this);

    instance.commandsDispatcherGet().RegisterCommandTarget("mainframe", this);
    // The toolbars are built from the command manager, so LoadCommands has to come before this.
    if (commands != nullptr) resources_.loadToolbars(*owner_, *commands, profile, style);
    if (side_ != nullptr) {
      side_->menuManager().setup();
      side_->shortcutManager().loadSchemes(profile);
      // Applies a scheme to the window, which needs the schemes loaded on the line before.
      side_->shortcutManager().applyScheme(owner_, true);
    }
    // sets_ and toolbarAccess_ are null up to here, while the host and toolbar methods use them
    // without a test. The timers already run, but a timeout is delivered by the event loop and so
    // does not interrupt this constructor.
    sets_ = std::make_unique<CStatusBarSets>(*owner_->statusBar(), resources_);
    toolbarAccess_ = std::make_unique<CToolbarAccess>(resources_);
    owner_->setWindowIcon(QIcon(resources_.picture("symedit.png", true)));
    currentStatusBar_ = nullptr;
    updateCaption();
    // Comes last because the new windows may call back into the host. The console reads
    // currentStatusBar_ through the slot during this call and finds the null set just above.
    dockView_.createWindows();
  }

  ~Impl() override {
    // Stopping the timers first makes sure that no tick reaches an object that is partly taken
    // down.
    tipsTimer_.stop();
    autosaveTimer_.stop();
    tclTimer_.stop();
    CSeInstance* instance = CSeInstance::get();
    if (instance != nullptr) {
      // The active document is the one that holds a registration, since the two active-document
      // notifications move it along at each change.
      if (CSeDocument* active = instance->getActiveDocument()) active->unregisterNotify(this);
      instance->unregisterNotify(this);
      instance->commandsDispatcherGet().UnregisterCommandTarget("mainframe");
      // Another host may have been set in the meantime; it is left in place.
      if (instance->hostGet() == this) instance->hostSet(nullptr);
    }
    if (side_ != nullptr) side_->windowManager().unregisterWindow(owner_);
    errorScope_.reset();
  }

  // --- the host
  pfd::IStatusBar* createStatusBar() override { return sets_->createSet(); }
  void* hostSlot2(void*) override { return nullptr; }
  QPixmap hostIcon() override { return owner_->windowIcon().pixmap(32, 32); }
  bool hostSlot4(void*) override { return false; }
  void setHostCaption(const std::string& caption) override { owner_->setWindowTitle(QString::fromStdString(caption)); }
  void* hostSlot6() override { return nullptr; }
  void* hostSlot7() override { return nullptr; }

  // Opens a new view, fills its document with one new symbol and makes that symbol active. An
  // empty name falls back to the document's own name. The view has to exist first, because the
  // document is reached through it.
  bool addSymbol(void*, const std::string& name) override {
    CBusyScope busy(*this);
    CSESymbolsEditor& editor = *dockView_.symbolsEditor();
    pfd::IStatusBar* set = createStatusBar();
    const int index = editor.addView(set, this);
    CSeDocument& document = *editor.viewAt(index)->GetSymeditDocument();
    auto symbol = std::make_shared<edif::CSymbol>(name.empty() ? document.NameGet() : name);
    // The name is copied before the move on the next line, which leaves the shared pointer empty.
    const std::string symbolName = symbol->NameGet();
    document.addSymbol(std::move(symbol));
    document.activeSymbolGet().SetActiveSymbol(symbolName);
    editor.activateView(index, 0);
    editor.refresh();
    Instance().notifyGet().Notify(kSymAdded, cpp::value_ptr(new cpp::value_holder<std::string>(document.NameGet()), false));
    document.commandsDispatcherGet().FocusChanged();
    updateCaption();
    RefreshCommands();
    return true;
  }

  bool activateSymbol(const std::string& name, int variant) override {
    CSESymbolsEditor& editor = *dockView_.symbolsEditor();
    const int index = editor.indexOfView(name);
    // An index at or past the view count means that no view has this name: with three views, 0 to
    // 2 are hits and 3 is a miss.
    if (index >= editor.viewCount()) return false;
    editor.activateView(index, variant);
    return true;
  }

  // Closes without asking about unsaved changes; close() puts that question before it gets to
  // closing documents. The name finds the view, and the files are then looked up by the document's
  // partition and active symbol.
  bool closeSymbol(const std::string& name, void*) override {
    CSESymbolsEditor& editor = *dockView_.symbolsEditor();
    const int index = editor.indexOfView(name);
    if (index >= editor.viewCount()) return false;
    CBusyScope busy(*this);
    CSeInstance& instance = Instance();
    CSeDocument& document = *editor.viewAt(index)->GetSymeditDocument();
    const std::string& library = instance.libDefaultPathGet();
    // A copy, taken while the document exists. The Tcl command, the backup and the lock are all
    // dealt with before removeView, after which the document reference must not be used.
    const std::string symbol = document.activeSymbolGet().GetActiveSymbol();
    fire_lm_on_close_tcl_command(document, library, document.PartitionGet(), symbol);
    // The backup lives in a folder of its own, which goes with it.
    const std::filesystem::path backup = get_backup_file(library, document);
    // With an error code the filesystem calls report failure instead of throwing, so a backup that
    // can't be removed does not stop the close.
    std::error_code ignored;
    if (std::filesystem::exists(backup, ignored)) std::filesystem::remove_all(backup.parent_path(), ignored);
    const std::string file = prepare_symbol_file(library, document.PartitionGet(), symbol);
    // A lock that can't be removed is reported on the error stream, and the view is closed all the
    // same.
    if (!unlock_symbol(file)) std::cerr << "unable to remove lock for symbol : " << file << std::endl;
    editor.removeView(index);
    return true;
  }

  bool hostSlot11(void*) override { return false; }
  IPortList* portListAccess() override { return dockView_.portList(); }
  // Hands out this object, not toolbarAccess_. The methods below pass each call on, so callers
  // hold a pointer that does not depend on when the inner object is created.
  IToolbarAccess* toolbarAccess() override { return this; }

  // --- the toolbars' combo boxes and labels
  bool registerComboCallback(const std::string& c, IComboCallback* cb) override {
    return toolbarAccess_->registerComboCallback(c, cb);
  }
  void setComboEnabled(const std::string& c, bool on) override { toolbarAccess_->setComboEnabled(c, on); }
  void setComboText(const std::string& c, const std::string& t) override { toolbarAccess_->setComboText(c, t); }
  void setComboCurrentItem(const std::string& c, int i) override { toolbarAccess_->setComboCurrentItem(c, i); }
  void setComboEditable(const std::string& c, bool on) override { toolbarAccess_->setComboEditable(c, on); }
  void clearCombo(const std::string& c) override { toolbarAccess_->clearCombo(c); }
  void addComboItems(const std::string& c, const std::vector<std::string>& t) override {
    toolbarAccess_->addComboItems(c, t);
  }
  void insertComboItemFirst(const std::string& c, const std::string& t) override {
    toolbarAccess_->insertComboItemFirst(c, t);
  }
  std::string comboText(const std::string& c) override { return toolbarAccess_->comboText(c); }
  void setLabelEnabled(const std::string& l, bool on) override { toolbarAccess_->setLabelEnabled(l, on); }
  void setLabelText(const std::string& l, const std::string& t) override { toolbarAccess_->setLabelText(l, t); }

  // --- the status-bar sets
  void statusBarActivated(int index) override {
    sets_->statusBarActivated(index);
    currentStatusBar_ = sets_->current();
  }
  void panelsChanged(int index) override { sets_->panelsChanged(index); }
  void messageChanged(int index) override { sets_->messageChanged(index); }
  void tipsChanged(int index) override { sets_->tipsChanged(index); }
  void panelRemoved(QLabel* label) override { sets_->panelRemoved(label); }

  // --- instance notifications
  void NotifyActiveDocumentWillChange() override {
    if (CSeDocument* active = Instance().getActiveDocument()) active->unregisterNotify(this);
  }
  void NotifyActiveDocumentChanged() override {
    if (CSeDocument* active = Instance().getActiveDocument()) active->registerNotify(this);
    updateCaption();
    RefreshCommands();
  }
  // The configuration file beside the library is written for parent value 2 alone; other values
  // stop after the change is applied.
  void NotifyConfigurationChanged() override {
    CSeInstance& instance = Instance();
    ApplyConfigurationChanged(instance);
    if (instance.parentGet() == 2)
      save_lm_config(instance.profileGet(), "", get_config_file(instance.libDefaultPathGet()));
  }
  // Shows collected messages in one dialog. If gaher_errors_warnings reports true for the
  // interpreter, it returns before taking anything, so the messages stay where they are for the
  // scope.
  void NotifyErrorsAndWarningsCollected() override {
    tcl::IInterpreter* interpreter = Instance().tclGet();
    if (interpreter == nullptr || bsc::CErrorsMessagesAutoScope::gaher_errors_warnings(*interpreter)) return;
    std::vector<std::string> errors = interpreter->TakeErrors();
    std::vector<std::string> warnings = interpreter->TakeWarnings();
    res::CProfile& profile = Instance().profileGet();
    const res::CConfiguration& general = symeditGeneralConfig::GetMutable(profile);
    // Filtering comes after both lists are taken. With two errors, three warnings and warnings
    // switched off, the dialog shows the two errors and the three warnings are dropped.
    if (!general.BoolGet(kShowErrors)) errors.clear();
    if (!general.BoolGet(kShowWarnings)) warnings.clear();
    if (errors.empty() && warnings.empty()) return;
    res::CConfiguration& gui = guiConfig::GetMutable(profile);
    QRect place;
    // The dialog opens at the stored rectangle and hands back its final one in place, which is
    // stored under the same key for the next time.
    bsc::showErrorsAndWarnings(qtu::dialogParent(owner_), kTitle, errors, warnings, gui.RectGet(kGuiMessagesRect), place);
    gui.RectSet(kGuiMessagesRect, place);
  }

  // --- document notifications
  void NotifySymbolSwitched() override {
    dockView_.symbolsEditor()->refresh();
    updateCaption();
  }
  // Tells Tcl about the rename, then works on the lock files. Without an active document the
  // partition is empty and the Tcl command is skipped, but the file steps still run with the empty
  // partition.
  void NotifySymbolRenamed(const std::string& newName, const std::string& oldName) override {
    dockView_.symbolsEditor()->refresh();
    CSeInstance& instance = Instance();
    CSeDocument* document = instance.getActiveDocument();
    const std::string& library = instance.libDefaultPathGet();
    const std::string partition = document == nullptr ? std::string() : document->PartitionGet();
    if (document != nullptr) fire_lm_on_rename_tcl_command(*document, library, oldName, newName, partition);
    updateCaption();
    // The lock moves with the name.
    const std::string oldFile = prepare_symbol_file(library, partition, oldName);
    const std::string newFile = prepare_symbol_file(library, partition, newName);
    std::error_code ignored;
    // Renaming A to B unlocks A's file if it exists and is locked, and locks B's file if it
    // exists. A symbol with no file on disk under the new name gets no lock here.
    if (std::filesystem::exists(oldFile, ignored) && is_symbol_locked(oldFile)) unlock_symbol(oldFile);
    if (std::filesystem::exists(newFile, ignored)) lock_symbol(newFile);
  }
  void NotifyModifiedFlagChanged() override { updateCaption(); }
  void NotifyStartExecuting() override {
    // Ends an earlier scope before the next one is built. Assigning alone would construct the new
    // scope while the old one is still alive, and the two would overlap.
    errorScope_.reset();
    if (tcl::IInterpreter* interpreter = Instance().tclGet())
      errorScope_ = std::make_shared<bsc::CErrorsMessagesAutoScope>(Instance().notifyGet(), *interpreter);
  }
  void NotifyFinishExecuting() override { errorScope_.reset(); }

  // --- the window's own operations
  std::string caption() const {
    CSeInstance& instance = Instance();
    const int parent = instance.parentGet();
    const CSeDocument* document = instance.getActiveDocument();
    const std::string library =
        instance.libDefaultPathGet().empty()
            ? std::string()
            : "Library : " + std::filesystem::path(instance.libDefaultPathGet()).parent_path().string();
    std::string part;
    if (document == nullptr) {
      if (parent != 0) part = library;
    } else if (parent == 0) {
      part = document->FileNameGet().empty() ? document->activeSymbolGet().GetActiveSymbol() : document->FileNameGet();
      // The star also marks a document that has no file name or was not added yet, not just a
      // modified one. The branch below leaves out the file name test.
      if (document->modified() || document->FileNameGet().empty() || !document->AddedFlagGet()) part += " *";
    } else {
      const std::string partition = document->PartitionGet().empty() ? "" : "Partition : " + document->PartitionGet();
      const std::string& name = document->activeSymbolGet().GetActiveSymbol();
      const std::string symbol = name.empty() ? "" : "Symbol : " + name;
      // Adds the dash after a part that has text, so an empty library or partition leaves no stray
      // separator.
      auto sep = [](const std::string& x) { return x.empty() ? std::string() : std::string(" - "); };
      part = library + sep(library) + partition + sep(partition) + symbol;
      if (document->modified() || !document->AddedFlagGet()) part += " *";
    }
    return part.empty() ? kTitle : std::string(kTitle) + " - " + part;
  }
  void updateCaption() { owner_->setWindowTitle(QString::fromStdString(caption())); }

  // Sees application events before their receivers do. Focus that arrives because the window was
  // activated is not forwarded; moves between widgets are. Without open documents the drag and
  // drop helper is skipped, and false lets Qt deliver the event as usual.
  bool filterEvent(QObject* receiver, QEvent* event) {
    if (event->type() == QEvent::FocusIn &&
        static_cast<QFocusEvent*>(event)->reason() != Qt::ActiveWindowFocusReason)
      owner_->forwardFocusChange();
    if (Instance().documentsGet().count() == 0) return false;
    return dragDrop_.notify(receiver, event);
  }

  // Each refusal ignores the event and returns, which leaves the window open. The points of
  // refusal (busy, Cancel, a save that did not succeed) all come before the layout is stored and
  // the first document is closed, so a refused close changes neither.
  void close(QCloseEvent* event) {
    if (busy_ != 0) {
      event->ignore();
      return;
    }
    CSESymbolsEditor* editor = dockView_.symbolsEditor();
    if (editor != nullptr) {
      CSeInstance& instance = Instance();
      bool unsaved = false;
      // One document is enough to bring up the question: either it is modified or its added flag
      // is not set.
      for (const CSeDocument* document : instance.documentsGet().documents())
        unsaved = unsaved || document->modified() || !document->AddedFlagGet();
      if (unsaved) {
        qtu::MessageBoxSpec box;
        box.parent = owner_;
        box.icon = QMessageBox::Warning;
        box.caption = kTitle;
        box.text = "Some symbols are unsaved.\nDo you want to save them?";
        box.buttons = {"&Yes", "&No", "Cancel"};
        box.defaultButton = 0;
        box.escapeButton = 2;
        const int answer = qtu::showMessageBox(box);
        // Buttons count from 0, so Yes is 0 and No is 1. Cancel, Escape (button 2) and any other
        // value keep the window open.
        if (answer != 0 && answer != 1) {
          event->ignore();
          return;
        }
        if (answer == 0) {
          CBusyScope busy(*this);
          if (!SaveAllSymbolsWithDialog(owner_, instance.parentGet())) {
            event->ignore();
            return;
          }
        }
      }
      // Saved while the views and docked windows are still there, and before the loop below starts
      // to take them away.
      owner_->saveDockLayout();
      while (instance.documentsGet().count() != 0) {
        CBusyScope busy(*this);
        const std::size_t before = instance.documentsGet().count();
        // The close command works on the active document, so one is chosen by name when none is
        // active.
        if (instance.getActiveDocument() == nullptr) {
          const std::string first = instance.documentsGet().documents().front()->NameGet();
          instance.setActiveDocument(first, 0);
        }
        exec_symedit_closesymbol_active();
        // Each pass has to lower the count. If it was 3 before and is still 3 after, another pass
        // would do no better and the loop would not end.
        if (instance.documentsGet().count() == before) break;  // nothing would close it
      }
      instance.commandsDispatcherGet().FocusChanged();
    }
    event->accept();
  }

  // --- what the symbol opening asks of the window
  void raiseBusy() override { ++busy_; }
  void lowerBusy() override { --busy_; }
  std::string currentViewName() override {
    const auto view = dockView_.symbolsEditor()->currentView();
    return view ? view->name() : std::string();
  }
  // The result of activateSymbol is dropped, so a name without a view leaves the current view as
  // it is.
  void showView(const std::string& name) override { activateSymbol(name, 0); }

  CDockView& dockView() { return dockView_; }
  QTimer& autosaveTimer() { return autosaveTimer_; }
  int busy_ = 0;
  // Set while a "-x" command line closes the windows. The save question runs an event loop of its
  // own, during which a second such line can arrive; the flag keeps it from starting another close
  // inside the first.
  bool closing_ = false;

 private:
  void TipsStep() { sets_->tipsStep(); }
  // Gives the interpreter a regular turn from the event loop; a tick without an interpreter does
  // nothing.
  void TclService() {
    if (tcl::IInterpreter* interpreter = Instance().tclGet()) interpreter->Service();
  }
  // The backups of modified symbols, written while nothing else runs.
  void AutosaveTick() {
    CSESymbolsEditor* editor = dockView_.symbolsEditor();
    // The editor is tested before its view widget is asked for. The autosave setting is read on
    // each tick, so switching it off takes effect at the next one even if the timer still runs.
    if (Instance().documentsGet().count() == 0 || editor == nullptr || editor->currentViewWidget() == nullptr ||
        busy_ != 0 || !SymbolConfig::GetMutable(Instance().profileGet()).BoolGet(kAutosave))
      return;
    CBusyScope busy(*this);
    AutosaveAllDocuments(owner_);
  }
  static void RefreshCommands() {
    if (bsc::CCommandManager* commands = Instance().commandsManagerGet()) commands->update();
  }

  CMainWindow* owner_;
  // Members are built in this order and destroyed in reverse. resources_ has to come before
  // dragDrop_, which receives it, and currentStatusBar_ before dockView_, which holds its address.
  bsc::CGuiResources resources_;
  bsc::CCommandUi* side_ = nullptr;
  pfd::IStatusBar* currentStatusBar_ = nullptr;
  CDockView dockView_;
  std::unique_ptr<CStatusBarSets> sets_;
  QTimer tipsTimer_;
  QTimer tclTimer_;
  QTimer autosaveTimer_;
  bsc::KDragDrop dragDrop_;
  // Declared after the timers it connects, so it is destroyed before them.
  qtu::KConnector<Impl> connector_;
  std::unique_ptr<CToolbarAccess> toolbarAccess_;
  std::shared_ptr<bsc::CErrorsMessagesAutoScope> errorScope_;
};

CMainWindow::CMainWindow() : QMainWindow(nullptr) {
  setObjectName("mainwindow");
  // Impl uses the finished QMainWindow base, for example its status bar. impl_ itself is still
  // null until Impl's constructor returns, so nothing called from there may use the window methods
  // that forward to it.
  impl_ = std::make_unique<Impl>(this);
}

CMainWindow::~CMainWindow() {
  // The profile is saved before Impl goes. By then close() has put the geometry and layout into
  // it.
  if (CSeInstance* instance = CSeInstance::get()) instance->profileGet().Save({}, load_foreign_keys(), true);
  // Done here and not left to the member's own destruction, so that Impl is taken down at a fixed
  // point, with the QMainWindow base and its child widgets still in place.
  impl_.reset();
}

void CMainWindow::restoreGeometry() { impl_->dockView().restoreMainWindowGeometry(); }
// Reads the section that saveDockLayout writes; both have to use the same constant.
void CMainWindow::restoreDockLayout() { impl_->dockView().restoreLayout(kDockSection); }
void CMainWindow::saveDockLayout() { impl_->dockView().saveLayout(kDockSection); }
bool CMainWindow::filterApplicationEvent(QObject* receiver, QEvent* event) { return impl_->filterEvent(receiver, event); }
void CMainWindow::updateCaption() { impl_->updateCaption(); }
void CMainWindow::forwardFocusChange() { impl_->dockView().focusChanged(); }
CDockView& CMainWindow::dockView() { return impl_->dockView(); }
int CMainWindow::busyCount() const { return impl_->busy_; }
void CMainWindow::raiseBusy() { ++impl_->busy_; }
void CMainWindow::lowerBusy() { --impl_->busy_; }

// Carries out one command line, at startup or later. Without an instance or an interpreter it does
// nothing, and a line that fails to parse ends here with nothing opened.
void CMainWindow::onCommandLine(const QString& commandLine) {
  CSeInstance* instance = CSeInstance::get();
  if (instance == nullptr || instance->tclGet() == nullptr) return;
  // Lives until the function returns, so messages from parsing, opening and scripts fall under one
  // scope.
  bsc::CErrorsMessagesAutoScope scope(instance->notifyGet(), *instance->tclGet());
  CommandLineOptions options;
  const auto report = [this](const std::string& message) {
    qtu::showMessageBox(this, QMessageBox::Critical, kTitle, QString::fromStdString(message), QMessageBox::Ok,
                        QMessageBox::Ok);
  };
  if (!ParseCommandLine(SplitCommandLine(commandLine.toStdString()), options, report)) return;
  const int parent = str2parent(options.parent);
  // An empty option is kept empty and not normalized, because named below depends on that test.
  const std::string library = options.library.empty() ? std::string() : cpp::NormalizePath(options.library).string();
  if (options.sendOnly) {
    if (!impl_->closing_) {
      impl_->closing_ = true;
      QApplication::closeAllWindows();
      // A refused close (a command running, Cancel on the save question)
      // leaves the window open: a later "-x" asks again.
      if (isVisible()) impl_->closing_ = false;
    }
    return;
  }
  CSymbolOpening opening(*instance, *impl_);
  // Library, names and partition are needed together. With a library but no partition, named is
  // false and the branches for a symbol file decide.
  const bool named = !library.empty() && !options.names.empty() && !options.partition.empty();
  // The first match wins: create in a library, open from a library, new from a file, open a file.
  // If a line gives both a full library address and a symbol file, the file is not used. If none
  // matches, nothing is opened, but scripts still run.
  if (options.newSymbol && named) {
    opening.createSymbols(parent, library, options.partition, options.names);
    opening.adoptLibraryPath(library);
  } else if (named) {
    opening.openSymbols(parent, library, options.partition, options.names, options.freezeInterface);
    opening.adoptLibraryPath(library);
  } else if (options.newSymbol && !options.symbolFile.empty()) {
    opening.newSymbolFromFile(options.symbolFile, options.names);
  } else if (!options.symbolFile.empty()) {
    opening.openSymbolFile(options.symbolFile, options.names, options.freezeInterface);
  }
  // Comes after the opening, so a command or script can work on the symbols just opened.
  if (!options.command.empty() || !options.script.empty()) opening.runScripts(options.command, options.script);
}

void CMainWindow::closeEvent(QCloseEvent* event) { impl_->close(event); }

void CMainWindow::showEvent(QShowEvent* event) {
  QMainWindow::showEvent(event);
  // Refreshes the commands once the base class has handled the event. Needs a live instance, which
  // is not tested here.
  if (bsc::CCommandManager* commands = CSeInstance::get()->commandsManagerGet()) commands->update();
}

}  // namespace symedit
