#pragma once
// The import of ASCII symbols, libraries and projects into the symbol
// editor's model. One CImporter carries one import run: the selection sets
// (hashed), the symbol index of the update walk and the page's pin index; it
// borrows the loaded sk document, the wir index and the target document, and
// owns no document. Symbol contents, graphics, instances and nets are built
// by its members in import_*.cpp; the entry points of the project, library
// and symbol-file forms are declared with the program's other translations.
#include <iosfwd>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

#include <boost/shared_ptr.hpp>

#include "edif/document.h"
#include "edif/sheet.h"
#include "sk/model.h"
#include "sk/translators.h"
#include "sk/wir_index.h"
#include "translate/entry_points.h"

namespace sk {

// A project, its update selection and designator filter into the target
// (the update mode's walk over schematics, pages, instances and nets).
void ImportSchematicForUpdate(const CWirIndex& wirIndex, edif::CEdifDocument& target, const CDoc& source,
                              const std::string& designName, const std::vector<std::string>& selection,
                              std::string designatorFilter);

// Settings of one import run, read once from the program's settings.
struct ImportSettings {
  bool keepBusBrackets = false;  // pin names and labels keep "()" and "[]" (the editor-symbol form)
};

// The settings the program set for this run.
ImportSettings CurrentImportSettings();

// An instance as messages name it for the user: its REFDES attribute, else
// the designator of its I record.
std::string ShownDesignator(const CInstance& instance, int sheet);
struct PinConnection;
// A pin as messages name it: its name, or its number ("#") where the name is
// an internal one, else the id of its C record.
std::string ShownPinName(const PinConnection& pin);

// The pin an instance connects at one joint of a net.
struct PinConnection {
  std::string designator;
  std::string symbolName;
  std::string libraryName;
  std::string pinName;
  const CInstance* instance = nullptr;  // instance, port and the C record's pin id, for messages
  const CPort* port = nullptr;
  int pinId = 0;
  bool imported = false;  // a subnet took it
};

struct PairHash {
  std::size_t operator()(const std::pair<int, int>& key) const noexcept {
    return std::hash<long long>()((static_cast<long long>(key.first) << 32) ^ static_cast<unsigned>(key.second));
  }
};

// A connected part of a net on its way into the editor's model: the
// segments' net name, label and attributes, and its polylines in the
// sheet's coordinates.
struct CTempSubnet {
  std::string netName;
  const CNet* net = nullptr;
  const CLabel* label = nullptr;
  std::vector<std::vector<cpp::CPoint>> branches;
  bool bus = false;
  AttributeList attributes;
};

// The subnets of one name, in the order they were made.
struct CTempNet {
  std::string name;
  bool bus = false;
  std::vector<boost::shared_ptr<CTempSubnet>> subnets;
};

class CImporter {
 public:
  using NameSet = std::unordered_set<std::string>;
  using SymbolIndex = std::unordered_map<std::string, std::unordered_map<int, const CSymbol*>>;
  using PinIndex = std::unordered_map<std::pair<int, int>, std::vector<PinConnection>, PairHash>;

  // The update walk: it reads the source and leaves it as it is.
  CImporter(edif::CEdifDocument& target, const CDoc& source, std::string designName,
            const std::vector<std::string>& loadSelection, const CWirIndex* wirIndex, std::string designatorFilter,
            const ImportSettings& settings);
  // The full walk of a project, and a library (no selection, no filter, no
  // wir index). These walks release each source cell's symbols as soon as
  // they are imported, so that the loaded library and the new document are
  // never both held whole.
  CImporter(edif::CEdifDocument& target, CDoc& source, std::string designName,
            const std::vector<std::string>& loadSelection, const ImportSettings& settings);
  CImporter(edif::CEdifDocument& target, CDoc& source, std::string designName, const ImportSettings& settings);
  CImporter(const CImporter&) = delete;
  CImporter& operator=(const CImporter&) = delete;

  void ImportPrimaryLibraries();
  void ImportForUpdate();

  bool IsLoaded(const std::string& name) const;
  bool IsLoadedSymbol(const std::string& name, const std::string& library, int number) const;
  bool IsUsedSymbol(const std::string& name) const;
  const CSymbol* FindSymbol(const std::string& library, const std::string& name, int number) const;

  void ImportSymbolCell(edif::CLibrary& library, const CSymbol& symbol, int number);
  std::shared_ptr<edif::CDiagram> ImportDiagram(edif::CLibrary& library, const CDiagram& diagram);
  std::shared_ptr<edif::CPage> ImportPage(edif::CLibrary& library, const CPage& page, const std::string& diagramName,
                                          int pageNumber);

