#pragma once
// Documents of the editor: each holds symbols of the model library (one in
// practice, the active one), its place (a symbol file, or a library
// partition), its edit history and its notifications. A document registers
// with the instance's documents manager for its lifetime, so the manager
// lists the open documents in creation order; hosts create and drop them
// (pfd::IHost::addSymbol and closeSymbol).
//
// A document's name is the name of its active symbol.
#include <ctime>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <unordered_set>
#include <vector>

#include "edif/document.h"
#include "editor/Commands.h"
#include "editor/EditHistory.h"
#include "editor/Notify.h"

namespace symedit {
class CSeInstance;
class CSeDocument;
}  // namespace symedit

namespace se {

class CActiveSymbol {
 public:
  const std::string& GetActiveSymbol() const { return symbol_; }
  void SetActiveSymbol(const std::string& name) {
    symbol_ = name;
    if (onChange_) onChange_();
  }
  int GetActiveVariant() const { return variant_; }
  void SetActiveVariant(int variant) { variant_ = variant; }
  // Called after each change of the active symbol (its document's name may change).
  void OnChange(std::function<void()> call) { onChange_ = std::move(call); }

 private:
  std::string symbol_;
  int variant_ = 0;
  std::function<void()> onChange_;
};

class CBaseDocument {
 public:
  virtual ~CBaseDocument() = default;
  bsc::CCommandDispatcher& commandsDispatcherGet() { return dispatcher_; }
  CActiveSymbol& activeSymbolGet() { return active_; }
  const CActiveSymbol& activeSymbolGet() const { return active_; }

 private:
  bsc::CCommandDispatcher dispatcher_;
  CActiveSymbol active_;
};

}  // namespace se

namespace symedit {

// The fields of a symbol besides its items and its attributes.
struct SSymbolFields {
  std::string name;
  cpp::CBox outline;
  cpp::CPoint origin;
  cpp::CPoint transform;
  std::string libraryPath;
  bool pcb = false;
  std::vector<int> variants;
  edif::ISkNative native;

  static SSymbolFields Of(const edif::CSymbol& symbol);
  void ApplyTo(edif::CSymbol& symbol) const;
};

// One of the symbol's attributes, known by its name and owner.
struct SAttributeKey {
  std::string name;
  int owner = 0;
};

// An attribute as one side of a step holds it: none when the symbol had no
// attribute of that key, else the attribute and its place in the list.
struct SKeptAttribute {
  SAttributeKey key;
  std::optional<edif::CAttribute> value;
  std::size_t position = 0;
};

// One step of a document's history, as the symbol on the other side of it:
// either a whole symbol (kept by an edit that may change anything), or the
// symbol's own fields, the attributes the edit set or erased and the ids of
// the items it appended (the items themselves while the step is undone), so
// that an edit which only appends items and sets fields or attributes costs
// what it changed.
class CSymbolStep {
 public:
  explicit CSymbolStep(std::shared_ptr<edif::CSymbol> whole);
  CSymbolStep(SSymbolFields fields, std::vector<SKeptAttribute> attributes, std::vector<edif::HITEM> appended);

  // The bytes the step holds: the texts, lists and items it keeps.
  std::size_t Bytes() const;

  // Undo or redo: the step and the present symbol trade places.
  friend void Exchange(CSymbolStep& step, std::shared_ptr<edif::CSymbol>& symbol);

 private:
  std::shared_ptr<edif::CSymbol> whole_;
  SSymbolFields fields_;
  std::vector<SKeptAttribute> attributes_;
  std::vector<edif::HITEM> appended_;
  std::vector<std::unique_ptr<edif::CItem>> items_;  // the appended items while the step is undone
  bool undone_ = false;
};

class CSeDocument : public se::CBaseDocument {
 public:
  using History = CEditHistory<CSymbolStep, std::shared_ptr<edif::CSymbol>>;
  // The history keeps at most this many bytes (the bytes its steps hold)
  // besides its limit of steps.
  static constexpr std::size_t kHistoryBytes = std::size_t{256} << 20;

  // Registers with the instance's documents manager. The document's own name
  // ("SymbolN", unique among the open documents, when none is given) is its
  // name until it has an active symbol. The instance must outlive it.
  explicit CSeDocument(CSeInstance& instance, const std::string& ownName = {});
  ~CSeDocument() override;
  CSeDocument(const CSeDocument&) = delete;
  CSeDocument& operator=(const CSeDocument&) = delete;

  CSeDocument* GetSymeditDocument() { return this; }

  // The active symbol's name, else the document's own name.
  std::string NameGet() const;

  // The symbol container, in insertion order.
  const std::vector<std::shared_ptr<edif::CSymbol>>& symbolsGet() const { return symbols_; }
  // Adds the symbol (a new symbol is not yet added, see AddedFlagGet).
  edif::CSymbol& addSymbol(std::shared_ptr<edif::CSymbol> symbol);
  // The symbol of that name (exactly), or the active one; null when none.
  edif::CSymbol* symbolGet(const std::string& name) const;
  edif::CSymbol* activeSymbolPtr() const { return symbolGet(activeSymbolGet().GetActiveSymbol()); }
  // Puts `symbol` in place of the symbol named `name` (the history is kept).
  void replaceSymbol(const std::string& name, std::shared_ptr<edif::CSymbol> symbol);

