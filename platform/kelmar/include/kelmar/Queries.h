#pragma once
// What the netlisters look up in the design database, and how each look-up
// matches: one named constant per look-up, so that every caller passes the
// same meaning (the numbers are the enumerators of kelmar/Kelmar.h).
#include "kelmar/Kelmar.h"

namespace Kelmar::Query {

// verinet: the block to netlist, by the name typed with -block or by the name
// of the child block that -kelmarUID leads to. The whole name is compared
// without regard to case; '*' and '?' are ordinary characters and no
// "(library)_" prefix is folded, so "COUNTER4_TB" finds counter4_tb and
// "counter*" finds only a block of exactly that name.
inline constexpr ESearchParams kVerinetStartBlock = SP_IGNORE_CASE;

}  // namespace Kelmar::Query
