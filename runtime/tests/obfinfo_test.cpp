// File information, directory listings and directory reading.
#include "ob/obfinfo.h"

#include <sys/stat.h>

#include <cerrno>
#include <ctime>
#include <set>
#include <string>
#include <vector>

#include "files_fixture.h"
#include "ob/obconsole.h"
#include "ob/oberr.h"
#include "ob/obmem.h"
#include "ob/obregexp.h"
#include "ob/obsys.h"

namespace {

class FileInfoTest : public TempFolderTest {
 protected:
  void SetUp() override {
    TempFolderTest::SetUp();
    // Cleared after the base set-up, since a value left over from the caller's environment would
    // make obFileInfoBatch() refuse to start.
    Env("KRN_NO_BATCH", nullptr);
  }
};

TEST_F(FileInfoTest, KindsSizesAndMissingNames) {
  Touch("f.txt", "12345");
  MkDir("d");
  // A folder may be written with a trailing slash or backslash. A path that leads through a file
  // and an empty name both count as not found, not as errors.
  struct {
    const char* name;
    int rc;
    int kind;
  } cases[] = {
      {"f.txt", OB_FOUND, OB_KIND_FILE}, {"d", OB_FOUND, OB_KIND_DIR},
      {"d/", OB_FOUND, OB_KIND_DIR},     {"d\\", OB_FOUND, OB_KIND_DIR},
      {".", OB_FOUND, OB_KIND_DIR},      {"missing", OB_NOT_FOUND, 0},
      {"f.txt/x", OB_NOT_FOUND, 0},      {"", OB_NOT_FOUND, 0},
  };
  for (const auto& c : cases) {
    std::time_t t = 0;
    long size = -1;
    int kind = 0;
    EXPECT_EQ(obFileInfo(c.name, &t, &size, &kind), c.rc) << c.name;
    // The kind is checked only for names that exist; for the others the 0 in the table is just a
    // filler.
    if (c.rc == OB_FOUND) {
      EXPECT_EQ(kind, c.kind) << c.name;
    }
  }
  long size = 0;
  std::time_t t = 0;
  // The null shows that a caller may leave out a result it does not need.
  ASSERT_EQ(obFileInfo("f.txt", &t, &size, nullptr), OB_FOUND);
  EXPECT_EQ(size, 5);
  struct stat st;
  ASSERT_EQ(stat("f.txt", &st), 0);
  // Sets the global timezone that the next check uses.
  tzset();
  // timezone holds the seconds west of UTC without daylight saving. One hour east of UTC it is
  // -3600, so the result is the file's time plus 3600.
  EXPECT_EQ(t, st.st_mtime - timezone);  // counts local time
}

TEST_F(FileInfoTest, BatchCacheRemembersMissingNames) {
  // The calls are counted, so each switch-on needs its own switch-off.
  ASSERT_EQ(obFileInfoBatch(1), 1);
  ASSERT_EQ(obFileInfoBatch(1), 1);  // nested
  EXPECT_EQ(obFileInfo("late", nullptr, nullptr, nullptr), OB_NOT_FOUND);
  Touch("late");
  // The file exists by now, but the earlier answer is remembered and given again.
  EXPECT_EQ(obFileInfo("late", nullptr, nullptr, nullptr), OB_NOT_FOUND);
  obFileInfoBatch(0);
  EXPECT_EQ(obFileInfo("late", nullptr, nullptr, nullptr), OB_NOT_FOUND);  // still one level on
  // Only this last switch-off ends the batch, and the next call looks at the disk again.
  obFileInfoBatch(0);
  EXPECT_EQ(obFileInfo("late", nullptr, nullptr, nullptr), OB_FOUND);
  Env("KRN_NO_BATCH", "1");
  EXPECT_EQ(obFileInfoBatch(1), 0);
}

// Callback that copies each path into the vector behind user; returning 1 lets the search go on.
int CollectPath(const char* path, void* user) {
  static_cast<std::vector<std::string>*>(user)->push_back(path);
  return 1;
}

TEST_F(FileInfoTest, AccessTestKindsAndWildcards) {
  Touch("Data.TXT");
  Touch("other.bin");
  MkDir("sub");
  std::vector<std::string> got;
  EXPECT_EQ(obFileAccessTest("Data.TXT", OB_KIND_FILE, CollectPath, &got), OB_FOUND);
  EXPECT_EQ(obFileAccessTest("Data.TXT", OB_KIND_DIR, CollectPath, &got), OB_NOT_FOUND);
  // A trailing slash can only name a folder, so asking for a file is a path error here, whereas
  // the plain mismatch before it is merely not found.
  EXPECT_EQ(obFileAccessTest("sub/", OB_KIND_FILE, CollectPath, &got), OB_BAD_PATH);
  EXPECT_EQ(obFileAccessTest("sub/", OB_KIND_ANY, CollectPath, &got), OB_FOUND);
  EXPECT_EQ(obFileAccessTest("/", OB_KIND_DIR, CollectPath, &got), OB_FOUND);
  // The paths arrive in full, with the trailing slash kept, and the failed calls have added
  // nothing.
  EXPECT_EQ(got, (std::vector<std::string>{At("Data.TXT"), At("sub/"), "/"}));

  got.clear();
  // Wildcards ignore case: "*.txt" finds Data.TXT.
  EXPECT_EQ(obFileAccessTest("*.txt", OB_KIND_FILE, CollectPath, &got), OB_FOUND);
  EXPECT_EQ(got, (std::vector<std::string>{At("Data.TXT")}));
  // Without a callback the call just tells whether something matches; "sub" matches the pattern
  // but is a folder, so the file test fails.
  EXPECT_EQ(obFileAccessTest("s?b", OB_KIND_FILE, nullptr, nullptr), OB_NOT_FOUND);
  EXPECT_EQ(obFileAccessTest("s?b", OB_KIND_DIR, nullptr, nullptr), OB_FOUND);
  EXPECT_EQ(obFileAccessTest("*.none", OB_KIND_ANY, nullptr, nullptr), OB_NOT_FOUND);
}

struct ScanEntry {
  std::string name;
  int kind;
  long size;
};

// Copies each entry, because the pointer is only used during the call. The folder and the time are
// not needed by these tests.
int CollectScan(void* arg, const char*, const char* name, std::time_t, long size, int kind) {
  static_cast<std::vector<ScanEntry>*>(arg)->push_back({name, kind, size});
  return 1;
}

std::vector<std::string> Names(const std::vector<ScanEntry>& v) {
  std::vector<std::string> n;
  for (const ScanEntry& e : v) n.push_back(e.name);
  return n;
}

TEST_F(FileInfoTest, DirScanByPatternAndKind) {
  Touch("s/b.cir", "abc");
  Touch("s/A.CIR");
  Touch("s/c.txt");
  MkDir("s/x.cir");
  std::vector<ScanEntry> got;
  // The result is the number of entries passed on. The folder x.cir fits the pattern but not the
  // kind; with OB_KIND_ANY it makes 3.
  EXPECT_EQ(obDirScan("s", "*.cir", OB_KIND_FILE, CollectScan, &got), 2);
  // The names come back sorted although b.cir was created first, so got[1] is b.cir with its 3
  // bytes.
  EXPECT_EQ(Names(got), (std::vector<std::string>{"A.CIR", "b.cir"}));
  EXPECT_EQ(got[1].size, 3);
  got.clear();
  EXPECT_EQ(obDirScan("s", "*.cir", OB_KIND_ANY, CollectScan, &got), 3);
  got.clear();
  EXPECT_EQ(obDirScan("s", nullptr, OB_KIND_DIR, CollectScan, &got), 1);
  EXPECT_EQ(Names(got), (std::vector<std::string>{"x.cir"}));
  EXPECT_EQ(got[0].kind, OB_KIND_DIR);
  // The count-only hook and the library's do-nothing hook are never called.
  EXPECT_EQ(obDirScan("s", nullptr, OB_KIND_ANY, obDirScanNoop, nullptr), 4);
  EXPECT_EQ(obDirScan("s", nullptr, OB_KIND_ANY, obNoOpAs<obDirScanFn>(), nullptr), 4);
  // A file is passed once as itself.
  got.clear();
  // Neither the pattern nor the kind is applied to a file named directly, and its name is the full
  // path, unlike the bare names of a folder's entries.
  EXPECT_EQ(obDirScan("s/c.txt", "*.cir", OB_KIND_DIR, CollectScan, &got), 1);
  ASSERT_EQ(got.size(), 1u);
  EXPECT_EQ(got[0].name, At("s/c.txt"));
  EXPECT_EQ(obDirScan("nothere", nullptr, OB_KIND_ANY, CollectScan, &got), OB_NOT_FOUND);
  // A function returning 0 stops the scan after that entry.
  int calls = 0;
  // Returns 1 on the first call and 0 on the second, so the scan stops after two of the four
  // entries, and the stopping entry is counted.
  auto stop = [](void* arg, const char*, const char*, std::time_t, long, int) {
    return ++*static_cast<int*>(arg) < 2 ? 1 : 0;
  };
  EXPECT_EQ(obDirScan("s", nullptr, OB_KIND_ANY, stop, &calls), 2);
}

// An entry whose path the path functions cannot take (255 characters or
// more) is left out of listings, and a walk that meets it reports a path error.
TEST_F(FileInfoTest, EntriesWithTooLongPathsAreLeftOut) {
  const std::string dir = At("L");
  // The folder, a slash and this name add up to exactly OB_MAX_PATH characters. With a limit of
  // 255 and a folder of 30, the name gets 255 - 30 - 1 = 224.
  const std::string longName(OB_MAX_PATH - dir.size() - 1, 'n');
  // A name of up to 255 characters is one that common file systems accept, so the path is too long
  // while the file can still be created.
  ASSERT_LT(longName.size(), 256u);
  Touch("L/" + longName);
  // One character less brings the whole path just under the limit, so this entry is listed.
  Touch("L/" + longName.substr(1));
  ASSERT_EQ(dir.size() + 1 + longName.size(), OB_MAX_PATH);
  std::vector<ScanEntry> got;
  testing::internal::CaptureStderr();
  EXPECT_EQ(obDirScan("L", nullptr, OB_KIND_ANY, CollectScan, &got), 1);
  std::string err = testing::internal::GetCapturedStderr();
  EXPECT_EQ(Names(got), (std::vector<std::string>{longName.substr(1)}));
  EXPECT_EQ(err, "\nCouldn't parse/merge " + dir + "/" + longName + "\n");
  std::vector<std::string> walked;
  EXPECT_EQ(obDirWalk((dir + "/nn*").c_str(), &walked, OB_KIND_ANY, CollectPath), OB_BAD_PATH);
}

TEST_F(FileInfoTest, DirScanPassesOnErrorsOfItsFunction) {
  Touch("s/a");
  // The body never returns a value, so without the explicit int the lambda would have type void
  // and not fit the callback.
  auto raise = [](void*, const char*, const char*, std::time_t, long, int) -> int {
    obSignalCreate(OB_ERRCLASS_ROUTINE, "TEST", 0, "stop");
  };
  int cls = obErrCatch(OB_ERRCLASS_ROUTINE,
                       [&] { obDirScan("s", nullptr, OB_KIND_ANY, raise, nullptr); });
  EXPECT_EQ(cls, OB_ERRCLASS_ROUTINE);
  // The caught error is pending until it is taken; after that the caller owns it and has to
  // release it.
  errorObject* err = obErrTakePending();
  ASSERT_NE(err, nullptr);
  EXPECT_STREQ(obErrMessageText(err), "stop");
  obErrRelease(err);
}

TEST_F(FileInfoTest, DirCacheKeepsDetailsWhileTheFolderIsUnchanged) {
  Touch("c/a", "1");
  std::time_t dirTime = 0;
  ASSERT_EQ(obFileInfo("c", &dirTime, nullptr, nullptr), OB_FOUND);
  // The list is remembered together with the folder time given here, and the same time gives the
  // stored details again without a new look at the files.
  ovDirCache* first = obDirCacheGet("c", dirTime);
  ASSERT_EQ(first->count, 1);
  EXPECT_EQ(first->entries[0].size, 1);
  Touch("c/a", "1234");  // the file changes, its folder's time does not
  ovDirCache* second = obDirCacheGet("c", dirTime);
  EXPECT_EQ(second->entries[0].size, 1);
  // The time no longer matches, so the folder is read again and the size of 4 shows up.
  ovDirCache* third = obDirCacheGet("c", dirTime + 1);  // another time: read anew
  EXPECT_EQ(third->entries[0].size, 4);
  // Each of the three calls gets its own release, even where two of them gave the same details.
  ovDirCacheRelease(first);
  ovDirCacheRelease(second);
  ovDirCacheRelease(third);
  obDirCachePurge();
}

TEST_F(FileInfoTest, DirRegexpScanPassesPathAndGroups) {
  Touch("m/amp_v1.cir");
  Touch("m/amp_v22.cir");
  Touch("m/amp.txt");
  MkDir("m/amp_v3.cir");
  // The anchors make the pattern cover the whole name, and group 1 holds the digits of the
  // version.
  obRegexpT* re = obRegexpCompile("^amp_v([0-9]+)\\.cir$");
  ASSERT_NE(re, nullptr);
  std::vector<std::string> got;
  auto take = [](const char* path, void* user, const obRegexpMatch* m) {
    char version[8];
    // The buffer size is passed along to bound the copy; the versions used here have at most two
    // digits.
    obRegexpGroupCopy(m, 1, version, sizeof version);
    static_cast<std::vector<std::string>*>(user)->push_back(std::string(path) + "#" + version);
    return 1;
  };
  EXPECT_EQ(obDirRegexpScan("m", OB_KIND_FILE, re, take, &got), OB_FOUND);
  // The folder amp_v3.cir matches the expression but not the kind, and amp.txt fails the
  // expression.
  EXPECT_EQ(got, (std::vector<std::string>{At("m/amp_v1.cir") + "#1", At("m/amp_v22.cir") + "#22"}));
  EXPECT_EQ(obDirRegexpScan("m", OB_KIND_DIR, re, obDirRegexpNoop, nullptr), OB_FOUND);
  obRegexpT* none = obRegexpCompile("\\.vhd$");
  // A folder without a match and a missing folder give the same result, so a caller cannot tell
  // them apart by it.
  EXPECT_EQ(obDirRegexpScan("m", OB_KIND_ANY, none, take, &got), OB_NOT_FOUND);
  EXPECT_EQ(obDirRegexpScan("missing", OB_KIND_ANY, re, take, &got), OB_NOT_FOUND);

  // The replacement text of a real match.
  obRegexpMatch m{};
  ASSERT_EQ(obRegexpExec(re, &m, "amp_v7.cir"), 1);
  // obRegexpReplace is given no size, so the buffer has to be large enough beforehand; this result
  // takes 13 characters and the terminator.
  char out[64];
  // "\1" stands for group 1 and "&" for the whole match, so "v\1=&" becomes "v7=amp_v7.cir".
  obRegexpReplace(re, &m, "v\\1=&", out);
  EXPECT_STREQ(out, "v7=amp_v7.cir");
  obMemFree(re);
  obMemFree(none);
  obDirCachePurge();
}

TEST_F(FileInfoTest, DirWalkStopsAtFirstMatchWithoutFunction) {
  Touch("w/a1");
  Touch("w/a2");
  std::vector<std::string> got;
  // The pattern "A*" finds a1 and a2 because case is ignored. Note the argument order: the user
  // pointer comes second here, ahead of the kind and the function.
  EXPECT_EQ(obDirWalk((At("w") + "/A*").c_str(), &got, OB_KIND_FILE, CollectPath), OB_FOUND);
  EXPECT_EQ(got, (std::vector<std::string>{At("w/a1"), At("w/a2")}));
  EXPECT_EQ(obDirWalk((At("w") + "/a*").c_str(), nullptr, OB_KIND_DIR, nullptr), OB_NOT_FOUND);
  EXPECT_EQ(obDirWalk((At("none") + "/a*").c_str(), nullptr, OB_KIND_ANY, nullptr), OB_NOT_FOUND);
}

TEST_F(FileInfoTest, DirectoryReading) {
  Touch("r/file");
  MkDir("r/dir");
  obDirHandle* h = obOpenDir("r");
  ASSERT_NE(h, nullptr);
  std::set<std::string> names;
  int dirs = 0;
  // The same handle is passed in each time, and null marks the end of the folder.
  while (obDirHandle* e = obReadDir(h)) {
    std::string n = obDirEntryName(e);
    names.insert(n);
    if (n == "dir") dirs += (obDirEntryAttributes(e) & OB_ATTR_DIRECTORY) ? 1 : 0;
    if (n == "file") {
      EXPECT_EQ(obDirEntryAttributes(e) & OB_ATTR_DIRECTORY, 0);
    }
  }
  // Reading a folder directly also delivers "." and "..", which obDirScan leaves out of its
  // counts.
  EXPECT_EQ(names, (std::set<std::string>{".", "..", "dir", "file"}));
  EXPECT_EQ(dirs, 1);
  EXPECT_EQ(obCloseDir(h), 0);

  // A closed handle is refused, not used.
  errno = 0;
  EXPECT_EQ(obReadDir(h), nullptr);
  EXPECT_EQ(errno, EBADF);
  EXPECT_EQ(obCloseDir(h), -1);
  EXPECT_EQ(obDirEntryName(nullptr), nullptr);

  ASSERT_EQ(chdir(At("r").c_str()), 0);
  // An empty name opens the current folder, which is why the test moves into "r" first.
  obDirHandle* cwd = obOpenDir("");
  ASSERT_NE(cwd, nullptr);
  EXPECT_EQ(obCloseDir(cwd), 0);
  // Clears the earlier EBADF, so that ENOENT is known to come from the missing folder.
  errno = 0;
  EXPECT_EQ(obOpenDir(At("missing").c_str()), nullptr);
  EXPECT_EQ(errno, ENOENT);
}

}  // namespace
