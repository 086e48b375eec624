// The editor settings file: choosing it, lines, fields, includes and file names.
#include "sk/inifile.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "testkit/test_files.h"

namespace edif::sk {
namespace {

namespace fs = std::filesystem;
using testkit::WriteWholeFile;
using Entries = std::vector<CInifile::Entry>;

class Settings : public testkit::InWorkFolder {
 protected:
  // Reads the settings of folder `dir`, with standard error captured.
  bool Read(const std::string& dir, bool quiet = false) {
    testing::internal::CaptureStderr();
    const bool ok = ReadIniFile(dir, settings, quiet);
    errors = testing::internal::GetCapturedStderr();
    return ok;
  }
  Entries Of(const std::string& keyword) const {
    auto found = settings.Find(keyword);
    return found == settings.End() ? Entries() : found->second;
  }
  std::string Here(const std::string& name) const { return (fs::current_path() / name).string(); }

  testkit::ScopedEnv userName_{"USERNAME", nullptr};
  testkit::ScopedEnv user_{"USER", nullptr};
  CInifile settings;
  std::string errors;
};

// A line keeps only the fields a record can use: a line of millions of
// words costs what reading it does, not a string per word.
TEST_F(Settings, ALineKeepsItsFirstSixteenFields) {
  std::string words = "WORDS";
  for (int i = 1; i <= 100000; ++i) words += " w" + std::to_string(i);
  WriteWholeFile("p/draw.ini", words + "\nDIR [P] .\n");
  ASSERT_TRUE(Read("p"));
  const Entries words15 = Of("WORDS");
  ASSERT_EQ(words15.size(), 1u);
  EXPECT_EQ(words15[0].size(), 15u);
  EXPECT_EQ(words15[0].back(), "w15");
  EXPECT_EQ(Of("DIR").size(), 1u);
}

TEST_F(Settings, DrawIniWinsOverPenmark) {
  WriteWholeFile("p/draw.ini", "A 1\n");
  WriteWholeFile("p/penmark.ini", "B 2\n");
  ASSERT_TRUE(Read("p"));
  EXPECT_EQ(Of("A"), (Entries{{"1"}}));
  EXPECT_TRUE(Of("B").empty());
  WriteWholeFile("q/PENMARK.INI", "B 2\n");  // found without regard to case
  ASSERT_TRUE(Read("q"));
  EXPECT_EQ(Of("b"), (Entries{{"2"}}));
}

TEST_F(Settings, NoSettingsFile) {
  fs::create_directories("empty");
  EXPECT_FALSE(Read("empty"));
  EXPECT_EQ(errors, "cannot read settings file empty/penmark.ini\n");
  EXPECT_FALSE(Read("empty", true));
  EXPECT_EQ(errors, "");
}

TEST_F(Settings, LinesFieldsAndComments) {
  WriteWholeFile("p/draw.ini",
                 "| a comment line\n"
                 "\n"
                 "TEXT 1 2 3 | note\n"
                 "a | b | c\n"
                 "Dir A lib1\n"
                 "DIR B lib2\n"
                 "DIR [P]\n"
                 "Q \"a b\" c\n"
                 "J \"x\"y \"\" z\n"
                 "  SPACED   k  \r\n");
  fs::create_directories("p/lib1");
  ASSERT_TRUE(Read("p")) << errors;
  EXPECT_EQ(Of("text"), (Entries{{"1", "2", "3"}}));
  EXPECT_EQ(Of("a"), (Entries{{"|", "b"}}));
  // Dir and DIR are one key; the folders are resolved against the file; a line without a folder stays as it is.
  EXPECT_EQ(Of("DIR"), (Entries{{"A", "p/lib1"}, {"B", "p/lib2"}, {"[P]"}}));
  EXPECT_EQ(Of("Q"), (Entries{{"a b", "c"}}));
  EXPECT_EQ(Of("J"), (Entries{{"x", "y", "\"\"", "z"}}));
  EXPECT_EQ(Of("spaced"), (Entries{{"k"}}));
  EXPECT_EQ(settings.Find("Dir")->first, "Dir");  // the first spelling names the key
}

TEST_F(Settings, DirFoldersResolvedAgainstTheirFile) {
  WriteWholeFile("p/draw.ini", "dir [P] . (top)\nread sub/more.ini\n");
  WriteWholeFile("p/sub/more.ini", "DIR [E] ../lib1 (lib1)\nDIR [E] /abs/lib2\n");
  ASSERT_TRUE(Read(Here("p"))) << errors;
  EXPECT_EQ(Of("dir"), (Entries{{"[P]", Here("p"), "(top)"}, {"[E]", Here("p/lib1"), "(lib1)"}, {"[E]", "/abs/lib2"}}));
}

TEST_F(Settings, IncludesInPlace) {
  WriteWholeFile("p/draw.ini", "K first\nREAD other.ini\nK last\nrw rw.ini ignored\n");
  WriteWholeFile("p/other.ini", "K middle\n");
  WriteWholeFile("p/rw.ini", "K rw\n");
  ASSERT_TRUE(Read("p")) << errors;
  EXPECT_FALSE(settings.IsIncomplete());
  EXPECT_EQ(Of("K"), (Entries{{"first"}, {"middle"}, {"last"}, {"rw"}}));
  CInifile::Entry first = {"kept"};
  EXPECT_TRUE(settings.Get("k", first));
  EXPECT_EQ(first, (CInifile::Entry{"kept", "first"}));
  EXPECT_FALSE(settings.Get("none", first));
}

// A chain of includes 10,000 deep is cut at a fixed depth with a message
// naming the file, instead of exhausting the stack.
TEST_F(Settings, DeepIncludeChainIsCut) {
  WriteWholeFile("p/draw.ini", "K 0\nread i1.ini\n");
  for (int i = 1; i < 10000; ++i)
    WriteWholeFile("p/i" + std::to_string(i) + ".ini",
                   "K " + std::to_string(i) + "\nread i" + std::to_string(i + 1) + ".ini\n");
  ASSERT_TRUE(Read("p"));
  EXPECT_TRUE(settings.IsIncomplete());
  EXPECT_EQ(Of("K").size(), 64u);
  EXPECT_NE(errors.find("i63.ini includes "), std::string::npos) << errors;
  EXPECT_NE(errors.find("i64.ini more than 64 files deep; it is not read\n"), std::string::npos) << errors;
}

// Thirty levels that each read the next file twice would be 2^30 readings:
// the reading stops after a fixed number of files with a message, and a file
// read twice by design still counts twice.
TEST_F(Settings, IncludeFanOutIsBounded) {
  WriteWholeFile("p/draw.ini", "read twice.ini\nread twice.ini\nread i0.ini\n");
  WriteWholeFile("p/twice.ini", "T 1\n");
  for (int i = 0; i < 30; ++i) {
    const std::string next = "i" + std::to_string(i + 1) + ".ini";
    WriteWholeFile("p/i" + std::to_string(i) + ".ini", "read " + next + "\nread " + next + "\n");
  }
  WriteWholeFile("p/i30.ini", "K 1\n");
  ASSERT_TRUE(Read("p"));
  EXPECT_TRUE(settings.IsIncomplete());
  EXPECT_EQ(Of("T").size(), 2u);
  EXPECT_LE(Of("K").size(), 4096u);
  EXPECT_NE(errors.find("after 4096 files were read; it is not read\n"), std::string::npos);
}

TEST_F(Settings, UserPrefsAndAliases) {
  testkit::ScopedEnv user("USERNAME", "u1");
  testkit::ScopedEnv libs("LIBS", Here("shared").c_str());
  WriteWholeFile("p/draw.ini", "read $USERNAME_prefs.ini\nread sub/lib.ini LIBS\n");
  WriteWholeFile("p/u1_prefs.ini", "PREFS yes\n");
  WriteWholeFile("shared/lib.ini", "SHARED yes\n");
  ASSERT_TRUE(Read("p")) << errors;
  EXPECT_EQ(Of("PREFS"), (Entries{{"yes"}}));
  EXPECT_EQ(Of("SHARED"), (Entries{{"yes"}}));
  EXPECT_EQ(ExpandUserPrefs("$USERNAME_prefs/$USERNAME_prefs"), "u1_prefs/$USERNAME_prefs");
}

TEST_F(Settings, UserPrefsWithoutUser) {
  EXPECT_EQ(ExpandUserPrefs("$USERNAME_prefs.ini"), "$USERNAME_prefs.ini");
  testkit::ScopedEnv user("USER", "linux");
  EXPECT_EQ(ExpandUserPrefs("$USERNAME_prefs.ini"), "linux_prefs.ini");
}

TEST_F(Settings, FailedIncludesAreReportedAndReadingGoesOn) {
  WriteWholeFile("p/draw.ini", "A 1\nread missing.ini\nread bad.ini\nA 2\nread\n");
  WriteWholeFile("p/bad.ini", "B 1\nread x.ini NOALIAS\nB 2\n");
  EXPECT_FALSE(Read(Here("p")));
  EXPECT_EQ(Of("A"), (Entries{{"1"}, {"2"}}));
  EXPECT_EQ(Of("B"), (Entries{{"1"}}));  // the included file stopped at its failing line
  EXPECT_EQ(errors, "cannot open file " + Here("p/missing.ini") + "\ncannot find : x.ini\n\ncannot find : \n\n");
}

TEST_F(Settings, SelfIncludeIsNotFollowed) {
  WriteWholeFile("p/draw.ini", "A 1\nread two.ini\nA 3\n");
  WriteWholeFile("p/two.ini", "A 2\nread draw.ini\n");
  ASSERT_TRUE(Read(Here("p")));
  EXPECT_EQ(Of("A"), (Entries{{"1"}, {"2"}, {"3"}}));
  EXPECT_EQ(errors, "settings file " + Here("p/draw.ini") + " includes itself\n");
}

TEST_F(Settings, MixedValueFileBesideTheSettings) {
  WriteWholeFile("p/draw.ini", "allow_value_mixed_file values.txt\n");
  ASSERT_TRUE(Read("p"));
  EXPECT_EQ(Of("ALLOW_VALUE_MIXED_FILE"), (Entries{{"p/values.txt"}}));
}

TEST(SettingsLines, Tokens) {
  std::string rest = "\"a b\"c d";
  std::string field;
  ASSERT_TRUE(NextToken(rest, field));
  EXPECT_EQ(field, "a b");
  EXPECT_EQ(rest, "c d");
  rest = "";
  field = "kept";
  EXPECT_FALSE(NextToken(rest, field));
  EXPECT_EQ(field, "kept");
  EXPECT_EQ(StripQuotes("  \" x y \" "), "x y");
  EXPECT_EQ(StripQuotes("\"\""), "\"\"");
  std::string line = "a | b | c";
  CutComment(line);
  EXPECT_EQ(line, "a | b");
  line = "no comment ";
  CutComment(line);
  EXPECT_EQ(line, "no comment ");
}

}  // namespace
}  // namespace edif::sk
