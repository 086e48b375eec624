// The profile on the suite's writable settings store, numbered entries with
// their defaults, and the version's build platform.
#include "editor/Settings.h"

#include <cstdlib>
#include <sstream>

#include "cpp/numbers.h"
#include "port/text.h"
#include "profile/SettingsStore.h"

namespace res {

class CProfile::Store {
 public:
  profile::SettingsStore values;
};

namespace {

constexpr const char* kCompany = "Orbelle";
// The lists are stored as numbered keys from 1 to 5, such as File1 to File5. PushRecent keeps as
// many entries; a longer list would lose its end in WriteList.
constexpr std::size_t kRecentCount = 5;

// Defaults of the numbered entries, by section, kind and number.
struct Default {
  const char* section;
  const char* kind;
  int entry;
  const char* value;  // as written in the profile
};

const Default kDefaults[] = {
    {"General", "bool", 8, "1"},          {"General", "bool", 9, "1"},
    {"General", "bool", 10, "0"},         {"GUI", "rect", 0, "100 100 1024 768"},
    {"GUI", "bool", 1, "0"},              {"GUI", "text", 3, "standard"},
    {"GUI", "int", 4, "8000"},            {"SymbolView", "bool", 111, "1"},
    {"SymbolView", "bool", 119, "1"},     {"SymbolView", "int", 120, "10"},
    {"SymbolView", "bool", 149, "0"},     {"SymbolView", "color", 37, "255 0 0"},
    {"SymbolView", "color", 38, "255 0 0"}, {"SymbolView", "int", 112, "11000"},
    {"SymbolView", "int", 113, "8500"},
};

// Entry 112 of kind "int" is stored under "int.112"; the kind is part of the key, so one number
// can serve several kinds.
std::string Key(const char* kind, int entry) { return std::string(kind) + "." + cpp::ToString(entry); }

std::string DefaultOf(const std::string& section, const char* kind, int entry) {
  for (const Default& d : kDefaults)
    if (d.entry == entry && std::string_view(d.kind) == kind && port::IEquals(d.section, section)) return d.value;
  return {};
}

// The entry's text, or its default when absent.
std::string Raw(const CProfile& profile, const std::string& section, const char* kind, int entry) {
  const std::string key = Key(kind, entry);
  // A key that is present but empty counts as present, so its empty text is returned. The getters
  // for numbers, colours and rectangles cannot parse that and turn to the default themselves.
  return profile.Has(section, key) ? profile.StringGet(section, key) : DefaultOf(section, kind, entry);
}

// Whole numbers separated by blanks; false unless exactly `count` of them.
bool ReadNumbers(const std::string& text, int* values, int count) {
  std::istringstream in(text);
  std::string word;
  int n = 0;
  while (in >> word) {
    // The count is tested before the number is stored, so a fifth word in a rectangle gives false
    // instead of writing past the array. After a false result the array may be partly filled.
    if (n == count || !cpp::TryParseInt(word, values[n])) return false;
    ++n;
  }
  return n == count;
}

bool ReadBool(const std::string& text, bool& value) {
  // Blanks around the word and its case do not matter. With a word that is not known, value keeps
  // what it had, which BoolGet relies on.
  const std::string t = port::Upper(std::string(port::TrimView(text)));
  if (t == "1" || t == "TRUE" || t == "YES") value = true;
  else if (t == "0" || t == "FALSE" || t == "NO") value = false;
  else return false;
  return true;
}

std::vector<std::string> ReadList(const CProfile& profile, const char* section, const char* key) {
  std::vector<std::string> list;
  // Missing and empty entries are skipped, so File1 and File3 alone give a list of two without a
  // gap.
  for (std::size_t i = 1; i <= kRecentCount; ++i) {
    const std::string name = key + cpp::ToString(static_cast<int>(i));
    if (!profile.Has(section, name)) continue;
    std::string value = profile.StringGet(section, name);
    if (!value.empty()) list.push_back(std::move(value));
  }
  return list;
}

void WriteList(CProfile& profile, const char* section, const char* key, const std::vector<std::string>& list) {
  // All five entries are written, the surplus ones as empty text; otherwise old entries would
  // reappear behind a shorter list.
  for (std::size_t i = 1; i <= kRecentCount; ++i)
    profile.StringSet(section, key + cpp::ToString(static_cast<int>(i)), i <= list.size() ? list[i - 1] : "");
}

}  // namespace

// --- CConfiguration

CConfiguration::CConfiguration(CProfile& profile, std::string section)
    : profile_(profile), section_(std::move(section)) {}

bool CConfiguration::BoolGet(int entry) const {
  bool value = false;
  if (ReadBool(Raw(profile_, section_, "bool", entry), value)) return value;
  // Reached when the stored text is not a truth value. If the default is none either, value is
  // still false.
  ReadBool(DefaultOf(section_, "bool", entry), value);
  return value;
}

void CConfiguration::BoolSet(int entry, bool value) { profile_.StringSet(section_, Key("bool", entry), value ? "1" : "0"); }

int CConfiguration::IntGet(int entry) const {
  int value = 0;
  // Stored text that is not a whole number is passed over in favour of the table's default.
  if (cpp::TryParseInt(std::string(port::TrimView(Raw(profile_, section_, "int", entry))), value)) return value;
  cpp::TryParseInt(DefaultOf(section_, "int", entry), value);
  return value;
}

void CConfiguration::IntSet(int entry, int value) { profile_.StringSet(section_, Key("int", entry), cpp::ToString(value)); }

// Text needs no parsing, so an entry stored as empty stays empty here and does not fall back to
// its default.
std::string CConfiguration::StringGet(int entry) const { return Raw(profile_, section_, "text", entry); }

void CConfiguration::StringSet(int entry, const std::string& value) {
  profile_.StringSet(section_, Key("text", entry), value);
}

QRect CConfiguration::RectGet(int entry) const {
  // Left uninitialised because it is used only after ReadNumbers has returned true, and then all
  // four numbers are set. A failed first try is overwritten by the default.
  int v[4];
  if (ReadNumbers(Raw(profile_, section_, "rect", entry), v, 4) ||
      ReadNumbers(DefaultOf(section_, "rect", entry), v, 4))
    return QRect(v[0], v[1], v[2], v[3]);
  return QRect();
}

void CConfiguration::RectSet(int entry, const QRect& r) {
  // A null rectangle is stored as empty text, which RectGet cannot parse, so the next read gives
  // the default again.
  profile_.StringSet(section_, Key("rect", entry),
                     r.isNull() ? std::string()
                                : cpp::ToString(r.x()) + " " + cpp::ToString(r.y()) + " " +
                                      cpp::ToString(r.width()) + " " + cpp::ToString(r.height()));
}

// Tries the stored text, then the default, and gives the invalid colour when neither holds exactly
// three numbers.
cpp::CColor CConfiguration::ColorGet(int entry) const {
  int v[3];
  if (ReadNumbers(Raw(profile_, section_, "color", entry), v, 3) ||
      ReadNumbers(DefaultOf(section_, "color", entry), v, 3))
    return cpp::CColor(v[0], v[1], v[2]);
  return cpp::CColor::Invalid();
}

void CConfiguration::ColorSet(int entry, const cpp::CColor& c) {
  profile_.StringSet(section_, Key("color", entry),
                     cpp::ToString(c.GetRed()) + " " + cpp::ToString(c.GetGreen()) + " " + cpp::ToString(c.GetBlue()));
}

// --- CProfile

std::string CProfile::PathFor(const std::string& iniName, const std::string& iniDirVariable) {
  // The directory in the named environment variable goes first; a variable that is unset or empty,
  // or no variable name at all, leads to the per-user folder.
  if (const char* dir = iniDirVariable.empty() ? nullptr : std::getenv(iniDirVariable.c_str()); dir && *dir)
    return std::string(dir) + "/" + iniName;
  // The folder of the suite's per-user profiles (the store names its own files <application>.conf).
  const std::string path = profile::SettingsStore::UserPath(kCompany, "symedit");
  // Keeps the path up to and including its last '/' and puts the ini name in place of the store's
  // own file name.
  return path.substr(0, path.rfind('/') + 1) + iniName;
}

CProfile::CProfile() : store_(std::make_unique<Store>()) {}

CProfile::CProfile(const std::string& path) : path_(path), store_(std::make_unique<Store>()) {
  // An empty path gives a profile that lives in memory only; Save without a name then succeeds
  // without writing.
  if (!path_.empty()) store_->values = profile::SettingsStore(path_);
}

CProfile::~CProfile() = default;

CConfiguration& CProfile::Get(const std::string& section) {
  // The key is upper-cased, so "gui" and "GUI" share one configuration. It is held by pointer, so
  // a reference given out stays valid when further sections are added.
  auto& slot = configurations_[port::Upper(section)];
  if (!slot) slot = std::make_unique<CConfiguration>(*this, section);
  return *slot;
}

std::string CProfile::StringGet(const std::string& section, const std::string& key, const std::string& fallback) const {
  return store_->values.GetString(section, key, fallback);
}

void CProfile::StringSet(const std::string& section, const std::string& key, const std::string& value) {
  // Writing the value that is there already does not mark the profile as changed, which spares
  // Save a write. An absent key is written even when the value is empty.
  if (Has(section, key) && StringGet(section, key) == value) return;
  store_->values.SetString(section, key, value);
  changed_ = true;
}

bool CProfile::Has(const std::string& section, const std::string& key) const {
  return store_->values.Find(section, key).has_value();
}

std::vector<std::string> CProfile::RecentFilesListGet() const { return ReadList(*this, "RecentFiles", "File"); }
void CProfile::RecentFilesListSet(const std::vector<std::string>& files) { WriteList(*this, "RecentFiles", "File", files); }
std::vector<std::string> CProfile::RecentDirsListGet() const { return ReadList(*this, "RecentDirs", "Dir"); }
void CProfile::RecentDirsListSet(const std::vector<std::string>& dirs) { WriteList(*this, "RecentDirs", "Dir", dirs); }

bool CProfile::Save(const std::string& name, const std::vector<std::string>& foreignKeys, bool force) {
  lastError_.clear();
  const std::string target = name.empty() ? path_ : name;
  if (target.empty()) return true;  // in memory only
  // An unchanged profile is not written to its own file unless forced; a file given by name is
  // written in each case.
  if (!force && !changed_ && name.empty()) return true;
  // Foreign keys, given as "section/key", are taken from the file as it is now, so that values
  // which another program wrote there survive this save. A key that the file lacks keeps its value
  // from memory.
  if (!foreignKeys.empty()) {
    const profile::SettingsStore onDisk(target);
    for (const std::string& sectionKey : foreignKeys) {
      const std::size_t slash = sectionKey.find('/');
      if (slash == std::string::npos) continue;
      // Only the first '/' divides, so a key may contain further ones but a section may not.
      const std::string section = sectionKey.substr(0, slash), key = sectionKey.substr(slash + 1);
      if (auto value = onDisk.Find(section, key)) store_->values.SetString(section, key, *value);
    }
  }
  // The text is saved through a copy bound to the target, so that saving under another name does
  // not move the profile itself.
  profile::SettingsStore copy = profile::SettingsStore::FromText(store_->values.ToText(), target);
  const profile::SaveResult result = copy.Save();
  if (!result) {
    lastError_ = result.error;  // it names the file
    return false;
  }
  // After saving to another file the profile's own file is still out of date, so the changed flag
  // stays.
  if (name.empty() || name == path_) changed_ = false;
  return true;
}

std::string CProfile::SectionText(const std::string& section) const {
  std::istringstream lines(store_->values.ToText());
  std::string text, line;
  bool inside = false;
  while (std::getline(lines, line)) {
    // Each header line switches the state, so the section ends at the next '['. Its header is part
    // of the result, while blank lines are left out.
    if (!line.empty() && line.front() == '[') inside = port::IEquals(line, "[" + section + "]");
    if (inside && !line.empty()) text += line + "\n";
  }
  return text;
}

void CProfile::SectionReplace(const std::string& section,
                              const std::vector<std::pair<std::string, std::string>>& values) {
  std::string lines;
  for (const auto& [key, value] : values) lines += key + "=" + profile::SettingsStore::EncodeValue(value) + "\n";
  const std::string header = "[" + section + "]";
  const std::string before = store_->values.ToText();
  std::istringstream in(before);
  std::string text, line;
  bool inside = false, placed = false;
  while (std::getline(in, line)) {
    if (!line.empty() && line.front() == '[') {
      inside = port::IEquals(line, header);
      text += line + "\n";
      // The new lines follow right after the existing header, which keeps the section at its place
      // among the others.
      if (inside) text += lines;
      placed = placed || inside;
    } else if (!inside || line.empty()) {  // the section's own lines give way to the new ones
      text += line + "\n";
    }
  }
  // A section that was not found is added at the end, after a blank line if there is text before
  // it. With no values to write it is not created.
  if (!placed && !values.empty()) text += (text.empty() ? "" : "\n") + header + "\n" + lines;
  // Identical text leaves both the store and the changed flag alone, so that no needless save
  // follows.
  if (text == before) return;
  // The path is passed on because the store is built anew from the text.
  store_->values = profile::SettingsStore::FromText(text, store_->values.Path());
  changed_ = true;
}

std::string IVersion::BuildPlatformGet() const {
#if defined(__x86_64__)
  // Chosen when the program is compiled, so it names the platform of the build; other processors
  // get just "linux".
  return "linux-x86_64";
#elif defined(__aarch64__)
  return "linux-aarch64";
#else
  return "linux";
#endif
}

}  // namespace res

QSize SymbolConfig::GetPageSize(const res::CConfiguration& configuration) {
  // Entry 112 is the width and 113 the height. For the section SymbolView the defaults give 11000
  // by 8500; a section without defaults for them depends on its stored values.
  return QSize(configuration.IntGet(112), configuration.IntGet(113));
}
