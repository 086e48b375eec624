// The contents of an imported symbol: outline, native data, figures,
// attributes with the forward-to-PCB flag and the block date, pins with
// their lines, labels and attributes, the instance-name placeholder and the
// variants; afterwards the pin numbers of its ports.
#include <iostream>

#include <boost/regex.hpp>

#include "app/pin_numbers.h"
#include "cpp/strings.h"
#include "edif/helpers.h"
#include "sk/editor_items.h"
#include "sk/geometry.h"
#include "sk/tables.h"
#include "translate/import_graphics.h"
#include "translate/importer.h"

namespace sk {

namespace {

// Fills a model symbol from a parsed one. BuildSymbol runs the steps in a fixed order, since later
// ones read what earlier ones left: the attributes need the block type from the header, the block
// date replaces an imported one, and the variants are gathered once all texts exist. CPinImport
// takes the ports one by one and remembers across them whether a side had to be changed.
// WriteSymbolPinNumbers is a separate step for after the build. The lookup and date helpers at the
// end do not change the symbol.
constexpr int kSheetSizeWithoutRecord = 10;
// Kind and shape are the same for each imported pin, whatever its record holds.
constexpr int kImportedPinKind = 1;
constexpr int kImportedPinShape = 3;
const char* const kBlockDate = "$$Internal___BlkDate";
const char* const kNamePlaceholder = "NAME_PLACEHOLDER";
const char* const kSideWarning =
    "Warning: The side orientation flag of one or more pins was changed due to a conflict with the actual pin "
    "location.";

// 7 gives "07" and 12 gives "12". A negative value is written as it is, without padding.
std::string AtLeastTwoDigits(int value) { return (value >= 0 && value < 10 ? "0" : "") + std::to_string(value); }

// The model keeps a pin's type as its direction code (-1 for none or unknown).
int PinTypeCode(const std::string& pinType) {
  // The direction lookup reads an attribute list, so the type is wrapped in a throwaway list with
  // a single PINTYPE entry.
  edif::CAttributes one;
  one.insertAttribute(edif::CAttribute("PINTYPE", pinType, edif::CAttribute::kOwnerFormat, 0, false, 0));
  return edif::get_port_direction(one);
}

// The first "PINTYPE" value of a pin's attribute records; "" without one.
std::string PinTypeText(const CPort& port) {
  // The first PINTYPE record decides even if its value is empty, whereas FindSkAttributeValue
  // would go on to the next one.
  for (const auto& attribute : port.GetAttributes())
    if (SplitAttrName(attribute->GetLine()->text) == "PINTYPE") return SplitAttrValue(attribute->GetLine()->text);
  return {};
}

// Whether the interior point lies where the pin's side puts it: `length`
// from the boundary point toward the side (computed wide: file coordinates
// may lie anywhere in the range of int).
bool MatchesSide(const cpp::CPoint& boundary, const cpp::CPoint& interior, int side, int length) {
  // Side 0 expects the interior at smaller y, 1 at larger y, 3 at smaller x, and any other value
  // at larger x. With side 0, boundary (0,10), interior (0,0) and length 10, dy is -10 and the pin
  // matches.
  long long dx = 0, dy = 0;
  switch (side) {
    case 0: dy = -static_cast<long long>(length); break;
    case 1: dy = length; break;
    case 3: dx = -static_cast<long long>(length); break;
    default: dx = length; break;
  }
  return interior.x == boundary.x + dx && interior.y == boundary.y + dy;
}

// The pins of one symbol, in order; notes whether a pin's side had to follow its geometry.
class CPinImport {
 public:
  // Symbol, translator and settings are held by reference and must outlive this object.
  CPinImport(edif::CSymbol& symbol, const ITrans& translator, int symbolNumber, const ImportSettings& settings)
      : symbol_(symbol), translator_(translator), symbolNumber_(symbolNumber), settings_(settings) {}

