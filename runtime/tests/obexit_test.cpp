/*
 * Checks how reported errors and program ends behave: what reaches standard error, which status
 * the process ends with, and which hooks run on the way. Nearly all cases run in a child process,
 * because a fatal report does not return. A scenario that is expected to come back prints its
 * marks and leaves through childDone(), so status 0 means that control returned, while a fatal end
 * gives 3.
 */
#include "ob/obexit.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <unistd.h>

#include "ob/obconsole.h"
#include "ob/oberr.h"
#include "ob/obmsg.h"

namespace {

class ObExit : public testing::Test {
 protected:
  void SetUp() override { GTEST_FLAG_SET(death_test_style, "threadsafe"); }
};

// _exit skips exit handlers and the flushing of stdio, so the buffers are flushed by hand and
// nothing else can add to the output.
[[noreturn]] void childDone() {
  std::fflush(nullptr);
  _exit(0);
}

TEST_F(ObExit, RegistrationStaysOff) {
  // Static, so that the lambdas can use it without a capture and still convert to plain function
  // pointers.
  static int calls = 0;
  EXPECT_EQ(obOnExitAdd([](void*) { ++calls; }, nullptr), 0);
  EXPECT_EQ(obOnExitAddNoArg([] { ++calls; }), 0);
  EXPECT_EQ(obOnExitRemoveNoArg([] { ++calls; }), 0);
  obOnExitSetOrder([] { ++calls; }, 5);
  obExitRunHandlers();
  obExitRunHandlers();
  EXPECT_EQ(calls, 0);
}

TEST_F(ObExit, ReportsBySeverity) {
  // The patterns are anchored at both ends, so extra output would fail the test. The "after" line
  // proves that the call returned; a disabled severity prints nothing before it.
  struct Case {
    int severity;
    const char* stderrText;
  } cases[] = {
      {OB_SEV_WARNING, "^fac: Warning: disk low\nafter\n$"},
      {OB_SEV_ERROR, "^fac: Error: disk low\nafter\n$"},
      {OB_SEV_DISABLED, "^after\n$"},
  };
  for (const Case& c : cases) {
    EXPECT_EXIT(
        {
          obErrRaise("fac", c.severity, "disk low");
          std::fputs("after\n", stderr);
          childDone();
        },
        testing::ExitedWithCode(0), c.stderrText)
        << c.severity;
  }
}

TEST_F(ObExit, FatalSeveritiesEndWithStatus3) {
  // A fatal report prints a banner, the error and a closing line. The pattern for the internal
  // error further down has no end anchor and so leaves the rest of the output open.
  EXPECT_EXIT(obErrRaise("fac", OB_SEV_FATAL, "boom"), testing::ExitedWithCode(3),
              "^\n\\*\\*\\* Fatal error encountered \\*\\*\\*\nfac: Fatal: boom\n"
              "Abnormal program termination\n$");
  EXPECT_EXIT(obErrRaise("fac", OB_SEV_INTERNAL, "boom"), testing::ExitedWithCode(3),
              "^\n\\*\\*\\* Fatal error encountered \\*\\*\\*\nfac: Internal Error: boom\n");
  // The same severity is only printed when reported this way: no banner, and the process goes on
  // to childDone().
  EXPECT_EXIT(
      {
        obErrReportNoFatal(obErrCreateSimple("fac", OB_SEV_FATAL, "printed only"));
        childDone();
      },
      testing::ExitedWithCode(0), "^fac: Fatal: printed only\n$");
}

TEST_F(ObExit, FatalHookOnceAndHandlersNewestFirst) {
  // The hook runs ahead of the handlers, and the status is 3 although 0 was passed in.
  EXPECT_EXIT(
      {
        obFatalHookSet([] {
          std::fputs("hook\n", stderr);
          return 1;
        });
        obFatalHandlerAdd([] { std::fputs("older\n", stderr); });
        obFatalHandlerAdd([] { std::fputs("newer\n", stderr); });
        obFatalExit(0);
      },
      testing::ExitedWithCode(3), "^hook\nnewer\nolder\nAbnormal program termination\n$");
  // A fatal report from inside a fatal handler neither calls the hook again
  // nor runs the handlers a second time.
  EXPECT_EXIT(
      {
        obFatalHookSet([] {
          std::fputs("hook\n", stderr);
          return 1;
        });
        obFatalHandlerAdd([] { obErrRaise("again", OB_SEV_FATAL, "x"); });
        obErrRaise("first", OB_SEV_FATAL, "y");
      },
      testing::ExitedWithCode(3),
      "^\n\\*\\*\\* Fatal error encountered \\*\\*\\*\nfirst: Fatal: y\nhook\n"
      "\n\\*\\*\\* Fatal error encountered \\*\\*\\*\nagain: Fatal: x\n"
      "Abnormal program termination\n$");
}

TEST_F(ObExit, PendingErrorIsChainedBehindTheReport) {
  // The caught error stays pending, and the next report takes it along as its "+" line and clears
  // it. Status 1 would mean a wrong class or an error still pending.
  EXPECT_EXIT(
      {
        int cls = obErrCatch(OB_ERRCLASS_ALL,
                             [] { obSignalCreate(OB_ERRCLASS_ROUTINE, "inner", OB_SEV_WARNING, "first"); });
        if (cls != OB_ERRCLASS_ROUTINE) _exit(1);
        obErrRaise("outer", OB_SEV_WARNING, "second");
        if (obErrPending() != nullptr) _exit(1);
        childDone();
      },
      testing::ExitedWithCode(0), "^outer: Warning: second\n\\+inner: Warning: first\n$");
}

TEST_F(ObExit, ExitsAndAbnormalExit) {
  EXPECT_EXIT(obExit(), testing::ExitedWithCode(0), "^$");
  // Unlike a fatal report, this passes the given status on, with the closing line as its only
  // output.
  EXPECT_EXIT(obAbnormalExit(7), testing::ExitedWithCode(7), "^Abnormal program termination\n$");
}

}  // namespace
