// The property sheet on Qt's offscreen platform: its pages, their rules,
// Create Netlist with the real netlister on the RC example, the message file
// and the simulators started after a run.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTabWidget>

#include <cmath>
#include <filesystem>
#include <list>
#include <memory>
#include <regex>
#include <stdexcept>
#include <string>
#include <vector>

#include <spice/CSpiceGen.h>

#include "port/temporary_files.h"
#include "../../tests/fake_programs.h"
#include "sheet_fixture.h"
#include "spicegui/messages.h"
#include "spicegui_qt/sheet.h"
#include "testkit/judges.h"
#include "testkit/test_files.h"

namespace {

namespace fs = std::filesystem;
using namespace wirebench;
using wirebench::testing::FakeNetlister;
using wirebench::testing::Sheet;

// The identity of an open descriptor.
std::pair<dev_t, ino_t> Identity(int fd) {
  // If fstat fails, the zeroed fields come back as the pair 0, 0, so the function has a defined
  // result in that case too.
  struct stat info {};
  ::fstat(fd, &info);
  // Device and inode together name one open file. Comparing descriptor numbers would show nothing,
  // since a redirection keeps the number and changes what stands behind it.
  return {info.st_dev, info.st_ino};
}


// Runs ngspice in batch mode on the netlist and reads the result of the .meas statement that
// CopyRcExample puts into analysis.inc. Both output streams go to one log beside the netlist.
// Without a vout line the log is recorded as the failure and NaN is returned, which also fails a
// later EXPECT_NEAR because no comparison with NaN holds.
double MeasuredVout(const fs::path& netlist) {
  port::SpawnOptions options;
  options.stdoutPath = (netlist.parent_path() / "ngspice.log").string();
  options.stderrPath = options.stdoutPath;
  const port::SpawnResult run = port::Spawn({"ngspice", "-b", netlist.string()}, options);
  EXPECT_TRUE(run.started) << run.error;
  const std::string log = testkit::ReadWholeFile(options.stdoutPath);
  std::smatch match;
  // The group takes the sign, the digits and the exponent: from "vout = 9.42e-01" it gives
  // "9.42e-01", which stod turns into 0.942.
  static const std::regex kValue(R"(vout\s*=\s*([-+0-9.eE]+))");
  if (!std::regex_search(log, match, kValue)) {
    ADD_FAILURE() << log;
    return std::nan("");
  }
  return std::stod(match[1]);
}

TEST_F(Sheet, ShowsItsPagesAndButtons) {
  // The profile has to exist before Open, because InitInstance reads it and builds the pages from
  // it. Here simulator=2 must come out as the checked button 1017 and headerfile as the text of
  // control 1060.
  testkit::WriteWholeFile(ProfilePath(), "[basic]\nsimulator=2\n[filopt]\nheaderfile=h/analysis.txt\n");
  Open();
  EXPECT_EQ(sheet_->windowTitle(), "Skedra SPICE I/F");
  const QStringList tabs{"Basic", "Advanced", "File Options", "Netlisting Results"};
  ASSERT_EQ(sheet_->Tabs()->count(), tabs.size());
  for (int i = 0; i < tabs.size(); ++i) EXPECT_EQ(sheet_->Tabs()->tabText(i), tabs[i]);
  QStringList buttons;
  // Direct children only: the buttons on the pages lie deeper, below the tabs, and would otherwise
  // join the list.
  for (QPushButton* button : sheet_->findChildren<QPushButton*>(QString(), Qt::FindDirectChildrenOnly)) {
    buttons << button->text();
    EXPECT_TRUE(button->isEnabled()) << button->text().toStdString();
  }
  EXPECT_EQ(buttons, (QStringList{"Create Netlist", "Import Settings", "Close", "Help"}));
  EXPECT_TRUE(sheet_->CreateButton()->isDefault());
  EXPECT_FALSE(sheet_->windowIcon().isNull());

  EXPECT_EQ(Find<QLineEdit>(0, 1065)->text().toStdString(), (example_ / "rc.prj").string());
  EXPECT_TRUE(Find<QAbstractButton>(0, 1017)->isChecked());  // HSPICE
  Go(1);
  EXPECT_FALSE(Find(1, 1088)->isEnabled());  // Sk-Analog only for Intusoft
  Go(2);
  EXPECT_EQ(Find<QLineEdit>(2, 1060)->text(), "h/analysis.txt");
}

// One full run with the real netlister. The settings are made through the controls, so the test
// covers the way from the pages through CreateNetlist to the netlist, the message list and the
// saved profile.
TEST_F(Sheet, CreateNetlistRunsTheNetlisterAndShowsItsMessages) {
  Open();
  ChooseRcRun();
  // Taken before the click: CreateNetlist sends descriptors 1 and 2 to the message file while the
  // netlister runs, and both must refer to their earlier files again afterwards.
  const auto out = Identity(1), err = Identity(2);
  sheet_->CreateButton()->click();

  EXPECT_EQ(sheet_->Tabs()->currentIndex(), 3);
  const std::vector<std::string> first = Results();
  ASSERT_FALSE(first.empty());
  EXPECT_EQ(first.back(), "Success!");
  EXPECT_EQ(sheet_->CreateButton()->text(), "Recreate Netlist");
  EXPECT_EQ(Identity(1), out);
  EXPECT_EQ(Identity(2), err);
  ASSERT_TRUE(fs::exists(example_ / "rc_tb.cir"));
  // The values 1e3 and 1e5 in parallel give 990.1, times 1e-9 a time constant of about 0.990 us.
  // The divider 1e5 / 101e3 sets the final value, 0.990. At 3 us less 5 ns the exponent is 2.995 /
  // 0.990 = 3.025, so the expected voltage is 0.990 * (1 - 0.0486), about 0.942, with a tolerance
  // of half a percent.
  const double tau = 1e3 * 1e5 / 101e3 * 1e-9;
  const double expected = 1e5 / 101e3 * (1 - std::exp(-(3e-6 - 5e-9) / tau));
  EXPECT_NEAR(MeasuredVout(example_ / "rc_tb.cir"), expected, expected * 0.005);

  // The run has saved the settings by now: simulator=1 comes from button 1016, nodename=1 from box
  // 1045 and the header file from edit 1060, all set in ChooseRcRun.
  const std::string profile = testkit::ReadWholeFile(ProfilePath());
  for (const char* line : {"[basic]\n", "simulator=1\n", "[misc]\n", "nodename=1\n", "[filopt]\n",
                           "headerfile=analysis.inc\n"})
    EXPECT_NE(profile.find(line), std::string::npos) << line << " in\n" << profile;

  sheet_->CreateButton()->click();  // the second run replaces the list
  // CreateNetlist keeps the message file of the first run and empties it, so an equal list shows
  // that no line of that run was left in it.
  EXPECT_EQ(Results(), first);
  EXPECT_EQ(Identity(1), out);
  EXPECT_EQ(Identity(2), err);
}

TEST_F(Sheet, AMissingTestbenchIsAFailureAndStartsNoSimulator) {
  testkit::WriteWholeFile(ProfilePath(), "[basic]\nsimulator=1\nrunostrel=1\n");
  wirebench::testing::WriteFakeProgram(root_ / "bin" / "ostrel", root_ / "calls.log");
  Open();
  Type(0, 1036, "nosuch");
  sheet_->CreateButton()->click();
  const std::vector<std::string> lines = Results();
  EXPECT_NE(std::find_if(lines.begin(), lines.end(),
                         [](const std::string& line) { return line.find("Testbench does not exist") != line.npos; }),
            lines.end());
  EXPECT_EQ(std::count(lines.begin(), lines.end(), "Success!"), 0);
  // Waits until no child process is left, when waitpid returns -1. Without this a simulator just
  // started could write its log after the check below and go unnoticed.
  while (::waitpid(-1, nullptr, 0) > 0) {
  }
  EXPECT_FALSE(fs::exists(root_ / "calls.log"));
}

// CreateNetlist returns kNoDesignName before it makes the message file or calls the netlister. It
// switches to the results page first and then adds the message, so the list holds just that line.
TEST_F(Sheet, AnEmptyDesignNameStopsBeforeTheNetlister) {
  FakeNetlister netlister;
  Open(netlister.Entry());
  Type(0, 1036, "");
  sheet_->CreateButton()->click();
  EXPECT_EQ(Results(), std::vector<std::string>{kMsgNoDesignName});
  EXPECT_EQ(sheet_->Tabs()->currentIndex(), 3);
  EXPECT_TRUE(netlister.calls.empty());
  EXPECT_TRUE(fs::exists(ProfilePath()));  // saved all the same
}

// CreateNetlist turns the exception into a last line, "The netlister stopped: out of nodes", after
// the text already written. It must not escape into Qt, whose signal handling cannot pass
// exceptions on.
TEST_F(Sheet, ADriverThatThrowsIsAFailureAndTheSheetStaysUsable) {
  bool fail = true;
  Open([&fail](int, const char* const*) -> int {
    // This text may still sit in the stdio buffer at the throw. It shows up as lines[0] only if
    // the buffer reaches the message file before the streams are put back.
    std::puts("before the fault");
    if (fail) throw std::runtime_error("out of nodes");
    return 0;
  });
  Type(0, 1036, "rc_tb");
  sheet_->CreateButton()->click();
  const std::vector<std::string> lines = Results();
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[0], "before the fault");
  EXPECT_NE(lines[1].find("out of nodes"), std::string::npos) << lines[1];
  // The entry holds fail by reference, so the same sheet and application now get a run that
  // succeeds.
  fail = false;
  Go(0);
  sheet_->CreateButton()->click();
  EXPECT_EQ(Results(), (std::vector<std::string>{"before the fault", "Success!"}));
}

