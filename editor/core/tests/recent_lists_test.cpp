// The recent files and folders, and the folder choosers start in.
#include "editor/RecentLists.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "editor/FileMode.h"
#include "editor/Library.h"
#include "editor/Settings.h"
#include "editor_test/host.h"
#include "testkit/test_files.h"

namespace fs = std::filesystem;

namespace {

using Texts = std::vector<std::string>;

// An entry already in the list moves to the front instead of appearing twice, and the others keep
// their order. With five entries present, a new one pushes out the last, here e.
TEST(PushRecent, PutsTheEntryFirstOnceAndKeepsFive) {
  EXPECT_EQ(symedit::PushRecent({}, "a"), Texts{"a"});
  EXPECT_EQ(symedit::PushRecent({"a", "b", "c"}, "c"), (Texts{"c", "a", "b"}));
  EXPECT_EQ(symedit::PushRecent({"a", "b", "c", "d", "e"}, "f"), (Texts{"f", "a", "b", "c", "d"}));
}

// An empty setting leaves the entry unset; other values are joined to the test folder, so the
// profile holds full paths.
struct StartCase {
  const char* name;
  const char* last;     // general text 14, relative to the test folder ("" unset)
  const char* fallback;  // general text 16
  const char* expected;  // relative to the test folder; "." the current folder
};

class StartDirectory : public testkit::InWorkFolder, public ::testing::WithParamInterface<StartCase> {};

TEST_P(StartDirectory, TakesTheFirstSettingThatNamesAFolder) {
  fs::create_directories(folder_ / "last");
  fs::create_directories(folder_ / "default");
  // Exists but is no folder, for the case in which existence alone must not be enough.
  testkit::WriteWholeFile((folder_ / "file").string(), "");
  res::CProfile profile;
  const auto set = [&](int entry, const std::string& value) {
    if (!value.empty()) symeditGeneralConfig::GetMutable(profile).StringSet(entry, (folder_ / value).string());
  };
  set(14, GetParam().last);
  set(16, GetParam().fallback);
  const std::string expected = GetParam().expected;
  // When neither setting names a folder, the current folder is the answer.
  EXPECT_EQ(fs::path(symedit::GetStartDirectory(profile)),
            expected == "." ? fs::current_path() : folder_ / expected);
}

// Entry 14 is tried before 16. A "last" that is gone falls through to "default"; one that is a
// plain file, with no fallback set, falls through to the current folder.
INSTANTIATE_TEST_SUITE_P(
    Settings, StartDirectory,
    ::testing::Values(StartCase{"LastFolder", "last", "default", "last"},
                      StartCase{"LastGoneDefaultFolder", "gone", "default", "default"},
                      StartCase{"LastIsAFile", "file", "", "."}, StartCase{"NeitherSet", "", "", "."},
                      StartCase{"OnlyDefault", "", "default", "default"}),
    [](const ::testing::TestParamInfo<StartCase>& info) { return std::string(info.param.name); });

using RecentDocuments = editortest::HostFixture;

// Saving puts a and then b in front, which gives b, a. Opening a again moves it forward, so the
// expected order a, b shows that opening counts as well as saving, and the folders follow the same
// order.
TEST_F(RecentDocuments, SavedAndOpenedFilesGoFirst) {
  fs::create_directories("one");
  fs::create_directories("two");
  Tcl("symbol new A");
  ASSERT_EQ(Tcl("symbol save one/a.sym"), "one/a.sym");
  Tcl("symbol close");
  Tcl("symbol new B");
  Tcl("symbol save two/b.sym");
  Tcl("symbol close");
  ASSERT_EQ(Tcl("symbol list"), "");
  ASSERT_EQ(Tcl("symbol open one/a.sym"), "A");
  // The commands were given relative paths, but the lists hold full ones, which stay valid when
  // the current folder changes.
  const std::string a = (folder_ / "one" / "a.sym").string();
  const std::string b = (folder_ / "two" / "b.sym").string();
  EXPECT_EQ(instance->profileGet().RecentFilesListGet(), (Texts{a, b}));
  EXPECT_EQ(instance->profileGet().RecentDirsListGet(), (Texts{(folder_ / "one").string(), (folder_ / "two").string()}));
}

// Both routes that record a plain file, save and open, are taken here for a symbol of a partition,
// and the list must still be empty.
TEST_F(RecentDocuments, SymbolsOfALibraryPartitionAreNotRecorded) {
  fs::create_directories("LIB/p");
  ASSERT_TRUE(symedit::exec_symedit_setmode_lmc((folder_ / "LIB").string()));
  ASSERT_TRUE(symedit::exec_symedit_newsymbol_lmc("p", "N"));
  ASSERT_EQ(Tcl("symbol save"), symedit::prepare_symbol_file((folder_ / "LIB").string(), "p", "N"));
  ASSERT_EQ(Tcl("symbol close"), "");
  ASSERT_TRUE(symedit::exec_symedit_opensymbol_lmc("p", "N", false));
  EXPECT_TRUE(instance->profileGet().RecentFilesListGet().empty());
}

}  // namespace
