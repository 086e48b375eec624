/*
 * Finds files whose paths are written with backslashes or in another case, and makes a name usable
 * as that of a single file. FindCaseInsensitive tries the path as given, then walks it part by
 * part, with MatchEntry giving the real spelling of each part in the folder reached so far.
 * ResolvePath returns the path with slashes when nothing is found.
 */
#include "port/path.h"

#include <dirent.h>
#include <strings.h>
#include <sys/stat.h>

#include <vector>

namespace port {
namespace {

bool Exists(const std::string& path) {
  struct stat st;
  return ::stat(path.c_str(), &st) == 0;
}

// The entry of `folder` whose name equals `name` ignoring case; an exact match wins.
std::optional<std::string> MatchEntry(const std::string& folder, const std::string& name) {
  std::string exact = folder.empty() ? name : (folder == "/" ? "/" + name : folder + "/" + name);
  if (Exists(exact)) return name;
  DIR* dir = ::opendir(folder.empty() ? "." : folder.c_str());
  if (!dir) return std::nullopt;
  std::optional<std::string> found;
  // When several entries differ from the name in case alone, the first one readdir gives is taken,
  // and that order is up to the file system.
  while (dirent* entry = ::readdir(dir)) {
    if (::strcasecmp(entry->d_name, name.c_str()) == 0) {
      found = entry->d_name;
      break;
    }
  }
  ::closedir(dir);
  return found;
}

}  // namespace

std::string ToSlashes(std::string_view path) {
  std::string out(path);
  for (char& c : out)
    if (c == '\\') c = '/';
  return out;
}

std::optional<std::string> FindCaseInsensitive(std::string_view path) {
  std::string wanted = ToSlashes(path);
  if (wanted.empty()) return std::nullopt;
  if (Exists(wanted)) return wanted;

  std::string current;
  std::size_t pos = 0;
  if (wanted[0] == '/') {
    current = "/";
    pos = 1;
  }
  while (pos <= wanted.size()) {
    std::size_t next = wanted.find('/', pos);
    if (next == std::string::npos) next = wanted.size();
    std::string part = wanted.substr(pos, next - pos);
    pos = next + 1;
    // Doubled and trailing slashes give empty parts: a//b/ is walked as a, then b.
    if (part.empty()) continue;
    std::string resolved = part;
    if (part != "." && part != "..") {
      auto match = MatchEntry(current, part);
      if (!match) return std::nullopt;
      resolved = *match;
    }
    if (current.empty()) current = resolved;
    else if (current == "/") current += resolved;
    else current += "/" + resolved;
  }
  // An entry that was found by its name may still be a link that leads nowhere, so the whole path
  // is tested once more.
  if (current.empty() || !Exists(current)) return std::nullopt;
  return current;
}

std::string ResolvePath(std::string_view path) {
  if (auto found = FindCaseInsensitive(path)) return *found;
  return ToSlashes(path);
}

}  // namespace port

namespace port {

std::string SafeFileName(std::string_view name) {
  if (name.empty()) return "_";
  if (name == "." || name == "..") return "_" + std::string(name);
  std::string safe(name);
  for (char& c : safe) {
    // Compared as unsigned: where char is signed, bytes from 128 up would be negative, count as
    // below 32, and turn each UTF-8 letter beyond ASCII into underscores.
    const auto byte = static_cast<unsigned char>(c);
    if (c == '/' || c == '\\' || byte < 32 || byte == 127) c = '_';
  }
  return safe;
}

}  // namespace port
