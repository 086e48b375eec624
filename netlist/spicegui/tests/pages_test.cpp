// The pages' settings in the profile: defaults, reset values, saving.
#include <gtest/gtest.h>

#include <string>

#include "spicegui/pages.h"
#include "testkit/test_files.h"

namespace {

using namespace wirebench;

// Checks how the settings pages read, reset and save their values in a profile inside the test's
// work folder. A store opened on the profile path fills each page as the page is built; a test
// then changes the settings in memory and hands them back with SaveSettings. Saved values are
// checked through a second store or as raw file text, so a pass depends on the file and not on the
// first store's memory.
class PagesProfile : public testkit::InWorkFolder {
 protected:
  std::string ProfilePath() const { return (folder_ / "Orbelle" / "wirebench.conf").string(); }
};

TEST_F(PagesProfile, AnEmptyProfileGivesTheDefaultsAndAResetItsOwnValues) {
  const profile::SettingsStore empty(ProfilePath());
  BasicPage basic(empty);
  MiscPage misc(empty);
  FiloptPag filopt(empty);
  EXPECT_EQ(basic.Settings(), BasicSettings{});
  EXPECT_EQ(filopt.Settings(), FiloptSettings{});
  EXPECT_EQ(misc.Settings().crossreference, 1);
  EXPECT_EQ(misc.Settings().maxnetchar, 6);
  EXPECT_EQ(misc.Settings().nodename, 0);

  // Values away from the defaults show which fields a reset touches; nodename stays at 0 because
  // its reset value is 1, not the 0 an empty profile gives.
  basic.Settings() = BasicSettings{3, 1, 1, 1, 2, "lvl", "top", "/p/demo.prj"};
  misc.Settings().nodename = 0;
  misc.Settings().crossreference = 0;
  misc.Settings().maxnetchar = 9;
  misc.Settings().order = "ORD";
  filopt.Settings() = FiloptSettings{"a.cfg", "h.txt", "out"};
  basic.ResetSettings();
  misc.ResetSettings();
  filopt.ResetSettings();

  BasicSettings expected;
  expected.debug = 1;                         // left as it was
  expected.currentProject = "/p/demo.prj";    // left as it was
  EXPECT_EQ(basic.Settings(), expected);
  MiscSettings resetMisc;
  resetMisc.nodename = 1;
  EXPECT_EQ(misc.Settings(), resetMisc);
  EXPECT_EQ(filopt.Settings(), FiloptSettings{});
}

TEST_F(PagesProfile, SavedSettingsComeBackInNewPages) {
  profile::SettingsStore store(ProfilePath());
  BasicPage basic(store);
  MiscPage misc(store);
  FiloptPag filopt(store);
  // The texts hold characters that a line-based key=value file could lose or misread: a blank
  // inside, `=`, `;`, backslashes, a leading blank and a line break. Each must come back
  // unchanged.
  basic.Settings() = BasicSettings{2, 1, 1, 1, 1, "lv l", "top", "/p/demo.prj"};
  misc.Settings() = MiscSettings{1, 0, 2, 12, "O=1", "P;2", 2, 1, 1, 1, 1, 1, 1};
  filopt.Settings() = FiloptSettings{"C:\\cfg\\net.cfg", " header.txt", "out\nput"};
  ASSERT_TRUE(basic.SaveSettings(store));
  ASSERT_TRUE(filopt.SaveSettings(store));
  ASSERT_TRUE(misc.SaveSettings(store));

  const profile::SettingsStore again(ProfilePath());
  BasicSettings expectedBasic = basic.Settings();
  expectedBasic.designName.clear();  // neither is kept
  expectedBasic.currentProject.clear();
  EXPECT_EQ(BasicPage(again).Settings(), expectedBasic);
  EXPECT_EQ(MiscPage(again).Settings(), misc.Settings());
  EXPECT_EQ(FiloptPag(again).Settings(), filopt.Settings());
}

TEST_F(PagesProfile, TheProfileHoldsThreeSectionsUnderTheirKeys) {
  profile::SettingsStore store(ProfilePath());
  ASSERT_TRUE(BasicPage(store).SaveSettings(store));
  ASSERT_TRUE(FiloptPag(store).SaveSettings(store));
  ASSERT_TRUE(MiscPage(store).SaveSettings(store));
  // Compared byte for byte: key spelling and order, `level=` for an empty text, one blank line
  // between sections. Defaults such as maxnetchar=6 are written out, not left away.
  EXPECT_EQ(testkit::ReadWholeFile(ProfilePath()),
            "[basic]\nsimulator=0\nrunostrel=0\nrunbriscaspice=0\ndebug=0\nostrelflag=0\nlevel=\n\n"
            "[filopt]\nconfigfile=\nheaderfile=\nOutputPath=\n\n"
            "[misc]\ncompiledlibrary=0\ncrossreference=1\nstatement=0\nmaxnetchar=6\npictionary=0\nstructure=0\n"
            "nodename=0\naliensimulator=0\nratings=0\nUseSkAnalogData=0\nDeReplicateHier=0\norder=\nprefix=\n");
}

TEST_F(PagesProfile, ValuesWrittenByHandAreReadIgnoringCase) {
  // Names differ from the saved spelling in case only, `usesKanalogdata` for UseSkAnalogData
  // included, and the lines end in CR LF.
  testkit::WriteWholeFile(ProfilePath(),
                          "[BASIC]\r\nSIMULATOR=2\r\nDebug=1\r\n[Misc]\r\nMAXNETCHAR=x\r\nusesKanalogdata=1\r\n");
  const profile::SettingsStore store(ProfilePath());
  EXPECT_EQ(BasicPage(store).Settings().simulator, 2);
  EXPECT_EQ(BasicPage(store).Settings().debug, 1);
  EXPECT_EQ(MiscPage(store).Settings().maxnetchar, 6);  // not a number: the default
  EXPECT_EQ(MiscPage(store).Settings().UseSkAnalogData, 1);
}

TEST_F(PagesProfile, AProfileThatCannotBeWrittenIsReported) {
  // A plain file already has the folder's name, so wirebench.conf cannot be made below it and the
  // save must fail with an error text.
  testkit::WriteWholeFile(folder_ / "Orbelle", "a plain file where the folder should be");
  profile::SettingsStore store(ProfilePath());
  const profile::SaveResult saved = BasicPage(store).SaveSettings(store);
  EXPECT_FALSE(saved);
  EXPECT_NE(saved.error, "");
}

}  // namespace
