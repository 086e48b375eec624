/*
 * Answers questions about the process's surroundings: environment variables, the user, the
 * program's own location, executables on the search path and temporary files. The install
 * directory is derived from the path of the running executable, and the Tcl and doc directories
 * are built on it. User name, install, home and profile directories are kept in static caches once
 * found, so later changes to the environment do not alter them. Most lookups report failure with
 * an empty result or false.
 */
#include "cpp/environment.h"

#include <boost/regex.hpp>
#include <pwd.h>
#include <stdlib.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <thread>

#include "cpp/files.h"
#include "cpp/strings.h"
#include "port/temporary_files.h"

extern char** environ;

namespace cpp {

// --- Variables

bool GetEnv(const std::string& name, std::string& value) {
  const char* text = std::getenv(name.c_str());
  if (text == nullptr) return false;
  // The value is trimmed here, unlike in GetEnvString. When the variable is unset, value keeps
  // what the caller put there.
  value = Trim(text);
  return true;
}

std::string GetEnvString(const std::string& name) {
  const char* text = std::getenv(name.c_str());
  return text ? text : "";
}

bool SetEnv(const std::string& name, const std::string& value) {
  // The first '=' of an environment entry ends its name, so a name can't contain one.
  if (name.empty() || name.find('=') != std::string::npos) return false;
  // An empty value removes the variable, so GetEnv then returns false rather than an empty text.
  if (value.empty()) return ::unsetenv(name.c_str()) == 0;
  return ::setenv(name.c_str(), value.c_str(), 1) == 0;
}

bool ReadEnvironment(std::map<std::string, std::string>& variables) {
  if (environ == nullptr) return false;
  for (char** entry = environ; *entry != nullptr; ++entry) {
    const std::string text = *entry;
    const std::size_t equals = text.find('=');
    const std::string name = ToUpper(text.substr(0, equals));
    const std::string value = equals == std::string::npos ? std::string() : text.substr(equals + 1);
    variables.emplace(name, value);  // the first of two names differing in case wins
  }
  return true;
}

CEnvList::CEnvList(const std::string& name) { pieces_ = SplitList(GetEnvString(name)); }

std::string GetUserName() {
  static std::string cache;
  // A failed lookup leaves the cache empty, so the next call tries again.
  if (cache.empty()) {
    struct passwd entry;
    struct passwd* found = nullptr;
    char buffer[4096];
    if (::getpwuid_r(::geteuid(), &entry, buffer, sizeof buffer, &found) == 0 && found != nullptr)
      cache = found->pw_name;
  }
  return cache;
}

void Sleep(unsigned milliseconds) { std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds)); }

// --- Places

Path GetModulePath() {
  // On Linux this link points to the running executable; if it can't be read, the result is an
  // empty path.
  std::error_code error;
  const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", error);
  return error ? Path() : Path(self.string());
}

std::string GetProgramName() { return StripExtension(GetFileName(GetModulePath())); }

std::string GetModuleDir() { return NormalizePath(GetModulePath().string()).ParentPath().string(); }

std::string InstallDirOf(const Path& executable) {
  Path dir = executable.ParentPath();
  // Strips "." and "bin" from the end, as often as they occur: "/opt/suite/bin/./prog" gives
  // "/opt/suite/". The trailing slash matters, because GetTclDir and GetDocDir append to the
  // result directly.
  for (std::string leaf = dir.Leaf(); leaf == "." || leaf == "bin"; leaf = dir.Leaf()) dir = dir.ParentPath();
  // Every '\' from the third character on would become '/'; the native form has none.
  return EnsureTrailingSlash(ToNativePath(dir));
}

std::string GetInstallDir() {
  static std::string cache;
  if (cache.empty()) cache = InstallDirOf(GetModulePath());
  return cache;
}

Path GetInstallPath() { return NormalizePath(GetInstallDir()); }
std::string GetTclDir() { return GetInstallDir() + "tcl/"; }
std::string GetDocDir() { return GetInstallDir() + "doc/"; }
void GetDocDir(std::string& dir) { dir = GetDocDir(); }

bool CheckNvxHome() {
  // Only the extension of the last path component is tested, in lower case; whether the directory
  // exists is not checked.
  const std::string extension = GetPathExtension(Path(GetEnvString("NVX_HOME")).Leaf());
  return extension == "ixz" || extension == "ixn";
}

std::string GetHomeDir() {
  static std::string cache;
  std::string home;
  if (cache.empty() && GetEnv("HOME", home)) cache = NormalizePath(home).string();
  return ToNativePath(cache);
}

