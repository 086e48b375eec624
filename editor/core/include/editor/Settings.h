#pragma once
// The editor's settings: the profile (an ini file read once into memory and
// written whole on Save), its configurations (one profile section each, read
// and written by entry number) and the version the program reports.
//
// Numbered entries are stored under the keys "bool.N", "int.N", "text.N",
// "rect.N" (x y w h) and "color.N" (r g b) of their configuration's section;
// an entry that is absent, or does not read as its kind, gives the default of
// docs/editor-framework.md. Section and key names compare ignoring case.
#include <QRect>
#include <QSize>

#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "cpp/color.h"

namespace res {

class CProfile;

class CConfiguration {
 public:
  CConfiguration(CProfile& profile, std::string section);
  const std::string& section() const { return section_; }

  bool BoolGet(int entry) const;
  void BoolSet(int entry, bool value);
  int IntGet(int entry) const;
  void IntSet(int entry, int value);
  std::string StringGet(int entry) const;
  void StringSet(int entry, const std::string& value);
  // A null rectangle when the entry is absent and has no default.
  QRect RectGet(int entry) const;
  void RectSet(int entry, const QRect& value);
  // cpp::CColor::Invalid() when the entry is absent and has no default.
  cpp::CColor ColorGet(int entry) const;
  void ColorSet(int entry, const cpp::CColor& value);

 private:
  CProfile& profile_;
  std::string section_;
};

class CProfile {
 public:
  // Where the profile named `iniName` lives: $<iniDirVariable>/<iniName> when
  // that variable is set, else $XDG_CONFIG_HOME/Orbelle/<iniName>, or
  // $HOME/.config/Orbelle/<iniName>.
  static std::string PathFor(const std::string& iniName, const std::string& iniDirVariable);

  // A profile in memory only: Save writes nothing.
  CProfile();
  // Reads the file at `path` once; a missing file gives an empty profile. An
  // empty path gives a profile in memory only.
  explicit CProfile(const std::string& path);
  ~CProfile();
  CProfile(const CProfile&) = delete;
  CProfile& operator=(const CProfile&) = delete;

  const std::string& path() const { return path_; }
  bool inMemoryOnly() const { return path_.empty(); }

  // The configuration of a section (made on first use, kept as long as the profile).
  CConfiguration& Get(const std::string& section);

  std::string StringGet(const std::string& section, const std::string& key, const std::string& fallback = {}) const;
  void StringSet(const std::string& section, const std::string& key, const std::string& value);
  bool Has(const std::string& section, const std::string& key) const;
  // The section as the profile file writes it ("[Section]" and its lines);
  // "" when it holds nothing.
  std::string SectionText(const std::string& section) const;
  // The section holds these values and no others (keys of an older save
  // go); it keeps its place in the file. Nothing changes when it held them.
  void SectionReplace(const std::string& section, const std::vector<std::pair<std::string, std::string>>& values);

  // Most recent first, at most five entries each.
  std::vector<std::string> RecentFilesListGet() const;
  void RecentFilesListSet(const std::vector<std::string>& files);
  std::vector<std::string> RecentDirsListGet() const;
  void RecentDirsListSet(const std::vector<std::string>& dirs);

  // Writes the profile to `name` (empty: its own file) through an atomic
  // file, creating the folder as needed. `foreignKeys` ("Section/Key") belong
  // to other programs: their values are read again from the file on disk
  // just before writing, so that what another program wrote there stays.
  // Without `force`, nothing is written when nothing changed since the
  // profile was read or last saved. A profile in memory only writes nothing
  // and answers true. False, with lastError() saying why, when the file
  // could not be written; the old file then stays as it was.
  bool Save(const std::string& name = {}, const std::vector<std::string>& foreignKeys = {}, bool force = true);
  const std::string& lastError() const { return lastError_; }

  class Store;

 private:
  std::string path_;
  std::unique_ptr<Store> store_;
  std::map<std::string, std::unique_ptr<CConfiguration>> configurations_;  // by upper-cased section
  bool changed_ = false;
  std::string lastError_;
};

// Version of the program, as the editor reports it.
class IVersion {
 public:
  virtual ~IVersion() = default;
  virtual std::string VersionText() const = 0;
  virtual std::string Product() const = 0;
  virtual int Major() const = 0;
  virtual int Minor() const = 0;
  virtual int Build() const = 0;
  virtual int InstallId() const = 0;
  // The platform the framework was built for ("linux-x86_64").
  virtual std::string BuildPlatformGet() const;
};

}  // namespace res

// The configurations the editor uses, by their sections.
struct symeditGeneralConfig {
  static constexpr const char* kSection = "General";
  static res::CConfiguration& GetMutable(res::CProfile& profile) { return profile.Get(kSection); }
};

struct guiConfig {
  static constexpr const char* kSection = "GUI";
  static res::CConfiguration& GetMutable(res::CProfile& profile) { return profile.Get(kSection); }
};

struct SymbolConfig {
  static constexpr const char* kSection = "SymbolView";
  static res::CConfiguration& GetMutable(res::CProfile& profile) { return profile.Get(kSection); }
  // The page of a symbol view, in thousandths of an inch: int entries 112
  // (width) and 113 (height), letter size by default.
  static QSize GetPageSize(const res::CConfiguration& configuration);
};
