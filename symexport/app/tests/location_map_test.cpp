// Variables from the environment and location maps; path functions.
#include "app/location_map.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "app/paths.h"
#include "testkit/test_files.h"

namespace {

namespace fs = std::filesystem;
using testkit::ScopedEnv;
using testkit::WriteWholeFile;

// Checks how variables are resolved from the process environment and from location map files, how
// they are replaced inside paths, and how path functions split and complete a path. Tests write
// small map files by relative path into the fixture's work folder and then build an environment
// object on a project folder. The fixture holds five variables at null for the whole test. A test
// that needs one declares its own ScopedEnv, which has to be in place before the code under test
// looks the variable up.
class LocationMap : public testkit::InWorkFolder {
 protected:
  // No installation, home or explicit maps unless a test sets them.
  ScopedEnv home_{"HOME", nullptr};
  ScopedEnv nvxHome_{"NVX_HOME", nullptr};
  ScopedEnv explicitMap_{"NVX_LOCATION_MAP", nullptr};
  ScopedEnv root_{"ROOT", nullptr};
  ScopedEnv lib_{"LIB", nullptr};
};

// First of the file: the home folder is taken once per process.
TEST_F(LocationMap, WithoutHomeNoFileOfTheCurrentFolderIsRead) {
  // The home map lies at nvx/nvx_location_map below the home folder, so an empty home joined to
  // that name would end up at this stray file.
  WriteWholeFile("nvx/nvx_location_map", "$H\nstray\n");
  // Nor folders named after the installation variables when they are not set.
  WriteWholeFile("$NVX_HOME/etc/nvx_location_map", "$H\nstray\n");
  WriteWholeFile("$NVX_HOME/shared/etc/nvx_location_map", "$H\nstray\n");
  WriteWholeFile("$NVX_LOCATION_MAP", "$H\nstray\n");
  cpp::CNvxEnvironment env("");
  std::string value;
  EXPECT_FALSE(env.GetVariable("H", value));
  EXPECT_TRUE(env.GetVariables().empty());
}

TEST_F(LocationMap, FileFormat) {
  // A comment line between a name and its value is skipped, so $A gets "c:/x y". $B takes "$C" as
  // its value, which leaves "ignored line" with no name waiting for it, and it is dropped.
  WriteWholeFile("proj/nvx_location_map",
                 "# header\n$A\n  # note\nc:/x y\n\n$B extra words\n$C\nignored line\n$D\n$E\r\nvalue e\r\n$LAST\n");
  cpp::CNvxEnvironment env("proj");
  const auto& all = env.GetVariables();
  EXPECT_EQ(all.at("A"), "c:/x y");
  EXPECT_EQ(all.at("B"), "$C");  // a pending name takes the next line whole
  // The line ends in "\r\n" in the file; the carriage return is not part of the value.
  EXPECT_EQ(all.at("D"), "$E");
  // The file ends before a value line follows, so the name is dropped.
  EXPECT_EQ(all.count("LAST"), 0u);
  EXPECT_EQ(all.size(), 3u);
}

TEST_F(LocationMap, EnvironmentFirstThenExplicitConfiguredStandard) {
  fs::create_directories("home");
  // The maps overlap on purpose: S is in both installation maps, H also in the home map, and
  // LIBROOT in the home, project and explicit maps. The winner of each name shows the order.
  WriteWholeFile("inst/shared/etc/nvx_location_map", "$S\nshared\n$H\nshared\n$NVX_HOME\nfrom map\n");
  WriteWholeFile("inst/etc/nvx_location_map", "$S\netc\n$H\netc\n");
  WriteWholeFile("home/nvx/nvx_location_map", "$H\nhome\n$LIBROOT\nhome\n");
  WriteWholeFile("proj/NVX_Location_Map", "$LIBROOT\nproject\n$P\nproject\n");  // found without regard to case
  WriteWholeFile("explicit.map", "$LIBROOT\nexplicit\n");
  ScopedEnv home("HOME", (fs::current_path() / "home").string().c_str());
  ScopedEnv nvxHome("NVX_HOME", (fs::current_path() / "inst").string().c_str());
  ScopedEnv explicitMap("NVX_LOCATION_MAP", (fs::current_path() / "explicit.map").string().c_str());

  auto env = cpp::CreateNvxEnvironment("proj");
  std::string value;
  ASSERT_TRUE(env->GetVariable("NVX_HOME", value));
  // The shared map also defines NVX_HOME as "from map", but the process environment wins.
  EXPECT_EQ(value, (fs::current_path() / "inst").string());
  const std::vector<std::pair<const char*, const char*>> expectations = {
      {"LIBROOT", "explicit"}, {"P", "project"}, {"H", "home"}, {"S", "etc"}};
  for (const auto& [name, expected] : expectations) {
    ASSERT_TRUE(env->GetVariable(name, value)) << name;
    EXPECT_EQ(value, expected) << name;
  }
  value = "kept";
  // A failed lookup returns false and leaves the caller's string as it was.
  EXPECT_FALSE(env->GetVariable("UNKNOWN", value));
  EXPECT_EQ(value, "kept");
  EXPECT_EQ(env->GetVariables().size(), 1u);  // the explicit map, not empty

  WriteWholeFile("other/nvx_location_map", "$P\nother\n");
  // P came from the project map until now; the new folder's map takes its place.
  env->SetLocationMap("other");
  ASSERT_TRUE(env->GetVariable("P", value));
  EXPECT_EQ(value, "other");
}

TEST_F(LocationMap, ExpandsElementByElement) {
  ScopedEnv root("ROOT", "C:/p");
  ScopedEnv lib("LIB", "core");
  std::string result;
  // A null environment object still lets process variables resolve. The name in "$LIB.lib" ends at
  // the dot.
  EXPECT_TRUE(cpp::ExpandVariables("$ROOT/sym/$LIB.lib", nullptr, result));
  EXPECT_EQ(result, "C:/p/sym/core.lib");
  cpp::ExpandVariables("${ROOT}/x", nullptr, result);
  EXPECT_EQ(result, "C:/p/x");
  cpp::ExpandVariables("$UNKNOWN/x", nullptr, result);
  EXPECT_EQ(result, "$UNKNOWN/x");
  cpp::ExpandVariables("/abs/$LIB", nullptr, result);
  EXPECT_EQ(result, "/abs/core");
  cpp::ExpandVariables("", nullptr, result);
  EXPECT_EQ(result, "");

  WriteWholeFile("proj/nvx_location_map", "$MAPPED\n/m/n\n");
  cpp::CNvxEnvironment env("proj");
  // Quotes are removed and the backslash becomes a slash; MAPPED comes from the project's map.
  cpp::ExpandVariables("\"$MAPPED\\sub\"", &env, result);
  EXPECT_EQ(result, "/m/n/sub");
}

TEST_F(LocationMap, PathFunctions) {
  EXPECT_EQ(GetPathDirectory("_/x"), "");
  EXPECT_EQ(GetPathDirectory("c:/lib/sym/a.1"), "c:/lib/sym");
  EXPECT_EQ(GetPathDirectory("a.1"), "");
  // A file directly below the root keeps the slash, since an empty result would mean no folder.
  EXPECT_EQ(GetPathDirectory("/c"), "/");
  EXPECT_EQ(GetNativeDirectory("\"a\\b\\c\""), "a/b");

  fs::create_directories("proj");
  WriteWholeFile("file", "x");
  const std::string here = fs::current_path().string();
  EXPECT_EQ(MakeAbsolutePath("sym/a", here + "/proj"), here + "/proj/sym/a");
  // The base counts only when it is an existing folder. With a file or a missing path as base, the
  // result is built on the current folder instead.
  EXPECT_EQ(MakeAbsolutePath("sym/a", here + "/file"), here + "/sym/a");
  EXPECT_EQ(MakeAbsolutePath("sym/a", here + "/missing"), here + "/sym/a");
  EXPECT_EQ(MakeAbsolutePath("/x", here + "/proj"), "/x");
}

}  // namespace
