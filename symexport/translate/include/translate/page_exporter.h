#pragma once
// The export of one page of a symbol-model schematic into a sheet: header,
// graphics, sheet attributes, an instance per element (with connected and
// unconnected pins), an instance of a port symbol per off-page connector, and
// the nets with their joints and segments. User attributes and label scopes
// that the sheets being overwritten carry are taken over through an index of
// those sheets built once per export, so that a re-export costs as much as
// the page and the old sheets, never their product.
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "edif/document.h"
#include "edif/sheet.h"
#include "sk/model.h"
#include "sk/translators.h"
#include "translate/attributes.h"
#include "translate/id_trans.h"
#include "translate/netlist.h"

namespace sk {

// The sheets being overwritten, indexed for the look-ups of a page export.
// Built from the reference document once; it shares the instances and the
// reserved sheets it can give, so the document itself may go afterwards.
class CReferenceIndex {
 public:
  explicit CReferenceIndex(const CDoc& reference);
  CReferenceIndex(const CReferenceIndex&) = delete;
  CReferenceIndex& operator=(const CReferenceIndex&) = delete;

  // The old instance of the same page (the sheet of that number of the
  // diagram, or the reserved sheet of that place when the diagram has
  // reserved sheets) that a new instance stands for: the one of the same id
  // and symbol (with or without its library, case ignored), when `idKept`
  // (the id is the instance's own from an update) or no user designators of
  // the two differ; else, when
  // `uniqueDesignator`, the one of the same user designator and symbol when
  // only one has them; else, when `onlyOfSymbol`, the page's only instance of
  // the symbol. Null when none matches.
  const CInstance* FindInstance(const std::string& diagram, int sheetNumber, const CInstance& instance,
                                bool idKept, bool uniqueDesignator, bool onlyOfSymbol) const;
  // The place (from 0) of the net of that id among the nets of the old page
  // that FindInstance would search; kNoPosition when it has none.
  static constexpr std::size_t kNoPosition = static_cast<std::size_t>(-1);
  std::size_t FindNetPosition(const std::string& diagram, int sheetNumber, int netId) const;
  // What the export keeps of an old net: its joints' points and its
  // segments' joint pairs (bus segments, then net segments), each packed
  // into 64 bits (PackPair), in the order of the file.
  struct OldNet {
    std::vector<std::uint64_t> joints;
    std::vector<std::uint64_t> segments;
  };
  static std::uint64_t PackPair(int a, int b);
  // The first net of that id on the old page FindInstance would search; null
  // when it has none.
  const OldNet* FindOldNet(const std::string& diagram, int sheetNumber, int netId) const;
  // A pin of an instance FindInstance gave, by pin id: connected pins first,
  // the first pin of an id winning; null when there is none.
  const AttributeList* FindPinAttributes(const CInstance& instance, int pinId) const;
  // The reserved sheet that comes `count`-th (from 1) among the reserved
  // sheets of a diagram of that name, the first such diagram winning.
  const CPage* FindReservedPage(const std::string& diagram, int count) const;
  // The first net of the page (one FindReservedPage gave) with that id.
  const CNet* FindNet(const CPage& page, int netId) const;

