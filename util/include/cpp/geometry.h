#pragma once
// Integer points and rectangles of the symbol models. A CBox keeps its
// corners in order (x1 <= x2, y1 <= y2) after construction and the setters;
// Offset and Inflate do not re-order, so a negative inflation larger than
// half the box leaves it un-normalised.
namespace cpp {

class CPoint {
 public:
  CPoint() = default;
  CPoint(int xValue, int yValue) : x(xValue), y(yValue) {}

  int GetX() const { return x; }
  int GetY() const { return y; }
  void SetX(int value) { x = value; }
  void SetY(int value) { y = value; }

  // By x, then by y.
  bool operator<(const CPoint& other) const { return x < other.x || (x == other.x && y < other.y); }
  bool operator==(const CPoint& other) const { return x == other.x && y == other.y; }
  bool operator!=(const CPoint& other) const { return !(*this == other); }
  CPoint operator+(const CPoint& other) const { return CPoint(x + other.x, y + other.y); }
  CPoint operator-(const CPoint& other) const { return CPoint(x - other.x, y - other.y); }

  int x = 0;
  int y = 0;
};

class CBox {
 public:
  CBox() = default;
  CBox(int x1, int y1, int x2, int y2) { Set(x1, y1, x2, y2); }
  CBox(const CPoint& a, const CPoint& b) { Set(a, b); }

  void Set(const CPoint& a, const CPoint& b) { Set(a.x, a.y, b.x, b.y); }
  void Set(int x1, int y1, int x2, int y2);
  void Normalize();

  int GetMinX() const { return x1_; }
  int GetMinY() const { return y1_; }
  int GetMaxX() const { return x2_; }
  int GetMaxY() const { return y2_; }
  CPoint GetMin() const { return CPoint(x1_, y1_); }
  CPoint GetMax() const { return CPoint(x2_, y2_); }
  // ((x1 + x2) / 2, (y1 + y2) / 2), divisions truncating toward zero.
  CPoint GetCenter() const;
  int GetWidth() const { return x2_ - x1_; }
  int GetHeight() const { return y2_ - y1_; }
  void SetMin(const CPoint& p) { SetMin(p.x, p.y); }
  void SetMin(int x, int y);
  void SetMax(const CPoint& p) { SetMax(p.x, p.y); }
  void SetMax(int x, int y);

  // Edges included.
  bool Contains(const CPoint& p) const;
  // Overlapping or touching.
  bool Intersects(const CBox& other) const;
  bool IsDegenerate() const { return x1_ == x2_ && y1_ == y2_; }
  bool IsNormalized() const { return x1_ <= x2_ && y1_ <= y2_; }

  void Extend(const CPoint& p);
  void Extend(const CBox& other);
  void Offset(int dx, int dy);
  void Offset(const CPoint& shift) { Offset(shift.x, shift.y); }
  void Inflate(int dx, int dy) { Inflate(dx, dy, dx, dy); }
  void Inflate(int left, int top, int right, int bottom);

  bool operator==(const CBox& other) const;
  bool operator!=(const CBox& other) const { return !(*this == other); }

 private:
  int x1_ = 0;
  int y1_ = 0;
  int x2_ = 0;
  int y2_ = 0;
};

}  // namespace cpp
