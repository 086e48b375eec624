// The main window through a session: the restore of an aborted session at
// start-up, autosave, a lock that cannot be removed, closing while a save
// dialog is open, the arrangement after a close, a dock window closed by its
// title button, configuration news, the preferences, the status bar of two
// views and the toolbar's combo boxes.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QAction>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <QPushButton>
#include <QStatusBar>
#include <chrono>
#include <filesystem>

#include "editor_test/gui.h"
#include "editor/FileMode.h"
#include "editor/Library.h"
#include "editor/Settings.h"
#include "editor_gui/Preferences.h"
#include "editor_gui/StatusBar.h"
#include "symedit/DockView.h"
#include "symedit/MainWindow.h"
#include "symedit/Program.h"
#include "symedit/Starter.h"
#include "symedit/SymbolsEditor.h"
#include "widgets/dock_area.h"
#include "widgets/file_dialog.h"
#include "widgets/message_box.h"
#include "testkit/judges.h"
#include "testkit/unprivileged.h"

namespace {

namespace fs = std::filesystem;
using Texts = std::vector<std::string>;

// The cast is unchecked and holds because main() below builds a CApplication, not a plain
// QApplication.
symedit::CApplication& App() { return *static_cast<symedit::CApplication*>(qApp); }

// Runs the event loop until `done` holds; false when it did not within a
// limit far beyond what the awaited timers need.
template <typename Done>
bool Await(Done done) {
  // A steady clock, so that a change of the system time neither shortens nor stretches the wait.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
  while (!done()) {
    if (std::chrono::steady_clock::now() >= deadline) return false;
    // The 20 ms bound brings the loop back to `done` and the deadline even when a zero-interval
    // timer keeps the queue full.
    QApplication::processEvents(QEventLoop::AllEvents, 20);
  }
  return true;
}

// SetUp builds no window. Each test calls MakeWindow() when its settings or backup files are in
// place, and the helpers that reach through `window` may be used only after that.
class MainWindowSession : public guitest::EditorFixture {
 protected:
  void SetUp() override {
    EditorFixture::SetUp();
    state_ = std::make_unique<testkit::ScopedEnv>("XDG_STATE_HOME", (folder_ / "state").c_str());
  }
  // The window goes first, while its state folder and the instance it works on still exist.
  void TearDown() override {
    window.reset();
    state_.reset();
    EditorFixture::TearDown();
  }
  // The window, built once the test has set what its construction reads.
  void MakeWindow() {
    window = std::make_unique<symedit::CMainWindow>();
    window->resize(1024, 768);
    window->restoreDockLayout();
  }
  symedit::IHost& Host() { return *instance->hostGet(); }
  symedit::CSESymbolsEditor& Tabs() { return *window->dockView().symbolsEditor(); }
  qtu::KDockArea& Area() { return window->dockView().area(); }
  bool Close() {
    // A QCloseEvent starts out accepted, so false means that the window refused it. sendEvent
    // delivers at once, and the answer can be read on the next line.
    QCloseEvent event;
    QApplication::sendEvent(window.get(), &event);
    return event.isAccepted();
  }
  CStatusBarImpl& SetOf(int view) { return *dynamic_cast<CStatusBarImpl*>(Tabs().viewAt(view)->statusBarGet()); }

