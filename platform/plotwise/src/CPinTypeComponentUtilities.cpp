// Reading the pin-type component file.
#include "plotwise/CPinTypeComponentUtilities.h"

#include <profile/Profile.h>

namespace NProjectTools {

namespace {

// The position in the table is the direction number, so the order is fixed, and the bound 7 in
// both functions must equal the table's length.
constexpr const char* kSections[] = {"Input",  "Output",        "Bidirectional", "Tristate",
                                     "Analog", "OpenCollector", "OpenEmitter"};

}  // namespace

const char* CPinTypeComponentUtilities::SectionName(int direction) {
  return direction >= 0 && direction < 7 ? kSections[direction] : "";
}

bool CPinTypeComponentUtilities::load(const std::string& path, std::string* problem) {
  // Cleared before the read, so a failed load leaves an empty table, not the previous file's.
  m_directions.clear();
  profile::IniFile file;
  if (!file.Load(path, problem)) return false;
  for (int direction = 0; direction < 7; ++direction) {
    std::vector<std::string> keys;
    for (const std::string& line : file.ReadSection(kSections[direction])) {
      // "lib:clk_pad = yes" is cut at the first "=" to "lib:clk_pad ", then loses its trailing
      // blank. A line that begins with "=" leaves no key and is dropped.
      const std::size_t equals = line.find('=');
      std::string key = equals == std::string::npos ? line : line.substr(0, equals);
      while (!key.empty() && (key.back() == ' ' || key.back() == '\t')) key.pop_back();
      if (!key.empty()) keys.push_back(std::move(key));
    }
    if (!keys.empty()) m_directions[direction] = std::move(keys);
  }
  return true;
}

}  // namespace NProjectTools
