/*
 * Checks how named commands reach their handlers, using a fake target whose handlers write tagged
 * words to a log. The tests call a target directly, then through a dispatcher holding two targets,
 * then through a manager attached to a dispatcher. Comparing the log shows which target and which
 * handler ran, and in what order. Menus and widgets are passed as null because the fake handlers
 * ignore them, so no real ones are needed.
 */
#include "editor/Commands.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using bsc::CCommandState;

// A command target built from tables, recording what its handlers saw.
class Target : public bsc::CCommandTargetImpl<Target> {
 public:
  // The entries cover a command with only a run handler, one with all three handlers, and handlers
  // that receive a number.
  explicit Target(std::string tag) : CCommandTargetImpl(this), tag_(std::move(tag)) {
    addEntry("Plain", std::make_shared<SEntry0>(&Target::Run));
    addEntry("Checked", std::make_shared<SEntry0>(&Target::Run, &Target::Disable, &Target::Drop));
    addEntry("Slot2", std::make_shared<SEntry1>(2, &Target::RunSlot, &Target::UpdateSlot));
    addEntry("Slot2", std::make_shared<SEntry1>(3, &Target::RunSlot));  // an existing name keeps its entry
    addList("Recent", &Target::Fill);
  }
  bool hasFocus() override { return focus; }

  void Run() { log.push_back(tag_ + ":run"); }
  void Disable(CCommandState& state) {
    state.enabled = false;
    state.text = "&Checked";
  }
  void Drop(QWidget*) { log.push_back(tag_ + ":drop"); }
  void RunSlot(int n) { log.push_back(tag_ + ":slot" + std::to_string(n)); }
  // Writes the slot number into the text, so a test can tell which of two entries answered.
  void UpdateSlot(int n, CCommandState& state) {
    state.enabled = true;
    state.generated = true;
    state.text = "&" + std::to_string(n);
  }
  void Fill(QMenu*) { log.push_back(tag_ + ":fill"); }

  // Set by a test to play the part of keyboard focus; hasFocus() just returns it.
  bool focus = false;
  std::vector<std::string> log;

 private:
  std::string tag_;
};

TEST(CommandTarget, AnswersByItsTables) {
  Target t("t");
  CCommandState state;
  EXPECT_FALSE(t.hasFocus());
  EXPECT_FALSE(t.execute("Unknown"));
  EXPECT_FALSE(t.update("Unknown", state));
  EXPECT_FALSE(t.dropDown("Unknown", nullptr));
  EXPECT_FALSE(t.fillList("Unknown", nullptr));
  EXPECT_FALSE(t.fillList("Plain", nullptr));  // lists and commands are separate tables

  EXPECT_TRUE(t.update("Plain", state));
  EXPECT_TRUE(state.enabled);  // no update handler
  state = {};
  // Starts as true so that the false expected below can only come from the Disable handler.
  state.enabled = true;
  EXPECT_TRUE(t.update("Checked", state));
  EXPECT_FALSE(state.enabled);
  EXPECT_EQ(state.text, "&Checked");
  state = {};
  EXPECT_TRUE(t.update("Slot2", state));
  EXPECT_TRUE(state.generated);
  // The text would be "&3" if the second "Slot2" entry had replaced the first.
  EXPECT_EQ(state.text, "&2");

  EXPECT_TRUE(t.execute("Plain"));
  EXPECT_TRUE(t.execute("Slot2"));
  EXPECT_TRUE(t.dropDown("Plain", nullptr));  // no drop-down handler: known, nothing happens
  EXPECT_TRUE(t.dropDown("Checked", nullptr));
  EXPECT_TRUE(t.fillList("Recent", nullptr));
  // Four entries for five successful calls: the drop-down of "Plain" has no handler and logs
  // nothing.
  EXPECT_EQ(t.log, (std::vector<std::string>{"t:run", "t:slot2", "t:drop", "t:fill"}));
}

TEST(CommandDispatcher, RoutesByNameAndPrefersTheFocusedTarget) {
  bsc::CCommandDispatcher dispatcher;
  // Both targets offer the same commands, so only the tag in the log tells which one answered.
  Target mainframe("main"), view("view");
  dispatcher.RegisterCommandTarget("mainframe", &mainframe);
  dispatcher.RegisterCommandTarget("view", &view);
  CCommandState state;
  EXPECT_FALSE(dispatcher.execute("Unknown"));
  EXPECT_FALSE(dispatcher.update("Unknown", state));
  EXPECT_FALSE(dispatcher.dropDown("Unknown", nullptr));
  EXPECT_FALSE(dispatcher.fillList("Unknown", nullptr));

  EXPECT_TRUE(dispatcher.execute("Plain"));
  // Neither target has focus here, and the main frame's handler is the one that runs.
  EXPECT_EQ(mainframe.log, std::vector<std::string>{"main:run"});

  view.focus = true;
  // The flag is set before this call so that the dispatcher finds the view focused when it looks
  // for the focused target.
  dispatcher.FocusChanged();
  EXPECT_EQ(dispatcher.focusedTarget(), &view);
  EXPECT_TRUE(dispatcher.execute("Plain"));
  EXPECT_TRUE(dispatcher.fillList("Recent", nullptr));
  EXPECT_TRUE(dispatcher.dropDown("Checked", nullptr));
  EXPECT_EQ(view.log, (std::vector<std::string>{"view:run", "view:fill", "view:drop"}));

  dispatcher.UnregisterCommandTarget("view");
  // Removing the focused target must also clear the dispatcher's pointer to it; the next command
  // then goes to the main frame.
  EXPECT_EQ(dispatcher.focusedTarget(), nullptr);
  EXPECT_TRUE(dispatcher.execute("Slot2"));
  EXPECT_EQ(mainframe.log.back(), "main:slot2");
}

TEST(CommandManager, UpdateAsksEveryCommandAgain) {
  bsc::CCommandDispatcher dispatcher;
  Target mainframe("main");
  dispatcher.RegisterCommandTarget("mainframe", &mainframe);
  bsc::CCommandManager manager;
  manager.attach(&dispatcher);
  // "Nobody" is in no target's table, so it shows the state of a command that nothing answers.
  for (const char* name : {"Plain", "Checked", "Slot2", "Nobody"}) manager.RegisterCommand(name);
  manager.update();
  EXPECT_TRUE(manager.state("Plain").enabled);
  EXPECT_FALSE(manager.state("Checked").enabled);
  EXPECT_EQ(manager.state("Slot2").text, "&2");
  EXPECT_FALSE(manager.state("Nobody").enabled);
  dispatcher.UnregisterCommandTarget("mainframe");
  // States are held by the manager, so a second update is run to show that "Plain" turns disabled
  // once its target is gone.
  manager.update();
  EXPECT_FALSE(manager.state("Plain").enabled);
  EXPECT_FALSE(manager.execute("Plain"));
}

}  // namespace
