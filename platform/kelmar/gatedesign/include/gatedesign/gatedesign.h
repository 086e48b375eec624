#pragma once
// Small random gate-level designs and an evaluator of their outputs, for the
// netlisters' differential tests: netlist the design, simulate the netlist
// with a real tool, compare with what Evaluate computes from the design.
//
// - Cells(): the leaf cells the designs place (inv, buf, nand2, xor2; rdio,
//   whose INOUT pin A it only reads; rot2, mux3, pass2 and pass3, with bus
//   pins), and
//   VerilogCells / VhdlCells, their models for the simulators.
// - MakeRandomDesign: a design file (docs/design-database.md) of one circuit
//   per seed under a top block that has one-bit input and output ports only,
//   and the input vectors to try. Every output of it is 0 or 1.
// - Evaluate: a design's outputs for given inputs, from the design as the
//   database gives it, with no code of a netlister: a pin meets the port of
//   its name, their nets meeting from the last bit (kelmar/PinBits.h),
//   global nets of one label are one net, a net of type ground is 0 and of
//   type power 1, a net that nothing drives is x.
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace gatedesign {

enum class PinDir { kIn, kOut, kInOut };

struct CellPin {
  std::string name;  // as the design writes it: "A", or "A[1:0]" for a bus pin
  PinDir dir;
  int width;
};

struct Cell {
  std::string name;
  std::vector<CellPin> pins;
};

// Every cell, in a fixed order.
const std::vector<Cell>& Cells();

// The cells as Verilog modules. A bus pin A[1:0] is a vector port A, or with
// `bitPorts` (a netlist of single bits) the ports A1 and A0. buf is written
// as the escaped identifier \buf .
std::string VerilogCells(bool bitPorts);
// The cells as VHDL entities with their architectures (std_logic; a bus pin
// A[1:0] is A : std_logic_vector(1 downto 0); the INOUT pin of rdio has the
// default 'Z', so that the cell does not drive it).
std::string VhdlCells();

// Shapes the generator mixes in; each can be left out.
enum Shape : unsigned {
  kBusOfOtherBits = 1u << 0,    // a bus made of bits of other buses and plain nets, a net in two buses
  kPinNetLists = 1u << 1,       // pins and ports whose connection is a list of nets
  kInOut = 1u << 2,             // INOUT ports that their block only reads, INOUT pins of rdio
  kSupplies = 1u << 3,          // global ground and power nets read by gates, also as bus members
  kCaseTwins = 1u << 4,         // names that differ from another only in case
  kKeywordNames = 1u << 5,      // keywords of Verilog and VHDL, names the netlisters write
  kFeedThroughs = 1u << 6,      // an output port on an input port's net
  kGlobalNets = 1u << 7,        // global nets driven in one block and read in others
  kOddRanges = 1u << 8,         // ascending, one-bit and ten-digit port ranges, range-less bus ports
  kBitNames = 1u << 9,          // nets named like a bit of a bus of the block (A[0], A(0), A0)
  kPortBesideBus = 1u << 10,    // a bus named like a port of its block, with a range
  // block pins on more or fewer nets than their ports have bits, scalar
  // ports' pins on several nets, ports that list more or fewer nets than
  // their ranges or sit on buses of other widths (one member too), as lists and buses
  kWidthMismatches = 1u << 16,
  kAllShapes = ((1u << 11) - 1) | kWidthMismatches,
  // Shapes of the VHDL-AMS netlister's runs only:
  kPlainLabels = 1u << 11,         // net labels with commas and parentheses (a,b  a(b)), buses of a base
                                   // ending in an underscore (x_[1:0]) beside a gate labelled x and a net x
  kUndrivenOutputBits = 1u << 12,  // an output bus port's bit nothing in its block drives; the parent drives its net
  kNetlisterShapes = kAllShapes | kPlainLabels | kUndrivenOutputBits,
};

struct Options {
  std::vector<std::uint32_t> seeds{1};  // one circuit per seed
  unsigned shapes = kAllShapes;
  int vectors = 24;  // random input vectors, besides all zeros and all ones
  std::string top = "top";
  // What a leaf component carries: its symbol is the cell name followed by
  // `symbolSuffix` (".1" for the VHDL-AMS netlister), with these attributes.
  std::string symbolSuffix;
  std::vector<std::pair<std::string, std::string>> leafAttributes;
};

struct Design {
  std::string json;                  // the design file
  std::string top;                   // the top block
  std::vector<std::string> inputs;   // its input ports, in port order
  std::vector<std::string> outputs;  // its output ports, in port order
  // The circuit of each seed: the first of its outputs and how many.
  std::vector<std::pair<std::size_t, std::size_t>> circuitOutputs;
  std::vector<std::string> vectors;  // '0' and '1', one per input
};

// The same options give the same design. Names of blocks and global nets
// that an earlier seed took are given fresh names instead.
Design MakeRandomDesign(const Options& options);

struct Evaluation {
  std::string error;                 // empty when the design could be evaluated
  std::vector<std::string> inputs;   // the top's input bits: its input and INOUT ports, in order
  std::vector<std::string> outputs;  // its output bits (bus ports bit by bit, "Q[1]")
  std::vector<std::string> results;  // per input vector, '0', '1' or 'x' per output bit
};

// The outputs of block `top` for each vector (one '0' or '1' per input bit).
// Fails (error) on a design that does not load, an unknown leaf symbol (one
// not of Cells(), after cutting what follows a '.'), a net that two outputs
// drive, a loop of gates, or a vector of the wrong length.
Evaluation Evaluate(const std::string& json, const std::string& top, const std::vector<std::string>& vectors);

// Every vector of n inputs, counting up from all zeros (the first input is
// the most significant).
std::vector<std::string> AllVectors(std::size_t n);

}  // namespace gatedesign
