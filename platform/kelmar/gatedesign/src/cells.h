#pragma once
// What each cell computes, for the evaluator.
#include <string_view>
#include <vector>

#include "gatedesign/gatedesign.h"

namespace gatedesign::detail {

enum Level : char { k0 = 0, k1 = 1, kX = 2 };

// The cell of that name, or nullptr.
const Cell* FindCell(std::string_view name);

// Sets the output pins' levels of `cell` from its input and INOUT pins';
// `pins` holds one vector per pin of the cell, in its order, each bit in
// net order (for A[1:0]: A[1], A[0]).
void Compute(const Cell& cell, std::vector<std::vector<Level>>& pins);

}  // namespace gatedesign::detail