TEST_F(Sheet, UnknownWordsAreShownOnceBeforeTheMessages) {
  FakeNetlister netlister;
  netlister.during = [] { std::fputs("from the netlister\n", stderr); };
  // These words give no project path, so InitInstance joins them into a settings string. -p and
  // the design name rc_tb are understood, the other three words are collected.
  // TakeUnknownArguments hands them over at the first run, which is why the second list lacks
  // them.
  Open(netlister.Entry(), {"-p", "-Q", "rc_tb", "extra", "project_path"});
  Type(0, 1036, "rc_tb");  // without a project the Basic page empties it when shown
  sheet_->CreateButton()->click();
  EXPECT_EQ(Results(), (std::vector<std::string>{kMsgUnknownArguments, "-Q extra project_path ",
                                                 "from the netlister", "Success!"}));
  Go(0);
  Type(0, 1036, "rc_tb");
  sheet_->CreateButton()->click();
  EXPECT_EQ(Results(), (std::vector<std::string>{"from the netlister", "Success!"}));
}

// ---- the message file -------------------------------------------------------------

struct SeenFile {
  std::string path;
  mode_t mode = 0;
};

// To be called from inside the netlister, while descriptor 2 stands for the message file. The link
// under /proc then gives the file's path, which the sheet does not tell the test.
SeenFile MessageFileSeen() {
  char target[4096] = {};
  // readlink writes no terminating zero, so the path is built from the returned length; a failure,
  // -1, leaves it empty.
  const ssize_t size = ::readlink("/proc/self/fd/2", target, sizeof target - 1);
  SeenFile seen;
  if (size > 0) seen.path.assign(target, static_cast<std::size_t>(size));
  struct stat info {};
  // The mask drops the file type and keeps the permission bits: 0100600 of a regular file becomes
  // 0600.
  if (::fstat(2, &info) == 0) seen.mode = info.st_mode & 07777;
  return seen;
}