// Tries USERPROFILE, then HOME, then the password entry of the effective user, skipping empty
// values. A directory that doesn't exist is created, but only its last level; this filesystem call
// throws if it fails.
std::string GetUserProfileDir() {
  static std::string cache;
  if (cache.empty()) {
    std::string dir;
    if (!GetEnv("USERPROFILE", dir) || dir.empty()) {
      if (!GetEnv("HOME", dir) || dir.empty()) {
        struct passwd entry;
        struct passwd* found = nullptr;
        char buffer[4096];
        if (::getpwuid_r(::geteuid(), &entry, buffer, sizeof buffer, &found) == 0 && found != nullptr)
          dir = found->pw_dir;
      }
    }
    cache = NormalizePath(dir).string();
    if (!cache.empty() && !std::filesystem::exists(cache)) std::filesystem::create_directory(cache);
  }
  return ToNativePath(cache);
}

std::vector<Path> GetWorkDirs() {
  std::string value;
  std::vector<Path> dirs;
  if (!GetEnv("WDIR", value)) return dirs;
  std::vector<std::string> pieces;
  // The directories are separated by ';', unlike those of PATH, which FindInPath splits at ':'.
  Split(pieces, value, ';');
  return NormalizePathList(pieces);
}

// --- Programs

std::string FindWithExtensions(const Path& dir, const std::string& name) {
  // The name is tried as given; no extension is added here.
  const Path candidate = dir / NormalizePath(name);
  return FileExists(candidate) ? candidate.string() : std::string();
}

std::string FindInPath(const std::string& name) {
  const char* path = std::getenv("PATH");
  if (path == nullptr) return std::string();
  std::vector<std::string> dirs;
  Split(dirs, path, ':');
  for (const std::string& dir : dirs) {
    if (dir.empty()) continue;  // an empty element finds nothing
    std::string found = FindWithExtensions(NormalizePath(dir), name);
    if (!found.empty()) return found;
  }
  return std::string();
}

std::string FindExecutableDir(const std::string& name) {
  const Path program = NormalizePath(name);
  // A complete path is looked for only in its own directory, without falling back to the current
  // directory or PATH. Other names are tried in the current directory first, then along PATH.
  if (!name.empty() && IsCompletePath(program)) {
    const std::string found = FindWithExtensions(program.ParentPath(), program.Leaf());
    return found.empty() ? found : Path(found).ParentPath().string();
  }
  if (!name.empty()) {
    const std::string found = FindWithExtensions(Path(std::filesystem::current_path().string()), name);
    if (!found.empty()) return Path(found).ParentPath().string();
  }
  const std::string found = FindInPath(name);
  return found.empty() ? found : Path(found).ParentPath().string();
}

// --- Temporary files

std::string GetTempDir() {
  // Group 1 is the reference with its percent signs, the part to replace; group 2 is the bare
  // variable name.
  static const boost::regex reference("^(?:.*)?(%(.*)%)(?:.*)?$", boost::regex::perl);
  for (std::string candidate : {"%TMP%", "%TEMP%", "%TMPDIR%", "/tmp", "/var/tmp", "%HOME%"}) {
    boost::smatch match;
    if (boost::regex_match(candidate, match, reference)) {
      std::string value;
      // An unset variable leaves value empty, so "%TMP%" becomes an empty text and is skipped
      // below. With TMP set to "/scratch" the candidate becomes "/scratch". The match refers into
      // candidate, so the name has to be read before the replacement changes it.
      GetEnv(match[2].str(), value);
      candidate.replace(match.position(1), match.length(1), value);
    }
    // The first candidate that can be both read and written wins.
    if (!candidate.empty() && ::access(candidate.c_str(), R_OK | W_OK) == 0) return ToForwardSlashes(candidate);
  }
  return std::string();
}

std::string GetTempFileName() {
  const std::string dir = GetTempDir();
  if (dir.empty()) return dir;
  // Named and made (exclusively) as every temporary file of the suite is,
  // so that one a killed run left is swept by a later run there.
  int fd = -1;
  // Create makes the file as well as the name. Only the name is wanted, so the descriptor is
  // closed, and the caller receives the path of an existing file.
  const port::TemporaryName made = port::TemporaryName::Create((Path(dir) / "temp").string(), fd);
  if (fd < 0) return std::string();
  ::close(fd);
  return made.Path();  // the caller's file from now on: no longer listed
}

}  // namespace cpp
