#pragma once
// The library configuration of a project: its symbol libraries in the order
// of the "DIR" lines of its settings file, each with its folder, the names
// the document and the sheets know it by, and its kind (0 the project's
// primary library, 1 a megafile library, 2 another folder library).
#include <string>
#include <vector>

namespace sk {

struct SLibraryData {
  std::string path;            // normal form
  std::string libraryName;     // the name the document registers
  std::string configuredName;  // the name sheets use; may be empty for the primary library
  int kind = 0;
};

using LibraryConfiguration = std::vector<SLibraryData>;

// Appends the project's libraries (the project itself as its primary library
// when the settings list none); warns on standard output of a folder listed
// twice. With `check`, returns CheckLibraryConfiguration; else true.
bool ReadLibraryConfiguration(const std::string& projectFolder, LibraryConfiguration& libraries,
                              std::string& errorText, bool check);
// False, with the error text ReadLibraryConfiguration gives, when a file of
// the project's settings cannot be read or their includes were cut.
bool CheckSettingsReadable(const std::string& projectFolder, std::string& errorText);
// False, with the reason replacing the error text, when a library folder is
// missing or there is no primary library.
bool CheckLibraryConfiguration(const std::string& projectFolder, const LibraryConfiguration& libraries,
                               std::string& errorText);

// 1 with an "M", else 0 with a "P", else 2 (letters in any case).
int LibraryKindFromLetters(const std::string& letters);
// The text inside "(...)", trimmed; else the text itself.
std::string ParseConfiguredName(const std::string& field);

}  // namespace sk
