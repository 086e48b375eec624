// Fuzz harness: wirebench's settings files and settings strings (the bytes of
// an imported file turned into a settings string and read into the
// settings). Any bytes must give settings within their ranges.
#include <spicegui/import_settings.h>
#include <spicegui/switch_string.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  const std::string text = wirebench::SettingsTextFromBytes(bytes.substr(0, wirebench::kSettingsFileLimit));
  wirebench::BasicSettings basic;
  wirebench::MiscSettings misc;
  wirebench::FiloptSettings filopt;
  int batch = 0;
  std::string unknown;
  wirebench::ApplySwitchString(text, wirebench::SwitchStringTargets{basic, misc, filopt, batch, unknown});
  if (basic.simulator < 0 || basic.simulator > 6) std::abort();
  if (misc.maxnetchar != 6 && (misc.maxnetchar < 1 || misc.maxnetchar > 15)) std::abort();
  if (misc.statement < 0 || misc.statement > 2 || misc.pictionary < 0 || misc.pictionary > 2) std::abort();
  if (text.size() > bytes.size()) std::abort();  // a break never grows
  return 0;
}
