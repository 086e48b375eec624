#include "sk/items.h"

#include "sk/visitor.h"

namespace sk {

// --- Styles

struct CGraphStyle::Impl {
  std::shared_ptr<GRPHSTL_line> styleLine;
  std::shared_ptr<Q_line> graphAttr;
};

CGraphStyle::CGraphStyle() : impl_(std::make_unique<Impl>()) {}
CGraphStyle::~CGraphStyle() = default;
void CGraphStyle::SetGraphAttr(std::shared_ptr<Q_line> record) { impl_->graphAttr = std::move(record); }
Q_line* CGraphStyle::GetGraphAttr() const { return impl_->graphAttr.get(); }
void CGraphStyle::SetStyleLine(std::shared_ptr<GRPHSTL_line> record) { impl_->styleLine = std::move(record); }
GRPHSTL_line* CGraphStyle::GetStyleLine() const { return impl_->styleLine.get(); }

struct CFontStyle::Impl {
  std::shared_ptr<FNTSTL_line> styleLine;
  std::shared_ptr<Q_line> graphAttr;
};

CFontStyle::CFontStyle() : impl_(std::make_unique<Impl>()) {}
CFontStyle::~CFontStyle() = default;
void CFontStyle::SetGraphAttr(std::shared_ptr<Q_line> record) { impl_->graphAttr = std::move(record); }
Q_line* CFontStyle::GetGraphAttr() const { return impl_->graphAttr.get(); }
void CFontStyle::SetStyleLine(std::shared_ptr<FNTSTL_line> record) { impl_->styleLine = std::move(record); }
FNTSTL_line* CFontStyle::GetStyleLine() const { return impl_->styleLine.get(); }

// --- CVariants

struct CVariants::Impl {
  VariantList variants;
};

CVariants::CVariants() : impl_(std::make_unique<Impl>()) {}
CVariants::~CVariants() = default;
VariantList CVariants::GetVariants() const { return impl_->variants; }
const VariantList& CVariants::Variants() const { return impl_->variants; }
void CVariants::SetVariants(const VariantList& variants) { impl_->variants = variants; }

// --- CText

struct CText::Impl {
  std::shared_ptr<T_line> line;
};

CText::CText(std::shared_ptr<T_line> line) : impl_(std::make_unique<Impl>()) { impl_->line = std::move(line); }
CText::~CText() = default;
void CText::Accept(CVisitor& visitor) { visitor.Visit(*this); }
T_line* CText::GetLine() const { return impl_->line.get(); }

// --- CFigure

struct CFigure::Impl {
  std::shared_ptr<IGraph> graph;
  std::shared_ptr<IStyle> style;
};

CFigure::CFigure(std::shared_ptr<IGraph> graph) : impl_(std::make_unique<Impl>()) { impl_->graph = std::move(graph); }
CFigure::~CFigure() = default;
IGraph* CFigure::GetGraph() const { return impl_->graph.get(); }
void CFigure::SetStyle(std::shared_ptr<IStyle> style) { impl_->style = std::move(style); }
IStyle* CFigure::GetStyle() const { return impl_->style.get(); }

// --- CAttribute

struct CAttribute::Impl {
  std::shared_ptr<Attr> line;
  std::shared_ptr<CFontStyle> fontStyle;
};

CAttribute::CAttribute(std::shared_ptr<Attr> line) : impl_(std::make_unique<Impl>()) {
  impl_->line = std::move(line);
}
CAttribute::~CAttribute() = default;
Attr* CAttribute::GetLine() const { return impl_->line.get(); }
void CAttribute::SetFontStyle(std::shared_ptr<CFontStyle> style) { impl_->fontStyle = std::move(style); }
CFontStyle* CAttribute::GetFontStyle() const { return impl_->fontStyle.get(); }

// --- CLabel

struct CLabel::Impl {
  std::shared_ptr<L_line> line;
  std::shared_ptr<CFontStyle> fontStyle;
};

CLabel::CLabel(std::shared_ptr<L_line> line) : impl_(std::make_unique<Impl>()) { impl_->line = std::move(line); }
CLabel::~CLabel() = default;
L_line* CLabel::GetLine() const { return impl_->line.get(); }
void CLabel::SetFontStyle(std::shared_ptr<CFontStyle> style) { impl_->fontStyle = std::move(style); }
CFontStyle* CLabel::GetFontStyle() const { return impl_->fontStyle.get(); }

// --- Writers

std::ostream& operator<<(std::ostream& out, const VariantList& variants) {
  for (const auto& variant : variants)
    if (variant) out << *variant;
  return out;
}

std::ostream& operator<<(std::ostream& out, const CText& text) {
  if (const T_line* line = text.GetLine()) out << *line;
  return out << text.Variants();
}

}  // namespace sk
