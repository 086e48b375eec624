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

#include <boost/shared_ptr.hpp>

#include "cpp/strings.h"
#include "edif/attributes.h"
#include "edif/items.h"

namespace edif {

class CDiagram;  // sheet.h

// A symbol's schematic-format data. A symbol whose data was never set has
// none (HasData false); setting any value gives it data.
class ISkNative {
 public:
  enum : int { kForwardToPcb = 0x400 };  // a bit of the flags word

  bool HasData() const { return hasData_; }
  int GetBlockType() const { return blockType_; }
  void SetBlockType(int type) { blockType_ = type, hasData_ = true; }
  bool IsCaseSensitive() const { return caseSensitive_; }
  void SetCaseSensitive(bool on) { caseSensitive_ = on, hasData_ = true; }
  int GetSheetSize() const { return sheetSize_; }
  void SetSheetSize(int size) { sheetSize_ = size, hasData_ = true; }
  int GetFlags() const { return flags_; }
  void SetFlags(int flags) { flags_ = flags, hasData_ = true; }
  bool IsHighResolution() const { return highResolution_; }
  void SetHighResolution(bool on) { highResolution_ = on, hasData_ = true; }

 private:
  bool hasData_ = false;
  int blockType_ = 0;
  bool caseSensitive_ = false;
  int sheetSize_ = 0;
  int flags_ = 0;
  bool highResolution_ = false;
};

class CSymbol : public CItemsContainer {
 public:
  explicit CSymbol(std::string name = {}) : name_(std::move(name)) {}
  const std::string& NameGet() const { return name_; }
  void NameSet(std::string name) { name_ = std::move(name); }
  cpp::CBox OutlineGet() const { return outline_; }
  void OutlineSet(const cpp::CBox& outline) { outline_ = outline; }
  cpp::CPoint GetOrigin() const { return origin_; }
  void SetOrigin(const cpp::CPoint& origin) { origin_ = origin; }
  // The point the symbol turns and mirrors about.
  cpp::CPoint GetTransform() const { return transform_; }
  void SetTransform(const cpp::CPoint& centre) { transform_ = centre; }
  const std::string& GetLibraryPath() const { return libraryPath_; }
  void SetLibraryPath(std::string path) { libraryPath_ = std::move(path); }
  bool IsPCB() const { return pcb_; }
  void SetPCB(bool on) { pcb_ = on; }
  const std::vector<int>& GetVariants() const { return variants_; }
  void SetVariants(std::vector<int> variants) { variants_ = std::move(variants); }
  ISkNative& GetSkInterface() { return native_; }
  const ISkNative& GetSkInterface() const { return native_; }
  CAttributes& GetAttributes() { return attributes_; }
  const CAttributes& GetAttributes() const { return attributes_; }
  void Accept(CItemVisitor& visitor) { AcceptItems(visitor); }
  void Accept(CConstItemVisitor& visitor) const { AcceptItems(visitor); }
  void accept(CItemVisitor& visitor) { AcceptItems(visitor); }
  void accept(CConstItemVisitor& visitor) const { AcceptItems(visitor); }

 private:
  std::string name_;
  cpp::CBox outline_;
  cpp::CPoint origin_;
  cpp::CPoint transform_;
  std::string libraryPath_;
  bool pcb_ = false;
  std::vector<int> variants_;
  ISkNative native_;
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
  void clear() { list_.clear(), index_.clear(); }

 private:
  List list_;
  std::map<std::string, Part*, cpp::NoCasePred> index_;
};

class CView {
 public:
  // View types: what a view holds.
  enum EType : int { kOther = 0, kSchematic = 3, kSymbol = 4, kSkipped = 8 };
  using symbol_iterator = std::vector<std::shared_ptr<CSymbol>>::const_iterator;

  explicit CView(std::string name = "symbol") : name_(std::move(name)) {}
  const std::string& GetName() const { return name_; }
  int GetType() const { return type_; }
  void SetType(int type) { type_ = type; }
  // Symbols are named by NameGet; a symbol renamed afterwards keeps the name it was inserted under.
  CSymbol& insertSymbol(std::shared_ptr<CSymbol> symbol);
  CSymbol& takeoverSymbol(std::unique_ptr<CSymbol> symbol) { return insertSymbol(std::move(symbol)); }
  // The symbol of that name, case ignored; null when there is none.
  CSymbol* getSymbol(const std::string& name) const;
  const std::vector<std::shared_ptr<CSymbol>>& GetSymbols() const { return symbols_; }
  symbol_iterator beginSymbols() const { return symbols_.begin(); }
  symbol_iterator endSymbols() const { return symbols_.end(); }
  // The port item of that name (case ignored) among the view's symbols; null when there is none.
  CPort* getPort(const std::string& name) const;
  // The ports of the view as a whole (its interface), in order.
  std::vector<std::string>& GetPorts() { return ports_; }
  const std::vector<std::string>& GetPorts() const { return ports_; }
  // The schematic diagram of the view; null when it has none.
  CDiagram* GetDiagram() const { return diagram_.get(); }
  void SetDiagram(std::shared_ptr<CDiagram> diagram) { diagram_ = std::move(diagram); }
  void SetDiagram(CDiagram* diagram);  // takes it over

