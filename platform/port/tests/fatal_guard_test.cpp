// The guard against crashes: an escaping exception or a fatal signal ends
// the run with the program's message line and exit code 1.
#include "port/fatal_guard.h"

#include <gtest/gtest.h>
#include <signal.h>

#include <new>
#include <stdexcept>

#include "port/sanitizer.h"

namespace {

TEST(FatalGuard, AnswersTheRunsResultOrOneWithTheMessageForAnEscapingException) {
  EXPECT_EQ(port::RunGuarded("x failed", [] { return 7; }), 7);
  testing::internal::CaptureStderr();
  EXPECT_EQ(port::RunGuarded("x failed", []() -> int { throw std::runtime_error("inner"); }), 1);
  EXPECT_EQ(port::RunGuarded("y failed", []() -> int { throw 3; }), 1);
  EXPECT_EQ(port::RunGuarded("z failed", []() -> int { throw std::bad_alloc(); }), 1);
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "x failed\ny failed\nz failed: not enough memory\n");
}

#ifndef PORT_SANITIZED
TEST(FatalGuardDeathTest, AFatalSignalEndsTheProcessWithTheMessage) {
  EXPECT_EXIT(port::RunGuarded("crashed", []() -> int { ::raise(SIGSEGV); return 0; }),
              ::testing::ExitedWithCode(1), "^crashed\n$");
}
#endif

}  // namespace