  // The pin is made first because its label and attribute texts need its id. Those texts are items
  // of the symbol, and attaching them ties them to the pin.
  void Import(const CPort& port) {
    edif::CPort& pin = MakePin(port);
    AddPinLine(*port.GetLine(), pin);
    if (const CLabel* label = port.GetLabel()) AddLabel(*label, pin);
    for (edif::HITEM text :
         ImportAttributes({pin.GetAttributes(), symbol_}, port.GetAttributes(), translator_, pin.GetId(), ""))
      pin.AttachText(text);
  }
  bool SideChanged() const { return sideChanged_; }

 private:
  edif::CPort& MakePin(const CPort& port) {
    const P_line& r = *port.GetLine();
    const std::string name = GetPortName(port, symbolNumber_, settings_.keepBusBrackets);
    auto pin = edif::CreatePort(name);
    pin->SetBusRange(PinBusRange(name));
    const cpp::CPoint boundary(r.boundaryX, r.boundaryY);
    const cpp::CPoint interior(r.interiorX, r.interiorY);
    // For a pin along one axis this is its true length. A diagonal pin does not use it.
    const int length = MaxAxisDistance(boundary, interior);
    // True when exactly one coordinate agrees. A diagonal pin (none agrees) and a pin of no length
    // (both agree) are not straight, so their recorded side is taken unchecked.
    const bool straight = (boundary.x == interior.x) != (boundary.y == interior.y);
    int angle = SkPinSideToAngle(r.pinSide);
    // The drawn geometry wins over the recorded side. Side 0 with boundary (0,0) and interior
    // (0,10) expects y -10 but finds 10, so the angle becomes 270 and the change is noted.
    if (straight && !MatchesSide(boundary, interior, r.pinSide, length)) {
      angle = interior.y > boundary.y ? 270 : interior.y < boundary.y ? 90 : interior.x < boundary.x ? 180 : 0;
      sideChanged_ = true;
    }
    pin->SetAngle(angle);
    if (const CGraphStyle* style = port.GetGraphStyle()) edif::SetGraphStyle(pin->Graphics(), ImportGraphStyle(*style));
    // A pin that is not straight gets length 0, since it cannot be drawn along its own axis.
    pin->SetLength(translator_.ScaleLength(straight ? length : 0));
    // The boundary end is where nets meet the pin, so it becomes the connection point.
    pin->SetConnection(translator_.TranslatePoint(boundary));
    pin->SetPinKind(kImportedPinKind);
    pin->SetPinShape(kImportedPinShape);
    pin->SetPinId(r.pinId);
    pin->SetPinType(PinTypeCode(PinTypeText(port)));
    pin->SetLabelSense(r.labelSense == 1);
    // The pin id of the file is passed on as the item id, so that the pin can still be found by
    // the number its instances use.
    return static_cast<edif::CPort&>(AssignItemId(symbol_, std::move(pin), r.pinId, true));
  }

  // A diagonal pin draws its line in the symbol; a straight one along its own axis.
  void AddPinLine(const P_line& r, edif::CPort& pin) {
    const cpp::CPoint boundary(r.boundaryX, r.boundaryY);
    const cpp::CPoint interior(r.interiorX, r.interiorY);
    // A pin whose two ends coincide has nothing to draw.
    if (boundary == interior) return;
    if (boundary.x != interior.x && boundary.y != interior.y) {
      TakeNewItem(symbol_, edif::CreateLine({translator_.TranslatePoint(boundary), translator_.TranslatePoint(interior)}));
      return;
    }
    // Drawn in the pin's own coordinates, from its connection along x, and the pin's angle turns
    // it into place. The length was already scaled in MakePin and must not be translated again.
    TakeNewItem(pin.Items(), edif::CreateLine({cpp::CPoint(0, 0), cpp::CPoint(pin.GetLength(), 0)}));
  }

  void AddLabel(const CLabel& label, edif::CPort& pin) {
    auto made = MakePinLabelText(label, translator_, settings_.keepBusBrackets);
    // The reference is taken before the pointer is moved away, since the text is still edited
    // after the symbol owns it.
    edif::CText& text = *made;
    const edif::HITEM id = TakeNewItem(symbol_, std::move(made));
    text.SetOwnerId(pin.GetId());
    pin.AttachText(id);
    // A hidden label is kept as an invisible text instead of being dropped.
    text.SetVisible(label.GetLine()->textVisibility == 1);
    // The variants must be added before the loop below, which attaches each of them to the pin
    // like the main text.
    AddTextVariants(translator_, label.Variants(), symbol_, id, pin.GetId());
    for (const auto& [number, variant] : text.GetVariants()) pin.AttachText(variant);
  }

