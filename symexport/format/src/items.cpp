#include "sk/items.h"

#include "sk/visitor.h"

namespace sk {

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
