#pragma once
// Outside programs that judge what the suite writes (a simulator, a linter)
// and how a test program reports that a judge did not run. A test that needs
// a judge asks MissingJudge (or SKEDRA_SKIP_WITHOUT_JUDGE) first and is
// skipped when it is missing, so that its check is never counted as passed.
// scripts/test, which needs every judge of scripts/judges, sets
// SKEDRA_REQUIRE_JUDGES=1: there a missing judge fails the test instead.
//
// RunAllTests ends a program's run with kExitSkipped when a test was skipped
// and none failed; the test entries take it as their SKIP_RETURN_CODE, so
// that CTest shows the program as skipped and never hides a failure behind it.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <string_view>

#include "port/process.h"

namespace testkit {

inline constexpr int kExitSkipped = 77;

inline bool JudgesRequired() {
  const char* required = std::getenv("SKEDRA_REQUIRE_JUDGES");
  return required != nullptr && std::string_view(required) == "1";
}

// "" when `program` is found on PATH; else why the judgement cannot run (and,
// where judges are required, the current test has failed with that reason).
inline std::string MissingJudge(const std::string& program) {
  if (port::FindProgram(program)) return "";
  std::string reason = "the judge " + program + " is not installed (scripts/setup installs it)";
  if (JudgesRequired()) ADD_FAILURE() << reason;
  return reason;
}

// RUN_ALL_TESTS, with kExitSkipped for a run that skipped a test and failed none.
inline int RunAllTests() {
  const int failed = RUN_ALL_TESTS();
  if (failed == 0 && ::testing::UnitTest::GetInstance()->skipped_test_count() > 0) return kExitSkipped;
  return failed;
}

}  // namespace testkit

// Skips the current test when the judge `program` is not installed.
#define SKEDRA_SKIP_WITHOUT_JUDGE(program)                                                          \
  if (const std::string skedraMissingJudge = ::testkit::MissingJudge(program); !skedraMissingJudge.empty()) \
  GTEST_SKIP() << skedraMissingJudge
