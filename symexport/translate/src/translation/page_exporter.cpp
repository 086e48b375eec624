// The page exporter: sheet header, graphics and attributes, instances with
// their pins, off-page connectors; the index of the sheets being overwritten
// and the take-over of their user attributes.
#include "translate/page_exporter.h"

#include <algorithm>
#include <iostream>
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
// UserDesignator reads this apostrophe as "no designator", so for an instance written here it
// looks at the "REFDES" attribute instead.
constexpr const char* kNoReference = "'";
constexpr const char* kNoPinNumber = "0";

// A label string or a name as the label search compares them: without a
// leading tilde, brackets in angle form, lower case.
std::string LabelKey(const std::string& name) {
  // The tilde goes before the other conversions, so "~Data[3]" and "data<3>" both end as "data<3>"
  // and compare equal.
  return cpp::ToLower(ConvertBusBrackets(cpp::RemoveLeadingTilde(name), "<>"));
}

// The text among the owner's labels that names the item; of several that
// match, the one with the smallest string, as an ordered map would give it.
const edif::CText* FindNameLabel(const OwnerLabels* labels, const std::string& name) {
  // An owner without labels is passed as null and simply has no name label.
  if (!labels) return nullptr;
  const std::string wanted = LabelKey(name);
  const std::pair<const std::string, const edif::CText*>* best = nullptr;
  // Comparing the raw strings makes the choice independent of the order of the list: "A" and "a"
  // both match the name "a", and "A" wins because it sorts first. Of two identical strings the
  // earlier entry stays.
  for (const auto& entry : *labels)
    if (LabelKey(entry.first) == wanted && (!best || entry.first < best->first)) best = &entry;
  return best ? best->second : nullptr;
}

}  // namespace

CSheetTranslator SheetTranslator(const edif::CPage& page, int pinSpacing) {
  // The page box is snapped to the pin grid before it becomes the frame of the translation, so the
  // same pin spacing has to be used wherever coordinates of this page are translated.
  return CSheetTranslator(kSheetLengthScale, kSheetSizeScale, SnapBoxToGrid(page.GetPageSize(), pinSpacing));
}

// --- The index of the sheets being overwritten

namespace {

// The designator the user gave an instance (its I record's, else its
// "REFDES" attribute), lower case; "" for none or a generated one.
std::string UserDesignator(const CInstance& instance) {
  std::string designator;
  if (const I_line* line = instance.GetLine(); line && !line->refdes.empty() && line->refdes != "'")
    designator = line->refdes;
  std::shared_ptr<CAttribute> refdes;
  if (designator.empty() && FindAttribute(instance.GetAttributes(), "REFDES", refdes))
    designator = GetAttributeValue(*refdes);
  return designator.empty() || IsGeneratedDesignator(designator) ? std::string() : cpp::ToLower(designator);
}

std::string DesignatorKey(const std::string& designator, const std::string& symbol) {
  // The newline keeps the two parts apart: "u1" with "2x" and "u12" with "x" would otherwise give
  // the same key. Only the symbol is lowered here; the designator has to come from UserDesignator,
  // which has lowered it already.
  return designator + '\n' + cpp::ToLower(symbol);
}

}  // namespace

void CReferenceIndex::PageInstances::Add(const CInstance& instance) {
  const I_line& line = *instance.GetLine();
  byId.emplace(line.id, &instance);
  const std::string designator = UserDesignator(instance);
  // The symbol is filed under both of its names, so a new instance can be matched by either one.
  for (const std::string& symbol : {line.GetSymbolName(), line.symbol}) {
    auto count = [&](std::unordered_map<std::string, Counted>& map, const std::string& key) {
      // The entry remembers the first instance under the key. If that instance comes again through
      // its second name, the count stays 1; another instance raises it to 2 or more. FindInstance
      // only asks whether the count is 1, so larger values need not be exact.
      auto [entry, added] = map.try_emplace(key, Counted{&instance, 0});
      if (entry->second.instance == &instance || added) entry->second.count = std::max(entry->second.count, 1);
      else ++entry->second.count;
    };
    count(bySymbol, cpp::ToLower(symbol));
    if (!designator.empty()) count(byDesignator, DesignatorKey(designator, symbol));
    if (line.library.empty()) break;  // both forms are the same
  }
}

