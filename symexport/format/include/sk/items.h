#pragma once
// Graphic items, attributes, labels and styles of the document model: the
// grouping that the files express by record order. A figure is a graphic
// record with its style, an attribute or label its record with its font style
// and its text variants. Each class keeps its parts private, holds them by
// shared pointers and cannot be copied; getters return plain pointers, null
// when a part is absent. The parts are held in place (no implementation
// object of their own): a library of many symbols holds millions of them.
#include <memory>
#include <ostream>
#include <vector>

#include "sk/records.h"

namespace sk {

using VariantList = std::vector<std::shared_ptr<TVRNT_line>>;

// --- Styles

// A style with its palette record (Q).
class IStyle {
 public:
  virtual ~IStyle() = default;
  virtual void SetGraphAttr(std::shared_ptr<Q_line> record) = 0;
  virtual Q_line* GetGraphAttr() const = 0;
};

// The style of a graphic item or pin: |GRPHSTL and Q.
class CGraphStyle : public IStyle {
 public:
  CGraphStyle() = default;
  ~CGraphStyle() override = default;
  CGraphStyle(const CGraphStyle&) = delete;
  CGraphStyle& operator=(const CGraphStyle&) = delete;

  void SetGraphAttr(std::shared_ptr<Q_line> record) override;
  Q_line* GetGraphAttr() const override;
  void SetStyleLine(std::shared_ptr<GRPHSTL_line> record);
  GRPHSTL_line* GetStyleLine() const;

 private:
  std::shared_ptr<GRPHSTL_line> styleLine_;
  std::shared_ptr<Q_line> graphAttr_;
};

// The style of a text, attribute or label: |FNTSTL and Q.
class CFontStyle : public IStyle {
 public:
  CFontStyle() = default;
  ~CFontStyle() override = default;
  CFontStyle(const CFontStyle&) = delete;
  CFontStyle& operator=(const CFontStyle&) = delete;

  void SetGraphAttr(std::shared_ptr<Q_line> record) override;
  Q_line* GetGraphAttr() const override;
  void SetStyleLine(std::shared_ptr<FNTSTL_line> record);
  FNTSTL_line* GetStyleLine() const;

 private:
  std::shared_ptr<FNTSTL_line> styleLine_;
  std::shared_ptr<Q_line> graphAttr_;
};

// --- Text variants

// The |TVRNT records of a text, attribute or label, in insertion order.
class CVariants {
 public:
  CVariants() = default;
  ~CVariants() = default;
  CVariants(const CVariants&) = delete;
  CVariants& operator=(const CVariants&) = delete;

  // A copy of the list (the records in it are shared with the item).
  VariantList GetVariants() const;
  const VariantList& Variants() const;  // the list itself, for walks that only read
  void SetVariants(VariantList variants);

 private:
  VariantList variants_;
};

// --- Items

// A free text (T record) as a graphic item; its style is held by its figure.
class CText : public IGraph, public CVariants {
 public:
  explicit CText(std::shared_ptr<T_line> line);
  ~CText() override;
  void Accept(CVisitor& visitor) override;
  T_line* GetLine() const;

 private:
  std::shared_ptr<T_line> line_;
};

// A graphic item (a, b, c, l record or text) with its style: a CGraphStyle
// for the records, a CFontStyle for texts, or none.
class CFigure {
 public:
  explicit CFigure(std::shared_ptr<IGraph> graph);
  ~CFigure();
  CFigure(const CFigure&) = delete;
  CFigure& operator=(const CFigure&) = delete;

  IGraph* GetGraph() const;
  void SetStyle(std::shared_ptr<IStyle> style);  // an empty pointer removes it
  IStyle* GetStyle() const;

 private:
  std::shared_ptr<IGraph> graph_;
  std::shared_ptr<IStyle> style_;
};

// An attribute (A or U record) with its variants and font style.
class CAttribute : public CVariants {
 public:
  explicit CAttribute(std::shared_ptr<Attr> line);
  ~CAttribute();
  Attr* GetLine() const;
  void SetFontStyle(std::shared_ptr<CFontStyle> style);  // an empty pointer removes it
  CFontStyle* GetFontStyle() const;

 private:
  std::shared_ptr<Attr> line_;
  std::shared_ptr<CFontStyle> fontStyle_;
};

// A label (L record) with its variants and font style.
class CLabel : public CVariants {
 public:
  explicit CLabel(std::shared_ptr<L_line> line);
  ~CLabel();
  L_line* GetLine() const;
  void SetFontStyle(std::shared_ptr<CFontStyle> style);
  CFontStyle* GetFontStyle() const;

 private:
  std::shared_ptr<L_line> line_;
  std::shared_ptr<CFontStyle> fontStyle_;
};

using AttributeList = std::vector<std::shared_ptr<CAttribute>>;
using FigureList = std::vector<std::shared_ptr<CFigure>>;

// Each |TVRNT record of the list, in order.
std::ostream& operator<<(std::ostream& out, const VariantList& variants);
// The T record followed by its variants.
std::ostream& operator<<(std::ostream& out, const CText& text);

}  // namespace sk