TEST_F(Sheet, TheMessageFileIsPrivateAndGoesWithTheProgram) {
  // The first pass uses the fixture's TEMP. The second hides all four names, so that no variable
  // names a folder and the file has to go to the current folder, which project mode has set to the
  // example's.
  for (const bool withTemp : {true, false}) {
    SCOPED_TRACE(withTemp ? "TEMP" : "no variable");
    std::list<testkit::ScopedEnv> unset;
    if (!withTemp)
      for (const char* name : {"TEMP", "temp", "Temp", "TMPDIR"}) unset.emplace_back(name, nullptr);
    FakeNetlister netlister;
    SeenFile seen;
    netlister.during = [&seen] { seen = MessageFileSeen(); };
    Open(netlister.Entry());
    Type(0, 1036, "rc_tb");
    sheet_->CreateButton()->click();
    const fs::path expectedFolder = withTemp ? root_ / "tmp" : example_;
    // The link under /proc holds the path with symbolic links resolved, so the expected folder is
    // resolved the same way.
    EXPECT_EQ(fs::path(seen.path).parent_path(), fs::canonical(expectedFolder));
    // Named as the run's temporary files are: a stopped run removes it, and
    // a later run removes one that a killed run left.
    const std::string form = port::TemporaryFileName("wirebench-messages", static_cast<long>(::getpid()));
    const std::string name = fs::path(seen.path).filename().string();
    // The last ten characters are left out on both sides, since the two names come from separate
    // calls; the part before them has to agree.
    EXPECT_EQ(name.substr(0, name.size() - 10), form.substr(0, form.size() - 10)) << name;
    EXPECT_EQ(seen.mode, 0600u);
    EXPECT_TRUE(fs::exists(seen.path));
    // The sheet refers to the application and therefore goes first. Destroying the application
    // ends the message file it owns, and the file must then be gone from the disk.
    sheet_.reset();
    app_.reset();
    EXPECT_FALSE(fs::exists(seen.path));
  }
}

