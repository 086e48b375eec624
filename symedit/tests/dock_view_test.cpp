#include "symedit/DockView.h"

#include <QMainWindow>

#include "../../platform/editor_gui/tests/gui_test_support.h"
#include "editor/Settings.h"
#include "editor_gui/CommandUi.h"
#include "editor_gui/GuiResources.h"
#include "symedit/SymbolsEditor.h"
#include "widgets/dock_area.h"

namespace {

using Texts = std::vector<std::string>;

class DockView : public guitest::EditorFixture {
 protected:
  void SetUp() override {
    EditorFixture::SetUp();
    window = std::make_unique<QMainWindow>();
    window->resize(800, 600);
    dock = std::make_unique<symedit::CDockView>(window.get(), &statusBar);
    dock->createWindows();
    window->show();
  }
  void TearDown() override {
    dock.reset();
    window.reset();
    EditorFixture::TearDown();
  }
  qtu::KDockArea& Area() { return dock->area(); }
  // The area's lines, as a save writes them.
  Texts Lines() {
    Texts lines;
    Area().saveLayout(lines);
    return lines;
  }
  bsc::CCommandState State(const std::string& command) {
    bsc::CCommandState state;
    EXPECT_TRUE(instance->commandsDispatcherGet().update(command, state)) << command;
    return state;
  }

  pfd::IStatusBar* statusBar = nullptr;
  std::unique_ptr<QMainWindow> window;
  std::unique_ptr<symedit::CDockView> dock;
};

TEST_F(DockView, MakesTheFourWindowsHiddenUntilALayoutIsRestored) {
  ASSERT_NE(dock->symbolsEditor(), nullptr);
  ASSERT_NE(dock->portList(), nullptr);
  EXPECT_EQ(window->centralWidget(), &Area());
  for (const char* name : {"Pins", "Properties", "Symbol", "Console"}) EXPECT_FALSE(Area().isWindowVisible(name)) << name;
}

TEST(DockLines, TheBuiltInArrangementOfAWindowOf800By600) {
  EXPECT_EQ(symedit::DefaultDockLines(800, 600),
            (Texts{"Pins,1,0 0 200 400,Docked,02", "Symbol,1,200 0 600 400,Docked,12",
                   "Properties,1,0 400 200 200,Docked,03", "Console,1,200 400 600 200,Docked,13"}));
  // Integer divisions truncate: 2·(H/3) and (2·H)/3 differ for H = 602.
  const Texts odd = symedit::DefaultDockLines(803, 602);
  EXPECT_EQ(odd[0], "Pins,1,0 0 200 400,Docked,02");
  EXPECT_EQ(odd[1], "Symbol,1,200 0 600 401,Docked,12");
  EXPECT_EQ(odd[2], "Properties,1,0 400 200 200,Docked,03");
  EXPECT_EQ(odd[3], "Console,1,200 401 600 200,Docked,13");
}

TEST_F(DockView, ResetWindowsShowsAllFourInTheirPlaces) {
  ASSERT_TRUE(instance->commandsDispatcherGet().execute("ResetWindows"));
  QApplication::processEvents();
  const Texts lines = Lines();
  ASSERT_EQ(lines.size(), 4u);
  EXPECT_EQ(lines[0].substr(0, 11), "Pins,1,0 0 ");
  EXPECT_EQ(lines[3].substr(0, 18), "Console,1,200 400 ");
  for (const char* name : {"Pins", "Properties", "Symbol", "Console"}) EXPECT_TRUE(Area().isWindowVisible(name)) << name;
}

TEST_F(DockView, ToggleCommandsHideAndShowAndAreCheckedWhileShown) {
  dock->resetWindows();
  EXPECT_TRUE(State("ToggleSymbolsView").checked);
  instance->commandsDispatcherGet().execute("ToggleSymbolsView");
  QApplication::processEvents();
  EXPECT_FALSE(Area().isWindowVisible("Symbol"));
  EXPECT_FALSE(State("ToggleSymbolsView").checked);
  instance->commandsDispatcherGet().execute("ToggleSymbolsView");
  QApplication::processEvents();
  EXPECT_TRUE(State("ToggleSymbolsView").checked);

  Area().setWindowVisible("Pins", false);
  EXPECT_FALSE(State("TogglePinsView").checked);
  instance->commandsDispatcherGet().execute("ActivatePinsView");
  EXPECT_TRUE(Area().isWindowVisible("Pins"));
}

TEST_F(DockView, SavesAndRestoresTheArrangementAndTheWindowsGeometry) {
  dock->resetWindows();
  Area().setWindowVisible("Properties", false);
  dock->saveLayout("SymeditDockableWindows");
  res::CProfile& profile = instance->profileGet();
  EXPECT_EQ(guiConfig::GetMutable(profile).RectGet(0), window->geometry());
  EXPECT_FALSE(profile.StringGet("SymeditDockableWindows", "0").empty());
  EXPECT_TRUE(profile.StringGet("SymeditDockableWindows", "4").empty());  // one line a window

  QMainWindow second;
  second.resize(800, 600);
  symedit::CDockView again(&second, nullptr);
  again.createWindows();
  again.restoreLayout("SymeditDockableWindows");
  EXPECT_FALSE(again.area().isWindowVisible("Properties"));
  EXPECT_TRUE(again.area().isWindowVisible("Symbol"));
}

TEST_F(DockView, AnEmptySectionLeavesTheBuiltInArrangement) {
  dock->restoreLayout("NoSuchSection");
  for (const char* name : {"Pins", "Properties", "Symbol", "Console"}) EXPECT_TRUE(Area().isWindowVisible(name)) << name;
}

TEST_F(DockView, ASavedFloatingConsoleComesBackFloating) {
  instance->profileGet().StringSet("SymeditDockableWindows", "0", "Console,1,300 200 400 150,Floating,");
  dock->restoreLayout("SymeditDockableWindows");
  EXPECT_TRUE(Area().isWindowFloating("Console"));
}

TEST_F(DockView, GeometryComesFromTheProfile) {
  guiConfig::GetMutable(instance->profileGet()).RectSet(0, QRect(20, 30, 640, 480));
  dock->restoreMainWindowGeometry();
  EXPECT_EQ(window->size(), QSize(640, 480));
  EXPECT_FALSE(window->isMaximized());
}

}  // namespace

EDITOR_GUI_TEST_MAIN()
