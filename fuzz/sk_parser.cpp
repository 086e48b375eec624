// Fuzz harness: the line reader and parser of ASCII symbol and sheet files.
// Any bytes must parse to their "E" record or be refused with a message.
#include <cstddef>
#include <cstdint>
#include <iostream>
#include <sstream>
#include <string>

#include "sk/parser.h"

// The parser's errors write their text to the standard streams; silence them.
extern "C" int LLVMFuzzerInitialize(int*, char***) {
  std::cout.rdbuf(nullptr);
  std::cerr.rdbuf(nullptr);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::istringstream in(std::string(reinterpret_cast<const char*>(data), size));
  std::string message;
  sk::CheckLineFile(in, "fuzz.sym", message);
  return 0;
}
