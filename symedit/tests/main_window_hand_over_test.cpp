/*
 * Feeds command-line texts to a window that already exists and checks what they leave behind:
 * documents, tabs, files and the window's visibility. The fixture points the state folder into the
 * test folder, builds the window and lays a copy of and2.sym beside it. The tests then call
 * onCommandLine and read the result from the instance or the dock view. The last test takes
 * another path and closes a symbol through the host, to check its backup and its lock.
 */
#include "symedit/MainWindow.h"

#include <filesystem>

#include "editor_test/gui.h"
#include "editor/FileMode.h"
#include "editor/Library.h"
#include "symedit/DockView.h"
#include "symedit/SymbolsEditor.h"
#include "widgets/message_box.h"

namespace {

namespace fs = std::filesystem;
using Texts = std::vector<std::string>;

// The window as a running editor has it, with its session state kept in the test folder.
class HandOver : public guitest::EditorFixture {
 protected:
  // The state folder is set before the window is built, so that nothing the window reads or writes
  // there touches the user's own session.
  void SetUp() override {
    EditorFixture::SetUp();
    state = std::make_unique<testkit::ScopedEnv>("XDG_STATE_HOME", (folder_ / "state").c_str());
    window = std::make_unique<symedit::CMainWindow>();
    window->restoreDockLayout();
    fs::copy_file(SKEDRA_SOURCE_DIR "/editor/gui/tests/data/and2.sym", folder_ / "and2.sym");
  }
  // Takes down in reverse order: the window goes while the state folder and the instance of the
  // base fixture still exist.
  void TearDown() override {
    window.reset();
    state.reset();
    EditorFixture::TearDown();
  }
  Texts Names() {
    Texts names;
    for (const auto* document : instance->documentsGet().documents()) names.push_back(document->NameGet());
    return names;
  }

  std::unique_ptr<testkit::ScopedEnv> state;
  std::unique_ptr<symedit::CMainWindow> window;
};

TEST_F(HandOver, OpensASymbolFileOnceAndBringsItToTheFront) {
  const std::string file = (folder_ / "and2.sym").string();
  window->onCommandLine(QString::fromStdString("-file " + file));
  // The same line again must find the open document: one name and one view are left, not two.
  window->onCommandLine(QString::fromStdString("-file " + file));
  EXPECT_EQ(Names(), Texts{"and2"});
  EXPECT_EQ(instance->getActiveDocument()->NameGet(), "and2");
  EXPECT_EQ(window->dockView().symbolsEditor()->viewCount(), 1);
}

TEST_F(HandOver, AFailingCommandKeepsTheScriptFromRunning) {
  // The script opens ran.txt by a relative name, so the checks count on folder_ being the working
  // directory.
  testkit::WriteWholeFile(folder_ / "script.tcl", "set f [open ran.txt w]; close $f\n");
  window->onCommandLine(QString::fromStdString("-execute \"no_such_command\" -tcl " + (folder_ / "script.tcl").string()));
  EXPECT_FALSE(fs::exists(folder_ / "ran.txt"));
  window->onCommandLine(QString::fromStdString("-execute \"symbol new R1\" -tcl " + (folder_ / "script.tcl").string()));
  EXPECT_TRUE(fs::exists(folder_ / "ran.txt"));
  EXPECT_EQ(Names(), Texts{"R1"});
}

TEST_F(HandOver, CloseAsksTheWindowToCloseOnce) {
  window->show();
  qtu::ScriptedMessageBoxes boxes;
  window->onCommandLine("-x");
  EXPECT_FALSE(window->isVisible());
  window->show();
  // The first request still stands although the window was shown again, so this one must change
  // nothing.
  window->onCommandLine("-x");  // closing already
  EXPECT_TRUE(window->isVisible());
}

TEST_F(HandOver, AFurtherCloseAsksAgainAfterTheWindowRefusedToClose) {
  window->show();
  window->raiseBusy();  // a command runs: the close is refused
  window->onCommandLine("-x");
  EXPECT_TRUE(window->isVisible());
  // The refusal must have dropped the pending request; otherwise the second -x would be ignored
  // like a repeated one.
  window->lowerBusy();
  window->onCommandLine("-x");
  EXPECT_FALSE(window->isVisible());
}

TEST_F(HandOver, ClosingASymbolRemovesItsBackupAndReleasesItsLock) {
  fs::create_directories(folder_ / "lib" / "p1");
  instance->libDefaultPathSet((folder_ / "lib").string());
  ASSERT_EQ(Tcl("symbol new R1"), "R1");
  symedit::CSeDocument& document = *instance->getActiveDocument();
  // The document gets the same partition as the symbol file below, because closeSymbol is told the
  // name R1 and has to find the lock from the document.
  document.PartitionSet("p1");
  const std::string symbolFile = symedit::prepare_symbol_file((folder_ / "lib").string(), "p1", "R1");
  testkit::WriteWholeFile(symbolFile, "");
  ASSERT_TRUE(symedit::lock_symbol(symbolFile));
  std::string error;
  ASSERT_TRUE(symedit::write_backup((folder_ / "lib").string(), document, error)) << error;
  const fs::path backup = symedit::get_backup_file((folder_ / "lib").string(), document);
  ASSERT_TRUE(fs::exists(backup));

  EXPECT_TRUE(instance->hostGet()->closeSymbol("R1", nullptr));
  EXPECT_FALSE(fs::exists(backup));
  EXPECT_FALSE(symedit::is_symbol_locked(symbolFile));
  EXPECT_EQ(window->dockView().symbolsEditor()->viewCount(), 0);
}

}  // namespace

EDITOR_GUI_TEST_MAIN()