// Builds the lookups in one pass over the old document. Diagram names are lowered here and in the
// finders, so case does not matter. The maps hold raw pointers into the document's pages, nets,
// instances and pins; keptPages_ and keptInstances_ share ownership so that these stay valid.
CReferenceIndex::CReferenceIndex(const CDoc& reference) {
  for (const auto& diagram : reference.GetDiagrams()) {
    Diagram& entry = diagrams_[cpp::ToLower(diagram->GetName())];
    int count = 0;
    for (const auto& page : diagram->GetPages()) {
      PageInstances* reserved = nullptr;
      if (IsReservedSheet(*page)) {
        // Reserved sheets are numbered from 1 in document order, whatever their own sheet numbers:
        // with sheets 1 to 4 of which 2 and 4 are reserved, they become 1 and 2.
        entry.reservedPages.emplace(++count, page.get());
        reserved = &entry.reservedInstances[count];
        keptPages_.push_back(page);
        auto& nets = nets_[page.get()];
        for (const auto& net : page->GetNets())
          if (const N_line* line = net->GetLine()) nets.emplace(line->netId, net.get());
      }
      PageInstances& numbered = entry.pageInstances[page->GetSheetNumber()];
      for (const auto& net : page->GetNets())
        if (const N_line* line = net->GetLine()) {
          // The position is the size of the map before the insertion, so net ids 7, 3, 7 give 7
          // position 0 and 3 position 1; the repeated 7 changes nothing.
          numbered.netPositions.emplace(line->netId, numbered.netPositions.size());
          // Only the first net with an id on the sheet has its joints and segments recorded. A
          // segment is packed with its high joint first, so a comparison has to pack its pair in
          // the same order.
          auto [kept, added] = numbered.nets.try_emplace(line->netId);
          if (added) {
            kept->second.joints.reserve(net->GetJoints().size());
            for (const auto& joint : net->GetJoints()) kept->second.joints.push_back(PackPair(joint->x, joint->y));
            for (const SegmentList* list : {&net->GetBusSegments(), &net->GetNetSegments()})
              for (const auto& segment : *list)
                kept->second.segments.push_back(
                    PackPair(segment->GetLine()->GetHighJointId(), segment->GetLine()->GetLowJointId()));
          }
          if (reserved) {
            // The same net is filed again under the reserved count, with a position counted among
            // the reserved sheet's own nets and a copy of the packed geometry.
            reserved->netPositions.emplace(line->netId, reserved->netPositions.size());
            reserved->nets.try_emplace(line->netId, kept->second);
          }
        }
      for (const auto& instance : page->GetInstances()) {
        if (!instance->GetLine()) continue;
        numbered.Add(*instance);
        if (reserved) reserved->Add(*instance);
        keptInstances_.push_back(instance);
        // Connected and unconnected pins share one map by pin id, so attributes can be found even
        // if the pin's connection has changed since. If an id occurs twice, the first wins, and
        // connected pins go first.
        auto& pins = pins_[instance.get()];
        for (const auto& pin : instance->GetConnectedPins())
          if (pin->GetLine()) pins.emplace(pin->GetLine()->pinId, &pin->GetAttributes());
        for (const auto& pin : instance->GetUnconnectedPins())
          if (pin->GetLine()) pins.emplace(pin->GetLine()->pinId, &pin->GetAttributes());
      }
    }
  }
}

