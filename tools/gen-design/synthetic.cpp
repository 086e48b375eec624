/*
 * Builds the design level by level, from the testbench down to a last block without instances, and
 * returns it as JSON. The components are first shared out over the levels; within a block the
 * instances take their part, then the registers, and resistors fill the rest. Names, values and
 * connections come from the loop counters alone, so equal options describe equal designs.
 */
#include "synthetic.h"

#include <algorithm>

#include "kelmar/Kelmar.h"

namespace gendesign {

std::string MakeDesign(const Options& o) {
  using namespace Kelmar;
  const std::size_t levels = o.depth + 1;
  // 1000 components at depth 2 make three levels of 333, 333 and 334.
  const std::size_t perBlock = std::max<std::size_t>(1, o.components / levels);
  DesignBuilder b;
  for (std::size_t level = 0; level < levels; ++level) {
    const bool last = level + 1 == levels;
    const std::string name = level == 0 ? "gen_tb" : "gen_l" + std::to_string(level);
    auto block = b.AddBlock(name);
    // The last level takes what the others leave over.
    std::size_t count = last ? std::max<std::size_t>(1, o.components - perBlock * (levels - 1)) : perBlock;
    const std::size_t instances = last ? 0 : std::min<std::size_t>(2, count);
    // Capped by what the instances leave, so that the unsigned subtraction for the resistors
    // cannot wrap.
    const std::size_t registers = std::min(o.buses, count - instances);
    const std::size_t leaves = count - instances - registers;
    // Bus b uses nets 4b to 4b+3, so four nets per bus must exist; the minimum of four also covers
    // the ports' N0 and N1. 330 resistors give 330 / 2 + 2 = 167 nets.
    const std::size_t nets = std::max<std::size_t>(4 * std::max<std::size_t>(o.buses, 1), leaves / 2 + 2);
    block.Net("GND", true);
    for (std::size_t n = 0; n < nets; ++n) block.Net("N" + std::to_string(n));
    for (std::size_t bus = 0; bus < o.buses; ++bus) {
      std::vector<std::string> members;
      // Highest bit first, to match [3:0]: B0 lists N3, N2, N1, N0.
      for (std::size_t bit = 0; bit < 4; ++bit) members.push_back("N" + std::to_string(bus * 4 + 3 - bit));
      block.Bus("B" + std::to_string(bus) + "[3:0]", members);
    }
    const EPinType analog = o.vhdl ? PT_TERMINAL : PT_ANALOG;
    const EPinType passive = o.vhdl ? PT_TERMINAL : PT_NONE;
    const std::string extension = o.vhdl ? ".1" : "";
    if (level > 0) block.Port("A", analog, "N0").Port("Y", analog, "N1");
    for (std::size_t i = 0; i < instances; ++i) {
      block.AddInstance("X" + std::to_string(i + 1), "gen_l" + std::to_string(level + 1))
          .Pin("A", "N" + std::to_string(i % nets), analog)
          .Pin("Y", "N" + std::to_string((i + 1) % nets), analog);
    }
    for (std::size_t r = 0; r < registers; ++r) {
      auto reg = block.AddComp("U" + std::to_string(r + 1), "reg4" + extension);
      reg.Attr("Verilog Model", "reg4").BusPin("D[3:0]", "B" + std::to_string(r) + "[3:0]", PT_INPUT);
      if (o.vhdl) {
        reg.Attr("Simulation Model", "VHDL")
            .Attr("VHDL Model", "work.reg4(rtl)")
            .BusPin("Q[3:0]", "B" + std::to_string(r) + "[3:0]", PT_OUTPUT);
      }
    }
    // The resistors form a chain that wraps at the last net: with 167 nets, R168 lies across N0
    // and N1 like R1. Every tenth one goes to ground instead.
    for (std::size_t i = 0; i < leaves; ++i) {
      auto resistor = block.AddComp("R" + std::to_string(i + 1), "resistor" + extension);
      resistor.Attr("PREFIX", "R")
          .Attr("VALUE", std::to_string(1 + i % 100) + "k")
          .Pin("1", "N" + std::to_string(i % nets), passive)
          .Pin("2", i % 10 == 9 ? "GND" : "N" + std::to_string((i + 1) % nets), passive);
      if (o.vhdl) resistor.Attr("Simulation Model", "VHDL").Attr("VHDL Model", "work.resistor(behav)");
    }
  }
  return b.ToJson(o.pretty);
}

}  // namespace gendesign