  std::unique_ptr<testkit::ScopedEnv> state_;
  std::unique_ptr<symedit::CMainWindow> window;
};

TEST_F(MainWindowSession, StartUpRestoresTheBackupOfAnAbortedSessionAsAModifiedTab) {
  // The backup of an aborted session is a folder named after the symbol with a .smb file in it. It
  // has to exist before the starter runs.
  const fs::path backup = fs::path(symedit::get_backup_directory("")) / "and2" / "and2.smb";
  fs::create_directories(backup.parent_path());
  fs::copy_file(SKEDRA_SOURCE_DIR "/examples/symedit/and2.sym", backup);
  MakeWindow();
  qtu::ScriptedMessageBoxes boxes;
  // The answer is queued before the start, since the question comes up while the signal below is
  // being handled.
  boxes.answer("Yes");
  symedit::SStartUpData data;
  data.instance = instance.get();
  symedit::KStarter starter(data);
  starter.start(&App(), window.get());
  // Raised by hand because no event loop runs here. The checks follow without a pass of the loop,
  // so the restore has to be finished when the emit returns.
  emit App().guiThreadAwake();

  ASSERT_EQ(boxes.shown().size(), 1u);
  EXPECT_EQ(boxes.shown()[0].text,
            "The previous Symbol Editor session aborted unexpectedly.\nDo you want to restore the session ??");
  EXPECT_EQ(boxes.shown()[0].parent, window.get());
  ASSERT_EQ(Tabs().viewCount(), 1);
  EXPECT_EQ(Tabs().lastTabText(), "and2");
  // The restored content lives in no saved symbol file yet, so the tab has to count as modified,
  // which also gives the star in the title.
  EXPECT_TRUE(Tabs().currentView()->GetSymeditDocument()->modified());
  EXPECT_EQ(window->windowTitle().toStdString(), "Symbol Editor - and2 *");
  // With the backup folder gone, the next start has nothing left to ask about.
  EXPECT_FALSE(fs::exists(backup.parent_path()));
}

TEST_F(MainWindowSession, AutosaveBacksUpModifiedSymbolsWhenNothingElseRuns) {
  // A zero interval: the tick comes at every pass of the event loop.
  res::CConfiguration& view = SymbolConfig::GetMutable(instance->profileGet());
  // Both settings go in before MakeWindow(), because the window takes its autosave timer from
  // them.
  view.BoolSet(119, true);
  view.IntSet(120, 0);
  MakeWindow();
  // A changed attribute makes the symbol modified, and autosave writes modified symbols. Tcl gives
  // back the result of the last command, here the new value 1.
  ASSERT_EQ(Tcl("symbol new R1; symbol attribute set VALUE 1"), "1");
  ASSERT_TRUE(instance->getActiveDocument()->modified());
  const fs::path backup = symedit::get_backup_file("", *instance->getActiveDocument());

  window->raiseBusy();
  // With a zero interval the tick is due in each of these passes, so a missing backup shows that
  // the busy count held it off and not that the time was too short.
  for (int pass = 0; pass < 5; ++pass) QApplication::processEvents();
  EXPECT_FALSE(fs::exists(backup));
  window->lowerBusy();
  EXPECT_TRUE(Await([&] { return fs::exists(backup); }));
}

TEST_F(MainWindowSession, ALockThatCannotBeRemovedIsReportedAndTheTabStillCloses) {
  // A partition folder that only its owner may change; the close runs with
  // the rights of the unprivileged user when the test runs as root, who may
  // change any folder.
  ASSERT_TRUE(testkit::OpenToUnprivilegedUser(folder_));
  const fs::path library = folder_ / "lib";
  fs::create_directories(library / "p1");
  instance->libDefaultPathSet(library.string());
  MakeWindow();
  ASSERT_EQ(Tcl("symbol new R1"), "R1");
  instance->getActiveDocument()->PartitionSet("p1");
  const std::string symbolFile = symedit::prepare_symbol_file(library.string(), "p1", "R1");
  testkit::WriteWholeFile(symbolFile, "");
  ASSERT_TRUE(symedit::lock_symbol(symbolFile));
  // Removing a file needs write permission on its folder, not on the file, so mode 0555 on p1
  // makes the removal of the lock fail. It has to come after lock_symbol, which creates the lock
  // file in that same folder.
  ASSERT_EQ(::chmod((library / "p1").c_str(), 0555), 0);

  testing::internal::CaptureStderr();
  bool closed = false;
  {
    // The lowered rights end with this block, before the captured text is read and the folder is
    // opened again.
    testkit::UnprivilegedRights rights;
    closed = Host().closeSymbol("R1", nullptr);
  }
  const std::string err = testing::internal::GetCapturedStderr();
  ::chmod((library / "p1").c_str(), 0755);

  EXPECT_TRUE(closed);
  // The whole of stderr is compared, so the close may print this one line and nothing else.
  EXPECT_EQ(err, "unable to remove lock for symbol : " + symbolFile + "\n");
  EXPECT_EQ(Tabs().viewCount(), 0);
  // The lock file is still there: the close went on without it and still reported success.
  EXPECT_TRUE(fs::exists(symbolFile + ".lock"));
}

// A save dialog that asks the window to close while it is open, then is
// cancelled.
class ClosingSaveDialog : public qtu::ScriptedFileDialogs {
 public:
  explicit ClosingSaveDialog(QWidget& window) : window_(window) {}
  // Sends the close from inside the call, that is, while the outer close waits for a file name.
  // The empty string it returns is how a file dialog reports a cancel.
  QString getSaveFileName(QWidget*, const QString&, const QString&, const QString&, QString*) override {
    QCloseEvent event;
    QApplication::sendEvent(&window_, &event);
    closedWhileOpen = event.isAccepted();
    ++shown;
    return QString();
  }
  // Starts as true so that the test, which expects false, also fails when the dialog is never
  // opened.
  bool closedWhileOpen = true;
  int shown = 0;