// Chooses the table that sheetNumber refers to. As soon as a diagram has one reserved sheet, the
// number counts reserved sheets only, and the table by real sheet number is not consulted. An
// unknown diagram or sheet gives null, which the finders built on this pass on as "not found".
const CReferenceIndex::PageInstances* CReferenceIndex::FindPageInstances(const std::string& diagram,
                                                                         int sheetNumber) const {
  auto entry = diagrams_.find(cpp::ToLower(diagram));
  if (entry == diagrams_.end()) return nullptr;
  // Sheets of a schematic regenerated among the user's own are matched by
  // their place among the regenerated ones, as their nets are.
  const auto& pages = entry->second.reservedPages.empty() ? entry->second.pageInstances
                                                          : entry->second.reservedInstances;
  auto found = pages.find(sheetNumber);
  return found == pages.end() ? nullptr : &found->second;
}

// Gives the place of the net among the nets of the old sheet, from 0, or kNoPosition if the
// diagram, the sheet or the net is unknown.
std::size_t CReferenceIndex::FindNetPosition(const std::string& diagram, int sheetNumber, int netId) const {
  const PageInstances* page = FindPageInstances(diagram, sheetNumber);
  if (!page) return kNoPosition;
  auto found = page->netPositions.find(netId);
  return found == page->netPositions.end() ? kNoPosition : found->second;
}

std::uint64_t CReferenceIndex::PackPair(int a, int b) {
  // Each int becomes unsigned 32 bits before it is widened. Otherwise a negative b would be
  // sign-extended and overwrite the upper half: (1, -1) has to give 0x00000001FFFFFFFF, not all
  // ones.
  return (static_cast<std::uint64_t>(static_cast<std::uint32_t>(a)) << 32) | static_cast<std::uint32_t>(b);
}

const CReferenceIndex::OldNet* CReferenceIndex::FindOldNet(const std::string& diagram, int sheetNumber,
                                                           int netId) const {
  const PageInstances* page = FindPageInstances(diagram, sheetNumber);
  if (!page) return nullptr;
  auto found = page->nets.find(netId);
  return found == page->nets.end() ? nullptr : &found->second;
}

// Looks for the old counterpart of a new instance in three steps, from the strongest evidence to
// the weakest: id, designator, symbol. The two uniqueness flags describe the new page and are the
// caller's to work out; the counts tested here add the same condition for the old page.
const CInstance* CReferenceIndex::FindInstance(const std::string& diagram, int sheetNumber,
                                               const CInstance& instance, bool idKept,
                                               bool uniqueDesignator, bool onlyOfSymbol) const {
  const PageInstances* page = FindPageInstances(diagram, sheetNumber);
  if (!page) return nullptr;
  const I_line& line = *instance.GetLine();
  const std::string symbol = cpp::ToLower(line.GetSymbolName());
  auto sameSymbol = [&](const CInstance& old) {
    const I_line& oldLine = *old.GetLine();
    return cpp::ToLower(oldLine.GetSymbolName()) == symbol || cpp::ToLower(oldLine.symbol) == symbol;
  };
  const std::string designator = UserDesignator(instance);
  // An id that is not the instance's own (the first old instance of the
  // symbol gave it) stands for another instance when the designators differ.
  auto sameDesignator = [&](const CInstance& old) {
    const std::string oldDesignator = UserDesignator(old);
    // A missing designator on either side is no contradiction; only two different ones reject the
    // match.
    return designator.empty() || oldDesignator.empty() || designator == oldDesignator;
  };
  // The id alone is not enough, since it may now belong to another symbol. A rejected id does not
  // end the search; the next steps still get their turn.
  if (auto byId = page->byId.find(line.id);
      byId != page->byId.end() && sameSymbol(*byId->second) && (idKept || sameDesignator(*byId->second)))
    return byId->second;
  if (uniqueDesignator) {
    auto found = page->byDesignator.find(DesignatorKey(designator, symbol));
    if (!designator.empty() && found != page->byDesignator.end() && found->second.count == 1)
      return found->second.instance;
  }
  // The weakest step: if both pages have exactly one instance of the symbol, the two are taken as
  // the same one. With two on the old page the count is 2 and nothing is returned.
  if (onlyOfSymbol) {
    auto found = page->bySymbol.find(symbol);
    if (found != page->bySymbol.end() && found->second.count == 1) return found->second.instance;
  }
  return nullptr;
}

