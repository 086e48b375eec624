// Fuzz harness: the design-file reader. Any bytes must load or be refused
// with a message; nothing may crash, hang or grow without bound.
#include <kelmar/Kelmar.h>

#include <cstddef>
#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  Kelmar::CDBPI db;
  const std::string text(reinterpret_cast<const char*>(data), size);
  db.OpenCDBFromText(text, "fuzz.json");
  return 0;
}
