/*
 * Drives status bar sets on a real main window. Each set keeps its own panels and texts;
 * activating one shows its labels in the shared bar and hides those of the set shown before. Tips
 * and messages both appear as the bar's current message, so the tests read them there and call
 * tipsStep directly for each turn.
 */
#include "symedit/StatusBarSets.h"

#include <QFontMetrics>
#include <QLabel>
#include <QMainWindow>
#include <QStatusBar>

#include "editor_test/gui.h"
#include "editor_gui/GuiResources.h"

namespace {

class StatusBarSets : public ::testing::Test {
 protected:
  StatusBarSets() : resources(guitest::InstallDir()), sets(*window.statusBar(), resources) {}

  QStatusBar& Bar() { return *window.statusBar(); }
  std::string Shown() { return Bar().currentMessage().toStdString(); }

  QMainWindow window;
  bsc::CGuiResources resources;
  // Declared last because it is built from the window's bar and the resources; it is also
  // destroyed first, while both still exist.
  symedit::CStatusBarSets sets;
};

TEST_F(StatusBarSets, ShowTheCurrentSetsPanelsAndKeepTheirLabels) {
  CStatusBarImpl* a = sets.createSet();
  CStatusBarImpl* b = sets.createSet();
  EXPECT_EQ(b->index(), 1);
  a->setPanelText("Grid", "10");
  a->setPanelTemplate("Grid", "00000");
  a->setPanelText("Pos", "1,2");
  a->activate();
  QLabel* grid = a->panels().at("Grid").label;
  QLabel* pos = a->panels().at("Pos").label;
  ASSERT_NE(grid, nullptr);
  EXPECT_EQ(grid->objectName(), "StatusBarPanel");
  EXPECT_EQ(grid->text(), "10");
  // The least width comes from the template with a blank on each side, not from the shorter text
  // "10"; one pixel less is accepted.
  EXPECT_GE(grid->minimumWidth(), QFontMetrics(grid->font()).horizontalAdvance(" 00000 ") - 1);
  EXPECT_EQ(pos->minimumWidth(), 0);  // no template

  a->activate();  // already current: the same labels
  EXPECT_EQ(a->panels().at("Grid").label, grid);

  b->setPanelText("Pos", "7,7");
  b->activate();
  EXPECT_EQ(sets.current(), b);
  EXPECT_FALSE(grid->isVisibleTo(&window));
  // The hidden set must take the new text and show it in the same label when it returns.
  a->setPanelText("Grid", "25");  // while not shown
  a->activate();
  EXPECT_EQ(a->panels().at("Grid").label, grid);
  EXPECT_TRUE(grid->isVisibleTo(&window));
  EXPECT_EQ(grid->text(), "25");
  EXPECT_FALSE(b->panels().at("Pos").label->isVisibleTo(&window));
}

TEST_F(StatusBarSets, TipsRotateAndTheMessageStaysWhenNoTipMayShow) {
  CStatusBarImpl* set = sets.createSet();
  set->activate();
  set->setTips({"one", "two", "three"});  // shows the first at once
  EXPECT_EQ(Shown(), "Tips: one");
  sets.tipsStep();
  EXPECT_EQ(Shown(), "Tips: two");
  sets.tipsStep();
  EXPECT_EQ(Shown(), "Tips: three");

  set->setTips({});
  set->setMessage("Ready");
  for (int tick = 0; tick < 3; ++tick) {
    sets.tipsStep();
    EXPECT_EQ(Shown(), "Ready") << tick;
  }
  Bar().clearMessage();
  set->Clear();
  sets.tipsStep();
  EXPECT_EQ(Shown(), "");
}

TEST_F(StatusBarSets, PanelRemovedDeletesTheLabel) {
  CStatusBarImpl* set = sets.createSet();
  set->setPanelText("Pos", "0,0");
  set->activate();
  // A QPointer turns null when its object is destroyed, so this tells a deleted label from a
  // merely hidden one.
  QPointer<QLabel> label = set->panels().at("Pos").label;
  set->removePanel("Pos");
  EXPECT_TRUE(label.isNull());
}

}  // namespace

EDITOR_GUI_TEST_MAIN()
