// The dialogs of the main window's commands: ASCII export and import,
// backups, the library mode, scale, the undo drop-down, the about box, the
// external tools, the shortcut list, the recorder's panel and the help page.
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTableWidget>

#include <filesystem>

#include "cpp/tcl.h"
#include "editor/Library.h"
#include "editor/ScriptRecorder.h"
#include "editor/Settings.h"
#include "editor/Tools.h"
#include "editor_gui/CommandUi.h"
#include "editor_gui/FileCommands.h"
#include "editor_gui/GuiResources.h"
#include "editor_gui/InfoDialogs.h"
#include "editor_gui/Preferences.h"
#include "editor_gui/ScaleSymbol.h"
#include "editor_gui/UnRedoDropDown.h"
#include "editor_test/gui.h"
#include "widgets/file_dialog.h"
#include "widgets/message_box.h"

namespace {

namespace fs = std::filesystem;

// Runs every dialog through `run` while it lives.
class ScriptedDialogs {
 public:
  // Setting a runner hands back the one before it, which is kept for the destructor. Guards can
  // therefore be nested, as long as the inner one ends first.
  explicit ScriptedDialogs(dlg::DialogRunner run) : previous_(dlg::setDialogRunner(std::move(run))) {}
  ~ScriptedDialogs() { dlg::setDialogRunner(std::move(previous_)); }

 private:
  dlg::DialogRunner previous_;
};

// Uses EXPECT because gtest's fatal assertions need a function returning void. A missing child is
// reported by name and still comes back as null.
template <typename Widget>
Widget* Child(QDialog& dialog, const char* name) {
  auto* widget = dialog.findChild<Widget*>(name);
  EXPECT_NE(widget, nullptr) << name;
  return widget;
}

class CommandDialogs : public guitest::ViewFixture {
 protected:
  void SetUp() override {
    // The base set-up must come first, as the copy goes below folder_. Working on a copy lets the
    // tests export into the project without touching the source tree.
    ViewFixture::SetUp();
    project = folder_ / "proj";
    fs::copy(fs::path(SKEDRA_SOURCE_DIR) / "examples/symexport/proj", project, fs::copy_options::recursive);
  }
  std::vector<std::string> Errors() { return interp->TakeErrors(); }

