// Import Settings, the design, project, file and folder choosers, help and
// the about box, on Qt's offscreen platform with the choosers answered by the
// test.
#include <gtest/gtest.h>

#include <QAction>
#include <QCheckBox>
#include <QHelpEvent>
#include <QLabel>
#include <QPushButton>
#include <QShortcut>
#include <QTextBrowser>

#include <olh/olh.h>

#include "sheet_fixture.h"
#include "spicegui/messages.h"
#include "testkit/judges.h"

namespace {

namespace fs = std::filesystem;
using namespace wirebench;
using wirebench::testing::FakeNetlister;
using wirebench::testing::Sheet;

// Import Settings with the path typed into the Settings File dialog.
class Import : public Sheet {
 protected:
  // Each import goes through the real button: the handler is installed first, then the click opens
  // the dialog and the handler plays the user. It captures typed by value because choosers_.run
  // stays installed after this method returns. The downcast is unchecked, so the Settings File
  // dialog must be the next one opened.
  void ImportFile(const std::string& typed) {
    choosers_.run = [this, typed](QDialog& dialog) {
      auto& settingsFile = static_cast<BrowseIniFileDLg&>(dialog);
      // Read before setText replaces it, since the offered path exists only until then.
      startPath_ = settingsFile.PathEdit()->text().toStdString();
      settingsFile.PathEdit()->setText(QString::fromStdString(typed));
      settingsFile.OnOK();
      // OnOK hides the dialog when it accepts the path, so being visible here means it refused.
      stayedOpen_ = settingsFile.isVisible();
      return settingsFile.result();
    };
    sheet_->ImportButton()->click();
  }
  // Path the dialog offered when it opened, overwritten by each import.
  std::string startPath_;
  bool stayedOpen_ = false;
};

// One import: the bytes of the file, a check on the resulting settings, and the exact messages
// expected in order, so an empty list demands silence. The name becomes part of the test name, so
// it must be unique and made of letters and digits.
struct ImportRow {
  const char* name;
  std::string content;
  std::function<void(const CWirebenchApp&)> check;
  std::vector<std::string> messages;
};

// WithParamInterface is used instead of TestWithParam because Import already brings in the test
// base class through Sheet.
class ImportFiles : public Import, public ::testing::WithParamInterface<ImportRow> {};

// Shared by the rows that spell the same options with different line breaks, so CR LF at the end
// and LF in the middle must give identical settings. The cast is there to call the page getters;
// nothing is modified.
void ExpectTheRcSettings(const CWirebenchApp& app) {
  auto& a = const_cast<CWirebenchApp&>(app);
  EXPECT_EQ(a.Misc().Settings().structure, 1);
  EXPECT_EQ(a.Misc().Settings().nodename, 1);
  EXPECT_EQ(a.Misc().Settings().maxnetchar, 8);
  EXPECT_EQ(a.Filopt().Settings().configfile, "cfg/net.cfg");
  EXPECT_EQ(a.Basic().Settings().designName, "rc_tb");
  EXPECT_EQ(a.Problems().UnknownArguments(), "");
}

// The file is written to example_, the current folder once the sheet is open, which is why the
// bare name my.ini finds it.
TEST_P(ImportFiles, FillThePages) {
  testkit::WriteWholeFile(example_ / "my.ini", GetParam().content);
  Open();
  Go(1);  // the imported values show on the active page too
  ImportFile("my.ini");
  GetParam().check(*app_);
  // The whole list is compared, so an unexpected extra message fails the row too.
  EXPECT_EQ(reporter_.messages, GetParam().messages);
  // The settings and the controls are separate copies. These two lines compare them, once on the
  // active page 1 and once on page 0, which is not showing.
  EXPECT_EQ(Find<QLineEdit>(1, 1013)->text().toStdString(), std::to_string(app_->Misc().Settings().maxnetchar));
  EXPECT_EQ(Find<QLineEdit>(0, 1036)->text().toStdString(), app_->Basic().Settings().designName);
}

const ImportRow kImports[] = {
    {"OneLineEndedByCrLf", "-h -n -c8 -kcfg/net.cfg rc_tb\r\n", ExpectTheRcSettings, {}},
    {"TwoLfLines", "-h -n -c8\n-kcfg/net.cfg rc_tb\n", ExpectTheRcSettings, {}},
    {"LongerThan512Bytes", "-n " + std::string(597, 'x'),
     [](const CWirebenchApp& app) {
       // The content is 3 + 597 = 600 bytes. Reading stops at 512, and taking off the three bytes
       // of "-n " leaves 509 x's for the name.
       EXPECT_EQ(const_cast<CWirebenchApp&>(app).Basic().Settings().designName, std::string(509, 'x'));
     },
     {"Only the first 512 bytes of my.ini were read."}},
    {"JStopsTheUnknownWords", "-j rc_tb extra words",
     [](const CWirebenchApp& app) {
       // Same words as the next row apart from -j: here nothing is collected, there "extra" and
       // "words" are, each followed by a space. The first word, rc_tb, is not counted as unknown
       // in either.
       EXPECT_EQ(const_cast<CWirebenchApp&>(app).Problems().UnknownArguments(), "");
       EXPECT_EQ(app.BatchFlag(), 1);
     },
     {}},
    {"WithoutJTheyAreCollected", "rc_tb extra words",
     [](const CWirebenchApp& app) {
       EXPECT_EQ(const_cast<CWirebenchApp&>(app).Problems().UnknownArguments(), "extra words ");
     },
     {}},
    {"TheImportResets", "-p",
     [](const CWirebenchApp& app) {
       // The file holds only -p, so everything but the simulator must come from the reset that
       // precedes the reading.
       auto& a = const_cast<CWirebenchApp&>(app);
       EXPECT_EQ(a.Misc().Settings().nodename, 1);  // the reset value, not the profile's 0
       EXPECT_EQ(a.Misc().Settings().structure, 0);
       EXPECT_EQ(a.Basic().Settings().simulator, kPspice);
     },
     {}},
};

// Names the cases after their rows, as in Rows/ImportFiles.FillThePages/TwoLfLines; without the
// lambda they would be numbered.
INSTANTIATE_TEST_SUITE_P(Rows, ImportFiles, ::testing::ValuesIn(kImports),
                         [](const ::testing::TestParamInfo<ImportRow>& info) { return std::string(info.param.name); });

// A successful import resets structure to 0 before applying the file, so the 1 from the profile
// survives only if the file is opened before anything is reset. The typed path is remembered even
// so.
TEST_F(Import, AFileThatCannotBeOpenedChangesNothing) {
  // Written before Open, since the sheet takes its starting values from the profile.
  testkit::WriteWholeFile(ProfilePath(), "[misc]\nstructure=1\n");
  Open();
  ImportFile("missing.ini");
  EXPECT_EQ(reporter_.messages, std::vector<std::string>{kMsgCannotOpenIniFile});
  EXPECT_EQ(app_->Misc().Settings().structure, 1);
  EXPECT_EQ(sheet_->LastImportedPath(), "missing.ini");
}

// The path is refused before it is recorded, so the last imported path stays as it was.
TEST_F(Import, AnEmptyPathKeepsTheDialogOpen) {
  Open();
  ImportFile("");
  EXPECT_EQ(reporter_.messages, std::vector<std::string>{kMsgNoSettingsPath});
  EXPECT_TRUE(stayedOpen_);
  EXPECT_EQ(sheet_->LastImportedPath(), "");
}

// The remembered path is the expanded one, not the text with the reference in it.
TEST_F(Import, EnvironmentReferencesAreExpanded) {
  testkit::ScopedEnv home("HOME", root_.c_str());
  testkit::WriteWholeFile(root_ / "my.ini", "-m");
  Open();
  ImportFile("${HOME}/my.ini");
  EXPECT_EQ(app_->Basic().Settings().simulator, kHspice);
  EXPECT_EQ(sheet_->LastImportedPath(), (root_ / "my.ini").string());
}

// The first dialog offers the file found through WDIR. The second offers other.ini exactly as it
// was typed, without its folder, so the last import takes precedence over the search.
TEST_F(Import, TheStartPathIsTheOneFoundAlongWdirThenTheLastImport) {
  testkit::WriteWholeFile(root_ / "site" / "wirebench.ini", "-p");
  testkit::ScopedEnv wdir("WDIR", (root_ / "site").c_str());
  testkit::WriteWholeFile(example_ / "other.ini", "-m");
  Open();
  ImportFile("other.ini");
  EXPECT_EQ(fs::path(startPath_), root_ / "site" / "wirebench.ini");
  ImportFile("other.ini");
  EXPECT_EQ(startPath_, "other.ini");
}

// The fake records the argument list instead of netlisting. The list is rebuilt from the settings
// and not copied from the file: -n comes before -c9 although the file has them the other way
// round, and -9 and -x are added.
TEST_F(Import, AnImportOnTheActivePageReachesTheNetlister) {
  testkit::WriteWholeFile(example_ / "my.ini", "-h -q -c9 -n rc_tb");
  FakeNetlister netlister;
  Open(netlister.Entry());
  Go(1);
  ImportFile("my.ini");
  sheet_->CreateButton()->click();
  ASSERT_EQ(netlister.calls.size(), 1u);
  EXPECT_EQ(netlister.calls[0], (std::vector<std::string>{"simwire", "-h", "-q", "-n", "-9", "-x", "-c9", "rc_tb"}));
}

// ---- the design chooser ----------------------------------------------------------------

class DesignChooser : public Sheet {
 protected:
  // Opens the sheet in a copy of counter_hier made a project.
  void OpenCounter() {
    // Works on a copy so that the tests never write into the source tree.
    fs::copy(fs::path(SKEDRA_SOURCE_DIR) / "examples" / "counter_hier", root_ / "counter",
             fs::copy_options::recursive);
    testkit::WriteWholeFile(root_ / "counter" / "counter.prj", "");
    Open(RunSpiceNetlister, {"project_path", (root_ / "counter" / "counter.prj").string()});
  }
  // Runs the chooser; `act` works on it and gives its result.
  std::vector<std::string> Choose(const std::function<int(FileOpen&)>& act) {
    std::vector<std::string> listed;
    // Captures listed and act by reference, so this handler is valid only during Choose. A later
    // step that opens a dialog has to install its own.
    choosers_.run = [&](QDialog& dialog) {
      auto& chooser = static_cast<FileOpen&>(dialog);
      // The rows are collected before act runs, so the returned list is what the chooser showed on
      // opening, whatever act does with it.
      for (int row = 0; row < chooser.List()->count(); ++row)
        listed.push_back(chooser.List()->item(row)->text().toStdString());
      return act(chooser);
    };
    Find<QAbstractButton>(0, 1033)->click();
    return listed;
  }
};

TEST_F(DesignChooser, ListsTheBlocksAndFillsTheDesignName) {
  OpenCounter();
  // The rows carry a suffix that the design name lacks: picking reg4.1 puts reg4 in the edit
  // field.
  const std::vector<std::string> blocks{"counter4_tb.1", "reg4.1"};
  EXPECT_EQ(Choose([](FileOpen& chooser) {
              chooser.List()->setCurrentRow(1);
              EXPECT_EQ(chooser.DesignEdit()->text(), "reg4");
              return int(QDialog::Rejected);
            }),
            blocks);
  EXPECT_EQ(app_->Basic().Settings().designName, "");  // cancelled

  EXPECT_EQ(Choose([](FileOpen& chooser) {
              chooser.List()->setCurrentRow(0);
              // Buttons are found by object name, which is the control number as text; "1" is the
              // one that accepts.
              chooser.findChild<QPushButton*>("1")->click();
              return chooser.result();
            }),
            blocks);  // the second opening: the same list, once
  EXPECT_EQ(Find<QLineEdit>(0, 1036)->text(), "counter4_tb");

  Choose([](FileOpen& chooser) {
    chooser.List()->setCurrentRow(1);  // a double click selects first
    emit chooser.List()->itemDoubleClicked(chooser.List()->item(1));
    return chooser.result();
  });
  EXPECT_EQ(Find<QLineEdit>(0, 1036)->text(), "reg4");
}

// Two designs are listed first, so the single rc_tb.1 afterwards shows that the list is read again
// for the new project and not kept from the old one.
TEST_F(DesignChooser, FollowsTheProjectToAnotherFolder) {
  OpenCounter();
  EXPECT_EQ(Choose([](FileOpen&) { return int(QDialog::Rejected); }).size(), 2u);
  choosers_.files = {(example_ / "rc.prj").string()};
  Find<QAbstractButton>(0, 1034)->click();
  EXPECT_EQ(Choose([](FileOpen&) { return int(QDialog::Rejected); }), std::vector<std::string>{"rc_tb.1"});
}

TEST_F(DesignChooser, NoDatabaseOrABrokenOneGivesAnEmptyList) {
  Open();
  // Removed after Open, so the chooser itself has to cope with the missing folder.
  fs::remove_all(example_ / "database");
  EXPECT_TRUE(Choose([](FileOpen&) { return int(QDialog::Rejected); }).empty());
  testkit::WriteWholeFile(example_ / "database" / "design.json", "{ broken");
  ::testing::internal::CaptureStderr();
  // Unlike a missing database, a broken one is also reported on stderr, naming the file. The
  // capture starts just before this opening, so the text comes from here.
  EXPECT_TRUE(Choose([](FileOpen&) { return int(QDialog::Rejected); }).empty());
  const std::string error = ::testing::internal::GetCapturedStderr();
  EXPECT_NE(error.find("design.json"), std::string::npos) << error;
}

// ---- the project, file and folder choosers -----------------------------------------------

TEST_F(Sheet, TheProjectChooserTakesOnlyProjectFiles) {
  testkit::WriteWholeFile(root_ / "demo" / "demo.prj", "");
  testkit::WriteWholeFile(root_ / "demo" / "demo.txt", "");
  // The import gives the sheet a design name and a remembered path. The refused choice must keep
  // the name, and the accepted one must clear both.
  testkit::WriteWholeFile(example_ / "my.ini", "-p rc_tb");
  Open();
  choosers_.run = [](QDialog& dialog) {
    auto& settingsFile = static_cast<BrowseIniFileDLg&>(dialog);
    settingsFile.PathEdit()->setText("my.ini");
    settingsFile.OnOK();
    return settingsFile.result();
  };
  sheet_->ImportButton()->click();
  ASSERT_EQ(sheet_->LastImportedPath(), "my.ini");

  choosers_.files = {(root_ / "demo" / "demo.txt").string()};
  Find<QAbstractButton>(0, 1034)->click();
  // current_path returns a path with symbolic links resolved, so the expected folder goes through
  // canonical as well.
  EXPECT_EQ(fs::current_path(), fs::canonical(example_));
  EXPECT_EQ(app_->Basic().Settings().designName, "rc_tb");
  EXPECT_EQ(choosers_.requests.back().title.toStdString(), kMsgChooseCurrentProject);
  EXPECT_EQ(choosers_.requests.back().filter, "Project Files (*.prj)");
  EXPECT_EQ(fs::path(choosers_.requests.back().start.toStdString()), example_);

  // Accepting a project also moves the process into its folder, which changes what relative paths
  // mean from then on.
  choosers_.files = {(root_ / "demo" / "demo.prj").string()};
  Find<QAbstractButton>(0, 1034)->click();
  EXPECT_EQ(fs::current_path(), fs::canonical(root_ / "demo"));
  EXPECT_EQ(app_->Basic().Settings().currentProject, (root_ / "demo" / "demo.prj").string());
  EXPECT_EQ(Find<QLineEdit>(0, 1065)->text().toStdString(), (root_ / "demo" / "demo.prj").string());
  EXPECT_EQ(Find<QLineEdit>(0, 1036)->text(), "");
  EXPECT_EQ(sheet_->LastImportedPath(), "");
}

TEST_F(Sheet, TheFileChoosersStorePathsBelowTheCurrentFolderRelative) {
  Open();
  Go(2);
  // The answers are used up in order, one per click. With example_ as the current folder,
  // example_/cfg/net.cfg is stored as cfg/net.cfg, while /etc/net.cfg lies outside it and stays
  // absolute.
  choosers_.files = {(example_ / "cfg" / "net.cfg").string(), "/etc/net.cfg", (example_ / "h" / "head.txt").string()};
  Click(2, 1067);
  EXPECT_EQ(app_->Filopt().Settings().configfile, "cfg/net.cfg");
  EXPECT_EQ(Find<QLineEdit>(2, 1059)->text(), "cfg/net.cfg");
  EXPECT_EQ(choosers_.requests.back().filter, "Configuration Files (*.cfg);;All Files (*)");
  EXPECT_EQ(choosers_.requests.back().suffix, "cfg");
  Click(2, 1067);
  EXPECT_EQ(app_->Filopt().Settings().configfile, "/etc/net.cfg");
  Click(2, 1063);
  EXPECT_EQ(app_->Filopt().Settings().headerfile, "h/head.txt");
  EXPECT_EQ(choosers_.requests.back().title, "Select a Header File");
  EXPECT_EQ(choosers_.requests.back().filter, "Header Files (*.txt);;All Files (*)");
}

TEST_F(Sheet, TheOutputFolderIsStoredAsChosenAndTheCurrentFolderStays) {
  fs::create_directories(root_ / "out");
  Open();
  Go(2);
  // The nullopt stands for a cancelled chooser, which must leave the stored folder alone.
  choosers_.folders = {(root_ / "out").string(), std::nullopt};
  Click(2, 1068);
  EXPECT_EQ(choosers_.requests.back().start.toStdString(), fs::current_path().string());
  EXPECT_EQ(app_->Filopt().Settings().OutputPath, (root_ / "out").string());
  EXPECT_EQ(Find<QLineEdit>(2, 1062)->text().toStdString(), (root_ / "out").string());
  Click(2, 1068);  // starts in the chosen folder; cancelled
  EXPECT_EQ(choosers_.requests.back().start.toStdString(), (root_ / "out").string());
  EXPECT_EQ(choosers_.requests.back().title, "Choose Output Directory");
  EXPECT_EQ(app_->Filopt().Settings().OutputPath, (root_ / "out").string());
  // Choosing a project changes the current folder; choosing an output folder must not.
  EXPECT_EQ(fs::current_path(), fs::canonical(example_));
}

// ---- help and the about box ------------------------------------------------------------------

TEST_F(Sheet, EachPageAsksForItsTopic) {
  Open();
  // The requests are recorded in page order, so a wrong topic or a swapped pair fails the
  // comparison.
  for (const int page : {0, 1, 2, 3}) {
    Go(page);
    sheet_->findChild<QPushButton*>("9")->click();
  }
  EXPECT_EQ(helpAsked_, (std::vector<std::string>{
                            "trans/SK_FILE_EXPORT_ANALOG_NL_BASIC", "trans/SK_FILE_EXPORT_ANALOG_NL_ADV",
                            "trans/SK_FILE_EXPORT_ANALOG_NL_FILE_OP", "trans/SK_FILE_EXPORT_ANALOG_NL_NL_RESULTS"}));
}

TEST_F(Sheet, WhatsThisOnAControlAsksWithItsIdentifier) {
  Open();
  Go(1);
  for (const int control : {1045, 1088}) {
    // Sent straight to the control, as Qt would after a What's This click. Control 1088 gives the
    // BASIC topic although page 1 is active, so the answer depends on the control and not on the
    // page.
    QHelpEvent event(QEvent::WhatsThis, QPoint(1, 1), QPoint(1, 1));
    QApplication::sendEvent(Find(1, control), &event);
  }
  EXPECT_EQ(helpAsked_, std::vector<std::string>{"trans/SK_FILE_EXPORT_ANALOG_NL_BASIC"});  // 1045 is ignored
}

TEST_F(Sheet, F1ShowsTheActivePagesHelpPage) {
  olh::SetHelpFolder((fs::path(SKEDRA_SOURCE_DIR) / "netlist" / "spicegui" / "help").string());
  Open();
  // A sheet of its own, because the fixture's sheet only records help requests in helpAsked_.
  Cpropsh sheet(*app_, reporter_, &choosers_);  // the help library's window
  sheet.show();
  sheet.Tabs()->setCurrentIndex(1);
  // The shortcut is fired through its signal, so the test does not depend on keyboard focus.
  // HelpContents is Qt's standard help key, F1 on Linux.
  for (QShortcut* shortcut : sheet.findChildren<QShortcut*>())
    if (shortcut->key() == QKeySequence(QKeySequence::HelpContents)) emit shortcut->activated();
  auto* window = qobject_cast<QTextBrowser*>(olh::HelpWindow());
  ASSERT_NE(window, nullptr);
  EXPECT_TRUE(window->isVisible());
  EXPECT_EQ(window->windowTitle(), "SPICE Netlist: Advanced");
  delete window;
  olh::SetHelpFolder("");
}

TEST_F(Sheet, TheAboutBoxShowsTheProgramAndItsVersion) {
  Open();
  // The expectations sit inside the handler and would be skipped unnoticed if the box never
  // opened; this flag catches that.
  bool shown = false;
  choosers_.run = [&shown](QDialog& dialog) {
    shown = true;
    EXPECT_EQ(dialog.windowTitle(), "About wirebench");
    EXPECT_EQ(dialog.findChild<QLabel*>("version")->text(), "wirebench Version 1.0");
    EXPECT_FALSE(dialog.findChild<QLabel*>("icon")->pixmap().isNull());
    return int(QDialog::Accepted);
  };
  QAction* about = sheet_->findChild<QAction*>("about");
  ASSERT_NE(about, nullptr);
  EXPECT_EQ(about->text(), "About wirebench...");
  about->trigger();
  EXPECT_TRUE(shown);
}

// ---- as a new user -------------------------------------------------------------------------

TEST_F(Sheet, ANewUserChoosesImportsBrowsesAndRuns) {
  // lost_name is only a placeholder design: the chooser replaces it with rc_tb before the run.
  testkit::WriteWholeFile(example_ / "my.ini", "-n -ganalysis.inc lost_name\r\n");
  Open(RunSpiceNetlister, {"-p"});  // no project yet
  // The project comes first because choosing one clears the design name and the remembered import.
  choosers_.files = {(example_ / "rc.prj").string()};
  Find<QAbstractButton>(0, 1034)->click();
  choosers_.run = [](QDialog& dialog) {
    auto& settingsFile = static_cast<BrowseIniFileDLg&>(dialog);
    settingsFile.PathEdit()->setText("my.ini");
    settingsFile.OnOK();
    return settingsFile.result();
  };
  sheet_->ImportButton()->click();
  // Replaces the import handler; only one is installed at a time, and it must match the dialog
  // opened next.
  choosers_.run = [](QDialog& dialog) {
    auto& chooser = static_cast<FileOpen&>(dialog);
    chooser.List()->setCurrentRow(0);
    emit chooser.List()->itemDoubleClicked(chooser.List()->item(0));
    return chooser.result();
  };
  Find<QAbstractButton>(0, 1033)->click();
  EXPECT_EQ(Find<QLineEdit>(0, 1036)->text(), "rc_tb");
  sheet_->CreateButton()->click();
  EXPECT_EQ(Results().back(), "Success!");
  const std::string netlist = testkit::ReadWholeFile(example_ / "rc_tb.cir");
  EXPECT_NE(netlist.find(" OUT "), std::string::npos) << netlist;  // node names
  // Both streams go to one log, so a failing run can print everything ngspice said. The test needs
  // ngspice on the search path; -b runs it in batch mode.
  port::SpawnOptions quiet;
  quiet.stdoutPath = (root_ / "ngspice.log").string();
  quiet.stderrPath = quiet.stdoutPath;
  const port::SpawnResult ngspice = port::Spawn({"ngspice", "-b", (example_ / "rc_tb.cir").string()}, quiet);
  EXPECT_EQ(ngspice.exitCode, 0) << testkit::ReadWholeFile(quiet.stdoutPath);
  EXPECT_NE(testkit::ReadWholeFile(quiet.stdoutPath).find("vout"), std::string::npos);
}

}  // namespace

// The platform has to be set before QApplication is built, which reads it once. The final 0 keeps
// a value already in the environment, so the tests can be run on a real display by setting
// QT_QPA_PLATFORM.
int main(int argc, char** argv) {
  ::setenv("QT_QPA_PLATFORM", "offscreen", 0);
  // Widgets need a live QApplication, so it is created ahead of the tests and outlasts them. Qt
  // and GoogleTest each remove the options they recognise from argv.
  QApplication app(argc, argv);
  ::testing::InitGoogleTest(&argc, argv);
  return testkit::RunAllTests();
}
