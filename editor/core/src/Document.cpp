// Documents, their symbol copies and edit steps, and the documents manager.
#include "editor/Document.h"

#include <algorithm>
#include <iostream>
#include <map>
#include <system_error>
#include <unordered_map>

#include "cpp/path.h"
#include "cpp/strings.h"
#include "edif/tempfile.h"
#include "editor/AsciiSymbols.h"
#include "editor/Instance.h"
#include "editor/Library.h"
#include "editor/SymbolNames.h"
#include "port/text.h"

namespace symedit {

namespace {

// Holds the symbols of an open document, changes them in undoable steps and indexes the open
// documents by name, file and partition. An edit either works on a copy and keeps the whole former
// symbol, or appends in place and keeps only the fields, the listed attributes and the new item
// ids. Both ways record a CSymbolStep in the history, and Exchange trades a step's content with
// the symbol for undo and redo. AfterChange then moves the active name along and tells the
// receivers. Whatever changes a document's name, file or partition must lead to Reindex, because
// the manager looks documents up by the keys it stored last.
std::filesystem::file_time_type TimeOf(const std::string& path) {
  std::error_code error;
  const auto time = std::filesystem::last_write_time(path, error);
  return error ? std::filesystem::file_time_type{} : time;
}

}  // namespace

// --- Steps of the history

namespace {

// What an item holds besides its texts, points and attributes: the object
// with its fixed fields, its place in the item list and in the id map.
constexpr std::size_t kItemObjectBytes = 160;

std::size_t TextBytes(const std::string& text) { return sizeof text + text.capacity(); }

std::size_t AttributeBytes(const edif::CAttribute& attribute) {
  std::size_t bytes = sizeof attribute + attribute.GetName().capacity() + attribute.GetValue().capacity();
  // Starts at 1 because the value read without a display index is counted above; each further
  // display adds a string and an int.
  for (std::size_t display = 1; display < attribute.GetDisplayCount(); ++display)
    bytes += TextBytes(attribute.GetValue(display)) + sizeof(int);
  return bytes;
}

std::size_t AttributesBytes(const edif::CAttributes& attributes) {
  std::size_t bytes = sizeof attributes;
  for (const edif::CAttribute& attribute : attributes) bytes += AttributeBytes(attribute);
  return bytes;
}

// The texts, names and points of the items it is shown, with their attributes.
class ItemBytes : public edif::CConstItemVisitor {
 public:
  std::size_t bytes = 0;

  // Adds the part common to all items, then lets Accept call the visit method of the item's kind
  // for the rest. A line with room for two points costs 160 bytes, its attribute list and twice
  // the size of a CPoint.
  void Add(const edif::CItem& item) {
    bytes += kItemObjectBytes + AttributesBytes(item.GetAttributes());
    item.Accept(*this);
  }
  void visitLine(const edif::CItem&, const edif::ILine& face, const edif::CGraphics&) override {
    Points(face.GetPoints());
  }
  void visitBezier(const edif::CItem&, const edif::IBezier& face, const edif::CGraphics&) override {
    Points(face.GetPoints());
  }
  void visitArc(const edif::CItem&, const edif::IArc& face, const edif::CGraphics&) override {
    Points(face.GetPoints());
  }
  void visitText(const edif::CItem&, const edif::IText& face) override { bytes += face.GetText().capacity(); }
  void visitPin(const edif::CItem&, const edif::IPin& face) override { Named(face); }
  void visitPort(const edif::CItem&, const edif::IPort& face) override { Named(face); }
  void visitBitmap(const edif::CItem&, const edif::IBitmap& face) override { Named(face); }
  void visitState(const edif::CItem&, const edif::IState& face) override { Named(face); }
  void visitTransition(const edif::CItem&, const edif::ITransition& face) override { Named(face); }
  void visitIOCell(const edif::CItem&, const edif::IIOCell& face) override { Named(face); }
  void visitComponent(const edif::CItem&, const edif::IComponent& face) override { Named(face); }
  // Items of other kinds count with their fixed part and attributes alone.
  void visitOther(const edif::CItem&, int) override {}

