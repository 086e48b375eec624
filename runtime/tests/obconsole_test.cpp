// Error raising and frames, console output and command execution.
#include "ob/obconsole.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include "ob/oberr.h"
#include "ob/obexit.h"
#include "ob/obmsg.h"

namespace {

TEST(ObConsole, ClassNames) {
  // The user classes start at 0x10000 and move up one bit at a time: 0x40000 is two bits higher,
  // hence exception 3, and 0x800000 seven bits higher, hence 8. A value that is no single known
  // class, such as 3 (1 and 2 together), gets the fallback text with the number in decimal.
  struct {
    int errorClass;
    const char* name;
  } cases[] = {
      {1, "subroutine pre-condition not met"},
      {2, "subroutine failed to fulfill contract"},
      {64, "bus error"},
      {128, "segmentation violation"},
      {256, "floating point exception"},
      {0x10000, "user-defined exception 1"},
      {0x40000, "user-defined exception 3"},
      {0x800000, "user-defined exception 8"},
      {3, "unknown exception type 3"},
      {0x1000000, "unknown exception type 16777216"},
  };
  for (const auto& c : cases) EXPECT_STREQ(obErrClassName(c.errorClass), c.name);
}

TEST(ObConsole, RaiseIsCaughtByTheFirstFrameNamingItsClass) {
  bool innerCaught = false;
  int outer = obErrCatch(OB_ERRCLASS_ALL, [&] {
    // This frame names another class, so the raise passes through it. The inner obErrCatch then
    // never returns and the assignment to innerCaught is skipped, which is why the flag must still
    // be false.
    int inner = obErrCatch(OB_ERRCLASS_PRECONDITION, [&] {
      obSignalCreate(OB_ERRCLASS_ROUTINE, "fac", OB_SEV_ERROR, "failed");
    });
    innerCaught = inner != 0;
  });
  EXPECT_FALSE(innerCaught);
  EXPECT_EQ(outer, OB_ERRCLASS_ROUTINE);
  EXPECT_EQ(obErrCurrentClass(), OB_ERRCLASS_ROUTINE);
  EXPECT_EQ(obErrFrameTop(), nullptr);  // both frames are gone
  // Taking the error empties the pending slot and leaves the caller to release it.
  errorObject* error = obErrTakePending();
  ASSERT_NE(error, nullptr);
  EXPECT_STREQ(obErrMessageText(error), "failed");
  EXPECT_EQ(obErrPending(), nullptr);
  obErrRelease(error);

  // A frame that completes leaves nothing behind.
  EXPECT_EQ(obErrCatch(OB_ERRCLASS_ALL, [] {}), 0);
  EXPECT_EQ(obErrFrameTop(), nullptr);
}

// Counts destructor runs, to show that a raise unwinds the objects of the body it leaves.
struct Guard {
  int* counter;
  ~Guard() { ++*counter; }
};

TEST(ObConsole, CatcherMayRaiseAgainAndUnwindingRunsDestructors) {
  int destroyed = 0;
  int outer = obErrCatch(OB_ERRCLASS_USER1, [&] {
    int inner = obErrCatch(OB_ERRCLASS_ALL, [&] {
      Guard g{&destroyed};
      obSignalCreate(OB_ERRCLASS_USER1, "fac", OB_SEV_NOTE, "again");
    });
    EXPECT_EQ(inner, OB_ERRCLASS_USER1);
    // The error is raised again while it is still the pending one, without being taken first. The
    // outer frame must receive it with its class unchanged.
    obSignal(inner, obErrPending());
  });
  EXPECT_EQ(outer, OB_ERRCLASS_USER1);
  EXPECT_EQ(destroyed, 1);
  errorObject* error = obErrTakePending();
  EXPECT_EQ(error->next, nullptr);  // raised again: not chained to itself
  obErrRelease(error);
}

// Neither raise is followed by a take, so the second finds the first still pending. The text lists
// the newest error first and marks the older one with a plus sign.
TEST(ObConsole, StillPendingErrorIsChainedBehindTheNextRaise) {
  obErrCatch(OB_ERRCLASS_ALL, [] { obSignalCreate(OB_ERRCLASS_ROUTINE, "fac", OB_SEV_ERROR, "first"); });
  obErrCatch(OB_ERRCLASS_ALL, [] { obSignalCreate(OB_ERRCLASS_ROUTINE, "fac", OB_SEV_ERROR, "second"); });
  errorObject* error = obErrTakePending();
  EXPECT_STREQ(obErrFormat(error, 0), "fac-E: second\n+fac-E: first");
  obErrRelease(error);

  obErrCatch(OB_ERRCLASS_ALL, [] { obSignalCreate(OB_ERRCLASS_ROUTINE, "fac", OB_SEV_ERROR, "dropped"); });
  obErrClearPending();
  EXPECT_EQ(obErrPending(), nullptr);
}

TEST(ObConsole, SignalFormsBuildTheirErrors) {
  EXPECT_EQ(obErrCatch(OB_ERRCLASS_ALL, [] { obSignalIf(0, 0, nullptr, 0); }), 0);

  // With no number and no message given, a true condition raises the library's own general error:
  // facility oblib, number 1155.
  EXPECT_EQ(obErrCatch(OB_ERRCLASS_ALL, [] { obSignalIf(1, 0, nullptr, 0); }), OB_ERRCLASS_PRECONDITION);
  errorObject* error = obErrTakePending();
  EXPECT_STREQ(obErrFacility(error), "oblib");
  EXPECT_EQ(obErrNumber(error), 1155);
  obErrRelease(error);

  // The pre form wraps the bare name into "in call to routine ...()", while the post form further
  // down uses its text as it stands. The two also differ in class: precondition against routine.
  EXPECT_EQ(obErrCatch(OB_ERRCLASS_ALL, [] { obSignalPre("obThing", obMsgLibFile(), 1600, "%q"); }),
            OB_ERRCLASS_PRECONDITION);
  error = obErrTakePending();
  EXPECT_STREQ(obErrRoutine(error), "in call to routine obThing()");
  EXPECT_EQ(obErrNumber(error), 1600);
  obErrRelease(error);

  EXPECT_EQ(obErrCatch(OB_ERRCLASS_ALL, [] { obSignalPost("in obThing", obMsgLibFile(), 1600, "%q"); }),
            OB_ERRCLASS_ROUTINE);
  error = obErrTakePending();
  EXPECT_STREQ(obErrRoutine(error), "in obThing");
  obErrRelease(error);
}

// EXPECT_EXIT runs its statement in a child process, so the errors left pending and the exit do
// not reach the tests that follow.
TEST(ObConsoleDeathTest, UncaughtRaiseReportsAndEndsWithStatus3) {
  // Even a Warning ends the program when nobody catches its class; a frame
  // for another class does not help.
  EXPECT_EXIT(
      {
        obErrCatch(OB_ERRCLASS_PRECONDITION,
                   [] { obSignalCreate(OB_ERRCLASS_ROUTINE, "fac", OB_SEV_WARNING, "not caught"); });
      },
      ::testing::ExitedWithCode(3), "fac: Warning: not caught\n(.|\n)*Abnormal program termination");

  // The report shows the chain with an earlier, still pending error.
  EXPECT_EXIT(
      {
        obErrCatch(OB_ERRCLASS_ALL, [] { obSignalCreate(OB_ERRCLASS_ROUTINE, "fac", OB_SEV_ERROR, "earlier"); });
        obSignalCreate(OB_ERRCLASS_ROUTINE, "fac", OB_SEV_ERROR, "later");
      },
      ::testing::ExitedWithCode(3), "fac: Error: later\n\\+fac: Error: earlier");
}

int RaisingHook() {
  obSignalCreate(OB_ERRCLASS_ROUTINE, "hook", OB_SEV_ERROR, "from the hook");
}

// The hook raises while the first error is already ending the program. The second error must be
// reported as well, and the process must still finish with status 3 instead of starting over. The
// hook is set inside the child, so other tests never see it.
TEST(ObConsoleDeathTest, RaiseDuringTheFinalReportStillEnds) {
  EXPECT_EXIT(
      {
        obFatalHookSet(RaisingHook);
        obSignalCreate(OB_ERRCLASS_ROUTINE, "fac", OB_SEV_ERROR, "first");
      },
      ::testing::ExitedWithCode(3), "hook: Error: from the hook(.|\n)*Abnormal program termination");
}

TEST(ObConsole, ConsoleOutputGoesToStandardError) {
  EXPECT_EQ(obHasConsole(), 1);
  ::testing::internal::CaptureStderr();
  obConsolePrintf("%s=%d\n", "x", 5);
  // The message is not a format: the percent sign comes out as it is. A newline is added here but
  // not to the next message, which already ends in one.
  obShowMessage("100% sure");
  obShowMessage("ends\n");
  EXPECT_EQ(::testing::internal::GetCapturedStderr(), "x=5\n100% sure\nends\n");

  std::FILE* other = std::tmpfile();
  obConsoleSetStream(other);
  obConsolePrintf("elsewhere");
  // Null switches back to standard error, as the alert captured below confirms. It also has to
  // happen before the temporary stream is closed, or later output would go to a closed file.
  obConsoleSetStream(nullptr);
  std::rewind(other);
  char buffer[32] = {};
  ASSERT_NE(std::fgets(buffer, sizeof buffer, other), nullptr);
  EXPECT_STREQ(buffer, "elsewhere");
  std::fclose(other);

  // Creating an error does not raise it; the test owns it and releases it. Its number, 7, shows up
  // in the alert text, whereas the errors without a number above print as plain "fac-E".
  errorObject* error = obErrCreate(nullptr, "fac", 7, OB_SEV_WARNING, 0, "look");
  ::testing::internal::CaptureStderr();
  obErrShowAlert(1, error);
  EXPECT_EQ(::testing::internal::GetCapturedStderr(), "fac-W-7: look\n");
  obErrRelease(error);
}

TEST(ObConsole, ExecWaitRunsTheCommandLine) {
  EXPECT_EQ(obExecWait("true"), 0);
  // "exit" is a shell builtin, so this and the redirection below work only if the command line
  // goes through a shell.
  EXPECT_EQ(obExecWait("exit 3"), 3);
  EXPECT_EQ(obTimedExecWait("exit 4", 10, 20), 4);
  EXPECT_EQ(obExecWait(nullptr), -1);

  // mkdtemp writes the final name over the X's, so this must be a writable array and not a pointer
  // to a literal.
  char dir[] = "/tmp/obconsole_testXXXXXX";
  ASSERT_NE(mkdtemp(dir), nullptr);
  std::string file = std::string(dir) + "/out.txt";
  EXPECT_EQ(obExecWait(("echo hello > '" + file + "'").c_str()), 0);
  std::FILE* in = std::fopen(file.c_str(), "r");
  ASSERT_NE(in, nullptr);
  char buffer[32] = {};
  ASSERT_NE(std::fgets(buffer, sizeof buffer, in), nullptr);
  EXPECT_STREQ(buffer, "hello\n");
  std::fclose(in);
  std::filesystem::remove_all(dir);
}

}  // namespace
