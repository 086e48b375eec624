// The import's entry points and its walks over libraries, symbol cells,
// schematics and pages.
#include "translate/importer.h"

#include <filesystem>
#include <iostream>
#include <stdexcept>

#include "cpp/files.h"
#include "cpp/numbers.h"
#include "cpp/path.h"
#include "cpp/strings.h"
#include "edif/helpers.h"
#include "sk/geometry.h"
#include "sk/project.h"
#include "sk/tables.h"
#include "translate/import_graphics.h"

namespace sk {

namespace {

// Reads source files into a model document. The schematic and library entry points load a source
// of their own and run ImportPrimaryLibraries, which brings in symbols only. ImportSymbol builds
// one symbol file without an importer. The update entry point is given a loaded source and runs
// ImportForUpdate, which indexes the symbols, imports the libraries and then walks diagrams and
// pages. Libraries come first because the pages place symbols already in the target. Both walks
// share usedSymbols_ and the selection to decide which symbols to take.
constexpr int kCellType = 2;
// Assumed when a symbol has no version record. Only version 54 counts as high resolution, so such
// a symbol is read at the ordinary scale.
constexpr int kDefaultVersion = 53;
constexpr int kHighResolutionVersion = 54;

// The path made absolute, without "." and ".." elements and trailing '/'.
cpp::Path CleanPath(const std::string& text) {
  // Works on the text alone, so links are not followed. "/a/b/../c/" becomes "/a/c", and a lone
  // "/" is kept by the length test in the loop.
  std::string clean = std::filesystem::absolute(std::filesystem::path(cpp::NormalizePath(text).string()))
                          .lexically_normal()
                          .generic_string();
  while (clean.size() > 1 && clean.back() == '/') clean.pop_back();
  return cpp::Path(clean);
}

// Library "work", name "and" and number 2 give "work:and.2", the form in which a selection names
// one symbol of one library.
std::string LoadSelectionKey(const std::string& library, const std::string& name, int number) {
  return library + ":" + name + "." + std::to_string(number);
}

int SymbolVersion(const CSymbol& symbol) {
  const CHeader* header = symbol.GetHeader();
  const V_line* version = header ? header->GetVersion() : nullptr;
  return version ? version->version : kDefaultVersion;
}

// A new view of that name and type holding the symbol, in a new cell of that name.
std::shared_ptr<edif::CCell> WrapSymbol(std::unique_ptr<edif::CSymbol> symbol, const std::string& name) {
  // View and cell carry the same name as the symbol because ImportElement looks up all three by
  // that single name.
  auto view = std::make_shared<edif::CView>(name);
  view->SetType(edif::CView::kSymbol);
  view->takeoverSymbol(std::move(symbol));
  auto cell = std::make_shared<edif::CCell>(name);
  cell->SetType(kCellType);
  cell->insertView(std::move(view));
  return cell;
}

// The closing of the project and library forms: fonts and the top level.
void SetTopLevel(edif::CEdifDocument& target, const CDoc& source) {
  const std::string name = source.GetPrimaryLibraryName();
  // Looked up in the target, so this has to run after the import. Without such a library the top
  // cell is left empty.
  const edif::CLibrary* library = target.getLib(name);
  target.generateFontDefinitions();
  target.SetTopLevelLib(name);
  target.SetTopLevelCell(library ? edif::detectTopLevelCell(*library) : std::string());
}

}  // namespace

// --- Entry points

bool ImportSchematic(edif::CEdifDocument& target, const std::string& path, const std::vector<std::string>& load) {
  const cpp::Path given = CleanPath(path);
  // A file stands for the folder it lies in. For "/work/adder/sch/adder.1" the folder is
  // "/work/adder/sch", the project "/work/adder" and the design name "adder".
  const cpp::Path folder = cpp::DirectoryExists(given) ? given : given.ParentPath();
  // A file of the project's symbol or sheet folder names the project.
  const bool filesFolder = cpp::EqualNoCase(folder.Leaf(), "sym") || cpp::EqualNoCase(folder.Leaf(), "sch");
  const cpp::Path project = filesFolder ? folder.ParentPath() : folder;
  // A project lying directly at the root has no folder name to use, so the design takes the name
  // of the given path without its extension.
  const std::string designName =
      project.string() == given.RootPath() ? cpp::StripExtension(given.Leaf()) : project.Leaf();
  // Set before anything is loaded, so the target carries these names even when the import then
  // fails and returns false.
  target.SetDocName(designName);
  target.SetDesignName(designName);

  CDoc source;
  std::string error;
  // A path that names nothing would otherwise import the folder it would lie in.
  if (!cpp::DirectoryExists(given) && !cpp::FileExists(given)) {
    std::cerr << "cannot find project " << path << std::endl;
    return false;
  }
  if (!LoadProject(project.string(), 0, source, error, false)) {
    std::cerr << error << std::endl;
    return false;
  }
  const ImportSettings settings{CurrentImportSettings()};
  // The source is local and not const, which picks the constructor that lets the importer free
  // symbols as it goes. Afterwards only the library name is still read from it.
  CImporter(target, source, designName, load, settings).ImportPrimaryLibraries();
  // Replaces the top level the walk has set under the design name with the name of the primary
  // library.
  SetTopLevel(target, source);
  return true;
}

bool ImportSymbolLibrary(edif::CEdifDocument& target, const std::string& libraryPath,
                         const std::vector<std::string>& load) {
  // The design is named after the folder that holds the library: "/work/parts/sym" gives "parts".
  const std::string designName = cpp::StripExtension(CleanPath(libraryPath).ParentPath().Leaf());
  target.SetDocName(designName);
  target.SetDesignName(designName);

  CDoc source;
  std::string error;
  if (!ImportLibrary(libraryPath, 0, load, source, error)) {
    std::cerr << error << std::endl;
    return false;
  }
  const ImportSettings settings{CurrentImportSettings()};
  // The selection has already been applied while loading, so the importer gets none and takes all
  // that was loaded.
  CImporter(target, source, designName, settings).ImportPrimaryLibraries();
  SetTopLevel(target, source);
  return true;
}

bool ImportSymbol(edif::CEdifDocument& target, const std::string& symbolFile) {
  CSymbol source;
  std::string error;
  bool shown = false;
  // `shown` tells whether the loader has already printed the error, which keeps it from appearing
  // twice.
  if (!LoadSymbolFile(symbolFile, 0, source, error, &shown)) {
    if (!shown) std::cerr << error << std::endl;
    return false;
  }
  auto symbol = std::make_unique<edif::CSymbol>();
  if (!source.GetPorts().empty()) {
    // Pins keep the ids of the file, so ids up to the largest one are set aside before the build.
    // With pins 3 and 12 the range ends at 12, and new texts and lines cannot take a pin's id.
    int largest = 0;
    for (const auto& port : source.GetPorts()) largest = std::max(largest, port->GetLine()->pinId);
    symbol->preserveIdRange(largest);
  }
  const std::string name = cpp::Path(cpp::NormalizePath(symbolFile)).Leaf();
  int number = 0;
  // The extension of the file name is the symbol number: "adder.1" gives 1. A name without one
  // throws, whereas an unreadable file only returns false.
  if (!cpp::TryParseInt(cpp::GetExtension(name), number)) throw std::runtime_error("missing symbol page number");

  const bool highResolution = SymbolVersion(source) == kHighResolutionVersion;
  // The scales are inverted because the import goes from file units to model units.
  const CSymeditSymbolTranslator translator(1.0 / SizeScale(highResolution), 1.0 / LengthScale(highResolution));
  symbol->NameSet(name);
  if (source.GetHeader()) symbol->GetSkInterface().SetHighResolution(highResolution);
  const ImportSettings settings{CurrentImportSettings()};
  CImporter::BuildSymbol(*symbol, translator, source, number, settings);

  // A single symbol has no library of its own, so it is put into one with a fixed name, which also
  // becomes the top level and the document name.
  auto library = std::make_shared<edif::CLibrary>("sk", "sk");
  library->push_back_cell(WrapSymbol(std::move(symbol), name));
  target.insertLib(std::move(library));
  target.SetTopLevelLib("sk");
  target.SetTopLevelCell(name);
  target.SetDocName("sk");
  return true;
}

// The source is const and stays whole, since the page walk still reads its symbols after the
// libraries are imported. The index is kept by pointer, so it must live until the call returns.
void ImportSchematicForUpdate(const CWirIndex& wirIndex, edif::CEdifDocument& target, const CDoc& source,
                              const std::string& designName, const std::vector<std::string>& selection,
                              std::string designatorFilter) {
  target.SetDocName(designName);
  target.SetDesignName(designName);
  const ImportSettings settings{CurrentImportSettings()};
  CImporter(target, source, designName, selection, &wirIndex, std::move(designatorFilter), settings)
      .ImportForUpdate();
  target.generateFontDefinitions();
}

// --- The importer

CImporter::CImporter(edif::CEdifDocument& target, const CDoc& source, std::string designName,
                     const std::vector<std::string>& loadSelection, const CWirIndex* wirIndex,
                     std::string designatorFilter, const ImportSettings& settings)
    : source_(source), designName_(std::move(designName)), designatorFilter_(std::move(designatorFilter)),
      target_(target), wirIndex_(wirIndex), loadSelection_(loadSelection.begin(), loadSelection.end()),
      settings_(settings) {}

// This form may empty the source during the walk. It suits only ImportPrimaryLibraries, as the
// pointers in symbolIndex_ would dangle once the symbols are released.
CImporter::CImporter(edif::CEdifDocument& target, CDoc& source, std::string designName,
                     const std::vector<std::string>& loadSelection, const ImportSettings& settings)
    : source_(source), releaseSource_(true), designName_(std::move(designName)), target_(target),
      loadSelection_(loadSelection.begin(), loadSelection.end()), settings_(settings) {}

// Leaves the selection empty, which the tests below take as "everything".
CImporter::CImporter(edif::CEdifDocument& target, CDoc& source, std::string designName,
                     const ImportSettings& settings)
    : source_(source), releaseSource_(true), designName_(std::move(designName)), target_(target),
      settings_(settings) {}

void CImporter::ImportPrimaryLibraries() {
  // No symbol index exists on this path, so FindSymbol finds nothing and the used set is just a
  // copy of the selection.
  CollectUsedSymbols();
  target_.SetDocName(designName_);
  for (const auto& library : source_.GetLibraries()) {
    // Kind 0 marks a primary library, and the others are skipped here.
    if (library->GetKind() != 0) continue;
    edif::CLibrary& imported = target_.insertLib(ImportPrimaryLibrary(*library));
    target_.SetTopLevelLib(designName_);
    target_.SetTopLevelCell(edif::detectTopLevelCell(imported));
  }
}

// The index has to exist before the used symbols are collected, because each placed instance is
// resolved through it. Both library passes must be done before the first diagram, since
// ImportElement throws for a symbol the target lacks.
void CImporter::ImportForUpdate() {
  BuildSymbolIndex();
  CollectUsedSymbols();
  target_.SetDocName(designName_);
  for (const auto& library : source_.GetLibraries())
    if (library->GetKind() != 0) target_.insertLib(ImportOtherLibrary(*library));
  for (const auto& library : source_.GetLibraries())
    if (library->GetKind() == 0) target_.insertLib(ImportPrimaryLibrary(*library));

  edif::CLibrary* primary = target_.getLib(source_.GetPrimaryLibraryName());
  if (!primary) return;  // a project without a primary library has no schematics to place
  for (const auto& diagram : source_.GetDiagrams()) {
    const std::string name = diagram->GetName();
    if (!IsLoaded(name)) continue;
    // Attached to the primary library, whichever library the placed symbols come from.
    AttachDiagram(*primary, name, ImportDiagram(*primary, *diagram));
  }
  target_.SetTopLevelLib(primary->GetName());
  target_.SetTopLevelCell(edif::detectTopLevelCell(*primary));
}

// Maps "library:name" to the symbol's numbers and each number to a plain pointer into the source,
// which must therefore stay unchanged while the index is in use.
void CImporter::BuildSymbolIndex() {
  for (const auto& library : source_.GetLibraries()) {
    const std::string libraryName = library->GetName();
    for (const auto& cell : library->GetCells())
      for (const auto& [number, symbol] : cell->GetSymbols())
        symbolIndex_[JoinLibraryName(libraryName, symbol->GetName())][static_cast<int>(number)] = symbol.get();
  }
}

// --- Selection

bool CImporter::IsLoaded(const std::string& name) const {
  return loadSelection_.empty() || loadSelection_.count(name) != 0;
}

bool CImporter::IsLoadedSymbol(const std::string& name, const std::string& library, int number) const {
  // Tests the full form of library, name and number, while IsLoaded tests a plain name. A
  // selection may use either.
  return loadSelection_.empty() || loadSelection_.count(LoadSelectionKey(library, name, number)) != 0;
}

bool CImporter::IsUsedSymbol(const std::string& name) const {
  // An empty set means no restriction. That happens when nothing is selected and no placed symbol
  // was found.
  return usedSymbols_.empty() || usedSymbols_.count(name) != 0;
}

void CImporter::CollectUsedSymbols() {
  // Starting from the selection keeps symbols that were asked for by name but are not placed on a
  // page.
  usedSymbols_ = loadSelection_;
  for (const auto& diagram : source_.GetDiagrams()) {
    if (!IsLoaded(diagram->GetName())) continue;
    for (const auto& page : diagram->GetPages())
      for (const auto& instance : page->GetInstances()) {
        const I_line& r = *instance->GetLine();
        // Only the bare name is kept, so all numbers of the symbol count as used, as do symbols of
        // that name in other libraries.
        if (const CSymbol* symbol = FindSymbol(r.library, r.symbol, r.symbolNumber))
          usedSymbols_.insert(symbol->GetName());
      }
  }
}

// A named library is searched alone. An empty one means the primary library first and then the
// others in source order, where the first match wins. The number must match exactly, and null is
// returned if nothing does.
const CSymbol* CImporter::FindSymbol(const std::string& library, const std::string& name, int number) const {
  auto lookUp = [&](const std::string& key) -> const CSymbol* {
    auto numbers = symbolIndex_.find(key);
    if (numbers == symbolIndex_.end()) return nullptr;
    auto found = numbers->second.find(number);
    return found == numbers->second.end() ? nullptr : found->second;
  };
  const std::string libraryName = library.empty() ? source_.GetPrimaryLibraryName() : library;
  if (const CSymbol* found = lookUp(JoinLibraryName(libraryName, name))) return found;
  if (!library.empty()) return nullptr;
  for (const auto& other : source_.GetLibraries())
    if (other->GetKind() != 0)
      if (const CSymbol* found = lookUp(other->GetName() + ":" + name)) return found;
  return nullptr;
}

// --- Libraries and symbol cells

std::shared_ptr<edif::CLibrary> CImporter::ImportPrimaryLibrary(const CLibrary& library) {
  const std::string libraryName = library.GetName();
  auto imported = std::make_shared<edif::CLibrary>(libraryName, libraryName);
  for (const auto& cell : library.GetCells()) {
    for (const auto& [key, symbol] : cell->GetSymbols()) {
      const int number = static_cast<int>(key);
      const std::string name = symbol->GetName();
      // A symbol is taken if any form of its name is selected: with number, bare, or with library
      // and number. Without a selection the first test is already true for each symbol.
      if (IsLoaded(NumberedSymbolName(name, number)) || IsUsedSymbol(name) ||
          IsLoadedSymbol(name, libraryName, number))
        ImportSymbolCell(*imported, *symbol, number);
    }
    // Frees the source symbols of a cell once all of them are copied, so source and model are not
    // both held in full. Nothing may read them afterwards.
    if (releaseSource_) cell->ReleaseSymbols();
  }
  return imported;
}

// Takes only symbols whose bare name is used, and does not release them, since the pages still
// need their pins.
std::shared_ptr<edif::CLibrary> CImporter::ImportOtherLibrary(const CLibrary& library) {
  const std::string libraryName = library.GetName();
  auto imported = std::make_shared<edif::CLibrary>(libraryName, libraryName);
  for (const auto& cell : library.GetCells())
    for (const auto& [key, symbol] : cell->GetSymbols())
      if (IsUsedSymbol(symbol->GetName())) ImportSymbolCell(*imported, *symbol, static_cast<int>(key));
  return imported;
}

void CImporter::ImportSymbolCell(edif::CLibrary& library, const CSymbol& symbol, int number) {
  const std::string name = NumberedSymbolName(symbol.GetName(), number);
  cpp::CBox box = GetSymbolBox(symbol);
  const std::optional<std::string> generated = FindSkAttributeValue(symbol.GetAttributes(), "PFD_GENERATED");
  // A generated symbol whose box touches the x axis from below, such as y from -300 to 0, is
  // translated with an empty box at the origin, and so is a border symbol. An absent attribute
  // compares unequal to "1".
  const bool generatedBelowAxis = generated == "1" && box.GetMinY() < 0 && box.GetMaxY() == 0;
  if (generatedBelowAxis || IsBorderSymbol(symbol.GetHeader())) box = cpp::CBox(0, 0, 0, 0);

  const bool highResolution = SymbolVersion(symbol) == kHighResolutionVersion;
  const CSheetTranslator translator(1.0 / SizeScale(highResolution), 1.0 / LengthScale(highResolution), box);
  auto imported = std::make_unique<edif::CSymbol>(name);
  if (symbol.GetHeader()) imported->GetSkInterface().SetHighResolution(highResolution);
  // The reference is taken because the pointer is moved into the library below, while the symbol
  // is still worked on afterwards.
  edif::CSymbol& held = *imported;
  BuildSymbol(held, translator, symbol, number, settings_);
  library.push_back_cell(WrapSymbol(std::move(imported), name));

  // The labels are updated once all pins and texts are built, and the pin numbers follow as the
  // last step.
  edif::CUpdatePortLabels labels(held);
  held.accept(labels);
  WriteSymbolPinNumbers(symbol, number, held);
}

// --- Schematics and pages

std::shared_ptr<edif::CDiagram> CImporter::ImportDiagram(edif::CLibrary& library, const CDiagram& diagram) {
  auto imported = std::make_shared<edif::CDiagram>();
  const std::string name = diagram.GetName();
  const PageList& pages = diagram.GetPages();
  // Pages are numbered by position starting at 1, and this number goes into the designators and
  // messages.
  for (std::size_t i = 0; i < pages.size(); ++i) {
    // pinIndex_ holds a single page, so it is rebuilt right before each page is imported.
    IndexPagePins(*pages[i], static_cast<int>(i) + 1, name);
    // Noted before the page is walked, so the designator filter already lets symbols of this name
    // through on the diagram's own pages. Adding it again for later pages has no effect.
    importedDiagrams_.insert(name);
    imported->push_back_page(ImportPage(library, *pages[i], name, static_cast<int>(i) + 1));
  }
  return imported;
}

void CImporter::AttachDiagram(edif::CLibrary& library, const std::string& name,
                              std::shared_ptr<edif::CDiagram> diagram) {
  // If the library already has a cell of this name, the diagram goes into its view of that name,
  // which is created when absent. Adding a second cell of the same name is avoided this way.
  if (edif::CCell* cell = library.getCell(name)) {
    edif::CView* view = cell->getView(name);
    if (!view) view = &cell->insertView(std::make_shared<edif::CView>(name));
    view->SetType(edif::CView::kSchematic);
    view->SetDiagram(std::move(diagram));
    return;
  }
  auto view = std::make_shared<edif::CView>(name);
  view->SetType(edif::CView::kSchematic);
  view->SetDiagram(std::move(diagram));
  auto cell = std::make_shared<edif::CCell>(name);
  cell->SetType(kCellType);
  cell->insertView(std::move(view));
  library.push_back_cell(std::move(cell));
}

std::shared_ptr<edif::CPage> CImporter::ImportPage(edif::CLibrary& library, const CPage& page,
                                                   const std::string& diagramName, int pageNumber) {
  auto imported = std::make_shared<edif::CPage>();
  const CHeader* header = page.GetHeader();
  // A page without a header stays empty: its instances, nets and figures are not imported.
  if (!header) return imported;
  const D_line* bounds = header->GetBoundingBox();
  // Without a bounding box record the default box is used for both the translation and the page
  // size.
  const cpp::CBox box = bounds ? cpp::CBox(bounds->x1, bounds->y1, bounds->x2, bounds->y2) : cpp::CBox();
  // Pages are read at the ordinary resolution, while the resolution of a symbol depends on its
  // version.
  const CSheetTranslator translator(1.0 / 254, LengthScale(false), box);
  imported->SetPageSize(translator.TranslateBox(box));
  ImportInstances(*imported, page, library.GetName(), diagramName, translator, pageNumber, box);
  ImportNets(*imported, page, translator, pageNumber, diagramName);
  ConvertFigures(*imported, translator, page.GetFigures());
  // Page attributes belong to no item, so they are imported without an owner and without a pin
  // name.
  ImportAttributes({imported->GetAttributes(), *imported}, page.GetAttributes(), translator, edif::kNoItem, "");
  return imported;
}

}  // namespace sk
