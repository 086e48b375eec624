// Fuzz harness: the symbol and sheet loaders. The first byte chooses the
// loader (bit 8: sheet) and the load options (bits 1, 2, 4); the rest is the
// file. Any bytes must load or be refused with a message.
#include <cstddef>
#include <cstdint>
#include <iostream>
#include <sstream>
#include <string>

#include "../symexport/format/src/loaders.h"

// The loaders' errors write their text to the standard streams; silence them.
extern "C" int LLVMFuzzerInitialize(int*, char***) {
  std::cout.rdbuf(nullptr);
  std::cerr.rdbuf(nullptr);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const int options = data[0] & 7;
  const bool sheet = (data[0] & 8) != 0;
  std::istringstream in(std::string(reinterpret_cast<const char*>(data) + 1, size - 1));
  try {
    if (sheet) {
      sk::CPage page;
      sk::detail::CPageLoader loader(in, "fuzz.1", &page, options);
      loader.Load();
    } else {
      sk::CSymbol symbol;
      sk::detail::CSymbolStreamLoader loader(in, "fuzz", "fuzz.sym", options);
      loader.Load(symbol);
    }
  } catch (const sk::CLoadError&) {
  } catch (const sk::CParseError&) {
  } catch (const sk::CError&) {
  }
  return 0;
}
