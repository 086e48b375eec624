// The leaf cells: their pins, their models for the simulators, and what
// they compute.
#include "cells.h"

namespace gatedesign {

// Compute addresses pins by their position in these lists, so reordering a cell's pins here means
// changing its branch there too. The random generator picks cells by index, so adding, removing or
// moving an entry changes the design that a given seed yields.
const std::vector<Cell>& Cells() {
  using enum PinDir;
  // Built once, on the first call, and constant afterwards, so the pointers FindCell hands out
  // stay valid for the rest of the run.
  static const std::vector<Cell> cells = {
      {"inv", {{"A", kIn, 1}, {"Y", kOut, 1}}},
      {"buf", {{"A", kIn, 1}, {"Y", kOut, 1}}},
      {"nand2", {{"A", kIn, 1}, {"B", kIn, 1}, {"Y", kOut, 1}}},
      {"xor2", {{"A", kIn, 1}, {"B", kIn, 1}, {"Y", kOut, 1}}},
      {"rdio", {{"A", kInOut, 1}, {"Y", kOut, 1}}},
      {"rot2", {{"A[1:0]", kIn, 2}, {"Y[1:0]", kOut, 2}}},
      {"mux3", {{"A[2:0]", kIn, 3}, {"Y", kOut, 1}}},
      {"pass2", {{"A[1:0]", kIn, 2}, {"Y[1:0]", kOut, 2}}},
      {"pass3", {{"A[2:0]", kIn, 3}, {"Y[2:0]", kOut, 3}}},
  };
  return cells;
}

// With bitPorts, each bit of a vector port becomes a scalar port of its own, highest bit first
// (A1, A0 for A[1:0]). Both forms have to agree with Compute, or simulation and evaluator would
// give different outputs.
std::string VerilogCells(bool bitPorts) {
  // buf is a Verilog keyword, so the module name is written as an escaped identifier, which the
  // space after it ends.
  std::string text =
      "module inv(A, Y); input A; output Y; assign Y = ~A; endmodule\n"
      "module \\buf (A, Y); input A; output Y; assign Y = A; endmodule\n"
      "module nand2(A, B, Y); input A, B; output Y; assign Y = ~(A & B); endmodule\n"
      "module xor2(A, B, Y); input A, B; output Y; assign Y = A ^ B; endmodule\n"
      "module rdio(A, Y); inout A; output Y; assign Y = A; endmodule\n";
  if (bitPorts) {
    text +=
        "module rot2(A1, A0, Y1, Y0); input A1, A0; output Y1, Y0; assign Y1 = A0; assign Y0 = ~A1; endmodule\n"
        "module mux3(A2, A1, A0, Y); input A2, A1, A0; output Y; assign Y = A2 ? A1 : A0; endmodule\n"
        "module pass2(A1, A0, Y1, Y0); input A1, A0; output Y1, Y0; assign Y1 = A1; assign Y0 = A0; endmodule\n"
        "module pass3(A2, A1, A0, Y2, Y1, Y0); input A2, A1, A0; output Y2, Y1, Y0;\n"
        "  assign Y2 = A2; assign Y1 = A1; assign Y0 = A0; endmodule\n";
  } else {
    // A concatenation fills Y from the left, so in rot2 A[0] lands in Y[1]: A = 01 gives Y = 11,
    // and A = 10 gives Y = 00.
    text +=
        "module rot2(A, Y); input [1:0] A; output [1:0] Y; assign Y = {A[0], ~A[1]}; endmodule\n"
        "module mux3(A, Y); input [2:0] A; output Y; assign Y = A[2] ? A[1] : A[0]; endmodule\n"
        "module pass2(A, Y); input [1:0] A; output [1:0] Y; assign Y = A; endmodule\n"
        "module pass3(A, Y); input [2:0] A; output [2:0] Y; assign Y = A; endmodule\n";
  }
  return text;
}

std::string VhdlCells() {
  std::string text;
  // Each entity repeats the library and use clauses, because a VHDL context clause covers only the
  // design unit it precedes; the architecture inherits it from its entity.
  auto entity = [&](const std::string& name, const std::string& ports, const std::string& body) {
    text += "library ieee;\nuse ieee.std_logic_1164.all;\nentity " + name + " is\n   port( " + ports + " );\nend entity " +
            name + ";\narchitecture rtl of " + name + " is\nbegin\n   " + body + "\nend architecture rtl;\n";
  };
  entity("inv", "signal A : IN std_logic; signal Y : OUT std_logic", "Y <= not A;");
  entity("buf", "signal A : IN std_logic; signal Y : OUT std_logic", "Y <= A;");
  entity("nand2", "signal A : IN std_logic; signal B : IN std_logic; signal Y : OUT std_logic", "Y <= A nand B;");
  entity("xor2", "signal A : IN std_logic; signal B : IN std_logic; signal Y : OUT std_logic", "Y <= A xor B;");
  // Nothing in the architecture drives A, so the port contributes its default value to the net.
  // 'Z' yields to the other drivers there, where the usual initial 'U' would override them all.
  entity("rdio", "signal A : INOUT std_logic := 'Z'; signal Y : OUT std_logic", "Y <= A;");
  entity("rot2", "signal A : IN std_logic_vector(1 downto 0); signal Y : OUT std_logic_vector(1 downto 0)",
         "Y <= A(0) & not A(1);");
  entity("mux3", "signal A : IN std_logic_vector(2 downto 0); signal Y : OUT std_logic",
         "Y <= A(1) when A(2) = '1' else A(0);");
  entity("pass2", "signal A : IN std_logic_vector(1 downto 0); signal Y : OUT std_logic_vector(1 downto 0)", "Y <= A;");
  entity("pass3", "signal A : IN std_logic_vector(2 downto 0); signal Y : OUT std_logic_vector(2 downto 0)", "Y <= A;");
  return text;
}

namespace detail {

const Cell* FindCell(std::string_view name) {
  for (const Cell& cell : Cells())
    if (cell.name == name) return &cell;
  return nullptr;
}

namespace {

Level Not(Level a) { return a == kX ? kX : (a == k0 ? k1 : k0); }
// A 0 on either side decides the result even beside an unknown, so nand2 of 0 and x is 1, not x.
Level And(Level a, Level b) {
  if (a == k0 || b == k0) return k0;
  return (a == k1 && b == k1) ? k1 : kX;
}
Level Xor(Level a, Level b) { return (a == kX || b == kX) ? kX : (a == b ? k0 : k1); }
// With an unknown select the result is still known when both data inputs agree: select x with 1
// and 1 gives 1, with 1 and 0 gives x.
Level Mux(Level s, Level one, Level zero) {
  if (s == k1) return one;
  if (s == k0) return zero;
  return one == zero ? one : kX;
}

}  // namespace

// Works in place: the output vectors must already have their full width, as the scalar branches
// assign to existing elements. A name without a branch leaves the pins as they were.
void Compute(const Cell& cell, std::vector<std::vector<Level>>& pins) {
  const std::string& name = cell.name;
  if (name == "inv") {
    pins[1][0] = Not(pins[0][0]);
  } else if (name == "buf" || name == "rdio") {
    pins[1][0] = pins[0][0];
  } else if (name == "nand2") {
    pins[2][0] = Not(And(pins[0][0], pins[1][0]));
  } else if (name == "xor2") {
    pins[2][0] = Xor(pins[0][0], pins[1][0]);
  } else if (name == "rot2") {
    // Index 0 is the leftmost bit. For A = 01, pins[0] is {k0, k1} and Y becomes {k1, k1}.
    pins[1][0] = pins[0][1];        // Y[1] = A[0]
    pins[1][1] = Not(pins[0][0]);   // Y[0] = ~A[1]
  } else if (name == "pass2" || name == "pass3") {
    pins[1] = pins[0];
  } else if (name == "mux3") {
    pins[1][0] = Mux(pins[0][0], pins[0][1], pins[0][2]);  // A[2] ? A[1] : A[0]
  }
}

}  // namespace detail

}  // namespace gatedesign
