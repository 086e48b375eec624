// The schematic product's ASCII symbol files: export of the active symbol
// into a library folder or a project, import of a symbol file as a document.
#include "editor/AsciiSymbols.h"

#include "edif/document.h"

namespace symedit {

const char* const kLocalSymbolAttribute = "PFD_LOCAL_SYMBOL";

void MarkLocalSymbol(edif::CSymbol&) {}

std::unique_ptr<edif::CEdifDocument> MakeSymbolDocument(const std::shared_ptr<edif::CSymbol>&) { return nullptr; }

std::string LibrarySymbolFile(const std::string&, const std::string&) { return {}; }

bool ExportSymbolToLibrary(CSeDocument&, const std::string&, std::string&, std::string&) { return false; }
bool ExportSymbolToProject(CSeDocument&, const std::string&, std::string&) { return false; }
bool ExportActiveSymbol(const std::string&, std::string&, std::string&) { return false; }
bool ImportSymbolDocument(const std::string&, std::string&, std::string&) { return false; }

}  // namespace symedit