  // Symbol contents: the whole fill of a new symbol, and its pin numbers.
  static void BuildSymbol(edif::CSymbol& symbol, const ITrans& translator, const CSymbol& source, int number,
                          const ImportSettings& settings);
  static void WriteSymbolPinNumbers(const CSymbol& source, int number, edif::CSymbol& symbol);

  const NameSet& UsedSymbols() const { return usedSymbols_; }
  const NameSet& ImportedDiagrams() const { return importedDiagrams_; }

 private:
  void CollectUsedSymbols();
  std::shared_ptr<edif::CLibrary> ImportPrimaryLibrary(const CLibrary& library);
  std::shared_ptr<edif::CLibrary> ImportOtherLibrary(const CLibrary& library);
  void BuildSymbolIndex();
  static void AttachDiagram(edif::CLibrary& library, const std::string& name, std::shared_ptr<edif::CDiagram> diagram);

  // Instances and nets of a page (the update walk).
  void IndexPagePins(const CPage& page, int pageNumber, const std::string& diagramName);
  void ImportInstances(edif::CPage& target, const CPage& page, const std::string& libraryName,
                       const std::string& diagramName, const ITrans& translator, int pageNumber,
                       const cpp::CBox& box);
  // Throws std::runtime_error when the instance's symbol cannot be found.
  void ImportElement(edif::CPage& target, const CInstance& instance, const std::string& libraryName,
                     const std::string& diagramName, const ITrans& translator, int pageNumber,
                     const cpp::CBox& box);
  void ImportConnector(edif::CPage& target, const CInstance& instance, const ITrans& translator, int pageNumber);
  bool PassesInstanceFilter(const edif::CSymbol& symbol, const CInstance& instance) const;
  // The text of an instance's or connector's visible label, owned by it.
  std::unique_ptr<edif::CText> MakeOwnedLabelText(const CLabel& label, const ITrans& translator,
                                                  edif::HITEM owner) const;
  struct NetPage;
  void ImportNets(edif::CPage& target, const CPage& page, const ITrans& translator, int pageNumber,
                  const std::string& diagramName);
  std::vector<boost::shared_ptr<CTempNet>> BuildTempNets(const NetPage& where) const;
  void AddSubnets(const NetPage& where, const CNet& net, bool bus,
                  std::vector<boost::shared_ptr<CTempSubnet>>& subnets) const;
  std::string NetPortName(const NetPage& where, const CNet& net) const;
  void ImportNet(edif::CPage& target, const CTempNet& temp, const ITrans& translator);
  // The subnet made, which the net holds.
  edif::CSubNet& ImportSubnet(edif::CPage& target, edif::CNet& net, const CTempSubnet& temp,
                              const ITrans& translator);

  const CDoc& source_;
  bool releaseSource_ = false;  // the walk empties the source's cells as it imports them
  std::string designName_;
  std::string designatorFilter_;
  edif::CEdifDocument& target_;
  SymbolIndex symbolIndex_;
  PinIndex pinIndex_;
  // The joints of each net of the page by point, made once per net however
  // many subnets it has.
  std::unordered_map<const CNet*, std::unordered_map<std::pair<int, int>, std::vector<int>, PairHash>>
      pinJointsByNet_;
  const CWirIndex* wirIndex_ = nullptr;
  NameSet loadSelection_;
  NameSet usedSymbols_;
  NameSet importedDiagrams_;
  const ImportSettings& settings_;
};

// Finds the instance-name placeholder of a symbol: the last text of type 5
// without owner that reads "NAME_PLACEHOLDER".
class CInstanceLabelVisitor : public edif::CItemVisitor {
 public:
  void visitText(edif::CItem& item, edif::IText& text) override;
  void visitOther(edif::CItem&, int) override {}
  edif::CText* Found() const { return found_; }

 private:
  edif::CText* found_ = nullptr;
};

// The value of the first attribute of that name (case ignored) whose value is not empty.
std::optional<std::string> FindSkAttributeValue(const AttributeList& attributes, const std::string& name);

// The block date of a symbol: "-" without a time stamp, else the time and
// the date as the file wrote them ("9:05_7-3-07").
std::string BlockDateText(const CHeader* header);

// The bus range of a pin name: "<a:b>" for a name that ends in one
// bracketed range (A<0:7>, A[0:7], D(0:7)), else "".
std::string PinBusRange(const std::string& name);

}  // namespace sk
