/*
 * Builds the editor's command actions, menus, shortcuts, popups and toolbars from the installed
 * data and checks them through the Qt objects. The fixture attaches the window side to the command
 * manager and then loads the commands into a main window, after which the tests reach the actions
 * by command name. State flows from a registered target through commands.update() into the
 * actions, and a triggered action calls back into the target. The reader tests at the end need no
 * editor instance: they parse text from a string stream and compare the errors word for word.
 */
#include "editor_gui/CommandUi.h"

#include <QComboBox>
#include <QLabel>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>

#include <set>
#include <sstream>

#include "editor/Settings.h"
#include "editor_gui/CommandFile.h"
#include "editor_gui/GuiResources.h"
#include "editor_test/gui.h"

namespace {

// A command target whose states the tests set.
struct Target {
  // Both registered commands share this method, so runs counts executions without telling which
  // command ran.
  void Execute() { ++runs; }
  // An empty undoText passes on as an empty text, for which the action goes back to the text of
  // the command file.
  void UpdateUndo(bsc::CCommandState& state) {
    state.enabled = undoEnabled;
    state.text = undoText;
  }
  void UpdateToggle(bsc::CCommandState& state) {
    state.enabled = true;
    state.checked = consoleShown;
  }
  void Fill(QMenu* menu) { menu->addAction("entry"); }

  int runs = 0;
  bool undoEnabled = true;
  std::string undoText;
  bool consoleShown = false;
};

class CommandUi : public guitest::EditorFixture {
 protected:
  void SetUp() override {
    EditorFixture::SetUp();
    resources = std::make_unique<bsc::CGuiResources>(guitest::InstallDir());
    window = std::make_unique<QMainWindow>();
    // side points at an object the fixture does not own; it is kept to reach the parsed file, the
    // list menus and the shortcut and menu managers.
    side = &bsc::AttachWindowSide(commands, *resources);
    // A fatal failure here makes the test framework skip the test body, so the tests can use the
    // actions without asking whether loading worked.
    ASSERT_TRUE(commands.LoadCommands(window.get(), 0));
  }
  void TearDown() override {
    // The window goes first, while the instance and interpreter made by the base fixture still
    // exist.
    window.reset();
    EditorFixture::TearDown();
  }
  // The names the other tests pass here are all in the list that the first test checks for
  // presence.
  QAction* Action(const std::string& name) { return commands.GetCommandAction(name); }