  fs::path project;
};

// A round trip: the symbol is exported to a chosen library folder, and the file written there is
// then imported.
TEST_F(CommandDialogs, ExportIntoAChosenLibraryFolderAndImportTheFile) {
  ASSERT_EQ(Tcl("symbol new S"), "S");
  Tcl("symbol rect 0 0 2540 2540");
  qtu::ScriptedFileDialogs files;
  files.choose({QString::fromStdString(project.string())});
  ASSERT_TRUE(symedit::ExportSymbolFileWithDialog(nullptr, *instance->getActiveDocument()));
  ASSERT_EQ(files.calls().size(), 1u);
  EXPECT_EQ(files.calls()[0].kind, "directory");
  EXPECT_EQ(files.calls()[0].caption, "Select Library Folder");
  // The chosen folder is the library itself; the export adds the sym folder and the page number,
  // so S becomes sym/S.1.
  const fs::path file = project / "sym" / "S.1";
  EXPECT_TRUE(fs::is_regular_file(file));

  files.choose({QString::fromStdString(file.string())});
  ASSERT_TRUE(symedit::ImportDocumentWithDialog(nullptr));
  // The active symbol was S until now, so the name S.1 shows that the import opened the file.
  EXPECT_EQ(Tcl("symbol active"), "S.1");
  EXPECT_FALSE(instance->getActiveDocument()->AddedFlagGet());
  EXPECT_TRUE(Errors().empty());
}

TEST_F(CommandDialogs, CancelledChoosersChangeNothing) {
  Tcl("symbol new S");
  // No answer is queued, so every chooser below acts as cancelled.
  qtu::ScriptedFileDialogs files;
  EXPECT_FALSE(symedit::ExportSymbolFileWithDialog(nullptr, *instance->getActiveDocument()));
  EXPECT_FALSE(symedit::ExportSymbolWithDialog(nullptr, *instance->getActiveDocument()));
  EXPECT_FALSE(symedit::ImportDocumentWithDialog(nullptr));
  EXPECT_FALSE(symedit::OpenBackupWithDialog(nullptr));
  EXPECT_FALSE(symedit::SaveBackupWithDialog(nullptr));
  // One chooser for each of the five commands, which shows that none gave up before asking.
  EXPECT_EQ(files.calls().size(), 5u);
  EXPECT_FALSE(fs::exists(project / "sym" / "S.1"));
  EXPECT_EQ(Tcl("symbol list"), "S");
  EXPECT_TRUE(Errors().empty());
}

TEST_F(CommandDialogs, FailuresAreRaisedForTheErrorScope) {
  Tcl("symbol new S");
  // A plain file named sym stands where the export needs a folder, so S.1 cannot be written below
  // it.
  testkit::WriteWholeFile((folder_ / "flat" / "sym").string(), "");
  // The ending x is not a page number, unlike the 1 in S.1, so the import has to refuse the name.
  testkit::WriteWholeFile((folder_ / "and2.x").string(), "");
  qtu::ScriptedFileDialogs files;
  // Both answers are queued ahead and used in order: the folder goes to the export, the file to
  // the import.
  files.choose({QString::fromStdString((folder_ / "flat").string())});
  files.choose({QString::fromStdString((folder_ / "and2.x").string())});
  // Errors raised between the two gathering calls are collected, so both can be compared in one
  // list, in the order of the commands.
  interp->BeginGathering();
  EXPECT_FALSE(symedit::ExportSymbolFileWithDialog(nullptr, *instance->getActiveDocument()));
  EXPECT_FALSE(symedit::ImportDocumentWithDialog(nullptr));
  interp->EndGathering();
  EXPECT_EQ(Errors(), (std::vector<std::string>{"cannot export symbol S", "missing symbol page number"}));
  EXPECT_EQ(Tcl("symbol list"), "S");
}

TEST_F(CommandDialogs, ABackupSavedWhereChosenOpensAsAModifiedSymbol) {
  // Points the state folder into the test's own folder, so the user's real one stays out of the
  // test.
  testkit::ScopedEnv state("XDG_STATE_HOME", (folder_ / "state").c_str());
  Tcl("symbol new B");
  Tcl("symbol save b.sym");
  // Drawn after the save, so the backup holds something that b.sym does not.
  Tcl("symbol rect 0 0 10 10");
  qtu::ScriptedFileDialogs files;
  const std::string backup = (folder_ / "kept.smb").string();
  files.choose({QString::fromStdString(backup)});
  ASSERT_TRUE(symedit::SaveBackupWithDialog(nullptr));
  // The chooser proposes B.smb in the backup directory, although the test picks another place and
  // name.
  EXPECT_EQ(fs::path(files.calls()[0].start.toStdString()), fs::path(symedit::get_backup_directory("")) / "B.smb");
  // Closed first, so that the document checked below can only come from the backup.
  Tcl("symbol close");
  files.choose({QString::fromStdString(backup)});
  ASSERT_TRUE(symedit::OpenBackupWithDialog(nullptr));
  const symedit::CSeDocument& restored = *instance->getActiveDocument();
  EXPECT_EQ(restored.NameGet(), "B");
  EXPECT_TRUE(restored.modified());
  // The restored symbol keeps the name of its own file, not that of kept.smb.
  EXPECT_EQ(fs::path(restored.FileNameGet()).filename(), "b.sym");
}

TEST_F(CommandDialogs, SetModeRunsTheModeOfTheChosenParent) {
  fs::create_directories(folder_ / "LIB" / "p");
  ScriptedDialogs dialogs([&](QDialog& dialog) {
    // The index in the combo is also the parent number expected below, 3.
    Child<QComboBox>(dialog, "kind")->setCurrentIndex(3);
    Child<QLineEdit>(dialog, "library")->setText(QString::fromStdString((folder_ / "LIB").string()));
    return static_cast<int>(QDialog::Accepted);
  });
  // The runner fills in the fields and accepts, so the dialog runs its full path without a user.
  ASSERT_TRUE(symedit::SetModeDialog(nullptr));
  EXPECT_EQ(instance->parentGet(), 3);
  EXPECT_EQ(instance->libDefaultPathGet(), (folder_ / "LIB").string());
  EXPECT_EQ(instance->flowGet(), se::kFlowSchematic);
}

TEST_F(CommandDialogs, ScaleDialogShowsAndGivesTheFactor) {
  symedit::CScaleSymbol dialog(nullptr, 2.0);
  EXPECT_DOUBLE_EQ(dialog.field()->value(), 2.0);
  ScriptedDialogs dialogs([](QDialog& shown) {
    // The cast holds because the runner is given the very dialog passed to runDialog below.
    static_cast<symedit::CScaleSymbol&>(shown).setFactor(3);
    return static_cast<int>(QDialog::Accepted);
  });
  ASSERT_EQ(dlg::runDialog(dialog), QDialog::Accepted);
  // The dialog object outlives its run, so the factor can still be read after it closes.
  EXPECT_DOUBLE_EQ(dialog.factor(), 3.0);
}

// Covers both ways out of the list: a click on a row, and a dismissal.
TEST_F(CommandDialogs, DropDownAnswersTheNumberOfStepsPicked) {
  CUnRedoDropDown dropDown(false, {"Add pin C", "Add pin B", "Add pin A"}, nullptr, nullptr, "undo_dropdown");
  EXPECT_EQ(dropDown.objectName(), "undo_dropdown");
  ASSERT_EQ(dropDown.list()->count(), 3);
  EXPECT_EQ(dropDown.list()->item(0)->text(), "Add pin C");
  {
    ScriptedDialogs dialogs([](QDialog& shown) {
      auto& list = static_cast<CUnRedoDropDown&>(shown);
      // Emitting the signal stands in for a mouse click. Row 2 is picked as 3 steps, which done()
      // stores as the result returned on the next line.
      emit list.list()->itemClicked(list.list()->item(2));
      return shown.result();
    });
    EXPECT_EQ(dropDown.choose(), 3);
  }
  // Rejected is 0, which choose() passes on as no steps.
  ScriptedDialogs dismissed([](QDialog&) { return static_cast<int>(QDialog::Rejected); });
  EXPECT_EQ(dropDown.choose(), 0);
}

// Fixed version data. The full text differs from the product name, so a mix-up of the two labels
// would show.
class Version : public res::IVersion {
 public:
  std::string VersionText() const override { return "Symbol Editor 7.9"; }
  std::string Product() const override { return "Symbol Editor"; }
  int Major() const override { return 7; }
  int Minor() const override { return 9; }
  int Build() const override { return 0; }
  int InstallId() const override { return 0; }
};

TEST_F(CommandDialogs, AboutShowsTheVersionTexts) {
  Version version;
  std::vector<QString> texts;
  ScriptedDialogs dialogs([&](QDialog& dialog) {
    // The texts are copied while the dialog runs, since the test has no access to it after
    // showAbout returns.
    texts = {dialog.windowTitle(), Child<QLabel>(dialog, "product")->text(), Child<QLabel>(dialog, "version")->text()};
    return static_cast<int>(QDialog::Accepted);
  });
  dlg::showAbout(nullptr, &version);
  EXPECT_EQ(texts, (std::vector<QString>{"About Symbol Editor", "Symbol Editor", "Symbol Editor 7.9"}));
}

TEST_F(CommandDialogs, ExternalToolsAreEditedIntoTheProfile) {
  res::CProfile& profile = instance->profileGet();
  // Starts with one stored tool, numbered from 0, for load() to read.
  profile.StringSet("ExternalTools", "Count", "1");
  profile.StringSet("ExternalTools", "Command0", "first");
  bsc::CToolManager& tools = instance->toolManagerGet();
  tools.load();
  {
    ScriptedDialogs dialogs([](QDialog& dialog) {
      auto* table = Child<QTableWidget>(dialog, "tools");
      EXPECT_EQ(table->rowCount(), 1);
      Child<QPushButton>(dialog, "add")->click();
      // Row 0 is the loaded tool, so the row just added has index 1.
      table->item(1, 0)->setText("Second");
      table->item(1, 1)->setText("second --all");
      // The flows are given as a list of numbers; 4 is not among them, which the isFlowSupported
      // check below relies on.
      table->item(1, 3)->setText("1 7");
      return static_cast<int>(QDialog::Accepted);
    });
    ASSERT_TRUE(dlg::showExternalToolsDlg(nullptr, tools, false));
  }
  ASSERT_EQ(tools.count(), 2u);
  EXPECT_EQ(tools.tool(1)->menuTextGet(), "Second");
  EXPECT_FALSE(tools.tool(1)->isFlowSupported(4));
  // The stored count goes from 1 to 2 and the new tool is written under index 1, so the profile
  // was updated and not just the tools in memory.
  EXPECT_EQ(profile.StringGet("ExternalTools", "Count"), "2");
  EXPECT_EQ(profile.StringGet("ExternalTools", "Command1"), "second --all");
  // Read-only, nothing can be changed and nothing is written.
  ScriptedDialogs readOnly([](QDialog& dialog) {
    EXPECT_FALSE(Child<QPushButton>(dialog, "add")->isEnabled());
    return static_cast<int>(QDialog::Accepted);
  });
  // The answer is false even though the runner accepts the dialog.
  EXPECT_FALSE(dlg::showExternalToolsDlg(nullptr, tools, true));
}

TEST_F(CommandDialogs, ShortcutListShowsEveryCommandWithItsShortcut) {
  bsc::CGuiResources resources(guitest::InstallDir());
  bsc::CCommandUi& side = bsc::AttachWindowSide(commands, resources);
  commands.RegisterCommand("NewSymbol");
  // A command without a shortcut must still be listed, with an empty text beside it.
  commands.RegisterCommand("Nothing");
  std::map<QString, QString> shown;
  ScriptedDialogs dialogs([&](QDialog& dialog) {
    auto* table = Child<QTableWidget>(dialog, "shortcuts");
    // The rows are gathered by command name, so the check does not depend on their order.
    for (int row = 0; row < table->rowCount(); ++row) shown[table->item(row, 0)->text()] = table->item(row, 1)->text();
    return static_cast<int>(QDialog::Rejected);
  });
  dlg::showKeyboardShortcutDlg(nullptr, side.shortcutManager());
  EXPECT_EQ(shown.size(), 2u);
  // Compared with the manager's own answer, so the test does not depend on which keys the
  // installed resources assign.
  EXPECT_EQ(shown["NewSymbol"].toStdString(), side.shortcutManager().shortcutOf("NewSymbol"));
  EXPECT_EQ(shown["Nothing"], "");
}

TEST_F(CommandDialogs, RecordPanelFollowsTheRecorder) {
  tcl::CScriptRecorder& recorder = instance->scriptRecorderGet();
  // The panel is returned still open instead of going through a dialog runner, so the test works
  // its buttons directly.
  QDialog* panel = dlg::openRecordPanel(nullptr, recorder, true, true);
  ASSERT_NE(panel, nullptr);
  EXPECT_TRUE(recorder.recording());
  // Recording is already on, so there is nothing for this button to start.
  EXPECT_FALSE(Child<QPushButton>(*panel, "record")->isEnabled());
  // Run through the interpreter, because that is where the recorder picks up commands; the panel
  // then gains one row.
  interp->Evaluate("symbol new R", nullptr, tcl::kEvalCallerReports);
  auto* list = Child<QListWidget>(*panel, "commands");
  ASSERT_EQ(list->count(), 1);
  EXPECT_EQ(list->item(0)->text(), "symbol new R");
  Child<QPushButton>(*panel, "stop")->click();
  EXPECT_FALSE(recorder.recording());
  qtu::ScriptedFileDialogs files;
  // A relative name, so the script is written to and read back from the current directory.
  files.choose({"rec.tcl"});
  Child<QPushButton>(*panel, "save")->click();
  EXPECT_EQ(testkit::ReadWholeFile("rec.tcl"), "symbol new R\n");
  delete panel;
  recorder.clear();  // the panel is gone: nobody listens
}

TEST_F(CommandDialogs, HelpOpensTheInstalledPageOrSaysItIsMissing) {
  std::vector<QUrl> opened;
  // The replacement refers to a local list, so the previous opener is kept and must be put back
  // before the test ends.
  symedit::UrlOpener previous = symedit::setUrlOpener([&](const QUrl& url) {
    opened.push_back(url);
    // True reports the page as opened, without starting a browser.
    return true;
  });
  // The build installs the page beside the programs.
  EXPECT_TRUE(symedit::showOlhHelp(nullptr));
  ASSERT_EQ(opened.size(), 1u);
  // Both paths are normalised, so different spellings of the same place compare equal.
  EXPECT_EQ(fs::path(opened[0].toLocalFile().toStdString()).lexically_normal(),
            fs::path(symedit::helpPagePath()).lexically_normal());
  EXPECT_TRUE(fs::is_regular_file(symedit::helpPagePath()));

  // Starting the instance again with the test folder as its program folder moves the expected page
  // to help/symedit.html below it, where no page exists.
  instance->initInstance("", "SYMBOLEDITOR_INI_DIR", "symedit", nullptr, *interp, commands, folder_.string(),
                         "symedit", "", "", "", "");
  qtu::ScriptedMessageBoxes boxes;
  EXPECT_FALSE(symedit::showOlhHelp(nullptr));
  // Still the one address from the first call: a missing page is reported in a message box and
  // never reaches the opener.
  EXPECT_EQ(opened.size(), 1u);
  ASSERT_EQ(boxes.shown().size(), 1u);
  EXPECT_EQ(boxes.shown()[0].caption, "Symbol Editor");
  EXPECT_EQ(boxes.shown()[0].text.toStdString(),
            "The help page " + (folder_ / "help" / "symedit.html").string() + " is not installed.");
  symedit::setUrlOpener(std::move(previous));
}

}  // namespace

EDITOR_GUI_TEST_MAIN()
