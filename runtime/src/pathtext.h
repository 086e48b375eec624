#pragma once
// Path spelling shared by the path, file-information and file-utility modules:
// names read may use '\' as well as '/' (see docs/porting.md).
#include <string>

#include "port/path.h"

namespace obpathtext {

inline bool IsSep(char c) { return c == '/' || c == '\\'; }

// The name with '/' separators; a null name gives an empty text.
inline std::string Slashes(const char* s) { return s ? port::ToSlashes(s) : std::string(); }

}  // namespace obpathtext