 private:
  QWidget& window_;
};

// Traces one close inside another. The outer close asks its question, gets Yes and opens the save
// dialog; the dialog sends the inner close, which is refused; the dialog then returns no name, and
// the outer close is refused too.
TEST_F(MainWindowSession, ClosingIsRefusedWhileTheSaveDialogOfTheCloseIsOpen) {
  MakeWindow();
  ASSERT_EQ(Tcl("symbol new R1"), "R1");
  ClosingSaveDialog dialog(*window);
  qtu::ScriptedMessageBoxes boxes;
  boxes.answer("Yes");
  EXPECT_FALSE(Close());  // the save was cancelled
  EXPECT_EQ(dialog.shown, 1);
  EXPECT_FALSE(dialog.closedWhileOpen);
  EXPECT_EQ(boxes.shown().size(), 1u);  // the refused close asked nothing
  EXPECT_EQ(instance->documentsGet().count(), 1u);
  // The count has to be back at zero after both refusals, since a count left above zero would
  // block later closes.
  EXPECT_EQ(window->busyCount(), 0);
}

TEST_F(MainWindowSession, AfterACloseAKeyLeftByAnOlderSaveIsGoneAndTheNextRestoreKeepsTheSavedPlaces) {
  // The four dock windows fill keys 0 to 3, so key 4 is a leftover. It describes Console as
  // floating, which differs from its place in the current arrangement and would show if it were
  // read back.
  instance->profileGet().StringSet("SymeditDockableWindows", "4", "Console,1,0 0 10 10,Floating,");
  MakeWindow();
  window->show();
  ASSERT_TRUE(Close());
  // Console is the last of the four lines; the first eight characters are its name and the comma.
  EXPECT_EQ(instance->profileGet().StringGet("SymeditDockableWindows", "3").substr(0, 8), "Console,");
  EXPECT_FALSE(instance->profileGet().Has("SymeditDockableWindows", "4"));
  window->restoreDockLayout();
  // Had key 4 survived the save, its second line for Console would ask for a floating window here.
  EXPECT_FALSE(Area().isWindowFloating("Console"));
  EXPECT_TRUE(Area().isWindowVisible("Console"));
}

TEST_F(MainWindowSession, ADockWindowClosedByItsTitleButtonIsUncheckedAtTheNextUpdate) {
  MakeWindow();
  window->show();
  // The check marks of the menu follow the command states, and these are worked out in update(),
  // so it has to run before the first look.
  commands.update();
  QAction* toggle = nullptr;
  // The action is found by its visible text, ampersands included; renaming the menu or the item
  // makes the assertion below fail.
  for (QAction* menu : window->menuBar()->actions())
    if (menu->text() == "&View")
      for (QAction* item : menu->menu()->actions())
        if (item->text() == "&Symbol") toggle = item;
  ASSERT_NE(toggle, nullptr);
  EXPECT_TRUE(toggle->isChecked());

  QPushButton* close = nullptr;
  // Title buttons carry no name of their own here, so the right one is found by its surroundings:
  // its parent is the label that reads "Symbol". The class is compared by name through inherits().
  for (QPushButton* button : window->findChildren<QPushButton*>())
    if (auto* title = qobject_cast<QLabel*>(button->parentWidget());
        title != nullptr && title->text() == "Symbol" && button->inherits("qtu::dock::KTitleBarButton"))
      close = button;
  ASSERT_NE(close, nullptr);
  close->click();
  // Lets events posted by the click run before the visibility is checked.
  QApplication::processEvents();
  EXPECT_FALSE(Area().isWindowVisible("Symbol"));
  // Closing by the title button does not go through the menu command, so the mark is corrected at
  // this update.
  commands.update();
  EXPECT_FALSE(toggle->isChecked());
  EXPECT_FALSE(commands.state("ToggleSymbolsView").checked);
}

TEST_F(MainWindowSession, ConfigurationNewsMakeTheEditedSelectionColourTheOneInUse) {
  MakeWindow();
  res::CConfiguration& view = SymbolConfig::GetMutable(instance->profileGet());
  // Colour 38 is the edited one and 37 the one in use. Only 38 is set here, so 37 can take the
  // value 1,2,3 only from the handling of the news.
  view.ColorSet(38, cpp::CColor(1, 2, 3));
  // The news carries an empty value; the receiver reads the colours from the profile.
  instance->notifyGet().Notify(symedit::kConfigurationChanged, cpp::value_ptr());
  EXPECT_EQ(view.ColorGet(37), cpp::CColor(1, 2, 3));
}

TEST_F(MainWindowSession, TheStatusBarShowsThePanelsOfTheCurrentView) {
  MakeWindow();
  window->show();
  ASSERT_TRUE(Host().addSymbol(nullptr, "A"));
  ASSERT_TRUE(Host().addSymbol(nullptr, "B"));
  // Each view keeps its own set of panels, although the window has a single status bar in which
  // they take turns.
  CStatusBarImpl& a = SetOf(0);
  CStatusBarImpl& b = SetOf(1);
  ASSERT_NE(&a, &b);
  // The template is a sample text that reserves width: five zeros keep room for five digits, so
  // the panel need not grow with its text.
  a.setPanelTemplate("Grid", "00000");
  a.setPanelText("Grid", "10");
  a.setPanelText("Pos", "1,2");
  b.setPanelText("Pos", "7,7");

  ASSERT_TRUE(Host().activateSymbol("A", 0));
  QLabel* grid = a.panels().at("Grid").label;
  QLabel* pos = a.panels().at("Pos").label;
  ASSERT_NE(grid, nullptr);
  EXPECT_EQ(grid->parent(), window->statusBar());
  EXPECT_EQ(grid->objectName(), "StatusBarPanel");
  EXPECT_EQ(grid->text(), "10");
  EXPECT_TRUE(grid->isVisibleTo(window.get()));
  // The width is that of the template with a blank on either side, with one pixel of slack
  // allowed.
  EXPECT_GE(grid->minimumWidth(), QFontMetrics(grid->font()).horizontalAdvance(" 00000 ") - 1);
  EXPECT_EQ(pos->minimumWidth(), 0);  // no template

  ASSERT_TRUE(Host().activateSymbol("A", 0));  // already current: the same labels
  EXPECT_EQ(a.panels().at("Grid").label, grid);
  ASSERT_TRUE(Host().activateSymbol("B", 0));
  // Switching the view hides the labels of the other set but keeps them, so the pointer taken
  // above stays valid.
  EXPECT_FALSE(grid->isVisibleTo(window.get()));
  EXPECT_TRUE(b.panels().at("Pos").label->isVisibleTo(window.get()));
  // A hidden panel still takes new text; it has to show 25 as soon as A is current again, in the
  // same label.
  a.setPanelText("Grid", "25");  // while B shows
  ASSERT_TRUE(Host().activateSymbol("A", 0));
  EXPECT_EQ(a.panels().at("Grid").label, grid);
  EXPECT_EQ(grid->text(), "25");
  EXPECT_TRUE(grid->isVisibleTo(window.get()));
  EXPECT_FALSE(b.panels().at("Pos").label->isVisibleTo(window.get()));

  // A QPointer turns null when its object is destroyed. No event loop runs before the check, so
  // the label has to be deleted at once, not by deleteLater().
  QPointer<QLabel> removed = pos;
  a.removePanel("Pos");
  EXPECT_TRUE(removed.isNull());
}

TEST_F(MainWindowSession, TheTipsTimerRotatesTheTipsOrKeepsTheMessage) {
  // Set before MakeWindow(), so that the window starts its tips timer with this interval.
  guiConfig::GetMutable(instance->profileGet()).IntSet(4, 10);  // a tick every 10 ms
  MakeWindow();
  window->show();
  ASSERT_TRUE(Host().addSymbol(nullptr, "A"));
  ASSERT_TRUE(Host().addSymbol(nullptr, "B"));
  CStatusBarImpl& set = SetOf(0);
  // B was added last and is current, so A's tips wait until A is activated.
  set.setTips({"one", "two", "three"});  // while B shows: nothing at once
  QStatusBar& bar = *window->statusBar();
  Texts shown;
  // Connected before the activation, so that the first tip is caught as well.
  QObject::connect(&bar, &QStatusBar::messageChanged, [&](const QString& text) { shown.push_back(text.toStdString()); });
  ASSERT_TRUE(Host().activateSymbol("A", 0));  // the tips start again
  ASSERT_TRUE(Await([&] { return shown.size() >= 3; }));
  // More ticks may have come in before the wait ended, so only the first three texts are compared.
  EXPECT_EQ(Texts(shown.begin(), shown.begin() + 3), (Texts{"Tips: one", "Tips: two", "Tips: three"}));

  // Without tips the timer has nothing to rotate and puts the message back instead. The loop
  // clears the bar three times and waits for "Ready" each time, so a single late tick cannot pass
  // for a running timer.
  set.setTips({});
  set.setMessage("Ready");
  for (int tick = 0; tick < 3; ++tick) {
    bar.clearMessage();
    EXPECT_TRUE(Await([&] { return bar.currentMessage() == "Ready"; })) << tick;
  }
}

// Counts the configuration news the instance raises.
struct ConfigurationNews : notify::IInstanceNotify {
  void NotifyConfigurationChanged() override { ++count; }
  int count = 0;
};

TEST_F(MainWindowSession, PreferencesTakeEffectWhenTheDialogClosesWhateverTheUserChose) {
  res::CConfiguration& view = SymbolConfig::GetMutable(instance->profileGet());
  view.BoolSet(119, true);
  view.IntSet(120, 0);  // the autosave tick at every pass of the event loop
  MakeWindow();
  ConfigurationNews news;
  instance->registerNotify(&news);
  ASSERT_EQ(Tcl("symbol new R1; symbol attribute set VALUE 1"), "1");
  const fs::path backup = symedit::get_backup_file("", *instance->getActiveDocument());

  // The runner stands in for the modal loop of the dialog, so that the test does not wait for a
  // user.
  dlg::setDialogRunner([](QDialog&) { return int(QDialog::Rejected); });
  EXPECT_TRUE(instance->commandsDispatcherGet().execute("Preferences"));
  EXPECT_EQ(news.count, 1);  // cancelled, and still told
  EXPECT_TRUE(Await([&] { return fs::exists(backup); }));  // the autosave runs on
  // Removed so that a backup found at the end can only be one written after the second dialog.
  fs::remove_all(backup.parent_path());

  // The check box is found by its object name. accept() stores the user's changes and sets the
  // result that the runner hands back.
  dlg::setDialogRunner([](QDialog& dialog) {
    dialog.findChild<QCheckBox*>("bool.119")->setChecked(false);
    dialog.accept();
    return dialog.result();
  });
  EXPECT_TRUE(instance->commandsDispatcherGet().execute("Preferences"));
  // The runner is shared by the whole process, so it is taken out before another test can meet it.
  dlg::setDialogRunner(nullptr);
  // `news` is a local object and has to be unregistered before it goes out of scope.
  instance->unregisterNotify(&news);
  EXPECT_FALSE(view.BoolGet(119));
  // One from the cancelled dialog and two from this one: 1 + 2 = 3.
  EXPECT_EQ(news.count, 3);  // by OK, then after the dialog
  // At a zero interval a timer still running would have ticked in these passes and written the
  // backup again.
  for (int pass = 0; pass < 5; ++pass) QApplication::processEvents();
  EXPECT_FALSE(fs::exists(backup));  // stopped at once
}

// Records the indexes it is given, so that a test can tell which of two callbacks was called.
struct ComboCallback : symedit::IComboCallback {
  void activated(int index) override { chosen.push_back(index); }
  void textEdited() override {}
  std::vector<int> chosen;
};

TEST_F(MainWindowSession, TheHostsToolbarAccessDrivesTheWindowsOwnComboBoxes) {
  MakeWindow();
  window->show();
  symedit::IToolbarAccess& access = *Host().toolbarAccess();
  auto* fonts = window->findChild<QComboBox*>("FontNameCombo");
  ASSERT_NE(fonts, nullptr);
  ComboCallback first, second;
  // Combo boxes are looked up without regard to case: three spellings in this test reach the same
  // box.
  EXPECT_TRUE(access.registerComboCallback("fontnamecombo", &first));
  // A box takes one callback. The second is turned down and the first stays in place, as the emit
  // below shows.
  EXPECT_FALSE(access.registerComboCallback("FontNameCombo", &second));
  access.addComboItems("FONTNAMECOMBO", {"Arial", "Courier"});
  EXPECT_EQ(fonts->count(), 2);
  // Emitted by hand, since QComboBox raises activated() for a choice by the user and not for an
  // index set by code.
  emit fonts->activated(1);
  EXPECT_EQ(first.chosen, std::vector<int>{1});
  EXPECT_TRUE(second.chosen.empty());
  access.setLabelText("GridStepComboLabel", "Step:");
  EXPECT_EQ(window->findChild<QLabel*>("GridStepComboLabel")->text(), "Step:");
}

}  // namespace

// A main() of its own, because App() needs the application to be a CApplication.
int main(int argc, char** argv) {
  ::setenv("QT_QPA_PLATFORM", "offscreen", 0);
  // Qt chooses its platform when the application is built, so the variable is set before this
  // line. The 0 in setenv keeps a platform that the caller has already chosen.
  symedit::CApplication app("main-window-session", argc, argv);
  ::testing::InitGoogleTest(&argc, argv);
  return testkit::RunAllTests();
}
