// The settings of the three option pages: profile keys, profile defaults and
// reset values, one table per page.
#include "spicegui/pages.h"

#include <optional>
#include <span>
#include <thread>

namespace wirebench {

namespace {

template <class Settings>
struct IntSetting {
  const char* key;
  int Settings::*member;
  int profileDefault;
  std::optional<int> reset;  // nothing: a reset leaves it as it is
};

template <class Settings>
struct StringSetting {
  const char* key;
  std::string Settings::*member;
};

template <class Settings>
struct SectionTable {
  const char* section;
  std::span<const IntSetting<Settings>> ints;
  std::span<const StringSetting<Settings>> strings;
};

template <class Settings>
void Load(const SectionTable<Settings>& table, const profile::SettingsStore& profile, Settings& settings) {
  for (const auto& row : table.ints)
    settings.*row.member = profile.GetInt(table.section, row.key, row.profileDefault);
  for (const auto& row : table.strings) settings.*row.member = profile.GetString(table.section, row.key);
}

template <class Settings>
profile::SaveResult Save(const SectionTable<Settings>& table, profile::SettingsStore& profile,
                         const Settings& settings) {
  for (const auto& row : table.ints) profile.SetInt(table.section, row.key, settings.*row.member);
  for (const auto& row : table.strings) profile.SetString(table.section, row.key, settings.*row.member);
  return profile.Save();
}

template <class Settings>
void Reset(const SectionTable<Settings>& table, Settings& settings) {
  for (const auto& row : table.ints)
    if (row.reset) settings.*row.member = *row.reset;
  for (const auto& row : table.strings) (settings.*row.member).clear();
}

constexpr IntSetting<BasicSettings> kBasicInts[] = {
    {"simulator", &BasicSettings::simulator, 0, 0},
    {"runostrel", &BasicSettings::runostrel, 0, 0},
    {"runbriscaspice", &BasicSettings::runbriscaspice, 0, 0},
    {"debug", &BasicSettings::debug, 0, std::nullopt},
    {"ostrelflag", &BasicSettings::ostrelflag, 0, 0},
};
constexpr StringSetting<BasicSettings> kBasicStrings[] = {{"level", &BasicSettings::level}};
constexpr SectionTable<BasicSettings> kBasicTable{"basic", kBasicInts, kBasicStrings};

constexpr IntSetting<MiscSettings> kMiscInts[] = {
    {"compiledlibrary", &MiscSettings::compiledlibrary, 0, 0},
    {"crossreference", &MiscSettings::crossreference, 1, 1},
    {"statement", &MiscSettings::statement, 0, 0},
    {"maxnetchar", &MiscSettings::maxnetchar, 6, 6},
    {"pictionary", &MiscSettings::pictionary, 0, 0},
    {"structure", &MiscSettings::structure, 0, 0},
    {"nodename", &MiscSettings::nodename, 0, 1},
    {"aliensimulator", &MiscSettings::aliensimulator, 0, 0},
    {"ratings", &MiscSettings::ratings, 0, 0},
    {"UseSkAnalogData", &MiscSettings::UseSkAnalogData, 0, 0},
    {"DeReplicateHier", &MiscSettings::DeReplicateHier, 0, 0},
};
constexpr StringSetting<MiscSettings> kMiscStrings[] = {
    {"order", &MiscSettings::order},
    {"prefix", &MiscSettings::prefix},
};
constexpr SectionTable<MiscSettings> kMiscTable{"misc", kMiscInts, kMiscStrings};

constexpr StringSetting<FiloptSettings> kFiloptStrings[] = {
    {"configfile", &FiloptSettings::configfile},
    {"headerfile", &FiloptSettings::headerfile},
    {"OutputPath", &FiloptSettings::OutputPath},
};
constexpr SectionTable<FiloptSettings> kFiloptTable{"filopt", {}, kFiloptStrings};

}  // namespace

void SleepFor(std::chrono::milliseconds duration) { std::this_thread::sleep_for(duration); }

BasicPage::BasicPage(const profile::SettingsStore& profile) { Load(kBasicTable, profile, settings_); }

profile::SaveResult BasicPage::SaveSettings(profile::SettingsStore& profile) const {
  return Save(kBasicTable, profile, settings_);
}

void BasicPage::ResetSettings() {
  Reset(kBasicTable, settings_);
  settings_.designName.clear();
}

MiscPage::MiscPage(const profile::SettingsStore& profile) { Load(kMiscTable, profile, settings_); }

profile::SaveResult MiscPage::SaveSettings(profile::SettingsStore& profile) const {
  return Save(kMiscTable, profile, settings_);
}

void MiscPage::ResetSettings() { Reset(kMiscTable, settings_); }

FiloptPag::FiloptPag(const profile::SettingsStore& profile) { Load(kFiloptTable, profile, settings_); }

profile::SaveResult FiloptPag::SaveSettings(profile::SettingsStore& profile) const {
  return Save(kFiloptTable, profile, settings_);
}

void FiloptPag::ResetSettings() { Reset(kFiloptTable, settings_); }

}  // namespace wirebench
