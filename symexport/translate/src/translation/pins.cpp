// Pins exported as ports with their labels, attributes and graphics.
#include "translate/pins.h"

#include "app/export_config.h"
#include "cpp/strings.h"
#include "edif/helpers.h"
#include "sk/tables.h"
#include "translate/bus_names.h"

namespace sk {

namespace {

// The attached texts of a pin (ids that name no text are skipped), main texts only.
template <class Wanted>
const edif::CText* FindAttachedText(const edif::CSymbol& symbol, const edif::CPort& pin, Wanted wanted) {
  // The first match in the order of GetAttachedTexts wins. A null result is a normal answer: the
  // callers hand it on, and the element is then written hidden at the pin's connection.
  for (edif::HITEM id : pin.GetAttachedTexts()) {
    const auto* text = dynamic_cast<const edif::CText*>(symbol.getItem(id));
    if (text && text->GetVariantNumber() == 0 && wanted(*text)) return text;
  }
  return nullptr;
}

const edif::CText* NameLabel(const edif::CSymbol& symbol, const edif::CPort& pin) {
  return FindAttachedText(symbol, pin, [](const edif::CText& t) { return t.GetType() == edif::IText::kPinLabel; });
}

// Matches on the property name read from the text, ignoring case. Pin labels are ruled out first,
// so a pin whose name happens to read like an attribute is not taken for that attribute's text.
const edif::CText* PropertyText(const edif::CSymbol& symbol, const edif::CPort& pin, const std::string& name) {
  return FindAttachedText(symbol, pin, [&](const edif::CText& t) {
    return t.GetType() != edif::IText::kPinLabel &&
           cpp::EqualNoCase(edif::get_text_property_name(t.GetType(), t.GetText()), name);
  });
}

// Stricter than PropertyText: the name must match in case too, and the display number in the label
// must equal the wanted one, so that two displays of one attribute find separate texts.
const edif::CText* DisplayText(const edif::CSymbol& symbol, const edif::CPort& pin, const std::string& name,
                               std::size_t display) {
  return FindAttachedText(symbol, pin, [&](const edif::CText& t) {
    if (t.GetType() == edif::IText::kPinLabel) return false;
    std::string labelName;
    int labelDisplay = 0;
    edif::parse_attribute_label(t.GetText(), labelName, labelDisplay);
    return labelName == name && labelDisplay == static_cast<int>(display);
  });
}

}  // namespace

// Only the exact values 90, 180 and 270 turn the direction; 0 and anything else go right. Up is
// positive here: (10, 20) with length 30 gives (10, 50) at 90 and (-20, 20) at 180.
cpp::CPoint PointAlong(const cpp::CPoint& point, int length, int angle) {
  switch (angle) {
    case 90: return cpp::CPoint(point.x, point.y + length);
    case 180: return cpp::CPoint(point.x - length, point.y);
    case 270: return cpp::CPoint(point.x, point.y - length);
    default: return cpp::CPoint(point.x + length, point.y);
  }
}

void CPinVisitor::visitPort(const edif::CItem& item, const edif::IPort&) {
  const auto* pin = dynamic_cast<const edif::CPort*>(&item);
  if (!pin || pin->GetLength() == 0) return;
  const cpp::CPoint o(0, 0);
  const cpp::CPoint along = PointAlong(o, pin->GetLength(), pin->GetAngle());
  // Absolute segments run from the pin's connection in symbol coordinates. Otherwise the
  // connection counts as (0, 0), and both the unturned and the turned line are recorded: length 20
  // at angle 90 gives (0, 0)-(20, 0) and (0, 0)-(0, 20).
  if (absolute_) {
    lines_->insert(MakeSegment(pin->GetConnection(), pin->GetConnection() + along));
  } else {
    lines_->insert(MakeSegment(o, cpp::CPoint(pin->GetLength(), 0)));
    lines_->insert(MakeSegment(o, along));
  }
}

void CPortVisitor::visitPort(const edif::CItem& item, const edif::IPort& face) {
  pins_->emplace(face.GetName(), item.GetId());
}

// The inner end is computed in symbol coordinates and only then translated, so scaling or flipping
// by trans acts on both ends alike. The side comes from the untranslated angle.
P_line MakePinLine(const edif::CPort& pin, const edif::CSymbol& symbol, const ITrans& trans, const CIdTrans& ids,
                   bool singleSymbol) {
  const cpp::CPoint boundary = trans.TranslatePoint(pin.GetConnection());
  const cpp::CPoint interior = trans.TranslatePoint(PointAlong(pin.GetConnection(), pin.GetLength(), pin.GetAngle()));
  const int id = singleSymbol ? pin.GetId() : ids.GetId(symbol, static_cast<const edif::IPort&>(pin));
  return P_line(id, boundary.x, boundary.y, interior.x, interior.y, 0, ToSkPinSide(pin.GetAngle()),
                pin.IsLabelSense() ? 1 : 0);
}

// Brackets are unified to square ones, so A<3> becomes A[3], unless symedit symbols are being
// saved. This comes before ToExportName, which gets the final notation.
std::string ExportPinName(const edif::IPort& pin) {
  std::string name = pin.GetName();
  if (!CExportConfig::Instance().IsSaveSymeditSymbol()) name = ConvertBusBrackets(name, "[]");
  return ToExportName(name);
}

// Returns null for an internal name, which leaves the port without a label. The internal check
// needs the name without its tilde, while negation is read from the name that still has it.
std::shared_ptr<CLabel> MakePinLabel(const edif::CSymbol& symbol, const edif::CPort& pin, const edif::CText* text,
                                     const ITrans& trans) {
  const std::string name = ExportPinName(pin);
  const std::string bare = cpp::RemoveLeadingTilde(name);
  if (edif::is_sk_internal_name(bare)) return nullptr;
  const bool negated = IsNegatedName(name);
  return text ? MakeLabel(symbol, bare, *text, trans, negated, false)
              : MakeHiddenLabel(bare, pin.GetConnection(), trans, negated, false);
}

// A name shorter than four characters is compared as it is, so "PFD" does not match and an empty
// name is no error. The comparison keeps case.
bool IsPfdAttributeName(const std::string& name) {
  return name.compare(0, 4, "PFD_") == 0 || name == "#" || name == "PINTYPE" || name == "DIFF_PAIR";
}

void CExportPortVisitor::visitPort(const edif::CItem& item, const edif::IPort&) {
  const auto* pin = dynamic_cast<const edif::CPort*>(&item);
  if (!pin) return;
  auto port = std::make_shared<CPort>(std::make_shared<P_line>(MakePinLine(*pin, symbol_, trans_, ids_, singleSymbol_)));
  port->SetGraphStyle(MakeGraphStyle(pin->Graphics()));
  ExportLabelAndAttributes(*pin, *port);
  // The pin's own graphics go to the symbol's figures, not to the port, through a translator built
  // from the pin's connection and angle on top of trans_. Single symbol export skips them here.
  if (!singleSymbol_) {
    const CPortTranslator placed(trans_, pin->GetConnection(), pin->GetAngle());
    ExportGraphics(pin->Items(), pinLines_, placed, target_.GetFigures());
  }
  target_.AddPort(std::move(port));
}

// A single symbol writes every display of an exported attribute, each placed by its own text.
// Otherwise only display 0 is written, and its text is found by property name.
void CExportPortVisitor::ExportLabelAndAttributes(const edif::CPort& pin, CPort& port) const {
  const cpp::CPoint origin = pin.GetConnection();
  if (singleSymbol_) {
    port.SetLabel(MakePinLabel(symbol_, pin, NameLabel(symbol_, pin), trans_));
    for (const edif::CAttribute& attribute : pin.GetAttributes()) {
      if (!IsExportedOwner(attribute)) continue;
      for (std::size_t i = 0; i < attribute.GetDisplayCount(); ++i)
        ExportAttributeDisplay(symbol_, attribute, caseKept_, trans_, DisplayText(symbol_, pin, attribute.GetName(), i),
                               origin, i, port.GetAttributes());
    }
    return;
  }
  const std::string labelType = edif::get_attribute(pin.GetAttributes(), "PFD_LABELTYPE", edif::CAttribute::kOwnerSystem);
  // When the number serves as the label, neither "#" nor "PFD_PINNUMBER" takes the pin number
  // branch below, and the "PFD_PINNUMBER" attribute sets the label instead.
  const bool numberIsLabel = labelType == "PFD_PINNUMBER";
  // The pin number is placed by its "PFD_PINNUMBER" text: "#" on a PCB
  // symbol, "PFD_PINNUMBER" on others, and "#" on a symbol whose pin has no
  // "PFD_PINNUMBER" (as the import makes it).
  bool hasPinNumber = false;
  // This needs a full pass of its own, because "#" may come before "PFD_PINNUMBER" in the list and
  // its treatment depends on whether the other exists.
  for (const edif::CAttribute& attribute : pin.GetAttributes())
    hasPinNumber = hasPinNumber || (IsExportedOwner(attribute) && attribute.GetName() == "PFD_PINNUMBER");
  const bool numberByHash = symbol_.IsPCB() || !hasPinNumber;
  bool labelled = false;
  for (const edif::CAttribute& original : pin.GetAttributes()) {
    if (!IsExportedOwner(original)) continue;
    // A copy, since the visibility may be changed below for the export while the pin itself must
    // stay as it is.
    edif::CAttribute attribute = original;
    const std::string& name = attribute.GetName();
    const edif::CText* text = nullptr;
    // With both attributes present, a PCB symbol places "#" and another symbol places
    // "PFD_PINNUMBER"; the one left over keeps a null text and is written hidden.
    const bool pinNumber = !numberIsLabel && ((name == "#" && numberByHash) || (name == "PFD_PINNUMBER" && !symbol_.IsPCB()));
    if (!numberIsLabel && (name == "#" || name == "PFD_PINNUMBER")) {
      if (pinNumber) {
        text = PropertyText(symbol_, pin, "PFD_PINNUMBER");
        // A hidden number placed by a text the symbol shows is shown. One the
        // import made keeps the visibility of its file: its text is hidden
        // when the file hid it.
        const bool imported = name == "#" && !symbol_.IsPCB();
        if (text && text->IsVisible() && !imported &&
            attribute.GetVisibility(std::size_t{0}) == edif::CAttribute::kVisibilityNone)
          attribute.SetVisibility(std::size_t{0}, edif::CAttribute::kVisibilityName);
      }
    } else if (cpp::EqualNoCase(name, labelType)) {
      // The label shows the pin's name, not this attribute's value. The attribute is still written
      // below, but with a null text, so it stays hidden.
      port.SetLabel(MakePinLabel(symbol_, pin, NameLabel(symbol_, pin), trans_));
      labelled = true;
    } else {
      text = PropertyText(symbol_, pin, name);
    }
    ExportAttributeDisplay(symbol_, attribute, caseKept_, trans_, text, origin, 0, port.GetAttributes());
  }
  // A pin's name is its connectivity: written whenever it is not an internal
  // one, hidden unless the pin shows it.
  if (!labelled) port.SetLabel(MakePinLabel(symbol_, pin, NameLabel(symbol_, pin), trans_));
}

}  // namespace sk
