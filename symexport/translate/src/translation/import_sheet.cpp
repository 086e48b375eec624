// Instances and off-page connectors of an imported page (the update walk):
// the page's pin index, elements of the symbols the walk imported, with
// their pin and instance attributes, label and pin numbers, and off-page
// connectors for the built-in port symbols.
#include <iostream>
#include <stdexcept>

#include "app/pin_numbers.h"
#include "cpp/strings.h"
#include "edif/helpers.h"
#include "sk/editor_items.h"
#include "sk/geometry.h"
#include "sk/tables.h"
#include "translate/bus_names.h"
#include "translate/geometry.h"
#include "translate/import_graphics.h"
#include "translate/importer.h"
#include "translate/placement.h"

namespace sk {

namespace {

// Turns the instances of a source page into model items on the target page. ImportInstances sends
// built-in port symbols to ImportConnector and the rest to ImportElement, which looks each symbol
// up twice: in the source for its pins, and in the target for the symbol to place. The target
// libraries must therefore be filled before a page is walked. IndexPagePins works on the same page
// beforehand and leaves its connected pins in pinIndex_, by net and joint. Pin numbers flow back
// from an element into the target symbol, which its instances share.
const char* const kConnectorLibrary = "standard";

// The value of the pin's first "#" attribute that has one; "" without.
std::string PinHashValue(const AttributeList& attributes) {
  return FindSkAttributeValue(attributes, "#").value_or(std::string());
}

}  // namespace

// An empty REFDES value counts as none, so the text falls back to the designator derived from the
// instance record and the sheet number.
std::string ShownDesignator(const CInstance& instance, int sheet) {
  std::shared_ptr<CAttribute> refdes;
  if (FindAttribute(instance.GetAttributes(), "REFDES", refdes)) {
    std::string value = GetAttributeValue(*refdes);
    if (!value.empty()) return value;
  }
  return GetInstanceRefdes(*instance.GetLine(), sheet);
}

// Tries three sources in order: the pin's own name unless it is an internal one, the "#" value of
// its port, and finally the pin id. The port may be null. A pin with an internal name, no "#"
// value and id 12 is shown as "12".
std::string ShownPinName(const PinConnection& pin) {
  if (!edif::is_sk_internal_name(pin.pinName)) return pin.pinName;
  std::shared_ptr<CAttribute> number;
  if (pin.port && FindAttribute(pin.port->GetAttributes(), "#", number)) {
    std::string value = GetAttributeValue(*number);
    if (!value.empty()) return value;
  }
  return std::to_string(pin.pinId);
}

void CImporter::IndexPagePins(const CPage& page, int pageNumber, const std::string& diagramName) {
  // The key holds only net and joint id, not the page, so entries of the page before must go or
  // they would mix with this page's.
  pinIndex_.clear();
  const std::string primary = source_.GetPrimaryLibraryName();
  for (const auto& instance : page.GetInstances()) {
    const I_line& r = *instance->GetLine();
    // An instance without a known symbol adds no pins here. If it is an element, ImportElement
    // throws for it later.
    const CSymbol* symbol = FindSymbol(r.library, r.symbol, r.symbolNumber);
    if (!symbol) continue;
    for (const auto& pin : instance->GetConnectedPins()) {
      const C_line& c = *pin->GetLine();
      const CPort* port = symbol->FindPort(c.pinId);
      // The pin id is looked up in the symbol, so an id the symbol lacks loses its connection with
      // a warning while the other pins of the instance are still indexed. The entries hold plain
      // pointers to the instance and the port, so page and source symbols must outlive the index.
      if (!port) {
        std::cerr << "Warning: pin " << c.pinId << " of " << ShownDesignator(*instance, pageNumber) << " on sheet "
                  << pageNumber << " of " << diagramName << " is no pin of its symbol " << r.symbol << "; its connection is not imported\n";
        continue;
      }
      // Several pins may meet at one joint: each keeps its connection.
      pinIndex_[{c.netId, c.jointId}].push_back(PinConnection{GetInstanceRefdes(r, pageNumber), r.symbol,
                                                              r.library.empty() ? primary : r.library,
                                                              GetPortName(*port, r.symbolNumber, false),
                                                              instance.get(), port, c.pinId});
    }
  }
}

// Keeps the order of the source page. The box is the page's bounding box and serves ImportElement
// only, to recognise pages that lie wholly below the x axis.
void CImporter::ImportInstances(edif::CPage& target, const CPage& page, const std::string& libraryName,
                                const std::string& diagramName, const ITrans& translator, int pageNumber,
                                const cpp::CBox& box) {
  for (const auto& instance : page.GetInstances()) {
    if (IsBuiltinPortType(instance->GetLine()->GetSymbolName())) {
      // A designator filter keeps elements only.
      if (designatorFilter_.empty()) ImportConnector(target, *instance, translator, pageNumber);
    } else {
      ImportElement(target, *instance, libraryName, diagramName, translator, pageNumber, box);
    }
  }
}

// The owner must already have its item id. The text comes back unplaced, and the caller hands it
// to the page.
std::unique_ptr<edif::CText> CImporter::MakeOwnedLabelText(const CLabel& label, const ITrans& translator,
                                                           edif::HITEM owner) const {
  // The export finds the name label of an instance or connector among its
  // owner's property texts.
  auto text = MakeLabelText(label, translator, settings_.keepBusBrackets);
  text->SetType(edif::IText::kProperty);
  text->SetOwnerId(owner);
  return text;
}

// With no filter set every instance passes, and a symbol named like a diagram already begun passes
// under any filter. Otherwise the designator comes from the index if it records one, then from the
// instance's REFDES. The symbol's own REFDES counts only when there is no index and the instance
// has none. Case is ignored: filter "u5" accepts "U5".
bool CImporter::PassesInstanceFilter(const edif::CSymbol& symbol, const CInstance& instance) const {
  if (importedDiagrams_.count(symbol.NameGet()) != 0 || designatorFilter_.empty()) return true;
  std::string designator = edif::get_attribute(symbol.GetAttributes(), "REFDES", edif::CAttribute::kOwnerFormat);
  std::string recorded;
  if (wirIndex_) designator = recorded = wirIndex_->FindDesignator(symbol.NameGet());
  std::shared_ptr<CAttribute> refdes;
  if (recorded.empty() && FindAttribute(instance.GetAttributes(), "REFDES", refdes))
    designator = GetAttributeValue(*refdes);
  return cpp::EqualNoCase(designatorFilter_, designator);
}

void CImporter::ImportElement(edif::CPage& target, const CInstance& instance, const std::string& libraryName,
                              const std::string& diagramName, const ITrans& translator, int pageNumber, const cpp::CBox& box) {
  const I_line& r = *instance.GetLine();
  // The target is searched under the library given by the caller when the record names none,
  // whereas FindSymbol gets the record's empty name as it is and resolves it by its own rules.
  const std::string library = r.library.empty() ? libraryName : r.library;
  const std::string name = NumberedSymbolName(r.symbol, r.symbolNumber);
  const CSymbol* source = FindSymbol(r.library, r.symbol, r.symbolNumber);
  edif::CSymbol* symbol = nullptr;
  edif::CView* view = nullptr;
  edif::CCell* cell = nullptr;
  edif::CLibrary* found = nullptr;
  // Symbol, view and cell are all asked for by the same numbered name because WrapSymbol gives all
  // three that name. On success the four pointers are filled.
  const bool inTarget =
      edif::find_symbol(target_, edif::CSymbolRef(name, name, name, library), symbol, view, cell, found);
  // An instance whose symbol cannot be found would be dropped from the
  // document, and the next export would delete it from the sheet.
  if (!source || !inTarget)
    throw std::runtime_error("instance " + ShownDesignator(instance, pageNumber) + " on sheet " +
                             std::to_string(pageNumber) + " of " + diagramName + " places symbol " +
                             r.GetSymbolName() + ", which the project does not hold\n");
  // The filter comes after the check above, so an unknown symbol stops the import even if its
  // instance would have been filtered out.
  if (!PassesInstanceFilter(*symbol, instance)) return;

  auto made = std::make_unique<edif::CElem>(*symbol);
  made->SetLibrary(found->GetName());
  made->SetView(view->GetName());
  made->SetCell(cell->GetName());
  made->SetSymbolName(symbol->NameGet());
  // Border symbols are recognised by the source header, and the mark lets later steps tell them
  // from ordinary elements without it.
  if (IsBorderSymbol(source->GetHeader()))
    made->GetAttributes().insertAttribute(
        edif::CAttribute("PFD_SK_BORDER", "1", edif::CAttribute::kOwnerInternal, 0, false, 0));
  // Mirroring and angle must be set before the origin, because the placement below is worked out
  // from the element as it stands.
  made->SetMirrorY(IsMirroredOrientation(r.orientation));
  made->SetAngle(SkOrientationToAngle(r.orientation));
  // This designator comes from the instance record, not from a REFDES attribute. That attribute is
  // imported further down.
  const std::string designator = GetInstanceRefdes(r, pageNumber);
  made->SetDesignator(designator, false);
  made->SetReference(designator);
  // True for a generated symbol on a page whose box touches the x axis from below: y from -500 to
  // 0 qualifies, -500 to 10 does not. Such an element takes the translated point as its origin,
  // without the placement.
  const bool generatedOnAxis = symbol->GetAttributes().existAttribute("PFD_GENERATED", edif::CAttribute::kOwnerSystem) &&
                               box.GetMinY() < 0 && box.GetMaxY() == 0;
  // The element stands where the export's placement puts its instance: the
  // two directions share one reckoning, in the model's units, so that a
  // symbol file of either resolution stays in place through any number of trips.
  const cpp::CPoint position = translator.TranslatePoint(cpp::CPoint(r.x, r.y));
  made->SetOrigin(generatedOnAxis ? position : CElementPlacement(*symbol, *made).GetOriginFor(position));
  // The page owns the element from here on and `made` is empty, so the code below goes through
  // this reference. Texts and attributes need the id assigned here as their owner.
  auto& element = static_cast<edif::CElem&>(AssignNewItemId(target, std::move(made)));
  const edif::HITEM id = element.GetId();

  // Goes from the record's pin id to the source port, to the port name, to the element's pin of
  // that name. If a link of this chain is missing, the attributes of that pin are skipped
  // silently.
  auto pinAttributes = [&](int pinId, const AttributeList& attributes) {
    const CPort* port = source->FindPort(pinId);
    if (!port) return;
    const std::string pinName = GetPortName(*port, r.symbolNumber, false);
    if (edif::CInstancePort* instancePort = element.findPortInstance(pinName))
      ImportAttributes({instancePort->GetAttributes(), target}, attributes, translator, id, pinName);
  };
  for (const auto& pin : instance.GetUnconnectedPins()) pinAttributes(pin->GetLine()->pinId, pin->GetAttributes());
  for (const auto& pin : instance.GetConnectedPins()) pinAttributes(pin->GetLine()->pinId, pin->GetAttributes());
  // The empty pin name marks these as attributes of the element itself rather than of one of its
  // pins.
  ImportAttributes({element.GetAttributes(), target}, instance.GetAttributes(), translator, id, "");

  // The PCB data file's designator of the symbol replaces the instance's.
  if (wirIndex_) {
    // Has to follow the attribute import above, which may bring in a REFDES of its own. The old
    // value is erased before the new one is inserted, so the two cannot stand side by side. An
    // empty record leaves the instance's value alone.
    const std::string recorded = wirIndex_->FindDesignator(symbol->NameGet());
    if (!recorded.empty()) {
      element.GetAttributes().eraseAttribute("REFDES", edif::CAttribute::kOwnerFormat);
      element.GetAttributes().insertAttribute(
          edif::CAttribute("REFDES", recorded, edif::CAttribute::kOwnerFormat, 0, false, 0));
    }
  }

  // A hidden label gives the element neither a text nor an instance name, unlike the label of a
  // connector.
  if (const CLabel* label = instance.GetLabel(); label && label->GetLine()->textVisibility == 1) {
    TakeNewItem(target, MakeOwnedLabelText(*label, translator, id));
    element.SetInstanceName(label->GetLine()->text);
  }

  // The table starts with the numbers the symbol already has, and the "#" values of this instance
  // are then applied on top. A pin without a value passes an empty string.
  CPinNumberTable table;
  ReadPinNumberAttributes(*symbol, table);
  auto applyNumbers = [&](int pinId, const AttributeList& attributes) {
    if (const CPort* port = source->FindPort(pinId))
      ApplyPinNumbers(GetPortName(*port, r.symbolNumber, false), PinHashValue(attributes), table);
  };
  for (const auto& pin : instance.GetConnectedPins()) applyNumbers(pin->GetLine()->pinId, pin->GetAttributes());
  for (const auto& pin : instance.GetUnconnectedPins()) applyNumbers(pin->GetLine()->pinId, pin->GetAttributes());
  // The element is written first, while the symbol still holds its numbers from before this
  // instance. The symbol is updated afterwards, so the next instance placing it starts from the
  // combined table.
  WritePinNumberAttributesTo(table, *symbol, element.GetAttributes());
  WritePinNumberAttributes(table, *symbol);
  UpdateDesignators(table, *symbol);
}

// Needs no symbol from either document: the tables supply template, angle and offset, so an
// unknown port symbol does not throw here as an unknown element does.
void CImporter::ImportConnector(edif::CPage& target, const CInstance& instance, const ITrans& translator,
                                int pageNumber) {
  const I_line& r = *instance.GetLine();
  // Added to the page first, because the label text and the attributes below need its id as owner.
  auto& connector =
      static_cast<edif::COffPageConnector&>(AssignNewItemId(target, std::make_unique<edif::COffPageConnector>()));
  const edif::HITEM id = connector.GetId();
  const std::string templateName = LookupIoPortSymbol(r.GetSymbolName());
  connector.SetTemplate(templateName);
  // The unadjusted angle is kept in a variable because the offset further down is turned by it,
  // not by the angle adjusted for the template.
  const int angle = SkOrientationToAngle(r.orientation);
  connector.SetAngle(PortSymbolAngle(templateName, angle));
  // A connector's label is its name, its connectivity across pages: a hidden
  // one (as the export writes a name without a text of its own) names the
  // connector as well, without a text.
  if (const CLabel* label = instance.GetLabel()) {
    // Only the port name is changed to upper case. The visible text is made from the label itself.
    connector.SetPortName(cpp::ToUpper(ConvertBusBrackets(label->GetLine()->text, "<>")));
    if (label->GetLine()->textVisibility == 1) TakeNewItem(target, MakeOwnedLabelText(*label, translator, id));
  }
  // The template's offset is turned about the origin to follow the connector, then added to the
  // record's position. The sum is made in long long and clamped, since a coordinate near the limit
  // of int would overflow.
  const cpp::CPoint offset = RotatePoint(cpp::CPoint(0, 0), LookupPortSymbolOffset(templateName), MirrorAngle(angle));
  connector.SetOrigin(translator.TranslatePoint(cpp::CPoint(ClampCoordinate(static_cast<long long>(r.x) + offset.x),
                                                            ClampCoordinate(static_cast<long long>(r.y) + offset.y))));
  connector.SetView(templateName);
  // The fixed library name is used whatever library the instance record gives.
  connector.SetLibrary(kConnectorLibrary);
  connector.SetReference(GetInstanceRefdes(r, pageNumber));
  ImportAttributes({connector.GetAttributes(), target}, instance.GetAttributes(), translator, id, "");
  // A connector has one set of pin attributes, so those of all its pins, connected or not, are
  // gathered there without looking at the pin id.
  for (const auto& pin : instance.GetUnconnectedPins())
    ImportAttributes({connector.GetInstancePinAttributes(), target}, pin->GetAttributes(), translator, id, "");
  for (const auto& pin : instance.GetConnectedPins())
    ImportAttributes({connector.GetInstancePinAttributes(), target}, pin->GetAttributes(), translator, id, "");
}

}  // namespace sk
