#pragma once
// Graphic items, attributes, labels and styles of the document model: the
// grouping that the files express by record order. A figure is a graphic
// record with its style, an attribute or label its record with its font style
// and its text variants. Each class hides its data behind a private
// implementation, holds its parts by shared pointers and cannot be copied;
// getters return plain pointers, null when a part is absent.
#include <memory>
#include <ostream>
#include <vector>

#include "sk/records.h"

namespace sk {

using VariantList = std::vector<std::shared_ptr<TVRNT_line>>;

// The |TVRNT records of a text, attribute or label, in insertion order.
class CVariants {
 public:
  CVariants();
  ~CVariants();
  CVariants(const CVariants&) = delete;
  CVariants& operator=(const CVariants&) = delete;

  // A copy of the list (the records in it are shared with the item).
  VariantList GetVariants() const;
  const VariantList& Variants() const;  // the list itself, for walks that only read
  void SetVariants(const VariantList& variants);

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

// A free text (T record) as a graphic item; its style is held by its figure.
class CText : public IGraph, public CVariants {
 public:
  explicit CText(std::shared_ptr<T_line> line);
  ~CText() override;
  void Accept(CVisitor& visitor) override;
  T_line* GetLine() const;

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

// Each |TVRNT record of the list, in order.
std::ostream& operator<<(std::ostream& out, const VariantList& variants);
// The T record followed by its variants.
std::ostream& operator<<(std::ostream& out, const CText& text);

}  // namespace sk
