#pragma once
// Import conversions of single ASCII-format things into items of the symbol
// editor's model: the figures of a symbol or page (arcs, boxes, circles,
// polylines, free texts), texts of labels and attribute displays with their
// variants, attribute records with their display texts, and a net's colour.
// Every item made here gets a new id in the container it is handed to; the
// containers, lists and translators are borrowed for the call.
#include <memory>
#include <string>
#include <vector>

#include "edif/document.h"
#include "sk/items.h"
#include "sk/translators.h"
#include "sk/visitor.h"

namespace sk {

// Text types the import gives its texts (the model's edif::IText::EType).
enum ImportTextType : int {
  kFreeTextType = 0,
  kOwnedPinNumberTextType = 2,
  kPlaceholderTextType = 5,
  kPinLabelTextType = 6,
  kSymbolLabelTextType = 8,
};

// A coordinate computed wide, kept within the range of int.
int ClampCoordinate(long long value);
// Hands the item to the container under a new id; returns the id.
edif::HITEM TakeNewItem(edif::CItemsContainer& container, std::unique_ptr<edif::CItem> item);

// Turns the figures of one list into items of the target, in list order.
class CConvertGraphicsVisitor : public CVisitor {
 public:
  CConvertGraphicsVisitor(edif::CItemsContainer& target, const FigureList& figures, const ITrans& translator)
      : target_(target), figures_(figures), translator_(translator) {}

  // Converts every figure of the list.
  void Run();

  void Visit(a_line& item) override;
  void Visit(b_line& item) override;
  void Visit(c_line& item) override;
  void Visit(l_line& item) override;
  void Visit(CText& item) override;

 private:
  CGraphStyle* CurrentGraphStyle() const;
  void Add(std::unique_ptr<edif::CItem> item, edif::IGraphicsAttr& graphics);

  std::size_t current_ = 0;
  edif::CItemsContainer& target_;
  const FigureList& figures_;
  const ITrans& translator_;
};

void ConvertFigures(edif::CItemsContainer& target, const ITrans& translator, const FigureList& figures);

// The model's graphics style of a pin's or figure's style records: the
// |GRPHSTL record, else the Q record (width 1), else line style 0, fill
// style 3, no colour, width 1.
edif::CGraphStyle ImportGraphStyle(const CGraphStyle& style);
// The face a text of this style shows ("FONT_<n>") and its colour.
std::string StyleFontName(const IStyle& style);
cpp::CColor StyleTextColor(const IStyle& style);

// A text item (no id yet) at the translated point, turned and justified by
// the ASCII codes; its font from the style, "DEFAULT_FONT" without one.
std::unique_ptr<edif::CText> MakeText(const ITrans& translator, const cpp::CPoint& point, int size, int orientation,
                                      int origin, const std::string& text, const IStyle* style);
// The text of a label: "~" before a negated name; unless `keepBusBrackets`,
// its bracketed groups in "<>".
std::unique_ptr<edif::CText> MakeLabelText(const CLabel& label, const ITrans& translator, bool keepBusBrackets);
std::unique_ptr<edif::CText> MakePinLabelText(const CLabel& label, const ITrans& translator, bool keepBusBrackets);
// The display text of an attribute record; none for a record without a name.
// An owner of kNoItem means the text belongs to the symbol or page itself.
std::unique_ptr<edif::CText> MakeAttributeText(const CAttribute& attribute, const ITrans& translator,
                                               edif::HITEM owner, int displayIndex, const std::string& pinName);
// One text per |TVRNT record, each a variant of the container's text `baseId`.
void AddTextVariants(const ITrans& translator, const VariantList& variants, edif::CItemsContainer& container,
                     edif::HITEM baseId, edif::HITEM owner);

// Where imported attributes go: their list, and the container of their texts.
struct AttributeSink {
  edif::CAttributes& attributes;
  edif::CItemsContainer& container;
};

// The attribute records as attributes of the sink's list (owner 0 for names
// holding "PFD_", else 2) with their display texts in its container; returns
// the ids of the texts made, in record order.
std::vector<edif::HITEM> ImportAttributes(const AttributeSink& sink, const AttributeList& records,
                                          const ITrans& translator, edif::HITEM owner, const std::string& pinName);
// The attribute records as attributes alone, without texts. An attribute
// the list holds already is not added again: a net's attributes stand on
// the last segment of each of its pieces, and each copy would otherwise add
// a display, growing with every round trip.
void ImportAttributesOnly(edif::CAttributes& attributes, const AttributeList& records);

// A net's colour: the attribute "PFD_SK_COLOR" ("colour,fill,line" of the Q
// record, owner 1) and the pen of that colour and line style.
void SetNetColour(edif::CAttributes& attributes, edif::IGraphicsAttr& graphics, const Q_line& record);

}  // namespace sk
