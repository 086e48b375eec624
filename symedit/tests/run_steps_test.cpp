// The steps of a run inside one process: the application's id, the log
// folder, the install id, the hand-over text, the batch host's answers, the
// start-up sequencer's window steps with scripted answers, the parent
// tool's hooks, the library check's box, and a second start handing its
// command line over.
#include <gtest/gtest.h>
#include <signal.h>

#include <QSignalSpy>
#include <QWidget>
#include <chrono>
#include <filesystem>

#include "editor/Document.h"
#include "editor/Instance.h"
#include "editor/Interpreter.h"
#include "editor/Library.h"
#include "editor/TclCommands.h"
#include "editor_test/host.h"
#include "port/process.h"
#include "symedit/BatchHost.h"
#include "symedit/CommandLine.h"
#include "symedit/MainWindow.h"
#include "symedit/Program.h"
#include "symedit/Starter.h"
#include "testkit/judges.h"
#include "testkit/test_files.h"
#include "widgets/message_box.h"

namespace fs = std::filesystem;

namespace {

// The cast is unchecked. It holds because main constructs a symedit::CApplication before any test
// runs, so qApp points to one. The tests of this program share that single object, so a state
// change such as markStarted() in one test carries over to those that run after it in the same
// process.
symedit::CApplication& App() { return *static_cast<symedit::CApplication*>(qApp); }

// One row of the table below. `name` becomes the suffix of the test's name, which googletest wants
// unique and made of letters, digits and underscores.
struct LogCase {
  const char* name;
  int kind;
  const char *library, *projectDir, *symbolFile, *expected;
};

class LogDirectory : public ::testing::TestWithParam<LogCase> {};

TEST_P(LogDirectory, FollowsTheParentKind) {
  const LogCase& c = GetParam();
  EXPECT_EQ(symedit::LogDirectory(c.kind, c.library, c.projectDir, c.symbolFile), c.expected);
}

// Kinds 0 and 1 prefer the project folder. Without one, kind 0 takes the symbol file's folder
// ("a.sym" gives "./LogFiles") and kind 1 the folder above the library, so "/db/lib" gives
// "/db/LogFiles". Kinds 2 and 3 ignore the project and go two levels and one level up: "/a/b/lib"
// gives "/a/LogFiles" and "/a/b/LogFiles". Kind 4 takes the project even when a symbol file is
// given. An unknown kind gives an empty text, as does kind 0 with nothing to go by.
INSTANTIATE_TEST_SUITE_P(
    Kinds, LogDirectory,
    ::testing::Values(LogCase{"StandAloneSymbolFile", 0, "", "", "/work/a.sym", "/work/LogFiles"},
                      LogCase{"StandAloneProject", 0, "", "/prj", "/work/a.sym", "/prj/LogFiles"},
                      LogCase{"StandAloneBareName", 0, "", "", "a.sym", "./LogFiles"},
                      LogCase{"StandAloneNothing", 0, "", "", "", ""},
                      LogCase{"DatabaseLibrary", 1, "/db/lib", "", "", "/db/LogFiles"},
                      LogCase{"DatabaseProject", 1, "/db/lib", "/prj", "", "/prj/LogFiles"},
                      LogCase{"DatabaseLibraryTwoUp", 2, "/a/b/lib", "/prj", "", "/a/LogFiles"},
                      LogCase{"ParentToolLibrary", 3, "/a/b/lib", "/prj", "", "/a/b/LogFiles"},
                      LogCase{"SchematicProject", 4, "", "/prj", "/w/a.sym", "/prj/LogFiles"},
                      LogCase{"UnknownKind", 7, "/a/b/lib", "/prj", "/w/a.sym", ""}),
    [](const auto& info) { return std::string(info.param.name); });

struct IdCase {
  const char* name;
  const char* file;  // "" for no file
  int expected;
};

// WithParamInterface adds the parameter without a second ::testing::Test base, which TestWithParam
// would bring in beside the one of the work folder fixture.
class InstallId : public testkit::InWorkFolder, public ::testing::WithParamInterface<IdCase> {};

TEST_P(InstallId, IsReadThreeLevelsAboveTheInstallation) {
  // The installation is a/b/c and InstallVersion.txt lies beside a, three levels up. The path is
  // passed once with a trailing slash and once without, and both must find the same file.
  fs::create_directories(folder_ / "a" / "b" / "c");
  if (*GetParam().file != '\0') testkit::WriteWholeFile(folder_ / "InstallVersion.txt", GetParam().file);
  EXPECT_EQ(symedit::ReadInstallId((folder_ / "a" / "b" / "c").string() + "/"), GetParam().expected);
  EXPECT_EQ(symedit::KSymeditVersion((folder_ / "a" / "b" / "c").string()).InstallId(), GetParam().expected);
}

// A missing file and a file without the key both give 0. The Quoted row shows what the reader puts
// up with: a blank before the colon, quotes round the number, a blank inside them and a CR LF line
// end still give 42.
INSTANTIATE_TEST_SUITE_P(Files, InstallId,
                         ::testing::Values(IdCase{"Present", "Product: X\nXRB Install Id: 4711\n", 4711},
                                           IdCase{"Missing", "", 0}, IdCase{"NoKey", "Other: 5\n", 0},
                                           IdCase{"Quoted", "XRB Install Id : \" 42\"\r\n", 42}),
                         [](const auto& info) { return std::string(info.param.name); });

using Words = std::vector<std::string>;

struct RoundTripCase {
  const char* name;
  Words arguments;
};

class HandOverText : public ::testing::TestWithParam<RoundTripCase> {};

// Joining and splitting must be exact inverses, because the second start sends its arguments as
// one text and the running instance has to get the same words back.
TEST_P(HandOverText, TheJoinedCommandLineSplitsBackIntoItsArguments) {
  EXPECT_EQ(symedit::SplitCommandLine(symedit::JoinCommandLine(GetParam().arguments)), GetParam().arguments);
}

INSTANTIATE_TEST_SUITE_P(
    Arguments, HandOverText,
    ::testing::Values(RoundTripCase{"Nothing", {}}, RoundTripCase{"Blank", {"-file", "my file.sym", "-n"}},
                      RoundTripCase{"Tab", {"a\tb", "c"}}, RoundTripCase{"OnlyEmpty", {""}},
                      RoundTripCase{"EmptyBetween", {"a", "", "b"}},
                      RoundTripCase{"TclWithQuotes", {"-execute", "puts \"hello world\"", "R1"}},
                      RoundTripCase{"QuoteWithoutBlank", {"a\"b", "\""}},
                      RoundTripCase{"BackslashBeforeQuote", {"say \\\"x\\\\\"", "\\\""}},
                      RoundTripCase{"TrailingBackslashes", {"C:\\my dir\\", "d\\\\", "\\"}},
                      RoundTripCase{"PlainBackslashes", {"C:\\lib\\a.sym", "\\\\server\\x y"}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(HandOver, PlainArgumentsAndBlanksKeepTheirForm) {
  EXPECT_EQ(symedit::JoinCommandLine({"-file", "my file.sym", "-n"}), "-file \"my file.sym\" -n");
  EXPECT_EQ(symedit::JoinCommandLine({"-tcl", "C:\\x\\s.tcl", ""}), "-tcl C:\\x\\s.tcl \"\"");
  // A tab calls for quotes just as a blank does, and a quote inside an argument is written with a
  // backslash before it.
  EXPECT_EQ(symedit::JoinCommandLine({"a\tb", "x\"y"}), "\"a\tb\" \"x\\\"y\"");
  EXPECT_EQ(symedit::SplitCommandLine("a\tb c"), (Words{"a", "b", "c"}));
  EXPECT_EQ(symedit::SplitCommandLine("-n  a"), (Words{"-n", "", "a"}));  // two blanks: an empty word
  // Quotes may open in the middle of a word: they keep the blank and are dropped themselves.
  EXPECT_EQ(symedit::SplitCommandLine("x\"y z\""), (Words{"xy z"}));
  EXPECT_EQ(symedit::SplitCommandLine("a\\b\\ \\\\\"c d\""), (Words{"a\\b\\", "\\c d"}));
  EXPECT_EQ(symedit::SplitCommandLine(""), Words{});
}

// The id is the constructor's "run-steps" until markStarted(), and from then on the instance's
// own. The instance is therefore initialised before the switch.
TEST(Application, ItsIdIsTheStartsUntilTheFrameworkHasStarted) {
  symedit::CSeInstance instance;
  auto interp = tcl::CreateInterpreter({"", "", "pfd"});
  bsc::CCommandManager commands;
  instance.initInstance("", "SYMBOLEDITOR_INI_DIR", "symedit", nullptr, *interp, commands, "", "symedit", "lmc",
                        "/lib", "", "");
  EXPECT_EQ(App().applicationId(), "run-steps");
  App().markStarted();
  EXPECT_EQ(App().applicationId().toStdString(), instance.symeditIdGet());
  symedit::CMainWindow window;
  EXPECT_EQ(window.objectName(), "mainwindow");
  EXPECT_EQ(window.windowTitle(), "Symbol Editor - Library : /");  // the library's folder, "/lib" in "/"
}

// An instance with the batch host, an interpreter and its commands.
class Session : public testkit::InWorkFolder {
 protected:
  void SetUp() override {
    InWorkFolder::SetUp();
    // Points the state folder into the work folder, so that the backups these tests write and
    // remove are their own and not the user's.
    state_ = std::make_unique<testkit::ScopedEnv>("XDG_STATE_HOME", (folder_ / "state").c_str());
    instance.initInstance("", "SYMBOLEDITOR_INI_DIR", "symedit", nullptr, *interp, commands, "", "symedit", "", "",
                          "", "");
    instance.hostSet(&host);
    symedit::RegisterInstanceCommands(instance);
  }
  // Undoes SetUp in reverse: the host is detached while it and the instance both still exist, and
  // the variable is restored before the base fixture finishes.
  void TearDown() override {
    instance.hostSet(nullptr);
    state_.reset();
    InWorkFolder::TearDown();
  }
  std::string Tcl(const std::string& script) { return editortest::EvalTcl(*interp, script); }
  // Writes a backup of a new symbol `name` kept in <name>.sym, renamed to
  // `leaf` in its folder; the document is closed again.
  fs::path Backup(const std::string& name, const std::string& leaf) {
    Tcl("symbol new " + name + "; symbol attribute set VALUE restored");
    symedit::CSeDocument& document = *instance.getActiveDocument();
    // The restored document must carry this name again, not that of the backup file; the Yes test
    // below checks it.
    document.FileNameSet((folder_ / (name + ".sym")).string());
    std::string error;
    EXPECT_TRUE(symedit::write_backup("", document, error)) << error;
    // The path has to be asked for now, since `document` refers to the document that the next line
    // closes.
    const fs::path file = symedit::get_backup_file("", document);
    Tcl("symbol close");
    // Closing must leave the backup on disk: this rename throws if the file is gone.
    fs::rename(file, file.parent_path() / leaf);
    return file.parent_path();
  }
  fs::path Backups() const { return symedit::get_backup_directory(""); }

  // The order of these members matters. The host is built from the instance, so it comes after it
  // and is destroyed first; the instance in turn goes before the interpreter and the command
  // manager it was initialised with.
  std::unique_ptr<testkit::ScopedEnv> state_;
  bsc::CCommandManager commands;
  std::unique_ptr<tcl::IInterpreter> interp = tcl::CreateInterpreter({"", "", "pfd"});
  symedit::CSeInstance instance;
  symedit::CNoGuiHost host{instance};
};

TEST_F(Session, TheBatchHostKeepsItsDocumentsAndAnswersForUnknownNamesWithFalse) {
  EXPECT_FALSE(std::unique_ptr<pfd::IStatusBar>(host.createStatusBar())->tipsEnabled());
  EXPECT_TRUE(host.hostIcon().isNull());
  EXPECT_EQ(host.portListAccess(), &host);
  // An empty name is replaced by a made-up one, Symbol1, and a name already in use is accepted.
  // The documents are thus Symbol1 at index 0 and the two Twins at 1 and 2.
  EXPECT_EQ(Tcl("symbol new {}; symbol new Twin; symbol new Twin; symbol list"), "Symbol1 Twin Twin");
  EXPECT_EQ(instance.documentsGet().documents()[0]->activeSymbolPtr()->NameGet(), "Symbol1");
  EXPECT_FALSE(host.activateSymbol("Nobody", 0));
  EXPECT_FALSE(host.closeSymbol("Nobody", nullptr));
  EXPECT_EQ(host.documentCount(), 3u);
  // Two documents of one name: both calls act on the first.
  symedit::CSeDocument* first = instance.documentsGet().documents()[1];
  EXPECT_TRUE(host.activateSymbol("Twin", 0));
  EXPECT_EQ(instance.getActiveDocument(), first);
  EXPECT_TRUE(host.closeSymbol("Twin", nullptr));
  EXPECT_EQ(instance.documentsGet().count(), 2u);
  EXPECT_NE(instance.documentsGet().find("Twin"), first);
}

// The hooks are Tcl procedures called by name. The test's versions store their arguments as a list
// in a global variable, so that word boundaries and order can be checked afterwards.
TEST_F(Session, TheCloseAndRenameHooksRunOnlyWhenTheInitScriptDefinesThem) {
  Tcl("symbol new A");
  symedit::CSeDocument& document = *instance.getActiveDocument();
  symedit::fire_lm_on_close_tcl_command(document, "/lib", "p", "A");  // not defined: nothing
  Tcl("proc lm_on_close {l p s} { set ::closed [list $l $p $s] }; "
      "proc lm_on_rename {l p o n} { set ::renamed [list $l $p $o $n] }");
  // The blank in the library path must not split it into two arguments; the braces in the expected
  // list show that it arrived as one.
  symedit::fire_lm_on_close_tcl_command(document, "/my lib", "p", "A");
  // The order changes on the way: the call takes library, old name, new name, partition, but the
  // procedure gets library, partition, old name, new name.
  symedit::fire_lm_on_rename_tcl_command(document, "/lib", "A", "B", "p");
  EXPECT_EQ(Tcl("set closed"), "{/my lib} p A");
  EXPECT_EQ(Tcl("set renamed"), "/lib p A B");
}

// The window steps of the start-up sequencer, with a plain widget as the window.
class WindowSteps : public Session {
 protected:
  // Runs the whole sequence before it returns, so a test can check the results straight after.
  // Answers for the message boxes must be scripted before the call. The second signal shows that
  // the steps run once for each start.
  bool Start(const symedit::SStartUpData& data) {
    symedit::KStarter starter(data);
    starter.start(&App(), &window);
    emit App().guiThreadAwake();
    emit App().guiThreadAwake();  // a later wake-up runs nothing
    return true;
  }
  // The method is const, so the instance is const here too, while the start-up data wants a
  // pointer it can change the instance through. The other fields keep their defaults, and a test
  // fills in what it needs.
  symedit::SStartUpData Data() const {
    symedit::SStartUpData data;
    data.instance = const_cast<symedit::CSeInstance*>(&instance);
    return data;
  }
  QWidget window;
  qtu::ScriptedMessageBoxes boxes;
};

TEST_F(WindowSteps, WithoutBackupsNothingIsAsked) {
  Start(Data());
  EXPECT_TRUE(boxes.shown().empty());
  EXPECT_EQ(instance.documentsGet().count(), 0u);
}

// Three backup folders, three outcomes. X.SMB is restored, so the extension's case does not
// matter. The file renamed to notes.txt is not taken for a backup, and its folder is removed. The
// unreadable Z.smb stays on disk and its path goes to standard error.
TEST_F(WindowSteps, YesRestoresEachBackupAndRemovesWhatRestored) {
  const fs::path upper = Backup("X", "X.SMB");
  const fs::path other = Backup("Y", "notes.txt");
  const fs::path corrupt = Backup("Z", "Z.smb");
  testkit::WriteWholeFile(corrupt / "Z.smb", "not a symbol\n");
  boxes.answer("Yes");
  testing::internal::CaptureStderr();
  Start(Data());
  const std::string err = testing::internal::GetCapturedStderr();
  ASSERT_EQ(boxes.shown().size(), 1u);
  EXPECT_EQ(boxes.shown()[0].caption, "Symbol Editor");
  EXPECT_EQ(boxes.shown()[0].text,
            "The previous Symbol Editor session aborted unexpectedly.\nDo you want to restore the session ??");
  EXPECT_EQ(boxes.shown()[0].parent, &window);
  EXPECT_EQ(Tcl("symbol list"), "X");
  EXPECT_EQ(Tcl("symbol attribute get VALUE"), "restored");
  // The restored content is not yet in X.sym, so the document must count as modified, or the work
  // could be lost on closing.
  EXPECT_TRUE(instance.getActiveDocument()->modified());
  EXPECT_EQ(instance.getActiveDocument()->FileNameGet(), (folder_ / "X.sym").string());
  EXPECT_FALSE(fs::exists(upper));
  EXPECT_FALSE(fs::exists(other));
  EXPECT_TRUE(fs::exists(corrupt / "Z.smb"));  // kept for the next start, and named
  EXPECT_NE(err.find((corrupt / "Z.smb").string()), std::string::npos) << err;
}

TEST_F(WindowSteps, NoRemovesTheBackupsAndRestoresNothing) {
  Backup("X", "X.smb");
  boxes.answer("No");
  Start(Data());
  EXPECT_EQ(boxes.shown().size(), 1u);
  EXPECT_EQ(instance.documentsGet().count(), 0u);
  EXPECT_FALSE(fs::exists(Backups()));
}

// The command text runs up to its error, so `before` is set, and the script after it is skipped.
// The second start, with the command cleared, shows that the script itself works and that the
// error alone held it back.
TEST_F(WindowSteps, AFailingCommandTextKeepsTheScriptFromRunning) {
  testkit::WriteWholeFile(folder_ / "s.tcl", "set ::ran 1\n");
  symedit::SStartUpData data = Data();
  data.command = "set ::before 1; error boom";
  data.script = (folder_ / "s.tcl").string();
  testing::internal::CaptureStderr();
  Start(data);
  testing::internal::GetCapturedStderr();
  EXPECT_EQ(Tcl("set before"), "1");
  EXPECT_EQ(Tcl("info exists ran"), "0");
  data.command.clear();
  Start(data);
  EXPECT_EQ(Tcl("info exists ran"), "1");
}

TEST(GuiHost, AMissingLibraryShowsTheCriticalBoxAndEndsWithMinusOne) {
  symedit::CSeInstance instance;
  auto interp = tcl::CreateInterpreter({"", "", "pfd"});
  bsc::CCommandManager commands;
  instance.initInstance("", "SYMBOLEDITOR_INI_DIR", "symedit", nullptr, *interp, commands, "", "symedit", "kelmar",
                        "", "", "");
  symedit::SStartUpData data;
  data.instance = &instance;
  data.parent = "kelmar";
  qtu::ScriptedMessageBoxes boxes;
  char program[] = "symedit";
  char* argv[] = {program};
  testing::internal::CaptureStdout();
  // The run ends before a window is needed. As an exit code of the program, -1 is seen as 255, the
  // value the command line test of the same error expects.
  EXPECT_EQ(symedit::RunGuiHost(instance, App(), data, 1, argv), -1);
  testing::internal::GetCapturedStdout();
  ASSERT_EQ(boxes.shown().size(), 1u);
  EXPECT_EQ(boxes.shown()[0].caption, "SYMEDIT command line error");
  EXPECT_EQ(boxes.shown()[0].text, "Missing or empty -kelmar parameter");
  EXPECT_EQ(boxes.shown()[0].icon, QMessageBox::Critical);
  EXPECT_EQ(boxes.shown()[0].buttons, QStringList{"Abort"});
}

TEST(HandOverRun, ASecondStartHandsItsCommandLineToTheRunningInstance) {
  std::string runtime = (fs::temp_directory_path() / "sedXXXXXX").string();
  ASSERT_NE(::mkdtemp(runtime.data()), nullptr);
  // Set before the receiver starts and before the spawn: the child inherits the variable, and both
  // sides must look for the socket in the same folder.
  testkit::ScopedEnv runtimeDir("XDG_RUNTIME_DIR", runtime.c_str());
  qtu::QtSingleApplication& receiver = App();
  symedit::CSeInstance* none = symedit::CSeInstance::get();
  ASSERT_EQ(none, nullptr);
  ASSERT_TRUE(receiver.startReceiver(false)) << receiver.receiverError();
  QSignalSpy received(&receiver, &qtu::QtSingleApplication::messageReceived);
  port::SpawnOptions options;
  // Waiting inside Spawn would keep this process from handling events, and the message could not
  // be received.
  options.wait = false;
  port::SpawnResult second = port::Spawn(
      {testkit::ProgramPath("symedit"), "-symeditid", "run-steps", "-tcl", "my script.tcl"}, options);
  ASSERT_TRUE(second.started) << second.error;
  const auto start = std::chrono::steady_clock::now();
  // The child and this event loop need each other, so the loop handles events for up to 10 ms at a
  // time and looks at the child in between. The 60 second limit keeps a stuck child from hanging
  // the tests.
  while (!port::HasExited(second) && std::chrono::steady_clock::now() - start < std::chrono::seconds(60))
    QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
  if (!port::HasExited(second)) {
    ::kill(second.pid, SIGKILL);
    // Collects the killed child, so that it does not stay behind as a zombie.
    port::WaitForExit(second);
  }
  // The receiver stops before its folder is removed, and both come before the checks, because a
  // failing ASSERT leaves the test at once.
  receiver.stopReceiver();
  fs::remove_all(runtime);
  EXPECT_EQ(second.exitCode, 0);
  ASSERT_EQ(received.count(), 1);
  // The message holds the arguments without the program's name, in the form JoinCommandLine gives:
  // the one with a blank is quoted.
  EXPECT_EQ(received[0][0].toString(), "-symeditid run-steps -tcl \"my script.tcl\"");
}

}  // namespace

// The platform is set before the application is constructed, because Qt reads it there; the last
// argument 0 keeps a value the caller has already set.
int main(int argc, char** argv) {
  ::setenv("QT_QPA_PLATFORM", "offscreen", 0);
  // The tests rely on this id: one expects it from applicationId(), and another passes it to the
  // second start as -symeditid.
  symedit::CApplication app("run-steps", argc, argv);
  ::testing::InitGoogleTest(&argc, argv);
  return testkit::RunAllTests();
}
