#include <gtest/gtest.h>

#include <signal.h>
#include <sys/resource.h>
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

// A name as this suite gives its temporary files.
std::string Marked(const std::string& rest) { return port::kTemporaryMark + rest; }

// A run killed outright leaves its temporary files; the next run that
// writes into the folder removes those of ended processes and nothing else:
// only what carries the suite's mark, only files of its own.
TEST(StaleTemporaries, AreRemovedWhenTheirProcessHasEnded) {
  const fs::path folder = testkit::FreshTestFolder("temporaries");
  const std::string ended = std::to_string(EndedProcess());
  const std::string alive = std::to_string(::getppid());
  const std::vector<std::string> kept = {
      Marked("top.vhd." + alive + ".aB3xYz.tmp"),   // its process runs
      Marked("top.vhd.aB3xYz.tmp"),                 // no process id
      Marked("top.vhd." + ended + ".aB3x.tmp"),     // not six characters
      Marked("top.vhd." + ended + ".aB3xYz.txt"),   // not a temporary
      Marked("y.2147483648.abcdef.tmp"),            // no process has such an id
      Marked("y.4194305.abcdef.tmp"),
      Marked("top.vhd.0" + ended + ".aB3xYz.tmp"),  // a process id is never written so
      ".top.vhd." + ended + ".aB3xYz.tmp",          // not marked: a user's
      ".thesis.2024.backup.tmp",
  };
  const std::vector<std::string> stale = {Marked("top.vhd." + ended + ".aB3xYz.tmp"),
                                          Marked("c1.vhd." + ended + ".000000.tmp"),
                                          Marked("a.b." + ended + ".Q9q9Q9.tmp")};
  for (const auto& name : kept) testkit::WriteWholeFile(folder / name, "x");
  for (const auto& name : stale) testkit::WriteWholeFile(folder / name, "x");
  // A hard link of the shape is a file someone else keeps too.
  testkit::WriteWholeFile(folder / "mine.txt", "x");
  fs::create_hard_link(folder / "mine.txt", folder / Marked("linked.txt." + ended + ".aB3xYz.tmp"));
  // A folder an ended run was filling goes with the files its mark lists;
  // one that holds anything else, or has no mark, stays whole.
  const auto staged = [&](const std::string& name, const std::string& listed) {
    const fs::path path = folder / Marked(name + "." + ended + ".aB3xYz.tmp");
    fs::create_directories(path);
    testkit::WriteWholeFile(path / port::TemporaryFolder::kFolderMark, listed);
    return path;
  };
  testkit::WriteWholeFile(staged("dir", std::string("m.v\0n.v\0", 8)) / "m.v", "x");
  testkit::WriteWholeFile(folder / Marked("dir." + ended + ".aB3xYz.tmp") / "n.v", "x");
  fs::create_directories(folder / Marked("empty." + ended + ".aB3xYz.tmp"));
  const fs::path unlisted = staged("unlisted", std::string("m.v\0", 4));
  testkit::WriteWholeFile(unlisted / "m.v", "x");
  testkit::WriteWholeFile(unlisted / "mine.v", "x");
  const fs::path inner = staged("inner", std::string("m.v\0inner\0", 10));
  testkit::WriteWholeFile(inner / "m.v", "x");
  fs::create_directories(inner / "inner");
  const fs::path linked = staged("linked", std::string("mine.v\0link.v\0", 14));
  testkit::WriteWholeFile(linked / "mine.v", "x");
  fs::create_symlink("mine.v", linked / "link.v");
  const fs::path unmarked = folder / Marked("unmarked." + ended + ".aB3xYz.tmp");
  testkit::WriteWholeFile(unmarked / "mine.v", "x");
  const fs::path users = folder / (".mf." + ended + ".q1w2e3.tmp");
  testkit::WriteWholeFile(users / "mine.v", "x");
  const int status = InChild([&] {
    port::AtomicFile file((folder / "top.vhd").string());
    ::_exit(file.Commit() ? 0 : 1);
  });
  ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  std::vector<std::string> expected = kept;
  for (const fs::path& path : {unlisted, inner, linked, unmarked, users})
    expected.push_back(path.filename().string());
  expected.push_back("top.vhd");
  expected.push_back("mine.txt");
  expected.push_back(Marked("linked.txt." + ended + ".aB3xYz.tmp"));
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(Entries(folder), expected);
  const std::string mark = port::TemporaryFolder::kFolderMark;
  EXPECT_EQ(Entries(unlisted), (std::vector<std::string>{mark, "m.v", "mine.v"}));
  EXPECT_EQ(Entries(inner), (std::vector<std::string>{mark, "inner", "m.v"}));
  EXPECT_EQ(Entries(linked), (std::vector<std::string>{mark, "link.v", "mine.v"}));
  EXPECT_EQ(Entries(unmarked), (std::vector<std::string>{"mine.v"}));
  EXPECT_EQ(Entries(users), (std::vector<std::string>{"mine.v"}));
}

