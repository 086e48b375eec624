#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>

#include "port/clock.h"
#include "port/heap.h"
#include "testkit/test_files.h"
#include "port/path.h"
#include "port/process.h"
#include "port/text.h"
#include "port/textfile.h"

#include <signal.h>
#include <sys/mman.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

class TempDir : public ::testing::Test {
 protected:
  void SetUp() override {
    root_ = fs::temp_directory_path() / ("port_test_" + std::to_string(::getpid()) + "_" +
                                         ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::create_directories(root_);
  }
  void TearDown() override { fs::remove_all(root_); }
  void Touch(const fs::path& p, const std::string& text = "x") {
    fs::create_directories(p.parent_path());
    std::ofstream(p) << text;
  }
  fs::path root_;
};

TEST(Clock, HonoursSourceDateEpoch) {
  ::setenv("SOURCE_DATE_EPOCH", "86400", 1);
  EXPECT_EQ(port::Now(), 86400);
  EXPECT_EQ(port::FormatNow("%Y-%m-%d %H:%M:%S"), "1970-01-02 00:00:00");
  ::setenv("SOURCE_DATE_EPOCH", "not a number", 1);
  EXPECT_GT(port::Now(), 1600000000);
  ::unsetenv("SOURCE_DATE_EPOCH");
}

TEST(Path, BackslashesBecomeSlashesAndDrivesStayText) {
  EXPECT_EQ(port::ToSlashes("C:\\work\\sym\\a.xml"), "C:/work/sym/a.xml");
  EXPECT_EQ(port::ToSlashes("plain/path"), "plain/path");
}

using CaseLookup = TempDir;

TEST_F(CaseLookup, FindsNamesIgnoringCaseFolderByFolder) {
  Touch(root_ / "sym" / "Models_Info.xml");
  std::string base = root_.string();
  EXPECT_EQ(port::FindCaseInsensitive(base + "/Sym/Models_Info.xml"), base + "/sym/Models_Info.xml");
  EXPECT_EQ(port::FindCaseInsensitive(base + "\\SYM\\models_info.XML"), base + "/sym/Models_Info.xml");
  EXPECT_EQ(port::FindCaseInsensitive(base + "/sym/../sym/Models_Info.xml"),
            base + "/sym/../sym/Models_Info.xml");
  EXPECT_FALSE(port::FindCaseInsensitive(base + "/sym/missing.xml"));
  EXPECT_EQ(port::ResolvePath(base + "\\nothing"), base + "/nothing");
}

TEST_F(CaseLookup, ExactMatchWinsOverOtherCase) {
  Touch(root_ / "a" / "File.txt", "upper");
  Touch(root_ / "a" / "file.txt", "lower");
  EXPECT_EQ(port::FindCaseInsensitive((root_ / "a" / "file.txt").string()), (root_ / "a" / "file.txt").string());
}

TEST_F(CaseLookup, RelativeNamesResolveFromCurrentFolder) {
  Touch(root_ / "Design" / "x.json");
  auto old = fs::current_path();
  fs::current_path(root_);
  EXPECT_EQ(port::FindCaseInsensitive("design/X.JSON"), "Design/x.json");
  fs::current_path(old);
}

using TextFiles = TempDir;

TEST_F(TextFiles, ReadersAcceptBothLineEnds) {
  fs::path p = root_ / "lines.txt";
  std::ofstream(p, std::ios::binary) << "one\r\ntwo\nthree";
  std::vector<std::string> lines;
  ASSERT_TRUE(port::ReadLines(p.string(), lines));
  EXPECT_EQ(lines, (std::vector<std::string>{"one", "two", "three"}));
  std::FILE* f = std::fopen(p.c_str(), "rb");
  std::string line;
  ASSERT_TRUE(port::ReadLine(f, line));
  EXPECT_EQ(line, "one");
  std::fclose(f);
}

// Lines are read from regular files only, judged on what was opened: a
// FIFO answers at once instead of waiting for a writer, a folder is no file.
TEST_F(TextFiles, LinesComeFromRegularFilesOnly) {
  const fs::path fifo = root_ / "lines.fifo";
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  fs::create_directory(root_ / "lines.d");
  for (const fs::path& path : {fifo, root_ / "lines.d", root_ / "missing.txt"}) {
    std::vector<std::string> lines;
    EXPECT_FALSE(port::ReadLines(path.string(), lines)) << path;
    EXPECT_TRUE(lines.empty()) << path;
  }
}

TEST_F(TextFiles, AtomicFileReplacesOnlyOnCommit) {
  fs::path p = root_ / "netlist.cir";
  std::ofstream(p) << "old";
  {
    port::AtomicFile file(p.string());
    ASSERT_TRUE(file.IsOpen());
    file.Write("half");
  }  // discarded
  std::ifstream in(p);
  std::string text((std::istreambuf_iterator<char>(in)), {});
  EXPECT_EQ(text, "old");
  EXPECT_TRUE(port::WriteFileAtomically(p.string(), "new"));
  std::ifstream again(p);
  EXPECT_EQ(std::string((std::istreambuf_iterator<char>(again)), {}), "new");
  EXPECT_EQ(std::distance(fs::directory_iterator(root_), fs::directory_iterator()), 1);
}

TEST_F(TextFiles, AtomicStreamWritesTheTemporaryFileUntilCommit) {
  fs::path p = root_ / "out.v";
  port::AtomicFile file(p.string());
  ASSERT_TRUE(file.IsOpen());
  const std::string temp = fs::path(file.TemporaryPath()).filename().string();
  EXPECT_EQ(temp.rfind(std::string(port::kTemporaryMark) + "out.v.", 0), 0u) << temp;
  EXPECT_EQ(temp.substr(temp.size() - 4), ".tmp") << temp;
  file.Out() << "module m;" << 42 << '\n';
  file.Write("endmodule\n");
  EXPECT_FALSE(fs::exists(p));
  ASSERT_TRUE(file.Commit()) << file.Error();
  EXPECT_EQ(testkit::ReadWholeFile(p), "module m;42\nendmodule\n");
  EXPECT_FALSE(file.Out().good());  // nothing reaches a committed file
}

// The stream keeps small pieces before they reach the file: whatever way the
// file is written to next, the text stays in the order it was given.
TEST_F(TextFiles, StreamTextKeepsItsPlaceAmongOtherWrites) {
  fs::path p = root_ / "mixed.vhd";
  port::AtomicFile file(p.string());
  ASSERT_TRUE(file.IsOpen());
  const std::string large(40000, 'x');  // more than the stream keeps at once
  file.Out() << "a" << 1 << '\n';
  std::fputs("b\n", file.Stream());
  file.Out() << large << "c\n";
  file.Write("d\n");
  for (int i = 0; i < 5000; ++i) file.Out() << i << ' ';
  file.Out() << std::flush;
  const std::string visible = testkit::ReadWholeFile(file.TemporaryPath());  // a flush hands it on
  std::string expected = "a1\nb\n" + large + "c\nd\n";
  for (int i = 0; i < 5000; ++i) expected += std::to_string(i) + " ";
  EXPECT_EQ(visible, expected);
  file.Out() << "e\n";
  ASSERT_TRUE(file.Commit()) << file.Error();
  EXPECT_EQ(testkit::ReadWholeFile(p), expected + "e\n");
}

TEST_F(TextFiles, AClosedFileCanBeReadBeforeItIsCommittedOrDiscarded) {
  fs::path p = root_ / "net.cir";
  std::ofstream(p) << "old";
  {
    port::AtomicFile file(p.string());
    file.Out() << "first pass\n";
    ASSERT_TRUE(file.Close()) << file.Error();
    EXPECT_TRUE(file.Close());  // closing again answers the same
    EXPECT_FALSE(file.IsOpen());
    EXPECT_EQ(testkit::ReadWholeFile(file.TemporaryPath()), "first pass\n");
    EXPECT_EQ(testkit::ReadWholeFile(p), "old");
  }  // never committed: the temporary file goes, the target stays
  EXPECT_EQ(testkit::ReadWholeFile(p), "old");
  EXPECT_EQ(std::distance(fs::directory_iterator(root_), fs::directory_iterator()), 1);
  port::AtomicFile file(p.string());
  file.Write("second");
  ASSERT_TRUE(file.Close());
  ASSERT_TRUE(file.Commit()) << file.Error();
  EXPECT_EQ(testkit::ReadWholeFile(p), "second");
  EXPECT_EQ(std::distance(fs::directory_iterator(root_), fs::directory_iterator()), 1);
}

// Runs `work` in a child under a file-size limit of 4 KB, so that writes
// past it fail with EFBIG (SIGXFSZ ignored) and the limit stays there; the
// child's exit status, -1 when it did not exit.
int WithSmallFileSizeLimit(const std::function<int()>& work) {
  const pid_t child = ::fork();
  if (child < 0) return -1;
  if (child == 0) {
    ::signal(SIGXFSZ, SIG_IGN);
    struct rlimit limit{4096, 4096};
    ::setrlimit(RLIMIT_FSIZE, &limit);
    ::_exit(work());
  }
  int status = 0;
  ::waitpid(child, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// The commit of a file whose writes failed must fail and keep the old file.
TEST_F(TextFiles, AFailedWriteKeepsTheOldFileAndRemovesTheTemporaryOne) {
  fs::path p = root_ / "big.cir";
  std::ofstream(p) << "old netlist";
  const int status = WithSmallFileSizeLimit([&] {
    port::AtomicFile file(p.string());
    for (int i = 0; i < 1000; ++i) file.Out() << "R" << i << " a b 1k\n";
    const bool committed = file.Commit();
    return committed ? 0 : (file.Error().empty() ? 2 : 1);
  });
  EXPECT_EQ(status, 1);  // refused, with a reason
  EXPECT_EQ(testkit::ReadWholeFile(p), "old netlist");
  EXPECT_EQ(std::distance(fs::directory_iterator(root_), fs::directory_iterator()), 1);
}

TEST_F(TextFiles, AFileThatCannotBeCreatedSaysWhy) {
  port::AtomicFile file((root_ / "no/such/folder/x.txt").string());
  EXPECT_FALSE(file.IsOpen());
  EXPECT_FALSE(file.Error().empty());
  EXPECT_FALSE(file.Commit());
}

// A set of files: nothing is replaced before Commit, and a failure of any
// member (a write, a rename, a file that cannot be made) leaves no temporary
// file behind.
class AtomicFileSets : public TextFiles {
 protected:
  std::size_t Entries() const {
    return static_cast<std::size_t>(std::distance(fs::directory_iterator(root_), fs::directory_iterator()));
  }
};

TEST_F(AtomicFileSets, ReplaceEveryTargetOnCommitOnly) {
  Touch(root_ / "a.1", "old a");
  {
    port::AtomicFileSet files;
    files.Add((root_ / "a.1").string()).Out() << "new a";
    files.Add((root_ / "b.1").string()).Write("new b");
    EXPECT_EQ(files.Size(), 2u);
    EXPECT_EQ(testkit::ReadWholeFile(root_ / "a.1"), "old a");
    EXPECT_FALSE(fs::exists(root_ / "b.1"));
    ASSERT_TRUE(files.Commit()) << files.Error();
  }
  EXPECT_EQ(testkit::ReadWholeFile(root_ / "a.1"), "new a");
  EXPECT_EQ(testkit::ReadWholeFile(root_ / "b.1"), "new b");
  EXPECT_EQ(Entries(), 2u);

  {
    port::AtomicFileSet dropped;
    dropped.Add((root_ / "a.1").string()).Write("lost");
    dropped.Add((root_ / "c.1").string()).Write("lost");
  }
  EXPECT_EQ(testkit::ReadWholeFile(root_ / "a.1"), "new a");
  EXPECT_EQ(Entries(), 2u);
}

TEST_F(AtomicFileSets, ARenameThatFailsStopsTheRestAndSaysWhere) {
  Touch(root_ / "c.1", "old c");
  port::AtomicFileSet files;
  for (const char* name : {"a.1", "b.1", "c.1"}) files.Add((root_ / name).string()).Write("new");
  Touch(root_ / "b.1/keep", "a folder in the way, made after the file was added");
  EXPECT_FALSE(files.Commit());
  EXPECT_EQ(files.FailedTarget(), (root_ / "b.1").string());
  EXPECT_FALSE(files.Error().empty());
  EXPECT_EQ(testkit::ReadWholeFile(root_ / "a.1"), "new");  // renamed before the failure
  EXPECT_EQ(testkit::ReadWholeFile(root_ / "c.1"), "old c");
  EXPECT_EQ(Entries(), 3u);
}

TEST_F(AtomicFileSets, AMemberThatCannotBeMadeFailsTheCommit) {
  port::AtomicFileSet files;
  files.Add((root_ / "a.1").string()).Write("new");
  EXPECT_FALSE(files.Add((root_ / "no/such/b.1").string()).IsOpen());
  EXPECT_FALSE(files.Commit());
  EXPECT_EQ(files.FailedTarget(), (root_ / "no/such/b.1").string());
  EXPECT_EQ(Entries(), 0u);
}

// Many files are made durable by syncing their file system, not each file.
TEST_F(AtomicFileSets, ManyFilesCommitTogether) {
  port::AtomicFileSet files;
  for (int i = 0; i < 40; ++i) files.Add((root_ / ("f" + std::to_string(i))).string()).Write(std::to_string(i));
  ASSERT_TRUE(files.Commit()) << files.Error();
  EXPECT_EQ(Entries(), 40u);
  EXPECT_EQ(testkit::ReadWholeFile(root_ / "f39"), "39");
}

// A set reads each folder once, when it makes its first file there, and
// again when it is used after a commit: a file it put in place and that was
// made read-only since is refused.
TEST_F(AtomicFileSets, LookAtTheirFoldersAgainAfterACommit) {
  port::AtomicFileSet files;
  files.Add((root_ / "a.1").string()).Write("first");
  ASSERT_TRUE(files.Commit()) << files.Error();
  ::chmod((root_ / "a.1").c_str(), 0444);
  EXPECT_FALSE(files.Add((root_ / "a.1").string()).IsOpen());
  EXPECT_FALSE(files.Commit());
  EXPECT_EQ(files.Error(), port::AtomicFile::kReadOnly);
  EXPECT_EQ(testkit::ReadWholeFile(root_ / "a.1"), "first");
  EXPECT_EQ(Entries(), 1u);
}

// A temporary file is made with the permissions of the file it becomes, so
// that it is never more open than the result: a new file's are 0666 & ~umask,
// a replaced file keeps its own (a private one is private from the start),
// and bits the umask takes from those are set when the file is closed. The
// same whether a file is written alone, as a member of a set or for a set to
// take in.
struct PrivateRow {
  const char* name;
  std::function<port::AtomicFile&(port::AtomicFileSet& set, std::unique_ptr<port::AtomicFile>& own,
                                  const std::string& target)>
      open;
};

class PrivateTemporaries : public TempDir, public ::testing::WithParamInterface<PrivateRow> {
 protected:
  void SetUp() override {
    root_ = fs::temp_directory_path() / ("port_test_" + std::to_string(::getpid()) + "_private_" + GetParam().name);
    fs::create_directories(root_);
  }
};

TEST_P(PrivateTemporaries, NeverMoreOpenThanTheResult) {
  const mode_t before = ::umask(027);
  const auto permissions = [](const std::string& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 ? st.st_mode & 07777 : 0u;
  };
  struct Target {
    const char* name;
    mode_t old;        // 0: a new file
    mode_t temporary;  // while it is written
    mode_t result;
  };
  const Target targets[] = {{"new.v", 0, 0640, 0640}, {"shared.v", 0604, 0600, 0604}, {"private.v", 0600, 0600, 0600}};
  for (const Target& target : targets) {
    if (target.old != 0) {
      Touch(root_ / target.name, "old");
      ::chmod((root_ / target.name).c_str(), target.old);
    }
    port::AtomicFileSet set;
    std::unique_ptr<port::AtomicFile> own;
    port::AtomicFile& file = GetParam().open(set, own, (root_ / target.name).string());
    ASSERT_TRUE(file.IsOpen()) << file.Error();
    file.Write("module m; endmodule\n");
    file.Out() << std::flush;
    EXPECT_EQ(permissions(file.TemporaryPath()), target.temporary) << target.name;
    const std::string row = GetParam().name;
    if (row == "Alone") {
      ASSERT_TRUE(own->Commit()) << own->Error();
    } else {
      if (row == "TakenIntoASet") {
        ASSERT_TRUE(set.Take(*own)) << own->Error();
      }
      ASSERT_TRUE(set.Commit()) << set.Error();
    }
    EXPECT_EQ(permissions((root_ / target.name).string()), target.result) << target.name;
    EXPECT_EQ(testkit::ReadWholeFile(root_ / target.name), "module m; endmodule\n") << target.name;
  }
  ::umask(before);
}

INSTANTIATE_TEST_SUITE_P(
    Writers, PrivateTemporaries,
    ::testing::Values(PrivateRow{"Alone",
                                 [](port::AtomicFileSet&, std::unique_ptr<port::AtomicFile>& own,
                                    const std::string& target) -> port::AtomicFile& {
                                   own = std::make_unique<port::AtomicFile>(target);
                                   return *own;
                                 }},
                      PrivateRow{"MemberOfASet",
                                 [](port::AtomicFileSet& set, std::unique_ptr<port::AtomicFile>&,
                                    const std::string& target) -> port::AtomicFile& { return set.Add(target); }},
                      PrivateRow{"TakenIntoASet",
                                 [](port::AtomicFileSet& set, std::unique_ptr<port::AtomicFile>& own,
                                    const std::string& target) -> port::AtomicFile& {
                                   own = std::make_unique<port::AtomicFile>(target, set);
                                   return *own;
                                 }}),
    [](const ::testing::TestParamInfo<PrivateRow>& info) { return std::string(info.param.name); });

// Files written side by side (each its own AtomicFile) join a set when
// finished: none is in place before the commit, and one that cannot be
// written stays out without holding back the others.
TEST_F(AtomicFileSets, FilesWrittenOnTheirOwnAreTakenIn) {
  port::AtomicFileSet files;
  port::AtomicFile side((root_ / "side.1").string());
  files.Add((root_ / "a.1").string()).Write("a");
  side.Out() << "side";
  port::AtomicFile missing((root_ / "no/such/c.1").string());
  EXPECT_TRUE(files.Take(side));
  EXPECT_FALSE(files.Take(missing));
  EXPECT_FALSE(missing.Error().empty());
  EXPECT_FALSE(fs::exists(root_ / "side.1"));
  ASSERT_TRUE(files.Commit()) << files.Error();
  EXPECT_EQ(testkit::ReadWholeFile(root_ / "side.1"), "side");
  EXPECT_EQ(testkit::ReadWholeFile(root_ / "a.1"), "a");
  EXPECT_EQ(Entries(), 2u);
}

// Files queued in a set are made and written on its threads while the
// caller goes on; none is in place before the commit, each says how it
// went, and one that cannot be made stays out without holding back the
// others. A set dropped with queued files leaves nothing.
TEST_F(AtomicFileSets, QueuedFilesAreWrittenBehindAndPutInPlaceOnCommit) {
  Touch(root_ / "old.v", "old");
  fs::create_directories(root_ / "in_the_way.v" / "inside");
  {
    port::AtomicFileSet dropped;
    for (const char* name : {"old.v", "new.v"}) {
      dropped.Queue((root_ / name).string());
      dropped.Append("lost");
    }
  }
  EXPECT_EQ(testkit::ReadWholeFile(root_ / "old.v"), "old");
  EXPECT_EQ(Entries(), 2u);

  port::AtomicFileSet files;
  std::string large;
  for (int i = 0; i < 100000; ++i) large += "line " + std::to_string(i) + "\n";
  EXPECT_EQ(files.Queue((root_ / "old.v").string()), 0u);
  files.Append("new ");
  files.Append("old", true);
  EXPECT_EQ(files.Queue((root_ / "in_the_way.v").string()), 1u);
  files.Append("refused", true);
  EXPECT_EQ(files.Queue((root_ / "large.v").string()), 2u);
  for (std::size_t at = 0; at < large.size(); at += 65536) files.Append(large.substr(at, 65536));
  for (int i = 0; i < 300; ++i) {
    files.Queue((root_ / ("m" + std::to_string(i) + ".v")).string());
    files.Append("module m" + std::to_string(i), true);
  }
  files.Finish();
  EXPECT_TRUE(files.QueuedOutcome(0).made);
  EXPECT_EQ(files.QueuedOutcome(0).error, "");
  EXPECT_FALSE(files.QueuedOutcome(1).made);
  EXPECT_EQ(files.QueuedOutcome(1).error, port::AtomicFile::kNotARegularFile);
  EXPECT_TRUE(files.QueuedOutcome(2).made);
  EXPECT_EQ(testkit::ReadWholeFile(root_ / "old.v"), "old");
  EXPECT_FALSE(fs::exists(root_ / "m0.v"));
  ASSERT_TRUE(files.Commit()) << files.Error();
  EXPECT_EQ(testkit::ReadWholeFile(root_ / "old.v"), "new old");
  EXPECT_EQ(testkit::ReadWholeFile(root_ / "large.v"), large);
  EXPECT_EQ(testkit::ReadWholeFile(root_ / "m299.v"), "module m299");
  EXPECT_TRUE(fs::is_directory(root_ / "in_the_way.v" / "inside"));
  EXPECT_EQ(Entries(), 3u + 300u);  // no temporary file left
}

// A new folder is filled under a temporary name and appears whole at the
// commit, with the permissions a folder made at once gets; dropped, it
// leaves nothing. Should the folder be made meanwhile, the files are moved
// into it one by one and what it held stays.
TEST_F(AtomicFileSets, AStagedFolderAppearsWholeOnCommit) {
  const fs::path folder = root_ / "out";
  {
    port::AtomicFileSet dropped;
    ASSERT_TRUE(dropped.StageFolder(folder.string()));
    dropped.Add((folder / "a.v").string()).Write("lost");
    dropped.Queue((folder / "b.v").string());
    dropped.Append("lost", true);
  }
  EXPECT_EQ(Entries(), 0u);

  port::AtomicFileSet files;
  ASSERT_TRUE(files.StageFolder(folder.string()));
  EXPECT_FALSE(files.StageFolder(folder.string()));
  EXPECT_FALSE(fs::exists(folder));
  files.Add((folder / "a.v").string()).Write("a");
  for (int i = 0; i < 40; ++i) {
    files.Queue((folder / ("m" + std::to_string(i) + ".v")).string());
    files.Append("m" + std::to_string(i), true);
  }
  files.Add((root_ / "beside.v").string()).Write("beside");
  EXPECT_FALSE(fs::exists(folder));
  ASSERT_TRUE(files.Commit()) << files.Error();
  EXPECT_EQ(testkit::ReadWholeFile(folder / "a.v"), "a");
  EXPECT_EQ(testkit::ReadWholeFile(folder / "m39.v"), "m39");
  EXPECT_EQ(testkit::ReadWholeFile(root_ / "beside.v"), "beside");
  EXPECT_EQ(std::distance(fs::directory_iterator(folder), fs::directory_iterator()), 41);
  EXPECT_EQ(Entries(), 2u);
  const mode_t mask = ::umask(0);
  ::umask(mask);
  struct stat st;
  ASSERT_EQ(::stat(folder.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 07777, 0777 & ~mask);

  const fs::path late = root_ / "late";
  port::AtomicFileSet moved;
  ASSERT_TRUE(moved.StageFolder(late.string()));
  moved.Add((late / "a.v").string()).Write("new a");
  moved.Add((late / "b.v").string()).Write("new b");
  Touch(late / "a.v", "made meanwhile");
  Touch(late / "other.v", "theirs");
  ASSERT_TRUE(moved.Commit()) << moved.Error();
  EXPECT_EQ(testkit::ReadWholeFile(late / "a.v"), "new a");
  EXPECT_EQ(testkit::ReadWholeFile(late / "b.v"), "new b");
  EXPECT_EQ(testkit::ReadWholeFile(late / "other.v"), "theirs");
  EXPECT_EQ(Entries(), 3u);  // out, beside.v, late: the staged folder is gone
}

// A write that fails in the first member (file-size limit, in a child) is
// found when the next one is added; no member is committed.
TEST_F(AtomicFileSets, AFailedWriteKeepsEveryOldFile) {
  Touch(root_ / "a.1", "old a");
  Touch(root_ / "b.1", "old b");
  const int status = WithSmallFileSizeLimit([&] {
    port::AtomicFileSet files;
    std::ostream& out = files.Add((root_ / "a.1").string()).Out();
    for (int i = 0; i < 1000; ++i) out << "R" << i << " a b 1k\n";
    files.Add((root_ / "b.1").string()).Write("new b");
    const bool committed = files.Commit();
    return committed ? 0 : files.FailedTarget() == (root_ / "a.1").string() ? 1 : 2;
  });
  EXPECT_EQ(status, 1);
  EXPECT_EQ(testkit::ReadWholeFile(root_ / "a.1"), "old a");
  EXPECT_EQ(testkit::ReadWholeFile(root_ / "b.1"), "old b");
  EXPECT_EQ(Entries(), 2u);
}

// What stands at a result path decides before anything is created: a FIFO
// or a folder is no result file, and a file whose owner may not write it is
// read-only. Each is refused with its reason, stays as it was, and nothing
// is left beside it; in a set, the commit fails and replaces nothing.
struct ExistingTargetRow {
  const char* name;
  void (*make)(const fs::path& target);
  const char* error;
};

class ExistingTargets : public TempDir, public ::testing::WithParamInterface<ExistingTargetRow> {
 protected:
  void SetUp() override {
    root_ = fs::temp_directory_path() / ("port_test_" + std::to_string(::getpid()) + "_target_" + GetParam().name);
    fs::create_directories(root_);
  }
  // What the target is: its type, permissions and content.
  std::string Describe(const fs::path& target) const {
    struct stat st{};
    if (::lstat(target.c_str(), &st) != 0) return "missing";
    std::string text = std::to_string(st.st_mode);
    if (S_ISREG(st.st_mode)) text += ":" + testkit::ReadWholeFile(target);
    return text;
  }
  std::size_t Entries() const {
    return static_cast<std::size_t>(std::distance(fs::directory_iterator(root_), fs::directory_iterator()));
  }
};

TEST_P(ExistingTargets, AreRefusedBeforeAnythingIsOpened) {
  const fs::path target = root_ / "result.v";
  GetParam().make(target);
  const std::string before = Describe(target);
  const std::size_t entries = Entries();
  {
    port::AtomicFile file(target.string());
    EXPECT_FALSE(file.IsOpen());
    EXPECT_EQ(file.Error(), GetParam().error);
    EXPECT_TRUE(file.TemporaryPath().empty());
    file.Write("lost");
    EXPECT_FALSE(file.Commit());
    EXPECT_EQ(file.Error(), GetParam().error);
  }
  EXPECT_FALSE(port::WriteFileAtomically(target.string(), "lost"));
  {
    port::AtomicFileSet files;
    files.Add((root_ / "other.v").string()).Write("new");
    EXPECT_FALSE(files.Add(target.string()).IsOpen());
    EXPECT_FALSE(files.Commit());
    EXPECT_EQ(files.FailedTarget(), target.string());
    EXPECT_EQ(files.Error(), GetParam().error);
  }
  EXPECT_EQ(Describe(target), before);
  EXPECT_FALSE(fs::exists(root_ / "other.v"));
  EXPECT_EQ(Entries(), entries);
}

INSTANTIATE_TEST_SUITE_P(
    Kinds, ExistingTargets,
    ::testing::Values(
        ExistingTargetRow{"Fifo", [](const fs::path& p) { ASSERT_EQ(::mkfifo(p.c_str(), 0644), 0); },
                          port::AtomicFile::kNotARegularFile},
        ExistingTargetRow{"Folder", [](const fs::path& p) { fs::create_directories(p / "inside"); },
                          port::AtomicFile::kNotARegularFile},
        ExistingTargetRow{"ReadOnly",
                          [](const fs::path& p) {
                            std::ofstream(p) << "kept";
                            fs::permissions(p, fs::perms::owner_read | fs::perms::group_write |
                                                   fs::perms::others_write);
                          },
                          port::AtomicFile::kReadOnly},
        ExistingTargetRow{"LinkToFifo",
                          [](const fs::path& p) {
                            ASSERT_EQ(::mkfifo((p.string() + ".fifo").c_str(), 0644), 0);
                            fs::create_symlink(p.filename().string() + ".fifo", p);
                          },
                          port::AtomicFile::kNotARegularFile}),
    [](const ::testing::TestParamInfo<ExistingTargetRow>& info) { return std::string(info.param.name); });

// Write permission for the group or others, or none for anyone but the
// owner, does not matter: only the owner's bit is the read-only flag.
TEST_F(TextFiles, OnlyTheOwnersWriteBitMakesAFileReadOnly) {
  const fs::path p = root_ / "netlist.cir";
  std::ofstream(p) << "old";
  fs::permissions(p, fs::perms::owner_read | fs::perms::owner_write);
  ASSERT_TRUE(port::WriteFileAtomically(p.string(), "new"));
  EXPECT_EQ(testkit::ReadWholeFile(p), "new");
  EXPECT_EQ(fs::status(p).permissions(), fs::perms::owner_read | fs::perms::owner_write);
}

struct SafeNameRow {
  const char* name;
  std::string given;
  std::string expected;
};

class SafeFileNames : public ::testing::TestWithParam<SafeNameRow> {};

TEST_P(SafeFileNames, MakeOnePathComponent) { EXPECT_EQ(port::SafeFileName(GetParam().given), GetParam().expected); }

INSTANTIATE_TEST_SUITE_P(
    Names, SafeFileNames,
    ::testing::Values(SafeNameRow{"Plain", "rc_tb", "rc_tb"}, SafeNameRow{"UpTwo", "../../x", ".._.._x"},
                      SafeNameRow{"Slash", "a/b", "a_b"}, SafeNameRow{"Backslash", "a\\b", "a_b"},
                      SafeNameRow{"DotDot", "..", "_.."}, SafeNameRow{"Dot", ".", "_."},
                      SafeNameRow{"Empty", "", "_"}, SafeNameRow{"Tab", "a\tb", "a_b"},
                      SafeNameRow{"Delete", "a\x7f", "a_"}, SafeNameRow{"Nul", std::string("a\0b", 3), "a_b"},
                      SafeNameRow{"Utf8Kept", "r\xc3\xa9sistance", "r\xc3\xa9sistance"},
                      SafeNameRow{"DotsInside", "a..b", "a..b"}, SafeNameRow{"ThreeDots", "...", "..."}),
    [](const ::testing::TestParamInfo<SafeNameRow>& info) { return std::string(info.param.name); });

TEST(Text, CaseFoldingIsAsciiOnly) {
  EXPECT_EQ(port::Upper("abc\xe9z"), "ABC\xe9Z");
  EXPECT_EQ(port::Lower("ABC\xc9Z"), "abc\xc9z");
  EXPECT_TRUE(port::IEquals("Models_Info.XML", "models_info.xml"));
  EXPECT_FALSE(port::IEquals("ab", "abc"));
  EXPECT_TRUE(port::ILess("abc", "ABD"));
  EXPECT_FALSE(port::ILess("ABC", "abc"));
  EXPECT_TRUE(port::IStartsWith("SUBCKT x", "subckt"));
  EXPECT_EQ(port::IHash{}("VDD"), port::IHash{}("vdd"));
  EXPECT_EQ(port::TrimView(" \t a b \r\n"), "a b");
  EXPECT_EQ(port::TrimLeftView("  a "), "a ");
  EXPECT_EQ(port::TrimRightView("  a "), "  a");
  EXPECT_EQ(port::Trim(" \n "), "");
}

TEST_F(TextFiles, SpawnRunsWithoutShellAndReportsStatus) {
  fs::path out = root_ / "out.txt";
  port::SpawnOptions options;
  options.stdoutPath = out.string();
  auto r = port::Spawn({"echo", "a;b", "$HOME"}, options);
  ASSERT_TRUE(r.started) << r.error;
  EXPECT_EQ(r.exitCode, 0);
  std::ifstream in(out);
  EXPECT_EQ(std::string((std::istreambuf_iterator<char>(in)), {}), "a;b $HOME\n");
  EXPECT_EQ(port::Spawn({"false"}).exitCode, 1);
  EXPECT_FALSE(port::Spawn({"no-such-program-here"}).started);
}

}  // namespace

TEST(LargeTables, BlocksOfEverySizeAreZeroedAndGivenBack) {
  // Below 2 MB from the heap, from 2 MB on mapped apart; the pools of the
  // large tables take both through the memory resource.
  for (std::size_t bytes : {std::size_t(0), std::size_t(100), std::size_t(2) << 20, (std::size_t(5) << 20) + 3}) {
    auto* block = static_cast<unsigned char*>(port::AllocateLargeTable(bytes));
    ASSERT_NE(block, nullptr);
    for (std::size_t i = 0; i < bytes; i += 4093) EXPECT_EQ(block[i], 0) << bytes;
    if (bytes) block[bytes - 1] = 1;
    port::FreeLargeTable(block, bytes);
  }
  std::pmr::memory_resource* resource = port::LargeTableResource();
  EXPECT_TRUE(resource->is_equal(*port::LargeTableResource()));
  void* large = resource->allocate(std::size_t(3) << 20, 64);
  void* aligned = resource->allocate(256, 128);
  EXPECT_EQ(reinterpret_cast<std::uintptr_t>(aligned) % 128, 0u);
  resource->deallocate(aligned, 256, 128);
  resource->deallocate(large, std::size_t(3) << 20, 64);
}

TEST(AddressSpace, LeftIsWhatTheLimitLeaves) {
  struct rlimit saved;
  ASSERT_EQ(::getrlimit(RLIMIT_AS, &saved), 0);
  if (saved.rlim_cur != RLIM_INFINITY) GTEST_SKIP() << "the test runs under an address-space limit already";
  struct rlimit data;
  ASSERT_EQ(::getrlimit(RLIMIT_DATA, &data), 0);
  if (data.rlim_cur == RLIM_INFINITY) {
    EXPECT_EQ(port::AddressSpaceLeft(), UINT64_MAX);
  }
  // A limit far above what the process maps (the sanitizers' shadow memory
  // included): what is left shrinks by what is mapped under it.
  struct rlimit limit = saved;
  limit.rlim_cur = rlim_t{1} << 46;
  if (saved.rlim_max != RLIM_INFINITY && saved.rlim_max < limit.rlim_cur) GTEST_SKIP() << "the hard limit is lower";
  ASSERT_EQ(::setrlimit(RLIMIT_AS, &limit), 0);
  const std::uint64_t before = port::AddressSpaceLeft();
  constexpr std::size_t kMapped = std::size_t{64} << 20;
  void* block = ::mmap(nullptr, kMapped, PROT_NONE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
  const std::uint64_t after = port::AddressSpaceLeft();
  if (block != MAP_FAILED) ::munmap(block, kMapped);
  ::setrlimit(RLIMIT_AS, &saved);
  ASSERT_NE(block, MAP_FAILED);
  EXPECT_LT(before, std::uint64_t{1} << 46);
  EXPECT_GE(before - after, kMapped);
  EXPECT_LT(before - after, 2 * kMapped);
}
