// Work-directory search and file-access tests.
#include "ob/obwdir.h"

#include <cstdlib>
#include <cstring>
#include <set>
#include <string>
#include <vector>

#include "files_fixture.h"
#include "ob/obpath.h"

namespace {

class WdirTest : public TempFolderTest {
 protected:
  // The variables are cleared so that a WDIR or KRN_NO_BATCH set in the caller's environment
  // cannot change what the tests find.
  void SetUp() override {
    TempFolderTest::SetUp();
    Env("WDIR", nullptr);
    Env("KRN_NO_BATCH", nullptr);
    Reset();
  }
  void TearDown() override {
    Reset();
    TempFolderTest::TearDown();
  }
  // These settings live in the library and not in the fixture, so they are put back both before
  // and after each test. Otherwise an origin, a remembered folder or a cached answer would leak
  // into the next one.
  static void Reset() {
    obWdirSetSubdir("latest");
    obWdirForgetDir();
    obWsOriginSet(nullptr);
    obFileAccessCache(0);
  }
  // After a miss the returned text is just the name that was asked for, so tests that must tell a
  // hit from a miss also look at rc.
  std::string Find(const char* name, int kind = OB_KIND_FILE, int* rc = nullptr) {
    char out[OB_PATH_BUF];
    int r = obWdirFindFileMode(name, kind, out);
    if (rc) *rc = r;
    return out;
  }
};

// Which copy of "x.ini" is found, with WDIR "a;b", as copies are taken away
// one by one in the order of the search.
TEST_F(WdirTest, SearchOrderAlongWorkFolders) {
  Env("WDIR", (At("a") + ";" + At("b")).c_str());
  // At each place the "latest" subfolder comes before the folder itself, and the current folder
  // comes before those of WDIR.
  const std::vector<std::string> order = {"latest/x.ini", "x.ini",        "a/latest/x.ini",
                                          "a/x.ini",      "b/latest/x.ini", "b/x.ini"};
  for (const std::string& f : order) Touch(f);
  for (const std::string& f : order) {
    int rc = -1;
    EXPECT_EQ(Find("x.ini", OB_KIND_FILE, &rc), At(f));
    EXPECT_EQ(rc, OB_FOUND);
    // Taking away the copy just found makes the next one in the list the first hit: after
    // latest/x.ini is gone, x.ini must be found, and so on down to b/x.ini.
    std::remove(At(f).c_str());
  }
  int rc = -1;
  EXPECT_EQ(Find("x.ini", OB_KIND_FILE, &rc), "x.ini");
  EXPECT_EQ(rc, OB_NOT_FOUND);
}

TEST_F(WdirTest, NameWithFolderIsLookedForBelowEachWorkFolder) {
  Env("WDIR", At("w").c_str());
  Touch("w/latest/sub/m.lib");
  Touch("w/sub/m.lib");
  // "latest" is put between the work folder and the whole name, so w/latest/sub/m.lib wins over
  // w/sub/m.lib.
  EXPECT_EQ(Find("sub/m.lib"), At("w/latest/sub/m.lib"));
  // '\' is read as a separator.
  EXPECT_EQ(Find("sub\\m.lib"), At("w/latest/sub/m.lib"));
  // The name's own "latest" folder comes before the name as given.
  Touch("sub/latest/m.lib");
  // Here "latest" goes between the name's folder and its last part. Both copies below w still
  // exist, so this also shows that the name's own places come before WDIR.
  EXPECT_EQ(Find("sub/m.lib"), At("sub/latest/m.lib"));
}

TEST_F(WdirTest, KindDecidesWhatCounts) {
  Env("WDIR", At("w").c_str());
  MkDir("w/cfg");
  int rc = -1;
  // The same folder is a miss as a file and a hit as a folder or as any kind.
  Find("cfg", OB_KIND_FILE, &rc);
  EXPECT_EQ(rc, OB_NOT_FOUND);
  EXPECT_EQ(Find("cfg", OB_KIND_DIR, &rc), At("w/cfg"));
  EXPECT_EQ(rc, OB_FOUND);
  EXPECT_EQ(Find("cfg", OB_KIND_ANY, &rc), At("w/cfg"));
}

TEST_F(WdirTest, NotFoundLeavesTheNameUnchanged) {
  int rc = -1;
  EXPECT_EQ(Find("nothere.ini", OB_KIND_FILE, &rc), "nothere.ini");
  EXPECT_EQ(rc, OB_NOT_FOUND);
  char out[OB_PATH_BUF];
  // The search reads '\' as a separator, but after a miss the caller gets the original spelling
  // back, not the converted one.
  EXPECT_EQ(obWdirFindFile("dir\\nothere.ini", out), OB_NOT_FOUND);
  EXPECT_STREQ(out, "dir\\nothere.ini");
}

// An absolute name is tried only where it points. State bits of 0 mark an entry that no search has
// looked at yet.
TEST_F(WdirTest, AbsoluteNameIsNotLookedForAlongWorkFolders) {
  Env("WDIR", At("w").c_str());
  MkDir("w");
  int rc = -1;
  std::string name = At("gone/x.ini");
  EXPECT_EQ(Find(name.c_str(), OB_KIND_FILE, &rc), name);
  EXPECT_EQ(rc, OB_NOT_FOUND);
  // The work folders were not even examined.
  for (obWdirElement* e = obWdirList(); e; e = e->next)
    EXPECT_EQ(e->flags & OB_WDIR_STATE_MASK, 0) << e->dir;
}

TEST_F(WdirTest, MissingWorkFolderIsExaminedOnce) {
  Env("WDIR", (At("late") + ";" + At("b")).c_str());
  Touch("b/y.txt");
  // This search passes late's two entries first and marks them as missing, which the flags below
  // show.
  EXPECT_EQ(Find("y.txt"), At("b/y.txt"));
  obWdirElement* e = obWdirList();
  ASSERT_NE(e, nullptr);
  EXPECT_EQ(std::string(e->dir), At("late/latest/"));
  EXPECT_EQ(e->flags, OB_WDIR_SUBDIR | OB_WDIR_MISSING);
  EXPECT_EQ(e->next->flags, OB_WDIR_MISSING);
  // The folder appearing later is not looked at again...
  Touch("late/y.txt");
  // The file now exists in a folder that stands earlier in WDIR, yet b still wins because the
  // missing mark is trusted without another look.
  EXPECT_EQ(Find("y.txt"), At("b/y.txt"));
  // ...until the list is built anew.
  obWdirReset();
  EXPECT_EQ(Find("y.txt"), At("late/y.txt"));
}

TEST_F(WdirTest, ListHoldsSubfolderEntryBeforeEachElement) {
  // Empty elements at the start, in the middle and at the end add no entries, and '\' is turned
  // into '/'.
  Env("WDIR", ";a;;b\\c;");
  std::vector<std::pair<std::string, int>> got;
  for (obWdirElement* e = obWdirList(); e; e = e->next) got.emplace_back(e->dir, e->flags);
  std::vector<std::pair<std::string, int>> want = {
      {"a/latest/", OB_WDIR_SUBDIR}, {"a", 0}, {"b/c/latest/", OB_WDIR_SUBDIR}, {"b/c", 0}};
  // The plain entries have flags of 0 because building the list does not examine the folders. Only
  // the subfolder entries end with a slash.
  EXPECT_EQ(got, want);
}

TEST_F(WdirTest, OriginAndRememberedFoldersComeAfterTheNameAndAroundWdir) {
  Env("WDIR", At("w").c_str());
  Touch("o/n.txt");
  Touch("w/n.txt");
  Touch("r/n.txt");
  Touch("r/marker");
  ASSERT_EQ(obWsOriginSet(At("o").c_str()), OB_FOUND);
  // With the same file in all three folders, the origin wins first, then WDIR, and the remembered
  // folder comes last.
  EXPECT_EQ(Find("n.txt"), At("o/n.txt"));
  obWsOriginSet(nullptr);
  EXPECT_EQ(Find("n.txt"), At("w/n.txt"));
  // A path to an existing file is given, and its folder is what is kept, with a slash at the end.
  ASSERT_EQ(obWdirRemember(At("r/marker").c_str()), 1);
  EXPECT_STREQ(obWdirRemembered(), (At("r") + "/").c_str());
  std::remove(At("w/n.txt").c_str());
  EXPECT_EQ(Find("n.txt"), At("r/n.txt"));
  // A failed call also drops the folder remembered before, so the result is null and not r.
  EXPECT_EQ(obWdirRemember(At("r/none").c_str()), 0);
  EXPECT_EQ(obWdirRemembered(), nullptr);
  EXPECT_EQ(obWsOriginSet(std::string(300, 'o').c_str()), OB_NO_ACCESS);
}

TEST_F(WdirTest, NameFoundIgnoringCaseGivesTheRealPath) {
  Env("WDIR", At("w").c_str());
  Touch("w/Sym/Models_Info.xml");
  // Case is ignored for the folder as well as the file, and the result has the spelling found on
  // disk, not the one asked for.
  EXPECT_EQ(Find("sym/models_info.xml"), At("w/Sym/Models_Info.xml"));
  // An exact match wins.
  Touch("w/sym/models_info.xml");
  EXPECT_EQ(Find("sym/models_info.xml"), At("w/sym/models_info.xml"));
}

TEST_F(WdirTest, FindOnPathTriesEachElement) {
  Touch("p2/tool");
  MkDir("p1");
  // p1 exists but has no tool, and the empty element after it must not end the walk before p2.
  Env("PATH", (At("p1") + "::" + At("p2")).c_str());
  char out[OB_PATH_BUF];
  EXPECT_EQ(obFindOnPath("tool", out), OB_FOUND);
  EXPECT_STREQ(out, At("p2/tool").c_str());
  EXPECT_EQ(obFindOnPath("nope", out), OB_NOT_FOUND);
  Env("PATH", nullptr);
  // An unset PATH is told apart from a PATH on which the tool is not found.
  EXPECT_EQ(obFindOnPath("tool", out), OB_NO_ACCESS);
}

TEST_F(WdirTest, FileAccessKindsWildcardsAndCache) {
  Touch("f.txt");
  MkDir("d");
  EXPECT_EQ(obFileAccess("f.txt", OB_KIND_FILE), OB_FOUND);
  EXPECT_EQ(obFileAccess("f.txt", OB_KIND_DIR), OB_NOT_FOUND);
  EXPECT_EQ(obFileAccess("d", OB_KIND_DIR), OB_FOUND);
  EXPECT_EQ(obFileAccess("d", OB_KIND_ANY), OB_FOUND);
  // Both patterns would match f.txt, but wildcards are not expanded here.
  EXPECT_EQ(obFileAccess("f.tx?", OB_KIND_FILE), OB_NOT_FOUND);
  EXPECT_EQ(obFileAccess("*.txt", OB_KIND_ANY), OB_NOT_FOUND);

  ASSERT_EQ(obFileAccessCache(1), 1);
  EXPECT_EQ(obFileAccess("late.txt", OB_KIND_FILE), OB_NOT_FOUND);
  Touch("late.txt");
  EXPECT_EQ(obFileAccess("late.txt", OB_KIND_FILE), OB_NOT_FOUND);  // answered by the cache
  // The kind asked for is part of what is remembered.
  EXPECT_EQ(obFileAccess("d", OB_KIND_FILE), OB_NOT_FOUND);
  EXPECT_EQ(obFileAccess("d", OB_KIND_DIR), OB_FOUND);
  EXPECT_EQ(obFileAccess("d", OB_KIND_ANY), OB_FOUND);
  // Turning the cache off makes the next call look at the disk again, so late.txt is now found.
  obFileAccessCache(0);
  EXPECT_EQ(obFileAccess("late.txt", OB_KIND_FILE), OB_FOUND);

  obFileAccessCacheEnable();
  EXPECT_EQ(obFileAccess("later.txt", OB_KIND_FILE), OB_NOT_FOUND);
  Touch("later.txt");
  EXPECT_EQ(obFileAccess("later.txt", OB_KIND_FILE), OB_NOT_FOUND);
  obFileAccessCache(0);

  // With this variable set the cache refuses to be turned on and returns 0, so a file created
  // after a miss is seen at once.
  Env("KRN_NO_BATCH", "1");
  EXPECT_EQ(obFileAccessCache(1), 0);
  EXPECT_EQ(obFileAccess("soon.txt", OB_KIND_FILE), OB_NOT_FOUND);
  Touch("soon.txt");
  EXPECT_EQ(obFileAccess("soon.txt", OB_KIND_FILE), OB_FOUND);
}

TEST_F(WdirTest, EnumerationCoversThePlainWorkFolders) {
  Env("WDIR", (At("a") + ";" + At("b")).c_str());
  Touch("a/one.cfg");
  // This file must not be listed, as the walk leaves out the "latest" entries of the list.
  Touch("a/latest/skipped.cfg");
  Touch("b/two.cfg");
  Touch("b/three.txt");
  MkDir("b/sub");
  // The order within a folder is not fixed, so the paths are collected in a set.
  std::set<std::string> files;
  for (char* p = obWdirEnumNext(OB_ENUM_START, OB_KIND_FILE); p;
       p = obWdirEnumNext(OB_ENUM_NEXT, OB_KIND_FILE)) {
    files.insert(p);
    // Each path from obWdirEnumNext belongs to the caller and has to be freed, unlike those of the
    // static variant below.
    std::free(p);
  }
  EXPECT_EQ(files, (std::set<std::string>{At("a/one.cfg"), At("b/two.cfg"), At("b/three.txt")}));

  const char* dir = obWdirEnumNextStatic(OB_ENUM_START, OB_KIND_DIR);
  ASSERT_NE(dir, nullptr);
  // As a folder, "latest" is listed like any other, and it is the only one in a, which makes it
  // the first result.
  EXPECT_EQ(std::string(dir), At("a/latest"));
  // Dropping ends the walk, so the next call returns null although b/sub has not been listed yet.
  EXPECT_EQ(obWdirEnumNext(OB_ENUM_DROP, OB_KIND_DIR), nullptr);
  EXPECT_EQ(obWdirEnumNext(OB_ENUM_NEXT, OB_KIND_DIR), nullptr);

  std::set<std::string> named;
  // The pattern is matched without regard to case, so "*.CFG" takes one.cfg and two.cfg.
  for (const char* p = obWdirFindNextNamed("*.CFG", OB_ENUM_START, OB_KIND_FILE); p;
       p = obWdirFindNextNamed("*.CFG", OB_ENUM_NEXT, OB_KIND_FILE))
    named.insert(p);
  EXPECT_EQ(named, (std::set<std::string>{At("a/one.cfg"), At("b/two.cfg")}));
}

TEST_F(WdirTest, CandidateWalkStopsAtZero) {
  Env("WDIR", "a;b");
  std::vector<std::string> seen;
  auto collect = [](void* user, const char* dir) {
    auto* v = static_cast<std::vector<std::string>*>(user);
    v->push_back(dir);
    // The size is taken after the push: 1, 2 and 3 continue, and 4 returns 0. The walk therefore
    // stops after "a" and never reaches the entries of b.
    return v->size() < 4 ? 1 : 0;
  };
  EXPECT_EQ(obWdirForEachCandidate(collect, &seen), 0);
  EXPECT_EQ(seen, (std::vector<std::string>{"latest", ".", "a/latest/", "a"}));
  // Without this the size would already be above 3, and the callback would stop the next walk at
  // its first folder.
  seen.clear();
  // This walk covers only the folders named in WDIR. Two entries stay below the limit of 4, so it
  // runs to its end and returns 1.
  EXPECT_EQ(obWdirForEachUser(collect, &seen), 1);
  EXPECT_EQ(seen, (std::vector<std::string>{"a", "b"}));
}

}  // namespace
