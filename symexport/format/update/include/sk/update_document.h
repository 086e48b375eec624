#pragma once
// The update mode: loads a project of the schematic product, imports its
// schematics into a symbol-editor document and writes the pin numbers of the
// project's PCB data file into every symbol of that document. One project
// load, one wir index, one import, one walk over the document's symbols.
#include <string>
#include <vector>

namespace edif {
class CEdifDocument;
}

namespace sk {

class CDoc;
class CDiagram;
class CWirIndex;

// `updatePath` names the project folder or a file inside it; `pcbDataFile`
// is the OAT file (may be empty); `symbolNames` selects symbols to import
// (empty: all); `designatorFilter` keeps only matching instances (empty: all).
// A failed project load prints the loader's text on standard error and
// gives false with the document untouched. The wir index and the import
// report their errors as std::runtime_error, which leave this function.
bool UpdateDocument(edif::CEdifDocument& document, const std::string& updatePath, const std::string& pcbDataFile,
                    const std::vector<std::string>& symbolNames, bool fullImport,
                    const std::string& designatorFilter);

// --- Steps of the update, open to tests
// The folder that holds the project: the path itself when it is a folder, else its parent.
std::string UpdateProjectFolder(const std::string& updatePath);
// The design name: the project folder's last element; the path's file name
// without extension when the project folder is the root.
std::string UpdateDesignName(const std::string& updatePath, const std::string& projectFolder);
// Load options of the project: all record kinds with a full import, else
// styles and figures skipped and the other libraries reduced.
int UpdateLoadOptions(bool fullImport);
// Whether a reserved sheet of the diagram places a listed symbol (names
// compared without regard to case) while the diagram itself is not listed.
bool UsesListedSymbol(const CDiagram& diagram, const std::vector<std::string>& names);
// Appends, in document order, each diagram whose reserved sheets place a listed symbol.
void AddReservedSheetNames(const CDoc& doc, std::vector<std::string>& names);
// Every symbol of every library of the document gets the pin numbers the
// index records for its name, and its designators updated.
void UpdateLibraryPinNumbers(const CWirIndex& wirIndex, edif::CEdifDocument& document);

}  // namespace sk
