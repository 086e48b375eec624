/*
 * Keeps the parsed records of sheet and symbol items and hands them out again. Each class shares
 * ownership of its line record and styles, while the getters return plain pointers that stay
 * usable only as long as some owner keeps the record. A loader builds an item from its line first,
 * then sets the variants and the style that follow it, and that style may be null. The stream
 * writers print a text's line and then its variants.
 */
#include "sk/items.h"

#include "sk/visitor.h"

namespace sk {

// --- Styles

void CGraphStyle::SetGraphAttr(std::shared_ptr<Q_line> record) { graphAttr_ = std::move(record); }
Q_line* CGraphStyle::GetGraphAttr() const { return graphAttr_.get(); }
void CGraphStyle::SetStyleLine(std::shared_ptr<GRPHSTL_line> record) { styleLine_ = std::move(record); }
GRPHSTL_line* CGraphStyle::GetStyleLine() const { return styleLine_.get(); }

void CFontStyle::SetGraphAttr(std::shared_ptr<Q_line> record) { graphAttr_ = std::move(record); }
Q_line* CFontStyle::GetGraphAttr() const { return graphAttr_.get(); }
void CFontStyle::SetStyleLine(std::shared_ptr<FNTSTL_line> record) { styleLine_ = std::move(record); }
FNTSTL_line* CFontStyle::GetStyleLine() const { return styleLine_.get(); }

// --- CVariants

VariantList CVariants::GetVariants() const { return variants_; }
// Gives the list by reference, so reading it copies nothing; the copy from GetVariants stays as it
// was when SetVariants later replaces the list.
const VariantList& CVariants::Variants() const { return variants_; }
void CVariants::SetVariants(VariantList variants) { variants_ = std::move(variants); }

// --- CText

CText::CText(std::shared_ptr<T_line> line) : line_(std::move(line)) {}
CText::~CText() = default;
// Picks the visitor's overload for CText, so code that holds only an IGraph, such as
// CFigureStyleLoader, can treat a text apart from other graphics.
void CText::Accept(CVisitor& visitor) { visitor.Visit(*this); }
T_line* CText::GetLine() const { return line_.get(); }

// --- CFigure

CFigure::CFigure(std::shared_ptr<IGraph> graph) : graph_(std::move(graph)) {}
CFigure::~CFigure() = default;
IGraph* CFigure::GetGraph() const { return graph_.get(); }
void CFigure::SetStyle(std::shared_ptr<IStyle> style) { style_ = std::move(style); }
IStyle* CFigure::GetStyle() const { return style_.get(); }

// --- CAttribute

CAttribute::CAttribute(std::shared_ptr<Attr> line) : line_(std::move(line)) {}
CAttribute::~CAttribute() = default;
Attr* CAttribute::GetLine() const { return line_.get(); }
void CAttribute::SetFontStyle(std::shared_ptr<CFontStyle> style) { fontStyle_ = std::move(style); }
CFontStyle* CAttribute::GetFontStyle() const { return fontStyle_.get(); }

// --- CLabel

CLabel::CLabel(std::shared_ptr<L_line> line) : line_(std::move(line)) {}
CLabel::~CLabel() = default;
L_line* CLabel::GetLine() const { return line_.get(); }
void CLabel::SetFontStyle(std::shared_ptr<CFontStyle> style) { fontStyle_ = std::move(style); }
CFontStyle* CLabel::GetFontStyle() const { return fontStyle_.get(); }

// --- Writers

std::ostream& operator<<(std::ostream& out, const VariantList& variants) {
  // Null entries are passed over, since writing one would dereference a null pointer.
  for (const auto& variant : variants)
    if (variant) out << *variant;
  return out;
}

std::ostream& operator<<(std::ostream& out, const CText& text) {
  if (const T_line* line = text.GetLine()) out << *line;
  return out << text.Variants();
}

}  // namespace sk