// A folder a set fills is marked from the start and lists what it holds
// (a mark that may grow no further, here past the file-size limit, goes on
// in a next one); a run killed while filling it leaves it to the next run,
// which removes it.
TEST(StaleTemporaries, AStagedFolderOfAKilledRunGoes) {
  const fs::path folder = testkit::FreshTestFolder("temporaries");
  const int status = InChild([&] {
    port::IgnoreFileSizeSignal();
    const struct rlimit limit {64, 64};
    ::setrlimit(RLIMIT_FSIZE, &limit);
    port::AtomicFileSet set;
    if (!set.StageFolder((folder / "modules").string())) ::_exit(3);
    for (int i = 0; i < 20; ++i) set.Add((folder / "modules" / ("m" + std::to_string(i) + ".v")).string()).Write("x");
    ::raise(SIGKILL);
  });
  ASSERT_TRUE(WIFSIGNALED(status));
  const std::vector<std::string> left = Entries(folder);
  ASSERT_EQ(left.size(), 1u);
  EXPECT_EQ(left[0].rfind(port::kTemporaryMark, 0), 0u) << left[0];
  const std::string mark = port::TemporaryFolder::kFolderMark;
  const std::vector<std::string> inside = Entries(folder / left[0]);
  EXPECT_EQ(inside.size(), 22u);  // two files of the mark and the 20 files
  EXPECT_EQ(inside[0], mark);
  EXPECT_EQ(inside[1], mark + ".1");
  port::RemoveStaleTemporaries(folder.string());
  EXPECT_EQ(Entries(folder), std::vector<std::string>{});
}

// What a set puts in place is its files alone: the mark stays behind.
TEST(StagedFolder, IsPutInPlaceWithoutItsMark) {
  const fs::path folder = testkit::FreshTestFolder("temporaries");
  port::AtomicFileSet set;
  ASSERT_TRUE(set.StageFolder((folder / "modules").string()));
  set.Add((folder / "modules" / "a.v").string()).Write("a");
  set.Queue((folder / "modules" / "b.v").string());
  set.Append("b", true);
  ASSERT_TRUE(set.Commit()) << set.Error();
  EXPECT_EQ(Entries(folder), std::vector<std::string>{"modules"});
  EXPECT_EQ(Entries(folder / "modules"), (std::vector<std::string>{"a.v", "b.v"}));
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
  const std::size_t mark = std::strlen(port::kTemporaryMark);
  EXPECT_EQ(temporary.rfind(port::kTemporaryMark, 0), 0u) << temporary;
  EXPECT_EQ((hash - mark) % 3, 0u) << temporary;  // after the mark, whole three-byte letters
  EXPECT_EQ(temporary.substr(temporary.size() - 15), ".123.XXXXXX.tmp");
}

}  // namespace
