#pragma once
// Attributes of the symbol model as A records (of an item: a pin, an
// instance, an instance pin, a wire) and U records (of a symbol or sheet as a
// whole). Every display of an exported attribute (owner 0 or 2) becomes one
// record, placed by its label text when the container holds one and hidden at
// a default point otherwise. Names and values are upper-cased unless the
// run's export settings keep case; the values of case-kept names keep theirs.
#include <set>
#include <string>
#include <unordered_map>

#include "edif/sheet.h"
#include "sk/items.h"
#include "sk/translators.h"

namespace sk {

// The label texts of one owner by label string, and of a symbol or page by
// owner id (0: the container itself). The texts are not owned.
using OwnerLabels = std::unordered_map<std::string, const edif::CText*>;
using LabelMap = std::unordered_map<edif::HITEM, OwnerLabels>;
using CaseKeptNames = std::set<std::string>;

// Which record an attribute becomes.
enum class AttributeKind { kItem, kWhole };  // A, U

// Fills the map with the container's attribute labels: texts of type 5 and
// variant 0; of one owner and string the last visited wins.
class CLabelVisitor : public edif::CConstItemVisitor {
 public:
  explicit CLabelVisitor(LabelMap* map) : map_(map) {}
  ~CLabelVisitor() override = default;
  void visitText(const edif::CItem& item, const edif::IText& face) override;
  void visitOther(const edif::CItem&, int) override {}

 private:
  LabelMap* map_;
};

class CDiagramLabelVisitor : public edif::CConstDiagramItemVisitor {
 public:
  explicit CDiagramLabelVisitor(LabelMap* map) : labels_(map) {}
  ~CDiagramLabelVisitor() override = default;
  void visitText(const edif::CItem& item, const edif::IText& face) override { labels_.visitText(item, face); }
  void visitOther(const edif::CItem&, int) override {}

 private:
  CLabelVisitor labels_;
};

// The labels of the owner; null when it has none.
const OwnerLabels* FindLabels(const LabelMap& map, edif::HITEM owner);
// Those labels of the owner whose text belongs to the named pin.
OwnerLabels FindPinLabels(const LabelMap& map, edif::HITEM owner, const std::string& pinName);

std::string ToExportName(const std::string& name);
std::string ToExportValue(const std::string& name, const std::string& value, const CaseKeptNames& caseKept);
// Owners 0 and 2 are exported.
bool IsExportedOwner(const edif::CAttribute& attribute);

// Every display of every exported attribute; `container` holds the label texts.
void ExportAttributes(const edif::CItemsContainer& container, const edif::CAttributes& attributes,
                      const CaseKeptNames& caseKept, const ITrans& trans, const cpp::CPoint& defaultPoint,
                      const OwnerLabels* labels, AttributeList& target, AttributeKind kind);
// One display as an A record: placed by the label when one is given.
void ExportAttributeDisplay(const edif::CItemsContainer& container, const edif::CAttribute& attribute,
                            const CaseKeptNames& caseKept, const ITrans& trans, const edif::CText* label,
                            const cpp::CPoint& defaultPoint, std::size_t display, AttributeList& target);
// Every display of every exported attribute hidden at the point, as A records.
void ExportUnplacedAttributes(const edif::CAttributes& attributes, const CaseKeptNames& caseKept,
                              const cpp::CPoint& point, const ITrans& trans, AttributeList& target);
void ExportPlacedAttribute(const edif::CItemsContainer& container, const edif::CAttribute& attribute,
                           std::size_t display, const CaseKeptNames& caseKept, const ITrans& trans,
                           const edif::CText& label, AttributeList& target, AttributeKind kind);
// Hidden at the point, size 10, orientation 0, origin 1.
void ExportUnplacedAttribute(const edif::CAttribute& attribute, std::size_t display, const CaseKeptNames& caseKept,
                             const cpp::CPoint& point, const ITrans& trans, AttributeList& target,
                             AttributeKind kind);

}  // namespace sk