TEST_F(Sheet, AMessageFileThatCannotBeMadeEndsTheProgram) {
  // This folder does not exist, so MessageFile::Create returns null and CreateNetlist gives
  // kNoMessageFile without showing the results page. The sheet then has to report the message and
  // close with status 255.
  testkit::ScopedEnv missing("TEMP", (root_ / "no-such-folder").c_str());
  FakeNetlister netlister;
  Open(netlister.Entry());
  Type(0, 1036, "rc_tb");
  sheet_->CreateButton()->click();
  EXPECT_EQ(reporter_.messages, std::vector<std::string>{kMsgCannotOpenMessageFile});
  EXPECT_EQ(sheet_->ExitStatus(), 255);
  EXPECT_FALSE(sheet_->isVisible());
  EXPECT_TRUE(netlister.calls.empty());
}

// ---- page rules ---------------------------------------------------------------------

TEST_F(Sheet, OnlyIntusoftKeepsTheSkAnalogBoxAndTheEngine) {
  // No simulator is named here, so the enabled box shows that Intusoft is the default. The first
  // click in the loop clears runbriscaspice, and the later ones check that it stays 0.
  testkit::WriteWholeFile(ProfilePath(), "[basic]\nrunbriscaspice=1\n[misc]\nUseSkAnalogData=1\n");
  Open();
  Go(1);
  EXPECT_TRUE(Find(1, 1088)->isEnabled());
  for (const int button : {1016, 1017, 1020, 1018, 1019}) {
    Go(0);
    Click(0, button);
    EXPECT_EQ(app_->Basic().Settings().runbriscaspice, 0) << button;
    Go(1);
    EXPECT_FALSE(Find(1, 1088)->isEnabled()) << button;
  }
  Go(0);
  Click(0, 1085);
  Go(1);
  EXPECT_TRUE(Find(1, 1088)->isEnabled());
}

