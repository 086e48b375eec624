/*
 * Checks the embedded Tcl interpreter from evaluation to output. Text from a script, from the
 * Write calls or from the bound bsc streams goes to the process's streams and to the consoles
 * attached to that interpreter; the log console appends it to a file. The evaluation flag decides
 * whether an error is only handed back or also reported, and an open scope collects reported ones
 * until the outermost scope ends. Script files go through the interpreter's own Source, which is
 * held against Tcl's source command.
 */
#include "editor/Interpreter.h"

#include <gtest/gtest.h>

#include <signal.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>

#include "cpp/notifier.h"
#include "cpp/tcl.h"
#include "editor/Streams.h"
#include "testkit/test_files.h"

namespace {

using tcl::EOutput;

struct RecordingConsole : tcl::IConsole {
  void write(const std::string& text, EOutput kind) override { written.emplace_back(kind, text); }
  std::string Text() const {
    std::string all;
    for (const auto& [kind, text] : written) all += text;
    return all;
  }
  std::vector<std::pair<EOutput, std::string>> written;
};

class Interpreter : public testkit::InWorkFolder {
 protected:
  void SetUp() override {
    InWorkFolder::SetUp();
    // The second field is a script folder, which ends up last in auto_path.
    interp = tcl::CreateInterpreter({"", (folder_ / "tcl").string(), "pfd"});
  }
  void TearDown() override {
    interp.reset();
    InWorkFolder::TearDown();
  }
  std::unique_ptr<tcl::IInterpreter> interp;
};

TEST_F(Interpreter, SuccessAndFailureWithTheirResultText) {
  tcl::CObject result;
  EXPECT_TRUE(interp->Evaluate("expr {6 * 7}", &result, tcl::kEvalQuiet));
  EXPECT_EQ(result.StringGet(), "42");
  EXPECT_FALSE(interp->Evaluate("error {went wrong}", &result, tcl::kEvalQuiet));
  EXPECT_EQ(result.StringGet(), "went wrong");
  EXPECT_TRUE(interp->Evaluate("set x [lindex $auto_path end]", &result, tcl::kEvalQuiet));
  EXPECT_EQ(result.StringGet(), (folder_ / "tcl").string());
  // Evaluation is at global level.
  EXPECT_TRUE(interp->Evaluate("proc p {} { set ::y 1; return [info level] }; p", &result, tcl::kEvalQuiet));
  EXPECT_EQ(result.StringGet(), "1");
}

TEST_F(Interpreter, PutsReachesConsolesAndTheProcessStreams) {
  RecordingConsole console;
  interp->AttachConsole(&console);
  ::testing::internal::CaptureStdout();
  ::testing::internal::CaptureStderr();
  // Covers puts with the default channel, with a named channel, and with -nonewline. The accented
  // letter shows that text beyond ASCII comes out with the same bytes.
  EXPECT_TRUE(interp->Evaluate("puts hi; puts stderr oops; puts -nonewline stdout \u00e9", nullptr, tcl::kEvalQuiet));
  interp->WriteInfo("info\n");
  interp->WriteWarning("careful\n");
  EXPECT_EQ(::testing::internal::GetCapturedStdout(), "hi\n\u00e9info\n");
  EXPECT_EQ(::testing::internal::GetCapturedStderr(), "oops\ncareful\n");
  // The two process streams are captured apart, but the console sees one sequence, so oops stands
  // between hi and the accented letter.
  EXPECT_EQ(console.Text(), "hi\noops\n\u00e9info\ncareful\n");
  EXPECT_EQ(console.written[1].first, EOutput::kError);
  EXPECT_EQ(console.written.back().first, EOutput::kWarning);
  interp->DetachConsole(&console);
  ::testing::internal::CaptureStdout();
  interp->Evaluate("puts again", nullptr, tcl::kEvalQuiet);
  EXPECT_EQ(::testing::internal::GetCapturedStdout(), "again\n");
  EXPECT_EQ(console.Text(), "hi\noops\n\u00e9info\ncareful\n");
}

TEST_F(Interpreter, TwoInterpretersKeepTheirOwnConsoles) {
  auto other = tcl::CreateInterpreter({"", "", "other"});
  RecordingConsole first, second;
  interp->AttachConsole(&first);
  other->AttachConsole(&second);
  ::testing::internal::CaptureStdout();
  interp->Evaluate("puts one", nullptr, tcl::kEvalQuiet);
  other->Evaluate("puts two", nullptr, tcl::kEvalQuiet);
  // Ending one interpreter must leave the puts of the other working, hence the third line after
  // the reset.
  other.reset();
  interp->Evaluate("puts three", nullptr, tcl::kEvalQuiet);
  EXPECT_EQ(::testing::internal::GetCapturedStdout(), "one\ntwo\nthree\n");
  EXPECT_EQ(first.Text(), "one\nthree\n");
  EXPECT_EQ(second.Text(), "two\n");
}

TEST_F(Interpreter, FailuresByEvaluationFlag) {
  tcl::CObject result;
  ::testing::internal::CaptureStdout();
  ::testing::internal::CaptureStderr();
  // Both flags keep the process streams silent; the failure shows only in the return value and the
  // result text.
  EXPECT_FALSE(interp->Evaluate("error quiet", &result, tcl::kEvalQuiet));
  EXPECT_FALSE(interp->Evaluate("error caller", &result, tcl::kEvalCallerReports));
  EXPECT_EQ(::testing::internal::GetCapturedStdout(), "");
  EXPECT_EQ(::testing::internal::GetCapturedStderr(), "");
  // Outside any scope an error of the run is written at once.
  ::testing::internal::CaptureStderr();
  EXPECT_FALSE(interp->Evaluate("error reported", &result, tcl::kEvalReport));
  interp->RaiseWarning("a warning");
  EXPECT_EQ(::testing::internal::GetCapturedStderr(), "reported\na warning\n");
  // What was written at once is not kept as well, or it would be reported a second time.
  EXPECT_TRUE(interp->TakeErrors().empty());
}

TEST_F(Interpreter, ScopesCollectAndNotifyOnceWhenTheOutermostEnds) {
  cpp::KGenericNotifier notifier;
  int notified = 0;
  notifier.Connect("ErrorsAndWarningsCollected", 1, [&](cpp::value_ptr) { ++notified; });
  ::testing::internal::CaptureStderr();
  {
    bsc::CErrorsMessagesAutoScope outer(notifier, *interp);
    EXPECT_TRUE(bsc::CErrorsMessagesAutoScope::gaher_errors_warnings(*interp));
    {
      // The inner scope ends first but must not notify, as the outer one is still collecting; the
      // warning raised after it falls under the same single notification.
      bsc::CErrorsMessagesAutoScope inner(notifier, *interp);
      EXPECT_FALSE(interp->Evaluate("error first", nullptr, tcl::kEvalReport));
    }
    EXPECT_EQ(notified, 0);
    interp->RaiseWarning("second");
  }
  EXPECT_EQ(::testing::internal::GetCapturedStderr(), "");
  EXPECT_FALSE(bsc::CErrorsMessagesAutoScope::gaher_errors_warnings(*interp));
  EXPECT_EQ(notified, 1);
  // Errors and warnings sit in separate lists and outlast the scope, until they are taken.
  EXPECT_EQ(interp->TakeErrors(), std::vector<std::string>{"first"});
  EXPECT_EQ(interp->TakeWarnings(), std::vector<std::string>{"second"});
  { bsc::CErrorsMessagesAutoScope nothing(notifier, *interp); }
  EXPECT_EQ(notified, 1);  // a scope that collected nothing raises nothing
}

TEST_F(Interpreter, SourcesAPathWithBlankBraceAndBracket) {
  // Unquoted, the blank would split the path into two words and [x] would run as a command;
  // TclQuote has to keep it one literal word.
  const std::filesystem::path dir = folder_ / "my {dir} [x]";
  const std::string script = "set ::sourced [info script]\nputs sourced\n";
  testkit::WriteWholeFile(dir / "run me.tcl", script);
  const std::string path = (dir / "run me.tcl").string();
  ::testing::internal::CaptureStdout();
  tcl::CObject result;
  EXPECT_TRUE(interp->Evaluate("source " + cpp::TclQuote(path), &result, tcl::kEvalCallerReports))
      << result.StringGet();
  // Source takes the path as it is, not as a Tcl word, so it must not be quoted here.
  EXPECT_TRUE(interp->Source(path));
  EXPECT_EQ(::testing::internal::GetCapturedStdout(), "sourced\nsourced\n");
  EXPECT_TRUE(interp->Evaluate("set ::sourced", &result));
  EXPECT_EQ(result.StringGet(), path);
  // The real tclsh reads the quoted word the same way.
  testkit::WriteWholeFile("driver.tcl", "source " + cpp::TclQuote(path) + "\n");
  const testkit::ProgramRun run = testkit::RunProgram({"tclsh", "driver.tcl"}, folder_);
  EXPECT_EQ(run.exitCode, 0) << run.err;
  EXPECT_EQ(run.out, "sourced\n");
}

// A script file that holds a NUL byte (no Tcl script does), or a stream of
// them, fails at once with the reason, and none of it runs.
struct UnreadableScript {
  const char* name;
  const char* path;     // relative to the work folder, or absolute
  const char* content;  // written there unless null
  // The length is carried apart because the content may hold a NUL byte, where a plain C string
  // would end.
  std::size_t size;
  const char* reason;
};

class InterpreterSourcing : public Interpreter, public ::testing::WithParamInterface<UnreadableScript> {};

TEST_P(InterpreterSourcing, AFileThatIsNoTextFailsWithItsReason) {
  const UnreadableScript& row = GetParam();
  if (row.content != nullptr) testkit::WriteWholeFile(folder_ / row.path, std::string(row.content, row.size));
  const std::string path = row.path[0] == '/' ? row.path : (folder_ / row.path).string();
  tcl::CObject result;
  EXPECT_FALSE(interp->Source(path, &result, tcl::kEvalCallerReports));
  EXPECT_EQ(result.StringGet(), "couldn't read file \"" + path + "\": " + row.reason);
  EXPECT_TRUE(interp->Evaluate("info exists ::ran", &result));
  EXPECT_EQ(result.StringGet(), "0");
}

// The first 12 bytes are a valid command, so a reader that ran lines as it went would set ::ran
// before meeting the NUL. sizeof also counts the literal's closing NUL, so the row below takes one
// off: 26 - 1 = 25.
constexpr char kHalfScript[] = "set ::ran 1\n\0set ::ran 2\n";

// /dev/zero has no end, so the reader has to stop at a NUL byte it meets instead of reading
// everything first.
const UnreadableScript kUnreadableScripts[] = {
    {"StreamOfNulBytes", "/dev/zero", nullptr, 0, "not a text file (a NUL byte)"},
    {"NulByteAfterAScript", "half.tcl", kHalfScript, sizeof kHalfScript - 1, "not a text file (a NUL byte)"},
    {"Missing", "missing.tcl", nullptr, 0, "cannot open the file: No such file or directory"},
};

INSTANTIATE_TEST_SUITE_P(Files, InterpreterSourcing, ::testing::ValuesIn(kUnreadableScripts),
                         [](const auto& info) { return std::string(info.param.name); });

// What Tcl's source does with a script file: the text ends at ^Z, [info
// script] names the file while it runs and the outer one afterwards, and a
// return ends the file with its value.
TEST_F(Interpreter, SourcingKeepsTheWaysOfTclsSource) {
  testkit::WriteWholeFile(folder_ / "inner.tcl", "set ::inner [info script]\nreturn done\nset ::after 1\n");
  // The set behind the ^Z would make ::after exist if reading went on; the line after return in
  // the inner file tests the same variable.
  testkit::WriteWholeFile(folder_ / "outer.tcl",
                          "set ::value [source " + cpp::TclQuote((folder_ / "inner.tcl").string()) +
                              "]\nset ::outer [info script]\n\x1aset ::after 1\n");
  tcl::CObject result;
  ASSERT_TRUE(interp->Source((folder_ / "outer.tcl").string(), &result, tcl::kEvalCallerReports))
      << result.StringGet();
  // The last element is [info script] outside a file: empty, which list writes as {}.
  EXPECT_TRUE(interp->Evaluate("list $::inner $::value $::outer [info exists ::after] [info script]", &result));
  EXPECT_EQ(result.StringGet(), cpp::TclQuote((folder_ / "inner.tcl").string()) + " done " +
                                    cpp::TclQuote((folder_ / "outer.tcl").string()) + " 0 {}");
}

// Line ends as Tcl's own source reads them: a script written with "\r\n"
// or "\r" line ends (a backslash before one goes on with the next line)
// gives what Tcl's source gives.
struct ScriptLineEnds {
  const char* name;
  const char* text;
};

class InterpreterLineEnds : public Interpreter, public ::testing::WithParamInterface<ScriptLineEnds> {};

TEST_P(InterpreterLineEnds, ReadAsTclsSourceReadsThem) {
  const std::filesystem::path script = folder_ / "ends.tcl";
  testkit::WriteWholeFile(script, GetParam().text);
  // The length tells whether a line end inside the braces became one character: x, newline, y
  // gives 3, while an untouched carriage return and newline would give 4.
  const std::string show = "list $::words [string length $::braced]";
  tcl::CObject ours;
  tcl::CObject tcls;
  ASSERT_TRUE(interp->Source(script.string(), &ours, tcl::kEvalCallerReports)) << ours.StringGet();
  ASSERT_TRUE(interp->Evaluate(show, &ours));
  // Without the unset, values left by the first run could hide a source that set nothing.
  ASSERT_TRUE(interp->Evaluate("unset ::words ::braced; source " + cpp::TclQuote(script.string()), &tcls))
      << tcls.StringGet();
  ASSERT_TRUE(interp->Evaluate(show, &tcls));
  EXPECT_EQ(ours.StringGet(), tcls.StringGet());
}

// A backslash and the line end after it must join into one blank in each style, so the words are a
// b c in every row. In Mixed, the braced text has two line ends, a lone carriage return and then a
// pair, and is 4 long.
const ScriptLineEnds kScriptLineEnds[] = {
    {"CarriageReturnAndNewline", "set ::words [list a \\\r\n  b c]\r\nset ::braced {x\r\ny}\r\n"},
    {"CarriageReturnAlone", "set ::words [list a \\\r  b c]\rset ::braced {x\ry}\r"},
    {"Mixed", "set ::words [list a \\\n  b \\\r\n c]\rset ::braced {x\r\r\ny}\n"},
};

INSTANTIATE_TEST_SUITE_P(Scripts, InterpreterLineEnds, ::testing::ValuesIn(kScriptLineEnds),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(Interpreter, ServiceRunsPendingEvents) {
  tcl::CObject result;
  // Evaluate only queues the two callbacks; Service has to run both the timer and the idle one,
  // which makes 2 ticks.
  interp->Evaluate("set ::ticks 0; after 0 {incr ::ticks}; after idle {incr ::ticks; puts tick}");
  ::testing::internal::CaptureStdout();
  interp->Service();
  EXPECT_EQ(::testing::internal::GetCapturedStdout(), "tick\n");
  interp->Evaluate("set ::ticks", &result);
  EXPECT_EQ(result.StringGet(), "2");
}

TEST_F(Interpreter, StreamsGoThroughTheBoundInterpreter) {
  RecordingConsole console;
  interp->AttachConsole(&console);
  bsc::bind_streams(interp.get());
  ::testing::internal::CaptureStdout();
  ::testing::internal::CaptureStderr();
  bsc::cout << "out " << 1 << "\n";
  bsc::cerr << "err" << std::endl;
  // No line end follows, so the text may still be waiting when close_streams is called, which has
  // to pass it on.
  bsc::cwarn << "warn, unfinished";
  bsc::close_streams();
  // After closing, the stream still reaches standard output but no longer the console, although
  // that is still attached.
  bsc::cout << "after\n";
  EXPECT_EQ(::testing::internal::GetCapturedStdout(), "out 1\nafter\n");
  EXPECT_EQ(::testing::internal::GetCapturedStderr(), "err\nwarn, unfinished");
  EXPECT_EQ(console.Text(), "out 1\nerr\nwarn, unfinished");
}

TEST_F(Interpreter, LogConsoleAppendsToItsFile) {
  auto console = symedit::create_log_console((folder_ / "Log Files" / "deep").string());
  console->write("one\n", EOutput::kInfo);
  // A second console on the same file must append, not truncate, even while the first one still
  // exists.
  auto again = symedit::create_log_console((folder_ / "Log Files" / "deep").string());
  again->write("two\n", EOutput::kError);
  EXPECT_EQ(testkit::ReadWholeFile(folder_ / "Log Files" / "deep" / "symedit.log"), "one\ntwo\n");

  // A file where a folder is needed makes the log impossible to create. One message is expected in
  // all, so the later write must add none.
  testkit::WriteWholeFile("blocked", "x");
  ::testing::internal::CaptureStderr();
  auto nowhere = symedit::create_log_console((folder_ / "blocked" / "logs").string());
  nowhere->write("lost\n", EOutput::kInfo);
  const std::string err = ::testing::internal::GetCapturedStderr();
  EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << err;
  EXPECT_NE(err.find("blocked/logs"), std::string::npos) << err;
}

// A log that is not a regular file is never written through: a FIFO does
// not hold the run (no reader ever comes), a link to a file elsewhere does
// not get the run's output, a device node is left alone; nor is a read-only
// one, for root too. Each is named in one line on standard error, and the
// console writes nowhere.
struct OddLog {
  const char* name;
  void (*make)(const std::filesystem::path& log);
  const char* is = "not a regular file";
};

class OddLogs : public testkit::InWorkFolder, public ::testing::WithParamInterface<OddLog> {};

TEST_P(OddLogs, AreLeftAloneWithAMessage) {
  const auto logs = folder_ / "LogFiles";
  std::filesystem::create_directories(logs);
  testkit::WriteWholeFile(folder_ / "outside.txt", "kept\n");
  GetParam().make(logs / "symedit.log");
  // lstat looks at the entry itself; stat would follow the link and describe the file outside.
  struct stat before {};
  // An ASSERT that fails inside make leaves only that lambda, so this one ends the test when
  // nothing was created.
  ASSERT_EQ(::lstat((logs / "symedit.log").c_str(), &before), 0);
  ::alarm(30);  // a console that waits for a reader ends the test here
  ::testing::internal::CaptureStderr();
  auto console = symedit::create_log_console(logs.string());
  console->write("run output\n", EOutput::kInfo);
  const std::string err = ::testing::internal::GetCapturedStderr();
  ::alarm(0);
  // The whole text is compared: one line from creating the console, none from the write.
  EXPECT_EQ(err, "the log file " + (logs / "symedit.log").string() + " is " + GetParam().is + "; no log is written\n");
  struct stat after {};
  ASSERT_EQ(::lstat((logs / "symedit.log").c_str(), &after), 0);
  // The same mode, inode and size show that the entry was neither replaced nor given other
  // permissions or a new length.
  EXPECT_EQ(after.st_mode, before.st_mode);
  EXPECT_EQ(after.st_ino, before.st_ino);
  EXPECT_EQ(after.st_size, before.st_size);
  EXPECT_EQ(testkit::ReadWholeFile(folder_ / "outside.txt"), "kept\n");
}

INSTANTIATE_TEST_SUITE_P(
    Kinds, OddLogs,
    ::testing::Values(
        OddLog{"Fifo", [](const std::filesystem::path& log) { ASSERT_EQ(::mkfifo(log.c_str(), 0644), 0); }},
        OddLog{"LinkToAFileElsewhere",
               [](const std::filesystem::path& log) { std::filesystem::create_symlink("../outside.txt", log); }},
        OddLog{"DeviceNode",
               [](const std::filesystem::path& log) {
                 // Making a device node needs privilege, so this row can pass only for a user who
                 // has it.
                 ASSERT_EQ(::mknod(log.c_str(), S_IFCHR | 0666, ::makedev(1, 3)), 0);
               }},
        OddLog{"Folder", [](const std::filesystem::path& log) { std::filesystem::create_directory(log); }},
        OddLog{"ReadOnlyFile",
               [](const std::filesystem::path& log) {
                 testkit::WriteWholeFile(log, "kept\n");
                 // This replaces the whole mode, leaving only read for the owner. Root could open
                 // the file for writing all the same, so a failed open is not enough and the
                 // console has to look at the mode bits.
                 std::filesystem::permissions(log, std::filesystem::perms::owner_read);
               },
               "read-only"}),
    [](const ::testing::TestParamInfo<OddLog>& info) { return std::string(info.param.name); });

}  // namespace
