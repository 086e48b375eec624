/*
 * Checks path handling in which both kinds of slash separate elements and a drive letter is
 * ordinary text. A table takes Path apart into its pieces, and further tests cover the helpers
 * that work on plain strings, some of which convert backslashes while others return the text as
 * given. Resolving and searching are tested in a fixture with real folders, because their results
 * depend on what exists on disk.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "cpp/files.h"
#include "cpp/path.h"
#include "testkit/test_files.h"

namespace {

namespace fs = std::filesystem;
using cpp::Path;

TEST(PathType, PartsInGenericForm) {
  // The first field is the input; every other field is what one accessor must return for it.
  struct Row {
    std::string text, generic, rootName, rootDir, relative, parent, leaf, stem, extension;
  };
  // With no drive concept, "C:/p/doc.sym" has no root name and counts as relative. A trailing
  // slash yields the leaf "." and a parent without the slash, so "/p/sub/" gives "/p/sub". A
  // server name is a root name, and when it stands alone it is its own leaf.
  const Row rows[] = {
      {"C:\\p\\doc.sym", "C:/p/doc.sym", "", "", "C:/p/doc.sym", "C:/p", "doc.sym", "doc", ".sym"},
      {"/p/sub/", "/p/sub/", "", "/", "p/sub/", "/p/sub", ".", ".", ""},
      {"/a", "/a", "", "/", "a", "/", "a", "a", ""},
      {"/", "/", "", "/", "", "", "/", "/", ""},
      {"a", "a", "", "", "a", "", "a", "a", ""},
      {"a//b", "a//b", "", "", "a//b", "a", "b", "b", ""},
      {"\\\\srv\\share\\f.x.y", "//srv/share/f.x.y", "//srv", "/", "share/f.x.y", "//srv/share", "f.x.y", "f.x", ".y"},
      {"//srv/share", "//srv/share", "//srv", "/", "share", "//srv/", "share", "share", ""},
      {"//srv", "//srv", "//srv", "", "", "", "//srv", "//srv", ""},
      {"", "", "", "", "", "", "", "", ""},
  };
  for (const Row& row : rows) {
    const Path path(row.text);
    // Names the input in a failure message, since all rows share the same checks.
    SCOPED_TRACE(row.text);
    EXPECT_EQ(path.string(), row.generic);
    EXPECT_EQ(path.RootName(), row.rootName);
    EXPECT_EQ(path.RootDirectory(), row.rootDir);
    EXPECT_EQ(path.RelativePath(), row.relative);
    EXPECT_EQ(path.ParentPath().string(), row.parent);
    EXPECT_EQ(path.Leaf(), row.leaf);
    EXPECT_EQ(path.Stem(), row.stem);
    EXPECT_EQ(path.Extension(), row.extension);
  }
  // Joining leaves one slash between the sides and none next to an empty side. A right side with a
  // leading slash is appended, whereas std::filesystem would let it replace the left side.
  EXPECT_EQ((Path("a") / "b").string(), "a/b");
  EXPECT_EQ((Path("a/") / "/b").string(), "a/b");
  EXPECT_EQ((Path("") / "b").string(), "b");
  EXPECT_EQ((Path("a") / "").string(), "a");
  EXPECT_EQ((Path("a") / "b\\c").string(), "a/b/c");
  // The root and the empty pieces between slashes are dropped.
  EXPECT_EQ(Path("/x//y/").Elements(), (std::vector<std::string>{"x", "y"}));
}

TEST(PathTexts, ExtensionsLookAtTheWholeTextOrTheLeaf) {
  // The dot sits in a folder name on purpose. StripExtension and GetExtension cut at the last dot
  // of the whole text, giving "/work/v1" and "2/file"; GetPathExtension and GetFileStem look only
  // at the leaf "file".
  const std::string dotted = "/work/v1.2/file";
  EXPECT_EQ(cpp::StripExtension(dotted), "/work/v1");
  EXPECT_EQ(cpp::GetExtension(dotted), "2/file");
  EXPECT_EQ(cpp::GetDottedExtension("a.b.sym"), ".sym");
  EXPECT_EQ(cpp::GetDottedExtension("ab"), "");
  EXPECT_EQ(cpp::GetPathExtension(dotted), "");
  EXPECT_EQ(cpp::GetFileStem(dotted), "file");
  EXPECT_EQ(cpp::GetPathExtension("/work/and2.1"), "1");
  EXPECT_EQ(cpp::ChangeExtension("file.txt", "sym"), "file.sym");
  EXPECT_EQ(cpp::ChangeExtension("file.txt", ".sym"), "file.sym");
  // An empty extension removes the dot as well.
  EXPECT_EQ(cpp::ChangeExtension("file.txt", ""), "file");
  EXPECT_EQ(cpp::EnsureTrailingSlash(""), "/");
  // A forward slash is added whatever the rest uses, and an existing backslash already counts as
  // the ending.
  EXPECT_EQ(cpp::EnsureTrailingSlash("C:\\dir"), "C:\\dir/");
  EXPECT_EQ(cpp::EnsureTrailingSlash("C:\\dir\\"), "C:\\dir\\");
  EXPECT_EQ(cpp::ToBackslashes("a/b"), "a\\b");
  EXPECT_EQ(cpp::ToForwardSlashes("a\\b"), "a/b");
  EXPECT_EQ(cpp::AddExtensionIfNone("/p/f", "sym").string(), "/p/f.sym");
  EXPECT_EQ(cpp::AddExtensionIfNone("/p.d/f", "sym").string(), "/p.d/f");  // a '.' in a folder counts
  // The surrounding quotes must go first, or the closing one would stay on the leaf.
  EXPECT_EQ(cpp::GetLeafName("\"C:\\a\\b.sym\""), "b.sym");
  EXPECT_EQ(cpp::GetLeafStem("C:\\a\\b.x.sym"), "b.x");
  EXPECT_EQ(cpp::GetParentDir("\\p\\q\\f"), "/p/q");
  EXPECT_EQ(cpp::GetDirWithSlash("\\p\\q\\f"), "/p/q/");
  // Without a folder the result is empty rather than "/", so putting it before a leaf keeps the
  // path relative.
  EXPECT_EQ(cpp::GetDirWithSlash("f"), "");
}

TEST(PathTexts, AbsoluteCompleteAndValid) {
  EXPECT_TRUE(cpp::IsAbsolutePath("/dir"));
  EXPECT_TRUE(cpp::IsAbsolutePath("\\\\server\\share"));
  EXPECT_TRUE(cpp::IsAbsolutePath("//server"));
  EXPECT_FALSE(cpp::IsAbsolutePath("C:x"));
  EXPECT_FALSE(cpp::IsAbsolutePath("C:\\x"));  // a drive is plain text here
  EXPECT_FALSE(cpp::IsAbsolutePath(""));
  EXPECT_TRUE(cpp::IsCompletePath("/dir"));
  EXPECT_TRUE(cpp::IsCompletePath("\\\\server\\share\\x"));
  // Absolute but not complete: there is a root name but no root directory after it.
  EXPECT_FALSE(cpp::IsCompletePath("//server"));
  EXPECT_FALSE(cpp::IsCompletePath("C:/dir"));
  EXPECT_FALSE(cpp::IsCompletePath("dir"));

  for (const char* good : {"a", "/", "\\", "C:", "\\\\", "C:\\dir\\file.txt", "\\\\srv\\share\\f", "dir/sub",
                           "dir/", "a//b"})
    EXPECT_TRUE(cpp::IsValidPath(good)) << good;
  // A colon is accepted only as the second character, so "C:" passes while "ab:c" and the later
  // colon in "C:\x:y" fail. A single digit or dot is refused although a single letter is accepted.
  for (const char* bad : {"", "1", ".", "ab:c", "C:\\x?y", "a*b", "a\"b", "a|b", "a<b", "a\tb", "C:\\x:y"})
    EXPECT_FALSE(cpp::IsValidPath(bad)) << bad;
  EXPECT_FALSE(cpp::IsValidFileName("a/b"));
  EXPECT_TRUE(cpp::IsValidFileName("a b.sym"));
  EXPECT_FALSE(cpp::IsValidFileNameChar('|'));
  // The character test lets a tab through, while IsValidPath refuses one, so the two do not agree
  // on every character.
  EXPECT_TRUE(cpp::IsValidFileNameChar('\t'));
  EXPECT_TRUE(cpp::StartsWithDotDot("..\\x"));
  EXPECT_FALSE(cpp::StartsWithDotDot("."));
}

TEST(PathTexts, ComparingPoppingAndClimbing) {
  EXPECT_TRUE(cpp::PathsEqual("C:\\Dir/File", "c:/dir\\file"));
  EXPECT_TRUE(cpp::PathsDiffer("a/b", "a/bc"));
  EXPECT_TRUE(cpp::PathCharEqual('/', '\\'));
  // The element is returned and removed from the argument together with its separator, so repeated
  // calls walk through the path until the text is empty.
  std::string text = "a\\b/c";
  EXPECT_EQ(cpp::PopFirstElement(text), "a");
  EXPECT_EQ(text, "b/c");
  std::string last = "c";
  EXPECT_EQ(cpp::PopFirstElement(last), "c");
  EXPECT_EQ(last, "");
  // One step up for each element plus one more: none gives a single "../" and "a/b" gives three.
  EXPECT_EQ(cpp::UpLevels(""), "../");
  EXPECT_EQ(cpp::UpLevels("a/b"), "../../../");
  EXPECT_EQ(cpp::UpLevels("a//b"), "../../");  // an empty element ends the count
}

TEST(NormalForms, UnquotedGenericAndUnchangedOtherwise) {
  EXPECT_EQ(cpp::NormalizePath("\"C:\\My Work\\a.sym\"").string(), "C:/My Work/a.sym");
  // A null pointer gives an empty path, just as empty text does.
  EXPECT_EQ(cpp::NormalizePath(static_cast<const char*>(nullptr)).string(), "");
  EXPECT_EQ(cpp::NormalizePath("").string(), "");
  EXPECT_EQ(cpp::NormalizeNativePath("\\x\\y"), "/x/y");
  // Long and short forms come back as given; neither name is expanded or abbreviated.
  EXPECT_EQ(cpp::ToLongPath("/x/PROGRA~1").string(), "/x/PROGRA~1");
  EXPECT_EQ(cpp::GetShortPathName("/x/Program Files"), "/x/Program Files");
  // Each forbidden character becomes one underscore, while separators survive and turn into
  // forward slashes.
  EXPECT_EQ(cpp::MakeValidPath("/a:b/c?d\\e*f").string(), "/a_b/c_d/e_f");
  EXPECT_EQ(cpp::MakeValidPath("x<y").string(), "x_y");
  const std::vector<Path> list = cpp::NormalizePathList({"\"a\\b\"", "c"});
  EXPECT_EQ(cpp::ToStringList(list), (std::vector<std::string>{"a/b", "c"}));
  EXPECT_EQ(cpp::ToNativePathList(list), (std::vector<std::string>{"a/b", "c"}));
}

// The Windows examples of resolving and relativising, in a fresh folder that
// stands for C:\ (with "p" in it).
class Resolving : public ::testing::Test {
 protected:
  void SetUp() override {
    root_ = testkit::FreshTestFolder("util_path").string();
    fs::create_directories(root_ + "/p");
    // Only the folder "p" is created, not the file doc.sym. The backslashes mixed into the base
    // let the tests show that results come out with forward slashes.
    base_ = root_ + "\\p\\doc.sym";
  }
  // Removes everything below the folder, including files that a test has written.
  void TearDown() override { fs::remove_all(root_); }
  std::string root_;
  std::string base_;
};

TEST_F(Resolving, AgainstTheFolderOfABaseFile) {
  EXPECT_EQ(cpp::ResolvePath(".\\sub\\f.sym", base_), root_ + "/p/sub/f.sym");
  EXPECT_EQ(cpp::ResolvePath("..\\lib\\f.sym", base_), root_ + "/lib/f.sym");
  // There are more steps up than the test folder has levels, and the surplus is dropped at the
  // root. A much deeper temporary folder would break this expectation.
  EXPECT_EQ(cpp::ResolvePath("..\\..\\..\\..\\..\\..\\..\\..\\..\\..\\x", base_), "/x");
  EXPECT_EQ(cpp::ResolvePath("sub\\f.sym", base_), root_ + "/p/sub/f.sym");
  EXPECT_EQ(cpp::ResolvePath("/other/f.sym", base_), "/other/f.sym");
  EXPECT_EQ(cpp::ResolvePath("\\other\\f.sym", base_), "\\other\\f.sym");  // unchanged
  // The folder of a base file that does not exist is completed from its parent.
  EXPECT_EQ(cpp::ResolvePath(".\\f.sym", root_ + "/gone/doc.sym"), root_ + "/f.sym");
}

TEST_F(Resolving, RelativeToTheFolderOfABaseFile) {
  EXPECT_EQ(cpp::MakeRelativePath(root_ + "\\p\\sub\\f.sym", base_, false), "./sub/f.sym");
  EXPECT_EQ(cpp::MakeRelativePath(root_ + "\\q\\f.sym", base_, false), "../q/f.sym");
  // With true, a path that would need to climb out of the base folder is returned as given,
  // backslashes included.
  EXPECT_EQ(cpp::MakeRelativePath(root_ + "\\q\\f.sym", base_, true), root_ + "\\q\\f.sym");
  // The base file's own folder is written as "./", not as empty text.
  EXPECT_EQ(cpp::MakeRelativePath(root_ + "/p", base_, false), "./");
  EXPECT_EQ(cpp::MakeRelativePath("//srv/share/f", base_, false), "//srv/share/f");  // another root
  EXPECT_EQ(cpp::MakeRelativePath("rel/f", base_, false), "rel/f");
  EXPECT_EQ(cpp::MakeRelativePath("", base_, false), "");
  cpp::Path relative;
  // Here both arguments are folders: the first is the start and the second the target, so two
  // levels up lead from /a/b/c to /a.
  EXPECT_TRUE(cpp::ComputeRelativePath("/a/b/c", "/a", relative, false));
  EXPECT_EQ(relative.string(), "../../");
  cpp::Path other;
  // A relative start has no common root with the target, so the call reports false and hands back
  // the target itself.
  EXPECT_FALSE(cpp::ComputeRelativePath("a/b", "/a", other, false));
  EXPECT_EQ(other.string(), "/a");
}

TEST_F(Resolving, CompletingAndFindingInFolders) {
  EXPECT_EQ(cpp::CompleteFrom("/abs", root_).string(), "/abs");
  EXPECT_EQ(cpp::CompleteFrom("f", root_ + "/p").string(), root_ + "/p/f");
  // doc.sym is not an existing folder, so its parent is used; "p" in the check before exists and
  // is used itself.
  EXPECT_EQ(cpp::CompleteFrom("f", root_ + "/p/doc.sym").string(), root_ + "/p/f");
  // The file has to exist before the searches, which turn on its presence in "p" and not on its
  // content.
  testkit::WriteWholeFile(root_ + "/p/sym.lib", "x");
  EXPECT_EQ(cpp::FindFileInDirs("", root_ + "/q", root_ + "/p", "sym.lib").string(), root_ + "/p/sym.lib");
  EXPECT_EQ(cpp::FindFileInDirs(root_ + "/p", "", root_ + "/q", "sym.lib").string(), root_ + "/p/sym.lib");
  // None of the folders holds the file, so the result is the last folder with its quotes removed,
  // joined to the name. A returned path is therefore no proof that the file exists.
  EXPECT_EQ(cpp::FindFileInDirs(root_, "", "\"" + root_ + "/q\"", "sym.lib").string(), root_ + "/q/sym.lib");
}

}  // namespace
