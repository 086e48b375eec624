#pragma once
// Pins of a symbol-model symbol as ports (P records) of an exported symbol,
// with graph style, pin label, attributes and, outside the single-symbol
// export, the pin's own graphics; the pin lines that the figure export must
// not draw twice; the names of a symbol's pins.
#include <map>
#include <string>

#include "edif/document.h"
#include "sk/model.h"
#include "translate/attributes.h"
#include "translate/graphics.h"
#include "translate/id_trans.h"

namespace sk {

// (p.x, p.y + d) at 90, (p.x - d, p.y) at 180, (p.x, p.y - d) at 270, else (p.x + d, p.y).
cpp::CPoint PointAlong(const cpp::CPoint& point, int length, int angle);

// Collects the lines of the pins: relative to each pin's origin (both the
// line along the pin and the one along the x axis) or in symbol coordinates.
// Pins of length 0 have none.
class CPinVisitor : public edif::CConstItemVisitor {
 public:
  CPinVisitor(SegmentSet* lines, bool absolute) : lines_(lines), absolute_(absolute) {}
  ~CPinVisitor() override = default;
  void visitPort(const edif::CItem& item, const edif::IPort& face) override;
  void visitOther(const edif::CItem&, int) override {}

 private:
  SegmentSet* lines_;
  bool absolute_;
};

// Pin name to the pin item's id; of two pins of one name the first stays.
class CPortVisitor : public edif::CConstItemVisitor {
 public:
  explicit CPortVisitor(std::map<std::string, edif::HITEM>* pins) : pins_(pins) {}
  ~CPortVisitor() override = default;
  void visitPort(const edif::CItem& item, const edif::IPort& face) override;
  void visitOther(const edif::CItem&, int) override {}

 private:
  std::map<std::string, edif::HITEM>* pins_;
};

// Exports every pin of the symbol into the target, in visiting order.
class CExportPortVisitor : public edif::CConstItemVisitor {
 public:
  CExportPortVisitor(const edif::CLibrary* library, const edif::CView* view, const edif::CSymbol& symbol,
                     const ITrans& trans, const CIdTrans& ids, const SegmentSet& relativePinLines,
                     const CaseKeptNames& caseKept, CSymbol& target, bool singleSymbol)
      : library_(library), view_(view), symbol_(symbol), trans_(trans), ids_(ids), pinLines_(relativePinLines),
        caseKept_(caseKept), target_(target), singleSymbol_(singleSymbol) {}
  ~CExportPortVisitor() override = default;
  void visitPort(const edif::CItem& item, const edif::IPort& face) override;
  void visitOther(const edif::CItem&, int) override {}

 private:
  void ExportLabelAndAttributes(const edif::CPort& pin, CPort& port) const;

  const edif::CLibrary* library_;
  const edif::CView* view_;
  const edif::CSymbol& symbol_;
  const ITrans& trans_;
  const CIdTrans& ids_;
  const SegmentSet& pinLines_;
  const CaseKeptNames& caseKept_;
  CSymbol& target_;
  bool singleSymbol_;
};

// The P record of a pin: id from the identifier translation, or in the
// single-symbol export the pin item's id.
P_line MakePinLine(const edif::CPort& pin, const edif::CSymbol& symbol, const ITrans& trans, const CIdTrans& ids,
                   bool singleSymbol);
// The pin's name, bracketed groups as "[]" unless the editor-symbol form is
// saved, in the export case.
std::string ExportPinName(const edif::IPort& pin);
// The pin's label, placed by the text or hidden at the pin's origin; null
// for a pin whose name is one the model generates.
std::shared_ptr<CLabel> MakePinLabel(const edif::CSymbol& symbol, const edif::CPort& pin, const edif::CText* text,
                                     const ITrans& trans);
// "PFD_" names, "#", "PINTYPE" and "DIFF_PAIR".
bool IsPfdAttributeName(const std::string& name);

}  // namespace sk
