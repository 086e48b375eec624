/*
 * Exercises the obMem allocator, its debugging mode and the purge hooks, running whatever depends
 * on the environment or ends the process in a child. A child typically sets its variables first,
 * calls the allocator, tests results with CHILD_CHECK and then leaves through childDone, unless
 * the allocator is expected to end it. The parent judges by exit status and standard error: 0 for
 * a scenario that ran through, 1 for a failed check, 3 for the allocator's own abnormal end.
 * Report lines travel through the global vector that collect fills, so it is cleared before a new
 * report is gathered.
 */
#include "ob/obmem.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <unistd.h>
#include <vector>

#include "ob/obexit.h"
#include "ob/obstr.h"

// The allocator chooses its mode once per process, from the environment at
// the first allocation. Every test therefore runs in a child process of its
// own (re-executed, so no state is inherited) that sets the environment first.

namespace {

class ObMemDebug : public testing::Test {
 protected:
  // Re-execution comes from the "threadsafe" style. The "fast" style merely forks, and a forked
  // child would keep a mode that the parent had already chosen.
  void SetUp() override { GTEST_FLAG_SET(death_test_style, "threadsafe"); }
};
using ObMemRetry = ObMemDebug;

// Global because the sink passed to obMemReport and obMemWatchList receives the text and no user
// pointer.
std::vector<std::string> lines;
void collect(const char* line) { lines.emplace_back(line); }

// A gtest assertion failing in the child would not reach the parent, so a failed check ends the
// child with status 1, which matches none of the expected codes 0 and 3. The condition and its
// line go to standard error, which gtest prints when the death test fails. _exit skips the stdio
// cleanup, hence the explicit flush.
#define CHILD_CHECK(cond)                                                         \
  do {                                                                            \
    if (!(cond)) {                                                                \
      std::fprintf(stderr, "check failed at line %d: %s\n", __LINE__, #cond);     \
      std::fflush(nullptr);                                                       \
      _exit(1);                                                                   \
    }                                                                             \
  } while (0)

// Ends a successful child. EXPECT_EXIT needs its statement to terminate the process, so a block
// that ran off its end would count as a failure.
[[noreturn]] void childDone() {
  std::fflush(nullptr);
  _exit(0);
}

// Has to run before the first allocation of the child. OB_PURIFY and an unused OB_MEMWATCH are
// removed because a value inherited from the caller's shell would switch debugging off or add
// trace lines to standard error.
void debugEnv(const char* watch = nullptr) {
  setenv("OB_MEMDBG", "1", 1);
  unsetenv("OB_PURIFY");
  if (watch != nullptr)
    setenv("OB_MEMWATCH", watch, 1);
  else
    unsetenv("OB_MEMWATCH");
}

// Copies the bytes instead of casting the pointer, because a trailing guard starts wherever the
// block ends: for 5 bytes that is offset 13 of the raw block, which is not aligned.
std::uint32_t longAt(const unsigned char* p) {
  std::uint32_t v;
  std::memcpy(&v, p, 4);
  return v;
}

bool patternAt(const unsigned char* p) {
  return longAt(p) == OB_MEM_GUARD1 && longAt(p + 4) == OB_MEM_GUARD2;
}

// A block of n bytes sits between two 8-byte guards, so the trailing one of the 5-byte block is at
// 8 + 5 = 13. The 5-byte report shows five stars at 100%, so the bar is not simply one star per
// percent. The final maximum is 5 + 12 + 100 = 117: growing the 10-byte block to 100 replaces its
// size in the total instead of counting both.
TEST_F(ObMemDebug, GuardLayoutAndTotals) {
  EXPECT_EXIT(
      {
        debugEnv();
        CHILD_CHECK(obMemDbgActive() == 1);
        unsigned char* p = static_cast<unsigned char*>(obMemMalloc(5, "five"));
        unsigned char* raw = p - 8;
        CHILD_CHECK(patternAt(raw));        // leading guard
        CHILD_CHECK(patternAt(raw + 13));   // trailing guard right behind the 5 bytes
        CHILD_CHECK(longAt(p) == OB_MEM_GUARD1);  // unwritten bytes read as the pattern

        lines.clear();
        obMemReport(collect);
        CHILD_CHECK(lines.size() == 2);
        CHILD_CHECK(lines[0] == "Maximum memory usage=5, current memory usage=5");
        CHILD_CHECK(lines[1] == "                five:      5 (100%) *****");

        unsigned char* z = static_cast<unsigned char*>(obMemCalloc(3, 4, "zeroed"));
        for (int i = 0; i < 12; ++i) CHILD_CHECK(z[i] == 0);
        CHILD_CHECK(patternAt(z - 8) && patternAt(z + 12));

        // realloc of null is a malloc; the contents survive a resize
        char* r = static_cast<char*>(obMemRealloc(nullptr, 10, "grown"));
        std::memcpy(r, "123456789", 10);
        r = static_cast<char*>(obMemRealloc(r, 100, "grown"));
        CHILD_CHECK(std::strcmp(r, "123456789") == 0);
        CHILD_CHECK(patternAt(reinterpret_cast<unsigned char*>(r) + 100));
        int blocks = 0;
        obMemForEachOfTag("grown", [](void* n, void*) { ++*static_cast<int*>(n); }, &blocks);
        CHILD_CHECK(blocks == 1);

        obMemFree(r);
        obMemFree(z);
        obMemFree(p);
        obMemCheckAll();
        lines.clear();
        obMemReport(collect);
        CHILD_CHECK(lines.size() == 1);
        CHILD_CHECK(lines[0] == "Maximum memory usage=117, current memory usage=0");
        childDone();
      },
      testing::ExitedWithCode(0), "");
}

// With 200 bytes in use, 150 make 75% and 75 stars, and 50 make 25% and 25 stars. The order of the
// two tags is left open, so both orders are accepted.
TEST_F(ObMemDebug, ReportPercentAndBar) {
  EXPECT_EXIT(
      {
        debugEnv();
        void* big = obMemMalloc(150, "big");
        void* small = obMemMalloc(50, "small");
        lines.clear();
        testing::internal::CaptureStdout();
        obMemReport(obNoOpAs<obLineSink>());  // the do-nothing hook means standard output
        CHILD_CHECK(testing::internal::GetCapturedStdout().rfind(
                        "Maximum memory usage=200, current memory usage=200\n", 0) == 0);
        obMemReport(collect);
        CHILD_CHECK(lines.size() == 3);
        CHILD_CHECK(lines[0] == "Maximum memory usage=200, current memory usage=200");
        std::string bigLine = "                 big:    150 (75%) " + std::string(75, '*');
        std::string smallLine = "               small:     50 (25%) " + std::string(25, '*');
        CHILD_CHECK((lines[1] == bigLine && lines[2] == smallLine) ||
                    (lines[2] == bigLine && lines[1] == smallLine));
        obMemFree(big);
        obMemFree(small);
        childDone();
      },
      testing::ExitedWithCode(0), "");
}

// The copy of 5 bytes includes the NUL, which the dump shows as a dot. The 'x' (0x78) lands on the
// first guard byte; on a little-endian machine that is the low byte, turning 0xDEADBEEF
// (3735928559) into 0xDEADBE78 (3735928440). The damage is noticed by the free, so no childDone
// follows.
TEST_F(ObMemDebug, OneByteOverrunIsAMemoryViolation) {
  EXPECT_EXIT(
      {
        debugEnv();
        char* p = static_cast<char*>(obMemMalloc(5, "five"));
        std::memcpy(p, "abcd", 5);
        p[5] = 'x';
        obMemFree(p);
      },
      testing::ExitedWithCode(3),
      "^\nError:  memory violation for type five, size=5:\n"
      "    First 2 longs: 3735928559 1587670283 should be 3735928559 1587670283\n"
      "     Last 2 longs: 3735928440 1587670283 should be 3735928559 1587670283\n"
      "    Ascii dump of first 75 bytes:\n"
      "    abcd\\.\n"
      "Abnormal program termination\n$");
}

// p[-1] is the last byte of the second guard word, so the first word still reads 3735928559 and
// the pattern stops after it. The intact block "ok" must not be the one reported.
TEST_F(ObMemDebug, CheckAllFindsADamagedLeadingGuard) {
  EXPECT_EXIT(
      {
        debugEnv();
        obMemMalloc(16, "ok");
        char* p = static_cast<char*>(obMemMalloc(3, "under"));
        p[-1] = 0;
        obMemCheckAll();
      },
      testing::ExitedWithCode(3), "memory violation for type under, size=3:\n    First 2 longs: 3735928559 ");
}

// The pointer lies 8 bytes into a plain malloc block, so there is readable memory where a leading
// guard would be, but the allocator did not hand it out.
TEST_F(ObMemDebug, FreeingAnUnknownPointerIsFatal) {
  EXPECT_EXIT(
      {
        debugEnv();
        char* plain = static_cast<char*>(std::malloc(32));
        obMemFree(plain + 8);
      },
      testing::ExitedWithCode(3),
      "\\*\\*\\* Fatal error encountered \\*\\*\\*\nobMem: .*Attempt to free unallocated space - [0-9A-F]+\n");
  // In debugging mode null counts as an unknown pointer too, unlike on the plain path tested in
  // PurifyKeepsTheDebuggingAllocatorOff.
  EXPECT_EXIT(
      {
        debugEnv();
        obMemFree(nullptr);
      },
      testing::ExitedWithCode(3), "Attempt to free unallocated space - 0\n");
}

// OB_PURIFY is set after debugEnv, which removes it, and wins over OB_MEMDBG. With the mode off,
// the report produces no lines at all.
TEST_F(ObMemDebug, PurifyKeepsTheDebuggingAllocatorOff) {
  EXPECT_EXIT(
      {
        debugEnv();
        setenv("OB_PURIFY", "", 1);
        CHILD_CHECK(obMemDbgActive() == 0);
        void* p = obMemMalloc(5, "five");
        lines.clear();
        obMemReport(collect);
        CHILD_CHECK(lines.empty());
        obMemFree(p);
        obMemFree(nullptr);  // the plain path ignores null
        childDone();
      },
      testing::ExitedWithCode(0), "");
}

// Sizes include the NUL, so "a" takes 2 bytes. Watched blocks are numbered in order of allocation,
// and a realloc under the watched tag draws a new number: c goes from [3] to [4]. Moving a to
// another tag is traced once with [0], after which its free is silent. That leaves [4] as the one
// unfreed block.
TEST_F(ObMemDebug, WatchTraces) {
  EXPECT_EXIT(
      {
        debugEnv("obStrCpy");
        char* a = obStrCpy("a");
        char* b = obStrCpy("bb");
        char* c = obStrCpy("ccc");
        void* other = obMemMalloc(7, "other");
        obMemFree(b);
        c = static_cast<char*>(obMemRealloc(c, 10, "obStrCpy"));
        a = static_cast<char*>(obMemRealloc(a, 3, "moved"));  // traced: the old tag is watched
        other = obMemRealloc(other, 9, "other");              // not traced
        lines.clear();
        obMemWatchList(collect);
        CHILD_CHECK(lines.size() == 2);
        CHILD_CHECK(lines[0] == "obMemWATCH: unfreed");
        CHILD_CHECK(lines[1] == "[4]");
        obMemFree(a);
        obMemFree(c);
        obMemFree(other);
        childDone();
      },
      testing::ExitedWithCode(0),
      "^obMemWATCH: malloc, 2 \\[1\\] bytes\n"
      "obMemWATCH: malloc, 3 \\[2\\] bytes\n"
      "obMemWATCH: malloc, 4 \\[3\\] bytes\n"
      "obMemWATCH: free, 3 \\[2\\] bytes\n"
      "obMemWATCH: realloc, 4 \\[3\\] to 10 \\[4\\] bytes\n"
      "obMemWATCH: realloc, 2 \\[1\\] to 3 \\[0\\] bytes\n"
      "obMemWATCH: free, 10 \\[4\\] bytes\n$");
}

// The first two report lines are the totals and the obStrCpy tag, so the watch list starts at
// index 2. Block [3] was freed and is missing from it; the order of the other two is left open.
TEST_F(ObMemDebug, UnfreedWatchedBlocksAreListedAtTheEnd) {
  EXPECT_EXIT(
      {
        debugEnv("obStrCpy");
        obStrCpy("x");
        obStrCpy("y");
        obMemFree(obStrCpy("z"));
        lines.clear();
        obMemReport(collect);
        CHILD_CHECK(lines.size() == 5);
        CHILD_CHECK(lines[2] == "obMemWATCH: unfreed");
        CHILD_CHECK((lines[3] == "[1]" && lines[4] == "[2]") || (lines[3] == "[2]" && lines[4] == "[1]"));
        childDone();
      },
      testing::ExitedWithCode(0), "");
}

// Seven strings of nine characters plus a space fill a row, and the eighth starts the next. The
// block tagged "other" must not appear.
TEST_F(ObMemDebug, UnfreedStrings) {
  EXPECT_EXIT(
      {
        debugEnv();
        for (int i = 0; i < 8; ++i) std::strcpy(static_cast<char*>(obMemMalloc(10, "obString")), "abcdefghi");
        obMemMalloc(4, "other");
        testing::internal::CaptureStdout();
        obMemUnfreedStrings();
        std::string out = testing::internal::GetCapturedStdout();
        std::string row;
        for (int i = 0; i < 7; ++i) row += "abcdefghi ";
        CHILD_CHECK(out == "\n\nUnfreed strings:\n" + row + "\nabcdefghi \n");
        childDone();
      },
      testing::ExitedWithCode(0), "");
}

// Rounds 0 and 1 each run both hooks and return 1, meaning try again; round 2 gives up and exits.
// The hooks capture nothing, so they record their order in a static string.
TEST_F(ObMemRetry, PurgeRoundsThenOutOfMemory) {
  EXPECT_EXIT(
      {
        unsetenv("OB_MEMDBG");
        static std::string order;
        obPurgeAdd([] { order += "1"; });
        obPurgeAdd([] { order += "2"; });
        CHILD_CHECK(obOutOfMemory(0) == 1);
        CHILD_CHECK(obOutOfMemory(1) == 1);
        CHILD_CHECK(order == "2121");  // most recently registered first
        obOutOfMemory(2);
      },
      testing::ExitedWithCode(3), "^Out of memory.\nAbnormal program termination\n$");
  EXPECT_EXIT(
      {
        static int runs = 0;
        obPurgeAdd([] { ++runs; });
        obPurgeRunAll();
        obPurgeRunAll();  // the list is empty now
        CHILD_CHECK(runs == 1);
        childDone();
      },
      testing::ExitedWithCode(0), "");
}

TEST(ObMem, RChr) {
  const char buf[] = "a/b/c";
  EXPECT_EQ(obMemRChr(buf, '/', 5), buf + 3);
  // The length bounds the search: the first 3 bytes are "a/b", so the slash at index 3 is out of
  // reach and the one at index 1 is found.
  EXPECT_EQ(obMemRChr(buf, '/', 3), buf + 1);
  EXPECT_EQ(obMemRChr(buf, 'x', 5), nullptr);
  EXPECT_EQ(obMemRChr(buf, 'a', 0), nullptr);
}

}  // namespace
