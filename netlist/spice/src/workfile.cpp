// Work-directory look-up of the netlister's settings file.
#include <spice/workfile.h>

#include <port/path.h>

#include <cstdlib>
#include <filesystem>
#include <system_error>

namespace {

bool IsFile(const std::string& path) {
  std::error_code error;
  // The error_code overload reports failure without throwing, so a missing path gives false, as do
  // folders, pipes and devices.
  return std::filesystem::is_regular_file(path, error);
}

}  // namespace

std::optional<std::string> FindWorkFile(const std::string& name) {
  // The name as given, relative to the current directory if not absolute, wins over the WDIR
  // folders.
  if (IsFile(name)) return name;
  const char* wdir = std::getenv("WDIR");
  if (!wdir) return std::nullopt;
  std::string folders = wdir;
  std::size_t start = 0;
  // For "a;b" start runs 0, 2, 4 and stops past size 3; empty entries are skipped below.
  while (start <= folders.size()) {
    std::size_t end = folders.find(';', start);
    if (end == std::string::npos) end = folders.size();
    std::string folder = port::ToSlashes(folders.substr(start, end - start));
    if (!folder.empty()) {
      std::string path = folder.back() == '/' ? folder + name : folder + "/" + name;
      if (IsFile(path)) return path;
    }
    start = end + 1;
  }
  return std::nullopt;
}

std::FILE* OpenWorkFile(const std::string& path, const char* mode) { return std::fopen(path.c_str(), mode); }

void CloseWorkFile(std::FILE* file) {
  // OpenWorkFile returns null when fopen fails, and fclose must not be given null.
  if (file) std::fclose(file);
}
