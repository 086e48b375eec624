#pragma once
// Synthetic designs of a given size, in the design file form.
#include <cstddef>
#include <string>

namespace gendesign {

struct Options {
  std::size_t components = 1000;  // components placed in the whole design (instances included)
  std::size_t depth = 2;          // levels of blocks below the testbench
  std::size_t buses = 1;          // 4-bit buses per block
  bool pretty = false;
  // Written for the VHDL-AMS netlister: symbol names with their extension
  // (".1"), typed pins and ports (terminals on the passive parts and between
  // blocks, inputs and outputs on the registers) and the "Simulation Model"
  // and "VHDL Model" attributes of the leaf parts.
  bool vhdl = false;
};

// The design: a testbench "gen_tb" and the blocks "gen_l1" .. "gen_l<depth>",
// each block instantiating the next one twice; resistors between a block's
// nets; per bus a 4-bit register on it; a global ground net.
std::string MakeDesign(const Options& options);

}  // namespace gendesign
