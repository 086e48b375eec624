// Documents, symbols as item containers, and the walks over their symbols.
#include "edif/document.h"

#include <iostream>
#include <stdexcept>

namespace edif {

HITEM CItemsContainer::NextFreeId() { return next_++; }

CItem& CItemsContainer::takeoverItem(std::unique_ptr<CItem> item) {
  if (!item || item->GetId() == kNoItem) throw std::invalid_argument("takeoverItem: the item has no id");
  const HITEM id = item->GetId();
  if (!byId_.emplace(id, item.get()).second)
    throw std::invalid_argument("takeoverItem: id " + std::to_string(id) + " is in use");
  if (id >= next_) next_ = id + 1;
  items_.push_back(std::move(item));
  return *items_.back();
}

void CItemsContainer::AcceptItems(CItemVisitor& visitor) {
  for (auto& item : items_) item->Accept(visitor);
}

void CItemsContainer::AcceptItems(CConstItemVisitor& visitor) const {
  for (const auto& item : items_) static_cast<const CItem&>(*item).Accept(visitor);
}

CSymbol& CView::insertSymbol(std::shared_ptr<CSymbol> symbol) {
  byName_.emplace(symbol->NameGet(), symbol.get());
  symbols_.push_back(std::move(symbol));
  return *symbols_.back();
}

CSymbol* CView::getSymbol(const std::string& name) const {
  auto found = byName_.find(name);
  return found == byName_.end() ? nullptr : found->second;
}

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
  LastWarning() = symbolNames;
  if (symbolNames.empty()) return;
  std::string line = "Warning: symbols moved to a reserved sheet: ";
  for (std::size_t i = 0; i < symbolNames.size(); ++i) line += (i ? ", " : "") + symbolNames[i];
  std::cerr << line << '\n';
}

const std::vector<std::string>& LastReservedSheetWarning() { return LastWarning(); }

}  // namespace edif