  // Whether the document has a place where it is saved without a dialog.
  bool AddedFlagGet() const { return added_; }
  void AddedFlagSet(bool added) { added_ = added; }
  const std::string& FileNameGet() const { return fileName_; }
  // The file the document is kept in; its time is remembered for FileUpdated.
  void FileNameSet(const std::string& fileName);
  // The file changed on disk since it was read or written.
  bool FileUpdated() const;
  const std::string& PartitionGet() const { return partition_; }
  void PartitionSet(const std::string& partition);
  // The symbol file whose lock the document holds; the lock goes with the document.
  const std::string& LockFileGet() const { return lockFile_; }
  void LockFileSet(const std::string& symbolFile) { lockFile_ = symbolFile; }
  // A frozen interface: the symbol's pins cannot be added or changed.
  bool InterfaceFrozenGet() const { return frozen_; }
  void InterfaceFrozenSet(bool frozen) { frozen_ = frozen; }

  const History& historyGet() const { return history_; }
  bool modified() const { return history_.modified(); }
  // Marks the present state saved (and tells the receivers when that changed the modified flag).
  void markSaved();
  void markModified();

  // One edit of the active symbol as one undo step: keeps a copy of the
  // symbol, then applies `change` to the symbol. A change that throws or
  // answers false leaves the symbol as it was and records nothing. The
  // receivers hear NotifyStartExecuting before and NotifyFinishExecuting after.
  bool edit(const std::string& description, const std::function<bool(edif::CSymbol&)>& change);
  // The same for a change that only sets the symbol's own fields (name,
  // outline, ...), sets or erases the attributes `attributes` names, and
  // appends items, leaving the other attributes and the items already there
  // as they are: it works on the symbol itself, and the step keeps only the
  // fields, those attributes and the appended items' ids, so the edit costs
  // what it changed, not what the symbol holds. A change that throws or
  // answers false is taken back.
  bool editAppending(const std::string& description, const std::function<bool(edif::CSymbol&)>& change,
                     const std::vector<SAttributeKey>& attributes = {});
  // Whether the active symbol has a pin (port) of that name, ignoring case.
  // An index of the pin names, kept up to date by the appending edits,
  // answers it, so a loop of pin additions costs what it adds.
  bool hasPin(const std::string& name) const;
  // Undoes or redoes up to `count` steps; false when there was none.
  bool undo(std::size_t count);
  bool redo(std::size_t count);

  void registerNotify(IDocumentNotify* receiver) { receivers_.add(receiver); }
  void unregisterNotify(IDocumentNotify* receiver) { receivers_.remove(receiver); }
  // Tells the document's receivers, then those registered with the instance.
  void notify(const std::function<void(IDocumentNotify&)>& call) const;

 private:
  bool Step(bool forward, std::size_t count);
  // The active symbol's place in the container, or its end.
  std::vector<std::shared_ptr<edif::CSymbol>>::iterator ActiveSlot();
  // Tells the manager that the name, file or partition may have changed.
  void Reindex();
  void AfterChange(bool wasModified, const std::string& oldName, const std::string& newName);

  CSeInstance& instance_;
  std::string ownName_;
  std::vector<std::shared_ptr<edif::CSymbol>> symbols_;
  bool added_ = false;
  std::string fileName_;
  std::filesystem::file_time_type fileTime_{};
  std::string partition_;
  std::string lockFile_;
  bool frozen_ = false;
  History history_{History::kDefaultLimit, kHistoryBytes};
  // The upper-cased pin names of `pinsOf_` while it held `pinsCount_` items;
  // rebuilt when the active symbol is another one, or changed otherwise.
  mutable std::unordered_set<std::string> pins_;
  mutable const edif::CSymbol* pinsOf_ = nullptr;
  mutable std::size_t pinsCount_ = 0;
  notify::NotifyList<IDocumentNotify> receivers_;
};

// A document that a host without a window keeps.
class KBatchDocument : public CSeDocument {
 public:
  using CSeDocument::CSeDocument;
};

// The open documents, in creation order, with indexes by name, by file and
// by partition and name, so that finding a document costs the same however
// many are open. Documents tell the manager when their name, file or
// partition may have changed (update).
class CDocumentsManager {
 public:
  CDocumentsManager();
  ~CDocumentsManager();

  // The documents in creation order (rebuilt after a removal, when asked).
  const std::vector<CSeDocument*>& documents() const;
  std::size_t count() const;
  // The first created document of that name (exactly), or null.
  CSeDocument* find(const std::string& name) const;
  // The first document kept in that file (paths in normal form), or null.
  CSeDocument* findByFile(const std::string& path) const;
  // The first document of that partition and name, or null.
  CSeDocument* findByPartition(const std::string& partition, const std::string& name) const;
  // Whether an open document has the name, ignoring case.
  bool nameTaken(const std::string& name) const;
  std::vector<std::string> names() const;

  void add(CSeDocument* document);
  void remove(CSeDocument* document);
  void update(CSeDocument* document);

 private:
  struct Indexes;
  mutable std::vector<CSeDocument*> documents_;  // the order, valid unless stale_
  mutable bool stale_ = false;
  std::unique_ptr<Indexes> indexes_;
};

}  // namespace symedit