 private:
  void Points(const std::vector<cpp::CPoint>& points) { bytes += points.capacity() * sizeof(cpp::CPoint); }
  void Named(const edif::INamed& face) { bytes += face.GetName().capacity(); }
};

std::size_t SymbolBytes(const edif::CSymbol& symbol) {
  ItemBytes items;
  for (const auto& item : symbol.GetItems()) items.Add(*item);
  return sizeof symbol + symbol.NameGet().capacity() + symbol.GetLibraryPath().capacity() +
         symbol.GetVariants().capacity() * sizeof(int) + AttributesBytes(symbol.GetAttributes()) + items.bytes;
}

// The bytes of a kept attribute besides its own object.
std::size_t KeptBytes(const SKeptAttribute& kept) {
  // The value lies inside the kept object, whose size the caller counts through the vector's
  // capacity, so the size of the attribute object is taken off again here.
  return kept.key.name.capacity() + (kept.value ? AttributeBytes(*kept.value) - sizeof *kept.value : 0);
}

// The attribute of the key as `attributes` holds it now.
SKeptAttribute Keep(const edif::CAttributes& attributes, const SAttributeKey& key) {
  // An attribute that is not in the list is kept too, as an empty value at position 0. Trading
  // that back later removes an attribute which the change had added.
  SKeptAttribute kept{key, std::nullopt, 0};
  const auto found = attributes.find_attribute(key.name, key.owner);
  if (found != attributes.endAttributes()) {
    kept.value = *found;
    kept.position = static_cast<std::size_t>(found - attributes.begin());
  }
  return kept;
}

// The keys once each, in their order.
std::vector<SKeptAttribute> KeepAll(const edif::CAttributes& attributes, const std::vector<SAttributeKey>& keys) {
  std::vector<SKeptAttribute> kept;
  for (const SAttributeKey& key : keys) {
    // The same owner and a name equal but for case mean the same attribute. Kept twice, it would
    // be put back twice by TradeAttributes.
    const bool twice = std::any_of(kept.begin(), kept.end(), [&](const SKeptAttribute& k) {
      return k.key.owner == key.owner && cpp::EqualNoCase(k.key.name, key.name);
    });
    if (!twice) kept.push_back(Keep(attributes, key));
  }
  return kept;
}

// Puts the attribute at the position (at the end when the list is shorter).
void InsertAt(edif::CAttributes& attributes, std::size_t position, edif::CAttribute attribute) {
  if (position >= attributes.size()) {
    attributes.insertAttribute(std::move(attribute));
    return;
  }
  // The list is rebuilt in order, with the new attribute slipped in before the one that held the
  // position. Putting X at position 1 of A, B moves A over, then X, then B.
  edif::CAttributes rebuilt;
  std::size_t at = 0;
  for (edif::CAttribute& held : attributes) {
    if (at++ == position) rebuilt.insertAttribute(std::move(attribute));
    rebuilt.insertAttribute(std::move(held));
  }
  attributes = std::move(rebuilt);
}

// The kept attributes and those of the list trade places: the list gets each
// key as it was kept (at its place, or none), `kept` the list's. The other
// attributes keep their order, so the list is again the one the kept side saw.
void TradeAttributes(std::vector<SKeptAttribute>& kept, edif::CAttributes& attributes) {
  std::vector<SKeptAttribute> present;
  present.reserve(kept.size());
  // Stays true only while each key is either absent on both sides or present on both at the same
  // position.
  bool samePlaces = true;
  for (const SKeptAttribute& k : kept) {
    present.push_back(Keep(attributes, k.key));
    const SKeptAttribute& p = present.back();
    samePlaces = samePlaces && k.value.has_value() == p.value.has_value() && (!k.value || k.position == p.position);
  }
  if (samePlaces) {  // values changed in place
    // Equal places guarantee that each kept value has a counterpart in the list, so the lookup
    // result can be dereferenced without a check.
    for (SKeptAttribute& k : kept)
      if (k.value) *attributes.getAttribute(k.key.name, k.key.owner) = std::move(*k.value);
  } else {  // out with the present ones, then in with the kept ones, the first place first
    for (const SKeptAttribute& p : present)
      if (p.value) attributes.eraseAttribute(p.key.name, p.key.owner);
    std::vector<SKeptAttribute*> placed;
    for (SKeptAttribute& k : kept)
      if (k.value) placed.push_back(&k);
    // A position counts the attributes in front of it, so the lower ones must be back first. Take
    // X, Y, A with X kept at 0 and Y at 1: inserting X and then Y into A restores the order, while
    // Y first would give X, A, Y.
    std::sort(placed.begin(), placed.end(), [](const auto* a, const auto* b) { return a->position < b->position; });
    for (SKeptAttribute* k : placed) InsertAt(attributes, k->position, std::move(*k->value));
  }
  // With the former state of the list kept here, the same call made again reverses the trade.
  kept = std::move(present);
}

}  // namespace

// Copies the fields a step restores besides items and attributes. Of and ApplyTo must cover the
// same fields: one left out of either would keep its changed value after an undo.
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
}