// The key is the address of the instance, so this works for the old instances that FindInstance
// returns, not for an equal instance elsewhere. Null means that the instance or the pin id is not
// in the index.
const AttributeList* CReferenceIndex::FindPinAttributes(const CInstance& instance, int pinId) const {
  auto pins = pins_.find(&instance);
  if (pins == pins_.end()) return nullptr;
  auto found = pins->second.find(pinId);
  return found == pins->second.end() ? nullptr : found->second;
}

// The count is the place among the diagram's reserved sheets and starts at 1, so 0 finds nothing.
const CPage* CReferenceIndex::FindReservedPage(const std::string& diagram, int count) const {
  auto entry = diagrams_.find(cpp::ToLower(diagram));
  if (entry == diagrams_.end()) return nullptr;
  auto found = entry->second.reservedPages.find(count);
  return found == entry->second.reservedPages.end() ? nullptr : found->second;
}

// Nets are filed by page only for reserved sheets; for another page the result is null even if the
// net id exists there.
const CNet* CReferenceIndex::FindNet(const CPage& page, int netId) const {
  auto nets = nets_.find(&page);
  if (nets == nets_.end()) return nullptr;
  auto found = nets->second.find(netId);
  return found == nets->second.end() ? nullptr : found->second;
}

// Adds to the target what it lacks; an attribute that the target already has keeps its new value.
// Attributes with the exporter's own kind of name are not taken over. The attribute object itself
// is shared with the old document, not cloned, so changing it later would change both.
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
      trans_(SheetTranslator(page, pinSpacing)) {
  // Gathers the page's labels by owner once, here, because the export of the sheet, the instances,
  // their pins and the connectors each look up labels in labels_.
  CDiagramLabelVisitor visitor(&labels_);
  page_.accept(visitor);
}

// Writes the page in a fixed order. Old joints are matched before instances and connectors, whose
// pins ask for joint numbers. The old attributes are merged when the target holds the instances
// but not yet the connectors, so connectors neither receive old attributes nor disturb the count
// of instances per symbol.
void CPageExporter::Export(bool highResolution) {
  target_.SetHeader(MakeHeader(diagramName_, page_.GetPageSize(), trans_, ids_.GetLastUsedId(), kSheetBlockType,
                               kSheetSizeOfBox, caseSensitive_, highResolution, port::Now()));
  ExportGraphics(page_, SegmentSet(), trans_, target_.GetFigures());
  ExportSheetAttributes();
  MatchOldJoints();
  for (const CSkElem& element : netlist_.GetElems()) ExportInstance(element);
  MergeReferenceInstances();
  for (const CSkOffPageConn& connector : netlist_.GetOffPageConns()) ExportConnector(connector);
  ExportNets();
  WarnStatedConnections();
}

namespace {

// An element as the user knows it: its "REFDES", else its label, else its designator.
std::string ShownInstanceName(const edif::CElem& elem) {
  std::string name = edif::get_attribute(elem.GetAttributes(), "REFDES", edif::CAttribute::kOwnerFormat);
  // An internal name would mean nothing to the user, so it is passed over in favour of the
  // designator.
  if (name.empty() && !edif::is_sk_internal_name(elem.GetInstanceName())) name = elem.GetInstanceName();
  return name.empty() ? elem.GetDesignator() : name;
}

// A pin as the user knows it: its name, or its number where the name is an internal one.
std::string ShownPinName(const edif::CElem& elem, const edif::IPort& port) {
  const std::string& name = port.GetName();
  if (!edif::is_sk_internal_name(name)) return name;
  std::string number;
  // The number on the placed instance comes before the one on the symbol's port. If neither has
  // one, the internal name is shown after all, so that the warning still names something.
  if (const edif::CInstancePort* pin = elem.findPortInstance(name))
    number = edif::get_attribute(pin->GetAttributes(), "#", edif::CAttribute::kOwnerFormat);
  if (number.empty())
    if (const auto* symbolPort = dynamic_cast<const edif::CPort*>(&port))
      number = edif::get_attribute(symbolPort->GetAttributes(), "#", edif::CAttribute::kOwnerFormat);
  return number.empty() ? name : number;
}

}  // namespace

