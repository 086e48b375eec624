// Documents, their symbol copies and edit steps, and the documents manager.
#include "editor/Document.h"

#include <algorithm>
#include <system_error>

#include "cpp/path.h"
#include "edif/tempfile.h"
#include "editor/Instance.h"
#include "editor/SymbolNames.h"

namespace symedit {

namespace {

// Holds a document's symbols in shared-pointer slots and changes them in steps. An edit works on a
// copy, hands the previous pointer to the history and then puts the copy in the slot; undo and
// redo swap the slot's pointer with a kept one. Slots are found by the active symbol's name, so
// after a rename AfterChange has to move that name along. Notices go to the document's own
// receivers first, then to the instance's.
std::filesystem::file_time_type TimeOf(const std::string& path) {
  std::error_code error;
  const auto time = std::filesystem::last_write_time(path, error);
  return error ? std::filesystem::file_time_type{} : time;
}

}  // namespace

// --- CSeDocument

CSeDocument::CSeDocument(CSeInstance& instance, const std::string& ownName)
    : instance_(instance),
      ownName_(ownName.empty() ? getSymbolUniqueName(instance.documentsGet().names()) : ownName) {
  // Registered only after ownName_ is set, so the list of names a unique one is picked from does
  // not include this document.
  instance_.documentsGet().add(this);
}

// The members still exist while the instance is told, so the document can still be asked for its
// name.
CSeDocument::~CSeDocument() { instance_.documentClosed(this); }

std::string CSeDocument::NameGet() const {
  const edif::CSymbol* symbol = activeSymbolPtr();
  return symbol != nullptr ? symbol->NameGet() : ownName_;
}

edif::CSymbol& CSeDocument::addSymbol(std::shared_ptr<edif::CSymbol> symbol) {
  symbols_.push_back(std::move(symbol));
  return *symbols_.back();
}

edif::CSymbol* CSeDocument::symbolGet(const std::string& name) const {
  for (const auto& symbol : symbols_)
    if (symbol->NameGet() == name) return symbol.get();
  return nullptr;
}

// The first match keeps its position in the list; with no match the symbol is appended. No undo
// step is recorded.
void CSeDocument::replaceSymbol(const std::string& name, std::shared_ptr<edif::CSymbol> symbol) {
  for (auto& slot : symbols_)
    if (slot->NameGet() == name) {
      slot = std::move(symbol);
      return;
    }
  symbols_.push_back(std::move(symbol));
}

void CSeDocument::FileNameSet(const std::string& fileName) {
  fileName_ = fileName;
  fileTime_ = fileName.empty() ? std::filesystem::file_time_type{} : TimeOf(fileName);
}

// Any difference in time counts, so an older file put back in place is reported too. A missing
// file is not an update.
bool CSeDocument::FileUpdated() const {
  if (fileName_.empty()) return false;
  std::error_code error;
  if (!std::filesystem::exists(fileName_, error)) return false;
  return TimeOf(fileName_) != fileTime_;
}

void CSeDocument::markSaved() {
  const bool wasModified = history_.modified();
  history_.markSaved();
  // Read again after a save, or FileUpdated would take the document's own write for an outside
  // change; the file must therefore be written before this call.
  if (!fileName_.empty()) fileTime_ = TimeOf(fileName_);
  if (wasModified) notify([](IDocumentNotify& r) { r.NotifyModifiedFlagChanged(); });
}

void CSeDocument::markModified() {
  const bool wasModified = history_.modified();
  history_.markModified();
  if (!wasModified) notify([](IDocumentNotify& r) { r.NotifyModifiedFlagChanged(); });
}

void CSeDocument::notify(const std::function<void(IDocumentNotify&)>& call) const {
  receivers_.notify(call);
  instance_.documentReceiversGet().notify(call);
}

// The guard's destructor sends the finish notice on each way out, exceptions included, and after
// the notices of AfterChange. The name is read first because the change may rename the symbol.
bool CSeDocument::edit(const std::string& description, const std::function<bool(edif::CSymbol&)>& change) {
  const std::string name = activeSymbolGet().GetActiveSymbol();
  auto slot = std::find_if(symbols_.begin(), symbols_.end(), [&](const auto& s) { return s->NameGet() == name; });
  if (slot == symbols_.end()) return false;
  struct Executing {
    const CSeDocument& document;
    explicit Executing(const CSeDocument& d) : document(d) {
      document.notify([](IDocumentNotify& r) { r.NotifyStartExecuting(); });
    }
    ~Executing() {
      document.notify([](IDocumentNotify& r) { r.NotifyFinishExecuting(); });
    }
  } executing(*this);
  // The change works on a copy, which takes the symbol's place only when it succeeds.
  std::shared_ptr<edif::CSymbol> changed = edif::copySymbol(**slot);
  // A refusal here, or an exception from the change, drops the copy: no step is recorded and the
  // redo steps survive.
  if (!change(*changed)) return false;
  const bool wasModified = history_.modified();
  // Must run before the slot is overwritten, since the slot still points to the old symbol that
  // undo brings back.
  history_.record(*slot, description);
  *slot = std::move(changed);
  AfterChange(wasModified, name, (*slot)->NameGet());
  return true;
}

bool CSeDocument::undo(std::size_t count) { return Step(false, count); }
bool CSeDocument::redo(std::size_t count) { return Step(true, count); }

// A count beyond the kept steps stops at the last one; a count of 0 with steps present changes
// nothing and still returns true.
bool CSeDocument::Step(bool forward, std::size_t count) {
  const std::string name = activeSymbolGet().GetActiveSymbol();
  auto slot = std::find_if(symbols_.begin(), symbols_.end(), [&](const auto& s) { return s->NameGet() == name; });
  if (slot == symbols_.end()) return false;
  const bool wasModified = history_.modified();
  if (!(forward ? history_.redo(*slot, count) : history_.undo(*slot, count))) return false;
  AfterChange(wasModified, name, (*slot)->NameGet());
  return true;
}

void CSeDocument::AfterChange(bool wasModified, const std::string& oldName, const std::string& newName) {
  if (newName != oldName) {  // the step renamed the symbol: the active symbol follows it
    activeSymbolGet().SetActiveSymbol(newName);
    notify([&](IDocumentNotify& r) { r.NotifySymbolRenamed(newName, oldName); });
  }
  // Sent only when the flag flips: after a save, the first edit sends it, a second edit does not,
  // and undoing both sends it again.
  if (wasModified != history_.modified()) notify([](IDocumentNotify& r) { r.NotifyModifiedFlagChanged(); });
}

// --- CDocumentsManager

CSeDocument* CDocumentsManager::find(const std::string& name) const {
  for (CSeDocument* document : documents_)
    if (document->NameGet() == name) return document;
  return nullptr;
}

CSeDocument* CDocumentsManager::findByFile(const std::string& path) const {
  // Both sides are normalized, so two spellings of one path can match.
  const std::string wanted = cpp::NormalizePath(path).string();
  for (CSeDocument* document : documents_)
    if (!document->FileNameGet().empty() && cpp::NormalizePath(document->FileNameGet()).string() == wanted)
      return document;
  return nullptr;
}

std::vector<std::string> CDocumentsManager::names() const {
  std::vector<std::string> names;
  for (const CSeDocument* document : documents_) names.push_back(document->NameGet());
  return names;
}

void CDocumentsManager::remove(CSeDocument* document) {
  documents_.erase(std::remove(documents_.begin(), documents_.end(), document), documents_.end());
}

}  // namespace symedit
