// Project values from the project file.
#include "dossette/CDossette.h"

namespace pfwrp {

CDossette::CDossette(const std::string& projectFile) { m_loaded = m_file.Load(projectFile); }

bool CDossette::GetProjectValue(const std::string& section, const std::string& key, std::string& value) const {
  const auto found = m_file.Find(section, key);
  if (!found) return false;
  value = *found;
  return true;
}

}  // namespace pfwrp
