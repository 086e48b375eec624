#pragma once
// Path spelling on Linux. Paths read from switches, ini and project files and
// design attributes may use '\' as well as '/'; paths written into outputs use '/'.
#include <optional>
#include <string>
#include <string_view>

namespace port {

// Every '\' becomes '/'. A drive prefix such as "C:" is kept as plain text.
std::string ToSlashes(std::string_view path);

// Looks a file or folder up as written; when it does not exist, tries the same
// name case-insensitively, folder by folder, as the original file system did
// ("Sym/Models_Info.xml" finds "sym/Models_Info.xml"). '\' is accepted as a
// separator. Returns the path that exists, or nothing.
std::optional<std::string> FindCaseInsensitive(std::string_view path);

// FindCaseInsensitive, or the name with '/' separators when nothing matches,
// so that the caller's own "not found" handling sees the name it asked for.
std::string ResolvePath(std::string_view path);

// A name from a design, a model or a file made into exactly one path component,
// so that no name chooses the folder a file is written to: '/', '\', NUL and
// the other control characters (bytes 1 to 31 and 127) become '_'; an empty
// name becomes "_"; "." and ".." become "_." and "_..". Any other name is kept.
std::string SafeFileName(std::string_view name);

}  // namespace port
