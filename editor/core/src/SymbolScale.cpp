// Scaling a symbol by a factor: every coordinate and length multiplied and
// rounded to a whole number.
#include "editor/SymbolScale.h"

#include <cmath>
#include <sstream>

#include "cpp/numbers.h"
#include "edif/document.h"
#include "editor/Document.h"
#include "editor/Instance.h"

namespace symedit {

namespace {

// Each visit reads the old geometry, scales it and writes it back through the concrete class. The
// casts rely on every visit method being called only with items of its own class.
class CScaler : public edif::CItemVisitor {
 public:
  explicit CScaler(double factor) : factor_(factor) {}

  // Each coordinate is rounded by itself, so equal inputs stay equal and touching items still
  // meet. With factor 2.54, 10 becomes 25; with factor 0.2, 1 becomes 0.
  int Scale(int value) const { return cpp::Round(value * factor_); }
  cpp::CPoint Scale(const cpp::CPoint& p) const { return cpp::CPoint(Scale(p.x), Scale(p.y)); }
  cpp::CBox Scale(const cpp::CBox& box) const { return cpp::CBox(Scale(box.GetMin()), Scale(box.GetMax())); }
  std::vector<cpp::CPoint> Scale(const std::vector<cpp::CPoint>& points) const {
    std::vector<cpp::CPoint> scaled;
    scaled.reserve(points.size());
    for (const cpp::CPoint& p : points) scaled.push_back(Scale(p));
    return scaled;
  }

  void visitRect(edif::CItem& item, edif::IRect& face, edif::CGraphics&) override {
    static_cast<edif::CRect&>(item).SetBox(Scale(face.GetBox()));
  }
  void visitEllipse(edif::CItem& item, edif::IEllipse& face, edif::CGraphics&) override {
    static_cast<edif::CEllipse&>(item).SetBox(Scale(face.GetBox()));
  }
  void visitLine(edif::CItem& item, edif::ILine& face, edif::CGraphics&) override {
    static_cast<edif::CLine&>(item).SetPoints(Scale(face.GetPoints()));
  }
  void visitBezier(edif::CItem& item, edif::IBezier& face, edif::CGraphics&) override {
    static_cast<edif::CBezier&>(item).SetPoints(Scale(face.GetPoints()));
  }
  void visitArc(edif::CItem& item, edif::IArc& face, edif::CGraphics&) override {
    static_cast<edif::CArc&>(item).SetPoints(Scale(face.GetPoints()));
  }
  // Only the position moves; the text's other properties are left as they are.
  void visitText(edif::CItem& item, edif::IText& face) override {
    static_cast<edif::CText&>(item).SetOrigin(Scale(face.GetOrigin()));
  }
  // The port's own drawing is a nested container, so the same scaler walks it too; otherwise the
  // pin line would no longer meet the scaled connection point.
  void visitPort(edif::CItem& item, edif::IPort&) override {
    auto& port = static_cast<edif::CPort&>(item);
    port.SetConnection(Scale(port.GetConnection()));
    port.SetLength(Scale(port.GetLength()));
    port.Items().AcceptItems(*this);
  }
  // Other kinds than the off-page connector pass through unchanged.
  void visitOther(edif::CItem& item, int kind) override {
    if (kind == edif::kOtherOffPageConnector) {
      auto& connector = static_cast<edif::COffPageConnector&>(item);
      connector.SetOrigin(Scale(connector.GetOrigin()));
    }
  }

 private:
  double factor_;
};

}  // namespace

bool ScaleSymbol(edif::CSymbol& symbol, double factor) {
  // NaN compares false with 0, so the finite check is what stops it. Both checks come before the
  // first change, so a refused factor leaves the symbol untouched.
  if (!std::isfinite(factor) || factor <= 0) return false;
  CScaler scaler(factor);
  symbol.AcceptItems(scaler);
  // The stored outline is scaled rather than measured again from the items, with the same rounding
  // as their coordinates.
  symbol.OutlineSet(scaler.Scale(symbol.OutlineGet()));
  symbol.SetOrigin(scaler.Scale(symbol.GetOrigin()));
  symbol.SetTransform(scaler.Scale(symbol.GetTransform()));
  return true;
}

}  // namespace symedit

namespace se {

bool exec_symbol_scale(double factor) {
  symedit::CSeInstance* instance = symedit::CSeInstance::get();
  symedit::CSeDocument* document = instance == nullptr ? nullptr : instance->getActiveDocument();
  std::string error;
  // The first failing condition sets the message. Checking the factor here gives it a message of
  // its own, where a refusal by ScaleSymbol would end in the general one below.
  if (document == nullptr || document->activeSymbolPtr() == nullptr)
    error = "no active symbol";
  else if (!std::isfinite(factor) || factor <= 0)
    error = "the scale factor must be positive";
  if (error.empty()) {
    std::ostringstream description;
    description << "Scale by " << factor;
    // ScaleSymbol's result is handed back to the edit, so a refusal there is reported as a failed
    // edit.
    if (document->edit(description.str(), [factor](edif::CSymbol& symbol) { return symedit::ScaleSymbol(symbol, factor); }))
      return true;
    error = "cannot scale symbol " + document->NameGet();
  }
  symedit::raise_error(error);
  return false;
}

}  // namespace se