  std::unique_ptr<bsc::CGuiResources> resources;
  std::unique_ptr<QMainWindow> window;
  bsc::CCommandUi* side = nullptr;
};

TEST_F(CommandUi, EveryCommandOfTheFileHasAnActionInItsMenu) {
  // A set holds a name once however often the file lists it, so the count of 1 below proves
  // presence, not uniqueness.
  std::set<std::string> names;
  for (const bsc::SMenuEntry& entry : side->file().entries) {
    if (entry.kind != bsc::SMenuEntry::kCommand) continue;
    names.insert(entry.name);
    QAction* action = Action(entry.name);
    ASSERT_NE(action, nullptr) << entry.name;
    // A menu's object name is its menu path, and findChild searches the whole tree below the
    // window, so nested menus are found as well.
    QMenu* menu = window->findChild<QMenu*>(QString::fromStdString(entry.menuPath));
    ASSERT_NE(menu, nullptr) << entry.menuPath;
    EXPECT_TRUE(menu->actions().contains(action)) << entry.name;
  }
  // The main window's and the dock view's commands are all there.
  for (const char* name : {"NewSymbol", "OpenSymbol", "OpenBackup", "SaveBackup", "LinkLib", "CloseSymbol",
                           "SaveSymbol", "SaveSymbols", "SaveSymbolAs", "GenerateSymbol", "ExportSymbol",
                           "ImportSymbol", "Quit", "FindPorts", "Undo", "Redo", "UpdateFiles", "Preferences",
                           "TractoDecalBrowser", "ShowExternalTools", "ScaleSymbol", "ShowKeyboardShortcuts",
                           "HelpContents", "HelpAbout", "RecordPanel", "ToggleConsoleView", "TogglePropertiesView",
                           "TogglePinsView", "ToggleSymbolsView", "ResetWindows", "ActivatePinsView",
                           "ActivateSymbolView", "ActivateConsole"})
    EXPECT_EQ(names.count(name), 1u) << name;
  // The titles are compared as an ordered list, so an extra menu or a changed order fails as much
  // as a missing one.
  QStringList menus;
  for (QAction* top : window->menuBar()->actions()) menus << top->text();
  EXPECT_EQ(menus, QStringList({"&File", "&Edit", "&View", "&Tools", "&Help"}));
  EXPECT_TRUE(Action("ToggleConsoleView")->isCheckable());
}

TEST_F(CommandUi, UpdateShowsEachCommandsStateAndTriggeringExecutes) {
  // The target gets a pointer to owner, so owner is declared first and outlives it.
  Target owner;
  bsc::CCommandTargetImpl<Target> target(&owner);
  using Entry = bsc::CCommandTargetImpl<Target>::SEntry0;
  target.addEntry("Undo", std::make_shared<Entry>(&Target::Execute, &Target::UpdateUndo));
  target.addEntry("ToggleConsoleView", std::make_shared<Entry>(&Target::Execute, &Target::UpdateToggle));
  target.addList("RecentFiles", &Target::Fill);
  // The target is a local object; the name "test" is the key by which it is taken out again at the
  // end, before it goes out of scope.
  instance->commandsDispatcherGet().RegisterCommandTarget("test", &target);

  owner.undoText = "&Undo: Set attribute VALUE";
  owner.consoleShown = true;
  // Changing owner alone does not touch the actions; update() is what asks the targets for their
  // states and carries them over.
  commands.update();
  EXPECT_TRUE(Action("Undo")->isEnabled());
  EXPECT_EQ(Action("Undo")->text(), "&Undo: Set attribute VALUE");
  EXPECT_TRUE(Action("ToggleConsoleView")->isChecked());
  EXPECT_FALSE(Action("Quit")->isEnabled());  // no target knows it

  owner.undoEnabled = false;
  owner.undoText.clear();
  owner.consoleShown = false;
  commands.update();
  EXPECT_FALSE(Action("Undo")->isEnabled());
  EXPECT_EQ(Action("Undo")->text(), "&Undo");  // back to the file's text
  EXPECT_FALSE(Action("ToggleConsoleView")->isChecked());

  Action("ToggleConsoleView")->trigger();
  // The two update() calls run only the update methods, which leave runs alone, so the single
  // trigger gives exactly 1.
  EXPECT_EQ(owner.runs, 1);

  // A list menu is filled afresh each time it is about to show.
  QMenu* recent = side->listMenu("RecentFiles");
  ASSERT_NE(recent, nullptr);
  // Nothing fills the list at load time; it stays empty until the menu announces that it will
  // show.
  EXPECT_TRUE(recent->actions().isEmpty());
  emit recent->aboutToShow();
  // The second signal is the real check: if the menu were not emptied before filling, it would now
  // hold two entries.
  emit recent->aboutToShow();
  ASSERT_EQ(recent->actions().size(), 1);
  EXPECT_EQ(recent->actions().front()->text(), "entry");
  instance->commandsDispatcherGet().UnregisterCommandTarget("test");
}

TEST_F(CommandUi, ShortcutsComeFromTheUsersSchemeAndOverrides) {
  res::CProfile& profile = instance->profileGet();
  profile.StringSet("UserShortcuts", "Scheme", "Classic");
  // A user's own shortcut sits in the same section as the scheme name, under the name of its
  // command.
  profile.StringSet("UserShortcuts", "Undo", "Alt+Backspace");
  bsc::CShortcutManager& shortcuts = side->shortcutManager();
  // The profile is written before this call because loadSchemes() picks the scheme from it;
  // applyScheme() then puts the keys on the window's actions.
  shortcuts.loadSchemes(profile);
  shortcuts.applyScheme(window.get(), true);
  EXPECT_EQ(shortcuts.currentScheme(), "Classic");
  EXPECT_EQ(Action("Undo")->shortcut(), QKeySequence("Alt+Backspace"));  // the user's own
  EXPECT_EQ(Action("SaveSymbols")->shortcut(), QKeySequence("Ctrl+Alt+S"));  // the scheme's
  EXPECT_EQ(Action("NewSymbol")->shortcut(), QKeySequence("Ctrl+N"));  // the default's

  // Storing an unknown scheme name is accepted; the fallback to "Default" happens when the schemes
  // are loaded again.
  profile.StringSet("UserShortcuts", "Scheme", "NoSuchScheme");
  shortcuts.loadSchemes(profile);
  EXPECT_EQ(shortcuts.currentScheme(), "Default");
}

TEST_F(CommandUi, TheRulerPopupHoldsItsCommands) {
  side->menuManager().setup();
  // The caller owns the popup. Deleting it before the window is fine even when the window is its
  // parent, since a QObject leaves its parent when it is destroyed.
  std::unique_ptr<QMenu> popup(side->menuManager().createPopup("rulerMenu", window.get()));
  ASSERT_NE(popup, nullptr);
  const QList<QAction*> actions = popup->actions();
  ASSERT_EQ(actions.size(), 4);
  // The pointers are equal: the popup shows the same action objects as the menu bar, so a state or
  // shortcut set on one shows in both.
  EXPECT_EQ(actions[0], Action("SaveSymbol"));
  EXPECT_TRUE(actions[2]->isSeparator());
  EXPECT_EQ(actions[3], Action("CloseSymbol"));
  // An unknown popup name yields null rather than an empty menu.
  EXPECT_EQ(side->menuManager().createPopup("noSuchMenu", window.get()), nullptr);
}

TEST_F(CommandUi, ToolbarsGiveTheirCombosAndLabelsAndKeepTheirPlace) {
  res::CProfile& profile = instance->profileGet();
  // Besides returning the toolbars, this call enters their combo boxes and labels in resources,
  // where the checks below look them up by name.
  auto toolbars = resources->loadToolbars(*window, commands, profile, 1);
  ASSERT_EQ(toolbars.size(), 2u);
  for (const char* combo : {"FontNameCombo", "FontSizeCombo", "GridStepCombo", "PinTypeCombo", "PinSideCombo"})
    EXPECT_EQ(resources->GetComboBoxes().count(combo), 1u) << combo;
  EXPECT_EQ(resources->GetLabels().count("GridStepComboLabel"), 1u);
  // The returned type adds writeConfiguration() to QToolBar but no meta object of its own, so Qt
  // still reports it as a QToolBar, the name style sheets match on.
  EXPECT_STREQ(toolbars[0]->metaObject()->className(), "QToolBar");
  EXPECT_EQ(toolbars[0]->toolButtonStyle(), Qt::ToolButtonIconOnly);  // style 1: no text labels
  EXPECT_TRUE(toolbars[0]->actions().contains(Action("SaveSymbol")));

  // The second toolbar is moved and hidden so that both stored values, place and visibility, have
  // something to carry over.
  window->addToolBar(Qt::LeftToolBarArea, toolbars[1]);
  toolbars[1]->setVisible(false);
  for (auto* toolbar : toolbars) toolbar->writeConfiguration(profile);
  // The value is the visible flag, a space and the number of the area: hidden on the left gives "0
  // 1".
  EXPECT_EQ(profile.StringGet("Toolbars", "SymbolToolbar"), "0 " + std::to_string(Qt::LeftToolBarArea));

  // A new window and new resources share only the commands and the profile with the first ones, so
  // the restored place must come from the profile.
  QMainWindow second;
  bsc::CGuiResources again(guitest::InstallDir());
  auto reloaded = again.loadToolbars(second, commands, profile, 0);
  ASSERT_EQ(reloaded.size(), 2u);
  EXPECT_EQ(second.toolBarArea(reloaded[1]), Qt::LeftToolBarArea);
  // The second window is never shown, so isVisible() would be false for every toolbar;
  // isVisibleTo() tells whether this one was hidden itself.
  EXPECT_FALSE(reloaded[1]->isVisibleTo(&second));
  EXPECT_EQ(reloaded[0]->toolButtonStyle(), Qt::ToolButtonTextUnderIcon);
}

// One bad line of a command file. The error is given without the "file:line: " prefix, which the
// test adds.
struct BadLine {
  const char* name;
  const char* text;
  const char* error;
};

class CommandFileErrors : public ::testing::TestWithParam<BadLine> {};

TEST_P(CommandFileErrors, AreReportedAndTheLineSkipped) {
  // An empty text stands for a line longer than any the reader takes.
  const std::string line = *GetParam().text ? GetParam().text : "command|" + std::string(5000, 'x');
  std::istringstream in("command|A|&File|A|||0\n" + line + "\n");
  std::vector<std::string> errors;
  // The file name is used for the messages; the text itself comes from the stream.
  const bsc::SCommandFile file = bsc::ReadCommandFile(in, "commands.txt", errors);
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_EQ(errors[0], std::string("commands.txt:2: ") + GetParam().error);
  EXPECT_EQ(file.entries.size(), 1u);
}

// Each line is wrong in one way, so it gives one error. "command|B|&File|B" has four of the seven
// fields, while BadFlag and NamelessCommand have all seven and so get past the count. LongLine
// becomes 8 + 5000 = 5008 characters.
INSTANTIATE_TEST_SUITE_P(
    Lines, CommandFileErrors,
    ::testing::Values(BadLine{"UnknownKind", "menu|A", "unknown entry \"menu\""},
                      BadLine{"TooFewFields", "command|B|&File|B", "\"command\" needs 7 fields"},
                      BadLine{"BadFlag", "command|B|&File|B|||yes", "the checkable flag is 0 or 1"},
                      BadLine{"NamelessCommand", "command||&File|B|||0", "a command needs a name"},
                      BadLine{"PopupWithoutCommand", "popup|rulerMenu|", "a popup entry needs a popup and a command"},
                      BadLine{"LongLine", "", "line too long"}),
    [](const ::testing::TestParamInfo<BadLine>& info) { return std::string(info.param.name); });

TEST(ToolbarFile, RefusesItemsOutsideAToolbarAndBadWidths) {
  std::istringstream in("button|A\ntoolbar|T|Tools\ncombo|C|1|wide\ncombo|D|2|10\nlabel|L|Grid\n");
  std::vector<std::string> errors;
  const auto toolbars = bsc::ReadToolbarFile(in, "toolbars.txt", errors);
  EXPECT_EQ(errors, (std::vector<std::string>{"toolbars.txt:1: \"button\" before the first toolbar",
                                              "toolbars.txt:3: bad minimum width \"wide\"",
                                              "toolbars.txt:4: the editable flag is 0 or 1"}));
  ASSERT_EQ(toolbars.size(), 1u);
  // A refused combo leaves no half-filled item behind, and reading goes on after it, so the label
  // is the only item.
  ASSERT_EQ(toolbars[0].items.size(), 1u);
  EXPECT_EQ(toolbars[0].items[0].text, "Grid");
}

}  // namespace

// The macro's main() creates the QApplication before the tests run; Qt needs one before the first
// widget.
EDITOR_GUI_TEST_MAIN()