TEST_F(Sheet, FlatClearsAndDisablesDeReplication) {
  // The starting point has the box checked and enabled, so that button 1043 has something to
  // clear. The test looks at the setting as well as the widget, because the netlister's arguments
  // are built from the settings.
  testkit::WriteWholeFile(ProfilePath(), "[misc]\nstructure=1\nDeReplicateHier=1\n");
  Open();
  Go(1);
  auto* deReplicate = Find<QCheckBox>(1, 1090);
  EXPECT_TRUE(deReplicate->isEnabled());
  EXPECT_TRUE(deReplicate->isChecked());
  Click(1, 1043);
  EXPECT_FALSE(deReplicate->isEnabled());
  EXPECT_FALSE(deReplicate->isChecked());
  EXPECT_EQ(app_->Misc().Settings().DeReplicateHier, 0);
  Click(1, 1011);
  EXPECT_TRUE(deReplicate->isEnabled());
}

TEST_F(Sheet, TheModeGroupAndTheInvokeBoxNeverShow) {
  testkit::WriteWholeFile(ProfilePath(), "[basic]\nrunostrel=1\nrunbriscaspice=1\n");
  Open();
  // Controls on a hidden page are invisible in any case, so the visits to page 0 are the ones that
  // count. The other pages lie between them to make the Basic page active again, when it could
  // show the controls by mistake.
  for (const int page : {0, 1, 0, 3, 0}) {
    Go(page);
    for (const int control : {1071, 1087, 1041, 1039, 1040}) EXPECT_FALSE(Find(0, control)->isVisible()) << control;
  }
  EXPECT_TRUE(Find(0, 1041)->isEnabled());  // runostrel enables the mode buttons, hidden as they are
}

TEST_F(Sheet, WithoutAProjectTheDesignNameLastsOnlyWhileTheBasicPageIsActive) {
  Open(RunSpiceNetlister, {"-p", "top"});  // no project
  Type(0, 1036, "typed");
  Go(1);
  Go(0);
  EXPECT_EQ(Find<QLineEdit>(0, 1036)->text(), "");
  sheet_.reset();
  app_.reset();

  Open();  // with a project, in its folder
  Type(0, 1036, "typed");
  Go(1);
  Go(0);
  EXPECT_EQ(Find<QLineEdit>(0, 1036)->text(), "typed");
}

TEST_F(Sheet, AnUnreadableCurrentFolderIsShownInsteadOfTheProject) {
  Open();
  fs::create_directories(root_ / "gone");
  // Linux lets a process stand in a folder that has been removed, but the folder's path can no
  // longer be read. Leaving the Basic page and coming back makes it look again.
  fs::current_path(root_ / "gone");
  fs::remove(root_ / "gone");
  Go(1);
  Go(0);
  EXPECT_EQ(Find<QLineEdit>(0, 1065)->text().toStdString(), kMsgNoCurrentProjectFolder);
}

TEST_F(Sheet, MaximumCharactersTakesAWholeNumber) {
  Open();
  Go(1);
  // Text that is no number keeps the page from being left: the tab stays at 1 and one message is
  // reported. Blanks around the number are accepted, so " 8 " gives 8.
  Type(1, 1013, "eight");
  Go(2);
  EXPECT_EQ(sheet_->Tabs()->currentIndex(), 1);
  EXPECT_EQ(reporter_.messages, std::vector<std::string>{kMsgEnterInteger});
  Type(1, 1013, " 8 ");
  Go(2);
  EXPECT_EQ(sheet_->Tabs()->currentIndex(), 2);
  EXPECT_EQ(app_->Misc().Settings().maxnetchar, 8);
}

TEST_F(Sheet, TheSettingsOfAnAttStringSurviveAPageChange) {
  FakeNetlister netlister;
  // Leaving a page takes its controls back into the settings, so a switch the controls did not
  // show would be lost on the way. The call must still hold -n, -t and -c8 after the round trip,
  // and project_path must not be passed on.
  Open(netlister.Entry(), {"-t", "-n", "-c8", "top", "project_path"});
  Go(1);
  Go(0);
  Type(0, 1036, "top");
  sheet_->CreateButton()->click();
  ASSERT_EQ(netlister.calls.size(), 1u);
  EXPECT_EQ(netlister.calls[0], (std::vector<std::string>{"simwire", "-f", "-d", "-n", "-t", "-x", "-c8", "top"}));
}

