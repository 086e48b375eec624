// A check whose judge did not run never counts as passed. The disabled tests
// below are the subjects: this program runs itself on one of them at a time
// and looks at its exit code, as CTest does (testkit::kExitSkipped is the
// entries' SKIP_RETURN_CODE), and as scripts/test does, which requires every
// judge (SKEDRA_REQUIRE_JUDGES=1).
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "testkit/judges.h"
#include "testkit/test_files.h"

namespace {

namespace fs = std::filesystem;

TEST(JudgeSubject, DISABLED_JudgeMissing) {
  SKEDRA_SKIP_WITHOUT_JUDGE("skedra-no-such-judge");
  ADD_FAILURE() << "the check ran without its judge";
}

TEST(JudgeSubject, DISABLED_JudgePresent) { SKEDRA_SKIP_WITHOUT_JUDGE("sh"); }

TEST(JudgeSubject, DISABLED_SkippedBesideAFailure) {
  SKEDRA_SKIP_WITHOUT_JUDGE("skedra-no-such-judge");
}

TEST(JudgeSubject, DISABLED_Failure) { ADD_FAILURE() << "failing on purpose"; }

struct JudgeRow {
  const char* name;
  const char* filter;        // the subjects run
  const char* requireJudges;  // SKEDRA_REQUIRE_JUDGES, or nullptr
  int exitCode;
};

class MissingJudge : public ::testing::TestWithParam<JudgeRow> {};

TEST_P(MissingJudge, EndsTheRunAsItShould) {
  const JudgeRow& row = GetParam();
  const fs::path folder = testkit::FreshTestFolder("judges");
  testkit::ScopedEnv required("SKEDRA_REQUIRE_JUDGES", row.requireJudges);
  const testkit::ProgramRun run = testkit::RunProgram({fs::read_symlink("/proc/self/exe").string(),
                                                       "--gtest_also_run_disabled_tests",
                                                       std::string("--gtest_filter=JudgeSubject.") + row.filter},
                                                      folder);
  EXPECT_EQ(run.exitCode, row.exitCode) << run.out << run.err;
  fs::remove_all(folder);
}

const JudgeRow kRows[] = {
    // A bare ctest shows the test as skipped.
    {"SkippedWithoutItsJudge", "DISABLED_JudgeMissing", nullptr, testkit::kExitSkipped},
    // scripts/test fails it.
    {"FailedWhereJudgesAreRequired", "DISABLED_JudgeMissing", "1", 1},
    {"PassedWithItsJudge", "DISABLED_JudgePresent", "1", 0},
    // A skip never hides a failure of the same program.
    {"AFailureBesideASkipFails", "DISABLED_SkippedBesideAFailure:JudgeSubject.DISABLED_Failure", nullptr, 1},
};

INSTANTIATE_TEST_SUITE_P(Judges, MissingJudge, ::testing::ValuesIn(kRows),
                         [](const ::testing::TestParamInfo<JudgeRow>& info) { return std::string(info.param.name); });

}  // namespace
