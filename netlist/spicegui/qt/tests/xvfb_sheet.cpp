// The dialog entry of wirebench on a real X display (run under xvfb-run): in
// project mode on a copy of the RC example, it checks what the sheet shows,
// runs Create Netlist, opens the Settings File dialog, the design chooser and
// a help window, and keeps a picture of each for a person to look at (never
// compared). Pictures go to $WIREBENCH_GRAB_DIR, else the build's
// test-output folder.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTabWidget>

#include <cstdlib>
#include <filesystem>
#include <list>
#include <string>

#include <QLabel>
#include <QTextBrowser>

#include <olh/olh.h>
#include <spice/CSpiceGen.h>

#include "spicegui/import_settings.h"
#include "sheet_fixture.h"
#include "spicegui_qt/sheet.h"
#include "testkit/test_files.h"

namespace {

namespace fs = std::filesystem;
using namespace wirebench;

fs::path GrabFolder() {
  // An empty value counts as unset. A relative one is resolved anew for each picture, while the
  // test changes the current folder, so an absolute path keeps the pictures together.
  if (const char* folder = std::getenv("WIREBENCH_GRAB_DIR"); folder != nullptr && *folder != '\0') return folder;
  return fs::path(SKEDRA_TEST_OUTPUT) / "wirebench";
}

template <class Widget = QWidget>
Widget* Find(const Cpropsh& sheet, int page, int control) {
  // The pages name each control's widget by its number. A wrong number or type gives null here
  // without a recorded failure, unlike the fixture's Find, so a new caller should check its pair
  // first.
  return sheet.Page(page)->findChild<Widget*>(QString::number(control));
}

void Grab(QWidget& window, const std::string& name) {
  fs::create_directories(GrabFolder());
  // The picture is drawn from the widget itself, and the ending .png selects the format.
  window.grab().save(QString::fromStdString((GrabFolder() / (name + ".png")).string()));
}

// The Settings File dialog, the design chooser in a copy of counter_hier and
// a help window, each checked and kept as a picture.
void ShowTheSmallWindows(Cpropsh& sheet, const fs::path& root) {
  RecordingReporter reporter;
  QtChoosers choosers;
  BrowseIniFileDLg settingsFile(SettingsStartPath(""), choosers, reporter, &sheet);
  settingsFile.show();
  EXPECT_EQ(settingsFile.windowTitle(), "Settings File");
  EXPECT_NE(settingsFile.findChild<QLabel*>(), nullptr);
  EXPECT_EQ(settingsFile.findChild<QLabel*>()->text(), "Settings File (.ini) :");
  // The test sets WDIR to <root>/site and writes wirebench.ini there, so the dialog has to start
  // with that path.
  EXPECT_EQ(fs::path(settingsFile.PathEdit()->text().toStdString()), root / "site" / "wirebench.ini");
  QStringList buttons;
  for (QPushButton* button : settingsFile.findChildren<QPushButton*>()) {
    buttons << button->text();
    EXPECT_TRUE(button->isEnabled());
  }
  // findChildren follows the order of construction, which does not matter here, so the texts are
  // sorted before the comparison.
  buttons.sort();
  EXPECT_EQ(buttons, (QStringList{"Browse...", "Cancel", "OK"}));
  Grab(settingsFile, "settings_file");
  // The dialogs are opened with show, not exec, so no event loop of their own runs and the checks
  // follow one another directly; reject just closes the window.
  settingsFile.reject();

  const fs::path previous = fs::current_path();
  fs::copy(fs::path(SKEDRA_SOURCE_DIR) / "examples" / "counter_hier", root / "counter", fs::copy_options::recursive);
  // The chooser lists the designs of the current folder, so the change has to come before Prepare.
  // The earlier folder is set again below, because the caller goes on from it.
  fs::current_path(root / "counter");
  FileOpen chooser(&sheet);
  chooser.Prepare();
  chooser.show();
  EXPECT_EQ(chooser.windowTitle(), "Open");
  QStringList designs;
  for (int row = 0; row < chooser.List()->count(); ++row) designs << chooser.List()->item(row)->text();
  EXPECT_EQ(designs, (QStringList{"counter4_tb.1", "reg4.1"}));
  Grab(chooser, "design_chooser");
  chooser.reject();
  fs::current_path(previous);

  // The help folder must be known before the call below, which looks up the topic and answers 1
  // when it could show it.
  olh::SetHelpFolder((fs::path(SKEDRA_SOURCE_DIR) / "netlist" / "spicegui" / "help").string());
  EXPECT_EQ(OlhHelpCall("trans", "SK_FILE_EXPORT_ANALOG_NL_FILE_OP", 0), 1);
  auto* help = qobject_cast<QTextBrowser*>(olh::HelpWindow());
  ASSERT_NE(help, nullptr);
  EXPECT_TRUE(help->isVisible());
  EXPECT_EQ(help->windowTitle(), "SPICE Netlist: File Options");
  Grab(*help, "help_window");
  // Deleted while the caller's QApplication still exists, as a widget must not outlive it.
  delete help;
}

// Goes through RunWirebench, the program's own entry, so that command line, project folder,
// profile, sheet and exit status are tested together. The checks sit in the callback that
// RunPropertySheet calls with the visible sheet.
TEST(SheetOnDisplay, ShowsItsPagesAndRunsTheNetlister) {
  const fs::path start = fs::current_path();
  const fs::path root = testkit::FreshTestFolder("wirebench_xvfb");
  const fs::path example = wirebench::testing::CopyRcExample(root);
  testkit::WriteWholeFile(root / "config" / "Orbelle" / "wirebench.conf",
                          "[basic]\nsimulator=1\n[misc]\nnodename=1\n[filopt]\nheaderfile=analysis.inc\n");
  std::list<testkit::ScopedEnv> env;
  env.emplace_back("KRN_HOME", (root / "krn_home").c_str());
  env.emplace_back("XDG_CONFIG_HOME", (root / "config").c_str());
  env.emplace_back("TEMP", root.c_str());
  env.emplace_back("ICAPSdir", nullptr);
  // Removes a platform choice inherited from the caller, such as offscreen, so that Qt uses the X
  // display.
  env.emplace_back("QT_QPA_PLATFORM", nullptr);
  testkit::WriteWholeFile(root / "site" / "wirebench.ini", "-p");
  env.emplace_back("WDIR", (root / "site").c_str());
  ASSERT_NE(std::getenv("DISPLAY"), nullptr) << "run under xvfb-run";

  const std::string project = (example / "rc.prj").string();
  std::string programName = "wirebench";
  std::string word = "project_path";
  std::string path = project;
  // argv needs writable characters, hence the named strings above. The closing null is not
  // counted, so the argument count is 3.
  char* argv[] = {programName.data(), word.data(), path.data(), nullptr};
  // The checks in the callback prove nothing if it is never called; this flag makes that case a
  // failure.
  bool shown = false;
  const int status = RunWirebench(3, argv, RunSpiceNetlister, [&](CWirebenchApp& app) {
    // Qt sees the program name only, not the project words. QApplication keeps a reference to the
    // count, so the variable has to live as long as qt does.
    int qtArgc = 1;
    QApplication qt(qtArgc, argv);
    return RunPropertySheet(app, [&](Cpropsh& sheet) {
      shown = true;
      EXPECT_TRUE(sheet.isVisible());
      EXPECT_EQ(sheet.windowTitle(), "Skedra SPICE I/F");
      QStringList tabs;
      for (int i = 0; i < sheet.Tabs()->count(); ++i) tabs << sheet.Tabs()->tabText(i);
      EXPECT_EQ(tabs, (QStringList{"Basic", "Advanced", "File Options", "Netlisting Results"}));
      QStringList buttons;
      for (QPushButton* button : sheet.findChildren<QPushButton*>(QString(), Qt::FindDirectChildrenOnly)) {
        buttons << button->text();
        EXPECT_TRUE(button->isEnabled());
      }
      EXPECT_EQ(buttons, (QStringList{"Create Netlist", "Import Settings", "Close", "Help"}));
      EXPECT_TRUE(sheet.CreateButton()->isDefault());

      Find<QLineEdit>(sheet, 0, 1036)->setText("rc_tb");
      EXPECT_TRUE(Find<QAbstractButton>(sheet, 0, 1016)->isChecked());  // PSPICE from the profile
      Grab(sheet, "basic");
      sheet.Tabs()->setCurrentIndex(1);
      EXPECT_FALSE(Find(sheet, 1, 1088)->isEnabled());  // not Intusoft
      Grab(sheet, "advanced");
      sheet.Tabs()->setCurrentIndex(2);
      EXPECT_EQ(Find<QLineEdit>(sheet, 2, 1060)->text(), "analysis.inc");
      Grab(sheet, "file_options");

      // The click returns after the run is over, so the results can be read at once.
      sheet.CreateButton()->click();
      EXPECT_EQ(sheet.Tabs()->currentIndex(), 3);
      const QListWidget* list = static_cast<ProblemPageWidget*>(sheet.Page(3))->List();
      ASSERT_GT(list->count(), 0);
      EXPECT_EQ(list->item(list->count() - 1)->text(), "Success!");
      EXPECT_EQ(sheet.CreateButton()->text(), "Recreate Netlist");
      Grab(sheet, "netlisting_results");
      ShowTheSmallWindows(sheet, root);
      // Closes the sheet, which lets RunPropertySheet return; the status checked below is that of
      // a sheet closed this way.
      sheet.reject();
    });
  });
  EXPECT_TRUE(shown);
  EXPECT_EQ(status, 0);
  EXPECT_TRUE(fs::exists(example / "rc_tb.cir"));
  // Project mode has made the example's folder the current one. The test leaves it before the tree
  // is removed, so that later tests do not start in a folder that is gone.
  fs::current_path(start);
  env.clear();
  fs::remove_all(root);
}

}  // namespace
