/*
 * Checks how the sizes of small blocks are rounded up and booked under the caller's tag, by
 * reading the allocator's own usage report. The work happens in a child process: a callback
 * gathers the report lines in a shared vector, a prefix search looks for the expected totals, and
 * a failed check ends the child with status 1. The test passes only if the child reaches its last
 * line and exits with 0.
 */
#include "ob/obfree.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <unistd.h>
#include <vector>

#include "ob/obmem.h"

namespace {

// Must be cleared before each report, or lines of an earlier one would still match.
std::vector<std::string> lines;
void collect(const char* line) { lines.emplace_back(line); }

bool hasLine(const std::string& wanted) {
  for (const std::string& l : lines)
    if (l.rfind(wanted, 0) == 0) return true;
  return false;
}

// Leaves the child at once with a status the parent can see, flushing first because _exit does
// not.
#define CHILD_CHECK(cond)                                                     \
  do {                                                                        \
    if (!(cond)) {                                                            \
      std::fprintf(stderr, "check failed at line %d: %s\n", __LINE__, #cond); \
      std::fflush(nullptr);                                                   \
      _exit(1);                                                               \
    }                                                                         \
  } while (0)

// The sizes show in the debugging allocator's per-tag totals, so the test
// runs in a fresh process with OB_MEMDBG set.
TEST(ObFree, SizeClassesUnderTheCallersTag) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  // Zero bytes still cost 8, 13 are rounded up to 16, and 8 stay 8.
  EXPECT_EXIT(
      {
        setenv("OB_MEMDBG", "1", 1);
        unsetenv("OB_PURIFY");
        void* zero = obMemFlAlloc(0, "zero");
        void* thirteen = obMemFlAlloc(13, "thirteen");
        void* eight = obMemFlAlloc(8, "eight");
        obFreelist* list = obFreelistNew(24, "pool blocks");
        CHILD_CHECK(list->blockSize == 24);
        void* block = obFreelistAlloc(list);
        lines.clear();
        obMemReport(collect);
        CHILD_CHECK(hasLine("                zero:      8 "));
        CHILD_CHECK(hasLine("            thirteen:     16 "));
        CHILD_CHECK(hasLine("               eight:      8 "));
        CHILD_CHECK(hasLine("         pool blocks:     24 "));
        CHILD_CHECK(hasLine("          obFreelist:     24 "));
        obMemFlFree(zero, 12345);  // any size frees the block
        obMemFlFree(thirteen, 0);
        obMemFlFree(eight, 8);
        obFreelistFree(list, block);
        obFreelistDestroy(list);
        lines.clear();
        obMemReport(collect);  // the freed list's name stays readable in the report
        CHILD_CHECK(lines.size() == 1);
        CHILD_CHECK(lines[0].find("current memory usage=0") != std::string::npos);
        std::fflush(nullptr);
        _exit(0);
      },
      testing::ExitedWithCode(0), "");
}

}  // namespace
