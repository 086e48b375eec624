#pragma once
// Documents of the symbol editor's model: libraries of cells of views of
// symbols, each kept in insertion order and found by name without regard to
// case. A symbol is an item container: it owns its items in the order they
// were taken over and finds them by id. Ids grow within a container and are
// never handed out twice.
#include <map>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "cpp/strings.h"
#include "edif/attributes.h"
#include "edif/items.h"

namespace edif {

class CItemsContainer {
 public:
  using ItemList = std::vector<std::unique_ptr<CItem>>;
  using IdMap = std::unordered_map<HITEM, CItem*>;
  using id_iterator = IdMap::const_iterator;

  CItemsContainer() = default;
  CItemsContainer(const CItemsContainer&) = delete;
  CItemsContainer& operator=(const CItemsContainer&) = delete;
  virtual ~CItemsContainer() = default;

  // An id above every id this container has handed out or taken over.
  HITEM NextFreeId();
  // The item of that id; endItems() when there is none.
  id_iterator findItem(HITEM id) const { return byId_.find(id); }
  id_iterator endItems() const { return byId_.end(); }
  // Takes the item over under its own id (appended to the items). An item
  // without an id, or with an id the container holds, is refused with
  // std::invalid_argument.
  CItem& takeoverItem(std::unique_ptr<CItem> item);

  const ItemList& GetItems() const { return items_; }
  // Each item, in order.
  void AcceptItems(CItemVisitor& visitor);
  void AcceptItems(CConstItemVisitor& visitor) const;

 private:
  ItemList items_;
  IdMap byId_;
  HITEM next_ = 1;
};

class CSymbol : public CItemsContainer {
 public:
  explicit CSymbol(std::string name = {}) : name_(std::move(name)) {}
  const std::string& NameGet() const { return name_; }
  void NameSet(std::string name) { name_ = std::move(name); }
  CAttributes& GetAttributes() { return attributes_; }
  const CAttributes& GetAttributes() const { return attributes_; }
  void Accept(CItemVisitor& visitor) { AcceptItems(visitor); }
  void Accept(CConstItemVisitor& visitor) const { AcceptItems(visitor); }

 private:
  std::string name_;
  CAttributes attributes_;
};

// Named parts in insertion order, found by name without regard to case (the
// first of a name wins).
template <class Part>
class CNamedList {
 public:
  using List = std::vector<std::shared_ptr<Part>>;
  using const_iterator = typename List::const_iterator;

  // Appends the part; returns it.
  Part& insert(std::shared_ptr<Part> part) {
    index_.emplace(part->GetName(), part.get());
    list_.push_back(std::move(part));
    return *list_.back();
  }
  Part* get(const std::string& name) const {
    auto found = index_.find(name);
    return found == index_.end() ? nullptr : found->second;
  }
  const_iterator find(const std::string& name) const {
    const Part* wanted = get(name);
    for (auto it = list_.begin(); wanted && it != list_.end(); ++it)
      if (it->get() == wanted) return it;
    return list_.end();
  }
  const_iterator begin() const { return list_.begin(); }
  const_iterator end() const { return list_.end(); }
  std::size_t size() const { return list_.size(); }

 private:
  List list_;
  std::map<std::string, Part*, cpp::NoCasePred> index_;
};

class CView {
 public:
  explicit CView(std::string name = "symbol") : name_(std::move(name)) {}
  const std::string& GetName() const { return name_; }
  // Symbols are named by NameGet; a symbol renamed afterwards keeps the name it was inserted under.
  CSymbol& insertSymbol(std::shared_ptr<CSymbol> symbol);
  CSymbol* getSymbol(const std::string& name) const;
  const std::vector<std::shared_ptr<CSymbol>>& GetSymbols() const { return symbols_; }
  // The ports of the view as a whole (its interface), in order.
  std::vector<std::string>& GetPorts() { return ports_; }

 private:
  std::string name_;
  std::vector<std::shared_ptr<CSymbol>> symbols_;
  std::map<std::string, CSymbol*, cpp::NoCasePred> byName_;
  std::vector<std::string> ports_;
};

class CCell {
 public:
  explicit CCell(std::string name) : name_(std::move(name)) {}
  const std::string& GetName() const { return name_; }
  CView& insertView(std::shared_ptr<CView> view) { return views_.insert(std::move(view)); }
  CView* getView(const std::string& name) const { return views_.get(name); }
  const CNamedList<CView>& GetViews() const { return views_; }

 private:
  std::string name_;
  CNamedList<CView> views_;
};

class CLibrary {
 public:
  explicit CLibrary(std::string name) : name_(std::move(name)) {}
  const std::string& GetName() const { return name_; }
  CCell& insertCell(std::shared_ptr<CCell> cell) { return cells_.insert(std::move(cell)); }
  CCell* getCell(const std::string& name) const { return cells_.get(name); }
  const CNamedList<CCell>& GetCells() const { return cells_; }

 private:
  std::string name_;
  CNamedList<CCell> cells_;
};

class CEdifDocument {
 public:
  using lib_iterator = CNamedList<CLibrary>::const_iterator;

  CEdifDocument() = default;
  CEdifDocument(const CEdifDocument&) = delete;
  CEdifDocument& operator=(const CEdifDocument&) = delete;
  virtual ~CEdifDocument() = default;

  CLibrary& insertLib(std::shared_ptr<CLibrary> library) { return libraries_.insert(std::move(library)); }
  CLibrary* getLib(const std::string& name) const { return libraries_.get(name); }
  lib_iterator findLib(const std::string& name) const { return libraries_.find(name); }
  lib_iterator beginLib() const { return libraries_.begin(); }
  lib_iterator endLib() const { return libraries_.end(); }

  void SetDocName(std::string name) { docName_ = std::move(name); }
  const std::string& GetDocName() const { return docName_; }
  void SetDesignName(std::string name) { designName_ = std::move(name); }
  const std::string& GetDesignName() const { return designName_; }
  CAttributes& GetAttributes() { return attributes_; }
  const CAttributes& GetAttributes() const { return attributes_; }

  // Makes the font definitions of the document's texts.
  void generateFontDefinitions() { fontDefinitionsGenerated_ = true; }
  bool FontDefinitionsGenerated() const { return fontDefinitionsGenerated_; }

 private:
  CNamedList<CLibrary> libraries_;
  std::string docName_;
  std::string designName_;
  CAttributes attributes_;
  bool fontDefinitionsGenerated_ = false;
};

// The symbols of a library (or of every library of a document): cells in
// order, their views in order, the views' symbols in order.
std::vector<CSymbol*> get_symbols_from_library(const CLibrary& library);
std::vector<CSymbol*> get_symbols(const CEdifDocument& document);

// The internal attribute of a document.
std::string get_internal_attribute(const CEdifDocument& document, const std::string& name);

// Tells the user which symbols were moved to a reserved sheet: nothing for
// an empty list, else one line on standard error.
void warningAboutReservedSheets(const std::vector<std::string>& symbolNames);
// The list of the last call (for tests).
const std::vector<std::string>& LastReservedSheetWarning();

}  // namespace edif