// Reports to the error stream the pins and connectors whose stated net and drawn wires disagree.
// It only informs: nothing on the page is changed and the export goes on.
void CPageExporter::WarnStatedConnections() const {
  for (const SStatedConnection& stated : netlist_.GetStatedConnections()) {
    std::string what;
    // An entry is for a connector or for a pin; without a connector, both its element and its port
    // must be set.
    if (stated.connector)
      what = "connector " + (stated.connector->GetPortName().empty() ? stated.connector->GetReference()
                                                                     : stated.connector->GetPortName());
    else
      what = "pin " + ShownPinName(*stated.elem, *stated.port) + " of " + ShownInstanceName(*stated.elem);
    // The blank belongs to the name, so the sentence reads well without one: "on net CLK, which"
    // against "on net, which" for an internal name.
    auto named = [](const edif::CNet& net) {
      return edif::is_sk_internal_name(net.GetName()) ? std::string() : " " + net.GetName();
    };
    std::cerr << "Warning: " << what << " on sheet " << target_.GetSheetNumber() << " of " << diagramName_;
    // The missing wire is tested first, since it is the one case where the connection is left out;
    // in the other two it is written, as the wire or the sheet has it.
    if (stated.noWire)
      std::cerr << " is stated on net" << named(*stated.net)
                << ", which has no wire on the sheet; the connection is not written\n";
    else if (stated.drawnNet)
      std::cerr << " lies on a wire of net" << named(*stated.drawnNet) << ", not of its net" << named(*stated.net)
                << " as the sheet states; the wire's connection is written\n";
    else
      std::cerr << " does not lie on a wire of its net" << named(*stated.net)
                << "; the connection is written as the sheet states it\n";
  }
}

// The sheet's own attributes take the labels filed under no item and are placed relative to the
// page's zero point.
void CPageExporter::ExportSheetAttributes() {
  ExportAttributes(page_, page_.GetAttributes(), caseKept_, trans_, cpp::CPoint(0, 0),
                   FindLabels(labels_, edif::kNoItem), target_.GetAttributes(), AttributeKind::kWhole);
}

// Turns one netlist element into an instance with attributes, pins and label, and adds it to the
// page once it is complete. An exception on the way thus leaves no half-filled instance behind.
void CPageExporter::ExportInstance(const CSkElem& element) {
  const edif::CElem& elem = element.GetElem();
  const edif::CSymbol* symbol = element.GetSymbol();
  // The pin exports called below dereference the symbol without a test and rely on this one.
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
  // The library prefix is chosen in this order: the symbol's library path, then the element's
  // library name if it is not the library being exported or its alias, else none. With base "R", a
  // path "a.lib" gives "a.lib:R", and an element of the exported library gives plain "R".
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

  // The drawn label's own text is used, not the instance name, so its spelling and case survive.
  // The tilde is cut off and negation is passed as a flag. Without a matching label the instance
  // gets none.
  if (const edif::CText* text = FindNameLabel(labels, elem.GetInstanceName())) {
    const std::string& string = text->GetText();
    instance->SetLabel(MakeLabel(page_, cpp::RemoveLeadingTilde(string), *text, trans_, IsNegatedName(string), false));
  }
  target_.AddInstance(std::move(instance));
}

