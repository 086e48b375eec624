// Shared-object loading, system information and file utilities.
#include "ob/obsys.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstring>
#include <fstream>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "files_fixture.h"
#include "port/temporary_files.h"
#include "ob/obconsole.h"
#include "ob/oberr.h"
#include "ob/obpath.h"

namespace {

// ---- shared objects --------------------------------------------------------

std::vector<std::string> hookCalls;
// The loaded library calls back through a plain function pointer, which cannot carry any state, so
// the calls are recorded in a variable at namespace scope.
void Hook(const char* what) { hookCalls.push_back(what); }

// Points the loader at the folder of the test library and clears the recorded calls before each
// test. Both are shared by the whole process, so a test must not inherit them from the one before.
class DlcTest : public TempFolderTest {
 protected:
  void SetUp() override {
    TempFolderTest::SetUp();
    ovDlcSetLibraryDir(RUNTIME_FAKE_LIB_DIR);
    hookCalls.clear();
  }
  void TearDown() override {
    // Null drops the folder set above and brings back the default search, which DlcLibraryFolders
    // relies on.
    ovDlcSetLibraryDir(nullptr);
    TempFolderTest::TearDown();
  }
  // The class of the error raised by body, with its message number.
  template <class F>
  static int Raised(F body, int* number, std::string* text = nullptr) {
    int cls = obErrCatch(OB_ERRCLASS_ALL, body);
    *number = 0;
    if (cls) {
      // Taking the pending error makes this function its owner. Number and text are copied out
      // before the release, and number stays 0 when nothing was raised.
      errorObject* e = obErrTakePending();
      *number = obErrNumber(e);
      if (text) *text = obErrText0(e);
      obErrRelease(e);
    }
    return cls;
  }
};

// Follows one library through its whole life. The hook has to be installed before ovDlcInit, or
// the "init" call would go unrecorded.
TEST_F(DlcTest, InitAndFiniAreCalled) {
  ovDlc* dlc = ovDlcLoad("dlctest");  // no extension: ".so" is added
  ASSERT_NE(dlc, nullptr);
  EXPECT_EQ(std::string(dlc->path), std::string(RUNTIME_FAKE_LIB_DIR) + "/dlctest.so");
  // The symbol comes back as a bare address. The cast must name the exact signature of the
  // library's set_hook, since nothing checks it.
  auto setHook = reinterpret_cast<void (*)(void (*)(const char*))>(ovDlcSymbol(dlc, "set_hook"));
  ASSERT_NE(setHook, nullptr);
  setHook(Hook);
  // Looking up an unknown entry returns null without an error, whereas ovDlcCall raises 1007 for
  // one.
  EXPECT_EQ(ovDlcSymbol(dlc, "no_such_entry"), nullptr);
  EXPECT_EQ(ovDlcInit(dlc), 42);
  EXPECT_EQ(ovDlcCall(dlc, "add", 40L, 2L), 42);
  // The second reference keeps the record alive through the unload, so that its count and flags
  // can be read below. With only one, ovDlcUnload would free the record.
  ovDlcRetain(dlc);
  ovDlcUnload(dlc);
  // The library is closed, and its "fini" runs, at the unload and not at the last release,
  // although a reference is still held.
  EXPECT_EQ(hookCalls, (std::vector<std::string>{"init", "fini"}));
  EXPECT_EQ(dlc->refCount, 1);
  EXPECT_TRUE(dlc->flags & OV_DLC_UNLOADED);

  int number = 0;
  // The record still exists but its library is gone, so lookups and a second unload are refused
  // with 1002. The release at the end drops the last reference.
  EXPECT_EQ(Raised([&] { ovDlcSymbol(dlc, "init"); }, &number), OB_ERRCLASS_ROUTINE);
  EXPECT_EQ(number, 1002);
  EXPECT_EQ(Raised([&] { ovDlcUnload(dlc); }, &number), OB_ERRCLASS_ROUTINE);
  EXPECT_EQ(number, 1002);
  ovDlcRelease(dlc);
}

// Unloading the only reference frees the record: every later use is refused
// with 1002 without the record being read (the sanitizer build would report
// a read of freed memory).
TEST_F(DlcTest, RecordFreedByUnloadIsRefused) {
  ovDlc* dlc = ovDlcLoad("dlctest");
  ovDlcUnload(dlc);
  const struct {
    const char* name;
    // Each lambda has a type of its own, and std::function lets them share one table. They capture
    // dlc by reference, so the table must not outlive it.
    std::function<void()> use;
  } uses[] = {
      {"symbol", [&] { ovDlcSymbol(dlc, "init"); }},
      {"call", [&] { ovDlcCall(dlc, "add", 1L, 2L); }},
      {"init", [&] { ovDlcInit(dlc); }},
      {"unload", [&] { ovDlcUnload(dlc); }},
  };
  for (const auto& u : uses) {
    int number = 0;
    EXPECT_EQ(Raised(u.use, &number), OB_ERRCLASS_ROUTINE) << u.name;
    EXPECT_EQ(number, 1002) << u.name;
  }
  EXPECT_EQ(ovDlcRetain(dlc), dlc);  // nothing to count: the record is gone
  ovDlcRelease(dlc);                  // and is not freed twice
}

TEST_F(DlcTest, LoadFailuresAndMissingEntryPoints) {
  int number = 0;
  std::string text;
  // The message names the file that was tried, with the extension already added, not the name as
  // the caller gave it.
  EXPECT_EQ(Raised([] { ovDlcLoad("nothere"); }, &number, &text), OB_ERRCLASS_ROUTINE);
  EXPECT_EQ(number, 1005);
  EXPECT_NE(text.find("nothere.so"), std::string::npos) << text;
  EXPECT_NE(text.find("(error code = 2)"), std::string::npos) << text;
  // A name of 300 characters is refused with 1003, an error apart from the 1005 for a file that
  // cannot be loaded.
  EXPECT_EQ(Raised([] { ovDlcLoad(std::string(300, 'n').c_str()); }, &number),
            OB_ERRCLASS_ROUTINE);
  EXPECT_EQ(number, 1003);
  // Names without a folder come only from the library folder.
  ovDlcSetLibraryDir(root_.c_str());
  // The same name loaded in the earlier tests. It fails now because the library folder is the
  // empty temporary one, and no other place is searched for it.
  EXPECT_EQ(Raised([] { ovDlcLoad("dlctest"); }, &number), OB_ERRCLASS_ROUTINE);
  EXPECT_EQ(number, 1005);
  // A name with a folder is loaded from there.
  ovDlc* dlc = ovDlcLoad((std::string(RUNTIME_FAKE_LIB_DIR) + "/dlctest").c_str());
  ASSERT_NE(dlc, nullptr);
  // Calling an entry has no way to return "not there", so a missing one is raised as an error
  // instead of giving null.
  EXPECT_EQ(Raised([&] { ovDlcCall(dlc, "missing"); }, &number), OB_ERRCLASS_ROUTINE);
  EXPECT_EQ(number, 1007);
  // This is the only reference, so the unload also frees the record and no release may follow.
  ovDlcUnload(dlc);
}

TEST(DlcLibraryFolders, BesideTheProgram) {
  ovDlcSetLibraryDir(nullptr);
  // The folders come as one text, each on a line of its own, which is why the search includes the
  // newline and a colon must not appear.
  std::string dirs = ovDlcLibraryDirs();
  // tests run from <build>/tests: the "lib" folder beside it comes first.
  EXPECT_NE(dirs.find("/lib\n"), std::string::npos) << dirs;
  EXPECT_EQ(dirs.find(':'), std::string::npos);
}

// ---- files and directories ---------------------------------------------------

class FileUtilTest : public TempFolderTest {};

// With OB_KIND_FILE the last name becomes an empty file and the levels before it become folders.
// Making something that is already there gives OB_EXISTS, and backslashes work as separators, with
// a trailing one ignored.
TEST_F(FileUtilTest, MakeDirsMakesEveryLevel) {
  EXPECT_EQ(obMakeDirs("a/b/c/d", OB_KIND_DIR), OB_FOUND);
  EXPECT_TRUE(IsDir("a/b/c/d"));
  EXPECT_EQ(obMakeDirs("a/b/x/y/f.txt", OB_KIND_FILE), OB_FOUND);
  EXPECT_TRUE(IsDir("a/b/x/y"));
  EXPECT_TRUE(Exists("a/b/x/y/f.txt") && !IsDir("a/b/x/y/f.txt"));
  EXPECT_EQ(obMakeDirs("a/b/c/d", OB_KIND_DIR), OB_EXISTS);
  EXPECT_EQ(obMakeDirs("a\\b\\e\\", OB_KIND_DIR), OB_FOUND);
  EXPECT_TRUE(IsDir("a/b/e"));
  // A file in the way of a level stops the walk.
  Touch("blocked");
  EXPECT_EQ(obMakeDirs("blocked/x/y", OB_KIND_DIR), OB_NO_ACCESS);
  EXPECT_FALSE(Exists("blocked/x"));
}

// These two make only the last item, so its parent has to exist. obMakeDir reports OB_FOUND for a
// folder that was already there, where obMakeDirs reports OB_EXISTS.
TEST_F(FileUtilTest, MakeDirAndCreatePath) {
  EXPECT_EQ(obMakeDir(""), -1);
  EXPECT_EQ(obMakeDir("one/"), OB_FOUND);
  EXPECT_EQ(obMakeDir("one"), OB_FOUND);  // exists afterwards
  EXPECT_EQ(obMakeDir("no/such/parent"), OB_NO_ACCESS);
  EXPECT_EQ(obCreatePath("one/f", OB_KIND_FILE), OB_FOUND);
  EXPECT_TRUE(Exists("one/f"));
  // Here OB_EXISTS is the answer to a missing parent folder, so this result alone does not prove
  // that the item is there.
  EXPECT_EQ(obCreatePath("none/f", OB_KIND_FILE), OB_EXISTS);
  EXPECT_EQ(obCreatePath("two", OB_KIND_DIR), OB_FOUND);
  EXPECT_TRUE(IsDir("two"));
  // A failed call never removes an item that was already there.
  MkDir("a_long_folder_");  // its first 14 characters
  EXPECT_EQ(obMakeDir("a_long_folder_name/x/y"), OB_NO_ACCESS);
  EXPECT_TRUE(IsDir("a_long_folder_"));
  Touch("a_long_file_na");
  EXPECT_EQ(obCreatePath("a_long_file_name/x", OB_KIND_FILE), OB_EXISTS);
  EXPECT_TRUE(Exists("a_long_file_na"));
}

TEST_F(FileUtilTest, RemovePath) {
  Touch("f");
  MkDir("d");
  EXPECT_EQ(obRemovePath("f", OB_KIND_FILE), OB_FOUND);
  EXPECT_FALSE(Exists("f"));
  EXPECT_EQ(obRemovePath("d/", OB_KIND_DIR), OB_FOUND);
  EXPECT_FALSE(Exists("d"));
  EXPECT_EQ(obRemovePath("f", OB_KIND_FILE), OB_NOT_FOUND);
  // An overlong name is reported as a bad path and not as a missing file. obPathNormalize refuses
  // the same 255 characters.
  EXPECT_EQ(obRemovePath(std::string(255, 'f').c_str(), OB_KIND_FILE), OB_BAD_PATH);
  Touch("ro");
  // POSIX lets a read-only file be deleted when its folder is writable, so the refusal has to come
  // from obRemovePath itself.
  chmod(At("ro").c_str(), 0444);
  // The superuser passes permission checks whatever the file mode says, so the refusal can be
  // expected only from an ordinary user.
  if (geteuid() != 0) {
    EXPECT_EQ(obRemovePath("ro", OB_KIND_FILE), OB_NO_ACCESS);
    EXPECT_TRUE(Exists("ro"));
  }
}

// Reads the file as raw bytes. A file that cannot be opened gives an empty string, so compare it
// with text that is not empty.
std::string Content(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

TEST_F(FileUtilTest, RenameReplacesTheTargetInOneStep) {
  Touch("from", "new");
  Touch("to", "old");
  EXPECT_EQ(obRename("from", "to"), OB_FOUND);
  EXPECT_EQ(Content(At("to")), "new");
  EXPECT_FALSE(Exists("from"));
  // A failed rename leaves the target as it was.
  EXPECT_EQ(obRename("from", "to"), OB_NOT_FOUND);
  EXPECT_EQ(Content(At("to")), "new");
  MkDir("dir");
  // A file cannot replace a folder. The call fails and both the source and the folder stay as they
  // were.
  EXPECT_EQ(obRename("to", "dir"), OB_BAD_PATH);
  EXPECT_EQ(Content(At("to")), "new");
  EXPECT_TRUE(IsDir("dir"));
}

TEST_F(FileUtilTest, TempNamesAreNewFiles) {
  std::set<std::string> names;
  for (int i = 0; i < 5; ++i) {
    // The buffer carries the folder in and the full name out, so it needs the full path size and
    // must be set again on every pass.
    char dir[OB_PATH_BUF] = ".";
    ASSERT_EQ(obTempName(dir), OB_FOUND);
    std::string n = dir;
    // Named as every temporary file of the suite is.
    EXPECT_EQ(n.rfind(root_ + "/" + port::kTemporaryMark + "ob.", 0), 0u) << n;
    struct stat st;
    // The name comes with an empty regular file already created, which reserves it against other
    // callers. Removing the file is up to the caller.
    ASSERT_EQ(stat(n.c_str(), &st), 0);
    EXPECT_TRUE(S_ISREG(st.st_mode));
    EXPECT_EQ(st.st_size, 0);
    names.insert(n);
  }
  // A repeated name would collapse in the set and leave fewer than five.
  EXPECT_EQ(names.size(), 5u);
  char missing[OB_PATH_BUF] = "nothere";
  // On failure the buffer keeps the folder name it was given, so the caller can still report it.
  EXPECT_EQ(obTempName(missing), OB_NOT_FOUND);
  EXPECT_STREQ(missing, "nothere");
}

// The directory is returned with a trailing slash, so a file name can be appended directly.
// obChdir accepts a backslash at the end, and a failed change reports OB_NO_ACCESS for an empty
// name as well as for a missing folder.
TEST_F(FileUtilTest, CurrentDirectory) {
  MkDir("sub");
  char cwd[OB_PATH_BUF];
  ASSERT_EQ(obGetCwd(cwd), 0);
  EXPECT_EQ(std::string(cwd), root_ + "/");
  EXPECT_EQ(obChdir("sub\\"), OB_FOUND);
  ASSERT_EQ(obGetCwd(cwd), 0);
  EXPECT_EQ(std::string(cwd), root_ + "/sub/");
  EXPECT_EQ(obChdir(""), OB_NO_ACCESS);
  EXPECT_EQ(obChdir("missing"), OB_NO_ACCESS);
}

// Runs of separators shrink to one slash, except at the start, where two are kept for network
// names and three or more shrink to two. The text with "://" comes back unchanged, even its later
// "//". A single trailing separator is kept.
TEST(PathNormalize, SeparatorRuns) {
  struct {
    const char* in;
    const char* out;
  } cases[] = {
      {"a//b", "a/b"},       {"a/\\b", "a/b"},  {"\\\\host\\share", "//host/share"},
      {"///x", "//x"},       {"/x", "/x"},      {"http://h//p", "http://h//p"},
      {"a\\b\\", "a/b/"},
  };
  for (const auto& c : cases) {
    char out[OB_PATH_BUF];
    ASSERT_EQ(obPathNormalize(c.in, out), OB_FOUND) << c.in;
    EXPECT_STREQ(out, c.out) << c.in;
  }
  char out[OB_PATH_BUF];
  EXPECT_EQ(obPathNormalize(nullptr, out), OB_BAD_PATH);
  EXPECT_EQ(obPathNormalize(std::string(255, 'a').c_str(), out), OB_BAD_PATH);
}

// Characters that are not allowed are replaced one for one by "$", so outside short mode the
// length stays the same.
TEST(FileNameRules, LongAndShortNames) {
  EXPECT_EQ(obFileNameBaseOk("Report_1-(final)~"), 1);
  EXPECT_EQ(obFileNameBaseOk("has space"), 0);
  EXPECT_EQ(obFileNameBaseOk(""), 0);
  EXPECT_EQ(obFileNameExtOk("tar"), 1);
  // A blank is refused in the base name but accepted in the folder part, so the folder is not held
  // to the same rule.
  EXPECT_EQ(obFileNameIsLegal("dir with space/ok.txt"), 1);
  EXPECT_EQ(obFileNameIsLegal("bad*name.txt"), 0);
  char base[] = "a b*c";
  obFileNameBaseFix(base);
  EXPECT_STREQ(base, "a$b$c");
  char path[OB_PATH_BUF] = "d/x y.t?t";
  // Base and extension are repaired separately, which keeps the slash and the dot in place.
  EXPECT_EQ(obFileNameMakeLegal(path), OB_FOUND);
  EXPECT_STREQ(path, "d/x$y.t$t");

  // Short mode is a switch for the whole process, and it is turned off again at the end of this
  // test. The checks in between use EXPECT, which carries on after a failure, so the reset is
  // still reached.
  obFileNameSetShortMode(1);
  EXPECT_EQ(obFileNameBaseOk("ABCDEFGH"), 1);
  EXPECT_EQ(obFileNameBaseOk("ABCDEFGHI"), 0);
  EXPECT_EQ(obFileNameBaseOk("-abc"), 0);
  EXPECT_EQ(obFileNameExtOk("abcd"), 0);
  // The first 8 of the 14 characters are kept, "--a(b)cd", and the dashes and parentheses among
  // them become "$".
  char shortBase[] = "--a(b)cdefghij";
  obFileNameBaseFix(shortBase);
  EXPECT_STREQ(shortBase, "$$a$b$cd");
  obFileNameSetShortMode(0);
}

// ---- lines -------------------------------------------------------------------

class LineTest : public TempFolderTest {
 protected:
  // The file is opened in binary mode so that carriage returns reach the functions under test. The
  // caller closes the stream.
  std::FILE* Open(const std::string& content) {
    Touch("lines", content);
    std::FILE* f = std::fopen(At("lines").c_str(), "rb");
    // ASSERT returns without a value and so cannot be used in a function that returns one.
    EXPECT_NE(f, nullptr);
    return f;
  }
};

// Only a CR directly followed by LF is folded into a newline. A lone CR comes through unchanged,
// also as the last byte of the file.
TEST_F(LineTest, CrLfReadAsOneNewline) {
  std::FILE* f = Open("a\r\nb\rc\r");
  EXPECT_EQ(obFgetcCRLF(f), 'a');
  EXPECT_EQ(obFgetcCRLF(f), '\n');
  EXPECT_EQ(obFgetcCRLF(f), 'b');
  EXPECT_EQ(obFgetcCRLF(f), '\r');
  EXPECT_EQ(obFgetcCRLF(f), 'c');
  EXPECT_EQ(obFgetcCRLF(f), '\r');
  EXPECT_EQ(obFgetcCRLF(f), EOF);
  std::fclose(f);

  f = Open("x\r\nabc\r\nlast");
  char buf[8];
  ASSERT_NE(obFgetsCRLF(buf, sizeof buf, f), nullptr);
  EXPECT_STREQ(buf, "x\n");
  char small[5];  // "abc\r" fills it; the LF behind turns the CR into LF
  ASSERT_NE(obFgetsCRLF(small, sizeof small, f), nullptr);
  EXPECT_STREQ(small, "abc\n");
  // Reading "last" and not an empty line shows that the LF behind the full buffer was consumed
  // with the line before.
  ASSERT_NE(obFgetsCRLF(buf, sizeof buf, f), nullptr);
  EXPECT_STREQ(buf, "last");
  EXPECT_EQ(obFgetsCRLF(buf, sizeof buf, f), nullptr);
  std::fclose(f);
}

// The newline stays in the returned line, which lets a caller tell a complete line from a last one
// without an ending. Null means the end of the file.
TEST_F(LineTest, ReadLineOfAnyLength) {
  std::string longLine(1000, 'q');
  std::FILE* f = Open(longLine + "\r\nshort\nend");
  char* l = obReadLine(f);
  ASSERT_NE(l, nullptr);
  EXPECT_EQ(std::string(l), longLine + "\n");
  EXPECT_STREQ(obReadLine(f), "short\n");
  EXPECT_STREQ(obReadLine(f), "end");
  EXPECT_EQ(obReadLine(f), nullptr);
  std::fclose(f);
}

// The last argument selects the origin: 0 for the start, 1 for the current position, 2 for the
// end. Distances count CR LF as one character, so offset 3 lands on c, which is byte 4.
TEST_F(LineTest, SeekByCharacters) {
  std::FILE* f = Open("ab\r\ncd\r\n");  // characters: a b \n c d \n
  EXPECT_EQ(obFileSeekChars(f, 3, 0), OB_FOUND);
  EXPECT_EQ(obFgetcCRLF(f), 'c');
  // The position is behind c, so skipping one character passes d and the next read gives the
  // newline.
  EXPECT_EQ(obFileSeekChars(f, 1, 1), OB_FOUND);
  EXPECT_EQ(obFgetcCRLF(f), '\n');
  EXPECT_EQ(obFileSeekChars(f, -2, 2), OB_FOUND);
  EXPECT_EQ(obFgetcCRLF(f), 'd');
  EXPECT_EQ(obFileSeekChars(f, 0, 7), OB_BAD_PATH);
  // The file has 6 characters, and a seek beyond them fails.
  EXPECT_EQ(obFileSeekChars(f, 10, 0), OB_BAD_PATH);
  obStreamReset(f);
  EXPECT_EQ(obFgetcCRLF(f), 'a');
  std::fclose(f);
}

// ---- regular-expression replacement -------------------------------------------

struct FakeRegexp {
  // An expression built by hand, so replacement can be tested without compiling or matching. It
  // lives on the stack and must not be passed to obMemFree.
  obRegexpT re;
  unsigned char more[8];
};

TEST(RegexpReplace, WholeMatchGroupsAndEscapes) {
  FakeRegexp fake{};
  // obRegexpReplace checks the first program byte and accepts this value. The end of the test sets
  // it to 0 to provoke the error.
  fake.re.program[0] = 156;
  const char* subject = "key=value";
  obRegexpMatch m{};
  // The ends point one past the last character: "key" covers offsets 0 to 3 and "value" 4 to 9.
  // Groups from 3 on stay null and count as unset.
  m.start[0] = subject;
  m.end[0] = subject + 9;
  m.start[1] = subject;
  m.end[1] = subject + 3;
  m.start[2] = subject + 4;
  m.end[2] = subject + 9;
  struct {
    const char* replacement;
    const char* want;
  } cases[] = {
      {"<&>", "<key=value>"}, {"\\2:\\1", "value:key"}, {"\\\\1", "\\1"},
      {"\\&", "&"},           {"\\x", "\\x"},           {"\\3", ""},
  };
  for (const auto& c : cases) {
    char out[64];
    // No size is passed, so the caller must provide room for the whole expansion. An escaped
    // backslash is consumed as a pair, which makes the 1 behind it plain text, and an unset group
    // adds nothing.
    obRegexpReplace(&fake.re, &m, c.replacement, out);
    EXPECT_STREQ(out, c.want) << c.replacement;
  }
  char* g = obRegexpGroupDup(&m, 2);
  EXPECT_STREQ(g, "value");
  std::free(g);
  EXPECT_EQ(obRegexpGroupDup(&m, 5), nullptr);
  char buf[4] = "zz";
  // The result is -1 when the group was cut to fit, 1 when it was copied whole and 0 when it is
  // unset. "key" and its terminator fill the 4 bytes exactly.
  EXPECT_EQ(obRegexpGroupCopy(&m, 2, buf, sizeof buf), -1);
  EXPECT_STREQ(buf, "val");
  EXPECT_EQ(obRegexpGroupCopy(&m, 1, buf, sizeof buf), 1);
  EXPECT_STREQ(buf, "key");
  EXPECT_EQ(obRegexpGroupCopy(&m, 7, buf, sizeof buf), 0);
  EXPECT_STREQ(buf, "");

  char out[64];
  int cls = obErrCatch(OB_ERRCLASS_ALL, [&] { obRegexpReplace(nullptr, &m, "&", out); });
  EXPECT_EQ(cls, OB_ERRCLASS_ROUTINE);
  errorObject* e = obErrTakePending();
  EXPECT_STREQ(obErrMessageText(e), "NULL parm to obRegexpReplace");
  obErrRelease(e);
  fake.re.program[0] = 0;
  cls = obErrCatch(OB_ERRCLASS_ALL, [&] { obRegexpReplace(&fake.re, &m, "&", out); });
  EXPECT_EQ(cls, OB_ERRCLASS_ROUTINE);
  e = obErrTakePending();
  EXPECT_STREQ(obErrMessageText(e), "damaged regexp fed to obRegexpReplace");
  obErrRelease(e);
}

// ---- escapes -------------------------------------------------------------------

TEST(Escapes, EscapeAndUnescape) {
  obStrBuf* b = obStrEscape("a\tb\xc8\"\\\x01");
  // Bytes that are not printable become three octal digits, so 0xc8, which is 200, is written as
  // 310. The fixed width keeps a digit that follows from being read as part of the escape.
  EXPECT_STREQ(obStrBufText(b), "a\\tb\\310\\\"\\\\\\001");
  obStrBufFree(b);
  // An octal escape stops before its value would exceed a byte: \101 is A, but \400 would be 256,
  // so \40 gives a blank and the 0 remains. A backslash before a newline removes both.
  b = obStrUnescape("x\\ty\\101\\400\\q\\\nz");
  EXPECT_STREQ(obStrBufText(b), "x\tyA 0qz");
  obStrBufFree(b);

  // The escaped text has 5 characters and fills the 6 bytes exactly with its terminator.
  char buf[6];
  EXPECT_STREQ(obStrEscapeBuf("ab\tc", buf, sizeof buf), "ab\\tc");
  EXPECT_STREQ(obStrEscapeBuf("abcd\x01", buf, sizeof buf), "abcd");  // the octal escape does not fit
  EXPECT_EQ(obStrEscapeBuf("x", buf, 0), nullptr);
}

TEST(Escapes, Unquote) {
  char out[32];
  const char* text = "\"a\\\"b\\n\" rest";
  const char* after = obStrUnquote(text, out, sizeof out, 0, 0);
  ASSERT_NE(after, nullptr);
  EXPECT_STREQ(out, "a\"b\n");
  EXPECT_STREQ(after, " rest");
  // A missing closing quote gives null, so the result has to be tested before it is used as the
  // position to go on from.
  EXPECT_EQ(obStrUnquote("'open", out, sizeof out, 0, 0), nullptr);
  // With explicit delimiters the text starts behind the first "=" and ends before ">". The
  // backslash before x is dropped, and the result points behind the ">".
  after = obStrUnquote("name=<v\\x>tail", out, sizeof out, '=', '>');
  ASSERT_NE(after, nullptr);
  EXPECT_STREQ(out, "<vx");
  EXPECT_STREQ(after, "tail");
  char small[3];
  // The output is cut to two characters and a terminator.
  obStrUnquote("'abcdef'", small, sizeof small, 0, 0);
  EXPECT_STREQ(small, "ab");
}

// ---- argument vectors ------------------------------------------------------------

TEST(Args, Take) {
  char p[] = "prog", o[] = "-o", out[] = "out", x[] = "x";
  char* argv[] = {p, o, out, x, nullptr};
  int argc = 4;
  // The switch is found regardless of case. With a last argument of 1 its value is returned and
  // both entries are removed, so argc falls from 4 to 2 and the closing null moves down to
  // argv[2].
  EXPECT_STREQ(obArgsTake(&argc, argv, "-O", 1), "out");
  EXPECT_EQ(argc, 2);
  EXPECT_STREQ(argv[0], "prog");
  EXPECT_STREQ(argv[1], "x");
  EXPECT_EQ(argv[2], nullptr);

  char* argv2[] = {p, x, o, nullptr};
  argc = 3;
  // A switch at the very end has no value to give, so the vector is left alone. Asked for without
  // a value, the same switch is returned and removed.
  EXPECT_EQ(obArgsTake(&argc, argv2, "-o", 1), nullptr);
  EXPECT_EQ(argc, 3);
  EXPECT_STREQ(argv2[2], "-o");
  EXPECT_STREQ(obArgsTake(&argc, argv2, "-o", 0), "-o");
  EXPECT_EQ(argc, 2);
}

TEST(Args, WalkMovesConsumedSwitchesBehindTheEnd) {
  char p[] = "prog", a[] = "-a", v[] = "val", f[] = "file", b[] = "+b", k[] = "-keep";
  char* argv[] = {p, a, v, f, b, k, nullptr};
  int argc = 6;
  // The handler returns how many arguments it used: 2 for a switch with its value, 1 for a switch
  // alone. The 3 leaves an argument in place, as "-keep" shows.
  auto handler = [](const char* arg, const char*, void*) {
    if (std::strcmp(arg, "-a") == 0) return 2;
    if (std::strcmp(arg, "+b") == 0) return 1;
    return 3;
  };
  obArgsWalk(&argc, argv, handler, nullptr);
  ASSERT_EQ(argc, 3);
  EXPECT_STREQ(argv[1], "file");
  EXPECT_STREQ(argv[2], "-keep");
  // The consumed arguments remain in the array behind argc. They are compared as a set because
  // only the first place among them is fixed, by the check that follows.
  std::set<std::string> tail(argv + 3, argv + 6);
  EXPECT_EQ(tail, (std::set<std::string>{"-a", "val", "+b"}));
  EXPECT_STREQ(argv[3], "+b");  // the latest consumed switch right behind argc
}

TEST(Args, Extract) {
  const char* values[] = {"output", "level"};
  const char* flags[] = {"verbose", "version"};
  char p[] = "prog", o[] = "-out", of[] = "o.txt", vb[] = "-verb", in[] = "in.cir",
      l[] = "-LEVEL", lv[] = "3", stop[] = "-zzz", after[] = "-verbose";
  char* argv[] = {p, o, of, vb, in, l, lv, stop, after, nullptr};
  int argc = 9;
  const char* valueResults[2] = {nullptr, nullptr};
  int flagResults[2] = {0, 0};
  // Names may be abbreviated and their case is ignored. "-out" and "-LEVEL" each take the next
  // argument and "-verb" stands alone, which removes 5 of the 9. The unknown "-zzz" ends the scan,
  // so the "-verbose" behind it stays.
  EXPECT_EQ(obArgsExtract(&argc, argv, values, 2, valueResults, flags, 2, flagResults), 5);
  EXPECT_STREQ(valueResults[0], "o.txt");
  EXPECT_STREQ(valueResults[1], "3");
  EXPECT_EQ(flagResults[0], 1);  // "verb" abbreviates only "verbose"
  EXPECT_EQ(argc, 4);
  EXPECT_STREQ(argv[1], "in.cir");  // an argument passed over stays
  EXPECT_STREQ(argv[2], "-zzz");
  EXPECT_STREQ(argv[3], "-verbose");

  char ve[] = "-ve";  // abbreviates two flags: the scan stops
  char* argv2[] = {p, ve, nullptr};
  argc = 2;
  int fr[2] = {0, 0};
  // An ambiguous switch is left in the vector and counts as nothing removed. The value tables may
  // be null because their count is 0.
  EXPECT_EQ(obArgsExtract(&argc, argv2, nullptr, 0, nullptr, flags, 2, fr), 0);
  EXPECT_EQ(argc, 2);
}

// The file itself relies on POSIX calls, yet the runtime must report the NT family here, and
// neither of the two older ones.
TEST(OsInfo, CurrentFamily) {
  EXPECT_EQ(obOsIsNT(), 1);
  EXPECT_EQ(obOsIsWin9x(), 0);
  EXPECT_EQ(obOsIsOld(), 0);
  EXPECT_GE(obOsProcessorCount(), 1);
}

}  // namespace
