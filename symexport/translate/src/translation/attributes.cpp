// Attributes and their labels exported as A and U records.
#include "translate/attributes.h"

#include "app/export_config.h"
#include "cpp/strings.h"
#include "edif/helpers.h"
#include "sk/tables.h"
#include "translate/graphics.h"

namespace sk {

namespace {

// Both record types take the same arguments; any kind other than kItem becomes a U_line.
std::shared_ptr<CAttribute> NewAttribute(AttributeKind kind, int x, int y, int size, int orientation, int origin,
                                         int visibility, std::string text) {
  std::shared_ptr<Attr> line;
  if (kind == AttributeKind::kItem)
    line = std::make_shared<A_line>(x, y, size, orientation, origin, visibility, std::move(text));
  else
    line = std::make_shared<U_line>(x, y, size, orientation, origin, visibility, std::move(text));
  return std::make_shared<CAttribute>(std::move(line));
}

// Builds name=value for one display. The caseKept names affect the value only; the name still
// follows the case setting.
std::string RecordText(const edif::CAttribute& attribute, std::size_t display, const CaseKeptNames& caseKept) {
  return ToExportName(attribute.GetName()) + "=" +
         ToExportValue(attribute.GetName(), attribute.GetValue(display), caseKept);
}

}  // namespace

// Indexes the property texts of variant 0 by owner, then by their string. A second text with the
// same owner and string replaces the first. The map holds plain pointers into the visited items,
// so those must outlive it.
void CLabelVisitor::visitText(const edif::CItem& item, const edif::IText&) {
  const auto* text = dynamic_cast<const edif::CText*>(&item);
  if (!text || text->GetType() != edif::IText::kProperty || text->GetVariantNumber() != 0) return;
  (*map_)[text->GetOwnerId()][text->GetText()] = text;
}

// Null means the owner has no labels, which ExportAttributes accepts as its labels argument.
const OwnerLabels* FindLabels(const LabelMap& map, edif::HITEM owner) {
  auto found = map.find(owner);
  return found == map.end() ? nullptr : &found->second;
}

// Labels of all pins of an owner share one inner map, so those of a single pin are filtered out by
// pin name. The keys stay unchanged, so the result works in the same lookups; no match gives an
// empty map.
OwnerLabels FindPinLabels(const LabelMap& map, edif::HITEM owner, const std::string& pinName) {
  OwnerLabels labels;
  if (const OwnerLabels* all = FindLabels(map, owner))
    for (const auto& [string, text] : *all)
      if (text->GetPinName() == pinName) labels.emplace(string, text);
  return labels;
}

std::string ToExportName(const std::string& name) {
  return CExportConfig::Instance().IsCaseSensitive() ? name : cpp::ToUpper(name);
}

// The name is looked up in caseKept as given, before any upper-casing, so callers must pass the
// original name and not the result of ToExportName.
std::string ToExportValue(const std::string& name, const std::string& value, const CaseKeptNames& caseKept) {
  if (CExportConfig::Instance().IsCaseSensitive() || caseKept.count(name) != 0) return value;
  return cpp::ToUpper(value);
}

bool IsExportedOwner(const edif::CAttribute& attribute) {
  return attribute.GetOwner() == edif::CAttribute::kOwnerSystem || attribute.GetOwner() == edif::CAttribute::kOwnerFormat;
}

// Writes one record per display of each exported attribute, so an attribute without displays
// writes none. Each display is placed separately: with two displays and a label for the second
// only, the first goes to defaultPoint and the second to its label.
void ExportAttributes(const edif::CItemsContainer& container, const edif::CAttributes& attributes,
                      const CaseKeptNames& caseKept, const ITrans& trans, const cpp::CPoint& defaultPoint,
                      const OwnerLabels* labels, AttributeList& target, AttributeKind kind) {
  for (const edif::CAttribute& attribute : attributes) {
    if (!IsExportedOwner(attribute)) continue;
    for (std::size_t i = 0; i < attribute.GetDisplayCount(); ++i) {
      const edif::CText* label = nullptr;
      if (labels) {
        // The key must match the label's own text, which is what CLabelVisitor stored it under,
        // and includes the display index.
        auto found = labels->find(edif::prepare_attribute_label(attribute.GetName(), static_cast<int>(i)));
        if (found != labels->end()) label = found->second;
      }
      if (label)
        ExportPlacedAttribute(container, attribute, i, caseKept, trans, *label, target, kind);
      else
        ExportUnplacedAttribute(attribute, i, caseKept, defaultPoint, trans, target, kind);
    }
  }
}

// Exports a single display as an item attribute. Unlike the loops over whole attribute lists, it
// does not check IsExportedOwner, so that choice is left to the caller. A null label selects
// defaultPoint.
void ExportAttributeDisplay(const edif::CItemsContainer& container, const edif::CAttribute& attribute,
                            const CaseKeptNames& caseKept, const ITrans& trans, const edif::CText* label,
                            const cpp::CPoint& defaultPoint, std::size_t display, AttributeList& target) {
  if (label)
    ExportPlacedAttribute(container, attribute, display, caseKept, trans, *label, target, AttributeKind::kItem);
  else
    ExportUnplacedAttribute(attribute, display, caseKept, defaultPoint, trans, target, AttributeKind::kItem);
}

// Applies the same owner filter as ExportAttributes but looks up no labels, so all the records
// land on the one point.
void ExportUnplacedAttributes(const edif::CAttributes& attributes, const CaseKeptNames& caseKept,
                              const cpp::CPoint& point, const ITrans& trans, AttributeList& target) {
  for (const edif::CAttribute& attribute : attributes) {
    if (!IsExportedOwner(attribute)) continue;
    for (std::size_t i = 0; i < attribute.GetDisplayCount(); ++i)
      ExportUnplacedAttribute(attribute, i, caseKept, point, trans, target, AttributeKind::kItem);
  }
}

// Position, size, angle and justification come from the label, while the text and visibility come
// from the attribute's given display.
void ExportPlacedAttribute(const edif::CItemsContainer& container, const edif::CAttribute& attribute,
                           std::size_t display, const CaseKeptNames& caseKept, const ITrans& trans,
                           const edif::CText& label, AttributeList& target, AttributeKind kind) {
  const cpp::CPoint at = trans.TranslatePoint(label.GetOrigin());
  // A label without a font is sized as the label maker sizes one.
  const int size = trans.ScaleSize(label.GetFont() ? label.GetFont()->GetSize() : 12);
  auto record = NewAttribute(
      kind, at.x, at.y, size, ToSkOrientation(label.GetAngle(), false),
      ToSkOrigin(static_cast<unsigned>(label.GetJustification()), static_cast<unsigned>(label.GetJustification2())),
      ToSkVisibility(attribute.GetVisibility(display)), RecordText(attribute, display, caseKept));
  // Font style and text variants are derived from the label, so only placed attributes get them
  // here.
  record->SetFontStyle(MakeFontStyle(label));
  record->SetVariants(MakeTextVariants(container, trans, label));
  target.push_back(std::move(record));
}

// With no label to copy from, size, orientation, origin and visibility are fixed; the attribute's
// own visibility is not consulted. The point is still translated and the size scaled through
// trans, as for placed attributes.
void ExportUnplacedAttribute(const edif::CAttribute& attribute, std::size_t display, const CaseKeptNames& caseKept,
                             const cpp::CPoint& point, const ITrans& trans, AttributeList& target,
                             AttributeKind kind) {
  const cpp::CPoint at = trans.TranslatePoint(point);
  target.push_back(NewAttribute(kind, at.x, at.y, trans.ScaleSize(10), 0, 1, ToSkVisibility(0),
                                RecordText(attribute, display, caseKept)));
}

}  // namespace sk