// Writes the attributes of one pin, connected or not. A pin without a record on the placed
// instance has none to write.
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
  // The number is put into a copy of the attributes, so the source page stays unchanged.
  const std::string number = edif::get_attribute(port.GetAttributes(), "#", edif::CAttribute::kOwnerFormat);
  attributes.insertAttribute(edif::CAttribute("#", number, edif::CAttribute::kOwnerFormat, 0, false, 0));
  ExportAttributes(page_, attributes, caseKept_, trans_, at, &labels, target, AttributeKind::kItem);
}

namespace {

bool IsGenerated(const edif::CElem& element) {
  return element.GetAttributes().existAttribute("PFD_GENERATED", edif::CAttribute::kOwnerSystem);
}

// The cast to a reference throws std::bad_cast if the port is of another type, so callers need no
// null test.
const edif::CPort& AsPort(const edif::IPort& port) { return dynamic_cast<const edif::CPort&>(port); }

}  // namespace

// Each connection gives one pin, tied to the net by its id and the joint number on that net. The
// pin id comes from the symbol and is what MergeReferenceInstance later matches by.
void CPageExporter::ExportConnectedPins(const CSkElem& element, CInstance& instance) {
  const edif::CElem& elem = element.GetElem();
  const bool generated = IsGenerated(elem);
  for (const SPinConnection& connection : element.GetConnections()) {
    const edif::CPort& port = AsPort(*connection.port);
    auto pin = std::make_shared<CConnectedPin>(std::make_shared<C_line>(
        ids_.GetId(page_, connection.net), JointNumber(connection.net, connection.joint),
        ids_.GetId(*element.GetSymbol(), *connection.port),
        kNoPinNumber));
    ExportPinAttributes(elem, port, port.GetName(), generated, pin->GetAttributes());
    instance.AddConnectedPin(std::move(pin));
  }
}

// The pins of a symbol are gathered on first use and kept by the symbol's address, so a symbol
// placed a hundred times is walked once. Symbols have to stay in place while the exporter is in
// use.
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
  // The set is a member so that its storage is reused from element to element; it must be emptied
  // first, or pins connected on the previous element would be missing here.
  std::unordered_set<std::string>& connected = connectedScratch_;
  connected.clear();
  for (const SPinConnection& connection : element.GetConnections())
    connected.insert(cpp::ToLower(connection.port->GetName()));
  const bool generated = IsGenerated(elem);
  for (auto instancePin = elem.beginPorts(); instancePin != elem.endPorts(); ++instancePin) {
    const std::string& name = instancePin->GetName();
    // Connected pins are recognised without regard to case, as the set holds lower-case names,
    // whereas the lookup in the symbol below needs the exact spelling.
    if (connected.count(cpp::ToLower(name)) != 0) continue;
    auto found = pins.find(name);
    const auto* port = found == pins.end() ? nullptr : dynamic_cast<const edif::CPort*>(symbol.getItem(found->second));
    // Reached if the symbol has no item of that name or the item is not a port; both stop the
    // export, since there is no pin id to write.
    if (!port) throw std::runtime_error("cannot find port " + name + " in symbol " + symbol.NameGet() + "\n");
    auto pin = std::make_shared<CUnconnectedPin>(
        std::make_shared<X_line>(ids_.GetId(symbol, static_cast<const edif::IPort&>(*port)), kNoPinNumber));
    ExportPinAttributes(elem, *port, name, generated, pin->GetAttributes());
    instance.AddUnconnectedPin(std::move(pin));
  }
}