 private:
  // The instances of one old page by id, by designator and symbol, and by
  // symbol (lower case, either form of the name), with how many share a key.
  struct Counted {
    const CInstance* instance;
    int count;
  };
  struct PageInstances {
    void Add(const CInstance& instance);
    std::unordered_map<int, const CInstance*> byId;
    std::unordered_map<std::string, Counted> byDesignator;
    std::unordered_map<std::string, Counted> bySymbol;
    std::unordered_map<int, std::size_t> netPositions;  // by net id
    std::unordered_map<int, OldNet> nets;  // by net id, the first of an id
  };
  struct Diagram {
    std::map<int, const CPage*> reservedPages;         // by count
    std::map<int, PageInstances> reservedInstances;    // by count
    std::map<int, PageInstances> pageInstances;        // by sheet number
  };
  const PageInstances* FindPageInstances(const std::string& diagram, int sheetNumber) const;
  std::unordered_map<std::string, Diagram> diagrams_;  // lower-case diagram name
  std::unordered_map<const CInstance*, std::unordered_map<int, const AttributeList*>> pins_;
  std::unordered_map<const CPage*, std::unordered_map<int, const CNet*>> nets_;
  std::vector<std::shared_ptr<const CInstance>> keptInstances_;
  std::vector<std::shared_ptr<const CPage>> keptPages_;
};

// The translation of a page's points into its sheet's file coordinates: file
// units, y from the top of the page box snapped to the pin spacing.
CSheetTranslator SheetTranslator(const edif::CPage& page, int pinSpacing);

// The joint type of a wire point: how many segment ends meet there, whether
// a lone end is at a pin, and whether the point is on a bus. More than four
// ends throw std::runtime_error ("unknown joint type\n").
int JointType(bool onBus, int useCount, bool pinPoint);
// A subnet of a net the model generates internally ("internal_net_" in its name).
bool IsInternalSubnet(const edif::CSubNet& subnet);
// Appends to `target` every attribute of `reference` (shared, not copied)
// whose name `target` lacks, except the names the export writes itself
// ("PFD_" names, "#", "PINTYPE", "DIFF_PAIR").
void MergeAttributes(const AttributeList& reference, AttributeList& target);

class CPageExporter {
 public:
  // `library` holds the diagram; `diagramName` names the exported diagram.
  // The parts-database flag is accepted for the exporter's sake and unused.
  CPageExporter(const CReferenceIndex& references, const edif::CLibrary& library, const edif::CPage& page,
                const CNetlist& netlist, const CIdTrans& ids, const CaseKeptNames& caseKept, bool caseSensitive,
                bool partsDatabase, CPage& target, std::string diagramName, int pinSpacing);
  CPageExporter(const CPageExporter&) = delete;
  CPageExporter& operator=(const CPageExporter&) = delete;

  // Header, graphics, sheet attributes, instances, connectors, nets.
  void Export(bool highResolution);

 private:
  void ExportSheetAttributes();
  void ExportInstance(const CSkElem& element);
  void ExportConnectedPins(const CSkElem& element, CInstance& instance);
  void ExportUnconnectedPins(const CSkElem& element, CInstance& instance);
  // The user attributes of the old instances into the page's new ones.
  void MergeReferenceInstances() const;
  void MergeReferenceInstance(const CInstance& old, CInstance& instance) const;
  void ExportConnector(const CSkOffPageConn& connector);
  void ExportNets();
  // A warning on standard error for each connection the page's nets state
  // (the pins an import found on their joints) that the wires do not make:
  // it is written as stated, and named as the user sees it.
  void WarnStatedConnections() const;
  // For each net whose joints lie where the joints of the old sheet's net of
  // its id lie (the same wire, exported before), the old joint numbers, so
  // that an export over its own output numbers joints, orders segments and
  // places the hidden label as it did.
  void MatchOldJoints();
  // The number a joint of the net is written with.
  int JointNumber(const CSkNet::Impl* net, int joint) const;
  void ExportNet(const CSkNet& net);
  void ExportPiece(const CSkNet& net, const SNetPiece& piece, CNet& target);
  void MergeReferenceNet(const CNet& target, CSegment& last, const std::string& name, bool& global) const;
  // The attributes of an instance pin into a pin of the sheet.
  void ExportPinAttributes(const edif::CElem& element, const edif::CPort& port, const std::string& pinName,
                           bool generated, AttributeList& target) const;
  // The pin names of a symbol, gathered once per symbol.
  const std::map<std::string, edif::HITEM>& PinsOf(const edif::CSymbol& symbol);

  const CReferenceIndex& references_;
  const edif::CLibrary& library_;
  const edif::CPage& page_;
  const CNetlist& netlist_;
  const CIdTrans& ids_;
  const CaseKeptNames& caseKept_;
  const bool caseSensitive_;
  CPage& target_;
  const std::string diagramName_;
  const CSheetTranslator trans_;
  LabelMap labels_;
  std::unordered_map<const edif::CSymbol*, std::map<std::string, edif::HITEM>> pinsBySymbol_;
  std::unordered_set<std::string> connectedScratch_;  // reused for every element
  std::unordered_set<const edif::CNet*> scattered_;  // nets of the model written as several
  struct OldJoints {
    std::vector<int> numbers;  // by new joint number - 1
    std::size_t first = 0;     // the new joint that is old joint 1, from 0
    const CReferenceIndex::OldNet* net = nullptr;
  };
  std::unordered_map<const CSkNet::Impl*, OldJoints> oldJoints_;
  // The old segments of the net being written: unordered joint pair -> place.
  std::unordered_map<std::uint64_t, std::size_t> oldSegments_;
};

}  // namespace sk
