// Documents, their symbol copies and edit steps, and the documents manager.
#include "editor/Document.h"

#include <algorithm>
#include <iostream>
#include <map>
#include <system_error>
#include <unordered_map>

#include "cpp/path.h"
#include "edif/tempfile.h"
#include "editor/AsciiSymbols.h"
#include "editor/Instance.h"
#include "editor/Library.h"
#include "editor/SymbolNames.h"
#include "port/text.h"

namespace symedit {

namespace {

std::filesystem::file_time_type TimeOf(const std::string& path) {
  std::error_code error;
  const auto time = std::filesystem::last_write_time(path, error);
  return error ? std::filesystem::file_time_type{} : time;
}

}  // namespace

// --- Steps of the history

namespace {

// What keeping an item or an attribute costs, roughly: a pin with its line,
// name and attributes takes some hundreds of bytes.
constexpr std::size_t kItemBytes = 1024;
constexpr std::size_t kAttributeBytes = 128;

}  // namespace

SSymbolFields SSymbolFields::Of(const edif::CSymbol& symbol) {
  SSymbolFields fields;
  fields.name = symbol.NameGet();
  fields.outline = symbol.OutlineGet();
  fields.origin = symbol.GetOrigin();
  fields.transform = symbol.GetTransform();
  fields.libraryPath = symbol.GetLibraryPath();
  fields.pcb = symbol.IsPCB();
  fields.variants = symbol.GetVariants();
  fields.native = symbol.GetSkInterface();
  fields.attributes = symbol.GetAttributes();
  return fields;
}

void SSymbolFields::ApplyTo(edif::CSymbol& symbol) const {
  symbol.NameSet(name);
  symbol.OutlineSet(outline);
  symbol.SetOrigin(origin);
  symbol.SetTransform(transform);
  symbol.SetLibraryPath(libraryPath);
  symbol.SetPCB(pcb);
  symbol.SetVariants(variants);
  symbol.GetSkInterface() = native;
  symbol.GetAttributes() = attributes;
}

CSymbolStep::CSymbolStep(std::shared_ptr<edif::CSymbol> whole) : whole_(std::move(whole)) {}

CSymbolStep::CSymbolStep(SSymbolFields fields, std::vector<edif::HITEM> appended)
    : fields_(std::move(fields)), appended_(std::move(appended)) {}

std::size_t CSymbolStep::Bytes() const {
  if (whole_) return sizeof *this + (whole_->ItemCount() + 1) * kItemBytes + whole_->GetAttributes().size() * kAttributeBytes;
  return sizeof *this + fields_.name.size() + fields_.attributes.size() * kAttributeBytes +
         appended_.size() * sizeof(edif::HITEM) + items_.size() * kItemBytes;
}

void Exchange(CSymbolStep& step, std::shared_ptr<edif::CSymbol>& symbol) {
  if (step.whole_) {
    std::swap(step.whole_, symbol);
    return;
  }
  SSymbolFields present = SSymbolFields::Of(*symbol);
  step.fields_.ApplyTo(*symbol);
  step.fields_ = std::move(present);
  if (step.items_.empty()) {  // undo: the appended items leave the symbol, the last first
    step.items_.reserve(step.appended_.size());
    for (auto id = step.appended_.rbegin(); id != step.appended_.rend(); ++id)
      if (std::unique_ptr<edif::CItem> item = symbol->releaseItem(*id)) step.items_.push_back(std::move(item));
  } else {  // redo: they come back in their order, with their ids
    for (auto item = step.items_.rbegin(); item != step.items_.rend(); ++item)
      symbol->takeoverItem(std::move(*item));
    step.items_.clear();
  }
}

// --- CSeDocument

namespace {

// Adds the upper-cased names of the symbol's pins from item `from` on.
void AddPinNames(std::unordered_set<std::string>& names, const edif::CSymbol& symbol, std::size_t from) {
  const auto& items = symbol.GetItems();
  for (std::size_t i = from; i < items.size(); ++i)
    if (const auto* port = dynamic_cast<const edif::CPort*>(items[i].get())) names.insert(port::Upper(port->GetName()));
}

// Tells the document's receivers that an edit runs, for its lifetime.
class ExecutingNotice {
 public:
  explicit ExecutingNotice(const CSeDocument& document) : document_(document) {
    document_.notify([](IDocumentNotify& r) { r.NotifyStartExecuting(); });
  }
  ~ExecutingNotice() {
    document_.notify([](IDocumentNotify& r) { r.NotifyFinishExecuting(); });
  }
  ExecutingNotice(const ExecutingNotice&) = delete;
  ExecutingNotice& operator=(const ExecutingNotice&) = delete;

