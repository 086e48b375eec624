// Coordinate translators and the placement of off-page connectors.
#include "sk/translators.h"

#include "cpp/numbers.h"
#include "edif/items.h"
#include "sk/tables.h"
#include "translate/geometry.h"

namespace sk {

// Converts points, lengths and sizes between coordinate systems by dividing by a scale and
// rounding. ITrans builds lists and boxes on TranslatePoint, which each translator supplies: the
// symbol one flips y about zero, the sheet one about the sheet's height, and the port one rotates
// and shifts before handing over to an inner translator. Their settings are fixed at construction.
// ConvertOffPageConnector combines a translator with the port symbol tables to place a connector's
// symbol.
std::vector<cpp::CPoint> ITrans::TranslatePoints(const std::vector<cpp::CPoint>& points) const {
  std::vector<cpp::CPoint> translated;
  translated.reserve(points.size());
  for (const cpp::CPoint& point : points) translated.push_back(TranslatePoint(point));
  return translated;
}

// Translates the two corners separately. Where y is flipped, the minimum corner comes out with the
// larger y: at scale 1 a symbol box from (0, 0) to (10, 20) yields the corners (0, 0) and (10,
// -20).
cpp::CBox ITrans::TranslateBox(const cpp::CBox& box) const {
  return cpp::CBox(TranslatePoint(box.GetMin()), TranslatePoint(box.GetMax()));
}

namespace {
// The scale is a divisor and must not be 0.
int Divide(double value, double scale) { return cpp::Round(value / scale); }
}  // namespace

// --- Symbols

struct CSymeditSymbolTranslator::Impl {
  double length;
  double size;
};

CSymeditSymbolTranslator::CSymeditSymbolTranslator(double lengthScale, double sizeScale)
    : impl_(std::make_shared<const Impl>(Impl{lengthScale, sizeScale})) {}

int CSymeditSymbolTranslator::ScaleLength(int length) const { return Divide(length, impl_->length); }

// The y value becomes a double before it is negated, because negating the smallest int would
// overflow. At scale 254, (508, 254) becomes (2, -1).
cpp::CPoint CSymeditSymbolTranslator::TranslatePoint(const cpp::CPoint& point) const {
  return cpp::CPoint(Divide(point.x, impl_->length), Divide(-static_cast<double>(point.y), impl_->length));
}

int CSymeditSymbolTranslator::ScaleSize(int size) const { return Divide(size, impl_->size); }
double CSymeditSymbolTranslator::GetLengthScale() const { return impl_->length; }
double CSymeditSymbolTranslator::GetSizeScale() const { return impl_->size; }

// --- Sheets

struct CSheetTranslator::Impl {
  double length;
  double size;
  cpp::CBox sheet;
};

CSheetTranslator::CSheetTranslator(double lengthScale, double sizeScale, const cpp::CBox& sheetBox)
    : impl_(std::make_shared<const Impl>(Impl{lengthScale, sizeScale, sheetBox})) {}

int CSheetTranslator::ScaleLength(int length) const { return Divide(length, impl_->length); }

cpp::CPoint CSheetTranslator::TranslatePoint(const cpp::CPoint& point) const {
  // Subtracting as doubles avoids int overflow on large boxes. With a height of 1000, y 200
  // becomes 800 before scaling.
  const double height = static_cast<double>(impl_->sheet.GetMaxY()) - impl_->sheet.GetMinY();
  return cpp::CPoint(Divide(point.x, impl_->length), Divide(height - point.y, impl_->length));
}

int CSheetTranslator::ScaleSize(int size) const { return Divide(size, impl_->size); }
double CSheetTranslator::GetLengthScale() const { return impl_->length; }
double CSheetTranslator::GetSizeScale() const { return impl_->size; }

// --- Port symbols

struct CPortTranslator::Impl {
  // Held by reference, so the inner translator must outlive this one and its copies.
  const ITrans& inner;
  cpp::CPoint origin;
  int angle;
};

CPortTranslator::CPortTranslator(const ITrans& inner, const cpp::CPoint& origin, int angle)
    : impl_(std::make_shared<const Impl>(Impl{inner, origin, angle})) {}

int CPortTranslator::ScaleLength(int length) const { return impl_->inner.ScaleLength(length); }

cpp::CPoint CPortTranslator::TranslatePoint(const cpp::CPoint& point) const {
  // The rotation about (0, 0) has to come before the shift; the other way round, the origin itself
  // would be turned as well.
  return impl_->inner.TranslatePoint(RotatePoint(cpp::CPoint(0, 0), point, impl_->angle) + impl_->origin);
}

int CPortTranslator::ScaleSize(int size) const { return impl_->inner.ScaleSize(size); }
// Reports 1.0 although ScaleLength and ScaleSize use the inner scales, so code that builds on
// these getters does not see the inner translator's scale.
double CPortTranslator::GetLengthScale() const { return 1.0; }
double CPortTranslator::GetSizeScale() const { return 1.0; }

// The cast cuts towards zero, unlike the rounding in Divide: 3 * 0.5 gives 1.
cpp::CPoint ScalePoint(const cpp::CPoint& point, double factor) {
  return cpp::CPoint(static_cast<int>(point.x * factor), static_cast<int>(point.y * factor));
}

cpp::CPoint ConvertOffPageConnector(const edif::COffPageConnector& connector, const ITrans& trans) {
  const cpp::CPoint placed = trans.TranslatePoint(connector.GetOrigin());
  // An offset is a distance, so it goes through a symbol translator with the same scales; the
  // sheet's height must not be added to it.
  const CSymeditSymbolTranslator unit(trans.GetLengthScale(), trans.GetSizeScale());
  const cpp::CPoint offset =
      unit.TranslatePoint(ScalePoint(LookupPortSymbolOffset(connector.GetTemplate()), 254.0));
  // The offset's y is already flipped, which reverses the sense of rotation, so 90 is turned as
  // 270.
  const cpp::CPoint turned = RotatePoint(cpp::CPoint(0, 0), offset, MirrorAngle(connector.GetAngle()));
  // Moves the symbol back by the turned offset, so that this point of the symbol lands on the
  // connector's origin.
  return placed - turned;
}

}  // namespace sk
