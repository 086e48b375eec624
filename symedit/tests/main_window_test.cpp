/*
 * Checks a main window from the outside: its caption, its tabs, its answer to a close, the dialog
 * for collected messages and the default arrangement. The fixture builds the window without a dock
 * layout, and the tests that need one call restoreDockLayout() themselves. Changes go in through
 * Tcl commands or the host of the instance, and the results are read from the title, the tab view
 * and the profile. Message boxes are answered by scripted ones that must exist before the close is
 * sent.
 */
#include "symedit/MainWindow.h"

#include <QCloseEvent>
#include <QMenuBar>
#include <QStatusBar>
#include <QToolBar>

#include <filesystem>

#include "editor_test/gui.h"
#include "editor/FileMode.h"
#include "editor/Settings.h"
#include "editor/Streams.h"
#include "editor_gui/Dialogs.h"
#include "symedit/DockView.h"
#include "symedit/SymbolsEditor.h"
#include "widgets/dock_area.h"
#include "widgets/file_dialog.h"
#include "widgets/message_box.h"

namespace {

namespace fs = std::filesystem;
using Texts = std::vector<std::string>;

class MainWindow : public guitest::EditorFixture {
 protected:
  void SetUp() override {
    EditorFixture::SetUp();
    window = std::make_unique<symedit::CMainWindow>();
    window->resize(1024, 768);
  }
  // The window is destroyed before the base fixture takes down the instance it works on.
  void TearDown() override {
    window.reset();
    EditorFixture::TearDown();
  }
  std::string Title() const { return window->windowTitle().toStdString(); }
  symedit::CSESymbolsEditor& Tabs() { return *window->dockView().symbolsEditor(); }
  // Asks the window to close as the user would; whether it closed.
  bool Close() {
    QCloseEvent event;
    // Delivered synchronously, so the flag already holds the window's decision when it is read.
    QApplication::sendEvent(window.get(), &event);
    return event.isAccepted();
  }