  edif::CSymbol& symbol_;
  const ITrans& translator_;
  int symbolNumber_;
  const ImportSettings& settings_;
  // Once set it stays set, so one warning covers all pins of the symbol.
  bool sideChanged_ = false;
};

// The symbol's attributes with their texts; "FORWARD_PCB" records set the
// forward-to-PCB bit instead of becoming attributes.
void ImportSymbolAttributes(edif::CSymbol& symbol, const ITrans& translator, const CSymbol& source) {
  edif::ISkNative& native = symbol.GetSkInterface();
  // The default depends on the block type, so BuildSymbol has to set that type before calling
  // this.
  bool forward = edif::get_default_forward_pcb(native.GetBlockType());
  AttributeList kept;
  kept.reserve(source.GetAttributes().size());
  for (const auto& attribute : source.GetAttributes()) {
    const std::string& text = attribute->GetLine()->text;
    // Each such record overrides the default and the ones before it, so the last one counts. Any
    // value except "0", even an empty one, turns forwarding on.
    if (cpp::EqualNoCase(SplitAttrName(text), "FORWARD_PCB"))
      forward = SplitAttrValue(text) != "0";
    else
      kept.push_back(attribute);
  }
  // The bit is only ever added. When forwarding is off, the flags stay as they were.
  if (forward) native.SetFlags(native.GetFlags() | edif::ISkNative::kForwardToPcb);
  ImportAttributes({symbol.GetAttributes(), symbol}, kept, translator, edif::kNoItem, "");
}

// Writes the date for both owners, after erasing what either held, so a date that came in with the
// file's attributes does not survive. It must therefore run after the attribute import.
void SetBlockDate(edif::CAttributes& attributes, const std::string& date) {
  using edif::CAttribute;
  attributes.eraseAttribute(kBlockDate, CAttribute::kOwnerUser);
  attributes.eraseAttribute(kBlockDate, CAttribute::kOwnerFormat);
  attributes.insertAttribute(CAttribute(kBlockDate, date, CAttribute::kOwnerUser, 0, false, 0));
  attributes.insertAttribute(CAttribute(kBlockDate, date, CAttribute::kOwnerFormat, 0, false, 0));
}

// The last placeholder text without owner becomes the symbol's name label.
void MarkNamePlaceholder(edif::CSymbol& symbol) {
  // Runs after figures and attributes are in place, since the search sees only texts the symbol
  // already holds. The text found is emptied and only its type changes, so position and style
  // remain. Without a match only the attribute is erased.
  symbol.GetAttributes().eraseAttribute(kNamePlaceholder, edif::CAttribute::kOwnerFormat);
  CInstanceLabelVisitor finder;
  symbol.accept(finder);
  if (edif::CText* text = finder.Found()) {
    text->SetType(static_cast<edif::IText::EType>(kSymbolLabelTextType));
    text->SetText(std::string());
  }
}

}  // namespace

// Static, so that a single symbol file can be built without an importer. The caller sets the name,
// the resolution flag and any reserved id range beforehand.
void CImporter::BuildSymbol(edif::CSymbol& symbol, const ITrans& translator, const CSymbol& source, int number,
                            const ImportSettings& settings) {
  const cpp::CBox box = GetSymbolBox(source);
  const cpp::CBox outline(translator.TranslatePoint(box.GetMax()), translator.TranslatePoint(box.GetMin()));
  symbol.OutlineSet(outline);
  symbol.SetOrigin(cpp::CPoint(0, 0));
  symbol.SetTransform(outline.GetCenter());

  // Without a header the native data keep their defaults. With one, the mere presence of the case
  // record makes the symbol case sensitive, and a missing sheet size record gives the fallback
  // value.
  if (const CHeader* header = source.GetHeader()) {
    edif::ISkNative& native = symbol.GetSkInterface();
    if (const Y_line* blockType = header->GetBlockType()) native.SetBlockType(FromSkSheetSize(blockType->blockType));
    native.SetCaseSensitive(header->GetCaseSensitive() != nullptr);
    const Z_line* sheetSize = header->GetSheetSize();
    native.SetSheetSize(sheetSize ? sheetSize->sheetSize : kSheetSizeWithoutRecord);
  }

  ConvertFigures(symbol, translator, source.GetFigures());
  ImportSymbolAttributes(symbol, translator, source);
  SetBlockDate(symbol.GetAttributes(), BlockDateText(source.GetHeader()));

  CPinImport pins(symbol, translator, number, settings);
  for (const auto& port : source.GetPorts()) pins.Import(*port);

  MarkNamePlaceholder(symbol);
  if (pins.SideChanged()) std::cout << kSideWarning << std::endl;
  // Comes last because it reads the items, including the label variants the pins have just added.
  edif::set_variants(symbol, edif::gather_variants_from_items(symbol));
}

// Collects one entry per port under its name, with an empty number for a port without a "#" value,
// and writes the whole table at once.
void CImporter::WriteSymbolPinNumbers(const CSymbol& source, int number, edif::CSymbol& symbol) {
  CPinNumberTable table;
  for (const auto& port : source.GetPorts())
    CollectPinNumbers(GetPortName(*port, number, false),
                      FindSkAttributeValue(port->GetAttributes(), "#").value_or(std::string()), table);
  WritePinNumberAttributes(table, symbol);
}

void CInstanceLabelVisitor::visitText(edif::CItem& item, edif::IText& face) {
  if (face.GetText() != kNamePlaceholder) return;  // the cheap test first: a symbol holds many texts
  auto* text = dynamic_cast<edif::CText*>(&item);
  // Each match overwrites the one before, which makes the last one count. Texts with an owner are
  // passed over, because they belong to a pin or another item.
  if (text && static_cast<int>(text->GetType()) == kPlaceholderTextType && text->GetOwnerId() == edif::kNoItem)
    found_ = text;
}

// Ignores the case of the name and passes over empty values, so an empty first record does not
// hide a filled later one. No value is returned both when the name is absent and when all its
// values are empty.
std::optional<std::string> FindSkAttributeValue(const AttributeList& attributes, const std::string& name) {
  for (const auto& attribute : attributes) {
    const std::string& text = attribute->GetLine()->text;
    if (!cpp::EqualNoCase(SplitAttrName(text), name)) continue;
    std::string value = SplitAttrValue(text);
    if (!value.empty()) return value;
  }
  return std::nullopt;
}

// Hour 9, minute 5, second 7, month 0, day 3 and year 124 give "9:05:7_1-3-24". Only minute and
// year are padded, a second of -1 is left out, and without a time stamp the text is "-".
std::string BlockDateText(const CHeader* header) {
  const R_line* stamp = header ? header->GetTimestamp() : nullptr;
  if (!stamp) return "-";
  std::string text = std::to_string(stamp->hour) + ":" + AtLeastTwoDigits(stamp->minute);
  if (stamp->second != -1) text += ":" + std::to_string(stamp->second);
  // Years from 100 on are reduced by 100, so 105 becomes 5 and is written "05", while 99 stays 99.
  const int year = stamp->year >= 100 ? stamp->year - 100 : stamp->year;
  return text + "_" + std::to_string(stamp->month + 1) + "-" + std::to_string(stamp->day) + "-" +
         AtLeastTwoDigits(year);
}

std::string PinBusRange(const std::string& name) {
  if (name.find_first_of("<([") == std::string::npos) return {};  // most pin names: no pattern match needed
  // The whole name has to match, ending with the closing bracket. "DATA[7:0]" gives "<7:0>", while
  // "D<3>" has no colon and "A[7:0]X" goes on after the bracket, so both give "". The pattern is
  // compiled once, on first use.
  static const boost::regex range("^[^<\\(\\[]+[<\\(\\[]([^:]+:[^:]+)[>\\)\\]]");
  boost::smatch match;
  return boost::regex_match(name, match, range) ? "<" + match[1].str() + ">" : std::string();
}

}  // namespace sk
