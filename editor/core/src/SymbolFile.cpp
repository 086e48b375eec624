// Symbol files: reading and writing one symbol, opening a file as a
// document, and saving a document.
#include "editor/SymbolFile.h"

#include <stdexcept>

#include "cpp/path.h"
#include "edif/tempfile.h"
#include "editor/AsciiSymbols.h"
#include "editor/Document.h"
#include "editor/Host.h"
#include "editor/Instance.h"
#include "editor/Interpreter.h"
#include "editor/Library.h"
#include "editor/RecentLists.h"

namespace symedit {

namespace {

// These two names are only written. ReadSymbolFile walks through all libraries, cells and views
// whatever they are called.
constexpr const char* kLibraryName = "symbols";
constexpr const char* kViewName = "symbol";

// The reason of a read failure without the path the reader puts in front:
// "line <n>: ..." for a fault in the text, else why the file could not be read.
std::string Reason(const std::string& text, const std::string& path) {
  if (text.rfind(path + ":", 0) != 0) return text;
  std::string rest = text.substr(path.size() + 1);
  if (!rest.empty() && rest[0] >= '0' && rest[0] <= '9') return "line " + rest;
  if (!rest.empty() && rest[0] == ' ') rest.erase(0, 1);
  return rest;
}

}  // namespace

// Returns null with the reason in error unless the file holds exactly one symbol; on success error
// is left as it was.
std::shared_ptr<edif::CSymbol> ReadSymbolFile(const std::string& path, std::string& error) {
  edif::CEdifDocument document;
  std::string text;
  if (!edif::readTempFile(document, path, text)) {
    error = Reason(text, path);
    return nullptr;
  }
  std::shared_ptr<edif::CSymbol> found;
  // Counting goes on after the first symbol is found, so that the message can give the full
  // number.
  std::size_t count = 0;
  for (auto lib = document.beginLib(); lib != document.endLib(); ++lib)
    for (auto cell = (*lib)->beginCell(); cell != (*lib)->endCell(); ++cell)
      for (auto view = (*cell)->beginView(); view != (*cell)->endView(); ++view)
        for (const auto& symbol : (*view)->GetSymbols())
          if (count++ == 0) found = symbol;
  if (count != 1) {
    error = count == 0 ? "the file holds no symbol" : "the file holds " + std::to_string(count) + " symbols, not one";
    return nullptr;
  }
  return found;
}

bool WriteSymbolFile(const edif::CSymbol& symbol, const std::string& path, std::string& error) {
  // The document shares the symbol for the write; it does not own it.
  std::shared_ptr<edif::CSymbol> written(const_cast<edif::CSymbol*>(&symbol), [](edif::CSymbol*) {});
  // The local-symbol mark is the editor's own: opening a file gives it again.
  if (symbol.GetAttributes().existAttribute(kLocalSymbolAttribute, edif::CAttribute::kOwnerInternal)) {
    try {
      // The mark is taken off a copy, because the caller's symbol is const and still needs it in
      // the editor. The copy replaces the non-owning pointer and is freed on return.
      written = edif::copySymbol(symbol);
    } catch (const std::logic_error& failure) {  // an item the file form does not know
      error = "cannot write symbol file " + path + ": " + failure.what();
      return false;
    }
    written->GetAttributes().eraseAttribute(kLocalSymbolAttribute, edif::CAttribute::kOwnerInternal);
  }
  return edif::writeDocumentFile(*WrapSymbol(written, kLibraryName, kViewName), path, "symbol file", error);
}

// The host creates a document under the symbol's name and makes it active; then the given symbol
// replaces the one in it. Returns null when there is no host, the host refuses, or no document is
// active afterwards.
CSeDocument* AddSymbolDocument(std::shared_ptr<edif::CSymbol> symbol) {
  CSeInstance* instance = CSeInstance::get();
  IHost* host = instance == nullptr ? nullptr : instance->hostGet();
  // Copied before the symbol is moved away below, as the name is needed again to activate it.
  const std::string name = symbol->NameGet();
  if (host == nullptr || !host->addSymbol(nullptr, name) || instance->getActiveDocument() == nullptr) return nullptr;
  CSeDocument& document = *instance->getActiveDocument();
  document.replaceSymbol(name, std::move(symbol));
  document.activeSymbolGet().SetActiveSymbol(name);
  return &document;
}

bool OpenSymbolFile(const std::string& path, const std::string& name, bool freeze, std::string& error) {
  error.clear();
  CSeInstance* instance = CSeInstance::get();
  IHost* host = instance == nullptr ? nullptr : instance->hostGet();
  std::string reason;
  // Without a host the file is not read at all; reason then stays empty and the message has only
  // the path.
  std::shared_ptr<edif::CSymbol> symbol = host == nullptr ? nullptr : ReadSymbolFile(path, reason);
  if (symbol == nullptr) {
    error = "cannot open symbol file: " + path + (reason.empty() ? "" : " (" + reason + ")");
    return false;
  }
  // Must come before AddSymbolDocument, which names the new document after the symbol.
  if (symbol->NameGet().empty()) symbol->NameSet(name);
  CSeDocument* document = AddSymbolDocument(std::move(symbol));
  if (document == nullptr) {
    error = "cannot open symbol file: " + path;
    return false;
  }
  document->FileNameSet(path);
  document->AddedFlagSet(true);
  document->InterfaceFrozenSet(freeze);
  // Comes after the symbol and the fields are set, so the saved state is the one just loaded.
  document->markSaved();
  // The host showed the document before it held the file's symbol.
  document->notify([](IDocumentNotify& receiver) { receiver.NotifySymbolSwitched(); });
  return true;
}

bool exec_symedit_opensymbol_file(const std::string& path, const std::string& name, bool freeze) {
  std::string error;
  if (OpenSymbolFile(path, name, freeze, error)) {
    // Only a file that was opened enters the recent list; a failure goes to raise_error instead.
    NoteRecentDocument(*CSeInstance::get()->getActiveDocument());
    return true;
  }
  raise_error(error);
  return false;
}

std::string DocumentSavePath(const CSeDocument& document) {
  CSeInstance* instance = CSeInstance::get();
  // The library location needs both a partition and a default library path. If either is empty,
  // the document's own file name is used, which may be empty too.
  if (instance != nullptr && !document.PartitionGet().empty() && !instance->libDefaultPathGet().empty())
    return prepare_symbol_file(instance->libDefaultPathGet(), document.PartitionGet(), document.NameGet());
  return document.FileNameGet();
}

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
  // A failed write returns before the document is changed: it keeps its old file name and is not
  // marked as saved.
  if (!WriteSymbolFile(*symbol, path, error)) return false;
  // After a save under another path the document belongs to that path, and later saves that go by
  // its file name use it.
  document.FileNameSet(path);
  document.AddedFlagSet(true);
  document.markSaved();
  return true;
}

}  // namespace symedit
