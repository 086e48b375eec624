// Path building, splitting and expansion.
#include "ob/obpath.h"

#include <cstring>
#include <string>

#include "files_fixture.h"
#include "ob/obsys.h"

namespace {

// One row holds an input path and the parts expected from it. The drive has no column because
// every row expects it to be empty.
struct SplitCase {
  const char* path;
  const char* dir;
  const char* base;
  const char* ext;
};

// The directory keeps its closing separator and backslashes come out as '/'. The extension starts
// after the last dot, so "name.tar.gz" gives "name.tar" and "gz", while a leading dot, as in
// ".profile", starts no extension. The http row expects a directory without the closing separator.
TEST(PathSplit, Parts) {
  const SplitCase cases[] = {
      {"/dir/sub/name.tar.gz", "/dir/sub/", "name.tar", "gz"},
      {"\\dir\\sub\\name.tar.gz", "/dir/sub/", "name.tar", "gz"},
      {"C:\\w\\a.txt", "C:/w/", "a", "txt"},  // a drive prefix is plain text
      {".profile", "", ".profile", ""},
      {"..", "", "..", ""},
      {"d/.", "d/", ".", ""},
      {"name", "", "name", ""},
      {"name.", "", "name", ""},
      {"dir/", "dir/", "", ""},
      {"", "", "", ""},
      {"http://host/a/b.html", "http://host/a", "b", "html"},
  };
  for (const SplitCase& c : cases) {
    // The drive starts as "?" so that the check for "" proves the call wrote to it.
    char drive[OB_PATH_BUF] = "?", dir[OB_PATH_BUF], base[OB_PATH_BUF], ext[OB_PATH_BUF],
         nameExt[OB_PATH_BUF];
    // A failed call may leave the other buffers unset, so the test stops here instead of comparing
    // them.
    ASSERT_EQ(obPathSplitFull(c.path, drive, dir, base, ext, nameExt), OB_FOUND) << c.path;
    EXPECT_STREQ(drive, "") << c.path;
    EXPECT_STREQ(dir, c.dir) << c.path;
    EXPECT_STREQ(base, c.base) << c.path;
    EXPECT_STREQ(ext, c.ext) << c.path;
  }
  // 254 characters is the longest path accepted; 255 is refused even when no part is asked for.
  // Null outputs are skipped.
  EXPECT_EQ(obPathSplit(std::string(254, 'a').c_str(), nullptr, nullptr, nullptr, nullptr),
            OB_FOUND);
  EXPECT_EQ(obPathSplit(std::string(255, 'a').c_str(), nullptr, nullptr, nullptr, nullptr),
            OB_BAD_PATH);
  char nameExt[OB_PATH_BUF];
  EXPECT_EQ(obPathNameExt("a/b/c.d", nullptr, nullptr, nameExt), OB_FOUND);
  EXPECT_STREQ(nameExt, "c.d");
}

TEST(PathBuild, JoinsTrimmedParts) {
  char out[OB_PATH_BUF];
  ASSERT_EQ(obPathBuild(out, nullptr, "work", "a", "txt"), OB_FOUND);
  EXPECT_STREQ(out, "work/a.txt");
  // Blanks around each part are trimmed, an empty drive counts like a null one, and an empty
  // extension adds no dot.
  ASSERT_EQ(obPathBuild(out, "", " /w\\x ", " b ", ""), OB_FOUND);
  EXPECT_STREQ(out, "/w/x/b");
  ASSERT_EQ(obPathBuild(out, nullptr, "dir", "", "txt"), OB_FOUND);
  EXPECT_STREQ(out, "dir/");  // no base name: the extension is left out
  // The drive gets a colon but no separator, so a relative directory stays relative to that drive.
  ASSERT_EQ(obPathBuild(out, "C", "work", "a", "txt"), OB_FOUND);
  EXPECT_STREQ(out, "C:work/a.txt");

  // 250 characters, a separator, "base" and ".e" make 257, which is too long. The refused call
  // must leave the output as it was.
  std::strcpy(out, "untouched");
  EXPECT_EQ(obPathBuild(out, nullptr, std::string(250, 'd').c_str(), "base", "e"), OB_BAD_PATH);
  EXPECT_STREQ(out, "untouched");
}

// The result ends in exactly one separator. An empty folder gets none in front, since "/x/" would
// turn a relative path into an absolute one.
TEST(PathAppend, AddsSeparators) {
  char dir[OB_PATH_BUF] = "/proj";
  ASSERT_EQ(obPathAppend(dir, "latest"), OB_FOUND);
  EXPECT_STREQ(dir, "/proj/latest/");
  ASSERT_EQ(obPathAppend(dir, ""), OB_FOUND);
  EXPECT_STREQ(dir, "/proj/latest/");
  char empty[OB_PATH_BUF] = "";
  ASSERT_EQ(obPathAppend(empty, "x"), OB_FOUND);
  EXPECT_STREQ(empty, "x/");
  char longDir[OB_PATH_BUF];
  std::strcpy(longDir, std::string(250, 'd').c_str());
  EXPECT_EQ(obPathAppend(longDir, "latest"), OB_BAD_PATH);
}

// The base is changed in place, hence the writable copy in the loop. A ".." at the root stays
// there, so "/" with "../../a" gives "/a", and a closing separator in the second part is kept.
TEST(PathResolveDots, Components) {
  struct {
    const char* base;
    const char* rel;
    const char* want;
  } cases[] = {
      {"/w/", "a/./b", "/w/a/b"},   {"/w/", "a/../b/", "/w/b/"},  {"/w/x/", "..", "/w/"},
      {"/", "../../a", "/a"},       {"/w/", "", "/w/"},           {"/w/", "a\\b", "/w/a/b"},
  };
  for (const auto& c : cases) {
    char base[OB_PATH_BUF];
    std::strcpy(base, c.base);
    ASSERT_EQ(obPathResolveDots(base, c.rel), OB_FOUND) << c.rel;
    EXPECT_STREQ(base, c.want) << c.base << " + " << c.rel;
  }
}

class PathExpandTest : public TempFolderTest {};

TEST_F(PathExpandTest, HomeCurrentFolderAndDots) {
  char out[OB_PATH_BUF];
  // HOME ends in a separator here: "~" keeps it, and "~/x" must not double it.
  Env("HOME", "/home/u/");
  ASSERT_EQ(obPathExpand("~", out), OB_FOUND);
  EXPECT_STREQ(out, "/home/u/");
  ASSERT_EQ(obPathExpand("~/x/../y.txt", out), OB_FOUND);
  EXPECT_STREQ(out, "/home/u/y.txt");
  ASSERT_EQ(obPathExpand("~\\f", out), OB_FOUND);
  EXPECT_STREQ(out, "/home/u/f");
  // A tilde counts as the home folder only when it stands alone or before a separator.
  EXPECT_EQ(obPathExpand("~x", out), OB_BAD_PATH);
  Env("HOME", nullptr);
  EXPECT_EQ(obPathExpand("~", out), OB_NOT_FOUND);

  ASSERT_EQ(obPathExpand("a\\..\\b.txt", out), OB_FOUND);
  EXPECT_EQ(std::string(out), At("b.txt"));
  // Expansion keeps the closing dot that splitting drops.
  ASSERT_EQ(obPathExpand("name.", out), OB_FOUND);
  EXPECT_EQ(std::string(out), At("name."));
  ASSERT_EQ(obPathExpand("/x/./y/..", out), OB_FOUND);
  EXPECT_STREQ(out, "/x/");
  // An http path comes back unchanged, backslashes included.
  ASSERT_EQ(obPathExpand("http:\\\\h\\p", out), OB_FOUND);
  EXPECT_STREQ(out, "http:\\\\h\\p");
  EXPECT_EQ(obPathExpand(nullptr, out), OB_BAD_PATH);
  EXPECT_EQ(obPathExpand(std::string(255, 'a').c_str(), out), OB_BAD_PATH);
}

// These calls rewrite the caller's buffer. Unlike obPathExpand, which gives "/x/" for "/x/./y/..",
// obPathCanonical leaves no separator after a closing "..".
TEST_F(PathExpandTest, CanonicalAndRelative) {
  char path[OB_PATH_BUF] = "sub/./f";
  ASSERT_EQ(obPathCanonical(path), OB_FOUND);
  EXPECT_EQ(std::string(path), At("sub/f"));
  std::strcpy(path, "sub/..");
  ASSERT_EQ(obPathCanonical(path), OB_FOUND);
  EXPECT_EQ(std::string(path), root_);  // no separator that was not given
  std::strcpy(path, "sub/");
  ASSERT_EQ(obPathCanonical(path), OB_FOUND);
  EXPECT_EQ(std::string(path), At("sub/"));

  std::strcpy(path, (root_ + "/sub/f").c_str());
  ASSERT_EQ(obPathRelative(path), OB_FOUND);
  EXPECT_STREQ(path, "sub/f");
  // A path outside the current folder stays absolute.
  std::strcpy(path, "/elsewhere/f");
  ASSERT_EQ(obPathRelative(path), OB_FOUND);
  EXPECT_STREQ(path, "/elsewhere/f");
  char out[OB_PATH_BUF];
  ASSERT_EQ(obPathRelativeCopy("./a/../b", out), OB_FOUND);
  EXPECT_STREQ(out, "b");
}

TEST_F(PathExpandTest, BatchCacheAnswersFromTheFirstExpansion) {
  // The variable may be inherited from the shell and would keep batch mode off, so it is removed
  // first.
  Env("KRN_NO_BATCH", nullptr);
  MkDir("one");
  MkDir("two");
  ASSERT_EQ(obPathExpandBatch(1), 1);
  ASSERT_EQ(chdir(At("one").c_str()), 0);
  char path[OB_PATH_BUF] = "f";
  ASSERT_EQ(obPathCanonical(path), OB_FOUND);
  EXPECT_EQ(std::string(path), At("one/f"));
  ASSERT_EQ(chdir(At("two").c_str()), 0);
  std::strcpy(path, "f");
  ASSERT_EQ(obPathCanonical(path), OB_FOUND);
  EXPECT_EQ(std::string(path), At("one/f"));  // cached
  // "F" has no cached answer, so it is expanded in the present folder. This also shows that the
  // second chdir took effect while "f" still gave the old one.
  std::strcpy(path, "F");
  ASSERT_EQ(obPathCanonical(path), OB_FOUND);
  EXPECT_EQ(std::string(path), At("two/F"));  // names differ by case
  obPathExpandBatch(0);
  std::strcpy(path, "f");
  ASSERT_EQ(obPathCanonical(path), OB_FOUND);
  EXPECT_EQ(std::string(path), At("two/f"));

  Env("KRN_NO_BATCH", "");
  EXPECT_EQ(obPathExpandBatch(1), 0);
}

TEST_F(PathExpandTest, EnvironmentValuesOfAnyLength) {
  std::string big(20000, 'v');
  Env("OB_TEST_BIG", big.c_str());
  const char* v = obGetEnv("OB_TEST_BIG");
  ASSERT_NE(v, nullptr);
  EXPECT_EQ(std::string(v), big);
  Env("OB_TEST_BIG", nullptr);
  EXPECT_EQ(obGetEnv("OB_TEST_BIG"), nullptr);

  // A value longer than the buffer is cut to OB_ENV_BUF - 1 characters and still reported as
  // OB_FOUND, so the result code does not tell the caller about the cut.
  std::string huge(40000, 'h');
  Env("OB_TEST_HUGE", huge.c_str());
  std::string buf(OB_ENV_BUF, '\0');
  ASSERT_EQ(obGetEnvCopy("OB_TEST_HUGE", buf.data()), OB_FOUND);
  EXPECT_EQ(std::strlen(buf.c_str()), OB_ENV_BUF - 1);
  EXPECT_EQ(obGetEnvCopy("OB_TEST_UNSET_NAME", buf.data()), OB_NOT_FOUND);
}

TEST(ProgramBanner, NameVersionAndProductLine) {
  char out[OB_BANNER_BUF];
  obProgramBanner(out, "simwire", "7.0");
  // rfind with position 0 matches only at the start, which makes this a prefix test.
  EXPECT_EQ(std::string(out).rfind("simwire - V7.0; ", 0), 0u);
  EXPECT_GT(std::strlen(out), std::strlen("simwire - V7.0; "));
  // Building the banner also records the program name and the whole banner for later calls.
  EXPECT_STREQ(obProgramName(), "simwire");
  EXPECT_STREQ(obProgramIdent(), out);
}

}  // namespace
