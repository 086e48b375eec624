// The settings of the three option pages: profile keys, profile defaults and
// reset values, one table per page.
#include "spicegui/pages.h"

#include <charconv>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <optional>
#include <span>
#include <thread>

#include "spicegui/messages.h"

namespace wirebench {

namespace {

// Keeps the state of the option pages and of the results list. Each option page has a table that
// ties profile keys to members of its settings struct, and the shared Load, Save and Reset
// templates walk that table, so a setting added as a row is covered by all three. Constructing a
// page loads it; later changes stay in memory until SaveSettings writes them. The results page
// holds lines of text and calls Changed after replacing or extending them.
template <class Settings>
struct IntSetting {
  const char* key;
  int Settings::*member;
  // Used when the profile has no value for the key; it may differ from the reset value, as
  // nodename shows with 0 here and 1 after a reset.
  int profileDefault;
  std::optional<int> reset;  // nothing: a reset leaves it as it is
};

// Strings carry no default or reset value: a reset empties them.
template <class Settings>
struct StringSetting {
  const char* key;
  std::string Settings::*member;
};

template <class Settings>
struct SectionTable {
  const char* section;
  // The spans only refer to the rows, so the arrays behind them must outlive the table; the ones
  // below are constants of static lifetime.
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
  // All rows go into the store first and are then saved by one call, whose result is the caller's
  // only word on success.
  for (const auto& row : table.ints) profile.SetInt(table.section, row.key, settings.*row.member);
  for (const auto& row : table.strings) profile.SetString(table.section, row.key, settings.*row.member);
  return profile.Save();
}

// Changes only the settings in memory; the profile keeps its values until the next save.
template <class Settings>
void Reset(const SectionTable<Settings>& table, Settings& settings) {
  for (const auto& row : table.ints)
    if (row.reset) settings.*row.member = *row.reset;
  for (const auto& row : table.strings) (settings.*row.member).clear();
}

// The debug row has no reset value, so a reset keeps it. The design name and the current project
// have no row and are neither loaded nor saved.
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

// Accepts a whole decimal number with blanks or tabs around it: " +12 " gives 12, while an empty
// text, "12a" and a value too large for int give nothing.
std::optional<int> ParseWholeNumber(std::string_view text) {
  while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
  while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.remove_suffix(1);
  // from_chars takes a minus but no plus, so the plus is removed by hand; the second check keeps
  // "+-5" from being read as -5.
  if (!text.empty() && text.front() == '+') {
    text.remove_prefix(1);
    if (!text.empty() && (text.front() == '+' || text.front() == '-')) return std::nullopt;
  }
  int value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  // The end must be reached as well, since from_chars stops at the first foreign character and
  // still reports success.
  if (error != std::errc() || end != text.data() + text.size()) return std::nullopt;
  return value;
}

BasicPage::BasicPage(const profile::SettingsStore& profile) { Load(kBasicTable, profile, settings_); }

profile::SaveResult BasicPage::SaveSettings(profile::SettingsStore& profile) const {
  return Save(kBasicTable, profile, settings_);
}

void BasicPage::ResetSettings() {
  Reset(kBasicTable, settings_);
  // The table does not cover the design name, so it is cleared here.
  settings_.designName.clear();
}

// Tells whether the engine can be invoked for the chosen simulator. For any simulator but
// kIntusoft the run setting is also dropped, so RunIsSpice4 returns at once.
bool BasicPage::UpdateInvokeCheck() {
  if (settings_.simulator == kIntusoft) return true;
  settings_.runbriscaspice = 0;
  return false;
}

// A design name is kept only while the project file lies directly in the current folder. If that
// folder cannot be read, the message takes the place of the project path and the name stays.
void BasicPage::OnShowWindow() {
  std::error_code failure;
  const std::filesystem::path current = std::filesystem::current_path(failure);
  if (failure) {
    settings_.currentProject = kMsgNoCurrentProjectFolder;
    return;
  }
  // Compared element by element, with case.
  if (std::filesystem::path(settings_.currentProject).parent_path() != current) settings_.designName.clear();
}

MiscPage::MiscPage(const profile::SettingsStore& profile) { Load(kMiscTable, profile, settings_); }

profile::SaveResult MiscPage::SaveSettings(profile::SettingsStore& profile) const {
  return Save(kMiscTable, profile, settings_);
}

void MiscPage::ResetSettings() { Reset(kMiscTable, settings_); }

// DeReplicateHier matters only for a hierarchical netlist, so choosing flat clears it too.
void MiscPage::OnFlat() {
  settings_.structure = 0;
  settings_.DeReplicateHier = 0;
}

MiscPage::Enabling MiscPage::UpdateEnabling(int simulator) const {
  return Enabling{settings_.structure == 1, simulator == kIntusoft};
}

FiloptPag::FiloptPag(const profile::SettingsStore& profile) { Load(kFiloptTable, profile, settings_); }

profile::SaveResult FiloptPag::SaveSettings(profile::SettingsStore& profile) const {
  return Save(kFiloptTable, profile, settings_);
}

void FiloptPag::ResetSettings() { Reset(kFiloptTable, settings_); }

// ---- Netlisting Results ----

void ProblemPag::ShowMessage(std::string text) {
  lines_.clear();
  lines_.push_back(std::move(text));
  Changed();
}

void ProblemPag::AddMessage(std::string text) {
  lines_.push_back(std::move(text));
  Changed();
}

// The given lines come first and the file's lines follow. If the file cannot be opened, the given
// lines are still shown.
void ProblemPag::ShowFile(const std::string& path, std::vector<std::string> before) {
  lines_ = std::move(before);
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    std::printf("Couldn't open %s\n", path.c_str());
    std::fflush(stdout);
  }
  for (std::string line; std::getline(in, line);) {
    // getline has already removed the line feed; this cuts at the first carriage return, so CR LF
    // files show no stray character.
    const std::size_t end = line.find_first_of("\r\n");
    if (end != std::string::npos) line.erase(end);
    lines_.push_back(std::move(line));
  }
  // The old index belonged to the lines just replaced.
  selected_ = -1;
  Changed();
}

// Hands the collected text out once, under its heading; a second call returns nothing until more
// is collected.
std::vector<std::string> ProblemPag::TakeUnknownArguments() {
  if (unknownArguments_.empty()) return {};
  std::vector<std::string> lines{kMsgUnknownArguments, std::move(unknownArguments_)};
  // A moved-from string has no guaranteed content, so it is emptied explicitly.
  unknownArguments_.clear();
  return lines;
}

void ProblemPag::OnListFocus() {
  std::vector<std::string> lines = TakeUnknownArguments();
  // Without pending arguments the list keeps its lines, so only the first focus after a reading
  // replaces them.
  if (lines.empty()) return;
  lines_ = std::move(lines);
  selected_ = -1;
  Changed();
}

}  // namespace wirebench
