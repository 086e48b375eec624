// Symbol files: reading and writing one symbol, opening a file as a
// document, and saving a document.
#include "editor/SymbolFile.h"

#include "cpp/path.h"
#include "edif/tempfile.h"
#include "editor/Document.h"
#include "editor/Host.h"
#include "editor/Instance.h"
#include "editor/Interpreter.h"
#include "editor/Library.h"

namespace symedit {

namespace {

// Names and type numbers given to every file written here. ReadSymbolFile does not look at them:
// it goes through all libraries, cells and views, so a file with other names opens too.
constexpr const char* kLibraryName = "symbols";
constexpr const char* kViewName = "symbol";
constexpr int kCellType = 2;
constexpr int kSymbolView = 4;

// The reason of a read failure without the path the reader puts in front.
std::string Reason(const std::string& text, const std::string& path) {
  return text.rfind(path + ":", 0) == 0 ? "line " + text.substr(path.size() + 1) : text;
}

}  // namespace

// Returns the file's one symbol, or null with the reason in error. On success error is left as it
// was, so a caller that reuses the string clears it first.
std::shared_ptr<edif::CSymbol> ReadSymbolFile(const std::string& path, std::string& error) {
  edif::CEdifDocument document;
  std::string text;
  if (!edif::readTempFile(document, path, text)) {
    error = Reason(text, path);
    return nullptr;
  }
  std::shared_ptr<edif::CSymbol> found;
  std::size_t count = 0;
  for (auto lib = document.beginLib(); lib != document.endLib(); ++lib)
    for (auto cell = (*lib)->beginCell(); cell != (*lib)->endCell(); ++cell)
      for (auto view = (*cell)->beginView(); view != (*cell)->endView(); ++view)
        for (const auto& symbol : (*view)->GetSymbols())
          if (count++ == 0) found = symbol;
  // The loop counts on past the first symbol so that the message can give the real number. An
  // empty document and one with two symbols both fail here, with different texts.
  if (count != 1) {
    error = count == 0 ? "the file holds no symbol" : "the file holds " + std::to_string(count) + " symbols, not one";
    return nullptr;
  }
  // The shared pointer keeps the symbol alive when the local document around it is destroyed on
  // return.
  return found;
}

// Wraps the symbol in a new document of one library, one cell and one view, since the writer takes
// a whole document. Document and cell carry the symbol's name.
bool WriteSymbolFile(const edif::CSymbol& symbol, const std::string& path, std::string& error) {
  edif::CEdifDocument document;
  document.InitializeEmpty("FONT_0");
  document.SetDocName(symbol.NameGet());
  edif::CLibrary& library = document.insertLib(std::make_shared<edif::CLibrary>(kLibraryName, kLibraryName));
  edif::CCell& cell = library.insertCell(std::make_shared<edif::CCell>(symbol.NameGet()));
  cell.SetType(kCellType);
  edif::CView& view = cell.insertView(std::make_shared<edif::CView>(kViewName));
  view.SetType(kSymbolView);
  // The view lists the names of the symbol's ports besides holding the symbol itself; the cast
  // gives null for other kinds of items, which are skipped.
  for (const auto& item : symbol.GetItems())
    if (const auto* port = dynamic_cast<const edif::CPort*>(item.get())) view.GetPorts().push_back(port->GetName());
  // The document shares the symbol for the write; it does not own it.
  view.insertSymbol(std::shared_ptr<edif::CSymbol>(const_cast<edif::CSymbol*>(&symbol), [](edif::CSymbol*) {}));
  return edif::writeTempFile(document, path, false, error);
}

// Reads the file before asking the host for a document, so an unreadable file leaves no new
// document behind. Without an instance or a host the file is not read at all, and the message then
// has no reason in parentheses.
bool OpenSymbolFile(const std::string& path, const std::string& name, bool freeze, std::string& error) {
  error.clear();
  CSeInstance* instance = CSeInstance::get();
  IHost* host = instance == nullptr ? nullptr : instance->hostGet();
  std::string reason;
  std::shared_ptr<edif::CSymbol> symbol = host == nullptr ? nullptr : ReadSymbolFile(path, reason);
  if (symbol == nullptr) {
    error = "cannot open symbol file: " + path + (reason.empty() ? "" : " (" + reason + ")");
    return false;
  }
  // The caller's name counts only when the symbol in the file has none.
  if (symbol->NameGet().empty()) symbol->NameSet(name);
  const std::string symbolName = symbol->NameGet();
  // A null host has already ended in the branch above, because it leaves the symbol null. The host
  // must also have made the new document active, as that is how it is reached below.
  if (!host->addSymbol(nullptr, symbolName) || instance->getActiveDocument() == nullptr) {
    error = "cannot open symbol file: " + path;
    return false;
  }
  CSeDocument& document = *instance->getActiveDocument();
  // symbolName is a copy taken earlier, so it stays valid after the symbol is moved into the
  // document.
  document.replaceSymbol(symbolName, std::move(symbol));
  document.activeSymbolGet().SetActiveSymbol(symbolName);
  document.FileNameSet(path);
  document.AddedFlagSet(true);
  document.InterfaceFrozenSet(freeze);
  // Comes after the changes above, so that the document just opened does not count as modified.
  document.markSaved();
  // The host showed the document before it held the file's symbol.
  document.notify([](IDocumentNotify& receiver) { receiver.NotifySymbolSwitched(); });
  return true;
}

// The command form of OpenSymbolFile: a failure's message goes to the interpreter as an error if
// there is one, and otherwise shows only in the false result.
bool exec_symedit_opensymbol_file(const std::string& path, const std::string& name, bool freeze) {
  std::string error;
  if (OpenSymbolFile(path, name, freeze, error)) return true;
  CSeInstance* instance = CSeInstance::get();
  if (tcl::IInterpreter* interpreter = instance == nullptr ? nullptr : instance->tclGet())
    interpreter->RaiseError(error);
  return false;
}

// The default library's file is chosen only if the document has a partition and a default path is
// set. In other cases the document's own file name is returned; it can be empty, which
// SaveDocument refuses.
std::string DocumentSavePath(const CSeDocument& document) {
  CSeInstance* instance = CSeInstance::get();
  if (instance != nullptr && !document.PartitionGet().empty() && !instance->libDefaultPathGet().empty())
    return prepare_symbol_file(instance->libDefaultPathGet(), document.PartitionGet(), document.NameGet());
  return document.FileNameGet();
}

// The file name, the added flag and the saved mark change only once the write has succeeded, so
// after a failed save the document still counts as unsaved under its former name.
bool SaveDocument(CSeDocument& document, const std::string& path, std::string& error) {
  const edif::CSymbol* symbol = document.activeSymbolPtr();
  if (symbol == nullptr) {
    error = "no active symbol";
    return false;
  }
  if (path.empty()) {
    error = "the symbol " + symbol->NameGet() + " has no file to be saved in";
    return false;
  }
  if (!WriteSymbolFile(*symbol, path, error)) return false;
  document.FileNameSet(path);
  document.AddedFlagSet(true);
  document.markSaved();
  return true;
}

}  // namespace symedit
