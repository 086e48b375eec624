// Settings files, relative paths and the design list.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "spicegui/import_settings.h"
#include "testkit/test_files.h"

namespace {

namespace fs = std::filesystem;
using namespace wirebench;

// A row gives the bytes of a settings file and the one-line text they must become, which can then
// be read like a command line.
struct TextRow {
  const char* name;
  std::string bytes;
  std::string text;
};

class SettingsText : public ::testing::TestWithParam<TextRow> {};

TEST_P(SettingsText, EachBreakIsOneBlank) { EXPECT_EQ(SettingsTextFromBytes(GetParam().bytes), GetParam().text); }

// "\r\n" is one break and gives one blank, but "\n\r" is two and gives two. Tabs and vertical tabs
// count as breaks as well. The last row passes its length of 6 explicitly, because a string built
// from the literal alone would stop at the zero byte; that byte must survive.
const TextRow kTexts[] = {
    {"OneLineWithCrLf", "-h -n rc_tb\r\n", "-h -n rc_tb "},
    {"LinesWithCrLf", "-p\r\n-x\r\ntop", "-p -x top"},
    {"LinesWithLf", "-p\n-x\ntop\n", "-p -x top "},
    {"LinesWithCr", "-p\r-x", "-p -x"},
    {"TabsAndVerticalTabs", "-p\t-x\vtop", "-p -x top"},
    {"LfCrIsTwoBreaks", "a\n\rb", "a  b"},
    {"NothingElseDropped", std::string("a\0b=;\"", 6), std::string("a\0b=;\"", 6)},
};

INSTANTIATE_TEST_SUITE_P(Rows, SettingsText, ::testing::ValuesIn(kTexts),
                         [](const ::testing::TestParamInfo<TextRow>& info) { return std::string(info.param.name); });

class SettingsFile : public testkit::InWorkFolder {};

TEST_F(SettingsFile, ReadsAtMostTheLimitAndSaysSo) {
  // 600 bytes are over the limit of 512: the first 512 are kept and the flag reports the cut.
  testkit::WriteWholeFile("long.ini", std::string(600, 'x'));
  const SettingsFileRead longRead = ReadSettingsFile("long.ini");
  EXPECT_TRUE(longRead.opened);
  EXPECT_TRUE(longRead.truncated);
  EXPECT_EQ(longRead.text, std::string(512, 'x'));

  // A file of exactly 512 bytes is complete, so reaching the limit must not by itself count as a
  // cut.
  testkit::WriteWholeFile("sub/exact.ini", std::string(512, 'y'));
  const SettingsFileRead exact = ReadSettingsFile("sub\\exact.ini");  // '\' read as '/'
  EXPECT_TRUE(exact.opened);
  EXPECT_FALSE(exact.truncated);
  EXPECT_EQ(exact.text.size(), 512u);

  EXPECT_FALSE(ReadSettingsFile("missing.ini").opened);
}

TEST_F(SettingsFile, TheStartPathIsTheLastImportThenTheOneFoundAlongWdir) {
  testkit::ScopedEnv noWdir("WDIR", nullptr);
  fs::create_directories("inner");
  // Working one level down keeps the settings file, written to the parent below, out of the
  // current folder, so that it can be found only through WDIR.
  fs::current_path("inner");
  EXPECT_EQ(SettingsStartPath(""), "");
  testkit::WriteWholeFile(folder_ / "wirebench.ini", "-p");
  testkit::ScopedEnv wdir("WDIR", folder_.c_str());
  EXPECT_EQ(fs::path(SettingsStartPath("")), folder_ / "wirebench.ini");
  // The last import wins although WDIR still leads to a file, and it is returned as given.
  EXPECT_EQ(SettingsStartPath("/last/my.ini"), "/last/my.ini");
}

struct RelativeRow {
  const char* name;
  std::string file;      // "<cwd>" is the current folder, "<root>" its parent
  std::string expected;  // likewise
};

class RelativePath : public testkit::InWorkFolder, public ::testing::WithParamInterface<RelativeRow> {};

TEST_P(RelativePath, OnlyBelowTheCurrentFolder) {
  // A folder below the test folder is used, so that the rows have a parent and siblings to refer
  // to.
  fs::create_directories(folder_ / "work");
  fs::current_path(folder_ / "work");
  // Puts the real folders in place of the markers, in the input and the expected text alike. The
  // lengths 5 and 6 are those of "<cwd>" and "<root>".
  auto fill = [this](std::string text) {
    for (std::size_t at; (at = text.find("<cwd>")) != std::string::npos;) text.replace(at, 5, (folder_ / "work").string());
    for (std::size_t at; (at = text.find("<root>")) != std::string::npos;) text.replace(at, 6, folder_.string());
    return text;
  };
  EXPECT_EQ(MakeRelativeToCurrentDir(fill(GetParam().file)), fill(GetParam().expected));
}

// Dots are resolved before the comparison, so "<cwd>/../work/cfg/net.cfg" is still below the
// current folder, and a path that stays absolute comes back without them too. Folder names must
// match whole and in case: work2 and WORK are both outside work.
const RelativeRow kRelative[] = {
    {"Below", "<cwd>/cfg/net.cfg", "cfg/net.cfg"},
    {"AlreadyRelative", "cfg/net.cfg", "cfg/net.cfg"},
    {"Outside", "/etc/net.cfg", "/etc/net.cfg"},
    {"FolderDifferingByCase", "<cwd>/../WORK/net.cfg", "<root>/WORK/net.cfg"},
    {"DotsInside", "<cwd>/a/../cfg/./net.cfg", "cfg/net.cfg"},
    {"DotsLeading", "<cwd>/../work/cfg/net.cfg", "cfg/net.cfg"},
    {"SiblingWithTheSamePrefix", "<cwd>2/net.cfg", "<cwd>2/net.cfg"},
};

INSTANTIATE_TEST_SUITE_P(Rows, RelativePath, ::testing::ValuesIn(kRelative),
                         [](const ::testing::TestParamInfo<RelativeRow>& info) { return std::string(info.param.name); });

class DesignList : public testkit::InWorkFolder {};

TEST_F(DesignList, ListsTheBlocksOfTheDatabaseSorted) {
  // Works on a copy, so the example in the source tree stays untouched.
  fs::copy(fs::path(SKEDRA_SOURCE_DIR) / "examples" / "counter_hier", folder_ / "counter",
           fs::copy_options::recursive);
  std::string error;
  EXPECT_EQ(ListDesigns((folder_ / "counter").string(), error),
            (std::vector<std::string>{"counter4_tb.1", "reg4.1"}));
  EXPECT_EQ(error, "");
}

TEST_F(DesignList, NoDatabaseOrABrokenOneGivesNothing) {
  std::string error;
  // A folder without a database is a normal case and gives no error text, whereas a database that
  // cannot be read gives an empty list and a reason.
  EXPECT_TRUE(ListDesigns(folder_.string(), error).empty());
  EXPECT_EQ(error, "");
  testkit::WriteWholeFile(folder_ / "DataBase" / "design.json", "{ not json");
  EXPECT_TRUE(ListDesigns(folder_.string(), error).empty());
  EXPECT_NE(error, "");
}

}  // namespace
