#pragma once
// Runs the current test once more in a copy of the test program placed in a
// folder of its own, away from the library's message catalogues, so that the
// library cannot open them there: every error it raises falls back to its
// fixed texts, and a failed load searches for the catalogues along WDIR. A
// test checks InCopyWithoutCatalogues() to know that it is the copy. The
// copy fails on a failed expectation, a crash, or (in the sanitizer build) a
// bad access or a leak.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "testkit/test_files.h"

inline constexpr const char* kWithoutCatalogues = "OB_TEST_WITHOUT_CATALOGUES";

inline bool InCopyWithoutCatalogues() { return std::getenv(kWithoutCatalogues) != nullptr; }

// Runs the copy in `folder`, which must not hold the catalogues, and expects
// it to end normally with the test passed. `what` names the run in failures.
inline void RunInCopyWithoutCatalogues(const std::filesystem::path& folder,
                                       const std::string& what = "") {
  const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
  const std::filesystem::path copy = folder / "test-copy";
  if (!std::filesystem::exists(copy)) {
    std::filesystem::copy_file("/proc/self/exe", copy);
    std::filesystem::permissions(copy, std::filesystem::perms::owner_exec,
                                 std::filesystem::perm_options::add);
  }
  testkit::ScopedEnv mark(kWithoutCatalogues, "1");
  const testkit::ProgramRun run = testkit::RunProgram(
      {copy.string(),
       std::string("--gtest_filter=") + info->test_suite_name() + "." + info->name()},
      folder);
  EXPECT_EQ(run.signal, 0) << what;
  EXPECT_EQ(run.exitCode, 0) << what << "\n" << run.out << run.err.substr(0, 4000);
  EXPECT_NE(run.out.find("[  PASSED  ] 1 test"), std::string::npos) << what;
}
