#pragma once
// The translations symexport's modes call: symbols and sheets of the editor's
// document exported into an empty sk document (which the caller saves), and
// ASCII symbols, libraries and projects imported into an empty editor
// document (which the caller writes). Each reports its own failures on
// standard error and answers false.
#include <string>
#include <vector>

#include "edif/document.h"
#include "sk/model.h"

namespace sk {

// The sheets and symbols of the document, after the PCB data file is brought up to date.
bool ExportSchematic(edif::CEdifDocument& document, const std::string& outputDirectory,
                     const std::string& oatFile, bool swapGroups, bool partsDatabase, bool highResolution,
                     CDoc& target);
// The symbols of the top-level library; only those named when the list is not empty.
bool ExportSymbols(edif::CEdifDocument& document, const std::string& outputDirectory,
                   const std::vector<std::string>& symbolNames, bool swapGroups, bool partsDatabase,
                   bool highResolution, CDoc& target);
// One symbol, in the symbol editor's coordinates.
bool ExportSymbol(edif::CEdifDocument& document, const std::string& outputDirectory,
                  const std::string& symbolName, bool swapGroups, bool partsDatabase, bool highResolution,
                  CDoc& target);

// A project (its folder, a sheet file in it or a file of its "sym" folder).
bool ImportSchematic(edif::CEdifDocument& target, const std::string& path, const std::vector<std::string>& load);
// A library (its lib.cfg or sym.lib).
bool ImportSymbolLibrary(edif::CEdifDocument& target, const std::string& libraryPath,
                         const std::vector<std::string>& load);
// One symbol file ("name.number").
bool ImportSymbol(edif::CEdifDocument& target, const std::string& symbolFile);

}  // namespace sk
