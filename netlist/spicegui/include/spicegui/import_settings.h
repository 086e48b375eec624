#pragma once
// Settings files and the choosers' helpers, apart from any widget: reading a
// settings file into a settings string, the start path of Import Settings,
// paths made relative to the current folder, and the designs of the design
// database in a folder.
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace wirebench {

// Import Settings reads at most this much of a settings file, as simwire
// does of its own "wirebench.ini".
constexpr std::size_t kSettingsFileLimit = 512;

// The settings string of a file's bytes: every line break (CR LF, LF or CR),
// tab and vertical tab becomes one blank; nothing else is dropped.
std::string SettingsTextFromBytes(std::string_view bytes);

struct SettingsFileRead {
  bool opened = false;
  std::string text;        // the settings string
  bool truncated = false;  // the file holds more than kSettingsFileLimit bytes
};
// Reads a settings file (a path, '\' taken as '/', or a URL) through the
// runtime's URL streams.
SettingsFileRead ReadSettingsFile(const std::string& path);

// Where Import Settings starts: the last imported path, else "wirebench.ini"
// found along the work folders, else nothing.
std::string SettingsStartPath(const std::string& lastImported);

// The path relative to the current folder when it lies below it (compared
// with case), else the full path. Paths that cannot be made absolute stay
// as they were.
std::string MakeRelativeToCurrentDir(const std::string& file);

// The blocks of the design database "database" (any case) in `folder`, each
// followed by ".1", sorted ignoring case. Nothing without a database; a
// database that cannot be opened gives nothing and its description in
// `error`.
std::vector<std::string> ListDesigns(const std::string& folder, std::string& error);

}  // namespace wirebench