// ---- simulators after a run -----------------------------------------------------------

struct LaunchRow {
  // Becomes the last part of the test's name, so it has to be unique and made of letters and
  // digits.
  const char* name;
  const char* profile;
  std::vector<std::string> calls;  // "<program> <arguments>", <folder> the example's folder
};

class Launch : public Sheet, public ::testing::WithParamInterface<LaunchRow> {};

TEST_P(Launch, StartsWhatTheSettingsAskFor) {
  testkit::WriteWholeFile(ProfilePath(), GetParam().profile);
  wirebench::testing::WriteFakeProgram(root_ / "bin" / "ostrel", root_ / "calls.log");
  wirebench::testing::WriteFakeIcaps(root_ / "icaps", root_ / "calls.log");
  testkit::ScopedEnv icaps("ICAPSdir", (root_ / "icaps").c_str());
  FakeNetlister netlister;
  Open(netlister.Entry());
  Type(0, 1036, "rc_tb");
  sheet_->CreateButton()->click();
  while (::waitpid(-1, nullptr, 0) > 0) {  // ostrel is not waited for by the launcher
  }
  std::vector<std::string> expected;
  const std::string folder = example_.string();
  for (std::string call : GetParam().calls) {
    // The 8 is the length of "<folder>". The search starts again from the front each time and ends
    // because the folder's path does not contain the mark itself.
    for (std::size_t at; (at = call.find("<folder>")) != std::string::npos;) call.replace(at, 8, folder);
    expected.push_back(call);
  }
  std::vector<std::string> calls;
  std::istringstream log(testkit::ReadWholeFile(root_ / "calls.log"));
  for (std::string line; std::getline(log, line);) calls.push_back(line);
  // The order counts too: IcapsThenEngine needs the icaps line before the spice4 line.
  EXPECT_EQ(calls, expected);
}

// In these profiles simulator 0 is Intusoft and 1 is PSPICE. The engine gets rc_tb.cir when it
// runs alone, but rc_tb.ckt when icaps has run before it.
const LaunchRow kLaunchRows[] = {
    {"OstrelInBatchMode", "[basic]\nsimulator=1\nrunostrel=1\nostrelflag=2\n",
     {"ostrel <folder> -batch <folder>/rc_tb.cir"}},
    {"IcapsForIntusoftWithSkAnalogData", "[basic]\nsimulator=0\n[misc]\nUseSkAnalogData=1\n",
     {"icaps <folder> -automode -nographics rc_tb.cir"}},
    {"NoIcapsWithoutSkAnalogData", "[basic]\nsimulator=0\n", {}},
    {"EngineAlone", "[basic]\nsimulator=0\nrunbriscaspice=1\n", {"spice4 <folder> <folder>/rc_tb.cir"}},
    {"IcapsThenEngine", "[basic]\nsimulator=0\nrunbriscaspice=1\n[misc]\nUseSkAnalogData=1\n",
     {"icaps <folder> -automode -nographics rc_tb.cir", "spice4 <folder> <folder>/rc_tb.ckt"}},
};

// Names each test after its row, as in Rows/Launch.StartsWhatTheSettingsAskFor/EngineAlone.
INSTANTIATE_TEST_SUITE_P(Rows, Launch, ::testing::ValuesIn(kLaunchRows),
                         [](const ::testing::TestParamInfo<LaunchRow>& info) { return std::string(info.param.name); });

}  // namespace

int main(int argc, char** argv) {
  ::setenv("QT_QPA_PLATFORM", "offscreen", 0);
  // Qt picks its platform here, so the variable must be set before; the last argument 0 of setenv
  // keeps a value the caller has chosen. The object has to live until the tests are done, since
  // widgets need it.
  QApplication app(argc, argv);
  ::testing::InitGoogleTest(&argc, argv);
  return testkit::RunAllTests();
}
