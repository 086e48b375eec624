// The library configuration from the settings file's "DIR" lines.
#include "sk/library_config.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "testkit/test_files.h"

namespace sk {
namespace {

namespace fs = std::filesystem;
using testkit::WriteWholeFile;

// The letters count in either case and with or without brackets. An M outranks a P, so "[pm]"
// gives 1, and a text with neither gives 2. A configured name loses its parentheses and the blanks
// inside them, but "()" holds no name and comes back unchanged.
TEST(LibraryKinds, LettersAndNames) {
  EXPECT_EQ(LibraryKindFromLetters("[P]"), 0);
  EXPECT_EQ(LibraryKindFromLetters("m"), 1);
  EXPECT_EQ(LibraryKindFromLetters("[pm]"), 1);
  EXPECT_EQ(LibraryKindFromLetters("[E]"), 2);
  EXPECT_EQ(LibraryKindFromLetters(""), 2);
  EXPECT_EQ(ParseConfiguredName("( lib1 )"), "lib1");
  EXPECT_EQ(ParseConfiguredName("lib1"), "lib1");
  EXPECT_EQ(ParseConfiguredName("()"), "()");
}

class Configuration : public testkit::InWorkFolder {
 protected:
  std::string Here(const std::string& name) const { return (fs::current_path() / name).string(); }
  // Standard output is captured around the call so that a warning can be compared as text. The
  // outcome stays in libraries, error and output for the test to look at.
  bool Read(bool check) {
    testing::internal::CaptureStdout();
    const bool ok = ReadLibraryConfiguration(Here("proj"), libraries, error, check);
    output = testing::internal::GetCapturedStdout();
    return ok;
  }
  LibraryConfiguration libraries;
  std::string error;
  std::string output;
};

TEST_F(Configuration, NoSettingsFileMakesTheProjectItsOwnLibrary) {
  fs::create_directories("proj");
  ASSERT_TRUE(Read(true)) << error;
  ASSERT_EQ(libraries.size(), 1u);
  EXPECT_EQ(libraries[0].path, Here("proj"));
  EXPECT_EQ(libraries[0].libraryName, "proj");
  EXPECT_EQ(libraries[0].configuredName, "proj");
  EXPECT_EQ(libraries[0].kind, 0);
}

TEST_F(Configuration, EntriesNamesKindsAndDuplicates) {
  fs::create_directories("proj");
  fs::create_directories("lib1");
  fs::create_directories("Mega");
  WriteWholeFile("proj/draw.ini",
                 "DIR [P] .\n"
                 "DIR [E] ../lib1 (first)\n"
                 "DIR [M] ../mega\n"     // found without regard to case
                 "DIR [E] ../missing\n"  // dropped
                 "DIR [E] ../LIB1\n");
  ASSERT_TRUE(Read(true)) << error;
  // Five DIR lines give four entries: the missing folder is dropped, and the repeated lib1 stays
  // in the list with only a warning.
  ASSERT_EQ(libraries.size(), 4u);
  EXPECT_EQ(libraries[0].libraryName, "proj");
  EXPECT_EQ(libraries[0].configuredName, "");
  EXPECT_EQ(libraries[1].libraryName, "first");
  EXPECT_EQ(libraries[1].configuredName, "first");
  EXPECT_EQ(libraries[1].kind, 2);
  // The line says ../mega, yet the path and the names take the spelling of the folder on disk,
  // Mega.
  EXPECT_EQ(libraries[2].path, Here("Mega"));
  EXPECT_EQ(libraries[2].configuredName, "Mega");
  EXPECT_EQ(libraries[2].kind, 1);
  EXPECT_EQ(libraries[3].libraryName, "lib1");
  EXPECT_EQ(output, "Warning: Library " + Here("lib1") + " is included more than once in configuration files\n");
}

TEST_F(Configuration, CheckWantsAPrimaryLibrary) {
  fs::create_directories("proj");
  fs::create_directories("lib1");
  WriteWholeFile("proj/draw.ini", "DIR [E] ../lib1 (lib1)\n");
  // Without the check, a configuration that has no entry of kind 0 is accepted. The same file then
  // fails with the check on.
  EXPECT_TRUE(Read(false));
  error.clear();
  EXPECT_FALSE(Read(true));
  EXPECT_EQ(error, "Error loading project " + Here("proj") + " settings file\nCannot find project primary library");
}

TEST_F(Configuration, CheckWantsExistingFolders) {
  // The entry is built by hand because reading drops folders that don't exist. Kind 0 makes it a
  // primary library, so the missing folder is what fails.
  LibraryConfiguration missing = {SLibraryData{Here("gone"), "gone", "gone", 0}};
  EXPECT_FALSE(CheckLibraryConfiguration(Here("proj"), missing, error));
  EXPECT_EQ(error, "Error loading project " + Here("proj") + " settings file\nLibrary gone does not exist at path " +
                       Here("gone"));
}

}  // namespace
}  // namespace sk
