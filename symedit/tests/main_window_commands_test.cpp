/*
 * Drives the symbol editor's main window by command name, as its menus would, and checks what
 * happens to command states, documents, files and dialogs. A fixture starts an instance in the
 * test's folder and then builds the window over it; stopping goes the other way round. Tests set
 * up symbols with the script interpreter, ask the dispatcher for a command's state or execute it,
 * and read the result back through the interpreter or the active document. Dialogs, message boxes
 * and file choosers take answers prepared by the test, so these have to be in place before the
 * command runs.
 */
#include "symedit/MainWindowCommands.h"

#include <QDir>
#include <QLabel>
#include <QListWidget>
#include <QMenu>

#include <array>
#include <filesystem>

#include "editor_test/gui.h"
#include "editor/FileMode.h"
#include "editor/Library.h"
#include "editor/Settings.h"
#include "editor/Tools.h"
#include "editor_gui/CommandUi.h"
#include "editor_gui/Dialogs.h"
#include "editor_gui/FileCommands.h"
#include "editor_gui/InfoDialogs.h"
#include "editor_gui/Preferences.h"
#include "editor_gui/ScaleSymbol.h"
#include "editor_gui/UnRedoDropDown.h"
#include "symedit/MainWindow.h"
#include "symedit/Program.h"
#include "widgets/file_dialog.h"
#include "widgets/message_box.h"

namespace {

namespace fs = std::filesystem;
using Texts = std::vector<std::string>;

const char* const kAnd2 = SKEDRA_SOURCE_DIR "/editor/gui/tests/data/and2.sym";

// Records what the interpreter writes to its outputs.
struct RecordingConsole : tcl::IConsole {
  // Texts are appended as they come, without separators, so a line end in an expected text was
  // sent by the writer itself.
  void write(const std::string& text, tcl::EOutput kind) override {
    (kind == tcl::EOutput::kError ? errors : infos) += text;
  }
  std::string infos;
  std::string errors;
};

// Counts how often the command manager asks for the commands' states.
struct UpdateProbe : bsc::CCommandTargetImpl<UpdateProbe> {
  UpdateProbe() : bsc::CCommandTargetImpl<UpdateProbe>(this) {
    addEntry("Probe", std::make_shared<SEntry0>(nullptr, &UpdateProbe::Count));
  }
  // Being asked is the event that counts: each query of the state raises the number. The probe
  // must be registered with the dispatcher and its command name with the command manager before
  // anything asks.
  void Count(bsc::CCommandState& state) {
    ++updates;
    state.enabled = true;
  }
  int updates = 0;
};

// Answers every dialog that runs through the dialog seam with `answer`.
class ScriptedDialogs {
 public:
  // Setting a runner hands back the one it replaces, which the destructor puts back. Nested
  // objects must therefore end in the reverse order of their making, as locals do.
  explicit ScriptedDialogs(dlg::DialogRunner answer) : previous_(dlg::setDialogRunner(std::move(answer))) {}
  ~ScriptedDialogs() { dlg::setDialogRunner(previous_); }
  // A copy would put the previous runner back when it ended, while the first object still counts
  // on its own.
  ScriptedDialogs(const ScriptedDialogs&) = delete;
  ScriptedDialogs& operator=(const ScriptedDialogs&) = delete;

 private:
  dlg::DialogRunner previous_;
};

// A fake outside program: writes its arguments, one a line, to `record`.
std::string FakeProgram(const fs::path& path, const fs::path& record) {
  // "$@" in quotes keeps an argument with blanks in one piece, so one line of the record is one
  // argument as long as it has no line end itself. The > starts the record anew on every run.
  testkit::WriteWholeFile(path, "#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\"; done > '" + record.string() + "'\n");
  // A plain written file cannot be started; the execute permission makes it a program.
  fs::permissions(path, fs::perms::owner_all);
  return path.string();
}

// The editor's window over a fresh instance of the program's version.
class MainWindowCommands : public editortest::InstanceFixture {
 protected:
  // Calls the work folder's SetUp directly and starts the instance through Start, so that a test
  // can later repeat that step with another installation folder. The version and the interpreter's
  // name are set first, for the instance to start with.
  void SetUp() override {
    InstanceFixture::version = &version;
    interpreterName = "symedit";
    InWorkFolder::SetUp();
    Start(guitest::InstallDir());
  }
  void TearDown() override {
    Stop();
    InWorkFolder::TearDown();
  }
  // The instance, installed in `folder`, and its window.
  void Start(const std::string& folder) {
    installDir = folder;
    StartInstance();
    window = std::make_unique<symedit::CMainWindow>();
  }
  void Stop() {
    // The window was built over the running instance, so it has to go before the instance does.
    window.reset();
    StopInstance();
  }

  // A name the dispatcher does not know fails the test here; otherwise a misspelt command would
  // pass for a disabled one, since the untouched state is returned.
  bsc::CCommandState Update(const std::string& command) {
    bsc::CCommandState state;
    EXPECT_TRUE(instance->commandsDispatcherGet().update(command, state)) << command;
    return state;
  }
  bool Enabled(const std::string& command) { return Update(command).enabled; }
  std::string Text(const std::string& command) { return Update(command).text; }
  void Execute(const std::string& command) {
    // The result is expected to be true even where a dialog is cancelled or the command is
    // disabled, so it says nothing about whether anything was done. Tests check the effect
    // separately.
    EXPECT_TRUE(instance->commandsDispatcherGet().execute(command)) << command;
  }
  std::size_t Open() { return instance->documentsGet().count(); }
  // Dereferences the active document, so a test must know that one is open; hence the ASSERT on
  // Open() before many uses.
  symedit::CSeDocument& Active() { return *instance->getActiveDocument(); }

