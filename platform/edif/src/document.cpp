// Documents, symbols as item containers, and the walks over their symbols.
#include "edif/document.h"

#include <algorithm>
#include <iostream>
#include <limits>
#include <set>
#include <stdexcept>

namespace edif {

// Holds items by id, symbols by name, and the walks that gather symbols from a whole document. In
// a container items_ owns the items in order while byId_ points at them, so takeoverItem and
// releaseItem change both together. Ids for new items come from next_, which is kept above each id
// taken over or reserved; only when that range is used up does lowest_ look for gaps from below.
// The symbol walks return plain pointers, which stay owned by the document.
HITEM CItemsContainer::NextFreeId() {
  constexpr long long kLargest = std::numeric_limits<HITEM>::max();
  while (next_ <= kLargest && byId_.count(static_cast<HITEM>(next_))) ++next_;  // each id is stepped over once
  if (next_ <= kLargest) return static_cast<HITEM>(next_++);
  while (byId_.count(lowest_)) ++lowest_;
  return lowest_++;
}

// Keeps ids up to count from being handed out: a count of 10 makes 11 the next candidate. A
// smaller count than before changes nothing.
void CItemsContainer::preserveIdRange(HITEM count) {
  if (count >= next_) next_ = static_cast<long long>(count) + 1;
}

CItem* CItemsContainer::getItem(HITEM id) const {
  auto found = byId_.find(id);
  return found == byId_.end() ? nullptr : found->second;
}

// Gives null for a missing item, a negative id or an id in use, and the item is then destroyed
// with the parameter. kNoItem asks for a free id.
CItem* CItemsContainer::takeoverItem(std::unique_ptr<CItem> item, HITEM id) {
  if (!item || id < 0) return nullptr;
  if (id == kNoItem) id = NextFreeId();
  if (byId_.count(id)) return nullptr;
  item->SetId(id);
  return &takeoverItem(std::move(item));
}

CItem& CItemsContainer::takeoverItem(std::unique_ptr<CItem> item) {
  if (!item || item->GetId() == kNoItem) throw std::invalid_argument("takeoverItem: the item has no id");
  const HITEM id = item->GetId();
  // The map entry is made first, so an id in use throws before items_ is touched.
  if (!byId_.emplace(id, item.get()).second)
    throw std::invalid_argument("takeoverItem: id " + std::to_string(id) + " is in use");
  // Widened before adding one, so that the largest HITEM does not overflow.
  if (id >= next_) next_ = static_cast<long long>(id) + 1;
  items_.push_back(std::move(item));
  return *items_.back();
}

// Hands the ownership back to the caller; null if the container has no such id.
std::unique_ptr<CItem> CItemsContainer::releaseItem(HITEM id) {
  const auto found = byId_.find(id);
  if (found == byId_.end()) return nullptr;
  // The item added last is tried first, which spares the search when items are released in reverse
  // order.
  auto slot = items_.end() - 1;
  if (slot->get() != found->second)
    slot = std::find_if(items_.begin(), items_.end(), [&](const auto& item) { return item.get() == found->second; });
  std::unique_ptr<CItem> item = std::move(*slot);
  // Erasing the emptied slot keeps the order of the others. The map entry goes last because the
  // search above reads through it.
  items_.erase(slot);
  byId_.erase(found);
  return item;
}

// One empty container shared by the callers; being static, the reference stays valid.
const CItemsContainer& CPort::NoItems() {
  static const CItemsContainer none;
  return none;
}

// The visitor must not add or remove items of this container, as the loop runs over items_ itself.
void CItemsContainer::AcceptItems(CItemVisitor& visitor) {
  for (auto& item : items_) item->Accept(visitor);
}

void CItemsContainer::AcceptItems(CConstItemVisitor& visitor) const {
  // The cast picks the const overload of Accept.
  for (const auto& item : items_) static_cast<const CItem&>(*item).Accept(visitor);
}

CSymbol& CView::insertSymbol(std::shared_ptr<CSymbol> symbol) {
  // The name is read before the move below empties the pointer.
  byName_.emplace(symbol->NameGet(), symbol.get());
  symbols_.push_back(std::move(symbol));
  return *symbols_.back();
}

CSymbol* CView::getSymbol(const std::string& name) const {
  auto found = byName_.find(name);
  return found == byName_.end() ? nullptr : found->second;
}

// Searches the items of each symbol in order and returns the first port whose name matches without
// regard to case.
CPort* CView::getPort(const std::string& name) const {
  for (const auto& symbol : symbols_)
    for (const auto& item : symbol->GetItems())
      if (auto* port = dynamic_cast<CPort*>(item.get()); port && cpp::EqualNoCase(port->GetName(), name)) return port;
  return nullptr;
}

void CEdifDocument::Clear() {
  libraries_.clear();
  docName_.clear(), designName_.clear(), defaultFont_.clear(), topLib_.clear(), topCell_.clear();
  pinSpacing_ = 0;
  attributes_ = CAttributes();
  fonts_.clear();
  fontDefinitionsGenerated_ = false;
}

void CEdifDocument::InitializeEmpty(const std::string& fontName) {
  Clear();
  defaultFont_ = fontName;
}

namespace {
// Lists each face once, in the order first met, and goes down into the items held by ports. The
// set is shared between calls, so a face found in one symbol is not listed again for the next.
void CollectFaces(const CItemsContainer& container, std::vector<std::string>& faces, std::set<std::string>& seen) {
  for (const auto& item : container.GetItems()) {
    if (const auto* text = dynamic_cast<const CText*>(item.get()); text && text->GetFont()) {
      const std::string& face = text->GetFont()->Face();
      if (seen.insert(face).second) faces.push_back(face);
    } else if (const auto* port = dynamic_cast<const CPort*>(item.get())) {
      CollectFaces(port->Items(), faces, seen);
    }
  }
}
}  // namespace

void CEdifDocument::generateFontDefinitions() {
  std::vector<std::string> faces;
  std::set<std::string> seen;
  // The default font, if there is one, heads the list, and a text using it adds no second entry.
  if (!defaultFont_.empty()) seen.insert(defaultFont_), faces.push_back(defaultFont_);
  for (CSymbol* symbol : get_symbols(*this)) CollectFaces(*symbol, faces, seen);
  SetFontDefinitions(std::move(faces));
}

bool HasGraphStyle(const IGraphicsAttr& graphics) { return graphics.GetPen() || graphics.GetBrush(); }

// With both present the pen's colour wins: a blue brush and a red pen give red. The width comes
// from the pen alone.
CGraphStyle GetGraphStyle(const IGraphicsAttr& graphics) {
  CGraphStyle style;
  if (const auto& brush = graphics.GetBrush()) style.fillStyle = brush->style, style.color = brush->color;
  if (const auto& pen = graphics.GetPen()) style.lineStyle = pen->style, style.color = pen->color, style.width = pen->width;
  return style;
}

// Sets pen and brush both, in one colour, so HasGraphStyle holds afterwards.
void SetGraphStyle(IGraphicsAttr& graphics, const CGraphStyle& style) {
  graphics.SetPen(CPen{style.color, style.lineStyle, style.width});
  graphics.SetBrush(CBrush{style.color, style.fillStyle});
}

std::unique_ptr<CArc> CreateArc(const cpp::CPoint& start, const cpp::CPoint& middle, const cpp::CPoint& end,
                                double ratio) {
  auto arc = std::make_unique<CArc>(std::vector<cpp::CPoint>{start, middle, end});
  arc->SetRatio(ratio);
  return arc;
}
std::unique_ptr<CRect> CreateRect(const cpp::CBox& box) { return std::make_unique<CRect>(box); }
std::unique_ptr<CEllipse> CreateEllipse(const cpp::CBox& box) { return std::make_unique<CEllipse>(box); }
std::unique_ptr<CLine> CreateLine(std::vector<cpp::CPoint> points) {
  return std::make_unique<CLine>(std::move(points));
}
std::unique_ptr<CText> CreateText(std::string text, const cpp::CPoint& origin) {
  return std::make_unique<CText>(std::move(text), origin);
}
std::unique_ptr<CPort> CreatePort(std::string name) { return std::make_unique<CPort>(std::move(name)); }

// The order is that of cells, then views, then symbols within a view.
std::vector<CSymbol*> get_symbols_from_library(const CLibrary& library) {
  std::vector<CSymbol*> symbols;
  for (const auto& cell : library.GetCells())
    for (const auto& view : cell->GetViews())
      for (const auto& symbol : view->GetSymbols()) symbols.push_back(symbol.get());
  return symbols;
}

std::vector<CSymbol*> get_symbols(const CEdifDocument& document) {
  std::vector<CSymbol*> symbols;
  for (auto lib = document.beginLib(); lib != document.endLib(); ++lib) {
    std::vector<CSymbol*> more = get_symbols_from_library(**lib);
    symbols.insert(symbols.end(), more.begin(), more.end());
  }
  return symbols;
}

std::string get_internal_attribute(const CEdifDocument& document, const std::string& name) {
  return get_internal_attribute(document.GetAttributes(), name);
}

namespace {
std::vector<std::string>& LastWarning() {
  static std::vector<std::string> names;
  return names;
}
}  // namespace

void warningAboutReservedSheets(const std::vector<std::string>& symbolNames) {
  // Stored before the test for empty, so a call without names clears what LastReservedSheetWarning
  // returns.
  LastWarning() = symbolNames;
  if (symbolNames.empty()) return;
  std::string line = "Warning: symbols moved to a reserved sheet: ";
  for (std::size_t i = 0; i < symbolNames.size(); ++i) line += (i ? ", " : "") + symbolNames[i];
  std::cerr << line << '\n';
}

const std::vector<std::string>& LastReservedSheetWarning() { return LastWarning(); }

}  // namespace edif
