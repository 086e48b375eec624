#pragma once
// Coordinate translators between the symbol editor's model and the ASCII
// format. Lengths (coordinates, distances) divide by the length scale L, text
// sizes by the size scale S, each rounded once with cpp::Round; the y axis
// flips. The same classes serve both directions: the caller passes the
// factors of the direction it needs. Translators are immutable.
#include <memory>
#include <vector>

#include "cpp/geometry.h"

namespace edif {
class COffPageConnector;
}

namespace sk {

class ITrans {
 public:
  virtual ~ITrans() = default;
  virtual int ScaleLength(int length) const = 0;
  virtual cpp::CPoint TranslatePoint(const cpp::CPoint& point) const = 0;
  virtual int ScaleSize(int size) const = 0;
  virtual double GetLengthScale() const = 0;
  virtual double GetSizeScale() const = 0;

  std::vector<cpp::CPoint> TranslatePoints(const std::vector<cpp::CPoint>& points) const;
  // The normalised box through the two translated corners.
  cpp::CBox TranslateBox(const cpp::CBox& box) const;
};

// Symbols: (x, y) -> (x / L, -y / L).
class CSymeditSymbolTranslator : public ITrans {
 public:
  CSymeditSymbolTranslator(double lengthScale, double sizeScale);
  int ScaleLength(int length) const override;
  cpp::CPoint TranslatePoint(const cpp::CPoint& point) const override;
  int ScaleSize(int size) const override;
  double GetLengthScale() const override;
  double GetSizeScale() const override;

 private:
  struct Impl;
  std::shared_ptr<const Impl> impl_;
};

// Sheets: (x, y) -> (x / L, (H - y) / L), H the height of the sheet box.
class CSheetTranslator : public ITrans {
 public:
  CSheetTranslator(double lengthScale, double sizeScale, const cpp::CBox& sheetBox);
  int ScaleLength(int length) const override;
  cpp::CPoint TranslatePoint(const cpp::CPoint& point) const override;
  int ScaleSize(int size) const override;
  double GetLengthScale() const override;
  double GetSizeScale() const override;

 private:
  struct Impl;
  std::shared_ptr<const Impl> impl_;
};

// Places a port symbol: a point is rotated about (0, 0) by the angle, moved
// by the origin, then translated by the inner translator (borrowed: it must
// outlive this one). Its own scales are 1.0.
class CPortTranslator : public ITrans {
 public:
  CPortTranslator(const ITrans& inner, const cpp::CPoint& origin, int angle);
  int ScaleLength(int length) const override;
  cpp::CPoint TranslatePoint(const cpp::CPoint& point) const override;
  int ScaleSize(int size) const override;
  double GetLengthScale() const override;
  double GetSizeScale() const override;

 private:
  struct Impl;
  std::shared_ptr<const Impl> impl_;
};

// Both coordinates multiplied by the factor and truncated toward zero.
cpp::CPoint ScalePoint(const cpp::CPoint& point, double factor);

// Where the port symbol of an off-page connector is placed in T's system.
cpp::CPoint ConvertOffPageConnector(const edif::COffPageConnector& connector, const ITrans& trans);

}  // namespace sk
