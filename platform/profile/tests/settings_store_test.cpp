/*
 * Checks where SettingsStore places a user's settings file and that values survive a save and a
 * reload unchanged. The file tests share a fixture that supplies the profile's path, and they
 * compare what a store wrote with what a second store, IniFile or the raw file text shows. Text
 * written by hand is also given to the store, so the tests cover input that it did not write
 * itself.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "profile/Profile.h"
#include "profile/SettingsStore.h"
#include "testkit/test_files.h"

namespace {

namespace fs = std::filesystem;
using profile::IniFile;
using profile::SettingsStore;

class SettingsStoreFile : public testkit::InWorkFolder {
 protected:
  // This only builds the name, two folders below folder_. One test puts a plain file at config so
  // that nothing can be created under it.
  std::string ProfilePath() const { return (folder_ / "config" / "Orbelle" / "app.conf").string(); }
};

TEST(SettingsStorePath, FollowsXdgConfigHomeThenHome) {
  {
    // The trailing slash must not be doubled in the resulting path.
    testkit::ScopedEnv config("XDG_CONFIG_HOME", "/cfg/");
    EXPECT_EQ(SettingsStore::UserPath("Orbelle", "wirebench"), "/cfg/Orbelle/wirebench.conf");
  }
  testkit::ScopedEnv home("HOME", "/home/u");
  // Unset, empty and relative values all fall back to HOME, as the XDG rules ask for absolute
  // paths. The cast gives the elements one common type; with a bare nullptr the list's type could
  // not be deduced.
  for (const char* config : {static_cast<const char*>(nullptr), "", "relative/cfg"}) {
    testkit::ScopedEnv unset("XDG_CONFIG_HOME", config);
    EXPECT_EQ(SettingsStore::UserPath("Orbelle", "wirebench"), "/home/u/.config/Orbelle/wirebench.conf")
        << (config ? config : "(unset)");
  }
}

struct ValueRow {
  const char* name;
  std::string value;
};

class SettingsStoreValue : public SettingsStoreFile, public ::testing::WithParamInterface<ValueRow> {};

TEST_P(SettingsStoreValue, RoundTripsThroughTheFile) {
  SettingsStore store(ProfilePath());
  store.SetString("misc", "order", GetParam().value);
  store.SetInt("misc", "after", 7);  // the next line is read as its own entry
  // The streamed part runs only when the assertion fails, and then saves a second time to get the
  // error text.
  ASSERT_TRUE(store.Save()) << store.Save().error;
  const SettingsStore again(ProfilePath());
  // Section and key are asked for in another letter case than they were set in.
  EXPECT_EQ(again.GetString("MISC", "Order", "fallback"), GetParam().value);
  EXPECT_EQ(again.GetInt("misc", "after", 0), 7);
}

// These values would be changed by a plain key=value line: outer blanks would be trimmed,
// enclosing quotes removed and line breaks would split the entry. EscapeLookalikes holds a real
// backslash followed by n, which must come back as two characters, and a backslash at the end must
// not swallow whatever closes the value.
const ValueRow kValues[] = {
    {"Empty", ""},
    {"Plain", "cfg/net.cfg"},
    {"BackslashAndEquals", "C:\\work\\a=b"},
    {"SemicolonAndBrackets", ";[x] y;"},
    {"LeadingBlanks", "  lead"},
    {"TrailingTab", "trail\t"},
    {"EnclosedInDoubleQuotes", "\"quoted\""},
    {"EnclosedInSingleQuotes", "'single'"},
    {"LoneQuote", "\""},
    {"LineBreaks", "one\ntwo\r\nthree\r"},
    {"EscapeLookalikes", "\\n is not a line break, \\\" no quote"},
    {"TrailingBackslash", "folder\\"},
};

INSTANTIATE_TEST_SUITE_P(Values, SettingsStoreValue, ::testing::ValuesIn(kValues),
                         [](const ::testing::TestParamInfo<ValueRow>& info) { return std::string(info.param.name); });

TEST_F(SettingsStoreFile, PlainValuesReadTheSameThroughTheIniReader) {
  SettingsStore store(ProfilePath());
  // These need no form that IniFile could not read back. The half-open quote belongs here because
  // the INI reader removes quotes only in pairs. For the empty value the key itself must exist,
  // since a Find without a result does not equal "".
  const std::string plain[] = {"plain", "a=b;c", "two words", "\"half open", "x'y", "", "-12"};
  for (std::size_t i = 0; i < std::size(plain); ++i) store.SetString("basic", "k" + std::to_string(i), plain[i]);
  ASSERT_TRUE(store.Save());
  IniFile ini;
  ASSERT_TRUE(ini.Load(ProfilePath()));
  for (std::size_t i = 0; i < std::size(plain); ++i)
    EXPECT_EQ(ini.Find("BASIC", "k" + std::to_string(i)), plain[i]) << plain[i];
}

TEST(SettingsStore, IntegersFallBackWhenMissingOrNotANumber) {
  const SettingsStore store = SettingsStore::FromText(
      "[Misc]\r\n"
      "maxnetchar = 8 \r\n"
      "negative=-3\r\n"
      "plus=+4\r\n"
      "word=abc\r\n"
      "tail=12x\r\n"
      "empty=\r\n"
      "huge=99999999999\r\n"
      "signs=+-1\r\n"
      "quoted=\"5\"\r\n"
      "maxnetchar=9\r\n");
  EXPECT_EQ(store.GetInt("misc", "MAXNETCHAR", 6), 8);  // first value of a repeated key
  EXPECT_EQ(store.GetInt("misc", "negative", 0), -3);
  EXPECT_EQ(store.GetInt("misc", "plus", 0), 4);
  // The enclosing quotes are removed before the number is read.
  EXPECT_EQ(store.GetInt("misc", "quoted", 0), 5);
  // The whole value has to be a number that fits: 12x is not read as 12, and 99999999999 lies
  // beyond the 2147483647 of a 32-bit int, so the default comes back instead of a cut-off value.
  for (const char* key : {"word", "tail", "empty", "huge", "signs", "missing"})
    EXPECT_EQ(store.GetInt("misc", key, 42), 42) << key;
  EXPECT_EQ(store.GetInt("nosection", "maxnetchar", 6), 6);
}

TEST_F(SettingsStoreFile, SavingKeepsTheOtherSectionsAndUpdatesInPlace) {
  testkit::WriteWholeFile(ProfilePath(), "; by hand\r\n[other]\r\nkept=yes\r\n[basic]\r\nsimulator=3\r\nlevel=top\r\n");
  SettingsStore store(ProfilePath());
  EXPECT_EQ(store.GetInt("Basic", "Simulator", 0), 3);
  store.SetInt("BASIC", "SIMULATOR", 1);
  store.SetString("filopt", "headerfile", "h.txt");
  ASSERT_TRUE(store.Save());
  // Saving rewrites the whole file: the comment is gone, CRLF has become LF and a blank line parts
  // the sections. The changed key keeps its place and its old spelling, simulator and not
  // SIMULATOR, and the new section goes to the end.
  EXPECT_EQ(testkit::ReadWholeFile(ProfilePath()),
            "[other]\nkept=yes\n\n[basic]\nsimulator=1\nlevel=top\n\n[filopt]\nheaderfile=h.txt\n");
}

TEST_F(SettingsStoreFile, AMissingFileReadsEmptyAndAFailedWriteIsReported) {
  const SettingsStore missing(ProfilePath());
  EXPECT_EQ(missing.GetString("basic", "level", "none"), "none");

  // The profile's folder path runs through a plain file: nothing can be written.
  testkit::WriteWholeFile(folder_ / "config", "a file, not a folder");
  SettingsStore blocked(ProfilePath());
  blocked.SetInt("basic", "simulator", 1);
  const profile::SaveResult result = blocked.Save();
  EXPECT_FALSE(result);
  // The message has to name the path that could not be written.
  EXPECT_NE(result.error.find(ProfilePath()), std::string::npos) << result.error;
  EXPECT_EQ(testkit::ReadWholeFile(folder_ / "config"), "a file, not a folder");

  // A default-constructed store was given no path, so Save has nowhere to write and must report
  // it.
  const SettingsStore nowhere;
  EXPECT_FALSE(nowhere.Save());
}

}  // namespace