 private:
  const CSeDocument& document_;
};

}  // namespace

std::vector<std::shared_ptr<edif::CSymbol>>::iterator CSeDocument::ActiveSlot() {
  const std::string& name = activeSymbolGet().GetActiveSymbol();
  return std::find_if(symbols_.begin(), symbols_.end(), [&](const auto& s) { return s->NameGet() == name; });
}

CSeDocument::CSeDocument(CSeInstance& instance, const std::string& ownName)
    : instance_(instance),
      ownName_(ownName.empty() ? getSymbolUniqueNameAmong([&](const std::string& name) {
        return instance.documentsGet().nameTaken(name);
      })
                               : ownName) {
  instance_.documentsGet().add(this);
  activeSymbolGet().OnChange([this] { Reindex(); });
}

CSeDocument::~CSeDocument() {
  if (!lockFile_.empty() && !unlock_symbol(lockFile_))
    std::cerr << "unable to remove lock for symbol : " << cpp::ToNativePath(cpp::NormalizePath(lockFile_)) << '\n';
  instance_.documentClosed(this);
}

void CSeDocument::Reindex() { instance_.documentsGet().update(this); }

void CSeDocument::PartitionSet(const std::string& partition) {
  partition_ = partition;
  Reindex();
}

std::string CSeDocument::NameGet() const {
  const edif::CSymbol* symbol = activeSymbolPtr();
  return symbol != nullptr ? symbol->NameGet() : ownName_;
}

edif::CSymbol& CSeDocument::addSymbol(std::shared_ptr<edif::CSymbol> symbol) {
  MarkLocalSymbol(*symbol);
  pinsOf_ = nullptr;
  symbols_.push_back(std::move(symbol));
  Reindex();
  return *symbols_.back();
}

edif::CSymbol* CSeDocument::symbolGet(const std::string& name) const {
  for (const auto& symbol : symbols_)
    if (symbol->NameGet() == name) return symbol.get();
  return nullptr;
}

void CSeDocument::replaceSymbol(const std::string& name, std::shared_ptr<edif::CSymbol> symbol) {
  MarkLocalSymbol(*symbol);
  pinsOf_ = nullptr;
  const auto slot = std::find_if(symbols_.begin(), symbols_.end(), [&](const auto& s) { return s->NameGet() == name; });
  if (slot != symbols_.end())
    *slot = std::move(symbol);
  else
    symbols_.push_back(std::move(symbol));
  Reindex();
}

void CSeDocument::FileNameSet(const std::string& fileName) {
  fileName_ = fileName;
  fileTime_ = fileName.empty() ? std::filesystem::file_time_type{} : TimeOf(fileName);
  Reindex();
}

bool CSeDocument::FileUpdated() const {
  if (fileName_.empty()) return false;
  std::error_code error;
  if (!std::filesystem::exists(fileName_, error)) return false;
  return TimeOf(fileName_) != fileTime_;
}

void CSeDocument::markSaved() {
  const bool wasModified = history_.modified();
  history_.markSaved();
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

bool CSeDocument::edit(const std::string& description, const std::function<bool(edif::CSymbol&)>& change) {
  const std::string name = activeSymbolGet().GetActiveSymbol();
  const auto slot = ActiveSlot();
  if (slot == symbols_.end()) return false;
  const ExecutingNotice executing(*this);
  // The change works on a copy, which takes the symbol's place only when it succeeds.
  std::shared_ptr<edif::CSymbol> changed = edif::copySymbol(**slot);
  if (!change(*changed)) return false;
  const bool wasModified = history_.modified();
  CSymbolStep step(*slot);
  const std::size_t bytes = step.Bytes();
  history_.record(std::move(step), description, bytes);
  *slot = std::move(changed);
  pinsOf_ = nullptr;
  AfterChange(wasModified, name, (*slot)->NameGet());
  return true;
}

bool CSeDocument::editAppending(const std::string& description, const std::function<bool(edif::CSymbol&)>& change) {
  const std::string name = activeSymbolGet().GetActiveSymbol();
  const auto slot = ActiveSlot();
  if (slot == symbols_.end()) return false;
  const ExecutingNotice executing(*this);
  edif::CSymbol& symbol = **slot;
  SSymbolFields before = SSymbolFields::Of(symbol);
  const std::size_t count = symbol.ItemCount();
  // Takes a failed change back: its items go, the fields return.
  const auto takeBack = [&] {
    while (symbol.ItemCount() > count) symbol.releaseItem(symbol.GetItems().back()->GetId());
    before.ApplyTo(symbol);
  };
  bool done = false;
  try {
    done = change(symbol);
  } catch (...) {
    takeBack();
    throw;
  }
  if (!done) {
    takeBack();
    return false;
  }
  std::vector<edif::HITEM> appended;
  for (std::size_t i = count; i < symbol.ItemCount(); ++i) appended.push_back(symbol.GetItems()[i]->GetId());
  const bool wasModified = history_.modified();
  if (pinsOf_ == &symbol && pinsCount_ == count) {  // the index learns the appended pins
    AddPinNames(pins_, symbol, count);
    pinsCount_ = symbol.ItemCount();
  }
  CSymbolStep step(std::move(before), std::move(appended));
  const std::size_t bytes = step.Bytes();
  history_.record(std::move(step), description, bytes);
  AfterChange(wasModified, name, symbol.NameGet());
  return true;
}

bool CSeDocument::hasPin(const std::string& name) const {
  const edif::CSymbol* symbol = activeSymbolPtr();
  if (symbol == nullptr) return false;
  if (symbol != pinsOf_ || symbol->ItemCount() != pinsCount_) {
    pins_.clear();
    AddPinNames(pins_, *symbol, 0);
    pinsOf_ = symbol;
    pinsCount_ = symbol->ItemCount();
  }
  return pins_.count(port::Upper(name)) != 0;
}

bool CSeDocument::undo(std::size_t count) { return Step(false, count); }
bool CSeDocument::redo(std::size_t count) { return Step(true, count); }

bool CSeDocument::Step(bool forward, std::size_t count) {
  const std::string name = activeSymbolGet().GetActiveSymbol();
  const auto slot = ActiveSlot();
  if (slot == symbols_.end()) return false;
  const bool wasModified = history_.modified();
  if (!(forward ? history_.redo(*slot, count) : history_.undo(*slot, count))) return false;
  pinsOf_ = nullptr;
  AfterChange(wasModified, name, (*slot)->NameGet());
  return true;
}

void CSeDocument::AfterChange(bool wasModified, const std::string& oldName, const std::string& newName) {
  if (newName != oldName) {  // the step renamed the symbol: the active symbol follows it
    activeSymbolGet().SetActiveSymbol(newName);  // the manager hears of the new name
    notify([&](IDocumentNotify& r) { r.NotifySymbolRenamed(newName, oldName); });
  }
  if (wasModified != history_.modified()) notify([](IDocumentNotify& r) { r.NotifyModifiedFlagChanged(); });
}

// --- CDocumentsManager

namespace {

using Ordered = std::map<std::uint64_t, CSeDocument*>;  // by creation number
using Index = std::unordered_map<std::string, Ordered>;

CSeDocument* First(const Index& index, const std::string& key) {
  const auto found = index.find(key);
  return found == index.end() || found->second.empty() ? nullptr : found->second.begin()->second;
}

void Insert(Index& index, const std::string& key, std::uint64_t number, CSeDocument* document) {
  if (!key.empty()) index[key].emplace(number, document);
}

void Erase(Index& index, const std::string& key, std::uint64_t number) {
  const auto found = index.find(key);
  if (found == index.end()) return;
  found->second.erase(number);
  if (found->second.empty()) index.erase(found);
}

std::string FileKey(const std::string& file) { return file.empty() ? file : cpp::NormalizePath(file).string(); }
std::string PartitionKey(const std::string& partition, const std::string& name) {
  return partition.empty() ? std::string() : partition + '\n' + name;
}

}  // namespace

struct CDocumentsManager::Indexes {
  struct Keys {
    std::uint64_t number = 0;
    std::string name, folded, file, partition;
  };
  std::unordered_map<CSeDocument*, Keys> keys;
  Ordered order;  // every document by creation number
  Index byName, byFile, byPartition;
  std::unordered_map<std::string, std::size_t> folded;  // upper-cased names in use
  std::uint64_t next = 0;

  void Enter(CSeDocument* document, Keys& k) {
    k.name = document->NameGet();
    k.folded = port::Upper(k.name);
    k.file = FileKey(document->FileNameGet());
    k.partition = PartitionKey(document->PartitionGet(), k.name);
    byName[k.name].emplace(k.number, document);
    ++folded[k.folded];
    Insert(byFile, k.file, k.number, document);
    Insert(byPartition, k.partition, k.number, document);
  }
  void Leave(const Keys& k) {
    Erase(byName, k.name, k.number);
    if (const auto f = folded.find(k.folded); f != folded.end() && --f->second == 0) folded.erase(f);
    Erase(byFile, k.file, k.number);
    Erase(byPartition, k.partition, k.number);
  }
};

CDocumentsManager::CDocumentsManager() : indexes_(std::make_unique<Indexes>()) {}
CDocumentsManager::~CDocumentsManager() = default;

CSeDocument* CDocumentsManager::find(const std::string& name) const { return First(indexes_->byName, name); }

CSeDocument* CDocumentsManager::findByFile(const std::string& path) const {
  return path.empty() ? nullptr : First(indexes_->byFile, FileKey(path));
}

CSeDocument* CDocumentsManager::findByPartition(const std::string& partition, const std::string& name) const {
  return partition.empty() ? nullptr : First(indexes_->byPartition, PartitionKey(partition, name));
}

bool CDocumentsManager::nameTaken(const std::string& name) const {
  return indexes_->folded.count(port::Upper(name)) != 0;
}

const std::vector<CSeDocument*>& CDocumentsManager::documents() const {
  if (stale_) {
    documents_.clear();
    documents_.reserve(indexes_->order.size());
    for (const auto& [number, document] : indexes_->order) documents_.push_back(document);
    stale_ = false;
  }
  return documents_;
}

std::size_t CDocumentsManager::count() const { return indexes_->order.size(); }

std::vector<std::string> CDocumentsManager::names() const {
  std::vector<std::string> names;
  names.reserve(indexes_->order.size());
  for (const auto& [number, document] : indexes_->order) names.push_back(document->NameGet());
  return names;
}

void CDocumentsManager::add(CSeDocument* document) {
  Indexes::Keys& k = indexes_->keys[document];
  k.number = indexes_->next++;
  indexes_->order.emplace(k.number, document);
  if (!stale_) documents_.push_back(document);
  indexes_->Enter(document, k);
}

void CDocumentsManager::remove(CSeDocument* document) {
  const auto found = indexes_->keys.find(document);
  if (found == indexes_->keys.end()) return;
  // Removing costs the same however many are open: the order is rebuilt
  // only when someone asks for it.
  indexes_->Leave(found->second);
  indexes_->order.erase(found->second.number);
  indexes_->keys.erase(found);
  stale_ = true;
}

void CDocumentsManager::update(CSeDocument* document) {
  const auto found = indexes_->keys.find(document);
  if (found == indexes_->keys.end()) return;
  Indexes::Keys& k = found->second;
  if (k.name == document->NameGet() && k.file == FileKey(document->FileNameGet()) &&
      k.partition == PartitionKey(document->PartitionGet(), k.name))
    return;
  indexes_->Leave(k);
  indexes_->Enter(document, k);
}

}  // namespace symedit