 private:
  std::shared_ptr<CDiagram> diagram_;
  std::string name_;
  int type_ = kSymbol;
  std::vector<std::shared_ptr<CSymbol>> symbols_;
  std::map<std::string, CSymbol*, cpp::NoCasePred> byName_;
  std::vector<std::string> ports_;
};

class CCell {
 public:
  using view_iterator = CNamedList<CView>::const_iterator;

  explicit CCell(std::string name) : name_(std::move(name)) {}
  const std::string& GetName() const { return name_; }
  int GetType() const { return type_; }
  void SetType(int type) { type_ = type; }
  CAttributes& GetAttributes() { return attributes_; }
  const CAttributes& GetAttributes() const { return attributes_; }
  CView& insertView(std::shared_ptr<CView> view) { return views_.insert(std::move(view)); }
  CView* getView(const std::string& name) const { return views_.get(name); }
  const CNamedList<CView>& GetViews() const { return views_; }
  view_iterator beginView() const { return views_.begin(); }
  view_iterator endView() const { return views_.end(); }

 private:
  std::string name_;
  int type_ = 0;
  CAttributes attributes_;
  CNamedList<CView> views_;
};

class CLibrary {
 public:
  using cell_iterator = CNamedList<CCell>::const_iterator;

  explicit CLibrary(std::string name) : name_(name), alias_(std::move(name)) {}
  CLibrary(std::string name, std::string alias) : name_(std::move(name)), alias_(std::move(alias)) {}
  const std::string& GetName() const { return name_; }
  // The second name (equal to the name unless given).
  const std::string& GetNameAlias() const { return alias_; }
  CCell& insertCell(std::shared_ptr<CCell> cell) { return cells_.insert(std::move(cell)); }
  CCell& push_back_cell(std::shared_ptr<CCell> cell) { return cells_.insert(std::move(cell)); }
  CCell& push_back_cell(boost::shared_ptr<CCell> cell) {
    return cells_.insert(std::shared_ptr<CCell>(cell.get(), [keep = cell](CCell*) {}));
  }
  CCell* getCell(const std::string& name) const { return cells_.get(name); }
  const CNamedList<CCell>& GetCells() const { return cells_; }
  cell_iterator beginCell() const { return cells_.begin(); }
  cell_iterator endCell() const { return cells_.end(); }

 private:
  std::string name_;
  std::string alias_;
  CNamedList<CCell> cells_;
};

class CEdifDocument {
 public:
  using lib_iterator = CNamedList<CLibrary>::const_iterator;

  CEdifDocument() = default;
  CEdifDocument(const CEdifDocument&) = delete;
  CEdifDocument& operator=(const CEdifDocument&) = delete;
  virtual ~CEdifDocument() = default;

  // Empties the document and gives it the default font of its texts.
  void InitializeEmpty(const std::string& fontName);
  // Empties the document.
  void Clear();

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
  const std::string& GetDefaultFont() const { return defaultFont_; }

  // The top level of a design: a library and a cell in it, by name.
  void SetTopLevelLib(std::string name) { topLib_ = std::move(name); }
  void SetTopLevelCell(std::string name) { topCell_ = std::move(name); }
  const std::string& GetTopLevelLib() const { return topLib_; }
  std::pair<std::string, std::string> GetTopLevel() const { return {topLib_, topCell_}; }
  int GetPinSpacing() const { return pinSpacing_; }
  void SetPinSpacing(int spacing) { pinSpacing_ = spacing; }

  // Records the distinct font faces of the document's texts (in the order
  // first met) as its font definitions.
  void generateFontDefinitions();
  bool FontDefinitionsGenerated() const { return fontDefinitionsGenerated_; }
  const std::vector<std::string>& GetFontDefinitions() const { return fonts_; }
  void SetFontDefinitions(std::vector<std::string> faces) {
    fonts_ = std::move(faces), fontDefinitionsGenerated_ = true;
  }

 private:
  CNamedList<CLibrary> libraries_;
  std::string docName_;
  std::string designName_;
  std::string defaultFont_;
  std::string topLib_;
  std::string topCell_;
  int pinSpacing_ = 0;
  CAttributes attributes_;
  std::vector<std::string> fonts_;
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
