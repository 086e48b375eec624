/*
 * Keeps an axis-aligned box as two corners whose edges count as inside. Set, SetMin and SetMax put
 * the corners in order through Normalize, and the containment, overlap and extension code relies
 * on that order. Offset and Inflate change the coordinates directly and do not reorder them.
 */
#include "cpp/geometry.h"

#include <utility>

namespace cpp {

void CBox::Set(int x1, int y1, int x2, int y2) {
  x1_ = x1;
  y1_ = y1;
  x2_ = x2;
  y2_ = y2;
  Normalize();
}

void CBox::Normalize() {
  if (x1_ > x2_) std::swap(x1_, x2_);
  if (y1_ > y2_) std::swap(y1_, y2_);
}

CPoint CBox::GetCenter() const {
  // In 64 bits, so that the sum of two large coordinates does not overflow.
  return CPoint(static_cast<int>((static_cast<long long>(x1_) + x2_) / 2),
                static_cast<int>((static_cast<long long>(y1_) + y2_) / 2));
}

// The given x may become the maximum: setting a minimum x of 10 on a box from 0 to 5 gives 5 to
// 10.
void CBox::SetMin(int x, int y) {
  x1_ = x;
  y1_ = y;
  Normalize();
}

void CBox::SetMax(int x, int y) {
  x2_ = x;
  y2_ = y;
  Normalize();
}

bool CBox::Contains(const CPoint& p) const { return x1_ <= p.x && p.x <= x2_ && y1_ <= p.y && p.y <= y2_; }

bool CBox::Intersects(const CBox& other) const {
  return !(other.x2_ < x1_ || other.x1_ > x2_ || other.y2_ < y1_ || other.y1_ > y2_);
}

void CBox::Extend(const CPoint& p) {
  if (p.x < x1_)
    x1_ = p.x;
  else if (p.x > x2_)
    x2_ = p.x;
  if (p.y < y1_)
    y1_ = p.y;
  else if (p.y > y2_)
    y2_ = p.y;
}

void CBox::Extend(const CBox& other) {
  Extend(other.GetMin());
  Extend(other.GetMax());
}

void CBox::Offset(int dx, int dy) {
  x1_ += dx;
  x2_ += dx;
  y1_ += dy;
  y2_ += dy;
}

void CBox::Inflate(int left, int top, int right, int bottom) {
  x1_ -= left;
  y1_ -= top;
  x2_ += right;
  y2_ += bottom;
}

bool CBox::operator==(const CBox& other) const {
  return x1_ == other.x1_ && y1_ == other.y1_ && x2_ == other.x2_ && y2_ == other.y2_;
}

}  // namespace cpp
