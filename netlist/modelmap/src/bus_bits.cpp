// Member bits of buses.
#include "modelmap/bus_bits.h"

namespace modelmap {

BitRange DeclaredBusRange(const std::optional<BitRange>& label, std::int64_t width, std::int64_t count,
                          std::optional<std::int64_t> offset) {
  if (label) {
    BitRange range = *label;
    std::int64_t labelWidth = range.Width();
    if (offset) {
      // The offset moves the left index; the range then spans the members.
      range.left = range.Bit(*offset);
      const bool descending = label->left > label->right;
      range.right = descending ? range.left - (count - 1) : range.left + (count - 1);
      labelWidth = count;
    }
    if (labelWidth == width) return range;
    // More members than the width, and as many as the label says: the label stands.
    if (width < count && labelWidth == count) return range;
  }
  const std::int64_t n = width < count ? count : width;
  return BitRange{n - 1, 0};
}

bool UsesBusBitOffset(const Kelmar::ContainerT<Kelmar::IBlock>& block) {
  Kelmar::BitContainerT<Kelmar::EBlockType> type;
  if (!block->GetType(type)) return true;
  return type.Test(8);
}

}  // namespace modelmap
