// Fuzz harness: the pin lists symbols are generated from. Any bytes must end
// in pins (and a symbol built from them) or an error; nothing may crash, hang
// or grow without bound.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "editor/PinList.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  std::vector<symedit::SPinListPin> pins;
  std::string error;
  if (symedit::ReadPinList(text, pins, error)) symedit::GenerateSymbol("fuzz", pins);
  return 0;
}
