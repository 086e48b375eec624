// Fuzz harness: the editor settings file, its location map and the symbol
// table records. The input is written as the "draw.ini" and the
// "nvx_location_map" of a scratch folder, which is then read; the input's
// NUL-separated pieces are parsed as symbol table records. Any bytes must
// read or be refused with a message.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <string>
#include <vector>

#include "sk/geometry.h"
#include "sk/inifile.h"

namespace {
std::string folder;
}

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  std::cout.rdbuf(nullptr);
  std::cerr.rdbuf(nullptr);
  std::string pattern = (std::filesystem::temp_directory_path() / "sk_settings_XXXXXX").string();
  if (::mkdtemp(pattern.data()) == nullptr) std::abort();
  folder = pattern;
  std::atexit([] {
    std::error_code ignored;
    std::filesystem::remove_all(folder, ignored);
  });
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (folder.empty()) LLVMFuzzerInitialize(nullptr, nullptr);
  const std::string text(reinterpret_cast<const char*>(data), size);
  for (const char* name : {"draw.ini", "nvx_location_map"})
    std::ofstream(folder + "/" + name, std::ios::binary) << text;
  edif::sk::CInifile settings;
  edif::sk::ReadIniFile(folder, settings, true);

  std::vector<sk::SymbolTableEntry> entries;
  std::size_t start = 0;
  for (std::size_t end; (end = text.find('\0', start)) != std::string::npos; start = end + 1)
    sk::ParseSymbolTableEntry(text.substr(start, end - start), entries);
  sk::ParseSymbolTableEntry(text.substr(start), entries);
  return 0;
}
