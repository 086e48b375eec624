#pragma once
// Synthetic designs of a given size, in the design file form
// (docs/design-database.md), for benchmarks and tests. The text is written as
// it is made, so a design of millions of components never sits in memory.
#include <cstddef>
#include <ostream>
#include <string>

namespace gendesign {

struct Options {
  std::size_t components = 1000;  // components placed in the whole design (instances included)
  std::size_t depth = 2;          // levels of blocks below the testbench
  std::size_t buses = 1;          // 4-bit buses per block
  bool pretty = false;            // one value per line, indented by one blank per level
  // Written for the VHDL-AMS netlister: symbol names with their extension
  // (".1"), typed pins and ports (terminals on the passive parts and between
  // blocks, inputs and outputs on the registers) and the "Simulation Model"
  // and "VHDL Model" attributes of the leaf parts.
  bool vhdl = false;
};

// The design: a testbench "gen_tb" and the blocks "gen_l1" .. "gen_l<depth>",
// each block instantiating the next one twice; resistors between a block's
// nets; per bus a 4-bit register on it; a global ground net. The text ends
// with a line end.
void WriteDesign(const Options& options, std::ostream& out);

// The same design as one text (for small designs).
std::string MakeDesign(const Options& options);

}  // namespace gendesign
