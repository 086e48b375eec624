/*
 * Checks reading and setting environment variables, and the folders and programs found with their
 * help. Variables are changed through ScopedEnv, mostly in nested blocks where one test needs
 * several settings of the same name. Tests that need real files use the Programs fixture, which
 * works in a folder of its own. Results that depend on the machine, such as the module path or
 * HOME, are compared with other calls instead of fixed texts.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>

#include "cpp/environment.h"
#include "cpp/files.h"
#include "testkit/test_files.h"

namespace {

namespace fs = std::filesystem;
using testkit::ScopedEnv;

TEST(Variables, ReadTrimmedOrAsTheyStand) {
  ScopedEnv blanks("UTIL_TEST_BLANKS", "   ");
  std::string value = "old";
  // GetEnv trims, so three blanks are a variable that is set but empty: the result is true and the
  // old value is overwritten. For an unset variable it returns false and leaves the argument
  // alone. GetEnvString returns the blanks as they are and cannot tell unset from empty.
  EXPECT_TRUE(cpp::GetEnv("UTIL_TEST_BLANKS", value));
  EXPECT_EQ(value, "");
  EXPECT_EQ(cpp::GetEnvString("UTIL_TEST_BLANKS"), "   ");
  ScopedEnv unset("UTIL_TEST_UNSET", nullptr);
  value = "kept";
  EXPECT_FALSE(cpp::GetEnv("UTIL_TEST_UNSET", value));
  EXPECT_EQ(value, "kept");
  EXPECT_EQ(cpp::GetEnvString("UTIL_TEST_UNSET"), "");

  ScopedEnv restore("UTIL_TEST_SET", nullptr);
  EXPECT_TRUE(cpp::SetEnv("UTIL_TEST_SET", " v "));
  EXPECT_EQ(cpp::GetEnvString("UTIL_TEST_SET"), " v ");
  EXPECT_TRUE(cpp::SetEnv("UTIL_TEST_SET", ""));  // removes it
  EXPECT_FALSE(cpp::GetEnv("UTIL_TEST_SET", value));
  // A name that is empty or contains '=' is refused, as setenv does.
  EXPECT_FALSE(cpp::SetEnv("A=B", "x"));
  EXPECT_FALSE(cpp::SetEnv("", "x"));
}

TEST(Variables, ListsAndTheWholeEnvironment) {
  // CEnvList skips empty pieces, so five pieces give two. GetWorkDirs below keeps the empty one in
  // the middle and strips outer blanks and quotes.
  ScopedEnv list("UTIL_TEST_LIST", ";a;;b;");
  std::vector<std::string> pieces;
  for (const std::string& piece : cpp::CEnvList("UTIL_TEST_LIST")) pieces.push_back(piece);
  EXPECT_EQ(pieces, (std::vector<std::string>{"a", "b"}));

  ScopedEnv wdir("WDIR", " a;;\"b\" ");
  const std::vector<cpp::Path> dirs = cpp::GetWorkDirs();
  EXPECT_EQ(cpp::ToStringList(dirs), (std::vector<std::string>{"a", "", "b"}));
  ScopedEnv noWdir("WDIR", nullptr);
  EXPECT_TRUE(cpp::GetWorkDirs().empty());

  // Of two names that differ only in case the first in the block wins.
  ScopedEnv lower("Util_Test_Case", "first");
  ScopedEnv upper("UTIL_TEST_CASE", "second");
  std::map<std::string, std::string> variables;
  ASSERT_TRUE(cpp::ReadEnvironment(variables));
  std::string first;
  // The order of the two entries in the block is not fixed, so the expected value is looked up
  // here instead of being written as "first".
  for (char** entry = environ; *entry; ++entry) {
    const std::string text = *entry;
    // The '=' is part of the prefix, so a longer name with the same beginning does not match.
    if (text.rfind("Util_Test_Case=", 0) == 0 || text.rfind("UTIL_TEST_CASE=", 0) == 0) {
      first = text.substr(text.find('=') + 1);
      break;
    }
  }
  EXPECT_EQ(variables["UTIL_TEST_CASE"], first);
  // The map's keys are in upper case, so the mixed spelling is not found.
  EXPECT_EQ(variables.count("Util_Test_Case"), 0u);
}

TEST(Places, InstallFolderOfAnExecutable) {
  struct Row {
    const char* executable;
    const char* installDir;
  };
  // Trailing folders named exactly "bin" are dropped, even two in a row, while "binary" and "BIN"
  // stay. The result ends in a slash, which lets GetTclDir and GetDocDir append their folder names
  // directly.
  const Row rows[] = {
      {"/prog/bin/app", "/prog/"},
      {"/prog/bin/bin/app", "/prog/"},
      {"/prog/app", "/prog/"},
      {"/prog/./bin/app", "/prog/"},
      {"/bin/app", "/"},
      {"/prog/binary/app", "/prog/binary/"},
      {"/prog/BIN/app", "/prog/BIN/"},  // "bin" with case
  };
  for (const Row& row : rows) EXPECT_EQ(cpp::InstallDirOf(row.executable), row.installDir) << row.executable;

  const std::string dir = cpp::GetInstallDir();
  EXPECT_EQ(dir, cpp::InstallDirOf(cpp::GetModulePath()));
  EXPECT_EQ(cpp::GetTclDir(), dir + "tcl/");
  EXPECT_EQ(cpp::GetDocDir(), dir + "doc/");
  std::string doc;
  cpp::GetDocDir(doc);
  EXPECT_EQ(doc, dir + "doc/");
  EXPECT_EQ(cpp::GetInstallPath().string(), dir);
  // This is the name of the test executable, so renaming its build target breaks the check.
  EXPECT_EQ(cpp::GetProgramName(), "util_environment_test");
  EXPECT_EQ(cpp::GetModuleDir(), cpp::GetModulePath().ParentPath().string());
  EXPECT_FALSE(cpp::GetUserName().empty());
}

TEST(Places, ProductHomeAndUserFolders) {
  {
    ScopedEnv unset("NVX_HOME", nullptr);
    EXPECT_FALSE(cpp::CheckNvxHome());
  }
  {
    ScopedEnv set("NVX_HOME", "/opt/product/main.ixn");
    EXPECT_TRUE(cpp::CheckNvxHome());
  }
  {
    // Neither ".ixn" in the middle of the path nor an ending in another case is accepted.
    ScopedEnv other("NVX_HOME", "/opt/product.ixn/main.IXN");
    EXPECT_FALSE(cpp::CheckNvxHome());
  }
  if (std::getenv("HOME") != nullptr) {
    EXPECT_EQ(cpp::GetHomeDir(), cpp::NormalizePath(cpp::GetEnvString("HOME")).string());
  }
}

class Programs : public testkit::InWorkFolder {
 protected:
  void MakeProgram(const std::string& path) {
    testkit::WriteWholeFile(path, "#!/bin/sh\n");
    ::chmod(path.c_str(), 0755);
  }
};

TEST_F(Programs, FoundAlongPathSkippingFoldersOfTheSameName) {
  const std::string dir1 = (folder_ / "dir1").string();
  const std::string dir2 = (folder_ / "dir2").string();
  fs::create_directories(dir1 + "/app");  // a folder of the program's name
  MakeProgram(dir2 + "/app");
  // The search must get past two empty entries and dir1, where "app" is a folder, before it
  // reaches the program in dir2.
  ScopedEnv path("PATH", ("::" + dir1 + ":" + dir2).c_str());
  EXPECT_EQ(cpp::FindInPath("app"), dir2 + "/app");
  EXPECT_EQ(cpp::FindInPath("nothing"), "");
  EXPECT_EQ(cpp::FindWithExtensions(cpp::Path(dir1), "app"), "");
  EXPECT_EQ(cpp::FindWithExtensions(cpp::Path(dir2), "app"), dir2 + "/app");
  EXPECT_EQ(cpp::FindExecutableDir("app"), dir2);
  EXPECT_EQ(cpp::FindExecutableDir(dir2 + "/app"), dir2);
  EXPECT_EQ(cpp::FindExecutableDir(dir1 + "/app"), "");
  MakeProgram("local");
  // Neither dir1 nor dir2 holds "local"; it lies in the current folder, and the answer is that
  // folder's full path.
  EXPECT_EQ(cpp::FindExecutableDir("local"), folder_.string());
  ScopedEnv noPath("PATH", nullptr);
  EXPECT_EQ(cpp::FindInPath("app"), "");
  EXPECT_EQ(cpp::FindExecutableDir("app"), "");
}

TEST_F(Programs, TemporaryFolderAndFiles) {
  const std::string temp = (folder_ / "temp").string();
  fs::create_directories(temp);
  {
    // With TMP unset the choice falls to TEMP.
    ScopedEnv tmp("TMP", nullptr);
    ScopedEnv tempVar("TEMP", temp.c_str());
    EXPECT_EQ(cpp::GetTempDir(), temp);
    const std::string file = cpp::GetTempFileName();
    ASSERT_FALSE(file.empty());
    EXPECT_EQ(cpp::GetParentPath(file).string(), temp);
    EXPECT_TRUE(cpp::FileExists(file));
    EXPECT_EQ(cpp::GetFileSize(file), 0u);
    // The first call has already created its empty file, so the second must choose another name.
    EXPECT_NE(cpp::GetTempFileName(), file);
  }
  {
    // A TMP that names a missing folder is passed over, and with the other two variables unset
    // "/tmp" remains.
    ScopedEnv tmp("TMP", (folder_ / "missing").c_str());
    ScopedEnv tempVar("TEMP", nullptr);
    ScopedEnv tmpdir("TMPDIR", nullptr);
    EXPECT_EQ(cpp::GetTempDir(), "/tmp");
  }
}

TEST_F(Programs, ProfileFolderIsCreatedWhenMissing) {
  // The cache keeps the first answer for the process, so this is its only test.
  const std::string profile = (folder_ / "profile").string();
  ScopedEnv userProfile("USERPROFILE", profile.c_str());
  EXPECT_EQ(cpp::GetUserProfileDir(), profile);
  // The test never creates the folder, so finding it shows that GetUserProfileDir did.
  EXPECT_TRUE(cpp::DirectoryExists(profile));
}

}  // namespace