  std::unique_ptr<symedit::CMainWindow> window;
};

TEST_F(MainWindow, CaptionFollowsTheParentModeAndTheActiveDocument) {
  EXPECT_EQ(window->objectName(), "mainwindow");
  EXPECT_STREQ(window->metaObject()->className(), "symedit::CMainWindow");
  EXPECT_EQ(Title(), "Symbol Editor");

  ASSERT_EQ(Tcl("symbol new R"), "R");
  // A new symbol that was never saved counts as modified, hence the star.
  EXPECT_EQ(Title(), "Symbol Editor - R *");  // untitled

  instance->parentSet(3);
  // The caption shows the folder above the library folder: /data/D/lib gives "Library : /data/D".
  instance->libDefaultPathSet("/data/D/lib");
  symedit::CSeDocument& document = *instance->getActiveDocument();
  document.PartitionSet("P1");
  document.AddedFlagSet(true);
  // Comes after the other changes to the document, so that it ends up unmodified and the title has
  // no star.
  document.markSaved();
  // These values were set directly on the objects, so the caption is refreshed by hand. The Tcl
  // commands further down need no such call.
  window->updateCaption();
  EXPECT_EQ(Title(), "Symbol Editor - Library : /data/D - Partition : P1 - Symbol : R");
  Tcl("symbol attribute set VALUE 1");
  EXPECT_EQ(Title(), "Symbol Editor - Library : /data/D - Partition : P1 - Symbol : R *");

  // An empty partition drops its whole section from the caption, not only the name.
  document.PartitionSet("");
  window->updateCaption();
  EXPECT_EQ(Title(), "Symbol Editor - Library : /data/D - Symbol : R *");

  // With no document left, the caption keeps the library part, which comes from the instance.
  Tcl("symbol close");
  EXPECT_EQ(Title(), "Symbol Editor - Library : /data/D");
}

TEST_F(MainWindow, HostOperationsAddActivateAndCloseTabs) {
  Texts added;
  // 4711 is the key under which the handler is taken out again below; that has to happen before
  // `added` goes out of scope.
  instance->notifyGet().Connect(symedit::kSymAdded, 4711, [&](cpp::value_ptr value) {
    // The cast is unchecked: news of this kind must carry a std::string holder.
    added.push_back(static_cast<cpp::value_holder<std::string>*>(value.get())->held);
  });
  ASSERT_TRUE(instance->hostGet()->addSymbol(nullptr, "R1"));
  // For an empty name the host picks one. The test does not fix which, and takes it from the news
  // to build the expected title.
  ASSERT_TRUE(instance->hostGet()->addSymbol(nullptr, ""));
  instance->notifyGet().Disconnect(4711);
  EXPECT_EQ(Tabs().viewCount(), 2);
  EXPECT_EQ(added.size(), 2u);
  EXPECT_EQ(added[0], "R1");
  EXPECT_EQ(Title(), "Symbol Editor - " + added[1] + " *");

  // An unknown name is reported by false and leaves the tabs alone.
  EXPECT_FALSE(instance->hostGet()->activateSymbol("NoSuch", 0));
  EXPECT_TRUE(instance->hostGet()->activateSymbol("R1", 0));
  EXPECT_EQ(Title(), "Symbol Editor - R1 *");
  EXPECT_TRUE(instance->hostGet()->closeSymbol("R1", nullptr));
  EXPECT_EQ(Tabs().viewCount(), 1);
  // R1 is gone by now, so closing it again finds nothing and returns false.
  EXPECT_FALSE(instance->hostGet()->closeSymbol("R1", nullptr));
}

TEST_F(MainWindow, CloseIsRefusedWhileBusyOrCancelledAndNoClosesEverySymbol) {
  window->restoreDockLayout();
  Tcl("symbol new R1; symbol new R2");
  // A busy window refuses before it asks anything, which is why no scripted box is needed yet.
  window->raiseBusy();
  EXPECT_FALSE(Close());
  window->lowerBusy();
  {
    // Kept in its own block so that the scripted Cancel is gone before the second set of boxes
    // takes over.
    qtu::ScriptedMessageBoxes boxes;
    boxes.answer("Cancel");
    EXPECT_FALSE(Close());
    ASSERT_EQ(boxes.shown().size(), 1u);
    EXPECT_EQ(boxes.shown()[0].text, "Some symbols are unsaved.\nDo you want to save them?");
  }
  // Cancel has to leave both symbols open, including any the close might have dealt with before
  // the question.
  EXPECT_EQ(instance->documentsGet().count(), 2u);

  // The save writes one line a window, and a key left by an older save goes.
  instance->profileGet().StringSet("SymeditDockableWindows", "4", "Console,1,0 0 10 10,Floating,");
  qtu::ScriptedMessageBoxes boxes;
  boxes.answer("No");
  EXPECT_TRUE(Close());
  EXPECT_EQ(instance->documentsGet().count(), 0u);
  // Keys 0 to 3 stand for the four dock windows, one line each.
  for (int key = 0; key < 4; ++key)
    EXPECT_FALSE(instance->profileGet().StringGet("SymeditDockableWindows", std::to_string(key)).empty()) << key;
  EXPECT_FALSE(instance->profileGet().Has("SymeditDockableWindows", "4"));
}

TEST_F(MainWindow, CollectedMessagesShowWhatTheSettingsAllowAndKeepTheirPlace) {
  // Holds back the errors: the first dialog below gets the warning "odd name" but not the error
  // "bad pin".
  symeditGeneralConfig::GetMutable(instance->profileGet()).BoolSet(8, false);
  std::vector<bsc::SMessagesDialog> shown;
  auto previous = bsc::setMessagesDialogHandler([&](const bsc::SMessagesDialog& dialog) {
    shown.push_back(dialog);
    // The rectangle stands for the place where the user left the dialog; the next dialog is
    // expected to be offered the same one.
    return QRect(40, 50, 300, 200);
  });
  {
    // The scope gathers the messages raised while it lives and shows them in one dialog when it
    // ends. Two scopes therefore give two dialogs for three messages.
    bsc::CErrorsMessagesAutoScope scope(instance->notifyGet(), *interp);
    interp->RaiseError("bad pin");
    interp->RaiseWarning("odd name");
  }
  {
    bsc::CErrorsMessagesAutoScope scope(instance->notifyGet(), *interp);
    interp->RaiseWarning("again");
  }
  // The handler refers to the local `shown`, so the former one is put back before the test ends.
  bsc::setMessagesDialogHandler(previous);
  ASSERT_EQ(shown.size(), 2u);
  EXPECT_EQ(shown[0].caption, "Symbol Editor");
  EXPECT_TRUE(shown[0].errors.empty());
  EXPECT_EQ(shown[0].warnings, Texts{"odd name"});
  EXPECT_EQ(shown[1].geometry, QRect(40, 50, 300, 200));  // where the first was left
}

TEST_F(MainWindow, ShowsAnOpenSymbolInTheDefaultArrangement) {
  const fs::path file = folder_ / "and2.sym";
  fs::copy_file(SKEDRA_SOURCE_DIR "/examples/symedit/and2.sym", file);
  window->restoreDockLayout();
  window->show();
  ASSERT_TRUE(symedit::exec_symedit_opensymbol_file(file.string(), "and2", false));
  EXPECT_EQ(Title(), "Symbol Editor - " + file.string());  // opened from its file: added, unmodified

  QStringList menus;
  for (QAction* menu : window->menuBar()->actions()) menus << menu->text();
  EXPECT_EQ(menus, QStringList({"&File", "&Edit", "&View", "&Tools", "&Help"}));
  // The window is already shown, so isVisible() is true only for a toolbar that is really on
  // display.
  const auto toolbars = window->findChildren<QToolBar*>();
  ASSERT_FALSE(toolbars.isEmpty());
  EXPECT_TRUE(toolbars.front()->isVisible());
  for (const char* name : {"Pins", "Properties", "Symbol", "Console"}) {
    EXPECT_TRUE(window->dockView().area().isWindowVisible(name)) << name;
    EXPECT_FALSE(window->dockView().area().isWindowFloating(name)) << name;
  }
  ASSERT_EQ(Tabs().viewCount(), 1);
  EXPECT_EQ(Tabs().lastTabText(), "and2");
  EXPECT_NE(window->statusBar(), nullptr);

  // The picture goes to a screenshots folder beside the folder of the binaries, outside the test
  // folder, so it remains after the test.
  const fs::path shots = fs::path(SKEDRA_BIN_DIR).parent_path() / "screenshots";
  fs::create_directories(shots);
  EXPECT_TRUE(window->grab().save(QString::fromStdString((shots / "symedit-main.png").string())));
}

}  // namespace

EDITOR_GUI_TEST_MAIN()
