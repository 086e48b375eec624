/*
 * Checks how a profile keeps settings: typed, numbered entries grouped in sections, read from an
 * ini file and written back by Save. Values set on a section's configuration stay in the profile
 * until Save, so the tests write with one profile and read the file directly or through a second
 * one. The rest covers defaults, saves that must fail or write nothing, keys whose value on disk
 * wins, replaced sections, and the choice of the profile's folder. Every test works in a folder of
 * its own.
 */
#include "editor/Settings.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "testkit/test_files.h"

namespace {

namespace fs = std::filesystem;

class Settings : public testkit::InWorkFolder {};

// A profile with nothing set answers each entry with its own default. An entry without one gives
// the kind's neutral value, such as a null rectangle or the invalid colour.
TEST_F(Settings, DefaultsOfTheNumberedEntries) {
  res::CProfile profile;
  res::CConfiguration& general = symeditGeneralConfig::GetMutable(profile);
  EXPECT_TRUE(general.BoolGet(8));
  EXPECT_TRUE(general.BoolGet(9));
  EXPECT_FALSE(general.BoolGet(10));
  EXPECT_EQ(general.StringGet(14), "");
  EXPECT_EQ(general.StringGet(16), "");
  res::CConfiguration& gui = guiConfig::GetMutable(profile);
  EXPECT_EQ(gui.RectGet(0), QRect(100, 100, 1024, 768));
  EXPECT_FALSE(gui.BoolGet(1));
  EXPECT_EQ(gui.StringGet(3), "standard");
  EXPECT_EQ(gui.IntGet(4), 8000);
  EXPECT_TRUE(gui.RectGet(5).isNull());
  res::CConfiguration& view = SymbolConfig::GetMutable(profile);
  EXPECT_TRUE(view.BoolGet(111));
  EXPECT_TRUE(view.BoolGet(119));
  EXPECT_EQ(view.IntGet(120), 10);
  EXPECT_FALSE(view.BoolGet(149));
  EXPECT_EQ(view.ColorGet(37), cpp::CColor(255, 0, 0));
  EXPECT_EQ(view.ColorGet(38), cpp::CColor(255, 0, 0));
  EXPECT_EQ(view.ColorGet(1), cpp::CColor::Invalid());
  EXPECT_EQ(SymbolConfig::GetPageSize(view), QSize(11000, 8500));
  // The same configuration object whatever the spelling.
  EXPECT_EQ(&profile.Get("symbolview"), &view);
}

TEST_F(Settings, ValuesRoundTripThroughTheFile) {
  // The cfg folder does not exist yet, so the save also has to create it.
  const std::string path = (folder_ / "cfg" / "nvx_symedit_2007.ini").string();
  {
    res::CProfile profile(path);
    res::CConfiguration& c = profile.Get("SymbolView");
    c.BoolSet(111, false);
    c.IntSet(120, -3);
    // Outer spaces, an equals sign, a backslash and quotes would each be lost or misread if the
    // file held the text unescaped.
    c.StringSet(7, "  value with = and \\ and \"quotes\" ");
    c.RectSet(5, QRect(-1, 2, 30, 40));
    c.ColorSet(37, cpp::CColor(1, 2, 3));
    profile.StringSet("Tools", "DecalBrowser", "/opt/browser");
    // One more than the list holds: f.sym, the last, is gone after reloading.
    profile.RecentFilesListSet({"a.sym", "b.sym", "c.sym", "d.sym", "e.sym", "f.sym"});
    profile.RecentDirsListSet({"/x"});
    ASSERT_TRUE(profile.Save()) << profile.lastError();
  }
  // A second profile reads the file afresh; names of sections and keys match whatever their case.
  res::CProfile again(path);
  res::CConfiguration& c = again.Get("SYMBOLVIEW");
  EXPECT_FALSE(c.BoolGet(111));
  EXPECT_EQ(c.IntGet(120), -3);
  EXPECT_EQ(c.StringGet(7), "  value with = and \\ and \"quotes\" ");
  EXPECT_EQ(c.RectGet(5), QRect(-1, 2, 30, 40));
  EXPECT_EQ(c.ColorGet(37), cpp::CColor(1, 2, 3));
  EXPECT_EQ(again.StringGet("tools", "decalbrowser"), "/opt/browser");
  EXPECT_EQ(again.RecentFilesListGet(), (std::vector<std::string>{"a.sym", "b.sym", "c.sym", "d.sym", "e.sym"}));
  EXPECT_EQ(again.RecentDirsListGet(), std::vector<std::string>{"/x"});
}

TEST_F(Settings, ValuesThatDoNotReadAsTheirKindGiveTheDefault) {
  // A word is no number and three numbers make no rectangle, so both fall back. The "no" does read
  // as a bool, and false differs from entry 8's default of true.
  testkit::WriteWholeFile("p.ini", "[gui]\nint.4=fast\nrect.0=1 2 3\n[General]\nbool.8=no\n");
  res::CProfile profile((folder_ / "p.ini").string());
  EXPECT_EQ(profile.Get("GUI").IntGet(4), 8000);
  EXPECT_EQ(profile.Get("GUI").RectGet(0), QRect(100, 100, 1024, 768));
  EXPECT_FALSE(profile.Get("General").BoolGet(8));
}

TEST_F(Settings, InMemoryProfileWritesNothing) {
  res::CProfile profile("");
  profile.Get("General").BoolSet(10, true);
  EXPECT_TRUE(profile.inMemoryOnly());
  // Saving succeeds although there is no file to write to, so callers need no special case.
  EXPECT_TRUE(profile.Save());
  EXPECT_TRUE(fs::is_empty(folder_));
}

TEST_F(Settings, FolderThatCannotBeMadeFailsTheSave) {
  // A regular file stands where the path needs a folder, so creating "plain/sub" must fail.
  testkit::WriteWholeFile("plain", "a file where a folder should be\n");
  const std::string path = (folder_ / "plain" / "sub" / "p.ini").string();
  res::CProfile profile(path);
  profile.StringSet("General", "text.16", "x");
  EXPECT_FALSE(profile.Save());
  // The message names the file once, then the reason.
  EXPECT_EQ(profile.lastError().rfind(path + ": ", 0), 0u) << profile.lastError();
  // The search starts at 1, past the occurrence at position 0, so it finds the path only if the
  // message repeats it.
  EXPECT_EQ(profile.lastError().find(path, 1), std::string::npos) << profile.lastError();
  EXPECT_EQ(testkit::ReadWholeFile(folder_ / "plain"), "a file where a folder should be\n");
}

TEST_F(Settings, ForeignKeysKeepWhatIsOnDisk) {
  const std::string path = (folder_ / "p.ini").string();
  res::CProfile profile(path);
  profile.StringSet("Shared", "Owner", "mine");
  // Changes the file behind the profile's back. The key is listed as foreign in the save, so the
  // text on disk wins over "mine" even though the save is forced.
  testkit::WriteWholeFile(path, "[Shared]\nOwner=theirs\n");
  ASSERT_TRUE(profile.Save("", {"Shared/Owner"}, true));
  EXPECT_EQ(res::CProfile(path).StringGet("Shared", "Owner"), "theirs");
}

// An unforced save writes when something has changed: first there is nothing to write, then one
// set entry is enough to create the file.
TEST_F(Settings, WithoutForceAnUnchangedProfileIsNotWritten) {
  const std::string path = (folder_ / "p.ini").string();
  res::CProfile profile(path);
  EXPECT_TRUE(profile.Save("", {}, false));
  EXPECT_FALSE(fs::exists(path));
  profile.Get("GUI").IntSet(4, 100);
  EXPECT_TRUE(profile.Save("", {}, false));
  EXPECT_TRUE(fs::exists(path));
}

// A replaced section holds the new values only, in its place in the file; the
// same values again change nothing (an unforced save writes nothing).
TEST_F(Settings, AReplacedSectionDropsTheKeysOfAnOlderLongerOne) {
  const std::string path = (folder_ / "p.ini").string();
  testkit::WriteWholeFile(path, "[Before]\nA=1\n\n[Lines]\n0=old\n1=old\n2=stale\n3=stale\n\n[After]\nB=2\n");
  res::CProfile profile(path);
  // "lines" finds the section spelled "Lines", and the file's spelling stays. Keys 2 and 3 go
  // because the new list lacks them, and the padded value is quoted to keep its outer spaces.
  profile.SectionReplace("lines", {{"0", "new"}, {"1", " padded "}});
  ASSERT_TRUE(profile.Save("", {}, false));
  EXPECT_EQ(testkit::ReadWholeFile(path), "[Before]\nA=1\n\n[Lines]\n0=new\n1=\" padded \"\n\n[After]\nB=2\n");

  // With the file gone, any write by the next save would show as a new file.
  fs::remove(path);
  profile.SectionReplace("Lines", {{"0", "new"}, {"1", " padded "}});
  EXPECT_TRUE(profile.Save("", {}, false));
  EXPECT_FALSE(fs::exists(path));

  profile.SectionReplace("New", {{"0", "x"}});
  // An empty list removes the section, header included, while a section not seen before goes to
  // the end. The file was deleted above, so the whole text is written from what the profile holds.
  profile.SectionReplace("Before", {});
  ASSERT_TRUE(profile.Save("", {}, false));
  EXPECT_EQ(testkit::ReadWholeFile(path), "[Lines]\n0=new\n1=\" padded \"\n\n[After]\nB=2\n\n[New]\n0=x\n");
}

// The folder comes from the named variable, then XDG_CONFIG_HOME, then .config in HOME; the vendor
// folder is added in the last two cases but not in the first. Each step unsets the variable that
// ranks higher, and the scoped objects put the environment back at the end.
TEST_F(Settings, ProfileFolder) {
  {
    testkit::ScopedEnv dir("SYMBOLEDITOR_INI_DIR", "/etc/x");
    EXPECT_EQ(res::CProfile::PathFor("nvx_symedit_2007.ini", "SYMBOLEDITOR_INI_DIR"), "/etc/x/nvx_symedit_2007.ini");
  }
  testkit::ScopedEnv unset("SYMBOLEDITOR_INI_DIR", nullptr);
  {
    testkit::ScopedEnv xdg("XDG_CONFIG_HOME", "/cfg");
    EXPECT_EQ(res::CProfile::PathFor("a.ini", "SYMBOLEDITOR_INI_DIR"), "/cfg/Orbelle/a.ini");
  }
  testkit::ScopedEnv noXdg("XDG_CONFIG_HOME", nullptr);
  testkit::ScopedEnv home("HOME", "/home/u");
  EXPECT_EQ(res::CProfile::PathFor("a.ini", "SYMBOLEDITOR_INI_DIR"), "/home/u/.config/Orbelle/a.ini");
}

}  // namespace