// The step shares ownership of the former symbol. A non-null whole_ is also what selects this form
// of step in Bytes and Exchange.
CSymbolStep::CSymbolStep(std::shared_ptr<edif::CSymbol> whole) : whole_(std::move(whole)) {}

// At this point the appended items still belong to the symbol and the step knows only their ids.
// Its own items_ fills when the step is undone.
CSymbolStep::CSymbolStep(SSymbolFields fields, std::vector<SKeptAttribute> attributes,
                         std::vector<edif::HITEM> appended)
    : fields_(std::move(fields)), attributes_(std::move(attributes)), appended_(std::move(appended)) {}

std::size_t CSymbolStep::Bytes() const {
  if (whole_) return sizeof *this + SymbolBytes(*whole_);
  std::size_t bytes = sizeof *this + fields_.name.capacity() + fields_.libraryPath.capacity() +
                      fields_.variants.capacity() * sizeof(int) + attributes_.capacity() * sizeof(SKeptAttribute) +
                      appended_.capacity() * sizeof(edif::HITEM);
  for (const SKeptAttribute& kept : attributes_) bytes += KeptBytes(kept);
  // Before an undo items_ is empty and the appended items cost only their ids; while the step is
  // undone it owns them and they count in full.
  ItemBytes items;
  for (const auto& item : items_) items.Add(*item);
  return bytes + items.bytes;
}

// One call serves both directions, since each exchange leaves the step holding what the symbol
// had. A whole step swaps pointers, so the symbol may be another object afterwards and addresses
// kept elsewhere become stale; the other form changes the same object in place.
void Exchange(CSymbolStep& step, std::shared_ptr<edif::CSymbol>& symbol) {
  if (step.whole_) {
    std::swap(step.whole_, symbol);
    return;
  }
  // Read before ApplyTo overwrites the fields, or the way back would be lost.
  SSymbolFields present = SSymbolFields::Of(*symbol);
  step.fields_.ApplyTo(*symbol);
  step.fields_ = std::move(present);
  TradeAttributes(step.attributes_, symbol->GetAttributes());
  if (!step.undone_) {  // undo: the appended items leave the symbol, the last first
    // With appended ids 7 and 8, items_ receives 8 and then 7. Redo walks it backwards and hands
    // over 7 before 8, which restores the item order.
    step.items_.reserve(step.appended_.size());
    for (auto id = step.appended_.rbegin(); id != step.appended_.rend(); ++id)
      if (std::unique_ptr<edif::CItem> item = symbol->releaseItem(*id)) step.items_.push_back(std::move(item));
  } else {  // redo: they come back in their order, with their ids
    for (auto item = step.items_.rbegin(); item != step.items_.rend(); ++item)
      symbol->takeoverItem(std::move(*item));
    // The handed-over entries must go: the next undo appends to this list, and Bytes reads through
    // each pointer in it.
    step.items_.clear();
  }
  step.undone_ = !step.undone_;
}

// --- CSeDocument

namespace {

// Adds the upper-cased names of the symbol's pins from item `from` on.
void AddPinNames(std::unordered_set<std::string>& names, const edif::CSymbol& symbol, std::size_t from) {
  // Starting at `from` lets an existing index grow by the appended pins without reading the
  // earlier items again.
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
  // Runs on every way out of an edit, a refused change or an exception included, so that a start
  // notice is followed by its finish.
  ~ExecutingNotice() {
    document_.notify([](IDocumentNotify& r) { r.NotifyFinishExecuting(); });
  }
  ExecutingNotice(const ExecutingNotice&) = delete;
  ExecutingNotice& operator=(const ExecutingNotice&) = delete;

 private:
  const CSeDocument& document_;
};

}  // namespace

