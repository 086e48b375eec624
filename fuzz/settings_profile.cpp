// Fuzz harness: the per-user settings profile (profile::SettingsStore). Any
// bytes must read as a profile, and any value written must read back the same.
#include <profile/SettingsStore.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  profile::SettingsStore store = profile::SettingsStore::FromText(text);
  const std::string_view probe = text.substr(0, text.find('\n'));
  store.GetInt(probe, probe, 0);
  store.GetInt("misc", "maxnetchar", 6);
  store.GetString("filopt", "headerfile");

  // The whole input as one value, beside what the file held.
  store.SetString("basic", "level", text);
  const profile::SettingsStore again = profile::SettingsStore::FromText(store.ToText());
  if (again.GetString("basic", "level") != text) std::abort();
  return 0;
}
