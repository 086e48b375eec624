#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "port/clock.h"
#include "port/path.h"
#include "port/process.h"
#include "port/textfile.h"

namespace fs = std::filesystem;

namespace {

class TempDir : public ::testing::Test {
 protected:
  void SetUp() override {
    root_ = fs::temp_directory_path() / ("port_test_" + std::to_string(::getpid()) + "_" +
                                         ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::create_directories(root_);
  }
  void TearDown() override { fs::remove_all(root_); }
  void Touch(const fs::path& p, const std::string& text = "x") {
    fs::create_directories(p.parent_path());
    std::ofstream(p) << text;
  }
  fs::path root_;
};

TEST(Clock, HonoursSourceDateEpoch) {
  ::setenv("SOURCE_DATE_EPOCH", "86400", 1);
  EXPECT_EQ(port::Now(), 86400);
  EXPECT_EQ(port::FormatNow("%Y-%m-%d %H:%M:%S"), "1970-01-02 00:00:00");
  ::setenv("SOURCE_DATE_EPOCH", "not a number", 1);
  EXPECT_GT(port::Now(), 1600000000);
  ::unsetenv("SOURCE_DATE_EPOCH");
}

TEST(Path, BackslashesBecomeSlashesAndDrivesStayText) {
  EXPECT_EQ(port::ToSlashes("C:\\work\\sym\\a.xml"), "C:/work/sym/a.xml");
  EXPECT_EQ(port::ToSlashes("plain/path"), "plain/path");
}

using CaseLookup = TempDir;

TEST_F(CaseLookup, FindsNamesIgnoringCaseFolderByFolder) {
  Touch(root_ / "sym" / "Models_Info.xml");
  std::string base = root_.string();
  EXPECT_EQ(port::FindCaseInsensitive(base + "/Sym/Models_Info.xml"), base + "/sym/Models_Info.xml");
  EXPECT_EQ(port::FindCaseInsensitive(base + "\\SYM\\models_info.XML"), base + "/sym/Models_Info.xml");
  EXPECT_EQ(port::FindCaseInsensitive(base + "/sym/../sym/Models_Info.xml"),
            base + "/sym/../sym/Models_Info.xml");
  EXPECT_FALSE(port::FindCaseInsensitive(base + "/sym/missing.xml"));
  EXPECT_EQ(port::ResolvePath(base + "\\nothing"), base + "/nothing");
}

TEST_F(CaseLookup, ExactMatchWinsOverOtherCase) {
  Touch(root_ / "a" / "File.txt", "upper");
  Touch(root_ / "a" / "file.txt", "lower");
  EXPECT_EQ(port::FindCaseInsensitive((root_ / "a" / "file.txt").string()), (root_ / "a" / "file.txt").string());
}

TEST_F(CaseLookup, RelativeNamesResolveFromCurrentFolder) {
  Touch(root_ / "Design" / "x.json");
  auto old = fs::current_path();
  fs::current_path(root_);
  EXPECT_EQ(port::FindCaseInsensitive("design/X.JSON"), "Design/x.json");
  fs::current_path(old);
}

using TextFiles = TempDir;

TEST_F(TextFiles, ReadersAcceptBothLineEnds) {
  fs::path p = root_ / "lines.txt";
  std::ofstream(p, std::ios::binary) << "one\r\ntwo\nthree";
  std::vector<std::string> lines;
  ASSERT_TRUE(port::ReadLines(p.string(), lines));
  EXPECT_EQ(lines, (std::vector<std::string>{"one", "two", "three"}));
  std::FILE* f = std::fopen(p.c_str(), "rb");
  std::string line;
  ASSERT_TRUE(port::ReadLine(f, line));
  EXPECT_EQ(line, "one");
  std::fclose(f);
}

TEST_F(TextFiles, AtomicFileReplacesOnlyOnCommit) {
  fs::path p = root_ / "netlist.cir";
  std::ofstream(p) << "old";
  {
    port::AtomicFile file(p.string());
    ASSERT_TRUE(file.IsOpen());
    file.Write("half");
  }  // discarded
  std::ifstream in(p);
  std::string text((std::istreambuf_iterator<char>(in)), {});
  EXPECT_EQ(text, "old");
  EXPECT_TRUE(port::WriteFileAtomically(p.string(), "new"));
  std::ifstream again(p);
  EXPECT_EQ(std::string((std::istreambuf_iterator<char>(again)), {}), "new");
  EXPECT_EQ(std::distance(fs::directory_iterator(root_), fs::directory_iterator()), 1);
}

TEST_F(TextFiles, SpawnRunsWithoutShellAndReportsStatus) {
  fs::path out = root_ / "out.txt";
  port::SpawnOptions options;
  options.stdoutPath = out.string();
  auto r = port::Spawn({"echo", "a;b", "$HOME"}, options);
  ASSERT_TRUE(r.started) << r.error;
  EXPECT_EQ(r.exitCode, 0);
  std::ifstream in(out);
  EXPECT_EQ(std::string((std::istreambuf_iterator<char>(in)), {}), "a;b $HOME\n");
  EXPECT_EQ(port::Spawn({"false"}).exitCode, 1);
  EXPECT_FALSE(port::Spawn({"no-such-program-here"}).started);
}

}  // namespace
