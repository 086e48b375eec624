// Fuzz harness: the installation's InstallVersion.txt, read for its install id.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>

#include "symedit/Program.h"

namespace {
// Three folder levels below the file; removed when the process ends.
struct Installation {
  Installation() : root(std::filesystem::temp_directory_path() / ("symedit-fuzz-" + std::to_string(::getpid()))) {
    std::filesystem::create_directories(root / "a" / "b" / "c");
  }
  ~Installation() {
    std::error_code ignored;
    std::filesystem::remove_all(root, ignored);
  }
  std::filesystem::path root;
};
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const Installation installation;
  std::ofstream(installation.root / "InstallVersion.txt", std::ios::binary)
      .write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
  symedit::ReadInstallId((installation.root / "a" / "b" / "c").string());
  return 0;
}
