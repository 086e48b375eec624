#pragma once
// A design's project file (docs/project-files.md): sections of keys such as
// [Kelmar] KelmarDir=database, read once when the object is made.
#include <string>

#include <profile/Profile.h>

namespace pfwrp {

class CDossette {
 public:
  // Reads the project file; a file that cannot be read answers no key.
  explicit CDossette(const std::string& projectFile);

  bool IsLoaded() const { return m_loaded; }
  // True when the project file holds the key (section and key compared
  // without regard to case); `value` then holds its value. A missing key
  // leaves `value` as it was.
  bool GetProjectValue(const std::string& section, const std::string& key, std::string& value) const;

 private:
  profile::IniFile m_file;
  bool m_loaded = false;
};

}  // namespace pfwrp
