/*
 * Tests the state behind a status bar (tips, message and panels) through a callback object that
 * logs each call with the index the set was created with. One test compares the log after a run of
 * changes; the other watches how panel labels are handed back when the set is destroyed.
 */
#include "editor_gui/StatusBar.h"

#include <QLabel>

#include "editor_gui/GuiResources.h"
#include "editor_test/gui.h"

namespace {

struct Calls : CStatusBarImplCallback {
  void statusBarActivated(int index) override { log.push_back("activated " + std::to_string(index)); }
  void panelsChanged(int index) override { log.push_back("panels " + std::to_string(index)); }
  void messageChanged(int index) override { log.push_back("message " + std::to_string(index)); }
  void tipsChanged(int index) override { log.push_back("tips " + std::to_string(index)); }
  // The callback owns the label from here on; its text is read before it is deleted.
  void panelRemoved(QLabel* label) override {
    log.push_back("removed " + label->text().toStdString());
    delete label;
  }
  std::vector<std::string> log;
};

TEST(StatusBarSet, StartsWithTheInstalledTipsAndShowsThemUntilTheLast) {
  Calls calls;
  const bsc::CGuiResources resources(guitest::InstallDir());
  ASSERT_GE(resources.tips().size(), 2u);
  CStatusBarImpl set(calls, resources, 3);
  EXPECT_EQ(set.tips(), resources.tips());
  EXPECT_TRUE(set.CanShowTip());
  // Indexes run from 0, so the number of tips is one past the last and leaves none to show.
  set.setTipIndex(static_cast<int>(set.tips().size()));
  EXPECT_FALSE(set.CanShowTip());
  set.setMessage("Ready");
  set.Clear();
  EXPECT_EQ(set.message(), "");
  EXPECT_EQ(set.tipIndex(), 0);
  set.setTips({});
  EXPECT_FALSE(set.CanShowTip());
  set.activate();
  // The log also shows that moving the tip index is silent and that setMessage() and Clear()
  // together give a single message call.
  EXPECT_EQ(calls.log, (std::vector<std::string>{"message 3", "tips 3", "activated 3"}));
}

TEST(StatusBarSet, GivesItsPanelLabelsBackWhenItEnds) {
  Calls calls;
  const bsc::CGuiResources resources(guitest::InstallDir());
  {
    CStatusBarImpl set(calls, resources, 0);
    set.setPanelText("Grid", "10");
    set.setPanelTemplate("Grid", "0000");
    set.setPanelText("Pos", "1,2");
    // The set gives this label to panelRemoved() at its end. "Pos" gets no label, so it causes no
    // such call.
    set.panels()["Grid"].label = new QLabel("grid label");
    EXPECT_EQ(set.panelWidget("Grid"), set.panels()["Grid"].label);
    EXPECT_EQ(set.panelWidget("Pos"), nullptr);
    // Clearing the log here leaves only what the destructor adds at the closing brace.
    calls.log.clear();
  }
  EXPECT_EQ(calls.log, std::vector<std::string>{"removed grid label"});
}

}  // namespace

EDITOR_GUI_TEST_MAIN()
