// Fresh test folders: a passing test's folder is gone when it ends, a failing
// test's folder is kept and named. The disabled tests below are the subjects:
// this program runs itself on one of them at a time, in a temporary folder of
// its own, and looks at what is left there.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "testkit/test_files.h"

namespace {

namespace fs = std::filesystem;

// The subjects print the folder they made, so that the parent can look for it.
TEST(FreshFolderSubject, DISABLED_Passes) {
  const fs::path folder = testkit::FreshTestFolder("subject");
  testkit::WriteWholeFile(folder / "inner" / "file.txt", "made\n");
  std::cout << "folder " << folder.string() << "\n";
}

TEST(FreshFolderSubject, DISABLED_Fails) {
  const fs::path folder = testkit::FreshTestFolder("subject");
  testkit::WriteWholeFile(folder / "file.txt", "made\n");
  std::cout << "folder " << folder.string() << "\n";
  ADD_FAILURE() << "failing on purpose";
}

class FreshFolderSuiteSubject : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    suiteFolder = testkit::FreshTestFolder("subject");
    std::cout << "folder " << suiteFolder.string() << "\n";
  }
  static fs::path suiteFolder;
};
fs::path FreshFolderSuiteSubject::suiteFolder;

// The suite's folder lasts through all its tests.
TEST_F(FreshFolderSuiteSubject, DISABLED_First) { testkit::WriteWholeFile(suiteFolder / "first", "1\n"); }
TEST_F(FreshFolderSuiteSubject, DISABLED_Second) {
  EXPECT_EQ(testkit::ReadWholeFile(suiteFolder / "first"), "1\n");
}

struct SubjectRun {
  testkit::ProgramRun run;
  std::vector<std::string> left;  // what is left in the subject's temporary folder
};

SubjectRun RunSubject(const fs::path& temp, const std::string& filter) {
  testkit::ScopedEnv tmpdir("TMPDIR", temp.c_str());
  SubjectRun subject;
  subject.run = testkit::RunProgram(
      {fs::read_symlink("/proc/self/exe").string(), "--gtest_also_run_disabled_tests", "--gtest_filter=" + filter},
      temp);
  for (const auto& entry : fs::directory_iterator(temp)) subject.left.push_back(entry.path().string());
  return subject;
}

TEST(FreshTestFolder, RemovedWhenTheTestPasses) {
  const fs::path temp = testkit::FreshTestFolder("parent");
  const SubjectRun subject = RunSubject(temp, "FreshFolderSubject.DISABLED_Passes");
  EXPECT_EQ(subject.run.exitCode, 0) << subject.run.out << subject.run.err;
  EXPECT_NE(subject.run.out.find("folder " + temp.string() + "/subject_FreshFolderSubject_DISABLED_Passes_"),
            std::string::npos)
      << subject.run.out;
  EXPECT_TRUE(subject.left.empty()) << subject.left.front();
}

TEST(FreshTestFolder, KeptAndNamedWhenTheTestFails) {
  const fs::path temp = testkit::FreshTestFolder("parent");
  const SubjectRun subject = RunSubject(temp, "FreshFolderSubject.DISABLED_Fails");
  EXPECT_EQ(subject.run.exitCode, 1);
  ASSERT_EQ(subject.left.size(), 1u);
  EXPECT_EQ(testkit::ReadWholeFile(fs::path(subject.left[0]) / "file.txt"), "made\n");
  EXPECT_NE(subject.run.err.find("FreshFolderSubject.DISABLED_Fails failed: its folder " + subject.left[0] +
                                 " is kept"),
            std::string::npos)
      << subject.run.err;
}

TEST(FreshTestFolder, MadeForASuiteLastsUntilItsEnd) {
  const fs::path temp = testkit::FreshTestFolder("parent");
  const SubjectRun subject = RunSubject(temp, "FreshFolderSuiteSubject.*");
  EXPECT_EQ(subject.run.exitCode, 0) << subject.run.out << subject.run.err;
  EXPECT_TRUE(subject.left.empty()) << subject.left.front();
}

}  // namespace
