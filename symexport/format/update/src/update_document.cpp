// The update mode: project load, wir index, import, pin numbers. The name
// list is matched through a lower-cased hash set so that the walk over a
// large project stays linear.
#include "sk/update_document.h"

#include <iostream>
#include <unordered_set>

#include "app/pin_numbers.h"
#include "cpp/files.h"
#include "cpp/path.h"
#include "cpp/strings.h"
#include "edif/document.h"
#include "sk/editor_items.h"
#include "sk/load_options.h"
#include "sk/model.h"
#include "sk/project.h"
#include "sk/records.h"
#include "sk/tables.h"
#include "sk/wir_index.h"
#include "translate/importer.h"

namespace sk {
namespace {

constexpr const char* kReservedSheetAttribute = "PFD_RESERVED_SHEET";

using LowerNameSet = std::unordered_set<std::string>;

LowerNameSet LowerNames(const std::vector<std::string>& names) {
  LowerNameSet set;
  set.reserve(names.size());
  for (const std::string& name : names) set.insert(cpp::ToLower(name));
  return set;
}

bool PlacesListedSymbol(const CPage& page, const LowerNameSet& names) {
  for (const auto& instance : page.GetInstances()) {
    const I_line* line = instance ? instance->GetLine() : nullptr;
    if (line && names.count(cpp::ToLower(line->symbol))) return true;
  }
  return false;
}

bool UsesListedSymbol(const CDiagram& diagram, const LowerNameSet& names) {
  if (names.count(cpp::ToLower(diagram.GetName()))) return false;
  for (const auto& page : diagram.GetPages()) {
    if (page && HasAttribute(page->GetAttributes(), kReservedSheetAttribute) && PlacesListedSymbol(*page, names))
      return true;
  }
  return false;
}

void UpdateSymbolPinNumbers(const CWirIndex& wirIndex, edif::CSymbol& symbol) {
  CPinNumberTable table;
  ReadPinNumberAttributes(symbol, table);
  // A symbol the PCB data file does not mention is the normal case, and a
  // table naming a port the symbol lacks is left as it was: neither result
  // stops the update.
  wirIndex.ApplyPinNumbers(symbol.NameGet(), table);
  WritePinNumberAttributes(table, symbol);
  UpdateDesignators(table, symbol);
}

// A path without the '/' that ends it (the root stays "/").
std::string WithoutTrailingSeparator(std::string path) {
  while (path.size() > 1 && path.back() == '/') path.pop_back();
  return path;
}

}  // namespace

std::string UpdateProjectFolder(const std::string& updatePath) {
  const std::string path = WithoutTrailingSeparator(updatePath);
  if (cpp::DirectoryExists(path)) return path;
  return cpp::Path(path).ParentPath().string();
}

std::string UpdateDesignName(const std::string& updatePath, const std::string& projectFolder) {
  const cpp::Path folder(projectFolder);
  if (!folder.empty() && folder.string() == folder.RootPath())
    return cpp::StripExtension(cpp::Path(WithoutTrailingSeparator(updatePath)).Leaf());
  return folder.Leaf();
}

int UpdateLoadOptions(bool fullImport) {
  return fullImport ? 0 : kSkipStyles | kSkipFigures | kReducedLibraries;
}

bool UsesListedSymbol(const CDiagram& diagram, const std::vector<std::string>& names) {
  return UsesListedSymbol(diagram, LowerNames(names));
}

void AddReservedSheetNames(const CDoc& doc, std::vector<std::string>& names) {
  LowerNameSet listed = LowerNames(names);
  for (const auto& diagram : doc.GetDiagrams()) {
    if (!diagram || !UsesListedSymbol(*diagram, listed)) continue;
    names.push_back(diagram->GetName());
    listed.insert(cpp::ToLower(names.back()));
  }
}

void UpdateLibraryPinNumbers(const CWirIndex& wirIndex, edif::CEdifDocument& document) {
  for (auto library = document.beginLib(); library != document.endLib(); ++library) {
    for (edif::CSymbol* symbol : edif::get_symbols_from_library(**library))
      if (symbol) UpdateSymbolPinNumbers(wirIndex, *symbol);
  }
}

bool UpdateDocument(edif::CEdifDocument& document, const std::string& updatePath, const std::string& pcbDataFile,
                    const std::vector<std::string>& symbolNames, bool fullImport,
                    const std::string& designatorFilter) {
  std::string errorText;
  CDoc loaded;
  const std::string projectFolder = UpdateProjectFolder(updatePath);
  const std::string designName = UpdateDesignName(updatePath, projectFolder);
  if (!LoadProject(projectFolder, UpdateLoadOptions(fullImport), loaded, errorText, true)) {
    std::cerr << errorText << '\n';
    return false;
  }
  std::vector<std::string> names = symbolNames;
  if (!names.empty()) AddReservedSheetNames(loaded, names);
  // The index resolves the wir files under the project folder, which is
  // the update path itself only when that names the folder.
  const CWirIndex wirIndex(projectFolder, pcbDataFile);
  ImportSchematicForUpdate(wirIndex, document, loaded, designName, names, designatorFilter);
  UpdateLibraryPinNumbers(wirIndex, document);
  return true;
}

}  // namespace sk
