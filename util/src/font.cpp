/*
 * Orders fonts by size, with 65536 added to metric sizes, then by style bits, and last by face.
 */
#include "cpp/font.h"

namespace cpp {

bool CFont::operator<(const CFont& other) const {
  const long long key = (metric_ ? 65536LL : 0LL) + size_;
  const long long otherKey = (other.metric_ ? 65536LL : 0LL) + other.size_;
  if (key != otherKey) return key < otherKey;
  if (GetStyleBits() != other.GetStyleBits()) return GetStyleBits() < other.GetStyleBits();
  return face_ < other.face_;
}

}  // namespace cpp
