#pragma once
// The export of one page of a symbol-model schematic into a sheet: header,
// graphics, sheet attributes, an instance per element (with connected and
// unconnected pins), an instance of a port symbol per off-page connector, and
// the nets with their joints and segments. User attributes and label scopes
// that the sheets being overwritten carry are taken over through an index of
// those sheets built once per export, so that a re-export costs as much as
// the page and the old sheets, never their product.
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

  // The first instance, over the diagrams of that name (case ignored), their
  // pages and instances in order, whose symbol name with or without its
  // library equals the name (case ignored); null when there is none.
  const CInstance* FindInstance(const std::string& diagram, const std::string& symbolName) const;
  // A pin of an instance FindInstance gave, by pin id: connected pins first,
  // the first pin of an id winning; null when there is none.
  const AttributeList* FindPinAttributes(const CInstance& instance, int pinId) const;
  // The reserved sheet that comes `count`-th (from 1) among the reserved
  // sheets of a diagram of that name, the first such diagram winning.
  const CPage* FindReservedPage(const std::string& diagram, int count) const;
  // The first net of the page (one FindReservedPage gave) with that id.
  const CNet* FindNet(const CPage& page, int netId) const;

 private:
  struct Diagram {
    std::unordered_map<std::string, const CInstance*> instances;  // lower-case symbol name
    std::map<int, const CPage*> reservedPages;                    // by count
  };
  std::unordered_map<std::string, Diagram> diagrams_;  // lower-case diagram name
  std::unordered_map<const CInstance*, std::unordered_map<int, const AttributeList*>> pins_;
  std::unordered_map<const CPage*, std::unordered_map<int, const CNet*>> nets_;
  std::vector<std::shared_ptr<const CInstance>> keptInstances_;
  std::vector<std::shared_ptr<const CPage>> keptPages_;
};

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
  void MergeReferenceInstance(CInstance& instance) const;
  void ExportConnector(const CSkOffPageConn& connector);
  void ExportNets();
  void ExportNet(const CSkNet& net);
  void ExportPiece(const CSkNet& net, const SNetPiece& piece, CNet& target);
  void MergeReferenceNet(const CNet& target, CSegment& last, bool& global) const;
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
  std::unordered_map<const CSkNet::Impl*, const CSkNet*> nets_;
  std::unordered_set<std::string> connectedScratch_;  // reused for every element
};

}  // namespace sk
