#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>
#include <string>
#include <vector>

#include "verinet_fixture.h"
#include "verinet/options.h"
#include "verinet/signal_name.h"
#include "verinet/text_utils.h"

namespace fs = std::filesystem;

namespace {

TEST(Texts, QuoteString) {
  EXPECT_EQ(QuoteString(""), "\"\"");
  EXPECT_EQ(QuoteString("abc"), "\"abc\"");
  EXPECT_EQ(QuoteString("\"abc"), "\"abc");  // only the first character is examined
  EXPECT_EQ(QuoteString("a\""), "\"a\"\"");
}

TEST(Texts, EqualsNoCase) {
  EXPECT_TRUE(EqualsNoCase("TOP", "top"));
  EXPECT_FALSE(EqualsNoCase("top", "tops"));
}

struct SplitRow {
  const char* label;
  std::string text;
  int maxSplits;
  std::vector<std::string> pieces;  // appended after the two that are there
};

class Split : public ::testing::TestWithParam<SplitRow> {};

TEST_P(Split, AppendsThePieces) {
  std::vector<std::string> pieces{"x", "y"};
  const int count = SplitStringInto(pieces, GetParam().text, ',', GetParam().maxSplits);
  std::vector<std::string> expected{"x", "y"};
  expected.insert(expected.end(), GetParam().pieces.begin(), GetParam().pieces.end());
  EXPECT_EQ(pieces, expected);
  EXPECT_EQ(count, static_cast<int>(expected.size()));
}

const SplitRow kSplitRows[] = {
    {"Empty", "", -1, {}},
    {"TrailingSeparator", "a,b,", -1, {"a", "b", ""}},
    {"Limited", "a,b,c", 1, {"a", "b,c"}},
    {"NoSeparator", "abc", -1, {"abc"}},
    {"ZeroSplits", "a,b", 0, {"a,b"}},
    {"OnlySeparators", ",,", -1, {"", "", ""}},
};

INSTANTIATE_TEST_SUITE_P(Texts, Split, ::testing::ValuesIn(kSplitRows),
                         [](const ::testing::TestParamInfo<SplitRow>& info) { return std::string(info.param.label); });

TEST(Texts, SplitToSet) {
  EXPECT_EQ(SplitToSet("b,a,b", ','), (std::set<std::string>{"a", "b"}));
  EXPECT_TRUE(SplitToSet("", ',').empty());
}

struct DecodeRow {
  const char* label;
  std::string text;
  std::string decoded;
};

class Decode : public ::testing::TestWithParam<DecodeRow> {};

TEST_P(Decode, PercentEscapes) { EXPECT_EQ(DecodePercentEscapes(GetParam().text), GetParam().decoded); }

const DecodeRow kDecodeRows[] = {
    {"Encoded", "%a%20b", "a b"},
    {"NotMarked", "a%20b", "a%20b"},
    {"Empty", "", ""},
    {"OnlyMarker", "%", ""},
    {"LowerHex", "%%2f%2F", "//"},
    {"NonHexCountsAs63", "%%g0", std::string(1, static_cast<char>((16 * 63) & 0xFF))},
    {"OneCharacterLeft", "%ab%2", "ab%2"},
    {"PercentAtTheEnd", "%ab%", "ab%"},
    {"ByteAbove127", "%%e9", "\xe9"},
};

INSTANTIATE_TEST_SUITE_P(Texts, Decode, ::testing::ValuesIn(kDecodeRows),
                         [](const ::testing::TestParamInfo<DecodeRow>& info) { return std::string(info.param.label); });

struct PathRow {
  const char* label;
  std::string path;
  std::string fileName;
  std::string directory;
};

class PathParts : public ::testing::TestWithParam<PathRow> {};

TEST_P(PathParts, SplitAtEitherSlash) {
  EXPECT_EQ(FileNameOf(GetParam().path), GetParam().fileName);
  EXPECT_EQ(DirectoryOf(GetParam().path), GetParam().directory);
}

const PathRow kPathRows[] = {
    {"NoSeparator", "top.v", "top.v", ""},
    {"Slash", "genhdl/top.v", "top.v", "genhdl"},
    {"Backslash", "out\\net.v", "net.v", "out"},
    {"Mixed", "a/b\\c/d.v", "d.v", "a/b\\c"},
    {"Absolute", "/tmp/x", "x", "/tmp"},
    {"TrailingSlash", "dir/", "", "dir"},
};

INSTANTIATE_TEST_SUITE_P(Paths, PathParts, ::testing::ValuesIn(kPathRows),
                         [](const ::testing::TestParamInfo<PathRow>& info) { return std::string(info.param.label); });

TEST(Paths, CombineAndChangeExtension) {
  EXPECT_EQ(CombinePath("", "b"), "b");
  EXPECT_EQ(CombinePath("a", ""), "a");
  EXPECT_EQ(CombinePath("a", "b"), "a/b");
  EXPECT_EQ(ChangeExtension("top.net.v", ".log"), "top.net.log");
  EXPECT_EQ(ChangeExtension("top", ".log"), "top.log");
}

TEST(Paths, ResolveAgainstFolderOf) {
  EXPECT_EQ(ResolveAgainstFolderOf("database", "project.ini"), "database");
  EXPECT_EQ(ResolveAgainstFolderOf("database", "proj/p.ini"), "proj/database");
  EXPECT_EQ(ResolveAgainstFolderOf("database", "proj\\p.ini"), "proj\\database");
  EXPECT_EQ(ResolveAgainstFolderOf("/srv/db", "proj/p.ini"), "/srv/db");
}

class Folders : public FreshRunInFolder {};

TEST_F(Folders, PathExistsAndIsDirectory) {
  fs::create_directory("d");
  testkit::WriteWholeFile("f", "x");
  EXPECT_TRUE(PathExists("d"));
  EXPECT_TRUE(PathExists("f"));
  EXPECT_FALSE(PathExists("missing"));
  EXPECT_FALSE(PathExists("f/below"));  // ENOTDIR
  EXPECT_FALSE(PathExists(std::string(5000, 'n')));  // ENAMETOOLONG
  EXPECT_TRUE(IsDirectory("d"));
  EXPECT_FALSE(IsDirectory("f"));
  EXPECT_FALSE(IsDirectory("missing"));
}

TEST_F(Folders, CreateDirectoriesMakesWhatIsMissing) {
  fs::create_directory("a");
  EXPECT_TRUE(CreateDirectories("a/b/c"));
  EXPECT_TRUE(fs::is_directory("a/b/c"));
  EXPECT_FALSE(CreateDirectories("a/b/c"));
  EXPECT_TRUE(CreateDirectories("x\\y"));
  EXPECT_TRUE(fs::is_directory("x/y"));
  EXPECT_FALSE(CreateDirectories(""));
  const std::string absolute = (folder_ / "abs" / "deep").string();
  EXPECT_TRUE(CreateDirectories(absolute));
  EXPECT_TRUE(fs::is_directory(absolute));
  EXPECT_TRUE(CreateDirectories("p//q/"));
  EXPECT_TRUE(fs::is_directory("p/q"));
}

TEST_F(Folders, CreateDirectoriesReportsTriesNotSuccess) {
  testkit::WriteWholeFile("file", "x");
  // "file" exists, "file/sub" gives ENOTDIR and counts as missing: tried, failed.
  EXPECT_TRUE(CreateDirectories("file/sub"));
  EXPECT_FALSE(fs::exists("file/sub"));
}

TEST_F(Folders, ChangeToFolderOfAFilePath) {
  fs::create_directories("proj/sub");
  const fs::path start = fs::current_path();
  ChangeToProjectFolder(false, "proj/p.ini");
  EXPECT_EQ(fs::current_path(), start);
  ChangeToFolderOf("p.ini");
  EXPECT_EQ(fs::current_path(), start);
  ChangeToProjectFolder(true, "proj\\sub\\p.ini");
  EXPECT_EQ(fs::current_path(), start / "proj" / "sub");
  EXPECT_EQ(CurrentDirectory(), (start / "proj" / "sub").string());
}

TEST_F(FreshRun, OutputModeFlagsNeedTheProjectOption) {
  struct Row {
    std::vector<const char*> args;
    bool project, synopsys;
  };
  const Row rows[] = {{{"verinet"}, false, false},
                      {{"verinet", "-synopsys"}, false, false},
                      {{"verinet", "-project=p"}, true, false},
                      {{"verinet", "-project=p", "-synopsys"}, true, true}};
  for (const Row& row : rows) {
    KELMARToolsUtils::CCmdLineParser parser;
    SNetlistOptions options;
    BuildOptionTable(static_cast<int>(row.args.size()), row.args.data(), parser, options);
    SetOutputModeFlags(parser, options);
    EXPECT_EQ(UsesProjectFile(), row.project) << row.args.size();
    EXPECT_EQ(UsesSynopsysStyle(), row.synopsys) << row.args.size();
  }
}

TEST(Hdl, QualifySignalNameOnlyForEnabledGlobals) {
  SSignalName signal("VDD", 0);
  std::string name = "VDD";
  EXPECT_FALSE(QualifySignalName(name, signal, true, "globals"));
  signal.d_global = 1;
  EXPECT_FALSE(QualifySignalName(name, signal, false, "globals"));
  EXPECT_EQ(name, "VDD");
  EXPECT_TRUE(QualifySignalName(name, signal, true, "globals"));
  EXPECT_EQ(name, "globals.VDD");
}

TEST(Hdl, IndentationFourBlanksPerLevel) {
  CIndentation indent;
  indent.Increase();
  indent.Increase();
  EXPECT_EQ(indent.text, "        ");
  indent.Decrease();
  EXPECT_EQ(indent.level, 1);
  EXPECT_EQ(indent.text, "    ");
  indent.Decrease();
  indent.Decrease();
  EXPECT_EQ(indent.level, -1);
  EXPECT_EQ(indent.text, "");
}

}  // namespace