void CPageExporter::MergeReferenceInstances() const {
  // What the user added by hand to an old instance goes to the same instance
  // of the new page only: matched by id and symbol (an id the instance did
  // not keep from an update counts only where the designators agree: the
  // first old instance of a symbol gives its id to the first new one, which
  // after a deletion is another instance), else by a designator
  // (with its symbol) that is the user's and unique on both pages, else as the
  // one instance of its symbol on both pages.
  std::unordered_map<std::string, int> designators;
  std::unordered_map<std::string, int> symbols;
  // Both counts must cover the whole page before the first lookup. In a single pass the first of
  // two "R" instances would see a count of 1 and wrongly pass as the only one.
  for (const auto& instance : target_.GetInstances()) {
    const std::string designator = UserDesignator(*instance);
    const std::string symbol = cpp::ToLower(instance->GetLine()->GetSymbolName());
    if (!designator.empty()) ++designators[DesignatorKey(designator, symbol)];
    ++symbols[symbol];
  }
  // The ids that the netlist elements kept from an update; for the others FindInstance also
  // compares designators before it accepts an id.
  std::unordered_set<int> keptIds;
  for (const CSkElem& element : netlist_.GetElems())
    if (ids_.IsKeptId(page_, element)) keptIds.insert(ids_.GetId(page_, element));
  for (const auto& instance : target_.GetInstances()) {
    const std::string designator = UserDesignator(*instance);
    const std::string symbol = cpp::ToLower(instance->GetLine()->GetSymbolName());
    // An empty designator is not counted above, so it is ruled out before the lookup.
    const bool uniqueDesignator = !designator.empty() && designators[DesignatorKey(designator, symbol)] == 1;
    const CInstance* old = references_.FindInstance(diagramName_, target_.GetSheetNumber(), *instance,
                                                    keptIds.count(instance->GetLine()->id) != 0, uniqueDesignator,
                                                    symbols[symbol] == 1);
    if (old) MergeReferenceInstance(*old, *instance);
  }
}

// Merges the instance's attributes and then those of each pin by pin id. Whether the pin was
// connected before plays no part, so a pin that has lost its wire still gets back what the user
// added.
void CPageExporter::MergeReferenceInstance(const CInstance& old, CInstance& instance) const {
  MergeAttributes(old.GetAttributes(), instance.GetAttributes());
  auto mergePin = [&](int pinId, AttributeList& attributes) {
    if (const AttributeList* kept = references_.FindPinAttributes(old, pinId)) MergeAttributes(*kept, attributes);
  };
  for (const auto& pin : instance.GetConnectedPins()) mergePin(pin->GetLine()->pinId, pin->GetAttributes());
  for (const auto& pin : instance.GetUnconnectedPins()) mergePin(pin->GetLine()->pinId, pin->GetAttributes());
}

void CPageExporter::ExportConnector(const CSkOffPageConn& connector) {
  const edif::COffPageConnector& item = connector.GetConnector();
  // The port name is brought to export form with square brackets first; the bare text and the
  // negation flag are then both taken from that result.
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
  // The search takes the raw port name, as LabelKey evens out tilde, brackets and case on both
  // sides.
  if (const edif::CText* text = FindNameLabel(labels, item.GetPortName())) {
    const std::string& string = text->GetText();
    instance->SetLabel(MakeLabel(page_, ConvertBusBrackets(cpp::RemoveLeadingTilde(string), "[]"), *text, trans_,
                                 IsNegatedName(string), false));
  } else if (!bare.empty()) {
    // Without a drawn label the name would appear nowhere on the instance, so it is stored as a
    // hidden label at the connector's origin. An empty name gets no label.
    instance->SetLabel(MakeHiddenLabel(bare, item.GetOrigin(), trans_, negated, false));
  }
  ExportAttributes(page_, item.GetAttributes(), caseKept_, trans_, item.GetOrigin(), labels,
                   instance->GetAttributes(), AttributeKind::kItem);

  // The port symbol's one pin.
  constexpr int kPin = 1;
  // Points into the pin built in either branch. It stays valid after the pin is moved into the
  // instance, because the move passes on ownership and leaves the pin object where it is.
  AttributeList* pinAttributes = nullptr;
  // A connector without a net still gets its pin, as an unconnected one, so the attributes below
  // have a place to go in both cases.
  if (const CSkNet::Impl* net = connector.GetNet()) {
    auto pin = std::make_shared<CConnectedPin>(std::make_shared<C_line>(
        ids_.GetId(page_, net), JointNumber(net, connector.GetJointId()), kPin, kNoPinNumber));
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
