// The schematic product's ASCII symbol files: export of the active symbol
// into a library folder or a project, import of a symbol file as a document.
#include "editor/AsciiSymbols.h"

#include <exception>
#include <filesystem>

#include "app/export_config.h"
#include "cpp/numbers.h"
#include "cpp/path.h"
#include "edif/document.h"
#include "editor/Document.h"
#include "editor/Host.h"
#include "editor/Instance.h"
#include "editor/SymbolFile.h"
#include "editor/SymbolNames.h"
#include "port/path.h"
#include "sk/model.h"
#include "sk/saver.h"
#include "sk/tables.h"
#include "translate/entry_points.h"

namespace symedit {

namespace {

constexpr int kCellType = 2;
constexpr const char* kTranslationLibrary = "sk";
constexpr const char* kImportFont = "FONT_0";

// The document's active symbol as the document shares it; null when none.
std::shared_ptr<edif::CSymbol> ActiveSymbol(const CSeDocument& document) {
  const edif::CSymbol* active = document.activeSymbolPtr();
  for (const auto& symbol : document.symbolsGet())
    if (symbol.get() == active) return symbol;
  return nullptr;
}

// The extension of a file name as a symbol number ("and2.1" -> 1).
bool SymbolNumberOf(const std::string& fileName, int& number) {
  const std::string extension = cpp::GetExtension(fileName);
  return !extension.empty() && cpp::TryParseInt(extension, number) && number >= 0;
}

std::string CannotExport(const std::string& name) { return "cannot export symbol " + name; }

// The name rule of every writer of symbol files (sk::WhyNameCannotBeWritten),
// the symbol number of an imported symbol's name ("and2.1") aside: false with
// the reason in `error` for a name refused.
bool WritableName(const std::string& name, std::string& error) {
  int number = 0;
  const std::string why =
      sk::WhyNameCannotBeWritten(SymbolNumberOf(name, number) ? cpp::StripExtension(name) : name);
  if (why.empty()) return true;
  error = "cannot export symbol " + sk::QuotedName(name) + ": " + why;
  return false;
}

// Whether the export gave a symbol to write.
bool HoldsSymbol(const sk::CDoc& target) {
  for (const auto& library : target.GetLibraries())
    for (const auto& cell : library->GetCells())
      if (!cell->GetSymbols().empty()) return true;
  return false;
}

}  // namespace

const char* const kLocalSymbolAttribute = "PFD_LOCAL_SYMBOL";

void MarkLocalSymbol(edif::CSymbol& symbol) {
  edif::CAttributes& attributes = symbol.GetAttributes();
  if (attributes.existAttribute(kLocalSymbolAttribute, edif::CAttribute::kOwnerInternal)) return;
  attributes.insertAttribute(edif::CAttribute(kLocalSymbolAttribute, "1", edif::CAttribute::kOwnerInternal, 0, false,
                                              edif::CAttribute::kVisibilityNone));
}

std::unique_ptr<edif::CEdifDocument> WrapSymbol(const std::shared_ptr<edif::CSymbol>& symbol,
                                                const std::string& libraryName, const std::string& viewName) {
  const std::string& name = symbol->NameGet();
  auto document = std::make_unique<edif::CEdifDocument>();
  document->InitializeEmpty(kImportFont);
  document->SetDocName(name);
  edif::CLibrary& library = document->insertLib(std::make_shared<edif::CLibrary>(libraryName, libraryName));
  edif::CCell& cell = library.insertCell(std::make_shared<edif::CCell>(name));
  cell.SetType(kCellType);
  edif::CView& view = cell.insertView(std::make_shared<edif::CView>(viewName.empty() ? name : viewName));
  view.SetType(edif::CView::kSymbol);
  for (const auto& item : symbol->GetItems())
    if (const auto* port = dynamic_cast<const edif::CPort*>(item.get())) view.GetPorts().push_back(port->GetName());
  view.insertSymbol(symbol);
  return document;
}

std::unique_ptr<edif::CEdifDocument> MakeSymbolDocument(const std::shared_ptr<edif::CSymbol>& symbol) {
  std::unique_ptr<edif::CEdifDocument> document = WrapSymbol(symbol, kTranslationLibrary, std::string());
  document->SetTopLevelLib(kTranslationLibrary);
  document->SetTopLevelCell(symbol->NameGet());
  return document;
}

std::string LibrarySymbolFile(const std::string& libraryFolder, const std::string& symbolName) {
  const std::filesystem::path folder = std::filesystem::path(libraryFolder) / "sym";
  // A name that carries its number already (an imported symbol: "and2.1")
  // keeps it. The name is one file name in that folder, whatever it holds.
  int number = 0;
  if (SymbolNumberOf(symbolName, number)) return (folder / port::SafeFileName(symbolName)).string();
  std::string base;
  sk::SplitIndexedName(symbolName, base, number);
  return (folder / port::SafeFileName(base + "." + std::to_string(number))).string();
}

bool ExportSymbolToLibrary(CSeDocument& document, const std::string& libraryFolder, std::string& file,
                           std::string& error) {
  const std::shared_ptr<edif::CSymbol> symbol = ActiveSymbol(document);
  if (symbol == nullptr) {
    error = "no active symbol";
    return false;
  }
  const std::string name = symbol->NameGet();
  if (!WritableName(name, error)) return false;
  file = LibrarySymbolFile(libraryFolder, name);
  std::error_code made;
  std::filesystem::create_directories(std::filesystem::path(file).parent_path(), made);
  // The settings are the process's: each export sets them as the symbol-file mode does.
  sk::CExportConfig::Instance().Set(false, false, true);
  const std::unique_ptr<edif::CEdifDocument> model = MakeSymbolDocument(symbol);
  sk::CDoc target;
  if (made || !sk::ExportSymbol(*model, file, name, false, false, false, target) ||
      !sk::SaveSymbol(file, target, false, false)) {
    error = CannotExport(name);
    return false;
  }
  return true;
}

bool ExportSymbolToProject(CSeDocument& document, const std::string& projectFolder, std::string& error) {
  const std::shared_ptr<edif::CSymbol> symbol = ActiveSymbol(document);
  if (symbol == nullptr) {
    error = "no active symbol";
    return false;
  }
  const std::string name = symbol->NameGet();
  if (!WritableName(name, error)) return false;
  sk::CExportConfig::Instance().Set(false, false, false);
  const std::unique_ptr<edif::CEdifDocument> model = MakeSymbolDocument(symbol);
  sk::CDoc target;
  // The model holds this one symbol: no filter by name, which would compare
  // only the last part of a name like "a/b" and leave the symbol out. The
  // saver names the file by the safe-name rule, straight in <folder>/sym.
  if (!sk::ExportSymbols(*model, projectFolder, {}, false, false, false, target)) {
    error = CannotExport(name);
    return false;
  }
  if (!HoldsSymbol(target)) {
    error = CannotExport(name) + ": the export gave no symbol to write";
    return false;
  }
  if (!sk::SaveSymbols(projectFolder, target, false, false)) {
    error = CannotExport(name);
    return false;
  }
  return true;
}

bool ExportActiveSymbol(const std::string& folder, std::string& result, std::string& error) {
  CSeInstance* instance = CSeInstance::get();
  CSeDocument* document = instance == nullptr ? nullptr : instance->getActiveDocument();
  if (document == nullptr || document->activeSymbolPtr() == nullptr) {
    error = "no active symbol";
    return false;
  }
  if (folder.empty()) {
    error = CannotExport(document->NameGet()) + ": no folder given";
    return false;
  }
  if (is_sk_parent(instance->parentGet())) return ExportSymbolToLibrary(*document, folder, result, error);
  result = folder;
  return ExportSymbolToProject(*document, folder, error);
}

bool ImportSymbolDocument(const std::string& symbolFile, std::string& name, std::string& error) {
  CSeInstance* instance = CSeInstance::get();
  if (instance == nullptr || instance->hostGet() == nullptr) {
    error = "cannot import symbol file " + symbolFile;
    return false;
  }
  int number = 0;
  if (!SymbolNumberOf(cpp::GetFileName(cpp::NormalizePath(symbolFile)), number)) {
    error = "missing symbol page number";
    return false;
  }
  sk::CImportConfig::Instance().Set(true);
  edif::CEdifDocument imported;
  imported.InitializeEmpty(kImportFont);
  try {
    if (!sk::ImportSymbol(imported, symbolFile)) {
      error = "cannot import symbol file " + symbolFile;
      return false;
    }
  } catch (const std::exception& failure) {
    error = failure.what();
    return false;
  }
  std::shared_ptr<edif::CSymbol> symbol;
  for (auto library = imported.beginLib(); library != imported.endLib() && symbol == nullptr; ++library)
    for (auto cell = (*library)->beginCell(); cell != (*library)->endCell() && symbol == nullptr; ++cell)
      for (auto view = (*cell)->beginView(); view != (*cell)->endView() && symbol == nullptr; ++view)
        if (!(*view)->GetSymbols().empty()) symbol = (*view)->GetSymbols().front();
  if (symbol == nullptr) {
    error = "cannot import symbol file " + symbolFile;
    return false;
  }
  CDocumentsManager& documents = instance->documentsGet();
  name = se::makeSymbolNameUniqueAmong(symbol->NameGet(),
                                       [&documents](const std::string& taken) { return documents.nameTaken(taken); });
  symbol->NameSet(name);
  CSeDocument* document = AddSymbolDocument(std::move(symbol));
  if (document == nullptr) {
    error = "cannot import symbol file " + symbolFile;
    return false;
  }
  document->AddedFlagSet(false);
  // The host showed the document before it held the imported symbol.
  document->notify([](IDocumentNotify& receiver) { receiver.NotifySymbolSwitched(); });
  return true;
}

}  // namespace symedit