// Finds the active symbol by name, not by pointer, so it still works after a step has put another
// object in the slot. The result is the end iterator when no symbol has the active name.
std::vector<std::shared_ptr<edif::CSymbol>>::iterator CSeDocument::ActiveSlot() {
  const std::string& name = activeSymbolGet().GetActiveSymbol();
  return std::find_if(symbols_.begin(), symbols_.end(), [&](const auto& s) { return s->NameGet() == name; });
}

// An empty ownName gets the first free "Symbol<n>": with Symbol1 open it becomes Symbol2. The name
// is chosen before the document is added to the manager, so it does not collide with itself.
CSeDocument::CSeDocument(CSeInstance& instance, const std::string& ownName)
    : instance_(instance),
      ownName_(ownName.empty() ? getSymbolUniqueNameAmong([&](const std::string& name) {
        return instance.documentsGet().nameTaken(name);
      })
                               : ownName) {
  // The manager reads the document's name, file and partition during this call, so those members
  // must be initialized by now.
  instance_.documentsGet().add(this);
  // Another active symbol gives the document another name, which the manager has to file it under.
  activeSymbolGet().OnChange([this] { Reindex(); });
}

CSeDocument::~CSeDocument() {
  // A lock that cannot be removed is only reported; closing goes on and the instance is still
  // told.
  if (!lockFile_.empty() && !unlock_symbol(lockFile_))
    std::cerr << "unable to remove lock for symbol : " << cpp::ToNativePath(cpp::NormalizePath(lockFile_)) << '\n';
  instance_.documentClosed(this);
}

// The manager keeps copies of the keys and cannot notice a change by itself. A call without a real
// change costs only the comparison.
void CSeDocument::Reindex() { instance_.documentsGet().update(this); }

void CSeDocument::PartitionSet(const std::string& partition) {
  partition_ = partition;
  Reindex();
}

// The active symbol's name goes before the document's own, so renaming that symbol renames the
// document as well.
std::string CSeDocument::NameGet() const {
  const edif::CSymbol* symbol = activeSymbolPtr();
  return symbol != nullptr ? symbol->NameGet() : ownName_;
}

// Adds the symbol without making it active and without an undo step.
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

// The slot is found by `name`, whatever the new symbol itself is called; without a match the
// symbol is appended. No step is recorded, so undo does not bring the replaced symbol back through
// this call.
void CSeDocument::replaceSymbol(const std::string& name, std::shared_ptr<edif::CSymbol> symbol) {
  MarkLocalSymbol(*symbol);
  // The pin index recognizes its symbol by address. The replaced object may be freed and its
  // address used again, so the index must forget it.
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
  // The time is taken together with the name, as the base that FileUpdated compares with.
  fileTime_ = fileName.empty() ? std::filesystem::file_time_type{} : TimeOf(fileName);
  Reindex();
}

bool CSeDocument::FileUpdated() const {
  if (fileName_.empty()) return false;
  std::error_code error;
  if (!std::filesystem::exists(fileName_, error)) return false;
  // Any difference counts, an older time too, so a file put back from a backup is noticed. A file
  // that no longer exists was answered with false above.
  return TimeOf(fileName_) != fileTime_;
}

void CSeDocument::markSaved() {
  const bool wasModified = history_.modified();
  history_.markSaved();
  // The time is read again after a save, or the document's own write would look like a change from
  // outside.
  if (!fileName_.empty()) fileTime_ = TimeOf(fileName_);
  // Receivers hear of the flag only when it flips, not on each save.
  if (wasModified) notify([](IDocumentNotify& r) { r.NotifyModifiedFlagChanged(); });
}

void CSeDocument::markModified() {
  const bool wasModified = history_.modified();
  history_.markModified();
  if (!wasModified) notify([](IDocumentNotify& r) { r.NotifyModifiedFlagChanged(); });
}

// The document's own receivers are called first, then those registered with the instance for all
// documents.
void CSeDocument::notify(const std::function<void(IDocumentNotify&)>& call) const {
  receivers_.notify(call);
  instance_.documentReceiversGet().notify(call);
}

