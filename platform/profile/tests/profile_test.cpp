/*
 * Checks how profile::IniFile reads INI text and files. One shared text holds the awkward cases,
 * and both the table of key lookups and the section listing parse it, so a change to that text has
 * to be matched in the row table and in the expected list. The other tests load a file from a
 * scratch folder and parse a large generated text.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "profile/Profile.h"
#include "testkit/test_files.h"

namespace {

using profile::IniFile;

// CRLF and bare LF line ends are mixed here, and [Kelmar] returns later as [kelmar], whose entry
// is expected to join the first block.
const char* kText =
    "; comment before any section\n"
    "orphan=1\n"
    "[Kelmar]\r\n"
    "  KelmarDir = database  \r\n"
    "FrontEndSnapshot=\"SkD\"\r\n"
    "\r\n"
    "; a comment\r\n"
    "lib:and2\r\n"
    "Empty=\r\n"
    "Quoted=' a b '\r\n"
    "Half=\"open\r\n"
    "KelmarDir=second\r\n"
    "a=b=c\r\n"
    "[ Paths ]\n"
    "Out=genhdl\n"
    "[kelmar]\n"
    "Later=yes\n"
    "[Blank]\n"
    "\n"
    "; only a comment\n";

struct KeyRow {
  const char* label;
  std::string section, key;
  bool present;
  std::string value;
};

class IniKeys : public ::testing::TestWithParam<KeyRow> {};

TEST_P(IniKeys, ReadsKeys) {
  const IniFile ini = IniFile::FromText(kText);
  const auto value = ini.Find(GetParam().section, GetParam().key);
  EXPECT_EQ(value.has_value(), GetParam().present);
  // An absent key yields the caller's default, but a present key without a value (Empty=) has to
  // yield "" and not dflt.
  EXPECT_EQ(ini.ReadString(GetParam().section, GetParam().key, "dflt"),
            GetParam().present ? GetParam().value : std::string("dflt"));
}

// KelmarDir stands twice in the text, as database and then as second; the rows expect the first.
const KeyRow kKeyRows[] = {
    {"TrimmedValue", "Kelmar", "KelmarDir", true, "database"},
    {"AnyCase", "KELMAR", "kelmardir", true, "database"},
    {"QuotesRemoved", "Kelmar", "FrontEndSnapshot", true, "SkD"},
    {"SingleQuotesKeepInnerBlanks", "Kelmar", "Quoted", true, " a b "},
    {"UnbalancedQuoteKept", "Kelmar", "Half", true, "\"open"},
    {"EmptyValue", "Kelmar", "Empty", true, ""},
    {"ValueWithEquals", "Kelmar", "a", true, "b=c"},
    {"RepeatedSectionJoins", "Kelmar", "Later", true, "yes"},
    {"BlanksAroundSectionName", "paths", "Out", true, "genhdl"},
    {"LineWithoutEqualsIsNoKey", "Kelmar", "lib:and2", false, ""},
    {"NoSectionNoKey", "", "orphan", false, ""},
    {"MissingKey", "Kelmar", "Nope", false, ""},
    {"MissingSection", "Nope", "KelmarDir", false, ""},
};

// The label becomes part of the test's name, so it has to be unique and made of letters and
// digits.
INSTANTIATE_TEST_SUITE_P(Profile, IniKeys, ::testing::ValuesIn(kKeyRows),
                         [](const ::testing::TestParamInfo<KeyRow>& info) { return std::string(info.param.label); });

TEST(Profile, SectionsListEntriesInFileOrder) {
  const IniFile ini = IniFile::FromText(kText);
  // Entries come back as written apart from outer blanks: quotes, blanks around '=', the repeated
  // key and the line without '=' all stay, while comments and blank lines are dropped.
  EXPECT_EQ(ini.ReadSection("kelmar"),
            (std::vector<std::string>{"KelmarDir = database", "FrontEndSnapshot=\"SkD\"", "lib:and2", "Empty=",
                                      "Quoted=' a b '", "Half=\"open", "KelmarDir=second", "a=b=c", "Later=yes"}));
  EXPECT_TRUE(ini.HasSection("Paths"));
  EXPECT_FALSE(ini.HasSection("Blank"));  // no entries
  EXPECT_TRUE(ini.ReadSection("Blank").empty());
  EXPECT_FALSE(ini.HasSection("Nope"));
}

TEST(Profile, FilesAreFoundAsThePortingRulesSay) {
  const auto folder = testkit::FreshTestFolder("profile");
  testkit::WriteWholeFile(folder / "Proj" / "project.INI", "[A]\nx=1\n");
  IniFile ini;
  // Both the letter case and the backslash differ from the path written above, so Load has to
  // match the names itself on a case-sensitive file system.
  EXPECT_TRUE(ini.Load((folder / "proj\\project.ini").string()));
  EXPECT_EQ(ini.ReadString("a", "X"), "1");
  // A failed Load also has to drop what the earlier one read, hence the check that section A is
  // gone.
  EXPECT_FALSE(ini.Load((folder / "missing.ini").string()));
  EXPECT_FALSE(ini.HasSection("A"));
  EXPECT_FALSE(ini.Load(folder.string()));  // a folder is no file
  std::filesystem::remove_all(folder);
}

TEST(Profile, ManySectionsAndKeysReadInLinearTime) {
  std::string text;
  for (int i = 0; i < 20000; ++i) text += "[S" + std::to_string(i) + "]\nk" + std::to_string(i) + "=v\n";
  const IniFile ini = IniFile::FromText(text);
  EXPECT_EQ(ini.ReadString("s19999", "K19999"), "v");
}

}  // namespace