  // A copy of the and2 symbol file in the test's folder.
  std::string CopyOfAnd2(const fs::path& name = "and2.sym") {
    const fs::path file = folder_ / name;
    fs::create_directories(file.parent_path());
    fs::copy_file(kAnd2, file);
    return file.string();
  }
  // The symbol file as another editor's, which makes its view read-only.
  static void LockByAnotherEditor(const std::string& file) {
    testkit::WriteWholeFile(file + ".lock", "symedit-other\n1\nsomeone\nelsewhere.invalid\n");
  }

  // Initialized with the fixture, before SetUp passes its address to the base. It keeps the
  // standard installation folder even when a test starts the instance from another one.
  symedit::KSymeditVersion version{guitest::InstallDir()};
  std::unique_ptr<symedit::CMainWindow> window;
};

// --- enable rules

const char* const kSituations[] = {"StandAloneWithoutDocument", "StandAloneModifiedUntitled",
                                   "SkParentAddedUnmodified", "LmcParentReadOnly"};

struct Rule {
  const char* command;
  std::array<bool, 4> enabled;  // one per situation, in the order of kSituations
};

class EnableRules : public MainWindowCommands, public ::testing::WithParamInterface<std::size_t> {
 protected:
  // Returns void because the ASSERT macros need it; a failed one leaves this function but not the
  // test that called it. Situation 0 falls to the default and opens nothing.
  void Make(std::size_t situation) {
    switch (situation) {
      case 1:
        // Adding the rectangle makes the new symbol modified and gives Undo a step, while the
        // symbol has no file yet.
        ASSERT_EQ(Tcl("symbol new R; symbol rect 0 0 100 100"), "");
        break;
      case 2: {
        instance->parentSet(1);
        const std::string file = CopyOfAnd2();
        ASSERT_TRUE(symedit::exec_symedit_opensymbol_file(file, "", false));
        // Changed on disk since it was read.
        fs::last_write_time(file, fs::last_write_time(file) + std::chrono::hours(1));
        break;
      }
      case 3: {
        instance->parentSet(3);
        const std::string file = CopyOfAnd2();
        ASSERT_TRUE(symedit::exec_symedit_opensymbol_file(file, "", false));
        // Makes the document modified and leaves a step to undo, so that SaveSymbol is off here
        // because of the lock and parent mode, not for lack of changes.
        ASSERT_EQ(Tcl("symbol attribute set VALUE 1"), "1");
        // The edit above comes first, so the document is already open and changed when the other
        // editor's lock appears.
        LockByAnotherEditor(file);
        break;
      }
      default:
        break;
    }
  }
};

// Columns: no document; a modified untitled document; parent mode 1 with
// an added, unmodified document whose file changed on disk; parent mode 3
// with a modified document that another editor holds.
const Rule kRules[] = {
    {"NewSymbol", {true, true, false, true}},
    {"OpenSymbol", {true, true, false, true}},
    {"OpenBackup", {true, true, true, true}},
    {"SaveBackup", {false, true, true, true}},
    {"LinkLib", {true, true, true, true}},
    {"CloseSymbol", {false, true, true, false}},
    {"SaveSymbol", {false, true, false, false}},
    {"SaveSymbols", {false, true, false, false}},
    {"SaveSymbolAs", {false, true, true, false}},
    {"GenerateSymbol", {true, true, true, true}},
    {"ExportSymbol", {false, false, true, false}},
    {"ImportSymbol", {false, false, true, true}},
    {"Quit", {true, true, true, true}},
    {"FindPorts", {true, true, true, true}},
    {"Undo", {false, true, false, true}},
    {"Redo", {false, false, false, false}},
    {"UpdateFiles", {false, false, true, false}},
    {"Preferences", {true, true, true, true}},
    {"TractoDecalBrowser", {false, true, true, false}},
    {"ShowExternalTools", {true, true, true, true}},
    {"ScaleSymbol", {false, true, true, true}},
    {"ShowKeyboardShortcuts", {true, true, true, true}},
    {"HelpContents", {true, true, true, true}},
    {"HelpAbout", {true, true, true, true}},
    {"RecordPanel", {true, true, true, true}},
};

TEST_P(EnableRules, EveryCommandFollowsItsRule) {
  const std::size_t column = GetParam();
  // A browser program exists, so its rule decides alone.
  testkit::WriteWholeFile(folder_ / "browser", "");
  testkit::ScopedEnv browser("SYMEDIT_DECAL_BROWSER", (folder_ / "browser").c_str());
  Make(column);
  for (const Rule& rule : kRules)
    EXPECT_EQ(Enabled(rule.command), rule.enabled[column]) << rule.command << " in " << kSituations[column];
}

// The range ends before its second value, so the indexes are 0 to 3 and fit both kSituations and
// the columns of a rule. The situation names become test names, so they hold letters only.
INSTANTIATE_TEST_SUITE_P(Situations, EnableRules, ::testing::Range<std::size_t>(0, std::size(kSituations)),
                         [](const auto& info) { return std::string(kSituations[info.param]); });

// --- registration

TEST_F(MainWindowCommands, CommandStyleComesFromTheGuiSettingIgnoringCase) {
  for (const auto& [setting, style] : {std::pair{"Standard", 0}, {"classic", 1}}) {
    // The old window goes before the setting changes and a new one is built after it, so each
    // round sees a window made with that setting: "Standard" gives style 0, lower-case "classic"
    // gives 1.
    window.reset();
    guiConfig::GetMutable(instance->profileGet()).StringSet(3, setting);
    window = std::make_unique<symedit::CMainWindow>();
    ASSERT_NE(commands.windowSide(), nullptr);
    EXPECT_EQ(commands.windowSide()->style(), style) << setting;
  }
  // Every command of the window answers, and nothing else does.
  EXPECT_TRUE(Enabled("HelpAbout"));
  bsc::CCommandState state;
  // Asks the dispatcher directly, because the Update helper would report the unknown name as a
  // failure.
  EXPECT_FALSE(instance->commandsDispatcherGet().update("NoSuchCommand", state));
}

// --- undo and redo

TEST_F(MainWindowCommands, UndoAndRedoNameTheirNextStep) {
  EXPECT_FALSE(Enabled("Undo"));
  EXPECT_FALSE(Enabled("Redo"));

  // The script's result is that of its last command, the pin's name. It leaves two steps, the
  // rectangle and the pin; making the symbol is not a step, as the two later undos show.
  ASSERT_EQ(Tcl("symbol new R; symbol rect 0 0 100 100; symbol pin add A 0 50 180"), "A");
  EXPECT_TRUE(Enabled("Undo"));
  EXPECT_EQ(Text("Undo"), "&Undo: Add pin A");
  EXPECT_FALSE(Enabled("Redo"));
  EXPECT_EQ(Text("Redo"), "&Redo");

  // The pin's step moves from the undo side to the redo side, so each text now names a different
  // step.
  Execute("Undo");
  EXPECT_EQ(Text("Undo"), "&Undo: Add rectangle");
  EXPECT_TRUE(Enabled("Redo"));
  EXPECT_EQ(Text("Redo"), "&Redo: Add pin A");
  Execute("Redo");
  EXPECT_EQ(Tcl("llength [symbol pin list]"), "1");

  // The first of these takes the pin away again, the second the rectangle, and then nothing is
  // left to undo.
  Execute("Undo");
  Execute("Undo");
  EXPECT_FALSE(Enabled("Undo"));
  EXPECT_EQ(Text("Undo"), "&Undo");

  // A step without a description.
  Active().edit("", [](edif::CSymbol&) { return true; });
  EXPECT_TRUE(Enabled("Undo"));
  // The colon and blank stay although the description is empty, which tells this apart from the
  // plain "&Undo" shown when there is no step at all.
  EXPECT_EQ(Text("Undo"), "&Undo: ");
}

TEST_F(MainWindowCommands, UndoDropDownUndoesTheStepsPicked) {
  ASSERT_EQ(Tcl("symbol new R; symbol rect 0 0 100 100; symbol pin add A 0 50 180; symbol pin add B 100 50 0; "
                "symbol text 10 10 T"),
            "");
  QStringList listed;
  // Runs in place of showing the dialog. The cast to a reference throws if the command brings up
  // some other dialog, so the test cannot pass by answering the wrong one.
  ScriptedDialogs dialogs([&](QDialog& dialog) {
    auto& dropDown = dynamic_cast<CUnRedoDropDown&>(dialog);
    EXPECT_EQ(dropDown.objectName(), "undo_dropdown");
    EXPECT_FALSE(dropDown.isRedo());
    for (int i = 0; i < dropDown.list()->count(); ++i) listed << dropDown.list()->item(i)->text();
    // The number counts steps from the newest: 3 takes back the text, pin B and pin A, and leaves
    // the rectangle.
    dropDown.pick(3);
    return dialog.result();
  });
  EXPECT_TRUE(instance->commandsDispatcherGet().dropDown("Undo", window.get()));
  EXPECT_EQ(listed, QStringList({"Add text", "Add pin B", "Add pin A", "Add rectangle"}));
  EXPECT_EQ(Tcl("symbol pin list"), "");
  EXPECT_EQ(Text("Undo"), "&Undo: Add rectangle");
  // Pin A was undone last, so it is the first to come back.
  EXPECT_EQ(Text("Redo"), "&Redo: Add pin A");
}

// --- closing and saving the active symbol

TEST_F(MainWindowCommands, CloseSymbolAsksOnlyForUnsavedWork) {
  qtu::ScriptedMessageBoxes boxes;
  ASSERT_TRUE(symedit::exec_symedit_opensymbol_file(CopyOfAnd2(), "", false));
  // The file was opened and not changed, so it closes without a question; no answer has been
  // prepared for one.
  Execute("CloseSymbol");
  EXPECT_EQ(Open(), 0u);
  EXPECT_TRUE(boxes.shown().empty());

  ASSERT_EQ(Tcl("symbol new R; symbol rect 0 0 100 100"), "");
  boxes.answer("Cancel");
  Execute("CloseSymbol");
  EXPECT_EQ(Open(), 1u);

  qtu::ScriptedFileDialogs dialogs;
  // The symbol has no file, so answering Yes leads on to a save dialog, which takes this path.
  dialogs.choose({QString::fromStdString((folder_ / "R.sym").string())});
  boxes.answer("Yes");
  Execute("CloseSymbol");
  EXPECT_EQ(Open(), 0u);
  EXPECT_NE(guitest::ReadSymbol((folder_ / "R.sym").string()), nullptr);
  // One box for the cancelled close and one for the saved one; the unmodified close added none.
  EXPECT_EQ(boxes.shown().size(), 2u);
}

TEST_F(MainWindowCommands, CloseSymbolKeepsTheSymbolWhenTheSaveDoesNotHappen) {
  qtu::ScriptedMessageBoxes boxes;
  qtu::ScriptedFileDialogs dialogs;  // nothing chosen: the save dialog is cancelled
  ASSERT_EQ(Tcl("symbol new R; symbol rect 0 0 100 100"), "");
  boxes.answer("Yes");
  // Yes alone does not close the symbol: the cancelled save dialog leaves it without a file, so it
  // stays open with its changes.
  Execute("CloseSymbol");
  EXPECT_EQ(Open(), 1u);

  // The integrity check fails (a pin inside the outline) and the user does not save anyway.
  SymbolConfig::GetMutable(instance->profileGet()).BoolSet(149, true);
  // The rectangle runs from 0 to 100 both ways, so a pin at 50, 50 sits in its middle.
  ASSERT_EQ(Tcl("symbol pin add A 50 50 0"), "A");
  dialogs.choose({QString::fromStdString((folder_ / "R.sym").string())});
  // Answers are used in the order given: Yes to saving the changes, then No to saving in spite of
  // the failed check. With the box from the first close that makes three, and the last has index
  // 2.
  boxes.answer("Yes");
  boxes.answer("No");
  Execute("CloseSymbol");
  EXPECT_EQ(Open(), 1u);
  ASSERT_EQ(boxes.shown().size(), 3u);
  EXPECT_TRUE(boxes.shown()[2].text.contains("Save anyway?"));
  // A file was chosen, but the check comes before writing, so declining leaves no file behind.
  EXPECT_FALSE(fs::exists(folder_ / "R.sym"));
}

TEST_F(MainWindowCommands, SaveSymbolUsesTheDialogOnlyWithoutAPlace) {
  qtu::ScriptedFileDialogs dialogs;
  ASSERT_EQ(Tcl("symbol new R; symbol rect 0 0 100 100"), "");
  dialogs.choose({QString::fromStdString((folder_ / "R.sym").string())});
  Execute("SaveSymbol");
  ASSERT_EQ(dialogs.calls().size(), 1u);
  EXPECT_EQ(dialogs.calls()[0].kind, "save");
  EXPECT_EQ(Active().FileNameGet(), (folder_ / "R.sym").string());
  // Saving gives the document its file and clears its modified state, so there is nothing more to
  // save until the next edit.
  EXPECT_FALSE(Enabled("SaveSymbol"));

  ASSERT_EQ(Tcl("symbol pin add A 0 50 180"), "A");
  Execute("SaveSymbol");
  // The count is still one: the second save went to the known file without asking.
  EXPECT_EQ(dialogs.calls().size(), 1u);
  // Read back from disk, the symbol has the rectangle and the pin, so the second save really
  // wrote.
  EXPECT_EQ(guitest::ReadSymbol((folder_ / "R.sym").string())->GetItems().size(), 2u);
}

// --- files through their dialogs

TEST_F(MainWindowCommands, ExportAndImportGoThroughTheirChoosers) {
  const fs::path project = folder_ / "proj";
  // Exporting writes into the project, so the test works on a copy and leaves the source tree
  // unchanged.
  fs::copy(fs::path(SKEDRA_SOURCE_DIR) / "examples/symexport/proj", project, fs::copy_options::recursive);
  instance->parentSet(4);
  ASSERT_TRUE(symedit::exec_symedit_opensymbol_file(SKEDRA_SOURCE_DIR "/examples/symedit/and2.sym", "", false));
  qtu::ScriptedFileDialogs dialogs;
  Execute("ExportSymbol");  // cancelled: nothing written
  const fs::path file = project / "sym" / "and2.1";
  EXPECT_FALSE(fs::exists(file));

  // The cancelled chooser was recorded as a call too, so this one is the second and has index 1.
  dialogs.choose({QString::fromStdString(project.string())});
  Execute("ExportSymbol");
  ASSERT_EQ(dialogs.calls().size(), 2u);
  EXPECT_EQ(dialogs.calls()[1].kind, "directory");
  ASSERT_TRUE(fs::is_regular_file(file));

  dialogs.choose({QString::fromStdString(file.string())});
  Execute("ImportSymbol");
  ASSERT_EQ(Open(), 2u);
  // The symbol takes the whole file name, with its ".1", and opens as a second document beside the
  // exported one.
  EXPECT_EQ(Active().NameGet(), "and2.1");
  EXPECT_FALSE(Active().AddedFlagGet());
}

TEST_F(MainWindowCommands, BackupSavedAndOpenedWhereChosen) {
  ASSERT_EQ(Tcl("symbol new R; symbol rect 0 0 100 100"), "");
  const QString backup = QString::fromStdString((folder_ / "R.smb").string());
  qtu::ScriptedFileDialogs dialogs;
  dialogs.choose({backup});
  Execute("SaveBackup");
  ASSERT_TRUE(fs::is_regular_file(folder_ / "R.smb"));
  // Closes the document, so that the one open afterwards can only have come from the backup.
  Tcl("symbol close");
  dialogs.choose({backup});
  Execute("OpenBackup");
  ASSERT_EQ(Open(), 1u);
  EXPECT_EQ(Active().NameGet(), "R");
  // A symbol from a backup counts as modified at once, although nothing was edited since it was
  // read.
  EXPECT_TRUE(Active().modified());
}

// --- new symbols by flow

struct NewSymbolCase {
  const char* name;
  int flow;
  int parent;
  // Whether a default library path is set before the command runs.
  bool library;
  // How many documents are open afterwards: 0 where the flow creates nothing.
  std::size_t documents;
};

class NewSymbolByFlow : public MainWindowCommands, public ::testing::WithParamInterface<NewSymbolCase> {};

TEST_P(NewSymbolByFlow, CreatesWhatTheFlowAndParentModeAsk) {
  const NewSymbolCase& c = GetParam();
  // Made in every case, so that a library with a partition folder exists; the new symbol's
  // partition still has to be empty.
  fs::create_directories(folder_ / "lib" / "P1");
  instance->flowSet(c.flow);
  instance->parentSet(c.parent);
  if (c.library) instance->libDefaultPathSet((folder_ / "lib").string());
  Execute("NewSymbol");
  ASSERT_EQ(Open(), c.documents);
  // Without a document Active() must not be called, so the case ends here.
  if (c.documents == 0) return;
  EXPECT_EQ(Active().NameGet(), "Symbol1");
  EXPECT_EQ(Active().PartitionGet(), "");
  EXPECT_FALSE(Active().AddedFlagGet());
}

INSTANTIATE_TEST_SUITE_P(Flows, NewSymbolByFlow,
                         ::testing::Values(NewSymbolCase{"EditorFlow", 1, 0, false, 1},
                                           NewSymbolCase{"DatabaseFlowInTheDatabase", 4, 1, true, 1},
                                           NewSymbolCase{"SchematicFlowInAParentToolLibrary", 7, 3, true, 1},
                                           NewSymbolCase{"DatabaseFlowWithoutLibrary", 4, 1, false, 1},
                                           NewSymbolCase{"OtherFlow", 2, 0, false, 0}),
                         [](const auto& info) { return std::string(info.param.name); });

// --- the decal browser

TEST_F(MainWindowCommands, DecalBrowserArgumentsQuoteValuesWithBlanks) {
  ASSERT_EQ(Tcl("symbol new {My Sym}; symbol attribute set PKG_TYPE {SOIC 8}"), "SOIC 8");
  // An empty entry means that no browser is set, so the command is disabled although a symbol is
  // open.
  instance->profileGet().StringSet("Tools", "DecalBrowser", "");
  EXPECT_FALSE(Enabled("TractoDecalBrowser"));  // no browser

  const edif::CSymbol* symbol = symedit::FindActiveSymbol(Active());
  ASSERT_NE(symbol, nullptr);
  // Quotes go around the value and not the whole argument: SOIC 8 becomes -pkg_type="SOIC 8". An
  // attribute the symbol lacks still gives its argument, with nothing after the equals sign.
  EXPECT_EQ(symedit::DecalBrowserArguments(symbol, symbol->NameGet(), se::getFlow(), "symedit-4abc"),
            (Texts{"-tractolibfolder=", "-sksymbolname=\"My Sym\"", "-pkg_type=\"SOIC 8\"", "-alt_pkg_lst=",
                   "-symeditid=symedit-4abc"}));
  // A value already in quotes gets no second pair, and an empty one gets none.
  EXPECT_EQ(symedit::QuoteCommandLineValue("\"quoted already\""), "\"quoted already\"");
  EXPECT_EQ(symedit::QuoteCommandLineValue(""), "");

  // The program named in the profile, unquoted.
  testkit::WriteWholeFile(folder_ / "tools" / "browser", "");
  // The entry holds the path in quotes, as a path with blanks would need; the path looked up comes
  // back without them.
  instance->profileGet().StringSet("Tools", "DecalBrowser", "\"" + (folder_ / "tools" / "browser").string() + "\"");
  EXPECT_EQ(symedit::DecalBrowserPath(*instance), (folder_ / "tools" / "browser").string());
  EXPECT_TRUE(Enabled("TractoDecalBrowser"));
}

// --- the recent files and folders

class RecentMenus : public MainWindowCommands {
 protected:
  QMenu* Fill(const std::string& list) {
    // The menu is used again within a test, so the old entries go first and the counts cover a
    // single fill.
    menu.clear();
    EXPECT_TRUE(instance->commandsDispatcherGet().fillList(list, &menu));
    return &menu;
  }
  QMenu menu;
};

TEST_F(RecentMenus, RecentFilesShowTheProfilesListAndOpenTheirFile) {
  // The lone brace and the blanks would break a script list written without quoting, so this path
  // shows that the recent list returns it in one piece.
  const std::string odd = CopyOfAnd2("a {dir/and 2.sym");
  instance->profileGet().RecentFilesListSet({odd, "/gone/b.sym", "/gone/c.sym"});
  Fill("RecentFiles");
  // There are five places whatever the list's length. The two without a file are hidden, not left
  // out.
  ASSERT_EQ(menu.actions().size(), 5);
  EXPECT_EQ(menu.actions()[0]->statusTip(), "Opens this database");
  const bsc::CCommandState first = Update("RecentFile1");
  EXPECT_TRUE(first.visible);
  EXPECT_TRUE(first.generated);
  EXPECT_EQ(first.text, "&1 " + odd);
  EXPECT_EQ(Text("RecentFile3"), "&3 /gone/c.sym");
  for (const char* hidden : {"RecentFile4", "RecentFile5"}) {
    EXPECT_FALSE(Update(hidden).visible) << hidden;
    EXPECT_TRUE(Update(hidden).generated) << hidden;
  }

  Execute("RecentFile1");
  ASSERT_EQ(Open(), 1u);
  EXPECT_EQ(Active().FileNameGet(), odd);

  // A file that no longer opens refreshes the commands.
  UpdateProbe probe;
  // Both registrations are needed: the dispatcher finds the probe by them, and the command manager
  // has a reason to ask for its state.
  instance->commandsDispatcherGet().RegisterCommandTarget("probe", &probe);
  commands.RegisterCommand("Probe");
  // The second entry, /gone/b.sym, does not exist, so no document is added. How often the states
  // are then asked for is not fixed, hence at least once.
  Execute("RecentFile2");
  EXPECT_EQ(Open(), 1u);
  EXPECT_GE(probe.updates, 1);
  // The dispatcher was given the address of a local, so the probe is taken out before it ends.
  instance->commandsDispatcherGet().UnregisterCommandTarget("probe");
}

TEST_F(RecentMenus, RecentFolderBecomesTheCurrentFolderWhenItExists) {
  RecordingConsole console;
  interp->AttachConsole(&console);
  const fs::path there = folder_ / "there";
  fs::create_directories(there);
  const std::string gone = (folder_ / "gone").string();
  // The order decides the numbers: RecentDir1 is the missing folder, RecentDir2 the existing one.
  instance->profileGet().RecentDirsListSet({gone, there.string()});
  Fill("RecentDirs");
  EXPECT_EQ(menu.actions()[0]->statusTip(), "Changes current directory to this one");
  EXPECT_EQ(Text("RecentDir2"), "&2 " + there.string());
  EXPECT_FALSE(Update("RecentDir3").visible);

  const QString before = QDir::currentPath();
  Execute("RecentDir1");
  EXPECT_EQ(console.errors, "Couldn't set working directory to " + gone + "\n");
  EXPECT_EQ(QDir::currentPath(), before);

  Execute("RecentDir2");
  EXPECT_EQ(console.infos, "Working directory has been set to " + there.string() + "\n");
  EXPECT_EQ(fs::current_path(), there);
  // The console is a local as well, and the interpreter must not write to it after the test.
  interp->DetachConsole(&console);
}

// --- scale

TEST_F(MainWindowCommands, ScaleOffersTheFactorLastUsed) {
  ASSERT_EQ(Tcl("symbol new R; symbol rect 0 0 10 15; symbol pin add A 0 7 180 3"), "A");
  std::vector<double> offered;
  double answer = 3;
  ScriptedDialogs dialogs([&](QDialog& dialog) {
    auto& scale = dynamic_cast<symedit::CScaleSymbol&>(dialog);
    // Read before the test sets its own factor, so this is what the command offered.
    offered.push_back(scale.factor());
    if (answer == 0) return int(QDialog::Rejected);
    scale.setFactor(answer);
    return int(QDialog::Accepted);
  });
  Execute("ScaleSymbol");
  // Factor 3 takes the pin's place from 7 to 21 and its length from 3 to 9; the angle of 180
  // stays. The outline grows from 10 by 15 to 30 by 45.
  EXPECT_EQ(Tcl("symbol pin list"), "{A 0 21 180 9}");
  const cpp::CBox outline = Active().activeSymbolPtr()->OutlineGet();
  EXPECT_EQ(outline.GetMaxX(), 30);
  EXPECT_EQ(outline.GetMaxY(), 45);

  answer = 0;  // cancelled: nothing changes
  Execute("ScaleSymbol");
  // The first offer is 2, the second the 3 accepted before. The cancelled run set no factor and so
  // had none to leave behind.
  EXPECT_EQ(offered, (std::vector<double>{2.0, 3.0}));
  EXPECT_EQ(Tcl("symbol pin list"), "{A 0 21 180 9}");
}

// --- the decal browser started

TEST_F(MainWindowCommands, DecalBrowserGetsOneArgumentPerText) {
  const fs::path record = folder_ / "arguments.txt";
  const std::string browser = FakeProgram(folder_ / "browser", record);
  testkit::ScopedEnv variable("SYMEDIT_DECAL_BROWSER", browser.c_str());
  ASSERT_EQ(Tcl("symbol new {My Sym}; symbol attribute set PKG_TYPE {SOIC 8}"), "SOIC 8");
  ASSERT_TRUE(Enabled("TractoDecalBrowser"));
  Execute("TractoDecalBrowser");
  // The quotes around values with blanks are gone by the time the program gets them:
  // -sksymbolname=My Sym arrives as one argument. The record is read straight after Execute, so
  // the program has to be done by then.
  EXPECT_EQ(testkit::ReadWholeFile(record), "-tractolibfolder=\n-sksymbolname=My Sym\n-pkg_type=SOIC 8\n-alt_pkg_lst=\n"
                                            "-symeditid=" + instance->symeditIdGet() + "\n");

  // No program: disabled, and executing starts nothing.
  fs::remove(record);
  // The variable still names the program, so it is the missing file that disables the command. The
  // record was removed too, so a new one would betray a start.
  fs::remove(browser);
  EXPECT_FALSE(Enabled("TractoDecalBrowser"));
  Execute("TractoDecalBrowser");
  EXPECT_FALSE(fs::exists(record));
}

// --- symbols from pin lists

TEST_F(MainWindowCommands, GenerateSymbolNamesTheSymbolAfterThePinList) {
  const std::string header = "Name,Number,Type,Side\n";
  testkit::WriteWholeFile(folder_ / "a" / "pins.v2.csv", header + "IN,1,IN,L\nOUT,2,OUT,R\nVCC,3,PWR,T\nGND,4,PWR,B\n");
  testkit::WriteWholeFile(folder_ / "b" / "pins.v2.csv", header + "X,1,IN,L\n");
  testkit::WriteWholeFile(folder_ / "b" / "tabs.tsv", "Name\tNumber\tType\tSide\nCLK\t1\tIN\tL\nQ\t2\tOUT\tR\n");
  qtu::ScriptedFileDialogs dialogs;
  dialogs.choose({QString::fromStdString((folder_ / "a" / "pins.v2.csv").string())});
  Execute("GenerateSymbol");
  ASSERT_EQ(dialogs.calls().size(), 1u);
  const auto& call = dialogs.calls()[0];
  EXPECT_EQ(call.kind, "open");
  EXPECT_EQ(call.caption, "Select Pin List file");
  EXPECT_EQ(call.filter, "Excel Comma Separated File (*.csv);;Excel TAB Separated File (*.tsv)");
  // With no earlier pin list the chooser starts in the test's folder, with the pattern of the
  // first filter as its file name.
  EXPECT_EQ(call.start, QString::fromStdString((folder_ / "*.csv").string()));
  ASSERT_EQ(Open(), 1u);
  // Only the last extension is dropped, so pins.v2.csv gives pins.v2.
  EXPECT_EQ(Active().NameGet(), "pins.v2");
  // One pin a side, each pointing away from the body.
  EXPECT_EQ(Tcl("lsort [lmap p [symbol pin list] {list [lindex $p 0] [lindex $p 3]}]"),
            "{GND 270} {IN 180} {OUT 0} {VCC 90}");

  // The chooser opens where the last pin list was; the name stays unique.
  dialogs.choose({QString::fromStdString((folder_ / "b" / "pins.v2.csv").string())});
  Execute("GenerateSymbol");
  EXPECT_EQ(dialogs.calls()[1].start, QString::fromStdString((folder_ / "a" / "*.csv").string()));
  // The second file has the same name in another folder, and the first symbol is still open, so
  // the new one gets _1.
  EXPECT_EQ(Active().NameGet(), "pins.v2_1");

  dialogs.choose({QString::fromStdString((folder_ / "b" / "tabs.tsv").string())});
  Execute("GenerateSymbol");
  // The columns of this file are separated by tabs; reading both pins shows that the separator
  // follows the chosen file.
  EXPECT_EQ(Active().NameGet(), "tabs");
  EXPECT_EQ(Tcl("llength [symbol pin list]"), "2");

  Execute("GenerateSymbol");  // cancelled
  // Three symbols came from the three files; the cancelled run added none.
  EXPECT_EQ(Open(), 3u);
}

// --- external tools

class ExternalTools : public RecentMenus {
 protected:
  // Writes one tool to the profile under keys ending in its index, counted from 0. The tool
  // manager sees it once load() has run, and Count has to be set by then as well.
  void Tool(int index, const std::string& text, const std::string& command, const std::string& script,
            const std::string& flows) {
    res::CProfile& profile = instance->profileGet();
    const std::string i = std::to_string(index);
    profile.StringSet("ExternalTools", "MenuText" + i, text);
    profile.StringSet("ExternalTools", "Command" + i, command);
    profile.StringSet("ExternalTools", "EnableScript" + i, script);
    profile.StringSet("ExternalTools", "Flows" + i, flows);
  }
};

TEST_F(ExternalTools, EntriesFollowTheToolsTheirScriptsAndFlows) {
  const fs::path record = folder_ / "arguments.txt";
  const std::string program = FakeProgram(folder_ / "tool", record);
  instance->profileGet().StringSet("ExternalTools", "Count", "4");
  // The four tools differ in one thing each: no script and no flows, a script giving 0, a script
  // that fails, and a list of flows.
  Tool(0, "Run &Tool", program + " \"a b\" c", "", "");
  Tool(1, "Zero", program, "expr 0", "");
  Tool(2, "Broken", program, "error boom", "");
  Tool(3, "Elsewhere", program, "", "4 7");
  instance->toolManagerGet().load();

  Fill("ExternalTools");
  // Four tools and ten spare places, numbered from 0 to 13; with two tools the same spare ten give
  // twelve.
  ASSERT_EQ(menu.actions().size(), 14);
  EXPECT_EQ(menu.actions()[13]->objectName(), "ExternalTool13");
  EXPECT_EQ(menu.actions()[0]->statusTip(), "Execute that tool");
  struct Expected {
    const char* command;
    bool visible;
    bool enabled;
  };
  // A script that gives 0 or fails disables its tool but leaves it visible, while the flow list
  // hides a tool without disabling it. Spare places are both hidden and disabled.
  for (const Expected& e : {Expected{"ExternalTool0", true, true}, Expected{"ExternalTool1", true, false},
                            Expected{"ExternalTool2", true, false}, Expected{"ExternalTool3", false, true},
                            Expected{"ExternalTool4", false, false}, Expected{"ExternalTool13", false, false}}) {
    const bsc::CCommandState state = Update(e.command);
    EXPECT_EQ(state.visible, e.visible) << e.command;
    EXPECT_EQ(state.enabled, e.enabled) << e.command;
    EXPECT_TRUE(state.generated) << e.command;
  }
  EXPECT_EQ(Text("ExternalTool0"), "Run &Tool");

  // Filled again, the entries are the same commands.
  Fill("ExternalTools");
  EXPECT_EQ(menu.actions().size(), 14);

  Execute("ExternalTool0");
  // The command's quotes are resolved when it starts: "a b" c reaches the program as two
  // arguments.
  EXPECT_EQ(testkit::ReadWholeFile(record), "a b\nc\n");
}

TEST_F(ExternalTools, TwoToolsGiveTwelveEntries) {
  instance->profileGet().StringSet("ExternalTools", "Count", "2");
  Tool(0, "One", "/bin/true", "", "");
  Tool(1, "Two", "/bin/true", "", "");
  instance->toolManagerGet().load();
  Fill("ExternalTools");
  ASSERT_EQ(menu.actions().size(), 12);
  // Slots 0 and 1 belong to the tools, so 2 to 11 are the spare ones.
  for (int slot = 2; slot < 12; ++slot) {
    const bsc::CCommandState state = Update("ExternalTool" + std::to_string(slot));
    EXPECT_FALSE(state.visible) << slot;
    EXPECT_FALSE(state.enabled) << slot;
  }
}

// --- help

TEST_F(MainWindowCommands, HelpAboutShowsTheProgramAndItsVersion) {
  QString product;
  QString shownVersion;
  ScriptedDialogs dialogs([&](QDialog& dialog) {
    // The labels are found by object name. If one is missing its text stays empty, and the checks
    // after the command fail.
    if (auto* label = dialog.findChild<QLabel*>("product")) product = label->text();
    if (auto* label = dialog.findChild<QLabel*>("version")) shownVersion = label->text();
    return int(QDialog::Accepted);
  });
  Execute("HelpAbout");
  EXPECT_TRUE(product.contains("Symbol Editor")) << product.toStdString();
  EXPECT_TRUE(shownVersion.contains("7.9")) << shownVersion.toStdString();
}

TEST_F(MainWindowCommands, HelpContentsOpensTheInstalledPageOrSaysItIsMissing) {
  // An installation with the window's resources and no help page.
  const fs::path install = folder_ / "install";
  fs::create_directories(install);
  // The link lets the window find its resources in the new folder, while the help page stays
  // missing.
  fs::create_directory_symlink(fs::path(guitest::InstallDir()) / "data", install / "data");
  // SetUp has already started an instance from the standard folder, so it is stopped before
  // another starts from this one.
  Stop();
  Start(install.string());
  const std::string page = (install / "help" / "symedit.html").string();
  ASSERT_EQ(symedit::helpPagePath(), page);
  std::vector<QUrl> opened;
  // Collects the addresses instead of opening a browser; returning true reports that opening
  // worked.
  const symedit::UrlOpener previous = symedit::setUrlOpener([&](const QUrl& url) {
    opened.push_back(url);
    return true;
  });
  {
    qtu::ScriptedMessageBoxes boxes;
    Execute("HelpContents");
    ASSERT_EQ(boxes.shown().size(), 1u);
    EXPECT_EQ(boxes.shown()[0].caption, "Symbol Editor");
    EXPECT_EQ(boxes.shown()[0].text.toStdString(), "The help page " + page + " is not installed.");
    EXPECT_TRUE(opened.empty());
  }
  testkit::WriteWholeFile(page, "<html></html>");
  // The page is looked for each time the command runs, so the file just written is found without a
  // restart.
  Execute("HelpContents");
  // The opener writes to a local list, so the previous one is put back before the list ends.
  symedit::setUrlOpener(previous);
  ASSERT_EQ(opened.size(), 1u);
  EXPECT_EQ(opened[0], QUrl::fromLocalFile(QString::fromStdString(page)));
}

}  // namespace

EDITOR_GUI_TEST_MAIN()
