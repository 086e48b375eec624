#pragma once
// The schematic product's ASCII symbol files. The active symbol of a document
// is exported into a library folder (one symbol file) or into a project's
// symbol library; an ASCII symbol file is imported as a new document. The
// translations read a model document shaped as the import makes one: a
// top-level library holding one cell with one symbol view (type 4), all
// named after the symbol. Every symbol the editor creates or opens carries
// the internal attribute "PFD_LOCAL_SYMBOL" (owner 1), which the project
// export looks for.
//
// The translations write their own reasons on standard error; these answer
// false with a one-line error for the caller to raise.
#include <memory>
#include <string>

namespace edif {
class CEdifDocument;
class CSymbol;
}  // namespace edif

namespace symedit {
class CSeDocument;

// "PFD_LOCAL_SYMBOL"
extern const char* const kLocalSymbolAttribute;
// Gives the symbol the local-symbol attribute (once).
void MarkLocalSymbol(edif::CSymbol& symbol);

// A model document named after the symbol, holding it (shared, not copied)
// in the library of that name, in a cell (type 2) whose symbol
// view (type 4) has the view name (the symbol's name when empty) and lists
// the symbol's pins as its ports.
std::unique_ptr<edif::CEdifDocument> WrapSymbol(const std::shared_ptr<edif::CSymbol>& symbol,
                                                const std::string& libraryName, const std::string& viewName);
// The document the translations read, shaped as the import makes one:
// top-level library "sk", its top-level cell and symbol view named after
// the symbol.
std::unique_ptr<edif::CEdifDocument> MakeSymbolDocument(const std::shared_ptr<edif::CSymbol>& symbol);

// The file a library export writes: <folder>/sym/<base name>.<symbol number>,
// the last part made one file name (port::SafeFileName), so that no symbol
// name chooses a folder.
std::string LibrarySymbolFile(const std::string& libraryFolder, const std::string& symbolName);

// Exports the document's active symbol into the library folder (its "sym"
// folder is made when missing); `file` receives the file written. False with
// "cannot export symbol <name>" in `error` when the export or the save fails.
bool ExportSymbolToLibrary(CSeDocument& document, const std::string& libraryFolder, std::string& file,
                           std::string& error);
// Exports the document's active symbol into the project's symbol library.
// False with "cannot export symbol <name>" in `error`.
bool ExportSymbolToProject(CSeDocument& document, const std::string& projectFolder, std::string& error);
// What "symbol export" does with the active document: the library form for
// the schematic product's parents, else the project form. `result` is the
// file written (library form) or the project folder.
bool ExportActiveSymbol(const std::string& folder, std::string& result, std::string& error);

// Imports the ASCII symbol file (its extension is the symbol number, as in
// "and2.1") as a new document that is not yet added, and makes it active;
// `name` receives its name. False with the reason in `error` ("missing
// symbol page number", or "cannot import symbol file <path>"); nothing is
// opened then.
bool ImportSymbolDocument(const std::string& symbolFile, std::string& name, std::string& error);

}  // namespace symedit
