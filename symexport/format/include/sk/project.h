#pragma once
// Loading a project of the schematic product from its folder: its schematics
// ("sch" folder, sheet files S.n), then the libraries of its configuration:
// the primary library whole, the others only for the symbols the sheets
// place, from folders of symbol files ("sym"/C.n) or megafile libraries
// ("sym.lib" with its index "sym.tbl"). A failing file adds its message to
// the caller's error text and the load goes on; the result is then false.
// Names of files are looked up as written, then without regard to case.
#include <map>
#include <set>
#include <string>
#include <vector>

#include "cpp/strings.h"
#include "sk/model.h"

namespace sk {

// Library name -> numbered symbol names (AND2, AND2<2>), without regard to case.
using NameSet = std::set<std::string, cpp::NoCasePred>;
using WantedSymbols = std::map<std::string, NameSet, cpp::NoCasePred>;

bool LoadProject(const std::string& projectFolder, int options, CDoc& doc, std::string& errorText,
                 bool checkConfiguration);
// Only the schematics whose lower-case names are in the set, named in lower case.
bool LoadProjectSchematics(const std::string& projectFolder, int options, CDoc& doc, std::string& errorText,
                           bool checkConfiguration, const std::set<std::string>& lowerCaseNames);
bool LoadProjectLibraries(const std::string& projectFolder, const WantedSymbols& wanted, int options, CDoc& doc,
                          std::string& errorText, bool checkConfiguration);
// One symbol file as the only cell of a primary library named after its folder.
bool LoadLibraryDirectory(const std::string& symbolFile, int options, CDoc& doc, std::string& errorText,
                          bool checkConfiguration);
// The megafile library of the folder of `path` (its "lib.cfg" or "sym.lib",
// or the folder itself) as a primary library named by its alias; only the
// named symbols when the list is not empty. A failure replaces the error text.
bool ImportLibrary(const std::string& path, int options, const std::vector<std::string>& symbolNames, CDoc& doc,
                   std::string& errorText);
// One symbol file into `symbol`, named with its extension. A failure replaces
// the error text and leaves the symbol as it was; `shown` (when given) tells
// whether the text is on standard error already (a CError prints itself), so
// a caller says it once. The file is one the user names: read whatever its
// type (a FIFO, a "<(...)"), up to its first NUL byte and at most
// port::kMaxNamedFileBytes.
bool LoadSymbolFile(const std::string& path, int options, CSymbol& symbol, std::string& errorText,
                    bool* shown = nullptr);

// The text of a file the user names, as LoadSymbolFile reads it: the text
// before a NUL byte is the file's text (as the line reader ends there); false
// with the reason when the file cannot be opened or read or is too large.
bool ReadNamedTextFile(const std::string& path, std::string& text, std::string& reason);

}  // namespace sk
