#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "port/fatal_guard.h"
#include "port/temporary_files.h"
#include "port/textfile.h"
#include "testkit/test_files.h"

namespace fs = std::filesystem;

namespace {

std::vector<std::string> Entries(const fs::path& folder) {
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(folder)) names.push_back(entry.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

// Runs `work` in a child process; its wait status.
int InChild(const std::function<void()>& work) {
  const pid_t child = ::fork();
  if (child == 0) {
    work();
    ::_exit(0);
  }
  int status = 0;
  ::waitpid(child, &status, 0);
  return status;
}

// A process id that no process has: one of a child that has ended.
long EndedProcess() {
  const pid_t child = ::fork();
  if (child == 0) ::_exit(0);
  ::waitpid(child, nullptr, 0);
  return static_cast<long>(child);
}

// A stop signal ends the run as it would have ended it, and no temporary
// file is left: not the open file, not the closed members of a set, not a
// file written on its own, not a new folder being filled by a set's
// threads. A signal the process ignores stays ignored.
struct StopRow {
  const char* name;
  int signal;
};

class StoppedRuns : public ::testing::TestWithParam<StopRow> {};

TEST_P(StoppedRuns, LeaveNoTemporaryFileAndEndByTheSignal) {
  const fs::path folder = testkit::FreshTestFolder("temporaries");
  testkit::WriteWholeFile(folder / "kept.v", "old");
  const int status = InChild([&] {
    port::GuardFileWrites();
    port::AtomicFileSet set;
    for (int i = 0; i < 40; ++i) set.Add((folder / ("block" + std::to_string(i) + ".vhd")).string()).Write("x");
    port::AtomicFile alone((folder / "kept.v").string());
    alone.Write("new");
    // A new folder being filled, its files written on the set's threads.
    port::AtomicFileSet modules;
    if (!modules.StageFolder((folder / "modules").string())) ::_exit(3);
    for (int i = 0; i < 400; ++i) {
      modules.Queue((folder / "modules" / ("m" + std::to_string(i) + ".v")).string());
      modules.Append(std::string(100, 'x'), true);
    }
    ::raise(GetParam().signal);
    ::_exit(0);  // not reached
  });
  ASSERT_TRUE(WIFSIGNALED(status)) << status;
  EXPECT_EQ(WTERMSIG(status), GetParam().signal);
  EXPECT_EQ(Entries(folder), std::vector<std::string>{"kept.v"});
  EXPECT_EQ(testkit::ReadWholeFile(folder / "kept.v"), "old");
}

INSTANTIATE_TEST_SUITE_P(Signals, StoppedRuns,
                         ::testing::Values(StopRow{"Term", SIGTERM}, StopRow{"Int", SIGINT}, StopRow{"Hup", SIGHUP}),
                         [](const ::testing::TestParamInfo<StopRow>& info) { return std::string(info.param.name); });

TEST(StoppedRun, AnIgnoredSignalStaysIgnored) {
  const fs::path folder = testkit::FreshTestFolder("temporaries");
  const int status = InChild([&] {
    ::signal(SIGHUP, SIG_IGN);
    port::GuardFileWrites();
    port::AtomicFile file((folder / "out.cir").string());
    file.Write("new");
    ::raise(SIGHUP);
    ::_exit(file.Commit() ? 7 : 1);
  });
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 7);
  EXPECT_EQ(Entries(folder), std::vector<std::string>{"out.cir"});
}

// A run killed outright leaves its temporary files; the next run that
// writes into the folder removes those of ended processes and nothing else.
TEST(StaleTemporaries, AreRemovedWhenTheirProcessHasEnded) {
  const fs::path folder = testkit::FreshTestFolder("temporaries");
  const std::string ended = std::to_string(EndedProcess());
  const std::string alive = std::to_string(::getppid());
  const std::vector<std::string> kept = {
      ".top.vhd." + alive + ".aB3xYz.tmp",  // its process runs
      ".top.vhd.aB3xYz.tmp",                // no process id
      ".top.vhd." + ended + ".aB3x.tmp",    // not six characters
      "top.vhd." + ended + ".aB3xYz.tmp",   // not hidden
      ".top.vhd." + ended + ".aB3xYz.txt",  // not a temporary
  };
  const std::vector<std::string> stale = {".top.vhd." + ended + ".aB3xYz.tmp", ".c1.vhd." + ended + ".000000.tmp",
                                          ".a.b." + ended + ".Q9q9Q9.tmp"};
  for (const auto& name : kept) testkit::WriteWholeFile(folder / name, "x");
  for (const auto& name : stale) testkit::WriteWholeFile(folder / name, "x");
  // A folder an ended run was filling goes with its files; one that holds
  // anything else stays whole: not a file of it is removed.
  testkit::WriteWholeFile(folder / (".dir." + ended + ".aB3xYz.tmp") / "m.v", "x");
  fs::create_directories(folder / (".other." + ended + ".aB3xYz.tmp") / "inner");
  testkit::WriteWholeFile(folder / (".other." + ended + ".aB3xYz.tmp") / "mine.v", "x");
  testkit::WriteWholeFile(folder / (".linked." + ended + ".aB3xYz.tmp") / "mine.v", "x");
  fs::create_symlink("mine.v", folder / (".linked." + ended + ".aB3xYz.tmp") / "link.v");
  const int status = InChild([&] {
    port::AtomicFile file((folder / "top.vhd").string());
    ::_exit(file.Commit() ? 0 : 1);
  });
  ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  std::vector<std::string> expected = kept;
  expected.push_back("top.vhd");
  expected.push_back(".other." + ended + ".aB3xYz.tmp");
  expected.push_back(".linked." + ended + ".aB3xYz.tmp");
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(Entries(folder), expected);
  EXPECT_EQ(Entries(folder / (".other." + ended + ".aB3xYz.tmp")), (std::vector<std::string>{"inner", "mine.v"}));
  EXPECT_EQ(Entries(folder / (".linked." + ended + ".aB3xYz.tmp")), (std::vector<std::string>{"link.v", "mine.v"}));
}

// Every name that fits the file system has a temporary name that fits:
// long names keep their start and a hash of the whole, cut where a
// character begins, so two long names that differ only at the end still
// get their own temporary files.
struct LongNameRow {
  const char* name;
  std::size_t length;
  const char* filler;  // repeated to `length` bytes
};

class LongNames : public ::testing::TestWithParam<LongNameRow> {};

TEST_P(LongNames, FitAndCommit) {
  const fs::path folder = testkit::FreshTestFolder("temporaries");
  std::string name;
  while (name.size() < GetParam().length) name += GetParam().filler;
  name.resize(GetParam().length - 4);
  const std::string first = name + ".vhd", second = name + ".vhx";
  ASSERT_EQ(first.size(), GetParam().length);
  const std::string temporary = port::TemporaryFileName(first, 4194304);
  EXPECT_LE(temporary.size(), 255u) << temporary;
  EXPECT_NE(temporary, port::TemporaryFileName(second, 4194304));
  port::AtomicFile a((folder / first).string());
  port::AtomicFile b((folder / second).string());
  ASSERT_TRUE(a.IsOpen()) << a.Error();
  ASSERT_TRUE(b.IsOpen()) << b.Error();
  a.Write("a");
  b.Write("b");
  ASSERT_TRUE(a.Commit()) << a.Error();
  ASSERT_TRUE(b.Commit()) << b.Error();
  EXPECT_EQ(testkit::ReadWholeFile(folder / first), "a");
  EXPECT_EQ(Entries(folder).size(), 2u);
}

INSTANTIATE_TEST_SUITE_P(Lengths, LongNames,
                         ::testing::Values(LongNameRow{"Short", 12, "c"}, LongNameRow{"Block240", 240, "blk_"},
                                           LongNameRow{"Block251", 251, "blk_"}, LongNameRow{"Longest255", 255, "n"},
                                           LongNameRow{"TwoByteLetters", 255, "\xC3\xA9"},
                                           LongNameRow{"ThreeByteLetters", 254, "\xE2\x82\xAC"}),
                         [](const ::testing::TestParamInfo<LongNameRow>& info) { return std::string(info.param.name); });

TEST(TemporaryNames, ANameLongerThanTheFileSystemTakesIsRefusedAtOnce) {
  const fs::path folder = testkit::FreshTestFolder("temporaries");
  port::AtomicFile file((folder / std::string(256, 'n')).string());
  EXPECT_FALSE(file.IsOpen());
  EXPECT_EQ(file.Error(), std::strerror(ENAMETOOLONG));
  EXPECT_TRUE(fs::is_empty(folder));
}

TEST(TemporaryNames, ACutNameEndsOnAWholeCharacter) {
  std::string name;
  for (int i = 0; i < 84; ++i) name += "\xE2\x82\xAC";  // 252 bytes
  const std::string temporary = port::TemporaryFileName(name + "abc", 123);
  const std::size_t hash = temporary.find('~');
  ASSERT_NE(hash, std::string::npos);
  EXPECT_EQ((hash - 1) % 3, 0u) << temporary;  // after the leading dot, whole three-byte letters
  EXPECT_EQ(temporary.substr(temporary.size() - 15), ".123.XXXXXX.tmp");
}

}  // namespace
