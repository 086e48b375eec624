// The file-mode commands of the editor.
#include "editor/FileMode.h"

#include "editor/Document.h"
#include "editor/Host.h"
#include "editor/Instance.h"
#include "editor/SymbolNames.h"

namespace symedit {

namespace {

// Folds "no instance" and "no host" into one null, so callers test a single pointer.
IHost* Host() {
  CSeInstance* instance = CSeInstance::get();
  return instance == nullptr ? nullptr : instance->hostGet();
}

CSeDocument* ActiveDocument() {
  CSeInstance* instance = CSeInstance::get();
  return instance == nullptr ? nullptr : instance->getActiveDocument();
}

// Zero and negative counts mean one step: -3 gives 1, while 5 stays 5.
std::size_t Count(int count) { return count <= 0 ? 1 : static_cast<std::size_t>(count); }

}  // namespace

std::string getSymbolUniqueName() {
  CSeInstance* instance = CSeInstance::get();
  // The lambda answers whether a name is taken. Without an instance it says no for every
  // candidate, so the search is not held up by missing documents.
  return getSymbolUniqueNameAmong([instance](const std::string& name) {
    return instance != nullptr && instance->documentsGet().nameTaken(name);
  });
}

bool exec_symedit_newsymbol(const std::string& name) {
  IHost* host = Host();
  // The host test comes first, so no name is generated when there is nobody to add the symbol.
  return host != nullptr && host->addSymbol(nullptr, name.empty() ? getSymbolUniqueName() : name);
}

bool exec_symedit_newsymbol_file(const std::string& path, const std::string& name) {
  if (!exec_symedit_newsymbol(name)) return false;
  // The path goes to whichever document is active after the host has added the symbol, so this
  // must follow the creation. The return value reports the creation only.
  if (CSeDocument* document = ActiveDocument()) document->FileNameSet(path);
  return true;
}

bool exec_symedit_setactivesymbol(const std::string& name, int variant) {
  IHost* host = Host();
  return host != nullptr && host->activateSymbol(name, variant);
}

bool exec_symedit_closesymbol_active() {
  IHost* host = Host();
  CSeDocument* document = ActiveDocument();
  // The host closes by name, so both pointers are tested before the name is read from the
  // document.
  return host != nullptr && document != nullptr && host->closeSymbol(document->NameGet(), nullptr);
}

bool exec_symedit_undo(int count) {
  CSeDocument* document = ActiveDocument();
  return document != nullptr && document->undo(Count(count));
}

bool exec_symedit_redo(int count) {
  CSeDocument* document = ActiveDocument();
  return document != nullptr && document->redo(Count(count));
}

bool exec_symedit_setmode_file(const std::string& project, bool keepSchematicFlow) {
  CSeInstance* instance = CSeInstance::get();
  if (instance == nullptr) return false;
  // Either value overwrites the flow set earlier, and se::getFlow reports the new one from then
  // on.
  instance->flowSet(keepSchematicFlow ? se::kFlowSchematic : se::kFlowEditor);
  instance->defaultSkProjectSet(project);
  return true;
}

CSeDocument* FindOpenedDocument(const std::string& path) {
  CSeInstance* instance = CSeInstance::get();
  return instance == nullptr ? nullptr : instance->documentsGet().findByFile(path);
}

}  // namespace symedit
