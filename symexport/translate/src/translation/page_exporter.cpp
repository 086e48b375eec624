// The page exporter: sheet header, graphics and attributes, instances with
// their pins, off-page connectors; the index of the sheets being overwritten
// and the take-over of their user attributes.
#include "translate/page_exporter.h"

#include <stdexcept>
#include <unordered_set>

#include "cpp/strings.h"
#include "edif/helpers.h"
#include "port/clock.h"
#include "sk/geometry.h"
#include "sk/saver.h"
#include "sk/tables.h"
#include "translate/bus_names.h"
#include "translate/exporter.h"
#include "translate/graphics.h"
#include "translate/pins.h"
#include "translate/placement.h"

namespace sk {

namespace {

constexpr double kSheetLengthScale = 254.0;
constexpr double kSheetSizeScale = 1.0;
constexpr int kSheetBlockType = 0;
constexpr int kSheetSizeOfBox = 10;  // the header takes the size type that fits the page box
constexpr const char* kNoReference = "'";
constexpr const char* kNoPinNumber = "0";

// A label string or a name as the label search compares them: without a
// leading tilde, brackets in angle form, lower case.
std::string LabelKey(const std::string& name) {
  return cpp::ToLower(ConvertBusBrackets(cpp::RemoveLeadingTilde(name), "<>"));
}

// The text among the owner's labels that names the item; of several that
// match, the one with the smallest string, as an ordered map would give it.
const edif::CText* FindNameLabel(const OwnerLabels* labels, const std::string& name) {
  if (!labels) return nullptr;
  const std::string wanted = LabelKey(name);
  const std::pair<const std::string, const edif::CText*>* best = nullptr;
  for (const auto& entry : *labels)
    if (LabelKey(entry.first) == wanted && (!best || entry.first < best->first)) best = &entry;
  return best ? best->second : nullptr;
}

}  // namespace

// --- The index of the sheets being overwritten

CReferenceIndex::CReferenceIndex(const CDoc& reference) {
  for (const auto& diagram : reference.GetDiagrams()) {
    Diagram& entry = diagrams_[cpp::ToLower(diagram->GetName())];
    int count = 0;
    for (const auto& page : diagram->GetPages()) {
      if (IsReservedSheet(*page)) {
        entry.reservedPages.emplace(++count, page.get());
        keptPages_.push_back(page);
        auto& nets = nets_[page.get()];
        for (const auto& net : page->GetNets())
          if (const N_line* line = net->GetLine()) nets.emplace(line->netId, net.get());
      }
      for (const auto& instance : page->GetInstances()) {
        const I_line* line = instance->GetLine();
        if (!line) continue;
        // Either form of the name finds the instance; the first instance of a form wins.
        const bool full = entry.instances.emplace(cpp::ToLower(line->GetSymbolName()), instance.get()).second;
        const bool part = entry.instances.emplace(cpp::ToLower(line->symbol), instance.get()).second;
        if (!full && !part) continue;
        keptInstances_.push_back(instance);
        auto& pins = pins_[instance.get()];
        for (const auto& pin : instance->GetConnectedPins())
          if (pin->GetLine()) pins.emplace(pin->GetLine()->pinId, &pin->GetAttributes());
        for (const auto& pin : instance->GetUnconnectedPins())
          if (pin->GetLine()) pins.emplace(pin->GetLine()->pinId, &pin->GetAttributes());
      }
    }
  }
}

const CInstance* CReferenceIndex::FindInstance(const std::string& diagram, const std::string& symbolName) const {
  auto entry = diagrams_.find(cpp::ToLower(diagram));
  if (entry == diagrams_.end()) return nullptr;
  auto found = entry->second.instances.find(cpp::ToLower(symbolName));
  return found == entry->second.instances.end() ? nullptr : found->second;
}

const AttributeList* CReferenceIndex::FindPinAttributes(const CInstance& instance, int pinId) const {
  auto pins = pins_.find(&instance);
  if (pins == pins_.end()) return nullptr;
  auto found = pins->second.find(pinId);
  return found == pins->second.end() ? nullptr : found->second;
}

const CPage* CReferenceIndex::FindReservedPage(const std::string& diagram, int count) const {
  auto entry = diagrams_.find(cpp::ToLower(diagram));
  if (entry == diagrams_.end()) return nullptr;
  auto found = entry->second.reservedPages.find(count);
  return found == entry->second.reservedPages.end() ? nullptr : found->second;
}

const CNet* CReferenceIndex::FindNet(const CPage& page, int netId) const {
  auto nets = nets_.find(&page);
  if (nets == nets_.end()) return nullptr;
  auto found = nets->second.find(netId);
  return found == nets->second.end() ? nullptr : found->second;
}

void MergeAttributes(const AttributeList& reference, AttributeList& target) {
  for (const auto& attribute : reference) {
    if (!attribute || !attribute->GetLine()) continue;
    const std::string name = GetAttributeName(*attribute);
    if (!IsPfdAttributeName(name) && !HasAttribute(target, name)) target.push_back(attribute);
  }
}

// --- The page

CPageExporter::CPageExporter(const CReferenceIndex& references, const edif::CLibrary& library,
                             const edif::CPage& page, const CNetlist& netlist, const CIdTrans& ids,
                             const CaseKeptNames& caseKept, bool caseSensitive, bool /*partsDatabase*/,
                             CPage& target, std::string diagramName, int pinSpacing)
    : references_(references),
      library_(library),
      page_(page),
      netlist_(netlist),
      ids_(ids),
      caseKept_(caseKept),
      caseSensitive_(caseSensitive),
      target_(target),
      diagramName_(std::move(diagramName)),
      trans_(kSheetLengthScale, kSheetSizeScale, SnapBoxToGrid(page.GetPageSize(), pinSpacing)) {
  CDiagramLabelVisitor visitor(&labels_);
  page_.accept(visitor);
  for (const CSkNet& net : netlist_.GetNets()) nets_.emplace(net.GetImpl(), &net);
}

void CPageExporter::Export(bool highResolution) {
  target_.SetHeader(MakeHeader(diagramName_, page_.GetPageSize(), trans_, ids_.GetLastUsedId(), kSheetBlockType,
                               kSheetSizeOfBox, caseSensitive_, highResolution, port::Now()));
  ExportGraphics(page_, SegmentSet(), trans_, target_.GetFigures());
  ExportSheetAttributes();
  for (const CSkElem& element : netlist_.GetElems()) ExportInstance(element);
  for (const CSkOffPageConn& connector : netlist_.GetOffPageConns()) ExportConnector(connector);
  ExportNets();
}

void CPageExporter::ExportSheetAttributes() {
  ExportAttributes(page_, page_.GetAttributes(), caseKept_, trans_, cpp::CPoint(0, 0),
                   FindLabels(labels_, edif::kNoItem), target_.GetAttributes(), AttributeKind::kWhole);
}

void CPageExporter::ExportInstance(const CSkElem& element) {
  const edif::CElem& elem = element.GetElem();
  const edif::CSymbol* symbol = element.GetSymbol();
  if (!symbol) throw std::runtime_error("cannot find symbol " + elem.GetSymbolName() + "\n");

  // The instance stands at its symbol's upper left corner as turned and mirrored.
  const int angle = elem.GetAngle();
  const bool mirrored = elem.IsMirrorY();
  const cpp::CPoint origin = CElementPlacement(*symbol, elem).GetInstancePoint();
  const cpp::CPoint position = trans_.TranslatePoint(origin);

  std::string base;
  int number = 1;
  SplitIndexedName(elem.GetSymbolName(), base, number);
  const std::string& path = symbol->GetLibraryPath();
  const std::string& libraryName = elem.GetLibrary();
  std::string reference = base;
  if (!path.empty())
    reference = path + ":" + base;
  else if (!libraryName.empty() && !cpp::EqualNoCase(libraryName, library_.GetName()) &&
           !cpp::EqualNoCase(libraryName, library_.GetNameAlias()))
    reference = libraryName + ":" + base;

  auto instance = std::make_shared<CInstance>(
      std::make_shared<I_line>(ids_.GetId(page_, element), reference, number, position.x, position.y,
                               ToSkOrientation(angle, mirrored), 1.0f, kNoReference));
  const OwnerLabels* labels = FindLabels(labels_, elem.GetId());
  ExportAttributes(page_, elem.GetAttributes(), caseKept_, trans_, origin, labels, instance->GetAttributes(),
                   AttributeKind::kItem);
  ExportConnectedPins(element, *instance);
  ExportUnconnectedPins(element, *instance);
  MergeReferenceInstance(*instance);

  if (const edif::CText* text = FindNameLabel(labels, elem.GetInstanceName())) {
    const std::string& string = text->GetText();
    instance->SetLabel(MakeLabel(page_, cpp::RemoveLeadingTilde(string), *text, trans_, IsNegatedName(string), false));
  }
  target_.AddInstance(std::move(instance));
}

void CPageExporter::ExportPinAttributes(const edif::CElem& element, const edif::CPort& port,
                                        const std::string& pinName, bool generated, AttributeList& target) const {
  const edif::CInstancePort* instancePin = element.findPortInstance(pinName);
  if (!instancePin) return;
  const OwnerLabels labels = FindPinLabels(labels_, element.GetId(), pinName);
  const cpp::CPoint at = port.GetConnection() + element.GetOrigin();
  if (!generated) {
    ExportAttributes(page_, instancePin->GetAttributes(), caseKept_, trans_, at, &labels, target, AttributeKind::kItem);
    return;
  }
  // A generated element carries its symbol's pin numbers.
  edif::CAttributes attributes = instancePin->GetAttributes();
  const std::string number = edif::get_attribute(port.GetAttributes(), "#", edif::CAttribute::kOwnerFormat);
  attributes.insertAttribute(edif::CAttribute("#", number, edif::CAttribute::kOwnerFormat, 0, false, 0));
  ExportAttributes(page_, attributes, caseKept_, trans_, at, &labels, target, AttributeKind::kItem);
}

namespace {

bool IsGenerated(const edif::CElem& element) {
  return element.GetAttributes().existAttribute("PFD_GENERATED", edif::CAttribute::kOwnerSystem);
}

const edif::CPort& AsPort(const edif::IPort& port) { return dynamic_cast<const edif::CPort&>(port); }

}  // namespace

void CPageExporter::ExportConnectedPins(const CSkElem& element, CInstance& instance) {
  const edif::CElem& elem = element.GetElem();
  const bool generated = IsGenerated(elem);
  for (const SPinConnection& connection : element.GetConnections()) {
    const edif::CPort& port = AsPort(*connection.port);
    auto pin = std::make_shared<CConnectedPin>(std::make_shared<C_line>(
        ids_.GetId(page_, connection.net), connection.joint, ids_.GetId(*element.GetSymbol(), *connection.port),
        kNoPinNumber));
    ExportPinAttributes(elem, port, port.GetName(), generated, pin->GetAttributes());
    instance.AddConnectedPin(std::move(pin));
  }
}

const std::map<std::string, edif::HITEM>& CPageExporter::PinsOf(const edif::CSymbol& symbol) {
  auto [entry, added] = pinsBySymbol_.try_emplace(&symbol);
  if (added) {
    CPortVisitor visitor(&entry->second);
    symbol.accept(visitor);
  }
  return entry->second;
}

void CPageExporter::ExportUnconnectedPins(const CSkElem& element, CInstance& instance) {
  const edif::CElem& elem = element.GetElem();
  const edif::CSymbol& symbol = *element.GetSymbol();
  const std::map<std::string, edif::HITEM>& pins = PinsOf(symbol);
  std::unordered_set<std::string>& connected = connectedScratch_;
  connected.clear();
  for (const SPinConnection& connection : element.GetConnections())
    connected.insert(cpp::ToLower(connection.port->GetName()));
  const bool generated = IsGenerated(elem);
  for (auto instancePin = elem.beginPorts(); instancePin != elem.endPorts(); ++instancePin) {
    const std::string& name = instancePin->GetName();
    if (connected.count(cpp::ToLower(name)) != 0) continue;
    auto found = pins.find(name);
    const auto* port = found == pins.end() ? nullptr : dynamic_cast<const edif::CPort*>(symbol.getItem(found->second));
    if (!port) throw std::runtime_error("cannot find port " + name + " in symbol " + symbol.NameGet() + "\n");
    auto pin = std::make_shared<CUnconnectedPin>(
        std::make_shared<X_line>(ids_.GetId(symbol, static_cast<const edif::IPort&>(*port)), kNoPinNumber));
    ExportPinAttributes(elem, *port, name, generated, pin->GetAttributes());
    instance.AddUnconnectedPin(std::move(pin));
  }
}

void CPageExporter::MergeReferenceInstance(CInstance& instance) const {
  const CInstance* old = references_.FindInstance(diagramName_, instance.GetLine()->GetSymbolName());
  if (!old) return;
  MergeAttributes(old->GetAttributes(), instance.GetAttributes());
  for (const auto& pin : instance.GetConnectedPins())
    if (const AttributeList* attributes = references_.FindPinAttributes(*old, pin->GetLine()->pinId))
      MergeAttributes(*attributes, pin->GetAttributes());
  for (const auto& pin : instance.GetUnconnectedPins())
    if (const AttributeList* attributes = references_.FindPinAttributes(*old, pin->GetLine()->pinId))
      MergeAttributes(*attributes, pin->GetAttributes());
}

void CPageExporter::ExportConnector(const CSkOffPageConn& connector) {
  const edif::COffPageConnector& item = connector.GetConnector();
  const std::string name = ToExportName(ConvertBusBrackets(item.GetPortName(), "[]"));
  const std::string bare = cpp::RemoveLeadingTilde(name);
  const bool negated = IsNegatedName(name);

  const cpp::CPoint position = ConvertOffPageConnector(item, trans_);
  const int orientation = ToSkOrientation(PortSymbolAngle(item.GetTemplate(), item.GetAngle()), false);
  auto instance = std::make_shared<CInstance>(std::make_shared<I_line>(ids_.GetId(page_, connector),
                                                                       LookupPortSymbol(item.GetTemplate()), 1,
                                                                       position.x, position.y, orientation, 1.0f,
                                                                       kNoReference));
  const OwnerLabels* labels = FindLabels(labels_, item.GetId());
  if (const edif::CText* text = FindNameLabel(labels, item.GetPortName())) {
    const std::string& string = text->GetText();
    instance->SetLabel(MakeLabel(page_, ConvertBusBrackets(cpp::RemoveLeadingTilde(string), "[]"), *text, trans_,
                                 IsNegatedName(string), false));
  } else if (!bare.empty()) {
    instance->SetLabel(MakeHiddenLabel(bare, item.GetOrigin(), trans_, negated, false));
  }
  ExportAttributes(page_, item.GetAttributes(), caseKept_, trans_, item.GetOrigin(), labels,
                   instance->GetAttributes(), AttributeKind::kItem);

  // The port symbol's one pin.
  constexpr int kPin = 1;
  AttributeList* pinAttributes = nullptr;
  if (const CSkNet::Impl* net = connector.GetNet()) {
    auto pin = std::make_shared<CConnectedPin>(std::make_shared<C_line>(
        ids_.GetId(page_, net), nets_.at(net)->GetJointId(item.GetOrigin()), kPin, kNoPinNumber));
    pinAttributes = &pin->GetAttributes();
    instance->AddConnectedPin(std::move(pin));
  } else {
    auto pin = std::make_shared<CUnconnectedPin>(std::make_shared<X_line>(kPin, kNoPinNumber));
    pinAttributes = &pin->GetAttributes();
    instance->AddUnconnectedPin(std::move(pin));
  }
  ExportAttributes(page_, item.GetInstancePinAttributes(), caseKept_, trans_, item.GetOrigin(), labels,
                   *pinAttributes, AttributeKind::kItem);
  target_.AddInstance(std::move(instance));
}

}  // namespace sk
