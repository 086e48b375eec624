#pragma once
// The bit each member net of a bus stands for, by the one rule the
// netlisters follow. A bus is declared with the range of its label when the
// label gives a range as wide as the bus; otherwise (no range, a single
// index, or a width that differs from the bus's) it is declared [n-1:0], n
// being the bus's width or, when more nets are members, their count. Member
// k (from 0) is the left index moved k places toward the right index. In a
// block whose bus members come from bus signal lists (block type skd) the
// label's range is first moved by the bus's bit offset, toward the right
// index.
#include <cstdint>
#include <optional>

#include "kelmar/Kelmar.h"

namespace modelmap {

// A range as a label writes it: [first:second].
struct BitRange {
  std::int64_t left = 0;
  std::int64_t right = 0;
  std::int64_t Width() const { return (left > right ? left - right : right - left) + 1; }
  // Bit k from the left, toward the right index.
  std::int64_t Bit(std::int64_t k) const { return left > right ? left - k : left + k; }
};

// The range a bus is declared with. `label`: the range of the bus's label
// (nothing when it has none or only a single index); `width`: the bus's
// width; `count`: its member nets; `offset`: its bit offset where the block
// uses it (nothing elsewhere).
BitRange DeclaredBusRange(const std::optional<BitRange>& label, std::int64_t width, std::int64_t count,
                          std::optional<std::int64_t> offset);

// Whether the bus members of `block` carry the bus's bit offset: in a block
// of type skd, or one whose type cannot be read.
bool UsesBusBitOffset(const Kelmar::ContainerT<Kelmar::IBlock>& block);

}  // namespace modelmap