bool CSeDocument::edit(const std::string& description, const std::function<bool(edif::CSymbol&)>& change) {
  // Must be a copy: AfterChange sets the active name before it reports the old one, and a
  // reference into the active symbol would show the new name by then.
  const std::string name = activeSymbolGet().GetActiveSymbol();
  const auto slot = ActiveSlot();
  if (slot == symbols_.end()) return false;
  const ExecutingNotice executing(*this);
  // The change works on a copy, which takes the symbol's place only when it succeeds.
  std::shared_ptr<edif::CSymbol> changed = edif::copySymbol(**slot);
  // On false the copy is dropped, and symbol and history stay as they were. The change must not
  // add symbols to the document, because `slot` points into symbols_ and a growing vector would
  // invalidate it.
  if (!change(*changed)) return false;
  const bool wasModified = history_.modified();
  CSymbolStep step(*slot);
  // Measured before the step is moved into the history, while it still holds its content.
  const std::size_t bytes = step.Bytes();
  history_.record(std::move(step), description, bytes);
  *slot = std::move(changed);
  pinsOf_ = nullptr;
  AfterChange(wasModified, name, (*slot)->NameGet());
  return true;
}

// Avoids copying and measuring the whole symbol, at the price of a stricter contract. The change
// may append items, set the fields in SSymbolFields and touch the attributes named in
// `attributes`. A change to an existing item or to an unlisted attribute would survive both undo
// and a failed edit.
bool CSeDocument::editAppending(const std::string& description, const std::function<bool(edif::CSymbol&)>& change,
                                const std::vector<SAttributeKey>& attributes) {
  const std::string name = activeSymbolGet().GetActiveSymbol();
  const auto slot = ActiveSlot();
  if (slot == symbols_.end()) return false;
  const ExecutingNotice executing(*this);
  edif::CSymbol& symbol = **slot;
  SSymbolFields before = SSymbolFields::Of(symbol);
  std::vector<SKeptAttribute> kept = KeepAll(symbol.GetAttributes(), attributes);
  const std::size_t count = symbol.ItemCount();
  // Takes a failed change back: its items go, the fields and attributes return.
  const auto takeBack = [&] {
    while (symbol.ItemCount() > count) symbol.releaseItem(symbol.GetItems().back()->GetId());
    before.ApplyTo(symbol);
    TradeAttributes(kept, symbol.GetAttributes());
  };
  bool done = false;
  // The change works on the live symbol, so an exception has to be undone here before it travels
  // on.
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
  // Everything from the old count on is new: with 5 items before and 7 now, the ids at 5 and 6 are
  // taken. Ids still name the items after an undo and a redo.
  for (std::size_t i = count; i < symbol.ItemCount(); ++i) appended.push_back(symbol.GetItems()[i]->GetId());
  const bool wasModified = history_.modified();
  // Only an index that was complete before the change is extended; any other is left for hasPin to
  // rebuild. Adding many pins with a name check before each one thus avoids a full scan every
  // time.
  if (pinsOf_ == &symbol && pinsCount_ == count) {  // the index learns the appended pins
    AddPinNames(pins_, symbol, count);
    pinsCount_ = symbol.ItemCount();
  }
  CSymbolStep step(std::move(before), std::move(kept), std::move(appended));
  const std::size_t bytes = step.Bytes();
  history_.record(std::move(step), description, bytes);
  AfterChange(wasModified, name, symbol.NameGet());
  return true;
}

bool CSeDocument::hasPin(const std::string& name) const {
  const edif::CSymbol* symbol = activeSymbolPtr();
  if (symbol == nullptr) return false;
  // The index is built on demand and counts as current while the address and the item count match.
  // A pin renamed in place alters neither, so code that can do this must reset pinsOf_.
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
  // The history receives the slot itself, not the symbol, because a whole step puts another object
  // there.
  if (!(forward ? history_.redo(*slot, count) : history_.undo(*slot, count))) return false;
  pinsOf_ = nullptr;
  // Called once for all the steps taken: undoing two renames, A to B and B to C, gives one notice
  // from C to A.
  AfterChange(wasModified, name, (*slot)->NameGet());
  return true;
}

void CSeDocument::AfterChange(bool wasModified, const std::string& oldName, const std::string& newName) {
  if (newName != oldName) {  // the step renamed the symbol: the active symbol follows it
    activeSymbolGet().SetActiveSymbol(newName);  // the manager hears of the new name
    // Sent only after the active name is set; before that, ActiveSlot would find no symbol for a
    // receiver that starts an edit.
    notify([&](IDocumentNotify& r) { r.NotifySymbolRenamed(newName, oldName); });
  }
  if (wasModified != history_.modified()) notify([](IDocumentNotify& r) { r.NotifyModifiedFlagChanged(); });
}

