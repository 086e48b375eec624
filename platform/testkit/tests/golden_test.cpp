// The golden-file switch: only SKEDRA_UPDATE_GOLDEN=1 rewrites a golden
// file; any other value, or none, compares and reports a difference.
#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <string>

#include "testkit/test_files.h"

namespace {

// Runs ExpectMatchesGolden once for each listed value of the switch variable, in a fresh current
// folder whose golden file disagrees with the output, so that a rewrite and a comparison leave
// different contents behind. A separate test pins the names RowName builds.
struct SwitchCase {
  const char* name;
  const char* value;  // nullptr: unset
  bool rewrites;
};

class GoldenSwitch : public testkit::InWorkFolder, public ::testing::WithParamInterface<SwitchCase> {};

TEST_P(GoldenSwitch, OnlyOneRewrites) {
  const SwitchCase& c = GetParam();
  testkit::WriteWholeFile("golden.txt", "kept\n");
  testkit::ScopedEnv update("SKEDRA_UPDATE_GOLDEN", c.value);
  if (c.rewrites) {
    testkit::ExpectMatchesGolden("written\n", "golden.txt");
    EXPECT_EQ(testkit::ReadWholeFile("golden.txt"), "written\n");
  } else {
    // The golden file written above satisfies the existence check, so the comparison is the single
    // failure this macro demands and absorbs; a missing file would add a second one and fail the
    // row.
    EXPECT_NONFATAL_FAILURE(testkit::ExpectMatchesGolden("written\n", "golden.txt"), "differs from");
    EXPECT_EQ(testkit::ReadWholeFile("golden.txt"), "kept\n");
  }
}

INSTANTIATE_TEST_SUITE_P(Values, GoldenSwitch,
                         ::testing::Values(SwitchCase{"One", "1", true}, SwitchCase{"Zero", "0", false},
                                           SwitchCase{"Yes", "yes", false}, SwitchCase{"Empty", "", false},
                                           SwitchCase{"Unset", nullptr, false}),
                         [](const ::testing::TestParamInfo<SwitchCase>& info) { return info.param.name; });

TEST(RowNames, IndexAndTheTextInLettersAndDigits) {
  EXPECT_EQ(testkit::RowName(7, "10K-5"), "r7_10K_5");
  EXPECT_EQ(testkit::RowName(0, ""), "r0_");
}

}  // namespace
