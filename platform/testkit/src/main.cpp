// The main of every test program that needs nothing before its tests: a run
// that skipped a test and failed none ends with testkit::kExitSkipped.
#include <gtest/gtest.h>

#include "testkit/judges.h"

int main(int argc, char** argv) {
  ::testing::InitGoogleTest(&argc, argv);
  return testkit::RunAllTests();
}