// --- CDocumentsManager

namespace {

using Ordered = std::map<std::uint64_t, CSeDocument*>;  // by creation number
using Index = std::unordered_map<std::string, Ordered>;

// Documents may share a key; the one with the lowest creation number, the oldest, is the answer.
CSeDocument* First(const Index& index, const std::string& key) {
  const auto found = index.find(key);
  return found == index.end() || found->second.empty() ? nullptr : found->second.begin()->second;
}

// Empty keys stay out, so documents without a file or partition are not found as if they shared
// one.
void Insert(Index& index, const std::string& key, std::uint64_t number, CSeDocument* document) {
  if (!key.empty()) index[key].emplace(number, document);
}

void Erase(Index& index, const std::string& key, std::uint64_t number) {
  const auto found = index.find(key);
  if (found == index.end()) return;
  found->second.erase(number);
  // A key without documents is dropped, so names no longer used do not pile up.
  if (found->second.empty()) index.erase(found);
}

std::string FileKey(const std::string& file) { return file.empty() ? file : cpp::NormalizePath(file).string(); }
// The line break keeps the two parts apart: without it, partition "ab" with name "c" and partition
// "a" with name "bc" would give the same key.
std::string PartitionKey(const std::string& partition, const std::string& name) {
  return partition.empty() ? std::string() : partition + '\n' + name;
}

}  // namespace

// The lookup tables of the manager. For each document `keys` holds the values it was last entered
// under, which are needed to find its entries once the document itself has changed.
struct CDocumentsManager::Indexes {
  struct Keys {
    // Given once in add and kept through updates, so a rename does not move a document in the
    // order.
    std::uint64_t number = 0;
    std::string name, folded, file, partition;
  };
  std::unordered_map<CSeDocument*, Keys> keys;
  Ordered order;  // every document by creation number
  Index byName, byFile, byPartition;
  // Counts the users of a name, since several documents may have it. With "And" and "AND" open the
  // count for "AND" is 2, and the name is free only after both have left.
  std::unordered_map<std::string, std::size_t> folded;  // upper-cased names in use
  std::uint64_t next = 0;

  void Enter(CSeDocument* document, Keys& k) {
    k.name = document->NameGet();
    k.folded = port::Upper(k.name);
    k.file = FileKey(document->FileNameGet());
    k.partition = PartitionKey(document->PartitionGet(), k.name);
    // Entered without the check for an empty key, so a document with an empty name can be found
    // too.
    byName[k.name].emplace(k.number, document);
    ++folded[k.folded];
    Insert(byFile, k.file, k.number, document);
    Insert(byPartition, k.partition, k.number, document);
  }
  // Works from the stored keys alone, because the document may already report its new name.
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

// Ignores case, while find wants the exact spelling: with only "AND2" open, "and2" is taken but
// find gives null for it.
bool CDocumentsManager::nameTaken(const std::string& name) const {
  return indexes_->folded.count(port::Upper(name)) != 0;
}

// The list belongs to the manager and is refilled here after a removal, while add may append to
// it. A caller that opens or closes documents in a loop over it needs its own copy.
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

// A document may be added only once; a second call would give it a new number and leave its
// entries under the old one.
void CDocumentsManager::add(CSeDocument* document) {
  Indexes::Keys& k = indexes_->keys[document];
  k.number = indexes_->next++;
  indexes_->order.emplace(k.number, document);
  // A stale list is rebuilt from `order`, which holds the document already, so appending is needed
  // only while the list is current.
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
  // Comes last, since the two calls above still read the keys through `found`.
  indexes_->keys.erase(found);
  stale_ = true;
}

void CDocumentsManager::update(CSeDocument* document) {
  const auto found = indexes_->keys.find(document);
  if (found == indexes_->keys.end()) return;
  Indexes::Keys& k = found->second;
  // The stored name can serve in the partition key because the first comparison has shown it to be
  // the present one.
  if (k.name == document->NameGet() && k.file == FileKey(document->FileNameGet()) &&
      k.partition == PartitionKey(document->PartitionGet(), k.name))
    return;
  // Leave must come before Enter, which overwrites the stored keys that lead to the old entries.
  indexes_->Leave(k);
  indexes_->Enter(document, k);
}

}  // namespace symedit
