// Fuzz harness: the ini reader shared by every program (ini, project and
// pin-type files). Any bytes must read into sections and entries.
#include <profile/Profile.h>

#include <cstddef>
#include <cstdint>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const profile::IniFile ini = profile::IniFile::FromText(text);
  // Ask for names the input itself holds, so that hits are exercised too.
  const std::string_view probe = text.substr(0, text.find('\n'));
  ini.ReadSection(probe);
  ini.Find(probe, probe);
  ini.ReadString("Kelmar", "KelmarDir", "none");
  ini.HasSection("Input");
  return 0;
}
