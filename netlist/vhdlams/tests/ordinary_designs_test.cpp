// Ordinary designs that GHDL judges: ports of every kind, supply nets,
// one-bit buses, cells used with different pin sets, pins that name no port,
// dotted block names, nets without pins; simulated where the circuit can be
// checked, analysed and elaborated otherwise.
#include <gtest/gtest.h>

#include <array>
#include <filesystem>
#include <string>
#include <vector>

#include "gate_designs.h"
#include "kelmar/Kelmar.h"
#include "project_run.h"
#include "testkit/judges.h"

namespace vhdlams {
namespace {

namespace fs = std::filesystem;
using Kelmar::PT_BIDIRECTIONAL;
using Kelmar::PT_INPUT;
using Kelmar::PT_OUTPUT;

constexpr const char* kCells = R"(library ieee;
use ieee.std_logic_1164.all;
entity nand2 is
   port( signal A : IN std_logic; signal B : IN std_logic; signal Y : OUT std_logic );
end entity nand2;
architecture rtl of nand2 is
begin
   Y <= A nand B;
end architecture rtl;
library ieee;
use ieee.std_logic_1164.all;
entity buf is
   port( signal A : IN std_logic; signal Y : OUT std_logic );
end entity buf;
architecture rtl of buf is
begin
   Y <= A;
end architecture rtl;
library ieee;
use ieee.std_logic_1164.all;
entity and3 is
   port( signal A : IN std_logic; signal B : IN std_logic; signal C : IN std_logic; signal Y : OUT std_logic );
end entity and3;
architecture rtl of and3 is
begin
   Y <= A and B and C;
end architecture rtl;
library ieee;
use ieee.std_logic_1164.all;
entity inv is
   port( signal A : IN std_logic; signal Y : OUT std_logic );
end entity inv;
architecture rtl of inv is
begin
   Y <= not A;
end architecture rtl;
library ieee;
use ieee.std_logic_1164.all;
entity and2v is
   port( signal X : IN std_logic_vector(1 downto 0); signal Y : OUT std_logic );
end entity and2v;
architecture rtl of and2v is
begin
   Y <= X(1) and X(0);
end architecture rtl;
library ieee;
use ieee.std_logic_1164.all;
entity drv2 is
   port( signal IO : INOUT std_logic_vector(1 downto 0) );
end entity drv2;
architecture rtl of drv2 is
begin
   IO(1) <= 'Z';
   IO(0) <= not IO(1);
end architecture rtl;
)";

// A bench around the design's entity: `declarations` and `checks` (a
// process body that reports "bench done" at its end, failing on any
// assertion of severity error).
std::string Bench(const std::string& declarations, const std::string& instance, const std::string& checks) {
  return "library ieee;\nuse ieee.std_logic_1164.all;\nentity bench is\nend entity bench;\n"
         "architecture sim of bench is\n" +
         declarations + "begin\n   " + instance + "\n   process\n   begin\n" + checks +
         "      report \"bench done\";\n      wait;\n   end process;\nend architecture sim;\n";
}

class OrdinaryDesigns : public testing::ProjectRun {
 protected:
  // Netlists `design`; "" when it succeeded, else what it printed.
  std::string Netlist(const std::string& design, std::vector<std::string> switches = {}) {
    switches.push_back(design);
    run = Netlister(switches);
    return run.exitCode == 0 ? std::string() : run.err;
  }
  // Analyses the cells, then `files` of genhdl/<design>, then elaborates
  // `top`, in GHDL's default standard and in VHDL-2008; runs it when it
  // is "bench" and expects the bench to finish.
  void ExpectGhdlAccepts(const std::string& design, const std::vector<std::string>& files, const std::string& top) {
    const std::string where = "genhdl/" + design;
    testkit::WriteWholeFile(folder / where / "cells.vhd", Cells());
    for (const char* standard : {"", "08"}) {
      SCOPED_TRACE(*standard ? "VHDL-2008" : "default standard");
      fs::remove_all(folder / where / "work-obj93.cf");
      fs::remove_all(folder / where / "work-obj08.cf");
      std::vector<std::string> analyse{"-a", "cells.vhd"};
      analyse.insert(analyse.end(), files.begin(), files.end());
      ASSERT_EQ(Ghdl(analyse, where, standard), "");
      ASSERT_EQ(Ghdl({"-e", top}, where, standard), "");
      if (top != "bench") continue;
      std::vector<std::string> argv{"ghdl", "-r", "--workdir=."};
      if (*standard) argv.push_back(std::string("--std=") + standard);
      argv.insert(argv.end(), {"bench", "--assert-level=error"});
      const testkit::ProgramRun sim = testkit::RunProgram(argv, folder / where);
      EXPECT_EQ(sim.exitCode, 0) << sim.out << sim.err;
      EXPECT_NE(sim.out.find("bench done"), std::string::npos) << sim.out << sim.err;
    }
  }
  virtual std::string Cells() const { return kCells; }
  void WriteBench(const std::string& design, const std::string& text) {
    testkit::WriteWholeFile(folder / "genhdl" / design / "bench.vhd", text);
  }

  testkit::ProgramRun run;
};

Kelmar::DesignBuilder::Comp& Leaf(Kelmar::DesignBuilder::Comp& comp) {
  return comp.Attr("Simulation Model", "VHDL");
}

// Each chain {in, middle, out} becomes two buffers in -> middle -> out,
// labelled U1, U2, ... in order.
using BufferChain = std::array<std::string, 3>;
void AddBufferChains(Kelmar::DesignBuilder::Block& block, const std::vector<BufferChain>& chains) {
  int label = 0;
  for (const BufferChain& chain : chains) {
    for (int gate = 0; gate < 2; ++gate) {
      auto buffer = block.AddComp("U" + std::to_string(++label), "buf.1");
      Leaf(buffer).Pin("A", chain[gate], PT_INPUT).Pin("Y", chain[gate + 1], PT_OUTPUT);
    }
  }
}

// XIO is INOUT on the net x: what the bench drives onto XIO reaches the
// buffer that reads x.
TEST_F(OrdinaryDesigns, AnInoutPortOnANetOfAnotherLabelReachesItsReaders) {
  Kelmar::DesignBuilder design;
  auto top = design.AddBlock("top");
  top.Net("x").Net("Y").Port("XIO", PT_BIDIRECTIONAL, "x").Port("Y", PT_OUTPUT, "Y");
  auto u1 = top.AddComp("U1", "buf.1");
  Leaf(u1).Pin("A", "x", PT_INPUT).Pin("Y", "Y", PT_OUTPUT);
  WriteDesign(design.ToJson());
  ASSERT_EQ(Netlist("top"), "");
  EXPECT_NE(Written("genhdl/top/top.vhd").find("alias  x: std_logic is XIO;"), std::string::npos);
  SKEDRA_SKIP_WITHOUT_JUDGE("ghdl");
  WriteBench("top", Bench("   signal xio, y : std_logic;\n", "dut : entity work.top port map ( XIO => xio, Y => y );",
                          "      xio <= '1'; wait for 1 ns;\n      assert y = '1' severity error;\n"
                          "      xio <= '0'; wait for 1 ns;\n      assert y = '0' severity error;\n"));
  ExpectGhdlAccepts("top", {"top.vhd", "top_cfg.vhd", "bench.vhd"}, "bench");
}

// VSS (type ground) and vdd (type power, global) tie to '0' and '1' whatever
// their names; the power pin of vdd's supply symbol, which has no pin type,
// is no error.
TEST_F(OrdinaryDesigns, SupplyNetsTieByTheirType) {
  WriteDesign(R"json({"blocks": [{"name": "top",
    "nets": [{"label": "VSS", "type": "ground"}, {"label": "vdd", "global": true, "type": "power"}, "IN1", "OUT1", "OUT2"],
    "ports": [{"name": "IN1", "type": "input"}, {"name": "OUT1", "type": "output"}, {"name": "OUT2", "type": "output"}],
    "components": [
      {"label": "P1", "name": "vdd", "type": "global", "attributes": {"Global Signal Name": "vdd"},
       "pins": [{"name": "VDD", "type": "power", "net": "vdd"}]},
      {"label": "U1", "name": "nand2.1", "attributes": {"Simulation Model": "VHDL"},
       "pins": [{"name": "A", "type": "input", "net": "vdd"}, {"name": "B", "type": "input", "net": "IN1"},
                {"name": "Y", "type": "output", "net": "OUT1"}]},
      {"label": "U2", "name": "nand2.1", "attributes": {"Simulation Model": "VHDL"},
       "pins": [{"name": "A", "type": "input", "net": "VSS"}, {"name": "B", "type": "input", "net": "IN1"},
                {"name": "Y", "type": "output", "net": "OUT2"}]}]}]})json");
  ASSERT_EQ(Netlist("top"), "");
  EXPECT_EQ(run.err.find("Error:"), std::string::npos) << run.err;
  SKEDRA_SKIP_WITHOUT_JUDGE("ghdl");
  WriteBench("top", Bench("   signal i, o1, o2 : std_logic;\n",
                          "dut : entity work.top port map ( IN1 => i, OUT1 => o1, OUT2 => o2 );",
                          "      i <= '1'; wait for 1 ns;\n      assert o1 = '0' and o2 = '1' severity error;\n"
                          "      i <= '0'; wait for 1 ns;\n      assert o1 = '1' and o2 = '1' severity error;\n"));
  ExpectGhdlAccepts("top", {"gsigdecl.vhd", "top.vhd", "top_cfg.vhd", "bench.vhd"}, "bench");
}

TEST_F(OrdinaryDesigns, OneBitBusPortsPassTheirBit) {
  Kelmar::DesignBuilder design;
  auto top = design.AddBlock("top");
  top.Net("i").Net("o").Bus("I[0:0]", {"i"}).Bus("O[0:0]", {"o"});
  top.BusPort("I[0:0]", PT_INPUT, "I[0:0]").BusPort("O[0:0]", PT_OUTPUT, "O[0:0]");
  auto u1 = top.AddComp("U1", "buf.1");
  Leaf(u1).Pin("A", "i", PT_INPUT).Pin("Y", "o", PT_OUTPUT);
  WriteDesign(design.ToJson());
  ASSERT_EQ(Netlist("top"), "");
  EXPECT_EQ(Written("genhdl/top/top.vhd").find("O(0) <= O(0)"), std::string::npos);
  SKEDRA_SKIP_WITHOUT_JUDGE("ghdl");
  WriteBench("top", Bench("   signal i, o : std_logic_vector(0 to 0);\n",
                          "dut : entity work.top port map ( I => i, O => o );",
                          "      i <= \"1\"; wait for 1 ns;\n      assert o = \"1\" severity error;\n"
                          "      i <= \"0\"; wait for 1 ns;\n      assert o = \"0\" severity error;\n"));
  ExpectGhdlAccepts("top", {"top.vhd", "top_cfg.vhd", "bench.vhd"}, "bench");
}

// U1 has no pin C, U2 has: one declaration lists both, and U1 leaves C unconnected.
TEST_F(OrdinaryDesigns, InstancesOfOneCellWithDifferentPins) {
  Kelmar::DesignBuilder design;
  auto top = design.AddBlock("top");
  top.Net("A").Net("B").Net("C").Net("Y1").Net("Y2");
  top.Port("A", PT_INPUT, "A").Port("B", PT_INPUT, "B").Port("C", PT_INPUT, "C");
  top.Port("Y1", PT_OUTPUT, "Y1").Port("Y2", PT_OUTPUT, "Y2");
  auto u1 = top.AddComp("U1", "and3.1");
  Leaf(u1).Pin("A", "A", PT_INPUT).Pin("B", "B", PT_INPUT).Pin("Y", "Y1", PT_OUTPUT);
  auto u2 = top.AddComp("U2", "and3.1");
  Leaf(u2).Pin("A", "A", PT_INPUT).Pin("B", "B", PT_INPUT).Pin("C", "C", PT_INPUT).Pin("Y", "Y2", PT_OUTPUT);
  WriteDesign(design.ToJson());
  ASSERT_EQ(Netlist("top"), "");
  SKEDRA_SKIP_WITHOUT_JUDGE("ghdl");
  WriteBench("top", Bench("   signal a, b, c, y1, y2 : std_logic;\n",
                          "dut : entity work.top port map ( A => a, B => b, C => c, Y1 => y1, Y2 => y2 );",
                          "      a <= '1'; b <= '1'; c <= '1'; wait for 1 ns;\n      assert y2 = '1' severity error;\n"
                          "      c <= '0'; wait for 1 ns;\n      assert y2 = '0' severity error;\n"));
  ExpectGhdlAccepts("top", {"top.vhd", "top_cfg.vhd", "bench.vhd"}, "bench");
}

// The pin STRAY of X1 names no port of sub: reported and left out.
TEST_F(OrdinaryDesigns, APinThatNamesNoPortIsLeftOut) {
  Kelmar::DesignBuilder design;
  auto top = design.AddBlock("top");
  top.Net("A").Net("Y").Net("N").Port("A", PT_INPUT, "A").Port("Y", PT_OUTPUT, "Y");
  top.AddInstance("X1", "sub").Pin("A", "A", PT_INPUT).Pin("STRAY", "N", PT_INPUT).Pin("Y", "Y", PT_OUTPUT);
  auto sub = design.AddBlock("sub");
  sub.Net("A").Net("Y").Port("A", PT_INPUT, "A").Port("Y", PT_OUTPUT, "Y");
  auto u1 = sub.AddComp("U1", "buf.1");
  Leaf(u1).Pin("A", "A", PT_INPUT).Pin("Y", "Y", PT_OUTPUT);
  WriteDesign(design.ToJson());
  run = Netlister({"top"});
  EXPECT_EQ(run.exitCode, 0);
  EXPECT_EQ(run.err,
            "Warning: pin STRAY of instance \\X1 names no port of block sub; it is left out.\n"
            "VHDL-AMS netlisting succeeded.\n");
  SKEDRA_SKIP_WITHOUT_JUDGE("ghdl");
  ExpectGhdlAccepts("top", {"sub.vhd", "top.vhd", "top_cfg.vhd"}, "top_cfg");
}

// A block named alu.v2 and a cell whose symbol name has no extension.
TEST_F(OrdinaryDesigns, DottedBlockNamesAndSymbolNamesWithoutADot) {
  Kelmar::DesignBuilder design;
  auto top = design.AddBlock("top");
  top.Net("A").Net("Y").Net("M").Port("A", PT_INPUT, "A").Port("Y", PT_OUTPUT, "Y");
  top.AddInstance("X1", "alu.v2").Pin("A", "A", PT_INPUT).Pin("Y", "M", PT_OUTPUT);
  auto u1 = top.AddComp("U1", "buf");
  Leaf(u1).Pin("A", "M", PT_INPUT).Pin("Y", "Y", PT_OUTPUT);
  auto alu = design.AddBlock("alu.v2");
  alu.Net("A").Net("Y").Port("A", PT_INPUT, "A").Port("Y", PT_OUTPUT, "Y");
  auto u2 = alu.AddComp("U2", "buf");
  Leaf(u2).Pin("A", "A", PT_INPUT).Pin("Y", "Y", PT_OUTPUT);
  WriteDesign(design.ToJson());
  ASSERT_EQ(Netlist("top"), "");
  SKEDRA_SKIP_WITHOUT_JUDGE("ghdl");
  WriteBench("top", Bench("   signal a, y : std_logic;\n", "dut : entity work.top port map ( A => a, Y => y );",
                          "      a <= '1'; wait for 1 ns;\n      assert y = '1' severity error;\n"
                          "      a <= '0'; wait for 1 ns;\n      assert y = '0' severity error;\n"));
  ExpectGhdlAccepts("top", {"alu.v2.vhd", "top.vhd", "top_cfg.vhd", "bench.vhd"}, "bench");
}

// Ports of every pin type get a mode; a net that touches no pin is declared with the default type.
TEST_F(OrdinaryDesigns, PortsOfEveryTypeAndNetsWithoutPins) {
  std::string ports;
  std::string nets = R"("LONE")";
  for (const char* type : {"opencollector", "openemitter", "tristate", "digital", "none", "analog", "any"}) {
    ports += std::string(ports.empty() ? "" : ", ") + R"({"name": "P_)" + type + R"(", "type": ")" + type + R"("})";
    nets += std::string(R"(, "P_)") + type + "\"";
  }
  WriteDesign(R"({"blocks": [{"name": "top", "nets": [)" + nets + R"(], "ports": [)" + ports + "]}]}");
  Netlist("top");
  EXPECT_EQ(run.exitCode, 0);
  // The untyped ports are reported; each still gets a mode.
  EXPECT_EQ(run.err,
            "Warning: Symbol pin P_digital has no PINTYPE attribute.\nWarning: Symbol pin P_none has no PINTYPE attribute.\n"
            "Warning: Symbol pin P_any has no PINTYPE attribute.\nWarning: net LONE has no type information specified\n"
            "VHDL-AMS netlisting succeeded.\n");
  SKEDRA_SKIP_WITHOUT_JUDGE("ghdl");
  ExpectGhdlAccepts("top", {"top.vhd", "top_cfg.vhd"}, "top_cfg");
}

// A net whose label indexes nothing (A[x]) is a plain net, which the pin is on.
TEST_F(OrdinaryDesigns, APinOnANetWhoseLabelIndexesNothingIsOnIt) {
  WriteDesign(R"json({"blocks": [{"name": "top", "nets": ["A[x]"],
    "components": [{"label": "U1", "name": "buf.1", "pins": [{"name": "A", "type": "input", "net": "A[x]"}]}]}]})json");
  Netlist("top");
  EXPECT_EQ(run.err, "VHDL-AMS netlisting succeeded.\n");
  EXPECT_NE(Written("genhdl/top/top.vhd").find("A => \\A[x]\\"), std::string::npos) << Written("genhdl/top/top.vhd");
}

// A width error in a block (the copies of an Array Component cannot share
// out a bus that is no multiple of their pin): the run fails and the
// block's file is not written.
TEST_F(OrdinaryDesigns, ABlockWithAWidthErrorLeavesNoFile) {
  WriteDesign(R"json({"blocks": [
    {"name": "top", "nets": ["N"], "components": [{"label": "X1", "name": "narrow.1", "block": "narrow"}]},
    {"name": "narrow", "nets": ["N2", "N1", "N0"], "buses": [{"label": "N[2:0]", "nets": ["N2", "N1", "N0"]}],
     "components": [{"label": "W1", "name": "wide.1", "attributes": {"Array Component": "2"},
                     "pins": [{"name": "w[3:0]", "type": "input", "bus": "N[2:0]"}]}]}
  ]})json");
  run = Netlister({"top"});
  EXPECT_NE(run.err.find("Error: The widths of formal port w[3:0] = 4 and actual port N[2:0] = 3 do not match"),
            std::string::npos)
      << run.err;
  EXPECT_NE(run.err.find("VHDL-AMS netlisting failed."), std::string::npos) << run.err;
  EXPECT_FALSE(fs::exists(folder / "genhdl/top/narrow.vhd"));
  for (const auto& entry : fs::directory_iterator(folder / "genhdl/top"))
    EXPECT_EQ(entry.path().string().find(".tmp"), std::string::npos) << entry.path();
}

// Ports whose names claim ranges of ten and eleven digits on no net, which
// the instances leave out, count as one bit: the run ends at once, costing
// nothing by the claimed widths. A wide range on no net is a vector VHDL
// can declare: the instances that leave it out give it the spare signal's
// value as a whole, never bit by bit. (The timeout only stops a run that
// would not end; it measures nothing.)
TEST_F(OrdinaryDesigns, PortsClaimingHugeRangesCostNothingByThem) {
  WriteDesign(R"json({"blocks": [
    {"name": "top", "nets": ["a", "y"], "ports": [{"name": "a", "type": "input"}, {"name": "y", "type": "output"}],
     "components": [{"label": "X1", "block": "sub", "pins": [{"name": "A", "type": "input", "net": "a"},
                                                             {"name": "Y", "type": "output", "net": "y"}]},
                    {"label": "X2", "block": "sub", "pins": [{"name": "A", "type": "input", "net": "a"}]}]},
    {"name": "sub", "nets": ["A", "Y"],
     "ports": [{"name": "A", "type": "input"}, {"name": "Y", "type": "output"},
               {"name": "B[2147483647:0]", "type": "input", "nets": []},
               {"name": "C[99999999999:0]", "type": "input", "nets": []},
               {"name": "D[99999:0]", "type": "input", "nets": []}],
     "components": [{"label": "U1", "name": "buf.1", "attributes": {"Simulation Model": "VHDL"},
                     "pins": [{"name": "A", "type": "input", "net": "A"}, {"name": "Y", "type": "output", "net": "Y"}]}]}
  ]})json");
  run = testkit::RunProgram({"timeout", "120", testkit::ProgramPath("netlister"), "top"}, folder);
  ASSERT_EQ(run.exitCode, 0) << run.err;
  const std::string entity = Written("genhdl/top/sub.vhd");
  EXPECT_NE(entity.find("signal B : IN std_logic_vector(0 to 0)"), std::string::npos) << entity;
  EXPECT_NE(entity.find("signal C : IN std_logic_vector(0 to 0)"), std::string::npos) << entity;
  EXPECT_NE(entity.find("signal D : IN std_logic_vector(99999 downto 0)"), std::string::npos) << entity;
  const std::string top = Written("genhdl/top/top.vhd");
  EXPECT_NE(top.find("D => (others => std_logic'left)"), std::string::npos) << top;
  ExpectGhdlAccepts("top", {"sub.vhd", "top.vhd", "top_cfg.vhd"}, "top_cfg");
}

// Ports of more bits than a vector value counts (over 32767) that list one
// net meet it from the last bit, as a narrow one does: i <= B(0), Z(0) <= o
// (a whole vector assigned to one net, which GHDL refuses, before).
TEST_F(OrdinaryDesigns, WidePortsListingOneNetMeetItWithTheirLastBit) {
  WriteDesign(R"json({"blocks": [
    {"name": "top", "nets": ["a", "y"], "ports": [{"name": "a", "type": "input"}, {"name": "y", "type": "output"}],
     "components": [{"label": "X1", "block": "sub", "pins": [{"name": "A", "type": "input", "net": "a"},
                                                             {"name": "Y", "type": "output", "net": "y"}]}]},
    {"name": "sub", "nets": ["A", "Y", "o", "i"],
     "ports": [{"name": "A", "type": "input", "net": "A"}, {"name": "Y", "type": "output", "net": "Y"},
               {"name": "B[39999:0]", "type": "input", "nets": ["i"]}, {"name": "Z[39999:0]", "type": "output", "nets": ["o"]}],
     "components": [{"label": "U1", "name": "buf.1", "attributes": {"Simulation Model": "VHDL"},
                     "pins": [{"name": "A", "type": "input", "net": "A"}, {"name": "Y", "type": "output", "net": "Y"}]},
                    {"label": "U2", "name": "inv.1", "attributes": {"Simulation Model": "VHDL"},
                     "pins": [{"name": "A", "type": "input", "net": "i"}, {"name": "Y", "type": "output", "net": "o"}]}]}
  ]})json");
  run = Netlister({"top"});
  ASSERT_EQ(run.exitCode, 0) << run.err;
  const std::string entity = Written("genhdl/top/sub.vhd");
  EXPECT_NE(entity.find("   i <= B(0);\n   Z(0) <= o;\n"), std::string::npos) << entity;
  ExpectGhdlAccepts("top", {"sub.vhd", "top.vhd", "top_cfg.vhd"}, "top_cfg");
}

// A nine-digit range on no net, which an instance leaves out: the run ends
// at once (it wrote the port's bits one by one and never ended). GHDL
// analyses the netlist; no simulator elaborates a port of a billion bits.
TEST_F(OrdinaryDesigns, AnOpenPortOfANineDigitRangeIsAssociatedWhole) {
  WriteDesign(R"json({"blocks": [
    {"name": "top", "nets": ["a", "y"], "ports": [{"name": "a", "type": "input"}, {"name": "y", "type": "output"}],
     "components": [{"label": "X1", "block": "sub", "pins": [{"name": "A", "type": "input", "net": "a"},
                                                             {"name": "Y", "type": "output", "net": "y"}]}]},
    {"name": "sub", "nets": ["A", "Y"],
     "ports": [{"name": "A", "type": "input"}, {"name": "Y", "type": "output"},
               {"name": "B[999999999:0]", "type": "input", "nets": []}],
     "components": [{"label": "U1", "name": "buf.1", "attributes": {"Simulation Model": "VHDL"},
                     "pins": [{"name": "A", "type": "input", "net": "A"}, {"name": "Y", "type": "output", "net": "Y"}]}]}
  ]})json");
  run = testkit::RunProgram({"timeout", "60", testkit::ProgramPath("netlister"), "top"}, folder);
  ASSERT_EQ(run.exitCode, 0) << run.err;
  const std::string top = Written("genhdl/top/top.vhd");
  EXPECT_NE(top.find("port map ( A => a,\n                B => (others => std_logic'left),\n                Y => y );"),
            std::string::npos)
      << top;
  ASSERT_TRUE(Have("ghdl")) << "ghdl is not installed (scripts/setup installs it)";
  testkit::WriteWholeFile(folder / "genhdl/top/cells.vhd", Cells());
  for (const char* standard : {"", "08"})
    EXPECT_EQ(Ghdl({"-a", "cells.vhd", "sub.vhd", "top.vhd", "top_cfg.vhd"}, "genhdl/top", standard), "") << standard;
}

// Blocks sub (a buffer) and SUB (an inverter of NAND gates) share a library
// that compares names without regard to case: both entities stay.
TEST_F(OrdinaryDesigns, BlocksWhoseNamesDifferInCaseOnly) {
  Kelmar::DesignBuilder design;
  auto top = design.AddBlock("top");
  for (const char* net : {"A", "Y1", "Y2"}) top.Net(net);
  top.Port("A", PT_INPUT, "A").Port("Y1", PT_OUTPUT, "Y1").Port("Y2", PT_OUTPUT, "Y2");
  top.AddInstance("X1", "sub").Pin("A", "A", PT_INPUT).Pin("Y", "Y1", PT_OUTPUT);
  top.AddInstance("X2", "SUB").Pin("A", "A", PT_INPUT).Pin("Y", "Y2", PT_OUTPUT);
  auto buffer = design.AddBlock("sub");
  buffer.Net("A").Net("Y").Port("A", PT_INPUT, "A").Port("Y", PT_OUTPUT, "Y");
  auto u1 = buffer.AddComp("U1", "buf.1");
  Leaf(u1).Pin("A", "A", PT_INPUT).Pin("Y", "Y", PT_OUTPUT);
  auto inverter = design.AddBlock("SUB");
  inverter.Net("A").Net("Y").Port("A", PT_INPUT, "A").Port("Y", PT_OUTPUT, "Y");
  auto u2 = inverter.AddComp("U1", "nand2.1");
  Leaf(u2).Pin("A", "A", PT_INPUT).Pin("B", "A", PT_INPUT).Pin("Y", "Y", PT_OUTPUT);
  WriteDesign(design.ToJson());
  ASSERT_EQ(Netlist("top"), "");
  SKEDRA_SKIP_WITHOUT_JUDGE("ghdl");
  WriteBench("top", Bench("   signal a, y1, y2 : std_logic;\n", "dut : entity work.top port map ( A => a, Y1 => y1, Y2 => y2 );",
                          "      a <= '1'; wait for 1 ns;\n      assert y1 = '1' and y2 = '0' severity error;\n"
                          "      a <= '0'; wait for 1 ns;\n      assert y1 = '0' and y2 = '1' severity error;\n"));
  ExpectGhdlAccepts("top", {"sub.vhd", "SUB.vhd", "top.vhd", "top_cfg.vhd", "bench.vhd"}, "bench");
}

// A net D beside a bus D[1:0] (members d1, d0): three signals apart.
TEST_F(OrdinaryDesigns, ANetBesideABusOfItsName) {
  Kelmar::DesignBuilder design;
  auto top = design.AddBlock("top");
  for (const char* net : {"A", "B", "C", "Y1", "Y2", "Y3", "d1", "d0", "D"}) top.Net(net);
  top.Bus("D[1:0]", {"d1", "d0"});
  top.Port("A", PT_INPUT, "A").Port("B", PT_INPUT, "B").Port("C", PT_INPUT, "C");
  top.Port("Y1", PT_OUTPUT, "Y1").Port("Y2", PT_OUTPUT, "Y2").Port("Y3", PT_OUTPUT, "Y3");
  AddBufferChains(top, {{"A", "d1", "Y1"}, {"B", "d0", "Y2"}, {"C", "D", "Y3"}});
  WriteDesign(design.ToJson());
  ASSERT_EQ(Netlist("top"), "");
  SKEDRA_SKIP_WITHOUT_JUDGE("ghdl");
  WriteBench("top", Bench("   signal a, b, c, y1, y2, y3 : std_logic;\n",
                          "dut : entity work.top port map ( A => a, B => b, C => c, Y1 => y1, Y2 => y2, Y3 => y3 );",
                          "      a <= '1'; b <= '0'; c <= '0'; wait for 1 ns;\n"
                          "      assert y1 = '1' and y2 = '0' and y3 = '0' severity error;\n"
                          "      a <= '0'; b <= '1'; c <= '0'; wait for 1 ns;\n"
                          "      assert y1 = '0' and y2 = '1' and y3 = '0' severity error;\n"
                          "      a <= '0'; b <= '0'; c <= '1'; wait for 1 ns;\n"
                          "      assert y1 = '0' and y2 = '0' and y3 = '1' severity error;\n"));
  ExpectGhdlAccepts("top", {"top.vhd", "top_cfg.vhd", "bench.vhd"}, "bench");
}

// Names from the design that VHDL cannot take as they are: two chains
// A -> U1 -> first -> U2 -> Y1 and B -> U3 -> second -> U4 -> Y2 whose middle
// nets bear the names of the row; GHDL analyses the block and simulates both
// chains apart.
struct HostileNames {
  const char* name;
  std::string first;
  std::string second;
};

class HostileNetNames : public OrdinaryDesigns, public ::testing::WithParamInterface<HostileNames> {};

TEST_P(HostileNetNames, AnalyseAndKeepTheCircuit) {
  const HostileNames& row = GetParam();
  Kelmar::DesignBuilder design;
  auto top = design.AddBlock("top");
  for (const std::string& net : {std::string("A"), std::string("B"), std::string("Y1"), std::string("Y2"), row.first,
                                 row.second})
    top.Net(net);
  top.Port("A", PT_INPUT, "A").Port("B", PT_INPUT, "B").Port("Y1", PT_OUTPUT, "Y1").Port("Y2", PT_OUTPUT, "Y2");
  AddBufferChains(top, {{"A", row.first, "Y1"}, {"B", row.second, "Y2"}});
  WriteDesign(design.ToJson());
  ASSERT_EQ(Netlist("top"), "");
  SKEDRA_SKIP_WITHOUT_JUDGE("ghdl");
  WriteBench("top", Bench("   signal a, b, y1, y2 : std_logic;\n",
                          "dut : entity work.top port map ( A => a, B => b, Y1 => y1, Y2 => y2 );",
                          "      a <= '1'; b <= '0'; wait for 1 ns;\n"
                          "      assert y1 = '1' and y2 = '0' severity error;\n"
                          "      a <= '0'; b <= '1'; wait for 1 ns;\n"
                          "      assert y1 = '0' and y2 = '1' severity error;\n"));
  ExpectGhdlAccepts("top", {"top.vhd", "top_cfg.vhd", "bench.vhd"}, "bench");
}

const HostileNames kHostileNames[] = {
    {"Backslashes", "a\\b", "\\"},
    {"BackslashAtTheEnds", "\\a", "a\\"},
    {"ControlBytes", "a\tb", std::string("a\x01") + "b\x7f"},
    {"CaseTwins", "clk", "CLK"},
    {"ExtendedCaseTwins", "a b", "A B"},
    {"LikeTheComponent", "buf", "BUF"},
    {"LikeTypes", "std_logic", "Std_Logic_Vector"},
    {"LikeLibraries", "work", "IEEE"},
    {"ReservedWords", "in", "Signal"},
    {"ReservedSinceVhdl2008", "force", "Restrict_Guarantee"},
    {"LikeInstanceLabels", "u1", "U4"},
};
INSTANTIATE_TEST_SUITE_P(Rows, HostileNetNames, ::testing::ValuesIn(kHostileNames),
                         [](const ::testing::TestParamInfo<HostileNames>& info) { return info.param.name; });

// Designs whose ports share nets with other ports or bus bits, whose
// buses have ranges no vector can index, or whose names VHDL takes for one
// (case twins, a net named like another port), each netlisted (with the
// warning it must give, if any), analysed, elaborated and simulated by a
// bench around its top block.
struct JudgedDesign {
  const char* name;
  std::string design;
  const char* top;
  std::vector<std::string> files;  // the block files, in the order GHDL analyses them
  const char* signals;
  const char* instance;
  const char* checks;
  const char* warning;  // "" when the run must print none
};

class JudgedDesigns : public OrdinaryDesigns, public ::testing::WithParamInterface<JudgedDesign> {};

TEST_P(JudgedDesigns, SimulateAsDrawn) {
  const JudgedDesign& row = GetParam();
  WriteDesign(row.design);
  run = Netlister({row.top});
  ASSERT_EQ(run.exitCode, 0) << run.err;
  EXPECT_EQ(run.err, std::string(row.warning) + "VHDL-AMS netlisting succeeded.\n");
  SKEDRA_SKIP_WITHOUT_JUDGE("ghdl");
  WriteBench(row.top, Bench(row.signals, row.instance, row.checks));
  std::vector<std::string> files = row.files;
  files.insert(files.end(), {std::string(row.top) + "_cfg.vhd", "bench.vhd"});
  ExpectGhdlAccepts(row.top, files, "bench");
}

// Block thru: input bus A[1:0] on nets W1, W0 and output bus B[0:1] on W0,
// W1 (crossed), driven from dtop's buses; `ranges`: the ports and pins are
// named with their ranges (else A and B); `outputFirst`: thru lists B first,
// so that B's bits name the shared nets.
std::string FeedThrough(bool ranges, bool outputFirst) {
  const std::string a = ranges ? "A[1:0]" : "A";
  const std::string b = ranges ? "B[0:1]" : "B";
  const std::string busA = R"({"label":"A[1:0]","nets":["W1","W0"]})";
  const std::string busB = R"({"label":"B[0:1]","nets":["W0","W1"]})";
  const std::string portA = R"({"name":")" + a + R"(","type":"input","bus":"A[1:0]"})";
  const std::string portB = R"({"name":")" + b + R"(","type":"output","bus":"B[0:1]"})";
  return R"({"blocks":[
 {"name":"dtop","nets":["I1","I0","O1","O0"],
  "buses":[{"label":"IB[1:0]","nets":["I1","I0"]},{"label":"OB[1:0]","nets":["O1","O0"]}],
  "ports":[{"name":"I1","type":"input"},{"name":"I0","type":"input"},{"name":"O1","type":"output"},{"name":"O0","type":"output"}],
  "components":[{"label":"X1","block":"thru","pins":[{"name":")" + a + R"(","type":"input","bus":"IB[1:0]"},
                                                    {"name":")" + b + R"(","type":"output","bus":"OB[1:0]"}]}]},
 {"name":"thru","nets":["W1","W0"],
  "buses":[)" + (outputFirst ? busB + "," + busA : busA + "," + busB) + R"(],
  "ports":[)" + (outputFirst ? portB + "," + portA : portA + "," + portB) + "]}]}";
}

// Block blk: ports P and Q of pin type `type` both on net w, which an inverter reads.
std::string TwoPortsOnOneNet(const std::string& type) {
  return R"({"blocks":[
 {"name":"top","nets":["a","b","x"],
  "ports":[{"name":"a","type":")" + type + R"("},{"name":"b","type":")" + type + R"("},{"name":"x","type":"output"}],
  "components":[{"label":"X1","block":"blk","pins":[{"name":"P","type":")" + type + R"(","net":"a"},
     {"name":"Q","type":")" + type + R"(","net":"b"},{"name":"O","type":"output","net":"x"}]}]},
 {"name":"blk","nets":["w","O"],
  "ports":[{"name":"P","type":")" + type + R"(","net":"w"},{"name":"Q","type":")" + type + R"(","net":"w"},
           {"name":"O","type":"output"}],
  "components":[{"label":"U1","name":"inv","pins":[{"name":"A","type":"input","net":"w"},{"name":"Y","type":"output","net":"O"}]}]}]})";
}

// Block sub: input I on net n, the first member of input bus A[1:0]; an inverter reads n.
constexpr const char* kInputPortOnAnInputBusBit = R"({"blocks":[{"name":"sub","nets":["n","m","y"],
  "buses":[{"label":"A[1:0]","nets":["n","m"]}],
  "ports":[{"name":"A[1:0]","type":"input","bus":"A[1:0]"},{"name":"I","type":"input","net":"n"},{"name":"Y","type":"output","net":"y"}],
  "components":[{"label":"U1","name":"inv","pins":[{"name":"A","type":"input","net":"n"},{"name":"Y","type":"output","net":"y"}]}]}]})";

// Block sub: input I on net n and output P on net m, the members of output bus O[1:0]; an inverter n -> m.
constexpr const char* kScalarPortsOnOutputBusMembers = R"({"blocks":[
 {"name":"top","nets":["i","o1","o0","p"],"buses":[{"label":"Z[1:0]","nets":["o1","o0"]}],
  "ports":[{"name":"i","type":"input"},{"name":"o1","type":"output"},{"name":"o0","type":"output"},{"name":"p","type":"output"}],
  "components":[{"label":"X1","block":"sub","pins":[{"name":"I","type":"input","net":"i"},
     {"name":"O[1:0]","type":"output","bus":"Z[1:0]"},{"name":"P","type":"output","net":"p"}]}]},
 {"name":"sub","nets":["n","m"],"buses":[{"label":"O[1:0]","nets":["n","m"]}],
  "ports":[{"name":"I","type":"input","net":"n"},{"name":"O[1:0]","type":"output","bus":"O[1:0]"},
           {"name":"P","type":"output","net":"m"}],
  "components":[{"label":"U1","name":"inv","pins":[{"name":"A","type":"input","net":"n"},{"name":"Y","type":"output","net":"m"}]}]}]})";

// Block sub: output Y[2:0] on q, a1, q (q repeated, a1 an input's member), an inverter a0 -> q.
constexpr const char* kRepeatedMember = R"({"blocks":[
 {"name":"top","nets":["I1","I0","O2","O1","O0"],
  "buses":[{"label":"K[1:0]","nets":["I1","I0"]},{"label":"Z[2:0]","nets":["O2","O1","O0"]}],
  "ports":[{"name":"I1","type":"input"},{"name":"I0","type":"input"},{"name":"O2","type":"output"},
           {"name":"O1","type":"output"},{"name":"O0","type":"output"}],
  "components":[{"label":"X1","block":"sub","pins":[{"name":"A[1:0]","type":"input","bus":"K[1:0]"},
                                                   {"name":"Y[2:0]","type":"output","bus":"Z[2:0]"}]}]},
 {"name":"sub","nets":["a1","a0","q"],
  "buses":[{"label":"A[1:0]","nets":["a1","a0"]},{"label":"Y[2:0]","nets":["q","a1","q"]}],
  "ports":[{"name":"A[1:0]","type":"input","bus":"A[1:0]"},{"name":"Y[2:0]","type":"output","bus":"Y[2:0]"}],
  "components":[{"label":"U1","name":"inv","attributes":{"Simulation Model":"VHDL"},
                 "pins":[{"name":"A","type":"input","net":"a0"},{"name":"Y","type":"output","net":"q"}]}]}]})";

// Block bi: INOUT ports XIO and YIO on nets x and y, the members of bus D[1:0] that drv2 drives and reads.
constexpr const char* kInoutPortsOnBusMembers = R"({"blocks":[
 {"name":"top","nets":["P","Q"],
  "ports":[{"name":"P","type":"bidirectional"},{"name":"Q","type":"bidirectional"}],
  "components":[{"label":"X1","block":"bi","pins":[{"name":"XIO","type":"bidirectional","net":"P"},
                                                  {"name":"YIO","type":"bidirectional","net":"Q"}]}]},
 {"name":"bi","nets":["x","y"],"buses":[{"label":"D[1:0]","nets":["x","y"]}],
  "ports":[{"name":"XIO","type":"bidirectional","net":"x"},{"name":"YIO","type":"bidirectional","net":"y"}],
  "components":[{"label":"U1","name":"drv2","attributes":{"Simulation Model":"VHDL"},
                 "pins":[{"name":"IO[1:0]","type":"bidirectional","bus":"D[1:0]"}]}]}]})";

// Block sub's inverter reads the first member of its input bus `port`,
// which the parent's bus `bus` (members a, b, c) drives from a.
std::string IndexedBuses(const std::string& bus, const std::string& port) {
  return R"({"blocks":[
 {"name":"top","nets":["a","b","c","o"],"buses":[{"label":")" + bus + R"(","nets":["a","b","c"]}],
  "ports":[{"name":"a","type":"input"},{"name":"b","type":"input"},{"name":"c","type":"input"},{"name":"o","type":"output"}],
  "components":[{"label":"X1","block":"sub","pins":[{"name":")" + port + R"(","type":"input","bus":")" + bus + R"("},
                                                   {"name":"O","type":"output","net":"o"}]}]},
 {"name":"sub","nets":["p2","p1","p0","O"],"buses":[{"label":")" + port + R"(","nets":["p2","p1","p0"]}],
  "ports":[{"name":")" + port + R"(","type":"input","bus":")" + port + R"("},{"name":"O","type":"output"}],
  "components":[{"label":"U1","name":"inv","attributes":{"Simulation Model":"VHDL"},
                 "pins":[{"name":"A","type":"input","net":"p2"},{"name":"Y","type":"output","net":"O"}]}]}]})";
}

constexpr const char* kIndexedSignals = "   signal a, b, c, o : std_logic;\n";
constexpr const char* kIndexedInstance = "dut : entity work.top port map ( a => a, b => b, c => c, o => o );";
constexpr const char* kIndexedChecks =
    "      a <= '1'; b <= '0'; c <= '0'; wait for 1 ns;\n      assert o = '0' severity error;\n"
    "      a <= '0'; b <= '1'; c <= '1'; wait for 1 ns;\n      assert o = '1' severity error;\n";

// Block blk: input port P on net Q and input port Q on net P; an inverter reads Q, a buffer P.
constexpr const char* kCrossedPortNames = R"({"blocks":[
 {"name":"top","nets":["a","b","x","y"],
  "ports":[{"name":"a","type":"input"},{"name":"b","type":"input"},{"name":"x","type":"output"},{"name":"y","type":"output"}],
  "components":[{"label":"X1","block":"blk","pins":[{"name":"P","type":"input","net":"a"},{"name":"Q","type":"input","net":"b"},
     {"name":"OP","type":"output","net":"x"},{"name":"OQ","type":"output","net":"y"}]}]},
 {"name":"blk","nets":["Q","P","r","s"],
  "ports":[{"name":"P","type":"input","net":"Q"},{"name":"Q","type":"input","net":"P"},
           {"name":"OP","type":"output","net":"r"},{"name":"OQ","type":"output","net":"s"}],
  "components":[{"label":"U1","name":"inv","pins":[{"name":"A","type":"input","net":"Q"},{"name":"Y","type":"output","net":"r"}]},
                {"label":"U2","name":"buf","pins":[{"name":"A","type":"input","net":"P"},{"name":"Y","type":"output","net":"s"}]}]}]})";

// Block blk: ports P/p and OP/Op, instance labels U2/u2, nets Q/q and r/R, ports on nets of other names.
constexpr const char* kCaseTwins = R"({"blocks":[
 {"name":"top","nets":["a","b","c","x","y","z"],
  "ports":[{"name":"a","type":"input"},{"name":"b","type":"input"},{"name":"c","type":"input"},
           {"name":"x","type":"output"},{"name":"y","type":"output"},{"name":"z","type":"output"}],
  "components":[{"label":"X1","block":"blk","pins":[{"name":"P","type":"input","net":"a"},{"name":"p","type":"input","net":"b"},
     {"name":"Q","type":"input","net":"c"},{"name":"OP","type":"output","net":"x"},{"name":"Op","type":"output","net":"y"},
     {"name":"OQ","type":"output","net":"z"}]}]},
 {"name":"blk","nets":["Q","P","q","r","R","s"],
  "ports":[{"name":"P","type":"input","net":"Q"},{"name":"p","type":"input","net":"P"},{"name":"Q","type":"input","net":"q"},
           {"name":"OP","type":"output","net":"r"},{"name":"Op","type":"output","net":"R"},{"name":"OQ","type":"output","net":"s"}],
  "components":[{"label":"U1","name":"inv","pins":[{"name":"A","type":"input","net":"Q"},{"name":"Y","type":"output","net":"r"}]},
                {"label":"U2","name":"inv","pins":[{"name":"A","type":"input","net":"P"},{"name":"Y","type":"output","net":"R"}]},
                {"label":"u2","name":"inv","pins":[{"name":"A","type":"input","net":"q"},{"name":"Y","type":"output","net":"s"}]}]}]})";

// Ports A and Y on nets a and y.
constexpr const char* kPortsOnNetsOfAnotherCase = R"({"blocks":[{"name":"top","nets":["a","y"],
  "ports":[{"name":"A","type":"input","net":"a"},{"name":"Y","type":"output","net":"y"}],
  "components":[{"label":"U1","name":"inv","pins":[{"name":"A","type":"input","net":"a"},{"name":"Y","type":"output","net":"y"}]}]}]})";

// Blocks Sub and sub instantiated side by side, beside inverters U2 and U3.
constexpr const char* kBlockCaseTwins = R"({"blocks":[
 {"name":"top","nets":["a","m","x"],"ports":[{"name":"a","type":"input"},{"name":"x","type":"output"}],
  "components":[{"label":"U2","name":"inv","pins":[{"name":"A","type":"input","net":"a"},{"name":"Y","type":"output","net":"m"}]},
                {"label":"U3","name":"inv","pins":[{"name":"A","type":"input","net":"m"},{"name":"Y","type":"output","net":"x"}]},
                {"label":"X1","block":"Sub","pins":[{"name":"A","type":"input","net":"a"}]},
                {"label":"X2","block":"sub","pins":[{"name":"A","type":"input","net":"a"}]}]},
 {"name":"Sub","nets":["A"],"ports":[{"name":"A","type":"input"}]},
 {"name":"sub","nets":["A"],"ports":[{"name":"A","type":"input"}]}]})";

// Buffers U1 (pins A, Y) and U3 (pins a, Y) share one declaration.
constexpr const char* kPinCaseTwins = R"({"blocks":[{"name":"top","nets":["a","y1","y2"],
  "ports":[{"name":"a","type":"input"},{"name":"y1","type":"output"},{"name":"y2","type":"output"}],
  "components":[{"label":"U1","name":"buf","pins":[{"name":"A","type":"input","net":"a"},{"name":"Y","type":"output","net":"y1"}]},
                {"label":"U3","name":"buf","pins":[{"name":"a","type":"input","net":"a"},{"name":"Y","type":"output","net":"y2"}]}]}]})";

// Bus L[1:0] takes a3 and a0 of bus A[3:0]; an AND gate reads L.
constexpr const char* kBusOfAnotherBussMembers = R"({"blocks":[{"name":"top","nets":["a3","a2","a1","a0","y"],
  "buses":[{"label":"A[3:0]","nets":["a3","a2","a1","a0"]},{"label":"L[1:0]","nets":["a3","a0"]}],
  "ports":[{"name":"a3","type":"input"},{"name":"a2","type":"input"},{"name":"a1","type":"input"},
           {"name":"a0","type":"input"},{"name":"y","type":"output"}],
  "components":[{"label":"U1","name":"and2v","attributes":{"Simulation Model":"VHDL"},
                 "pins":[{"name":"X[1:0]","type":"input","bus":"L[1:0]"},{"name":"Y","type":"output","net":"y"}]}]}]})";

// Two copies of an inverter read bus L[1:0], whose members a1, a0 bus A[1:0] names.
constexpr const char* kArrayOnABusOfAnotherBussMembers = R"({"blocks":[{"name":"top","nets":["a1","a0","y1","y0"],
  "buses":[{"label":"A[1:0]","nets":["a1","a0"]},{"label":"L[1:0]","nets":["a1","a0"]},{"label":"Y[1:0]","nets":["y1","y0"]}],
  "ports":[{"name":"a1","type":"input"},{"name":"a0","type":"input"},{"name":"y1","type":"output"},{"name":"y0","type":"output"}],
  "components":[{"label":"U1","name":"inv","attributes":{"Simulation Model":"VHDL","Array Component":"2"},
                 "pins":[{"name":"A","type":"input","bus":"L[1:0]"},{"name":"Y","type":"output","bus":"Y[1:0]"}]}]}]})";

// U1's input A is connected to nothing; U2 is a buffer from a to y2.
constexpr const char* kUnconnectedInput = R"({"blocks":[{"name":"top","nets":["a","y1","y2"],
  "ports":[{"name":"a","type":"input"},{"name":"y1","type":"output"},{"name":"y2","type":"output"}],
  "components":[{"label":"U1","name":"buf","pins":[{"name":"A","type":"input"},{"name":"Y","type":"output","net":"y1"}]},
                {"label":"U2","name":"buf","pins":[{"name":"A","type":"input","net":"a"},{"name":"Y","type":"output","net":"y2"}]}]}]})";

// Block bi: INOUT port bus IO[5:4] on bus W[0:1] (members w1, w0), on which a
// driver reads bit 1 and drives bit 0 with its complement; top ties the bus
// to its INOUT ports p1, p0. `second`: a second INOUT port bus IO2[1:0] on W,
// tied to top's bus C[1:0] on its INOUT ports q1, q0.
std::string InoutBusPortsOnABusOfAnotherLabel(bool second) {
  const std::string pin = second ? R"(,{"name":"IO2[1:0]","type":"bidirectional","bus":"C[1:0]"})" : "";
  const std::string port = second ? R"(,{"name":"IO2[1:0]","type":"bidirectional","bus":"W[0:1]"})" : "";
  const std::string nets = second ? R"(,"c1","c0")" : "";
  const std::string bus = second ? R"(,{"label":"C[1:0]","nets":["c1","c0"]})" : "";
  const std::string ports =
      second ? R"(,{"name":"q1","type":"bidirectional","net":"c1"},{"name":"q0","type":"bidirectional","net":"c0"})" : "";
  return R"({"blocks":[
 {"name":"top","nets":["b1","b0")" + nets + R"(],"buses":[{"label":"B[1:0]","nets":["b1","b0"]})" + bus + R"(],
  "ports":[{"name":"p1","type":"bidirectional","net":"b1"},{"name":"p0","type":"bidirectional","net":"b0"})" + ports + R"(],
  "components":[{"label":"X1","block":"bi","pins":[{"name":"IO[5:4]","type":"bidirectional","bus":"B[1:0]"})" + pin +
         R"(]}]},
 {"name":"bi","nets":["w1","w0"],"buses":[{"label":"W[0:1]","nets":["w1","w0"]}],
  "ports":[{"name":"IO[5:4]","type":"bidirectional","bus":"W[0:1]"})" + port + R"(],
  "components":[{"label":"U1","name":"drv2","attributes":{"Simulation Model":"VHDL"},
                 "pins":[{"name":"IO[1:0]","type":"bidirectional","bus":"W[0:1]"}]}]}]})";
}

// Ports named like the components, the scalar type and the libraries their
// block uses: top's inv and std_logic in, ieee and work out; sub's buf.
constexpr const char* kPortsNamedLikeWhatTheBlockUses = R"({"blocks":[
 {"name":"top","nets":["inv","std_logic","ieee","work"],
  "ports":[{"name":"inv","type":"input"},{"name":"std_logic","type":"input"},{"name":"ieee","type":"output"},
           {"name":"work","type":"output"}],
  "components":[{"label":"U1","name":"inv","pins":[{"name":"A","type":"input","net":"inv"},{"name":"Y","type":"output","net":"ieee"}]},
                {"label":"X1","block":"sub","pins":[{"name":"buf","type":"input","net":"std_logic"},{"name":"Y","type":"output","net":"work"}]}]},
 {"name":"sub","nets":["buf","Y"],"ports":[{"name":"buf","type":"input"},{"name":"Y","type":"output"}],
  "components":[{"label":"U1","name":"buf","pins":[{"name":"A","type":"input","net":"buf"},{"name":"Y","type":"output","net":"Y"}]}]}]})";

// Through bi: p0 is the complement of p1.
constexpr const char* kInoutBusChecks =
    "      p0 <= 'Z'; p1 <= '1'; wait for 1 ns;\n      assert p0 = '0' severity error;\n"
    "      p1 <= '0'; wait for 1 ns;\n      assert p0 = '1' severity error;\n";

// Instance X1 of block src (one output port Y) has only a pin Q, which names no port.
constexpr const char* kInstanceWithoutMatchingPins = R"({"blocks":[
 {"name":"top","nets":["a","y","n"],"ports":[{"name":"a","type":"input"},{"name":"y","type":"output"}],
  "components":[{"label":"U1","name":"inv","pins":[{"name":"A","type":"input","net":"a"},{"name":"Y","type":"output","net":"y"}]},
                {"label":"X1","block":"src","pins":[{"name":"Q","type":"output","net":"n"}]}]},
 {"name":"src","nets":["Y"],"ports":[{"name":"Y","type":"output"}],
  "components":[{"label":"U1","name":"inv","pins":[{"name":"A","type":"input","net":"Y"},{"name":"Y","type":"output","net":"Y"}]}]}]})";

// Output port Y, read by U2 and driven by U1, which comes after it.
constexpr const char* kOutputReadBeforeItsDriver = R"({"blocks":[{"name":"top","nets":["a","Y","z"],
  "ports":[{"name":"a","type":"input"},{"name":"Y","type":"output"},{"name":"z","type":"output"}],
  "components":[{"label":"U2","name":"inv","pins":[{"name":"A","type":"input","net":"Y"},{"name":"Y","type":"output","net":"z"}]},
                {"label":"U1","name":"inv","pins":[{"name":"A","type":"input","net":"a"},{"name":"Y","type":"output","net":"Y"}]}]}]})";

// Output port Y1 and a port Y2 of pin type `type` on one net, labelled Y1, which an inverter drives.
std::string TwoPortsOnAnOutputsNet(const std::string& type) {
  return R"({"blocks":[{"name":"top","nets":["a","Y1"],
  "ports":[{"name":"a","type":"input"},{"name":"Y1","type":"output","net":"Y1"},{"name":"Y2","type":")" + type + R"(","net":"Y1"}],
  "components":[{"label":"U1","name":"inv","pins":[{"name":"A","type":"input","net":"a"},{"name":"Y","type":"output","net":"Y1"}]}]}]})";
}

// Port a of pin type `first` on net a, which an inverter reads into output
// y, and a port p of pin type `second` on net a.
std::string TwoPortsOnTheFirstsNet(const std::string& first, const std::string& second) {
  return R"({"blocks":[{"name":"top","nets":["a","y"],
  "ports":[{"name":"a","type":")" + first + R"("},{"name":"p","type":")" + second + R"(","net":"a"},{"name":"y","type":"output"}],
  "components":[{"label":"U1","name":"inv","pins":[{"name":"A","type":"input","net":"a"},{"name":"Y","type":"output","net":"y"}]}]}]})";
}

// Output port buses O[1:0] and P[1:0] on one bus O[1:0], which two inverters drive.
constexpr const char* kTwoOutputBusesOnOneBus = R"({"blocks":[{"name":"top","nets":["a","b","o1","o0"],
  "buses":[{"label":"O[1:0]","nets":["o1","o0"]}],
  "ports":[{"name":"a","type":"input"},{"name":"b","type":"input"},{"name":"O[1:0]","type":"output","bus":"O[1:0]"},
           {"name":"P[1:0]","type":"output","bus":"O[1:0]"}],
  "components":[{"label":"U1","name":"inv","pins":[{"name":"A","type":"input","net":"a"},{"name":"Y","type":"output","net":"o1"}]},
                {"label":"U2","name":"inv","pins":[{"name":"A","type":"input","net":"b"},{"name":"Y","type":"output","net":"o0"}]}]}]})";

// U1, the cell inv (of symbol `symbol`), then X1, a block named inv that holds a buffer.
std::string BlockNamedLikeACell(const std::string& symbol) {
  return R"({"blocks":[
 {"name":"top","nets":["a","m","y"],"ports":[{"name":"a","type":"input"},{"name":"y","type":"output"}],
  "components":[{"label":"U1","name":")" + symbol + R"(","pins":[{"name":"A","type":"input","net":"a"},{"name":"Y","type":"output","net":"m"}]},
                {"label":"X1","block":"inv","pins":[{"name":"A","type":"input","net":"m"},{"name":"Y","type":"output","net":"y"}]}]},
 {"name":"inv","nets":["A","Y"],"ports":[{"name":"A","type":"input"},{"name":"Y","type":"output"}],
  "components":[{"label":"U1","name":"buf","pins":[{"name":"A","type":"input","net":"A"},{"name":"Y","type":"output","net":"Y"}]}]}]})";
}

// Block sub: Y is A or B (inputs inverted into a NAND gate); X1 has no pin
// for A, whose value is then 'U': Y shows '1' when B is '1', else 'U'.
constexpr const char* kBlockInputWithoutAPin = R"({"blocks":[
 {"name":"top","nets":["b","y"],"ports":[{"name":"b","type":"input"},{"name":"y","type":"output"}],
  "components":[{"label":"X1","block":"sub","pins":[{"name":"B","type":"input","net":"b"},{"name":"Y","type":"output","net":"y"}]}]},
 {"name":"sub","nets":["A","B","Y","na","nb"],"ports":[{"name":"A","type":"input"},{"name":"B","type":"input"},{"name":"Y","type":"output"}],
  "components":[{"label":"U1","name":"inv","pins":[{"name":"A","type":"input","net":"A"},{"name":"Y","type":"output","net":"na"}]},
                {"label":"U2","name":"inv","pins":[{"name":"A","type":"input","net":"B"},{"name":"Y","type":"output","net":"nb"}]},
                {"label":"U3","name":"nand2","pins":[{"name":"A","type":"input","net":"na"},{"name":"B","type":"input","net":"nb"},
                                                    {"name":"Y","type":"output","net":"Y"}]}]}]})";

// y is the complement of a; p is left apart.
constexpr const char* kFirstPortsNetChecks =
    "      a <= '1'; wait for 1 ns;\n      assert y = '0' severity error;\n"
    "      a <= '0'; wait for 1 ns;\n      assert y = '1' severity error;\n";
constexpr const char* kSecondPortLeftApart =
    "Warning: block top: port p is on net a, which port a names; p is not connected to it.\n";

// Two inverting blocks sub in a chain; X1's pins a, y and X2's pin y name
// sub's ports A, Y in another case.
constexpr const char* kPinsOfAnotherCase = R"({"blocks":[
 {"name":"top","nets":["a","m","y"],"ports":[{"name":"a","type":"input"},{"name":"y","type":"output"}],
  "components":[{"label":"X1","block":"sub","pins":[{"name":"a","type":"input","net":"a"},{"name":"y","type":"output","net":"m"}]},
                {"label":"X2","block":"sub","pins":[{"name":"A","type":"input","net":"m"},{"name":"y","type":"output","net":"y"}]}]},
 {"name":"sub","nets":["A","Y"],"ports":[{"name":"A","type":"input"},{"name":"Y","type":"output"}],
  "components":[{"label":"U1","name":"inv","pins":[{"name":"A","type":"input","net":"A"},{"name":"Y","type":"output","net":"Y"}]}]}]})";

// Y1 and Y2 show the complement of a.
constexpr const char* kOutputsNetChecks =
    "      a <= '1'; wait for 1 ns;\n      assert y1 = '0' and y2 = '0' severity error;\n"
    "      a <= '0'; wait for 1 ns;\n      assert y1 = '1' and y2 = '1' severity error;\n";

constexpr const char* kFeedThroughChecks =
    "      i1 <= '1'; i0 <= '0'; wait for 1 ns;\n      assert o1 = '0' and o0 = '1' severity error;\n"
    "      i1 <= '0'; i0 <= '1'; wait for 1 ns;\n      assert o1 = '1' and o0 = '0' severity error;\n";

const JudgedDesign kJudgedDesigns[] = {
    {"CrossedBusFeedThrough", FeedThrough(true, false), "dtop", {"thru.vhd", "dtop.vhd"},
     "   signal i1, i0, o1, o0 : std_logic;\n", "dut : entity work.dtop port map ( I1 => i1, I0 => i0, O1 => o1, O0 => o0 );",
     kFeedThroughChecks, ""},
    {"FeedThroughOutputBusFirst", FeedThrough(true, true), "dtop", {"thru.vhd", "dtop.vhd"},
     "   signal i1, i0, o1, o0 : std_logic;\n", "dut : entity work.dtop port map ( I1 => i1, I0 => i0, O1 => o1, O0 => o0 );",
     kFeedThroughChecks, ""},
    {"BusPortsNamedWithoutRanges", FeedThrough(false, false), "dtop", {"thru.vhd", "dtop.vhd"},
     "   signal i1, i0, o1, o0 : std_logic;\n", "dut : entity work.dtop port map ( I1 => i1, I0 => i0, O1 => o1, O0 => o0 );",
     kFeedThroughChecks, ""},
    {"OutputBusRepeatsAMember", kRepeatedMember, "top", {"sub.vhd", "top.vhd"},
     "   signal i1, i0, o2, o1, o0 : std_logic;\n",
     "dut : entity work.top port map ( I1 => i1, I0 => i0, O2 => o2, O1 => o1, O0 => o0 );",
     "      i1 <= '1'; i0 <= '0'; wait for 1 ns;\n      assert o2 = '1' and o1 = '1' and o0 = '1' severity error;\n"
     "      i1 <= '0'; i0 <= '1'; wait for 1 ns;\n      assert o2 = '0' and o1 = '0' and o0 = '0' severity error;\n",
     ""},
    {"ScalarPortsOnOutputBusMembers", kScalarPortsOnOutputBusMembers, "top", {"sub.vhd", "top.vhd"},
     "   signal i, o1, o0, p : std_logic;\n", "dut : entity work.top port map ( i => i, o1 => o1, o0 => o0, p => p );",
     "      i <= '1'; wait for 1 ns;\n      assert o1 = '1' and o0 = '0' and p = '0' severity error;\n"
     "      i <= '0'; wait for 1 ns;\n      assert o1 = '0' and o0 = '1' and p = '1' severity error;\n",
     ""},
    {"InoutPortsOnBusMembers", kInoutPortsOnBusMembers, "top", {"bi.vhd", "top.vhd"},
     "   signal p, q : std_logic;\n", "dut : entity work.top port map ( P => p, Q => q );",
     "      q <= 'Z'; p <= '1'; wait for 1 ns;\n      assert q = '0' severity error;\n"
     "      p <= '0'; wait for 1 ns;\n      assert q = '1' severity error;\n",
     ""},
    {"InoutBusPortOnABusOfAnotherLabel", InoutBusPortsOnABusOfAnotherLabel(false), "top", {"bi.vhd", "top.vhd"},
     "   signal p1, p0 : std_logic;\n", "dut : entity work.top port map ( p1 => p1, p0 => p0 );",
     kInoutBusChecks, ""},
    {"SecondInoutBusPortOnABus", InoutBusPortsOnABusOfAnotherLabel(true), "top", {"bi.vhd", "top.vhd"},
     "   signal p1, p0, q1, q0 : std_logic;\n", "dut : entity work.top port map ( p1 => p1, p0 => p0, q1 => q1, q0 => q0 );",
     kInoutBusChecks,
     "Warning: block bi: port IO2[1:0] is on net W[0:1], which port IO[5:4] names; IO2[1:0] is not connected to it.\n"},
    {"PortsNamedLikeWhatTheBlockUses", kPortsNamedLikeWhatTheBlockUses, "top", {"sub.vhd", "top.vhd"},
     "   signal a, b, y1, y2 : std_logic;\n",
     "dut : entity work.top port map ( \\inv\\ => a, \\std_logic\\ => b, \\ieee\\ => y1, \\work\\ => y2 );",
     "      a <= '1'; b <= '0'; wait for 1 ns;\n      assert y1 = '0' and y2 = '0' severity error;\n"
     "      a <= '0'; b <= '1'; wait for 1 ns;\n      assert y1 = '1' and y2 = '1' severity error;\n",
     ""},
    {"InstanceWithoutMatchingPins", kInstanceWithoutMatchingPins, "top", {"src.vhd", "top.vhd"},
     "   signal a, y : std_logic;\n", "dut : entity work.top port map ( a => a, y => y );",
     "      a <= '1'; wait for 1 ns;\n      assert y = '0' severity error;\n"
     "      a <= '0'; wait for 1 ns;\n      assert y = '1' severity error;\n",
     "Warning: pin Q of instance \\X1 names no port of block src; it is left out.\n"},
    {"OutputReadBeforeItsDriver", kOutputReadBeforeItsDriver, "top", {"top.vhd"}, "   signal a, y, z : std_logic;\n",
     "dut : entity work.top port map ( a => a, Y => y, z => z );",
     "      a <= '1'; wait for 1 ns;\n      assert y = '0' and z = '1' severity error;\n"
     "      a <= '0'; wait for 1 ns;\n      assert y = '1' and z = '0' severity error;\n",
     ""},
    {"TwoOutputsOnOneNet", TwoPortsOnAnOutputsNet("output"), "top", {"top.vhd"}, "   signal a, y1, y2 : std_logic;\n",
     "dut : entity work.top port map ( a => a, Y1 => y1, Y2 => y2 );", kOutputsNetChecks, ""},
    {"InoutPortOnAnOutputsNet", TwoPortsOnAnOutputsNet("bidirectional"), "top", {"top.vhd"},
     "   signal a, y1, y2 : std_logic;\n", "dut : entity work.top port map ( a => a, Y1 => y1, Y2 => y2 );",
     kOutputsNetChecks, ""},
    {"TwoOutputBusesOnOneBus", kTwoOutputBusesOnOneBus, "top", {"top.vhd"},
     "   signal a, b : std_logic;\n   signal o, p : std_logic_vector(1 downto 0);\n",
     "dut : entity work.top port map ( a => a, b => b, O => o, P => p );",
     "      a <= '1'; b <= '0'; wait for 1 ns;\n      assert o = \"01\" and p = \"01\" severity error;\n"
     "      a <= '0'; b <= '1'; wait for 1 ns;\n      assert o = \"10\" and p = \"10\" severity error;\n",
     ""},
    {"SecondInoutPortOnANet", TwoPortsOnOneNet("bidirectional"), "top", {"blk.vhd", "top.vhd"},
     "   signal a, b, x : std_logic;\n", "dut : entity work.top port map ( a => a, b => b, x => x );",
     "      b <= 'Z'; a <= '1'; wait for 1 ns;\n      assert x = '0' severity error;\n"
     "      a <= '0'; wait for 1 ns;\n      assert x = '1' severity error;\n",
     "Warning: block blk: port Q is on net w, which port P names; Q is not connected to it.\n"},
    {"SecondInputPortOnANet", TwoPortsOnOneNet("input"), "top", {"blk.vhd", "top.vhd"},
     "   signal a, b, x : std_logic;\n", "dut : entity work.top port map ( a => a, b => b, x => x );",
     "      b <= '0'; a <= '1'; wait for 1 ns;\n      assert x = '0' severity error;\n"
     "      a <= '0'; b <= '1'; wait for 1 ns;\n      assert x = '1' severity error;\n",
     "Warning: block blk: port Q is on net w, which port P names; Q is not connected to it.\n"},
    {"InputPortOnAnInputBusBit", kInputPortOnAnInputBusBit, "sub", {"sub.vhd"},
     "   signal a : std_logic_vector(1 downto 0);\n   signal i, y : std_logic;\n",
     "dut : entity work.sub port map ( A => a, I => i, Y => y );",
     "      i <= '0'; a <= \"10\"; wait for 1 ns;\n      assert y = '0' severity error;\n"
     "      i <= '1'; a <= \"01\"; wait for 1 ns;\n      assert y = '1' severity error;\n",
     "Warning: block sub: port I is on net n, which port A[1] names; I is not connected to it.\n"},
    {"NegativeBusIndices", IndexedBuses("D[-3:-1]", "P[2:0]"), "top", {"sub.vhd", "top.vhd"}, kIndexedSignals,
     kIndexedInstance, kIndexedChecks, ""},
    {"IndicesNearTheTopOfInt", IndexedBuses("D[2147483647:2147483645]", "P[2:0]"), "top", {"sub.vhd", "top.vhd"},
     kIndexedSignals, kIndexedInstance, kIndexedChecks, ""},
    {"IndicesNearTheBottomOfInt", IndexedBuses("D[-2147483648:-2147483646]", "P[2:0]"), "top",
     {"sub.vhd", "top.vhd"}, kIndexedSignals, kIndexedInstance, kIndexedChecks, ""},
    {"IndicesBeyondInt", IndexedBuses("D[99999999999:99999999997]", "P[2:0]"), "top", {"sub.vhd", "top.vhd"},
     kIndexedSignals, kIndexedInstance, kIndexedChecks, ""},
    {"NegativePortIndices", IndexedBuses("D[2:0]", "P[-3:-1]"), "top", {"sub.vhd", "top.vhd"}, kIndexedSignals,
     kIndexedInstance, kIndexedChecks, ""},
    {"PortsOnEachOthersNets", kCrossedPortNames, "top", {"blk.vhd", "top.vhd"}, "   signal a, b, x, y : std_logic;\n",
     "dut : entity work.top port map ( a => a, b => b, x => x, y => y );",
     "      a <= '1'; b <= '0'; wait for 1 ns;\n      assert x = '0' and y = '0' severity error;\n"
     "      a <= '0'; b <= '1'; wait for 1 ns;\n      assert x = '1' and y = '1' severity error;\n",
     ""},
    {"CaseTwinsOfPortsNetsAndLabels", kCaseTwins, "top", {"blk.vhd", "top.vhd"},
     "   signal a, b, c, x, y, z : std_logic;\n",
     "dut : entity work.top port map ( a => a, b => b, c => c, x => x, y => y, z => z );",
     "      a <= '1'; b <= '0'; c <= '0'; wait for 1 ns;\n      assert x = '0' and y = '1' and z = '1' severity error;\n"
     "      a <= '0'; b <= '1'; c <= '0'; wait for 1 ns;\n      assert x = '1' and y = '0' and z = '1' severity error;\n"
     "      a <= '0'; b <= '0'; c <= '1'; wait for 1 ns;\n      assert x = '1' and y = '1' and z = '0' severity error;\n",
     ""},
    {"PortsOnNetsOfAnotherCase", kPortsOnNetsOfAnotherCase, "top", {"top.vhd"}, "   signal a, y : std_logic;\n",
     "dut : entity work.top port map ( A => a, Y => y );",
     "      a <= '1'; wait for 1 ns;\n      assert y = '0' severity error;\n"
     "      a <= '0'; wait for 1 ns;\n      assert y = '1' severity error;\n",
     ""},
    {"BlockCaseTwinsInOneParent", kBlockCaseTwins, "top", {"Sub.vhd", "sub.vhd", "top.vhd"},
     "   signal a, x : std_logic;\n", "dut : entity work.top port map ( a => a, x => x );",
     "      a <= '1'; wait for 1 ns;\n      assert x = '1' severity error;\n", ""},
    {"PinCaseTwinsOfOneDeclaration", kPinCaseTwins, "top", {"top.vhd"}, "   signal a, y1, y2 : std_logic;\n",
     "dut : entity work.top port map ( a => a, y1 => y1, y2 => y2 );",
     "      a <= '1'; wait for 1 ns;\n      assert y1 = '1' and y2 = '1' severity error;\n"
     "      a <= '0'; wait for 1 ns;\n      assert y1 = '0' and y2 = '0' severity error;\n",
     ""},
    {"PinOnABusOfAnotherBussMembers", kBusOfAnotherBussMembers, "top", {"top.vhd"},
     "   signal a3, a2, a1, a0, y : std_logic;\n",
     "dut : entity work.top port map ( a3 => a3, a2 => a2, a1 => a1, a0 => a0, y => y );",
     "      a3 <= '1'; a2 <= '1'; a1 <= '1'; a0 <= '0'; wait for 1 ns;\n      assert y = '0' severity error;\n"
     "      a3 <= '1'; a2 <= '0'; a1 <= '0'; a0 <= '1'; wait for 1 ns;\n      assert y = '1' severity error;\n",
     ""},
    {"ArrayOnABusOfAnotherBussMembers", kArrayOnABusOfAnotherBussMembers, "top", {"top.vhd"},
     "   signal a1, a0, y1, y0 : std_logic;\n",
     "dut : entity work.top port map ( a1 => a1, a0 => a0, y1 => y1, y0 => y0 );",
     "      a1 <= '1'; a0 <= '0'; wait for 1 ns;\n      assert y1 = '0' and y0 = '1' severity error;\n"
     "      a1 <= '0'; a0 <= '1'; wait for 1 ns;\n      assert y1 = '1' and y0 = '0' severity error;\n",
     ""},
    {"BlockNamedLikeACell", BlockNamedLikeACell("inv.1"), "top", {"inv.vhd", "top.vhd"}, "   signal a, y : std_logic;\n",
     "dut : entity work.top port map ( a => a, y => y );",
     "      a <= '1'; wait for 1 ns;\n      assert y = '0' severity error;\n"
     "      a <= '0'; wait for 1 ns;\n      assert y = '1' severity error;\n",
     ""},
    {"BlockNamedLikeACellsSymbol", BlockNamedLikeACell("inv"), "top", {"inv.vhd", "top.vhd"}, "   signal a, y : std_logic;\n",
     "dut : entity work.top port map ( a => a, y => y );",
     "      a <= '1'; wait for 1 ns;\n      assert y = '0' severity error;\n"
     "      a <= '0'; wait for 1 ns;\n      assert y = '1' severity error;\n",
     ""},
    {"BlockInputWithoutAPin", kBlockInputWithoutAPin, "top", {"sub.vhd", "top.vhd"}, "   signal b, y : std_logic;\n",
     "dut : entity work.top port map ( b => b, y => y );",
     "      b <= '1'; wait for 1 ns;\n      assert y = '1' severity error;\n"
     "      b <= '0'; wait for 1 ns;\n      assert y = 'U' severity error;\n",
     ""},
    {"InoutPortOnAnInputsNet", TwoPortsOnTheFirstsNet("input", "bidirectional"), "top", {"top.vhd"}, "   signal a, p, y : std_logic;\n",
     "dut : entity work.top port map ( a => a, p => p, y => y );", kFirstPortsNetChecks, kSecondPortLeftApart},
    {"InputPortOnAnInputsNet", TwoPortsOnTheFirstsNet("input", "input"), "top", {"top.vhd"}, "   signal a, p, y : std_logic;\n",
     "dut : entity work.top port map ( a => a, p => p, y => y );", kFirstPortsNetChecks, kSecondPortLeftApart},
    {"InoutPortOnAnInoutsNet", TwoPortsOnTheFirstsNet("bidirectional", "bidirectional"), "top", {"top.vhd"}, "   signal a, p, y : std_logic;\n",
     "dut : entity work.top port map ( a => a, p => p, y => y );", kFirstPortsNetChecks, kSecondPortLeftApart},
    {"InputPortOnAnInoutsNet", TwoPortsOnTheFirstsNet("bidirectional", "input"), "top", {"top.vhd"},
     "   signal a, p, y : std_logic;\n", "dut : entity work.top port map ( a => a, p => p, y => y );",
     "      p <= '1'; wait for 1 ns;\n      assert a = '1' and y = '0' severity error;\n"
     "      p <= '0'; wait for 1 ns;\n      assert a = '0' and y = '1' severity error;\n",
     ""},
    {"PinsNamingPortsInAnotherCase", kPinsOfAnotherCase, "top", {"sub.vhd", "top.vhd"}, "   signal a, y : std_logic;\n",
     "dut : entity work.top port map ( a => a, y => y );",
     "      a <= '1'; wait for 1 ns;\n      assert y = '1' severity error;\n"
     "      a <= '0'; wait for 1 ns;\n      assert y = '0' severity error;\n",
     ""},
    {"AnInputConnectedToNothing", kUnconnectedInput, "top", {"top.vhd"}, "   signal a, y1, y2 : std_logic;\n",
     "dut : entity work.top port map ( a => a, y1 => y1, y2 => y2 );",
     "      a <= '1'; wait for 1 ns;\n      assert y1 = 'U' and y2 = '1' severity error;\n", ""},
};
INSTANTIATE_TEST_SUITE_P(Rows, JudgedDesigns, ::testing::ValuesIn(kJudgedDesigns),
                         [](const ::testing::TestParamInfo<JudgedDesign>& info) { return info.param.name; });

// One cell used with a pin A and with a pin A[1:0]: no declaration can serve both.
TEST_F(OrdinaryDesigns, PinsOfOneIdentifierAndTwoWidthsFailTheRun) {
  WriteDesign(R"({"blocks":[{"name":"top","nets":["a","b","c","y1","y2"],"buses":[{"label":"D[1:0]","nets":["b","c"]}],
    "components":[{"label":"U1","name":"buf","pins":[{"name":"A","type":"input","net":"a"},{"name":"Y","type":"output","net":"y1"}]},
      {"label":"U2","name":"buf","pins":[{"name":"A[1:0]","type":"input","bus":"D[1:0]"},{"name":"Y","type":"output","net":"y2"}]}]}]})");
  run = Netlister({"top"});
  EXPECT_EQ(run.exitCode, 1);
  EXPECT_EQ(run.err,
            "Error: pin A[1:0] of component U2 and pin A of component U1 cannot share one declaration (the same "
            "identifier, different ranges); the block is not written.\nVHDL-AMS netlisting failed.\n");
  EXPECT_FALSE(fs::exists(folder / "genhdl/top/top.vhd"));
}

// A gate labelled x beside a net, port or bus x is numbered; every x_<n>
// reads as a bit of a bus x_[5:4], which it is not: the numbering ends
// (x_1), as it does for a label written as an extended identifier (x$).
TEST_F(OrdinaryDesigns, LabelsBesideABusWhoseBaseEndsInAnUnderscoreAreNumbered) {
  // A block whose gate x reads `input`, beside the buses x_[5:4] and `bus`.
  const auto block = [](const std::string& name, const std::string& input, const std::string& nets,
                        const std::string& bus) {
    return R"({"name":")" + name + R"(","nets":[")" + input + R"(","o","x_5","x_4")" + nets +
           R"(],"ports":[{"name":")" + input + R"(","type":"input"},{"name":"o","type":"output"}],
        "buses":[{"label":"x_[5:4]","nets":["x_5","x_4"]})" + bus + R"(],
        "components":[{"label":"x","name":"inv.1","attributes":{"Simulation Model":"VHDL"},"pins":[{"name":"A","type":"input","net":")" +
           input + R"("},{"name":"Y","type":"output","net":"x_5"}]},
                      {"label":"U2","name":"buf.1","attributes":{"Simulation Model":"VHDL"},"pins":[{"name":"A","type":"input","net":"x_5"},{"name":"Y","type":"output","net":"x_4"}]},
                      {"label":"U3","name":"buf.1","attributes":{"Simulation Model":"VHDL"},"pins":[{"name":"A","type":"input","net":"x_4"},{"name":"Y","type":"output","net":"o"}]}]})";
  };
  WriteDesign(R"({"blocks":[{"name":"top","nets":["a","y1","y2","y3","x","x$","x$_1","x$_0"],"buses":[{"label":"x$_[1:0]","nets":["x$_1","x$_0"]}],
        "ports":[{"name":"a","type":"input"},{"name":"y1","type":"output"},{"name":"y2","type":"output"},{"name":"y3","type":"output"}],
        "components":[{"label":"X1","block":"sp","pins":[{"name":"x","type":"input","net":"a"},{"name":"o","type":"output","net":"y1"}]},
                      {"label":"X2","block":"sb","pins":[{"name":"i","type":"input","net":"a"},{"name":"o","type":"output","net":"y2"}]},
                      {"label":"x","name":"inv.1","attributes":{"Simulation Model":"VHDL"},"pins":[{"name":"A","type":"input","net":"a"},{"name":"Y","type":"output","net":"x"}]},
                      {"label":"x$","name":"inv.1","attributes":{"Simulation Model":"VHDL"},"pins":[{"name":"A","type":"input","net":"x"},{"name":"Y","type":"output","net":"x$_1"}]},
                      {"label":"U1","name":"buf.1","attributes":{"Simulation Model":"VHDL"},"pins":[{"name":"A","type":"input","net":"x$_1"},{"name":"Y","type":"output","net":"y3"}]}]},
       )" + block("sp", "x", "", "") + ",\n" +
              block("sb", "i", R"(,"x[1]","x[0]")", R"(,{"label":"x[1:0]","nets":["x[1]","x[0]"]})") + "]}");
  // The netlister ends at once; a generous limit keeps a regression from
  // holding the test run.
  run = testkit::RunProgram({"timeout", "60", testkit::ProgramPath("netlister"), "top"}, folder);
  ASSERT_EQ(run.exitCode, 0) << run.err;
  EXPECT_NE(Written("genhdl/top/sp.vhd").find("   x_1 : inv\n"), std::string::npos) << Written("genhdl/top/sp.vhd");
  EXPECT_NE(Written("genhdl/top/top.vhd").find("   x_1 : inv\n"), std::string::npos) << Written("genhdl/top/top.vhd");
  ExpectGhdlAccepts("top", {"sp.vhd", "sb.vhd", "top.vhd", "top_cfg.vhd"}, "top_cfg");
}

// A bus label with no name before its range cannot be declared: the run fails and names it.
TEST_F(OrdinaryDesigns, ABusWithoutANameFailsTheRun) {
  WriteDesign(IndexedBuses("[2:0]", "P[2:0]"));
  run = Netlister({"top"});
  EXPECT_EQ(run.exitCode, 1);
  EXPECT_EQ(run.err,
            "Error: the bus [2:0] of block top has no name before its range; the block is not written.\n"
            "VHDL-AMS netlisting failed.\n");
  EXPECT_FALSE(fs::exists(folder / "genhdl/top/top.vhd"));
}

// Circuits of the design library's cells whose pins and ports meet nets in
// the ways that are easy to get wrong; each row gives the outputs that the
// evaluator computes for every input vector, counting up from all inputs 0
// (the first input the most significant bit), and GHDL must simulate the
// netlist to the same outputs in both standards.
// drv drives the global net G from its input i (~i).
constexpr const char* kGlobalDriver =
    R"({"name":"drv","nets":["i",{"label":"G","global":true}],"ports":[{"name":"i","type":"input"}],
        "components":[{"label":"U1","name":"inv.1","attributes":{"Simulation Model":"VHDL"},"pins":[{"name":"A","type":"input","net":"i"},{"name":"Y","type":"output","net":"G"}]}]})";

struct GateRow {
  const char* name;
  std::string design;  // top block "top", one-bit ports
  std::vector<std::string> expected;
  const char* warning = "";  // a line the netlister prints
};

// sub drives bit 0 of its output Q[1:0] (from A) and leaves bit 1 to the
// parent, whose inv drives p1 from b: y1 = ~b, y0 = ~a. `port` is sub's Q,
// `rest` sub's nets and buses, `read` the net sub's output z repeats.
std::string UndrivenOutputBit(const std::string& port, const std::string& rest, const std::string& read = "A") {
  return R"({"blocks":[{"name":"top","nets":["a","b","p1","p0","y1","y0","w"],"buses":[{"label":"P[1:0]","nets":["p1","p0"]}],
        "ports":[{"name":"a","type":"input"},{"name":"b","type":"input"},{"name":"y1","type":"output"},{"name":"y0","type":"output"}],
        "components":[{"label":"X1","block":"sub","pins":[{"name":"A","type":"input","net":"a"},{"name":"Q[1:0]","type":"output","bus":"P[1:0]"},{"name":"z","type":"output","net":"w"}]},
                      {"label":"U1","name":"inv.1","attributes":{"Simulation Model":"VHDL"},"pins":[{"name":"A","type":"input","net":"b"},{"name":"Y","type":"output","net":"p1"}]},
                      {"label":"U2","name":"buf.1","attributes":{"Simulation Model":"VHDL"},"pins":[{"name":"A","type":"input","net":"p1"},{"name":"Y","type":"output","net":"y1"}]},
                      {"label":"U3","name":"buf.1","attributes":{"Simulation Model":"VHDL"},"pins":[{"name":"A","type":"input","net":"p0"},{"name":"Y","type":"output","net":"y0"}]}]},
       {"name":"sub","ports":[{"name":"A","type":"input"},{"name":"z","type":"output","net":"q9"},)" +
         port + "]," + rest + R"(,
        "components":[{"label":"U1","name":"inv.1","attributes":{"Simulation Model":"VHDL"},"pins":[{"name":"A","type":"input","net":"A"},{"name":"Y","type":"output","net":"q0"}]},
                      {"label":"U9","name":"buf.1","attributes":{"Simulation Model":"VHDL"},"pins":[{"name":"A","type":"input","net":")" +
         read + R"("},{"name":"Y","type":"output","net":"q9"}]}]}]})";
}

// sps's INOUT port P and bit 1 of spb's INOUT bus port P[1:0] are on the
// global net G, which drv drives: VHDL cannot join a port to a global net
// both ways, so G drives the ports (reported) and the parent reads them.
constexpr const char* kInoutPortsOnAGlobalNet =
    R"({"blocks":[{"name":"top","nets":["a","b","n","m","y","z","y1","y0","w"],
        "ports":[{"name":"a","type":"input"},{"name":"b","type":"input"},{"name":"y","type":"output"},{"name":"z","type":"output"},{"name":"y1","type":"output"},{"name":"y0","type":"output"},{"name":"w","type":"output"}],
        "components":[{"label":"X1","block":"drv","pins":[{"name":"i","type":"input","net":"a"}]},
                      {"label":"X2","block":"sps","pins":[{"name":"P","type":"bidirectional","net":"n"},{"name":"o","type":"output","net":"y"}]},
                      {"label":"U1","name":"buf.1","attributes":{"Simulation Model":"VHDL"},"pins":[{"name":"A","type":"input","net":"n"},{"name":"Y","type":"output","net":"z"}]},
                      {"label":"X3","block":"spb","pins":[{"name":"P[1:0]","type":"bidirectional","nets":["m","b"]},{"name":"O[1:0]","type":"output","nets":["y1","y0"]}]},
                      {"label":"U2","name":"buf.1","attributes":{"Simulation Model":"VHDL"},"pins":[{"name":"A","type":"input","net":"m"},{"name":"Y","type":"output","net":"w"}]}]},
       {"name":"drv","nets":["i",{"label":"G","global":true}],
        "ports":[{"name":"i","type":"input"}],
        "components":[{"label":"U1","name":"inv.1","attributes":{"Simulation Model":"VHDL"},"pins":[{"name":"A","type":"input","net":"i"},{"name":"Y","type":"output","net":"G"}]}]},
       {"name":"sps","nets":["o",{"label":"G","global":true}],
        "ports":[{"name":"P","type":"bidirectional","net":"G"},{"name":"o","type":"output"}],
        "components":[{"label":"U1","name":"buf.1","attributes":{"Simulation Model":"VHDL"},"pins":[{"name":"A","type":"input","net":"G"},{"name":"Y","type":"output","net":"o"}]}]},
       {"name":"spb","nets":["i","o1","o0",{"label":"G","global":true}],"buses":[{"label":"P[1:0]","nets":["G","i"]}],
        "ports":[{"name":"P[1:0]","type":"bidirectional","bus":"P[1:0]"},{"name":"O[1:0]","type":"output","nets":["o1","o0"]}],
        "components":[{"label":"U1","name":"rot2.1","attributes":{"Simulation Model":"VHDL"},"pins":[{"name":"A[1:0]","type":"input","bus":"P[1:0]"},{"name":"Y[1:0]","type":"output","nets":["o1","o0"]}]}]}]})";

const GateRow kGateRows[] = {
    // Bit 1 of rdb's input A[1:0] is on the global net G, which drv drives
    // from ~a, and every instance puts that bit on G itself: rdb reads G
    // (y = G xor b = ~a xor b). On a bus and listing its nets.
    {"InputBusBitOnItsGlobalNetInEveryInstance", std::string(R"({"blocks":[{"name":"top","nets":["a","b","y","z",{"label":"G","global":true}],
        "ports":[{"name":"a","type":"input"},{"name":"b","type":"input"},{"name":"y","type":"output"},{"name":"z","type":"output"}],
        "components":[{"label":"X1","block":"drv","pins":[{"name":"i","type":"input","net":"a"}]},
                      {"label":"X2","block":"rdb","pins":[{"name":"A[1:0]","type":"input","nets":["G","b"]},{"name":"o","type":"output","net":"y"}]},
                      {"label":"X3","block":"rdl","pins":[{"name":"A[1:0]","type":"input","nets":["G","b"]},{"name":"o","type":"output","net":"z"}]}]},
       {"name":"rdb","nets":["i","o",{"label":"G","global":true}],"buses":[{"label":"A[1:0]","nets":["G","i"]}],
        "ports":[{"name":"A[1:0]","type":"input","bus":"A[1:0]"},{"name":"o","type":"output"}],
        "components":[{"label":"U1","name":"xor2.1","attributes":{"Simulation Model":"VHDL"},"pins":[{"name":"A","type":"input","net":"G"},{"name":"B","type":"input","net":"i"},{"name":"Y","type":"output","net":"o"}]}]},
       {"name":"rdl","nets":["i","o",{"label":"G","global":true}],
        "ports":[{"name":"A[1:0]","type":"input","nets":["G","i"]},{"name":"o","type":"output"}],
        "components":[{"label":"U1","name":"xor2.1","attributes":{"Simulation Model":"VHDL"},"pins":[{"name":"A","type":"input","net":"G"},{"name":"B","type":"input","net":"i"},{"name":"Y","type":"output","net":"o"}]}]},
)") + kGlobalDriver + "]}",
     {"11", "00", "00", "11"}},
    // Net labels with commas, parentheses or brackets that index no base are
    // plain labels, one net each: y1 = ~a, y2 = ~b, y3 = a, y4 = b, y5 = ~a.
    {"NetsLabelledWithCommasAndParentheses",
     R"j({"blocks":[{"name":"top","nets":["a","b","y1","y2","y3","y4","y5","a(b)","a,b","((Y))","m[1][2]","A[1]X"],
        "ports":[{"name":"a","type":"input"},{"name":"b","type":"input"},{"name":"y1","type":"output"},{"name":"y2","type":"output"},
                 {"name":"y3","type":"output"},{"name":"y4","type":"output"},{"name":"y5","type":"output"}],
        "components":[{"label":"U1","name":"inv.1","attributes":{"Simulation Model":"VHDL"},"pins":[{"name":"A","type":"input","net":"a"},{"name":"Y","type":"output","net":"a(b)"}]},
                      {"label":"U2","name":"buf.1","attributes":{"Simulation Model":"VHDL"},"pins":[{"name":"A","type":"input","net":"a(b)"},{"name":"Y","type":"output","net":"y1"}]},
                      {"label":"U3","name":"inv.1","attributes":{"Simulation Model":"VHDL"},"pins":[{"name":"A","type":"input","net":"b"},{"name":"Y","type":"output","net":"a,b"}]},
                      {"label":"U4","name":"buf.1","attributes":{"Simulation Model":"VHDL"},"pins":[{"name":"A","type":"input","net":"a,b"},{"name":"Y","type":"output","net":"y2"}]},
                      {"label":"U5","name":"inv.1","attributes":{"Simulation Model":"VHDL"},"pins":[{"name":"A","type":"input","net":"a(b)"},{"name":"Y","type":"output","net":"((Y))"}]},
                      {"label":"U6","name":"buf.1","attributes":{"Simulation Model":"VHDL"},"pins":[{"name":"A","type":"input","net":"((Y))"},{"name":"Y","type":"output","net":"y3"}]},
                      {"label":"U7","name":"inv.1","attributes":{"Simulation Model":"VHDL"},"pins":[{"name":"A","type":"input","net":"a,b"},{"name":"Y","type":"output","net":"m[1][2]"}]},
                      {"label":"U8","name":"buf.1","attributes":{"Simulation Model":"VHDL"},"pins":[{"name":"A","type":"input","net":"m[1][2]"},{"name":"Y","type":"output","net":"y4"}]},
                      {"label":"U9","name":"buf.1","attributes":{"Simulation Model":"VHDL"},"pins":[{"name":"A","type":"input","net":"a(b)"},{"name":"Y","type":"output","net":"A[1]X"}]},
                      {"label":"U10","name":"buf.1","attributes":{"Simulation Model":"VHDL"},"pins":[{"name":"A","type":"input","net":"A[1]X"},{"name":"Y","type":"output","net":"y5"}]}]}]})j",
     {"11001", "10011", "01100", "00110"}},
    // An output bit that nothing inside its block drives adds no value to
    // its net outside, in every form of port: on a bus of its name, on a bus
    // of another label, listing its nets, listing fewer nets than its
    // range, and read inside (through the port's buffer).
    {"OutputBusBitNothingInsideDrives",
     UndrivenOutputBit(R"({"name":"Q[1:0]","type":"output","bus":"Q[1:0]"})",
                       R"("nets":["A","q1","q0","q9"],"buses":[{"label":"Q[1:0]","nets":["q1","q0"]}])"),
     {"11", "01", "10", "00"}},
    {"OutputBusBitNothingInsideDrivesOnABusOfAnotherLabel",
     UndrivenOutputBit(R"({"name":"Q[1:0]","type":"output","bus":"B[1:0]"})",
                       R"("nets":["A","q1","q0","q9"],"buses":[{"label":"B[1:0]","nets":["q1","q0"]}])"),
     {"11", "01", "10", "00"}},
    {"OutputBitNothingInsideDrivesOfAPortListingItsNets",
     UndrivenOutputBit(R"({"name":"Q[1:0]","type":"output","nets":["q1","q0"]})", R"("nets":["A","q1","q0","q9"])"),
     {"11", "01", "10", "00"}},
    {"OutputBitOnNoNetOfAPortListingFewerNetsThanItsRange",
     UndrivenOutputBit(R"({"name":"Q[1:0]","type":"output","nets":["q0"]})", R"("nets":["A","q0","q9"])"),
     {"11", "01", "10", "00"}},
    {"OutputBusBitNothingInsideDrivesOfAPortTheBlockReads",
     UndrivenOutputBit(R"({"name":"Q[1:0]","type":"output","bus":"Q[1:0]"})",
                       R"("nets":["A","q1","q0","q9"],"buses":[{"label":"Q[1:0]","nets":["q1","q0"]}])", "q0"),
     {"11", "01", "10", "00"}},
    // rot2's A[1:0] lists its nets: A[1] is b, A[0] is a; Y[1] = A[0], Y[0] = ~A[1].
    {"PinListingItsNets",
     R"({"blocks":[{"name":"top","nets":["a","b","y1","y0"],
        "ports":[{"name":"a","type":"input"},{"name":"b","type":"input"},{"name":"y1","type":"output"},{"name":"y0","type":"output"}],
        "components":[{"label":"U1","name":"rot2.1","attributes":{"Simulation Model":"VHDL"},
          "pins":[{"name":"A[1:0]","type":"input","nets":["b","a"]},{"name":"Y[1:0]","type":"output","nets":["y1","y0"]}]}]}]})",
     {"01", "00", "11", "10"}},
    // sub's bus ports list their nets: A[1] is i1, A[0] is i0; Y[1:0] is o1, o0.
    {"PortsListingTheirNets",
     R"({"blocks":[{"name":"top","nets":["a","b","y1","y0"],"buses":[{"label":"K[1:0]","nets":["a","b"]}],
        "ports":[{"name":"a","type":"input"},{"name":"b","type":"input"},{"name":"y1","type":"output"},{"name":"y0","type":"output"}],
        "components":[{"label":"X1","block":"sub","pins":[{"name":"A[1:0]","type":"input","bus":"K[1:0]"},
                                                        {"name":"Y[1:0]","type":"output","nets":["y1","y0"]}]}]},
       {"name":"sub","nets":["i1","i0","o1","o0"],
        "ports":[{"name":"A[1:0]","type":"input","nets":["i1","i0"]},{"name":"Y[1:0]","type":"output","nets":["o1","o0"]}],
        "components":[{"label":"U1","name":"rot2.1","attributes":{"Simulation Model":"VHDL"},
          "pins":[{"name":"A[1:0]","type":"input","nets":["i1","i0"]},{"name":"Y[1:0]","type":"output","nets":["o1","o0"]}]}]}]})",
     {"01", "11", "00", "10"}},
    // sub's ports A[1:0] and Y[1:0] list three nets each: they meet the
    // bits from the last, so A[1] is i1 and A[0] is i0 (i2 is open), Y[1] is
    // o1 and Y[0] is o0 (o2 is left out); Y[1] = A[0], Y[0] = ~A[1].
    {"PortsListingMoreNetsThanTheirRange",
     R"({"blocks":[{"name":"top","nets":["a","b","y1","y0"],
        "ports":[{"name":"a","type":"input"},{"name":"b","type":"input"},{"name":"y1","type":"output"},{"name":"y0","type":"output"}],
        "components":[{"label":"X1","block":"sub","pins":[{"name":"A[1:0]","type":"input","nets":["a","b"]},
                                                        {"name":"Y[1:0]","type":"output","nets":["y1","y0"]}]}]},
       {"name":"sub","nets":["i2","i1","i0","o2","o1","o0","i2y"],
        "ports":[{"name":"A[1:0]","type":"input","nets":["i2","i1","i0"]},{"name":"Y[1:0]","type":"output","nets":["o2","o1","o0"]}],
        "components":[{"label":"U2","name":"buf.1","attributes":{"Simulation Model":"VHDL"},"pins":[{"name":"A","type":"input","net":"i1"},{"name":"Y","type":"output","net":"o2"}]},
                      {"label":"U1","name":"buf.1","attributes":{"Simulation Model":"VHDL"},"pins":[{"name":"A","type":"input","net":"i0"},{"name":"Y","type":"output","net":"o1"}]},
                      {"label":"U0","name":"inv.1","attributes":{"Simulation Model":"VHDL"},"pins":[{"name":"A","type":"input","net":"i1"},{"name":"Y","type":"output","net":"o0"}]},
                      {"label":"U3","name":"buf.1","attributes":{"Simulation Model":"VHDL"},"pins":[{"name":"A","type":"input","net":"i2"},{"name":"Y","type":"output","net":"i2y"}]}]}]})",
     {"01", "11", "00", "10"}},
    // sub's ports A[2:0] and Y[2:0] list two nets each: A[1] is i1, A[0] is
    // i0, Y[1] is o1, Y[0] is o0; Y[1] = A[0], Y[0] = ~A[1].
    {"PortsListingFewerNetsThanTheirRange",
     R"({"blocks":[{"name":"top","nets":["a","b","c","y1","y0"],
        "ports":[{"name":"a","type":"input"},{"name":"b","type":"input"},{"name":"c","type":"input"},{"name":"y1","type":"output"},{"name":"y0","type":"output"}],
        "components":[{"label":"X1","block":"sub","pins":[{"name":"A[2:0]","type":"input","nets":["a","b","c"]},
                                                        {"name":"Y[1:0]","type":"output","nets":["y1","y0"]}]}]},
       {"name":"sub","nets":["i1","i0","o1","o0"],
        "ports":[{"name":"A[2:0]","type":"input","nets":["i1","i0"]},{"name":"Y[1:0]","type":"output","nets":["o1","o0"]}],
        "components":[{"label":"U1","name":"buf.1","attributes":{"Simulation Model":"VHDL"},"pins":[{"name":"A","type":"input","net":"i0"},{"name":"Y","type":"output","net":"o1"}]},
                      {"label":"U0","name":"inv.1","attributes":{"Simulation Model":"VHDL"},"pins":[{"name":"A","type":"input","net":"i1"},{"name":"Y","type":"output","net":"o0"}]}]}]})",
     {"01", "11", "00", "10", "01", "11", "00", "10"}},
    // sub's port A[2:0] lists the one net x, which meets its last bit: x is c.
    {"PortListingOneNetForItsRange",
     R"({"blocks":[{"name":"top","nets":["a","b","c","y"],
        "ports":[{"name":"a","type":"input"},{"name":"b","type":"input"},{"name":"c","type":"input"},{"name":"y","type":"output"}],
        "components":[{"label":"X1","block":"sub","pins":[{"name":"A[2:0]","type":"input","nets":["a","b","c"]},{"name":"o","type":"output","net":"y"}]}]},
       {"name":"sub","nets":["x","o"],
        "ports":[{"name":"A[2:0]","type":"input","nets":["x"]},{"name":"o","type":"output"}],
        "components":[{"label":"U1","name":"buf.1","attributes":{"Simulation Model":"VHDL"},"pins":[{"name":"A","type":"input","net":"x"},{"name":"Y","type":"output","net":"o"}]}]}]})",
     {"0", "1", "0", "1", "0", "1", "0", "1"}},
    // sub's scalar ports A and Y meet the pins' last nets: A is a (not b), Y
    // drives y (z is left out, on no port); y = ~a.
    {"ScalarPortsPinsOnSeveralNets",
     R"({"blocks":[{"name":"top","nets":["a","b","y","z"],
        "ports":[{"name":"a","type":"input"},{"name":"b","type":"input"},{"name":"y","type":"output"}],
        "components":[{"label":"X1","block":"sub","pins":[{"name":"A","type":"input","nets":["b","a"]},{"name":"Y","type":"output","nets":["z","y"]}]}]},
       {"name":"sub","nets":["A","Y"],"ports":[{"name":"A","type":"input"},{"name":"Y","type":"output"}],
        "components":[{"label":"U1","name":"inv.1","attributes":{"Simulation Model":"VHDL"},"pins":[{"name":"A","type":"input","net":"A"},{"name":"Y","type":"output","net":"Y"}]}]}]})",
     {"1", "1", "0", "0"},
     "Warning: pin A of instance \\X1 has 2 nets for the 1 bit of its port; they meet from the last bit: the pin's "
     "first net is left out.\n"},
    // The one-bit bus port A[0:0] meets the last of the pin's three nets: y = ~c.
    {"OneBitBusPortPinOnSeveralNets",
     R"({"blocks":[{"name":"top","nets":["a","b","c","y"],
        "ports":[{"name":"a","type":"input"},{"name":"b","type":"input"},{"name":"c","type":"input"},{"name":"y","type":"output"}],
        "components":[{"label":"X1","block":"sub","pins":[{"name":"A[0:0]","type":"input","nets":["a","b","c"]},{"name":"Y","type":"output","net":"y"}]}]},
       {"name":"sub","nets":["i","o"],"ports":[{"name":"A[0:0]","type":"input","nets":["i"]},{"name":"Y","type":"output","net":"o"}],
        "components":[{"label":"U1","name":"inv.1","attributes":{"Simulation Model":"VHDL"},"pins":[{"name":"A","type":"input","net":"i"},{"name":"Y","type":"output","net":"o"}]}]}]})",
     {"1", "0", "1", "0", "1", "0", "1", "0"},
     "Warning: pin A[0:0] of instance \\X1 has 3 nets for the 1 bit of its port; they meet from the last bit: the "
     "pin's first 2 nets are left out.\n"},
    // sub's input P[2:0] is on its bus K[1:0]: K meets P's last bits, k1 is
    // P(1) = b, k0 is P(0) = c; y1 = c, y0 = ~b.
    {"InputBusPortOnANarrowerBus",
     R"({"blocks":[{"name":"top","nets":["a","b","c","y1","y0"],
        "ports":[{"name":"a","type":"input"},{"name":"b","type":"input"},{"name":"c","type":"input"},{"name":"y1","type":"output"},{"name":"y0","type":"output"}],
        "components":[{"label":"X1","block":"sub","pins":[{"name":"P[2:0]","type":"input","nets":["a","b","c"]},{"name":"Y[1:0]","type":"output","nets":["y1","y0"]}]}]},
       {"name":"sub","nets":["k1","k0","o1","o0"],"buses":[{"label":"K[1:0]","nets":["k1","k0"]}],
        "ports":[{"name":"P[2:0]","type":"input","bus":"K[1:0]"},{"name":"Y[1:0]","type":"output","nets":["o1","o0"]}],
        "components":[{"label":"U1","name":"rot2.1","attributes":{"Simulation Model":"VHDL"},"pins":[{"name":"A[1:0]","type":"input","bus":"K[1:0]"},{"name":"Y[1:0]","type":"output","nets":["o1","o0"]}]}]}]})",
     {"01", "11", "00", "10", "01", "11", "00", "10"}},
    // sub's input P[1:0] is on its bus K[2:0]: k1 is P(1) = a, k0 is P(0) =
    // b, k2 meets nothing; pass3 passes k1 and k0 to the outputs.
    {"InputBusPortOnAWiderBus",
     R"({"blocks":[{"name":"top","nets":["a","b","y2","y1","y0"],
        "ports":[{"name":"a","type":"input"},{"name":"b","type":"input"},{"name":"y1","type":"output"},{"name":"y0","type":"output"}],
        "components":[{"label":"X1","block":"sub","pins":[{"name":"P[1:0]","type":"input","nets":["a","b"]},{"name":"Y[2:0]","type":"output","nets":["y2","y1","y0"]}]}]},
       {"name":"sub","nets":["k2","k1","k0","o2","o1","o0"],"buses":[{"label":"K[2:0]","nets":["k2","k1","k0"]}],
        "ports":[{"name":"P[1:0]","type":"input","bus":"K[2:0]"},{"name":"Y[2:0]","type":"output","nets":["o2","o1","o0"]}],
        "components":[{"label":"U1","name":"pass3.1","attributes":{"Simulation Model":"VHDL"},"pins":[{"name":"A[2:0]","type":"input","bus":"K[2:0]"},{"name":"Y[2:0]","type":"output","nets":["o2","o1","o0"]}]}]}]})",
     {"00", "01", "10", "11"}},
    // sub's outputs on buses of other widths: Y[2:0] on O[1:0] (o1 is Y(1),
    // o0 is Y(0)) and Z[1:0] on R[2:0] (r1 is Z(1), r0 is Z(0), r2 is on
    // no bit); y1 = b, y0 = ~a, z1 = a, z0 = b.
    {"OutputBusPortsOnBusesOfOtherWidths",
     R"({"blocks":[{"name":"top","nets":["a","b","y2","y1","y0","z1","z0"],
        "ports":[{"name":"a","type":"input"},{"name":"b","type":"input"},{"name":"y1","type":"output"},{"name":"y0","type":"output"},{"name":"z1","type":"output"},{"name":"z0","type":"output"}],
        "components":[{"label":"X1","block":"sub","pins":[{"name":"A[1:0]","type":"input","nets":["a","b"]},{"name":"Y[2:0]","type":"output","nets":["y2","y1","y0"]},
                                                        {"name":"Z[1:0]","type":"output","nets":["z1","z0"]}]}]},
       {"name":"sub","nets":["i1","i0","o1","o0","r2","r1","r0"],"buses":[{"label":"O[1:0]","nets":["o1","o0"]},{"label":"R[2:0]","nets":["r2","r1","r0"]}],
        "ports":[{"name":"A[1:0]","type":"input","nets":["i1","i0"]},{"name":"Y[2:0]","type":"output","bus":"O[1:0]"},{"name":"Z[1:0]","type":"output","bus":"R[2:0]"}],
        "components":[{"label":"U1","name":"rot2.1","attributes":{"Simulation Model":"VHDL"},"pins":[{"name":"A[1:0]","type":"input","nets":["i1","i0"]},{"name":"Y[1:0]","type":"output","bus":"O[1:0]"}]},
                      {"label":"U2","name":"pass3.1","attributes":{"Simulation Model":"VHDL"},"pins":[{"name":"A[2:0]","type":"input","nets":["i0","i1","i0"]},{"name":"Y[2:0]","type":"output","bus":"R[2:0]"}]}]}]})",
     {"0100", "1101", "0010", "1011"}},
    // sub's ports P[1:0] and Y[1:0] are on buses of one member: k0 is P(0)
    // = b, o0 is Y(0), which drives y0 = ~b (y1 is on no net of sub).
    {"BusPortsOnBusesOfOneMember",
     R"({"blocks":[{"name":"top","nets":["a","b","y1","y0"],
        "ports":[{"name":"a","type":"input"},{"name":"b","type":"input"},{"name":"y0","type":"output"}],
        "components":[{"label":"X1","block":"sub","pins":[{"name":"P[1:0]","type":"input","nets":["a","b"]},{"name":"Y[1:0]","type":"output","nets":["y1","y0"]}]}]},
       {"name":"sub","nets":["k0","o0"],"buses":[{"label":"K[0:0]","nets":["k0"]},{"label":"O[0:0]","nets":["o0"]}],
        "ports":[{"name":"P[1:0]","type":"input","bus":"K[0:0]"},{"name":"Y[1:0]","type":"output","bus":"O[0:0]"}],
        "components":[{"label":"U1","name":"inv.1","attributes":{"Simulation Model":"VHDL"},"pins":[{"name":"A","type":"input","net":"k0"},{"name":"Y","type":"output","net":"o0"}]}]}]})",
     {"1", "0", "1", "0"}},
    // Pins on fewer and on more nets than their ports have bits meet them
    // from the last bit: A[2:0] on a, b (A(1) = a, A(0) = b) and Y[2:0] on
    // y1, y0; B[1:0] on c, a, b (B(1) = a, B(0) = b) and Z[1:0] on w, z1, z0.
    // y1 = a, y0 = b, z1 = b, z0 = ~a.
    {"PinsOnFewerAndMoreNetsThanTheirPorts",
     R"({"blocks":[{"name":"top","nets":["a","b","c","y1","y0","w","z1","z0"],
        "ports":[{"name":"a","type":"input"},{"name":"b","type":"input"},{"name":"c","type":"input"},{"name":"y1","type":"output"},{"name":"y0","type":"output"},{"name":"z1","type":"output"},{"name":"z0","type":"output"}],
        "components":[{"label":"X1","block":"sub","pins":[{"name":"A[2:0]","type":"input","nets":["a","b"]},{"name":"Y[2:0]","type":"output","nets":["y1","y0"]},
                                                        {"name":"B[1:0]","type":"input","nets":["c","a","b"]},{"name":"Z[1:0]","type":"output","nets":["w","z1","z0"]}]}]},
       {"name":"sub","nets":["i2","i1","i0","o2","o1","o0","j1","j0","p1","p0"],
        "ports":[{"name":"A[2:0]","type":"input","nets":["i2","i1","i0"]},{"name":"Y[2:0]","type":"output","nets":["o2","o1","o0"]},
                 {"name":"B[1:0]","type":"input","nets":["j1","j0"]},{"name":"Z[1:0]","type":"output","nets":["p1","p0"]}],
        "components":[{"label":"U1","name":"pass3.1","attributes":{"Simulation Model":"VHDL"},"pins":[{"name":"A[2:0]","type":"input","nets":["i2","i1","i0"]},{"name":"Y[2:0]","type":"output","nets":["o2","o1","o0"]}]},
                      {"label":"U2","name":"rot2.1","attributes":{"Simulation Model":"VHDL"},"pins":[{"name":"A[1:0]","type":"input","nets":["j1","j0"]},{"name":"Y[1:0]","type":"output","nets":["p1","p0"]}]}]}]})",
     {"0001", "0001", "0111", "0111", "1000", "1000", "1110", "1110"},
     "Warning: pin Z[1:0] of instance \\X1 has 3 nets for the 2 bits of its port; they meet from the last bit: the "
     "pin's first net is left out.\n"},
    // Ports whose names claim ten- and eleven-digit ranges count as wide as
    // their nets (B[2147483647:0] on j1, j0 is B[1:0]; C[99999999999:0] on
    // k is C[0:0]), and their pins meet them from the last bit: B(1) = b,
    // B(0) = c, C(0) = a; y1 = c, y0 = ~b, z = ~a.
    {"PortsOfTenAndElevenDigitBounds",
     R"({"blocks":[{"name":"top","nets":["a","b","c","y1","y0","z"],
        "ports":[{"name":"a","type":"input"},{"name":"b","type":"input"},{"name":"c","type":"input"},{"name":"y1","type":"output"},{"name":"y0","type":"output"},{"name":"z","type":"output"}],
        "components":[{"label":"X1","block":"sub","pins":[{"name":"B[2147483647:0]","type":"input","nets":["a","b","c"]},{"name":"C[99999999999:0]","type":"input","nets":["c","a"]},
                                                        {"name":"Y[1:0]","type":"output","nets":["y1","y0"]},{"name":"Z","type":"output","net":"z"}]}]},
       {"name":"sub","nets":["j1","j0","k","o1","o0","q"],
        "ports":[{"name":"B[2147483647:0]","type":"input","nets":["j1","j0"]},{"name":"C[99999999999:0]","type":"input","nets":["k"]},
                 {"name":"Y[1:0]","type":"output","nets":["o1","o0"]},{"name":"Z","type":"output","net":"q"}],
        "components":[{"label":"U1","name":"rot2.1","attributes":{"Simulation Model":"VHDL"},"pins":[{"name":"A[1:0]","type":"input","nets":["j1","j0"]},{"name":"Y[1:0]","type":"output","nets":["o1","o0"]}]},
                      {"label":"U2","name":"inv.1","attributes":{"Simulation Model":"VHDL"},"pins":[{"name":"A","type":"input","net":"k"},{"name":"Y","type":"output","net":"q"}]}]}]})",
     {"011", "111", "001", "101", "010", "110", "000", "100"}},
    // Ports whose ranges no vector can index, listing another number of
    // nets than they claim, count as wide as their nets (P[-1:-2] on three
    // nets is P[2:0]; Q[99999999999:99999999998] on one net is Q[0:0]), and
    // pins on other numbers of nets meet them from the last bit; beside Q,
    // sub has a net named Q that is no port. y1 = b, y0 = ~a, z = a nand b.
    {"PortsOfUnindexableRangesOnOtherNumbersOfNets",
     R"({"blocks":[{"name":"top","nets":["a","b","y1","y0","w","z"],
        "ports":[{"name":"a","type":"input"},{"name":"b","type":"input"},{"name":"y1","type":"output"},{"name":"y0","type":"output"},{"name":"z","type":"output"}],
        "components":[{"label":"X1","block":"sub","pins":[{"name":"P[-1:-2]","type":"input","nets":["a","b"]},{"name":"Y[1:0]","type":"output","nets":["y1","y0"]},
                                                        {"name":"Q[99999999999:99999999998]","type":"output","nets":["w","z"]}]}]},
       {"name":"sub","nets":["i2","i1","i0","o1","o0","q","Q"],
        "ports":[{"name":"P[-1:-2]","type":"input","nets":["i2","i1","i0"]},{"name":"Y[1:0]","type":"output","nets":["o1","o0"]},
                 {"name":"Q[99999999999:99999999998]","type":"output","nets":["q"]}],
        "components":[{"label":"U1","name":"rot2.1","attributes":{"Simulation Model":"VHDL"},"pins":[{"name":"A[1:0]","type":"input","nets":["i1","i0"]},{"name":"Y[1:0]","type":"output","nets":["o1","o0"]}]},
                      {"label":"U2","name":"nand2.1","attributes":{"Simulation Model":"VHDL"},"pins":[{"name":"A","type":"input","net":"i1"},{"name":"B","type":"input","net":"i0"},{"name":"Y","type":"output","net":"q"}]},
                      {"label":"U3","name":"inv.1","attributes":{"Simulation Model":"VHDL"},"pins":[{"name":"A","type":"input","net":"q"},{"name":"Y","type":"output","net":"Q"}]}]}]})",
     {"011", "111", "001", "100"},
     "Warning: pin P[-1:-2] of instance \\X1 has 2 nets for the 3 bits of its port; they meet from the last bit: the "
     "port's first bit is not connected.\n"},
    // M[1:0] is D's member d2 and the plain net c.
    {"BusOfAMemberAndAPlainNet",
     R"({"blocks":[{"name":"top","nets":["d1","d0","c","y1","y0"],
        "buses":[{"label":"D[1:0]","nets":["d1","d0"]},{"label":"M[1:0]","nets":["d1","c"]}],
        "ports":[{"name":"d1","type":"input"},{"name":"d0","type":"input"},{"name":"c","type":"input"},
                 {"name":"y1","type":"output"},{"name":"y0","type":"output"}],
        "components":[{"label":"U1","name":"rot2.1","attributes":{"Simulation Model":"VHDL"},
          "pins":[{"name":"A[1:0]","type":"input","bus":"M[1:0]"},{"name":"Y[1:0]","type":"output","nets":["y1","y0"]}]}]}]})",
     {"01", "11", "01", "11", "00", "10", "00", "10"}},
    // R[1:0] is bit p0 of P and bit q1 of Q.
    {"BusOfTwoBusesBits",
     R"({"blocks":[{"name":"top","nets":["p1","p0","q1","q0","y1","y0"],
        "buses":[{"label":"P[1:0]","nets":["p1","p0"]},{"label":"Q[1:0]","nets":["q1","q0"]},{"label":"R[1:0]","nets":["p0","q1"]}],
        "ports":[{"name":"p0","type":"input"},{"name":"q1","type":"input"},{"name":"y1","type":"output"},{"name":"y0","type":"output"}],
        "components":[{"label":"U1","name":"pass2.1","attributes":{"Simulation Model":"VHDL"},
          "pins":[{"name":"A[1:0]","type":"input","bus":"R[1:0]"},{"name":"Y[1:0]","type":"output","nets":["y1","y0"]}]}]}]})",
     {"00", "01", "10", "11"}},
    // sub only reads its INOUT bus port IO[1:0].
    {"InoutBusPortTheBlockOnlyReads",
     R"({"blocks":[{"name":"top","nets":["a","b","y1","y0"],"buses":[{"label":"K[1:0]","nets":["a","b"]}],
        "ports":[{"name":"a","type":"input"},{"name":"b","type":"input"},{"name":"y1","type":"output"},{"name":"y0","type":"output"}],
        "components":[{"label":"X1","block":"sub","pins":[{"name":"IO[1:0]","type":"bidirectional","bus":"K[1:0]"},
                                                        {"name":"Y[1:0]","type":"output","nets":["y1","y0"]}]}]},
       {"name":"sub","nets":["i1","i0","o1","o0"],"buses":[{"label":"I[1:0]","nets":["i1","i0"]},{"label":"O[1:0]","nets":["o1","o0"]}],
        "ports":[{"name":"IO[1:0]","type":"bidirectional","bus":"I[1:0]"},{"name":"Y[1:0]","type":"output","bus":"O[1:0]"}],
        "components":[{"label":"U1","name":"pass2.1","attributes":{"Simulation Model":"VHDL"},
          "pins":[{"name":"A[1:0]","type":"input","bus":"I[1:0]"},{"name":"Y[1:0]","type":"output","bus":"O[1:0]"}]}]}]})",
     {"00", "01", "10", "11"}},
    // rdio's INOUT pin on the ground net reads 0; nand2 of a and power.
    {"InoutPinOnASupply",
     R"({"blocks":[{"name":"top","nets":[{"label":"GND","global":true,"type":"ground"},{"label":"VDD","global":true,"type":"power"},"a","y1","y2"],
        "ports":[{"name":"a","type":"input"},{"name":"y1","type":"output"},{"name":"y2","type":"output"}],
        "components":[{"label":"U1","name":"rdio.1","attributes":{"Simulation Model":"VHDL"},
                        "pins":[{"name":"A","type":"bidirectional","net":"GND"},{"name":"Y","type":"output","net":"y1"}]},
                      {"label":"U2","name":"nand2.1","attributes":{"Simulation Model":"VHDL"},
                        "pins":[{"name":"A","type":"input","net":"a"},{"name":"B","type":"input","net":"VDD"},{"name":"Y","type":"output","net":"y2"}]}]}]})",
     {"01", "00"}},
    // Global supplies GND and gnd are two nets; GND is also a member of bus B read by pass2.
    {"SuppliesOfCaseTwinNamesAndInABus",
     R"({"blocks":[{"name":"top","nets":["a","y1","y0","y2"],
        "ports":[{"name":"a","type":"input"},{"name":"y1","type":"output"},{"name":"y0","type":"output"},{"name":"y2","type":"output"}],
        "components":[{"label":"X1","block":"sub","pins":[{"name":"A","type":"input","net":"a"},{"name":"Y[1:0]","type":"output","nets":["y1","y0"]},
                                                        {"name":"Z","type":"output","net":"y2"}]}]},
       {"name":"sub","nets":["A",{"label":"GND","global":true,"type":"ground"},{"label":"gnd","global":true,"type":"ground"},"o1","o0","z"],
        "buses":[{"label":"B[1:0]","nets":["A","GND"]},{"label":"O[1:0]","nets":["o1","o0"]}],
        "ports":[{"name":"A","type":"input"},{"name":"Y[1:0]","type":"output","bus":"O[1:0]"},{"name":"Z","type":"output","net":"z"}],
        "components":[{"label":"U1","name":"pass2.1","attributes":{"Simulation Model":"VHDL"},
                        "pins":[{"name":"A[1:0]","type":"input","bus":"B[1:0]"},{"name":"Y[1:0]","type":"output","bus":"O[1:0]"}]},
                      {"label":"U2","name":"nand2.1","attributes":{"Simulation Model":"VHDL"},
                        "pins":[{"name":"A","type":"input","net":"gnd"},{"name":"B","type":"input","net":"A"},{"name":"Y","type":"output","net":"z"}]}]}]})",
     {"001", "101"}},
    // Pin type attributes that hold only blanks say nothing: the pins' own types apply.
    {"BlankPinTypeAttributes",
     R"({"blocks":[{"name":"top","nets":["a","y"],"ports":[{"name":"a","type":"input"},{"name":"y","type":"output"}],
        "components":[{"label":"U1","name":"inv.1","attributes":{"Simulation Model":"VHDL"},
          "pins":[{"name":"A","type":"input","net":"a","attributes":{"PINTYPE":""}},
                  {"name":"Y","type":"output","net":"y","attributes":{"Pin Type":" "}}]}]}]})",
     {"1", "0"}},
    // An input port named like a keyword on a net named like a predefined function.
    {"KeywordPortOnANetNamedNow",
     R"({"blocks":[{"name":"top","nets":["a","y"],"ports":[{"name":"a","type":"input"},{"name":"y","type":"output"}],
        "components":[{"label":"X1","block":"sub","pins":[{"name":"case","type":"input","net":"a"},{"name":"wait","type":"output","net":"y"}]}]},
       {"name":"sub","nets":["now","o"],"ports":[{"name":"case","type":"input","net":"now"},{"name":"wait","type":"output","net":"o"}],
        "components":[{"label":"U1","name":"inv.1","attributes":{"Simulation Model":"VHDL"},
                        "pins":[{"name":"A","type":"input","net":"now"},{"name":"Y","type":"output","net":"o"}]}]}]})",
     {"1", "0"}},
    // n is a member of W (on sub's output Q) and of V (read by pass2).
    {"NetInTwoBuses",
     R"({"blocks":[{"name":"top","nets":["a","n","m","k","y1","y0"],
        "buses":[{"label":"W[1:0]","nets":["n","m"]},{"label":"V[1:0]","nets":["k","n"]}],
        "ports":[{"name":"a","type":"input"},{"name":"k","type":"input"},{"name":"y1","type":"output"},{"name":"y0","type":"output"}],
        "components":[{"label":"X1","block":"sub","pins":[{"name":"A","type":"input","net":"a"},{"name":"Q[1:0]","type":"output","bus":"W[1:0]"}]},
                      {"label":"U1","name":"pass2.1","attributes":{"Simulation Model":"VHDL"},
                        "pins":[{"name":"A[1:0]","type":"input","bus":"V[1:0]"},{"name":"Y[1:0]","type":"output","nets":["y1","y0"]}]}]},
       {"name":"sub","nets":["A","q1","q0"],"buses":[{"label":"Q[1:0]","nets":["q1","q0"]}],
        "ports":[{"name":"A","type":"input"},{"name":"Q[1:0]","type":"output","bus":"Q[1:0]"}],
        "components":[{"label":"U1","name":"inv.1","attributes":{"Simulation Model":"VHDL"},
                        "pins":[{"name":"A","type":"input","net":"A"},{"name":"Y","type":"output","net":"q1"}]},
                      {"label":"U2","name":"buf.1","attributes":{"Simulation Model":"VHDL"},
                        "pins":[{"name":"A","type":"input","net":"A"},{"name":"Y","type":"output","net":"q0"}]}]}]})",
     {"01", "11", "00", "10"}},
    // An INOUT pin on input a's net, then an input pin on it.
    {"InoutPinBeforeAnInputPinOnAnInput",
     R"({"blocks":[{"name":"top","nets":["a","y1","y2"],
        "ports":[{"name":"a","type":"input"},{"name":"y1","type":"output"},{"name":"y2","type":"output"}],
        "components":[{"label":"U1","name":"rdio.1","attributes":{"Simulation Model":"VHDL"},
                        "pins":[{"name":"A","type":"bidirectional","net":"a"},{"name":"Y","type":"output","net":"y1"}]},
                      {"label":"U2","name":"inv.1","attributes":{"Simulation Model":"VHDL"},
                        "pins":[{"name":"A","type":"input","net":"a"},{"name":"Y","type":"output","net":"y2"}]}]}]})",
     {"01", "10"}},
    // sub's scalar output q on net s beside its output bus q[1:0], whose bit q[1] its nand2 reads.
    {"ScalarPortBesideABusPortOfItsName",
     R"({"blocks":[{"name":"top","nets":["a","b","ys","y1","y0","yz"],
        "ports":[{"name":"a","type":"input"},{"name":"b","type":"input"},{"name":"ys","type":"output"},
                 {"name":"y1","type":"output"},{"name":"y0","type":"output"},{"name":"yz","type":"output"}],
        "components":[{"label":"X1","block":"sub","pins":[{"name":"A","type":"input","net":"a"},{"name":"B","type":"input","net":"b"},
                        {"name":"q","type":"output","net":"ys"},{"name":"q[1:0]","type":"output","nets":["y1","y0"]},
                        {"name":"Z","type":"output","net":"yz"}]}]},
       {"name":"sub","nets":["A","B","s","m1","m0","z"],"buses":[{"label":"q[1:0]","nets":["m1","m0"]}],
        "ports":[{"name":"A","type":"input"},{"name":"B","type":"input"},{"name":"q[1:0]","type":"output","bus":"q[1:0]"},
                 {"name":"q","type":"output","net":"s"},{"name":"Z","type":"output","net":"z"}],
        "components":[{"label":"U1","name":"inv.1","attributes":{"Simulation Model":"VHDL"},
                        "pins":[{"name":"A","type":"input","net":"A"},{"name":"Y","type":"output","net":"s"}]},
                      {"label":"U2","name":"nand2.1","attributes":{"Simulation Model":"VHDL"},
                        "pins":[{"name":"A","type":"input","net":"m1"},{"name":"B","type":"input","net":"A"},{"name":"Y","type":"output","net":"z"}]},
                      {"label":"U3","name":"inv.1","attributes":{"Simulation Model":"VHDL"},
                        "pins":[{"name":"A","type":"input","net":"B"},{"name":"Y","type":"output","net":"m1"}]},
                      {"label":"U4","name":"buf.1","attributes":{"Simulation Model":"VHDL"},
                        "pins":[{"name":"A","type":"input","net":"A"},{"name":"Y","type":"output","net":"m0"}]}]}]})",
     {"1101", "1001", "0110", "0011"}},
    // sub's scalar output q on net n beside a bus q[1:0] that is no port; the pins on q's bits read the bus.
    {"ScalarPortBesideABusOfItsName",
     R"({"blocks":[{"name":"top","nets":["a","b","ys","yz"],
        "ports":[{"name":"a","type":"input"},{"name":"b","type":"input"},{"name":"ys","type":"output"},{"name":"yz","type":"output"}],
        "components":[{"label":"X1","block":"sub","pins":[{"name":"A","type":"input","net":"a"},{"name":"B","type":"input","net":"b"},
                        {"name":"q","type":"output","net":"ys"},{"name":"Z","type":"output","net":"yz"}]}]},
       {"name":"sub","nets":["A","B","n","m1","m0","z"],"buses":[{"label":"q[1:0]","nets":["m1","m0"]}],
        "ports":[{"name":"q","type":"output","net":"n"},{"name":"A","type":"input"},{"name":"B","type":"input"},
                 {"name":"Z","type":"output","net":"z"}],
        "components":[{"label":"U1","name":"pass2.1","attributes":{"Simulation Model":"VHDL"},
                        "pins":[{"name":"A[1:0]","type":"input","nets":["A","B"]},{"name":"Y[1:0]","type":"output","bus":"q[1:0]"}]},
                      {"label":"U2","name":"nand2.1","attributes":{"Simulation Model":"VHDL"},
                        "pins":[{"name":"A","type":"input","net":"m1"},{"name":"B","type":"input","net":"m0"},{"name":"Y","type":"output","net":"n"}]},
                      {"label":"U3","name":"inv.1","attributes":{"Simulation Model":"VHDL"},
                        "pins":[{"name":"A","type":"input","net":"m0"},{"name":"Y","type":"output","net":"z"}]}]}]})",
     {"11", "10", "11", "00"}},
    // Nets A(0), A[1] and A0 beside bus A[1:0] (members m1, m0), in top and
    // in sub (beside its bus port A[1:0]): each a net of its own.
    {"NetsNamedLikeBitsOfABus",
     R"json({"blocks":[{"name":"top","nets":["a","b","m1","m0","A(0)","A[1]","A0","y2","y3"],
        "buses":[{"label":"A[1:0]","nets":["m1","m0"]}],
        "ports":[{"name":"a","type":"input"},{"name":"b","type":"input"},{"name":"y1","type":"output","net":"A[1]"},
                 {"name":"y2","type":"output"},{"name":"y3","type":"output"}],
        "components":[{"label":"U1","name":"pass2.1","attributes":{"Simulation Model":"VHDL"},
                        "pins":[{"name":"A[1:0]","type":"input","nets":["a","b"]},{"name":"Y[1:0]","type":"output","bus":"A[1:0]"}]},
                      {"label":"U2","name":"inv.1","attributes":{"Simulation Model":"VHDL"},
                        "pins":[{"name":"A","type":"input","net":"a"},{"name":"Y","type":"output","net":"A(0)"}]},
                      {"label":"U3","name":"inv.1","attributes":{"Simulation Model":"VHDL"},
                        "pins":[{"name":"A","type":"input","net":"b"},{"name":"Y","type":"output","net":"A[1]"}]},
                      {"label":"U4","name":"xor2.1","attributes":{"Simulation Model":"VHDL"},
                        "pins":[{"name":"A","type":"input","net":"A(0)"},{"name":"B","type":"input","net":"m0"},{"name":"Y","type":"output","net":"A0"}]},
                      {"label":"X1","block":"sub","pins":[{"name":"A[1:0]","type":"input","nets":["A0","m1"]},{"name":"Y","type":"output","net":"y3"}]},
                      {"label":"U5","name":"buf.1","attributes":{"Simulation Model":"VHDL"},
                        "pins":[{"name":"A","type":"input","net":"A0"},{"name":"Y","type":"output","net":"y2"}]}]},
       {"name":"sub","nets":["i1","i0","A(0)","y"],"buses":[{"label":"A[1:0]","nets":["i1","i0"]}],
        "ports":[{"name":"A[1:0]","type":"input","bus":"A[1:0]"},{"name":"Y","type":"output","net":"y"}],
        "components":[{"label":"U1","name":"inv.1","attributes":{"Simulation Model":"VHDL"},
                        "pins":[{"name":"A","type":"input","net":"i0"},{"name":"Y","type":"output","net":"A(0)"}]},
                      {"label":"U2","name":"nand2.1","attributes":{"Simulation Model":"VHDL"},
                        "pins":[{"name":"A","type":"input","net":"A(0)"},{"name":"B","type":"input","net":"i1"},{"name":"Y","type":"output","net":"y"}]}]}]})json",
     {"110", "001", "101", "011"}},
    // Nets q2 (an input port's net) and q5 (a gate's output) beside bus
    // q[1:0] of other members: nets of their own, not bits of a wider q.
    {"NetsNamedLikeBitsBeyondABussRange",
     R"({"blocks":[{"name":"top","nets":["a","b","c","y1","y0","y2"],"buses":[{"label":"K[1:0]","nets":["a","b"]}],
        "ports":[{"name":"a","type":"input"},{"name":"b","type":"input"},{"name":"c","type":"input"},
                 {"name":"y1","type":"output"},{"name":"y0","type":"output"},{"name":"y2","type":"output"}],
        "components":[{"label":"X1","block":"sub","pins":[{"name":"P[1:0]","type":"input","bus":"K[1:0]"},{"name":"r","type":"input","net":"c"},
                                                        {"name":"Y[1:0]","type":"output","nets":["y1","y0"]},{"name":"Z","type":"output","net":"y2"}]}]},
       {"name":"sub","nets":["i1","i0","q2","q5","o1","o0","z"],"buses":[{"label":"q[1:0]","nets":["i1","i0"]},{"label":"O[1:0]","nets":["o1","o0"]}],
        "ports":[{"name":"P[1:0]","type":"input","bus":"q[1:0]"},{"name":"r","type":"input","net":"q2"},
                 {"name":"Y[1:0]","type":"output","bus":"O[1:0]"},{"name":"Z","type":"output","net":"z"}],
        "components":[{"label":"U1","name":"pass2.1","attributes":{"Simulation Model":"VHDL"},
                        "pins":[{"name":"A[1:0]","type":"input","bus":"q[1:0]"},{"name":"Y[1:0]","type":"output","bus":"O[1:0]"}]},
                      {"label":"U2","name":"inv.1","attributes":{"Simulation Model":"VHDL"},
                        "pins":[{"name":"A","type":"input","net":"q2"},{"name":"Y","type":"output","net":"q5"}]},
                      {"label":"U3","name":"buf.1","attributes":{"Simulation Model":"VHDL"},
                        "pins":[{"name":"A","type":"input","net":"q5"},{"name":"Y","type":"output","net":"z"}]}]}]})",
     {"001", "000", "011", "010", "101", "100", "111", "110"}},
    // sub's net force (an input port's) beside its bus port force[1:0]: both
    // are extended identifiers, kept apart.
    {"NetNamedLikeABusPortOfAReservedWord",
     R"({"blocks":[{"name":"top","nets":["a","b","c","y1","y0","y2"],"buses":[{"label":"K[1:0]","nets":["a","b"]}],
        "ports":[{"name":"a","type":"input"},{"name":"b","type":"input"},{"name":"c","type":"input"},
                 {"name":"y1","type":"output"},{"name":"y0","type":"output"},{"name":"y2","type":"output"}],
        "components":[{"label":"X1","block":"sub","pins":[{"name":"force[1:0]","type":"input","bus":"K[1:0]"},{"name":"q","type":"input","net":"c"},
                                                        {"name":"Y[1:0]","type":"output","nets":["y1","y0"]},{"name":"Z","type":"output","net":"y2"}]}]},
       {"name":"sub","nets":["i1","i0","force","o1","o0","z"],"buses":[{"label":"B[1:0]","nets":["i1","i0"]},{"label":"O[1:0]","nets":["o1","o0"]}],
        "ports":[{"name":"force[1:0]","type":"input","bus":"B[1:0]"},{"name":"q","type":"input","net":"force"},
                 {"name":"Y[1:0]","type":"output","bus":"O[1:0]"},{"name":"Z","type":"output","net":"z"}],
        "components":[{"label":"U1","name":"pass2.1","attributes":{"Simulation Model":"VHDL"},
                        "pins":[{"name":"A[1:0]","type":"input","bus":"B[1:0]"},{"name":"Y[1:0]","type":"output","bus":"O[1:0]"}]},
                      {"label":"U2","name":"inv.1","attributes":{"Simulation Model":"VHDL"},
                        "pins":[{"name":"A","type":"input","net":"force"},{"name":"Y","type":"output","net":"z"}]}]}]})",
     {"001", "000", "011", "010", "101", "100", "111", "110"}},
    // sub's bus mod[1:0] beside its bus port mod[1:0] on bus b27 of the same
    // nets in the other order: two vectors, both extended identifiers.
    {"BusBesideABusPortOfAReservedWordOnAnotherBus",
     R"({"blocks":[{"name":"top","nets":["a","b","y1","y0"],"buses":[{"label":"K[1:0]","nets":["a","b"]},{"label":"W[1:0]","nets":["y1","y0"]}],
        "ports":[{"name":"a","type":"input"},{"name":"b","type":"input"},{"name":"y1","type":"output"},{"name":"y0","type":"output"}],
        "components":[{"label":"X1","block":"sub","pins":[{"name":"P[1:0]","type":"input","bus":"K[1:0]"},{"name":"mod[1:0]","type":"output","bus":"W[1:0]"}]}]},
       {"name":"sub","nets":["i1","i0","n26","pass2"],
        "buses":[{"label":"B[1:0]","nets":["i1","i0"]},{"label":"mod[1:0]","nets":["pass2","n26"]},{"label":"b27[1:0]","nets":["n26","pass2"]}],
        "ports":[{"name":"P[1:0]","type":"input","bus":"B[1:0]"},{"name":"mod[1:0]","type":"output","bus":"b27[1:0]"}],
        "components":[{"label":"U1","name":"pass2.1","attributes":{"Simulation Model":"VHDL"},
                        "pins":[{"name":"A[1:0]","type":"input","bus":"B[1:0]"},{"name":"Y[1:0]","type":"output","bus":"mod[1:0]"}]}]}]})",
     {"00", "10", "01", "11"}},
    // A block named and (an extended identifier) beside a net and in top
    // and a bus and[1:0] in mid, each of which instantiates it.
    {"NetAndBusNamedLikeABlockOfAReservedWord",
     R"({"blocks":[{"name":"top","nets":["a","b","and","y1","y2","y3"],
        "ports":[{"name":"a","type":"input"},{"name":"b","type":"input"},{"name":"y1","type":"output"},{"name":"y2","type":"output"},{"name":"y3","type":"output"}],
        "components":[{"label":"X1","block":"and","pins":[{"name":"A","type":"input","net":"a"},{"name":"Y","type":"output","net":"and"}]},
                      {"label":"U1","name":"buf.1","attributes":{"Simulation Model":"VHDL"},
                        "pins":[{"name":"A","type":"input","net":"and"},{"name":"Y","type":"output","net":"y1"}]},
                      {"label":"X2","block":"mid","pins":[{"name":"P[1:0]","type":"input","nets":["a","b"]},{"name":"Y[1:0]","type":"output","nets":["y2","y3"]}]}]},
       {"name":"mid","nets":["i1","i0","o1","o0"],"buses":[{"label":"I[1:0]","nets":["i1","i0"]},{"label":"and[1:0]","nets":["o1","o0"]}],
        "ports":[{"name":"P[1:0]","type":"input","bus":"I[1:0]"},{"name":"Y[1:0]","type":"output","bus":"and[1:0]"}],
        "components":[{"label":"X1","block":"and","pins":[{"name":"A","type":"input","net":"i1"},{"name":"Y","type":"output","net":"o1"}]},
                      {"label":"X2","block":"and","pins":[{"name":"A","type":"input","net":"i0"},{"name":"Y","type":"output","net":"o0"}]}]},
       {"name":"and","nets":["A","Y"],"ports":[{"name":"A","type":"input"},{"name":"Y","type":"output"}],
        "components":[{"label":"U1","name":"inv.1","attributes":{"Simulation Model":"VHDL"},
                        "pins":[{"name":"A","type":"input","net":"A"},{"name":"Y","type":"output","net":"Y"}]}]}]})",
     {"111", "110", "001", "000"}},
    // Nets work and top_cfg beside instances of the blocks work and top_cfg,
    // whose entities are extended identifiers as the library and the
    // configuration keep theirs.
    {"NetsNamedLikeBlocksOfUnitNames",
     R"({"blocks":[{"name":"top","nets":["a","b","work","top_cfg","y1","y2"],
        "ports":[{"name":"a","type":"input"},{"name":"b","type":"input"},{"name":"y1","type":"output"},{"name":"y2","type":"output"}],
        "components":[{"label":"X1","block":"work","pins":[{"name":"A","type":"input","net":"a"},{"name":"Y","type":"output","net":"work"}]},
                      {"label":"U1","name":"buf.1","attributes":{"Simulation Model":"VHDL"},
                        "pins":[{"name":"A","type":"input","net":"work"},{"name":"Y","type":"output","net":"y1"}]},
                      {"label":"X2","block":"top_cfg","pins":[{"name":"A","type":"input","net":"b"},{"name":"Y","type":"output","net":"top_cfg"}]},
                      {"label":"U2","name":"inv.1","attributes":{"Simulation Model":"VHDL"},
                        "pins":[{"name":"A","type":"input","net":"top_cfg"},{"name":"Y","type":"output","net":"y2"}]}]},
       {"name":"work","nets":["A","Y"],"ports":[{"name":"A","type":"input"},{"name":"Y","type":"output"}],
        "components":[{"label":"U1","name":"inv.1","attributes":{"Simulation Model":"VHDL"},
                        "pins":[{"name":"A","type":"input","net":"A"},{"name":"Y","type":"output","net":"Y"}]}]},
       {"name":"top_cfg","nets":["A","Y"],"ports":[{"name":"A","type":"input"},{"name":"Y","type":"output"}],
        "components":[{"label":"U1","name":"inv.1","attributes":{"Simulation Model":"VHDL"},
                        "pins":[{"name":"A","type":"input","net":"A"},{"name":"Y","type":"output","net":"Y"}]}]}]})",
     {"10", "11", "00", "01"}},
    // mid's ports map and work beside instances of the blocks map and work,
    // whose components are declared as the same extended identifiers.
    {"PortsNamedLikeBlocksOfExtendedIdentifiers",
     R"({"blocks":[{"name":"top","nets":["a","b","y1","y2"],
        "ports":[{"name":"a","type":"input"},{"name":"b","type":"input"},{"name":"y1","type":"output"},{"name":"y2","type":"output"}],
        "components":[{"label":"X1","block":"mid","pins":[{"name":"map","type":"input","net":"a"},{"name":"work","type":"input","net":"b"},
                                                        {"name":"Y","type":"output","net":"y1"},{"name":"Z","type":"output","net":"y2"}]}]},
       {"name":"mid","nets":["map","work","Y","Z"],
        "ports":[{"name":"map","type":"input"},{"name":"work","type":"input"},{"name":"Y","type":"output"},{"name":"Z","type":"output"}],
        "components":[{"label":"X1","block":"map","pins":[{"name":"A","type":"input","net":"map"},{"name":"Y","type":"output","net":"Y"}]},
                      {"label":"X2","block":"work","pins":[{"name":"A","type":"input","net":"work"},{"name":"Y","type":"output","net":"Z"}]}]},
       {"name":"map","nets":["A","Y"],"ports":[{"name":"A","type":"input"},{"name":"Y","type":"output"}],
        "components":[{"label":"U1","name":"inv.1","attributes":{"Simulation Model":"VHDL"},
                        "pins":[{"name":"A","type":"input","net":"A"},{"name":"Y","type":"output","net":"Y"}]}]},
       {"name":"work","nets":["A","Y"],"ports":[{"name":"A","type":"input"},{"name":"Y","type":"output"}],
        "components":[{"label":"U1","name":"buf.1","attributes":{"Simulation Model":"VHDL"},
                        "pins":[{"name":"A","type":"input","net":"A"},{"name":"Y","type":"output","net":"Y"}]}]}]})",
     {"10", "11", "00", "01"}},
    // sub's one-bit bus ports P[4:4] and Q[0:0] on plain nets that no pin of sub touches, so that only the ports type them.
    {"OneBitBusPortsOnPlainNets",
     R"({"blocks":[{"name":"top","nets":["a","y"],"ports":[{"name":"a","type":"input"},{"name":"y","type":"output"}],
        "components":[{"label":"X1","block":"sub","pins":[{"name":"P[4:4]","type":"input","net":"a"},{"name":"Q[0:0]","type":"output","net":"y"}]}]},
       {"name":"sub","nets":["n"],"ports":[{"name":"P[4:4]","type":"input","net":"n"},{"name":"Q[0:0]","type":"output","net":"n"}]}]})",
     {"0", "1"}},
    // Buses P[3:3] and Q[5:5] of one bit under the ports of their labels,
    // used twice; in oneN an INOUT pin on the net p[1:1] of its input and
    // the net q[7:7] of its output read inside: each keeps its index.
    {"OneBitBusesOfAnIndexBesideZero",
     R"({"blocks":[{"name":"top","nets":["a","b","y1","y2","y3","y4","y5","y6","k"],"buses":[{"label":"K[3:3]","nets":["k"]}],
        "ports":[{"name":"a","type":"input"},{"name":"b","type":"input"},{"name":"y1","type":"output"},{"name":"y2","type":"output"},
                 {"name":"y3","type":"output"},{"name":"y4","type":"output"},{"name":"y5","type":"output"},{"name":"y6","type":"output"}],
        "components":[{"label":"U1","name":"buf.1","attributes":{"Simulation Model":"VHDL"},"pins":[{"name":"A","type":"input","net":"b"},{"name":"Y","type":"output","net":"k"}]},
                      {"label":"X1","block":"one","pins":[{"name":"P[3:3]","type":"input","net":"a"},{"name":"Q[5:5]","type":"output","nets":["y1"]},
                        {"name":"R[0:0]","type":"output","net":"y2"}]},
                      {"label":"X2","block":"one","pins":[{"name":"P[3:3]","type":"input","bus":"K[3:3]"},{"name":"Q[5:5]","type":"output","net":"y3"},
                        {"name":"R[0:0]","type":"output","nets":["y4"]}]},
                      {"label":"X3","block":"oneN","pins":[{"name":"p[1:1]","type":"input","net":"b"},{"name":"q[7:7]","type":"output","net":"y5"},
                        {"name":"r","type":"output","net":"y6"}]}]},
       {"name":"one","nets":["p","q","r"],"buses":[{"label":"P[3:3]","nets":["p"]},{"label":"Q[5:5]","nets":["q"]}],
        "ports":[{"name":"P[3:3]","type":"input","bus":"P[3:3]"},{"name":"Q[5:5]","type":"output","bus":"Q[5:5]"},{"name":"R[0:0]","type":"output","nets":["r"]}],
        "components":[{"label":"U1","name":"inv.1","attributes":{"Simulation Model":"VHDL"},"pins":[{"name":"A","type":"input","net":"p"},{"name":"Y","type":"output","net":"q"}]},
                      {"label":"U2","name":"inv.1","attributes":{"Simulation Model":"VHDL"},"pins":[{"name":"A","type":"input","net":"q"},{"name":"Y","type":"output","net":"r"}]}]},
       {"name":"oneN","nets":["p[1:1]","q[7:7]","r"],
        "ports":[{"name":"p[1:1]","type":"input","net":"p[1:1]"},{"name":"q[7:7]","type":"output","net":"q[7:7]"},{"name":"r","type":"output"}],
        "components":[{"label":"U1","name":"rdio.1","attributes":{"Simulation Model":"VHDL"},"pins":[{"name":"A","type":"bidirectional","net":"p[1:1]"},{"name":"Y","type":"output","net":"q[7:7]"}]},
                      {"label":"U2","name":"inv.1","attributes":{"Simulation Model":"VHDL"},"pins":[{"name":"A","type":"input","net":"q[7:7]"},{"name":"Y","type":"output","net":"r"}]}]}]})",
     {"101001", "100110", "011001", "010110"}},
    // s1's scalar input A(0) beside its bus port A[1:0], and s2's beside a
    // bus A[1:0] that pass2 drives: VHDL writes both as the vector A, so the
    // bus steps aside and the pins on the net A(0) read the input.
    {"PortNamedLikeABitInParenthesesBesideABus",
     R"json({"blocks":[{"name":"top","nets":["a","b","c","y1","y2","y3"],
        "ports":[{"name":"a","type":"input"},{"name":"b","type":"input"},{"name":"c","type":"input"},
                 {"name":"y1","type":"output"},{"name":"y2","type":"output"},{"name":"y3","type":"output"}],
        "components":[{"label":"X1","block":"s1","pins":[{"name":"A(0)","type":"input","net":"a"},{"name":"A[1:0]","type":"input","nets":["b","c"]},
                        {"name":"o","type":"output","net":"y1"},{"name":"p","type":"output","net":"y2"}]},
                      {"label":"X2","block":"s2","pins":[{"name":"A(0)","type":"input","net":"a"},{"name":"q1","type":"input","net":"b"},
                        {"name":"q0","type":"input","net":"c"},{"name":"o","type":"output","net":"y3"}]}]},
       {"name":"s1","nets":["A(0)","m1","m0","o","p"],"buses":[{"label":"A[1:0]","nets":["m1","m0"]}],
        "ports":[{"name":"A(0)","type":"input"},{"name":"A[1:0]","type":"input","bus":"A[1:0]"},{"name":"o","type":"output"},{"name":"p","type":"output"}],
        "components":[{"label":"U1","name":"nand2.1","attributes":{"Simulation Model":"VHDL"},
                        "pins":[{"name":"A","type":"input","net":"A(0)"},{"name":"B","type":"input","net":"m1"},{"name":"Y","type":"output","net":"o"}]},
                      {"label":"U2","name":"xor2.1","attributes":{"Simulation Model":"VHDL"},
                        "pins":[{"name":"A","type":"input","net":"m0"},{"name":"B","type":"input","net":"A(0)"},{"name":"Y","type":"output","net":"p"}]}]},
       {"name":"s2","nets":["A(0)","q1","q0","m1","m0","o"],"buses":[{"label":"A[1:0]","nets":["m1","m0"]}],
        "ports":[{"name":"A(0)","type":"input"},{"name":"q1","type":"input"},{"name":"q0","type":"input"},{"name":"o","type":"output"}],
        "components":[{"label":"U1","name":"pass2.1","attributes":{"Simulation Model":"VHDL"},
                        "pins":[{"name":"A[1:0]","type":"input","nets":["q1","q0"]},{"name":"Y[1:0]","type":"output","bus":"A[1:0]"}]},
                      {"label":"U2","name":"mux3.1","attributes":{"Simulation Model":"VHDL"},
                        "pins":[{"name":"A[2:0]","type":"input","nets":["A(0)","m1","m0"]},{"name":"Y","type":"output","net":"o"}]}]}]})json",
     {"100", "111", "100", "111", "110", "100", "011", "001"}},
    // Global nets among the members of output bus ports drive their bits:
    // sb's Y[1] is the power net, Z[1] ground and Z[2] the global G (which
    // top drives, hidden in sb by its net g); si's INOUT Y[1] is ground.
    {"GlobalNetsOnOutputBusPortBits",
     R"({"blocks":[{"name":"top","nets":["a","b","y1","y0","z0","z1","z2","n1","n0","w1","w0",{"label":"G","global":true}],
        "ports":[{"name":"a","type":"input"},{"name":"b","type":"input"},{"name":"y1","type":"output"},{"name":"y0","type":"output"},{"name":"z0","type":"output"},{"name":"z1","type":"output"},{"name":"z2","type":"output"},{"name":"w1","type":"output"},{"name":"w0","type":"output"}],
        "components":[{"label":"U1","name":"inv.1","attributes":{"Simulation Model":"VHDL"},"pins":[{"name":"A","type":"input","net":"b"},{"name":"Y","type":"output","net":"G"}]},
                      {"label":"X1","block":"sb","pins":[{"name":"i","type":"input","net":"a"},{"name":"Y[1:0]","type":"output","nets":["y1","y0"]},{"name":"Z[0:2]","type":"output","nets":["z0","z1","z2"]}]},
                      {"label":"X2","block":"si","pins":[{"name":"i","type":"input","net":"a"},{"name":"Y[1:0]","type":"bidirectional","nets":["n1","n0"]}]},
                      {"label":"U2","name":"buf.1","attributes":{"Simulation Model":"VHDL"},"pins":[{"name":"A","type":"input","net":"n1"},{"name":"Y","type":"output","net":"w1"}]},
                      {"label":"U3","name":"buf.1","attributes":{"Simulation Model":"VHDL"},"pins":[{"name":"A","type":"input","net":"n0"},{"name":"Y","type":"output","net":"w0"}]}]},
       {"name":"sb","nets":["i","o","g",{"label":"VDD","global":true,"type":"power"},{"label":"GND","global":true,"type":"ground"},{"label":"G","global":true}],"buses":[{"label":"Y[1:0]","nets":["VDD","o"]},{"label":"Z[0:2]","nets":["o","GND","G"]}],
        "ports":[{"name":"i","type":"input"},{"name":"Y[1:0]","type":"output","bus":"Y[1:0]"},{"name":"Z[0:2]","type":"output","bus":"Z[0:2]"}],
        "components":[{"label":"U1","name":"inv.1","attributes":{"Simulation Model":"VHDL"},"pins":[{"name":"A","type":"input","net":"i"},{"name":"Y","type":"output","net":"o"}]},
                      {"label":"U2","name":"buf.1","attributes":{"Simulation Model":"VHDL"},"pins":[{"name":"A","type":"input","net":"i"},{"name":"Y","type":"output","net":"g"}]}]},
       {"name":"si","nets":["i","o",{"label":"GND","global":true,"type":"ground"}],"buses":[{"label":"Y[1:0]","nets":["GND","o"]}],
        "ports":[{"name":"i","type":"input"},{"name":"Y[1:0]","type":"bidirectional","bus":"Y[1:0]"}],
        "components":[{"label":"U1","name":"inv.1","attributes":{"Simulation Model":"VHDL"},"pins":[{"name":"A","type":"input","net":"i"},{"name":"Y","type":"output","net":"o"}]}]}]})",
     {"1110101", "1110001", "1000100", "1000000"}},
    // sp's input bus port P[1:0] has the global net G as its bit 1: the
    // parent's net b drives G, which rot2 in sp and the inverter in rd read.
    {"GlobalNetOnAnInputBusPortBit",
     R"({"blocks":[{"name":"top","nets":["a","b","y1","y0","z"],
        "ports":[{"name":"a","type":"input"},{"name":"b","type":"input"},{"name":"y1","type":"output"},{"name":"y0","type":"output"},{"name":"z","type":"output"}],
        "components":[{"label":"X1","block":"sp","pins":[{"name":"P[1:0]","type":"input","nets":["b","a"]},{"name":"O[1:0]","type":"output","nets":["y1","y0"]}]},
                      {"label":"X2","block":"rd","pins":[{"name":"o","type":"output","net":"z"}]}]},
       {"name":"sp","nets":["i","o1","o0",{"label":"G","global":true}],"buses":[{"label":"P[1:0]","nets":["G","i"]}],
        "ports":[{"name":"P[1:0]","type":"input","bus":"P[1:0]"},{"name":"O[1:0]","type":"output","nets":["o1","o0"]}],
        "components":[{"label":"U1","name":"rot2.1","attributes":{"Simulation Model":"VHDL"},"pins":[{"name":"A[1:0]","type":"input","bus":"P[1:0]"},{"name":"Y[1:0]","type":"output","nets":["o1","o0"]}]}]},
       {"name":"rd","nets":["o",{"label":"G","global":true}],
        "ports":[{"name":"o","type":"output"}],
        "components":[{"label":"U1","name":"inv.1","attributes":{"Simulation Model":"VHDL"},"pins":[{"name":"A","type":"input","net":"G"},{"name":"Y","type":"output","net":"o"}]}]}]})",
     {"011", "000", "111", "100"}},
    {"InoutPortsOnAGlobalNet", kInoutPortsOnAGlobalNet, {"11001", "11101", "00010", "00110"}},
    // rd's input port a is on the global net G, which rd reads, and every
    // instance puts a on G itself (X2), or passes it on from mid's input g
    // that every instance of mid puts on G (X1): G is the inverter's a alone.
    {"InputPortOnAGlobalNetItsInstancesPutOnIt",
     R"({"blocks":[{"name":"top","nets":["a","y","z",{"label":"G","global":true}],
        "ports":[{"name":"a","type":"input"},{"name":"y","type":"output"},{"name":"z","type":"output"}],
        "components":[{"label":"U1","name":"inv.1","attributes":{"Simulation Model":"VHDL"},"pins":[{"name":"A","type":"input","net":"a"},{"name":"Y","type":"output","net":"G"}]},
                      {"label":"X1","block":"mid","pins":[{"name":"g","type":"input","net":"G"},{"name":"o","type":"output","net":"y"}]},
                      {"label":"X2","block":"rd","pins":[{"name":"a","type":"input","net":"G"},{"name":"o","type":"output","net":"z"}]}]},
       {"name":"mid","nets":["g","o"],
        "ports":[{"name":"g","type":"input"},{"name":"o","type":"output"}],
        "components":[{"label":"X1","block":"rd","pins":[{"name":"a","type":"input","net":"g"},{"name":"o","type":"output","net":"o"}]}]},
       {"name":"rd","nets":["o",{"label":"G","global":true}],
        "ports":[{"name":"a","type":"input","net":"G"},{"name":"o","type":"output"}],
        "components":[{"label":"U1","name":"buf.1","attributes":{"Simulation Model":"VHDL"},"pins":[{"name":"A","type":"input","net":"G"},{"name":"Y","type":"output","net":"o"}]}]}]})",
     {"11", "00"}},
    // Instance labels named like the spare signal, the configuration, the
    // package, the library WORK, a component of the block; labels n5 and N5
    // beside a net n5, and a label n5_1 that a renamed one must not take.
    {"InstanceLabelsNamedLikeWhatTheNetlistWrites",
     R"({"blocks":[{"name":"top","nets":["a","b","m1","m2","m3","m4","m5","n5","n6","y"],
        "ports":[{"name":"a","type":"input"},{"name":"b","type":"input"},{"name":"y","type":"output"}],
        "components":[
          {"label":"Leftstd_logic","name":"inv.1","attributes":{"Simulation Model":"VHDL"},
                        "pins":[{"name":"A","type":"input","net":"a"},{"name":"Y","type":"output","net":"m1"}]},
          {"label":"top_cfg","name":"inv.1","attributes":{"Simulation Model":"VHDL"},
                        "pins":[{"name":"A","type":"input","net":"m1"},{"name":"Y","type":"output","net":"m2"}]},
          {"label":"gsigdecl","name":"inv.1","attributes":{"Simulation Model":"VHDL"},
                        "pins":[{"name":"A","type":"input","net":"m2"},{"name":"Y","type":"output","net":"m3"}]},
          {"label":"work","name":"inv.1","attributes":{"Simulation Model":"VHDL"},
                        "pins":[{"name":"A","type":"input","net":"m3"},{"name":"Y","type":"output","net":"m4"}]},
          {"label":"nand2","name":"inv.1","attributes":{"Simulation Model":"VHDL"},
                        "pins":[{"name":"A","type":"input","net":"m4"},{"name":"Y","type":"output","net":"m5"}]},
          {"label":"n5","name":"inv.1","attributes":{"Simulation Model":"VHDL"},
                        "pins":[{"name":"A","type":"input","net":"m5"},{"name":"Y","type":"output","net":"n5"}]},
          {"label":"N5","name":"inv.1","attributes":{"Simulation Model":"VHDL"},
                        "pins":[{"name":"A","type":"input","net":"n5"},{"name":"Y","type":"output","net":"n6"}]},
          {"label":"n5_1","name":"nand2.1","attributes":{"Simulation Model":"VHDL"},
           "pins":[{"name":"A","type":"input","net":"n6"},{"name":"B","type":"input","net":"b"},{"name":"Y","type":"output","net":"y"}]}]}]})",
     {"1", "0", "1", "1"}},
    // Blocks named like the package of the global signals, the design's
    // configuration and the library WORK, in a chain.
    {"BlocksNamedLikeUnitsTheNetlistWrites",
     R"({"blocks":[{"name":"top","nets":["a","m1","m2","y",{"label":"VDD","global":true,"type":"power"}],
        "ports":[{"name":"a","type":"input"},{"name":"y","type":"output"}],
        "components":[{"label":"X1","block":"gsigdecl","pins":[{"name":"A","type":"input","net":"a"},{"name":"Y","type":"output","net":"m1"}]},
                      {"label":"X2","block":"top_cfg","pins":[{"name":"A","type":"input","net":"m1"},{"name":"Y","type":"output","net":"m2"}]},
                      {"label":"X3","block":"work","pins":[{"name":"A","type":"input","net":"m2"},{"name":"Y","type":"output","net":"y"}]}]},
       {"name":"gsigdecl","nets":["A","Y",{"label":"VDD","global":true,"type":"power"}],
        "ports":[{"name":"A","type":"input"},{"name":"Y","type":"output"}],
        "components":[{"label":"U1","name":"nand2.1","attributes":{"Simulation Model":"VHDL"},
                        "pins":[{"name":"A","type":"input","net":"A"},{"name":"B","type":"input","net":"VDD"},{"name":"Y","type":"output","net":"Y"}]}]},
       {"name":"top_cfg","nets":["A","Y"],"ports":[{"name":"A","type":"input"},{"name":"Y","type":"output"}],
        "components":[{"label":"U1","name":"inv.1","attributes":{"Simulation Model":"VHDL"},
                        "pins":[{"name":"A","type":"input","net":"A"},{"name":"Y","type":"output","net":"Y"}]}]},
       {"name":"work","nets":["A","Y"],"ports":[{"name":"A","type":"input"},{"name":"Y","type":"output"}],
        "components":[{"label":"U1","name":"buf.1","attributes":{"Simulation Model":"VHDL"},
                        "pins":[{"name":"A","type":"input","net":"A"},{"name":"Y","type":"output","net":"Y"}]}]}]})",
     {"0", "1"}},
    // Blocks Top (a buffer, then an instance of sub) and SUB, case twins of
    // the top and of sub (an inverter) with other ports, whose entities are
    // in the library beside them: each instance is bound to its own block.
    {"BlocksOfTheNamesOfOtherEntitiesInAnotherCase",
     R"({"blocks":[{"name":"top","nets":["a","m","y"],"ports":[{"name":"a","type":"input"},{"name":"y","type":"output"}],
        "components":[{"label":"X1","block":"Top","pins":[{"name":"I","type":"input","net":"a"},{"name":"O","type":"output","net":"m"}]},
                      {"label":"X2","block":"SUB","pins":[{"name":"I","type":"input","net":"m"},{"name":"O","type":"output","net":"y"}]}]},
       {"name":"Top","nets":["I","n","O"],"ports":[{"name":"I","type":"input"},{"name":"O","type":"output"}],
        "components":[{"label":"U1","name":"buf.1","attributes":{"Simulation Model":"VHDL"},
                        "pins":[{"name":"A","type":"input","net":"I"},{"name":"Y","type":"output","net":"n"}]},
                      {"label":"X1","block":"sub","pins":[{"name":"A","type":"input","net":"n"},{"name":"Y","type":"output","net":"O"}]}]},
       {"name":"sub","nets":["A","Y"],"ports":[{"name":"A","type":"input"},{"name":"Y","type":"output"}],
        "components":[{"label":"U1","name":"inv.1","attributes":{"Simulation Model":"VHDL"},
                        "pins":[{"name":"A","type":"input","net":"A"},{"name":"Y","type":"output","net":"Y"}]}]},
       {"name":"SUB","nets":["I","O"],"ports":[{"name":"I","type":"input"},{"name":"O","type":"output"}],
        "components":[{"label":"U1","name":"nand2.1","attributes":{"Simulation Model":"VHDL"},
                        "pins":[{"name":"A","type":"input","net":"I"},{"name":"B","type":"input","net":"I"},{"name":"Y","type":"output","net":"O"}]}]}]})",
     {"0", "1"}},
    // sub's input bus port p[1:0] is on bus P[1:0], beside scalar inputs p
    // and P: the bus is joined to its port, which pass2 reads.
    {"BusPortOnABusOfAnotherCaseBesideItsTwins",
     R"({"blocks":[{"name":"top","nets":["a","b","c","d","y1","y0","yp","yq"],"buses":[{"label":"K[1:0]","nets":["c","d"]}],
        "ports":[{"name":"a","type":"input"},{"name":"b","type":"input"},{"name":"c","type":"input"},{"name":"d","type":"input"},
                 {"name":"y1","type":"output"},{"name":"y0","type":"output"},{"name":"yp","type":"output"},{"name":"yq","type":"output"}],
        "components":[{"label":"X1","block":"sub","pins":[{"name":"p","type":"input","net":"a"},{"name":"P","type":"input","net":"b"},
                        {"name":"p[1:0]","type":"input","bus":"K[1:0]"},{"name":"Y[1:0]","type":"output","nets":["y1","y0"]},
                        {"name":"Q","type":"output","net":"yp"},{"name":"R","type":"output","net":"yq"}]}]},
       {"name":"sub","nets":["p","P","n1","n0","o1","o0","q","r"],
        "buses":[{"label":"P[1:0]","nets":["n1","n0"]},{"label":"O[1:0]","nets":["o1","o0"]}],
        "ports":[{"name":"p","type":"input","net":"p"},{"name":"P","type":"input","net":"P"},{"name":"p[1:0]","type":"input","bus":"P[1:0]"},
                 {"name":"Y[1:0]","type":"output","bus":"O[1:0]"},{"name":"Q","type":"output","net":"q"},{"name":"R","type":"output","net":"r"}],
        "components":[{"label":"U1","name":"pass2.1","attributes":{"Simulation Model":"VHDL"},
                        "pins":[{"name":"A[1:0]","type":"input","bus":"P[1:0]"},{"name":"Y[1:0]","type":"output","bus":"O[1:0]"}]},
                      {"label":"U2","name":"inv.1","attributes":{"Simulation Model":"VHDL"},
                        "pins":[{"name":"A","type":"input","net":"p"},{"name":"Y","type":"output","net":"q"}]},
                      {"label":"U3","name":"buf.1","attributes":{"Simulation Model":"VHDL"},
                        "pins":[{"name":"A","type":"input","net":"P"},{"name":"Y","type":"output","net":"r"}]}]}]})",
     {"0010", "0110", "1010", "1110", "0011", "0111", "1011", "1111",
      "0000", "0100", "1000", "1100", "0001", "0101", "1001", "1101"}},
    // sub's bus ports with indexes beyond nine digits, beyond int and
    // ascending: each is declared n-1 down to 0, its bits in their order.
    {"PortIndicesBeyondNineDigits",
     R"({"blocks":[{"name":"top","nets":["a","b","c","d","y1","y0","z1","z0"],
        "buses":[{"label":"K[1:0]","nets":["a","b"]},{"label":"L[99999999999999999999:99999999999999999998]","nets":["c","d"]}],
        "ports":[{"name":"a","type":"input"},{"name":"b","type":"input"},{"name":"c","type":"input"},{"name":"d","type":"input"},
                 {"name":"y1","type":"output"},{"name":"y0","type":"output"},{"name":"z1","type":"output"},{"name":"z0","type":"output"}],
        "components":[{"label":"X1","block":"sub","pins":[{"name":"P[1234567890:1234567889]","type":"input","bus":"K[1:0]"},
                        {"name":"Q[2147483648:2147483647]","type":"input","bus":"L[99999999999999999999:99999999999999999998]"},
                        {"name":"Y[1:0]","type":"output","nets":["y1","y0"]},{"name":"Z[4294967296:4294967297]","type":"output","nets":["z1","z0"]}]}]},
       {"name":"sub","nets":["p1","p0","q1","q0","o1","o0","r1","r0"],
        "buses":[{"label":"P[1234567890:1234567889]","nets":["p1","p0"]},{"label":"Q[2147483648:2147483647]","nets":["q1","q0"]},
                 {"label":"O[1:0]","nets":["o1","o0"]},{"label":"R[1:0]","nets":["r1","r0"]}],
        "ports":[{"name":"P[1234567890:1234567889]","type":"input","bus":"P[1234567890:1234567889]"},
                 {"name":"Q[2147483648:2147483647]","type":"input","bus":"Q[2147483648:2147483647]"},
                 {"name":"Y[1:0]","type":"output","bus":"O[1:0]"},{"name":"Z[4294967296:4294967297]","type":"output","bus":"R[1:0]"}],
        "components":[{"label":"U1","name":"rot2.1","attributes":{"Simulation Model":"VHDL"},
                        "pins":[{"name":"A[1:0]","type":"input","bus":"P[1234567890:1234567889]"},{"name":"Y[1:0]","type":"output","bus":"O[1:0]"}]},
                      {"label":"U2","name":"pass2.1","attributes":{"Simulation Model":"VHDL"},
                        "pins":[{"name":"A[1:0]","type":"input","bus":"Q[2147483648:2147483647]"},{"name":"Y[1:0]","type":"output","bus":"R[1:0]"}]}]}]})",
     {"0100", "0101", "0110", "0111", "1100", "1101", "1110", "1111",
      "0000", "0001", "0010", "0011", "1000", "1001", "1010", "1011"}},
    // sub's one-bit ports of one index beyond nine digits on plain nets:
    // each is declared 0 down to 0, and its instance connects it.
    {"OneBitPortsOfAnIndexBeyondNineDigits",
     R"({"blocks":[{"name":"top","nets":["a","b","y"],"ports":[{"name":"a","type":"input"},{"name":"b","type":"input"},{"name":"y","type":"output"}],
        "components":[{"label":"X1","block":"sub","pins":[{"name":"P[1000000000:1000000000]","type":"input","net":"a"},
                        {"name":"Q[4294967296:4294967296]","type":"input","net":"b"},{"name":"Y[99999999999:99999999999]","type":"output","net":"y"}]}]},
       {"name":"sub","nets":["p","q","o"],
        "ports":[{"name":"P[1000000000:1000000000]","type":"input","net":"p"},{"name":"Q[4294967296:4294967296]","type":"input","net":"q"},
                 {"name":"Y[99999999999:99999999999]","type":"output","net":"o"}],
        "components":[{"label":"U1","name":"nand2.1","attributes":{"Simulation Model":"VHDL"},
                        "pins":[{"name":"A","type":"input","net":"p"},{"name":"B","type":"input","net":"q"},{"name":"Y","type":"output","net":"o"}]}]}]})",
     {"1", "1", "1", "0"}},
    // Ranges of both directions meet: sub's input P[4:5] on its bus K[1:0]
    // and output Q[0:1] on M[1:0], which pass2 joins; its output R[3:2] on
    // Z[0:1], which rot2 drives from K; top's pins on buses and nets of either direction.
    {"RangesOfOppositeDirections",
     R"({"blocks":[{"name":"top","nets":["a","b","y1","y0","z1","z0"],
        "buses":[{"label":"B[0:1]","nets":["a","b"]},{"label":"Z[1:0]","nets":["z1","z0"]}],
        "ports":[{"name":"a","type":"input"},{"name":"b","type":"input"},{"name":"y1","type":"output"},{"name":"y0","type":"output"},
                 {"name":"z1","type":"output"},{"name":"z0","type":"output"}],
        "components":[{"label":"X1","block":"sub","pins":[{"name":"P[4:5]","type":"input","bus":"B[0:1]"},
                        {"name":"Q[0:1]","type":"output","nets":["y1","y0"]},{"name":"R[3:2]","type":"output","bus":"Z[1:0]"}]}]},
       {"name":"sub","nets":["k1","k0","m1","m0","n1","n0"],
        "buses":[{"label":"K[1:0]","nets":["k1","k0"]},{"label":"M[1:0]","nets":["m1","m0"]},{"label":"N[0:1]","nets":["n1","n0"]}],
        "ports":[{"name":"P[4:5]","type":"input","bus":"K[1:0]"},{"name":"Q[0:1]","type":"output","bus":"M[1:0]"},
                 {"name":"R[3:2]","type":"output","bus":"N[0:1]"}],
        "components":[{"label":"U1","name":"pass2.1","attributes":{"Simulation Model":"VHDL"},
                        "pins":[{"name":"A[1:0]","type":"input","bus":"K[1:0]"},{"name":"Y[1:0]","type":"output","bus":"M[1:0]"}]},
                      {"label":"U2","name":"rot2.1","attributes":{"Simulation Model":"VHDL"},
                        "pins":[{"name":"A[1:0]","type":"input","bus":"K[1:0]"},{"name":"Y[1:0]","type":"output","bus":"N[0:1]"}]}]}]})",
     {"0001", "0111", "1000", "1110"}},
    // X1 lists no pin for sub's input bus A[1:0], and its pin B is on no net:
    // what reads them is 'x'; W reads only the connected input C.
    {"UnconnectedInputPorts",
     R"({"blocks":[{"name":"top","nets":["a","y1","y2","y3"],
        "ports":[{"name":"a","type":"input"},{"name":"y1","type":"output"},{"name":"y2","type":"output"},{"name":"y3","type":"output"}],
        "components":[{"label":"X1","block":"sub","pins":[{"name":"C","type":"input","net":"a"},{"name":"Y","type":"output","net":"y1"},
                        {"name":"Z","type":"output","net":"y2"},{"name":"W","type":"output","net":"y3"},{"name":"B","type":"input"}]}]},
       {"name":"sub","nets":["a1","a0","b","c","y","z","w"],"buses":[{"label":"A[1:0]","nets":["a1","a0"]}],
        "ports":[{"name":"A[1:0]","type":"input","bus":"A[1:0]"},{"name":"B","type":"input","net":"b"},{"name":"C","type":"input","net":"c"},
                 {"name":"Y","type":"output","net":"y"},{"name":"Z","type":"output","net":"z"},{"name":"W","type":"output","net":"w"}],
        "components":[{"label":"U1","name":"buf.1","attributes":{"Simulation Model":"VHDL"},
                        "pins":[{"name":"A","type":"input","net":"a0"},{"name":"Y","type":"output","net":"y"}]},
                      {"label":"U2","name":"inv.1","attributes":{"Simulation Model":"VHDL"},
                        "pins":[{"name":"A","type":"input","net":"b"},{"name":"Y","type":"output","net":"z"}]},
                      {"label":"U3","name":"inv.1","attributes":{"Simulation Model":"VHDL"},
                        "pins":[{"name":"A","type":"input","net":"c"},{"name":"Y","type":"output","net":"w"}]}]}]})",
     {"xx1", "xx0"}},
    // sub's bus m[1:0] is named like its input port m[1:0], which is on bus
    // b[1:0]; its port x[1:0] is on the bus m[1:0]: pass2 reads the bus,
    // rot2 the port.
    {"BusNamedLikeAPortOnAnotherBus",
     R"({"blocks":[{"name":"top","nets":["a","b","c","d","y1","y0","z1","z0"],
        "ports":[{"name":"a","type":"input"},{"name":"b","type":"input"},{"name":"c","type":"input"},{"name":"d","type":"input"},
                 {"name":"y1","type":"output"},{"name":"y0","type":"output"},{"name":"z1","type":"output"},{"name":"z0","type":"output"}],
        "components":[{"label":"X1","block":"sub","pins":[{"name":"m[1:0]","type":"input","nets":["a","b"]},
                        {"name":"x[1:0]","type":"input","nets":["c","d"]},{"name":"Y[1:0]","type":"output","nets":["y1","y0"]},
                        {"name":"Z[1:0]","type":"output","nets":["z1","z0"]}]}]},
       {"name":"sub","nets":["i1","i0","j1","j0","o1","o0","r1","r0"],
        "buses":[{"label":"b[1:0]","nets":["i1","i0"]},{"label":"m[1:0]","nets":["j1","j0"]},
                 {"label":"O[1:0]","nets":["o1","o0"]},{"label":"R[1:0]","nets":["r1","r0"]}],
        "ports":[{"name":"m[1:0]","type":"input","bus":"b[1:0]"},{"name":"x[1:0]","type":"input","bus":"m[1:0]"},
                 {"name":"Y[1:0]","type":"output","bus":"O[1:0]"},{"name":"Z[1:0]","type":"output","bus":"R[1:0]"}],
        "components":[{"label":"U1","name":"pass2.1","attributes":{"Simulation Model":"VHDL"},
                        "pins":[{"name":"A[1:0]","type":"input","bus":"m[1:0]"},{"name":"Y[1:0]","type":"output","bus":"O[1:0]"}]},
                      {"label":"U2","name":"rot2.1","attributes":{"Simulation Model":"VHDL"},
                        "pins":[{"name":"A[1:0]","type":"input","bus":"b[1:0]"},{"name":"Y[1:0]","type":"output","bus":"R[1:0]"}]}]}]})",
     {"0001", "0101", "1001", "1101", "0011", "0111", "1011", "1111",
      "0000", "0100", "1000", "1100", "0010", "0110", "1010", "1110"}},
    // sub's input port std_logic_vector beside a vector signal of that type.
    {"PortNamedLikeTheArrayType",
     R"({"blocks":[{"name":"top","nets":["a","b","c","y1","y0","z"],
        "ports":[{"name":"a","type":"input"},{"name":"b","type":"input"},{"name":"c","type":"input"},
                 {"name":"y1","type":"output"},{"name":"y0","type":"output"},{"name":"z","type":"output"}],
        "components":[{"label":"X1","block":"sub","pins":[{"name":"std_logic_vector","type":"input","net":"a"},
                        {"name":"A[1:0]","type":"input","nets":["b","c"]},{"name":"Y[1:0]","type":"output","nets":["y1","y0"]},
                        {"name":"Z","type":"output","net":"z"}]}]},
       {"name":"sub","nets":["s","i1","i0","o1","o0","z"],
        "buses":[{"label":"B[1:0]","nets":["i1","i0"]},{"label":"O[1:0]","nets":["o1","o0"]}],
        "ports":[{"name":"std_logic_vector","type":"input","net":"s"},{"name":"A[1:0]","type":"input","bus":"B[1:0]"},
                 {"name":"Y[1:0]","type":"output","bus":"O[1:0]"},{"name":"Z","type":"output","net":"z"}],
        "components":[{"label":"U1","name":"rot2.1","attributes":{"Simulation Model":"VHDL"},
                        "pins":[{"name":"A[1:0]","type":"input","bus":"B[1:0]"},{"name":"Y[1:0]","type":"output","bus":"O[1:0]"}]},
                      {"label":"U2","name":"inv.1","attributes":{"Simulation Model":"VHDL"},
                        "pins":[{"name":"A","type":"input","net":"s"},{"name":"Y","type":"output","net":"z"}]}]}]})",
     {"011", "111", "001", "101", "010", "110", "000", "100"}},
    // A global net G hidden in top by its net g and the component of the
    // block G, in sub by its port g, in G by its entity: each reaches G.
    {"GlobalNetBesideItsCaseTwins",
     R"({"blocks":[{"name":"top","nets":["a","b","y","z","g",{"label":"G","global":true},"y1","y0","yg","w"],"buses":[{"label":"K[1:0]","nets":["G","b"]}],
        "ports":[{"name":"a","type":"input"},{"name":"b","type":"input"},{"name":"y","type":"output"},{"name":"z","type":"output"},
                 {"name":"y1","type":"output"},{"name":"y0","type":"output"},{"name":"yg","type":"output"},{"name":"w","type":"output"}],
        "components":[{"label":"U1","name":"inv.1","attributes":{"Simulation Model":"VHDL"},
                        "pins":[{"name":"A","type":"input","net":"a"},{"name":"Y","type":"output","net":"G"}]},
                      {"label":"U2","name":"buf.1","attributes":{"Simulation Model":"VHDL"},
                        "pins":[{"name":"A","type":"input","net":"b"},{"name":"Y","type":"output","net":"g"}]},
                      {"label":"U3","name":"rdio.1","attributes":{"Simulation Model":"VHDL"},
                        "pins":[{"name":"A","type":"bidirectional","net":"G"},{"name":"Y","type":"output","net":"y"}]},
                      {"label":"U4","name":"rot2.1","attributes":{"Simulation Model":"VHDL"},
                        "pins":[{"name":"A[1:0]","type":"input","bus":"K[1:0]"},{"name":"Y[1:0]","type":"output","nets":["y1","y0"]}]},
                      {"label":"U5","name":"buf.1","attributes":{"Simulation Model":"VHDL"},
                        "pins":[{"name":"A","type":"input","net":"g"},{"name":"Y","type":"output","net":"yg"}]},
                      {"label":"X1","block":"sub","pins":[{"name":"Z","type":"output","net":"z"},{"name":"g","type":"input","net":"b"}]},
                      {"label":"X2","block":"G","pins":[{"name":"Z","type":"output","net":"w"}]}]},
       {"name":"sub","nets":["Z","g","t",{"label":"G","global":true}],"ports":[{"name":"Z","type":"output"},{"name":"g","type":"input"}],
        "components":[{"label":"U1","name":"nand2.1","attributes":{"Simulation Model":"VHDL"},
                        "pins":[{"name":"A","type":"input","net":"G"},{"name":"B","type":"input","net":"g"},{"name":"Y","type":"output","net":"t"}]},
                      {"label":"U2","name":"buf.1","attributes":{"Simulation Model":"VHDL"},
                        "pins":[{"name":"A","type":"input","net":"t"},{"name":"Y","type":"output","net":"Z"}]}]},
       {"name":"G","nets":["Z",{"label":"G","global":true}],"ports":[{"name":"Z","type":"output"}],
        "components":[{"label":"U1","name":"buf.1","attributes":{"Simulation Model":"VHDL"},
                        "pins":[{"name":"A","type":"input","net":"G"},{"name":"Y","type":"output","net":"Z"}]}]}]})",
     {"110001", "101011", "010100", "011110"}},
    // sub's bus ports of one base: output p[1:0] on its own bus beside input
    // p[2:0] on K[2:0], and input R[1:0] on J[1:0] before output R[2:0] on
    // a bus of its name; each is wired to its own bits.
    {"BusPortsOfOneBaseAndTwoRanges",
     R"({"blocks":[{"name":"top","nets":["a","b","c","y1","y0","z2","z1","z0"],
        "ports":[{"name":"a","type":"input"},{"name":"b","type":"input"},{"name":"c","type":"input"},
                 {"name":"y1","type":"output"},{"name":"y0","type":"output"},
                 {"name":"z2","type":"output"},{"name":"z1","type":"output"},{"name":"z0","type":"output"}],
        "components":[{"label":"X1","block":"sub","pins":[{"name":"p[1:0]","type":"output","nets":["y1","y0"]},
                        {"name":"p[2:0]","type":"input","nets":["a","b","c"]},{"name":"R[1:0]","type":"input","nets":["c","a"]},
                        {"name":"R[2:0]","type":"output","nets":["z2","z1","z0"]}]}]},
       {"name":"sub","nets":["k2","k1","k0","o1","o0","j1","j0","r2","r1","r0"],
        "buses":[{"label":"K[2:0]","nets":["k2","k1","k0"]},{"label":"p[1:0]","nets":["o1","o0"]},{"label":"M[1:0]","nets":["k2","k0"]},
                 {"label":"J[1:0]","nets":["j1","j0"]},{"label":"R[2:0]","nets":["r2","r1","r0"]},{"label":"L[2:0]","nets":["j1","j0","k1"]}],
        "ports":[{"name":"p[1:0]","type":"output","bus":"p[1:0]"},{"name":"p[2:0]","type":"input","bus":"K[2:0]"},
                 {"name":"R[1:0]","type":"input","bus":"J[1:0]"},{"name":"R[2:0]","type":"output","bus":"R[2:0]"}],
        "components":[{"label":"U1","name":"rot2.1","attributes":{"Simulation Model":"VHDL"},
                        "pins":[{"name":"A[1:0]","type":"input","bus":"M[1:0]"},{"name":"Y[1:0]","type":"output","bus":"p[1:0]"}]},
                      {"label":"U2","name":"pass3.1","attributes":{"Simulation Model":"VHDL"},
                        "pins":[{"name":"A[2:0]","type":"input","bus":"L[2:0]"},{"name":"Y[2:0]","type":"output","bus":"R[2:0]"}]}]}]})",
     {"01000", "11100", "01001", "11101", "00010", "10110", "00011", "10111"}},
    // A block named like the type of its ports: its entity and component
    // take another identifier, so the type stays visible in its port clause.
    {"BlockNamedLikeThePortType",
     R"({"blocks":[{"name":"top","nets":["a","y"],"ports":[{"name":"a","type":"input"},{"name":"y","type":"output"}],
        "components":[{"label":"X1","block":"std_logic","pins":[{"name":"A","type":"input","net":"a"},{"name":"Y","type":"output","net":"y"}]}]},
       {"name":"std_logic","nets":["i","o"],"ports":[{"name":"A","type":"input","net":"i"},{"name":"Y","type":"output","net":"o"}],
        "components":[{"label":"U1","name":"inv.1","attributes":{"Simulation Model":"VHDL"},
                        "pins":[{"name":"A","type":"input","net":"i"},{"name":"Y","type":"output","net":"o"}]}]}]})",
     {"1", "0"}},
    // sub's outputs p5 and p6 are both on the net P6, which its label makes
    // p6 as VHDL compares names: p6 is the net and p5 is assigned from it.
    {"OutputPortsOnANetNamedLikeTheSecond",
     R"({"blocks":[{"name":"top","nets":["a","y","z"],"ports":[{"name":"a","type":"input"},{"name":"y","type":"output"},{"name":"z","type":"output"}],
        "components":[{"label":"X1","block":"sub","pins":[{"name":"A","type":"input","net":"a"},{"name":"p5","type":"output","net":"y"},
                        {"name":"p6","type":"output","net":"z"}]}]},
       {"name":"sub","nets":["i","P6"],"ports":[{"name":"A","type":"input","net":"i"},{"name":"p5","type":"output","net":"P6"},
                 {"name":"p6","type":"output","net":"P6"}],
        "components":[{"label":"U1","name":"inv.1","attributes":{"Simulation Model":"VHDL"},
                        "pins":[{"name":"A","type":"input","net":"i"},{"name":"Y","type":"output","net":"P6"}]}]}]})",
     {"11", "00"}},
    // A bus reference[1:0] beside the scalar port reference, a reserved word: the bus is renamed with its bits.
    {"BusBesideAScalarPortOfAReservedWord",
     R"({"blocks":[{"name":"top","nets":["c","a","b","y1","y0","z"],
        "ports":[{"name":"c","type":"input"},{"name":"a","type":"input"},{"name":"b","type":"input"},
                 {"name":"y1","type":"output"},{"name":"y0","type":"output"},{"name":"z","type":"output"}],
        "components":[{"label":"X1","block":"sub","pins":[{"name":"reference","type":"input","net":"c"},
                        {"name":"a","type":"input","net":"a"},{"name":"b","type":"input","net":"b"},{"name":"y1","type":"output","net":"y1"},
                        {"name":"y0","type":"output","net":"y0"},{"name":"z","type":"output","net":"z"}]}]},
       {"name":"sub","nets":["r","a","b","n1","n0","y1","y0","z"],"buses":[{"label":"reference[1:0]","nets":["n1","n0"]}],
        "ports":[{"name":"reference","type":"input","net":"r"},{"name":"a","type":"input"},{"name":"b","type":"input"},
                 {"name":"y1","type":"output"},{"name":"y0","type":"output"},{"name":"z","type":"output"}],
        "components":[{"label":"U1","name":"inv.1","attributes":{"Simulation Model":"VHDL"},
                        "pins":[{"name":"A","type":"input","net":"a"},{"name":"Y","type":"output","net":"n1"}]},
                      {"label":"U2","name":"inv.1","attributes":{"Simulation Model":"VHDL"},
                        "pins":[{"name":"A","type":"input","net":"b"},{"name":"Y","type":"output","net":"n0"}]},
                      {"label":"U3","name":"pass2.1","attributes":{"Simulation Model":"VHDL"},
                        "pins":[{"name":"A[1:0]","type":"input","bus":"reference[1:0]"},{"name":"Y[1:0]","type":"output","nets":["y1","y0"]}]},
                      {"label":"U4","name":"inv.1","attributes":{"Simulation Model":"VHDL"},
                        "pins":[{"name":"A","type":"input","net":"r"},{"name":"Y","type":"output","net":"z"}]}]}]})",
     {"111", "101", "011", "001", "110", "100", "010", "000"}},
    // A bus named GND[1:0] is two plain nets, not tied to a supply value.
    {"BusNamedLikeASupply",
     R"({"blocks":[{"name":"top","nets":["a","b","n1","n0","y1","y0"],"buses":[{"label":"GND[1:0]","nets":["n1","n0"]}],
        "ports":[{"name":"a","type":"input"},{"name":"b","type":"input"},{"name":"y1","type":"output"},{"name":"y0","type":"output"}],
        "components":[{"label":"U1","name":"inv.1","attributes":{"Simulation Model":"VHDL"},
                        "pins":[{"name":"A","type":"input","net":"a"},{"name":"Y","type":"output","net":"n1"}]},
                      {"label":"U2","name":"inv.1","attributes":{"Simulation Model":"VHDL"},
                        "pins":[{"name":"A","type":"input","net":"b"},{"name":"Y","type":"output","net":"n0"}]},
                      {"label":"U3","name":"pass2.1","attributes":{"Simulation Model":"VHDL"},
                        "pins":[{"name":"A[1:0]","type":"input","bus":"GND[1:0]"},{"name":"Y[1:0]","type":"output","nets":["y1","y0"]}]}]}]})",
     {"11", "10", "01", "00"}},
    // The ground as a bit of a bus on sub's INOUT bus port: it is driven
    // with its value, so the port's own 'Z' does not take it over.
    {"ASupplyInABusOnAnInoutBusPin",
     R"({"blocks":[{"name":"top","nets":["a","y1","y0",{"label":"GND","global":true,"type":"ground"}],
        "buses":[{"label":"B[1:0]","nets":["GND","a"]}],
        "ports":[{"name":"a","type":"input"},{"name":"y1","type":"output"},{"name":"y0","type":"output"}],
        "components":[{"label":"X1","block":"sub","pins":[{"name":"P[1:0]","type":"bidirectional","bus":"B[1:0]"},
                        {"name":"Y[1:0]","type":"output","nets":["y1","y0"]}]}]},
       {"name":"sub","nets":["p1","p0","o1","o0"],"buses":[{"label":"P[1:0]","nets":["p1","p0"]}],
        "ports":[{"name":"P[1:0]","type":"bidirectional","bus":"P[1:0]"},{"name":"Y[1:0]","type":"output","nets":["o1","o0"]}],
        "components":[{"label":"U1","name":"pass2.1","attributes":{"Simulation Model":"VHDL"},
                        "pins":[{"name":"A[1:0]","type":"input","bus":"P[1:0]"},{"name":"Y[1:0]","type":"output","nets":["o1","o0"]}]}]}]})",
     {"00", "01"}},
    // sub's ports P and Q are named without a range and list two nets each:
    // each is a vector of its nets, the first one the left bit.
    {"PortsWithoutARangeListingNets",
     R"({"blocks":[{"name":"top","nets":["a","b","y1","y0","z1","z0"],
        "ports":[{"name":"a","type":"input"},{"name":"b","type":"input"},{"name":"y1","type":"output"},{"name":"y0","type":"output"},
                 {"name":"z1","type":"output"},{"name":"z0","type":"output"}],
        "components":[{"label":"X1","block":"sub","pins":[{"name":"A","type":"input","net":"a"},{"name":"Q","type":"input","nets":["b","a"]},
                        {"name":"P","type":"output","nets":["y1","y0"]},{"name":"Z[1:0]","type":"output","nets":["z1","z0"]}]}]},
       {"name":"sub","nets":["i","q1","q0","o1","o0","r1","r0"],
        "ports":[{"name":"A","type":"input","net":"i"},{"name":"Q","type":"input","nets":["q1","q0"]},
                 {"name":"P","type":"output","nets":["o1","o0"]},{"name":"Z[1:0]","type":"output","nets":["r1","r0"]}],
        "components":[{"label":"U1","name":"inv.1","attributes":{"Simulation Model":"VHDL"},
                        "pins":[{"name":"A","type":"input","net":"i"},{"name":"Y","type":"output","net":"o1"}]},
                      {"label":"U2","name":"buf.1","attributes":{"Simulation Model":"VHDL"},
                        "pins":[{"name":"A","type":"input","net":"q1"},{"name":"Y","type":"output","net":"o0"}]},
                      {"label":"U3","name":"pass2.1","attributes":{"Simulation Model":"VHDL"},
                        "pins":[{"name":"A[1:0]","type":"input","nets":["q1","q0"]},{"name":"Y[1:0]","type":"output","nets":["r1","r0"]}]}]}]})",
     {"1000", "1110", "0001", "0111"}},
    // sub reads the global net g and has a bus g[1:0] of its own: the bus
    // hides the global there, which is referred to by its selected name.
    {"ABusNamedLikeAGlobalNet",
     R"({"blocks":[{"name":"top","nets":["a","b","z1","z0","w1","w0",{"label":"g","global":true}],
        "ports":[{"name":"a","type":"input"},{"name":"b","type":"input"},{"name":"z1","type":"output"},{"name":"z0","type":"output"},
                 {"name":"w1","type":"output"},{"name":"w0","type":"output"}],
        "components":[{"label":"U1","name":"buf.1","attributes":{"Simulation Model":"VHDL"},
                        "pins":[{"name":"A","type":"input","net":"a"},{"name":"Y","type":"output","net":"g"}]},
                      {"label":"X1","block":"sub","pins":[{"name":"B","type":"input","net":"b"},{"name":"Z[1:0]","type":"output","nets":["z1","z0"]},
                        {"name":"W[1:0]","type":"output","nets":["w1","w0"]}]}]},
       {"name":"sub","nets":["b","n1","n0","o1","o0","v1","v0",{"label":"g","global":true}],"buses":[{"label":"g[1:0]","nets":["n1","n0"]}],
        "ports":[{"name":"B","type":"input","net":"b"},{"name":"Z[1:0]","type":"output","nets":["o1","o0"]},{"name":"W[1:0]","type":"output","nets":["v1","v0"]}],
        "components":[{"label":"U1","name":"inv.1","attributes":{"Simulation Model":"VHDL"},
                        "pins":[{"name":"A","type":"input","net":"g"},{"name":"Y","type":"output","net":"n1"}]},
                      {"label":"U2","name":"buf.1","attributes":{"Simulation Model":"VHDL"},
                        "pins":[{"name":"A","type":"input","net":"b"},{"name":"Y","type":"output","net":"n0"}]},
                      {"label":"U3","name":"pass2.1","attributes":{"Simulation Model":"VHDL"},
                        "pins":[{"name":"A[1:0]","type":"input","bus":"g[1:0]"},{"name":"Y[1:0]","type":"output","nets":["o1","o0"]}]},
                      {"label":"U4","name":"pass2.1","attributes":{"Simulation Model":"VHDL"},
                        "pins":[{"name":"A[1:0]","type":"input","nets":["g","b"]},{"name":"Y[1:0]","type":"output","nets":["v1","v0"]}]}]}]})",
     {"1000", "1101", "0010", "0111"}},
    // The global nets G and g, and in sub the buses G[1:0] and g[1:0]
    // beside them: every one of the four is a signal of its own.
    {"BusesNamedLikeGlobalCaseTwins",
     R"({"blocks":[{"name":"top","nets":["a","b","y1","y0","z1","z0","w1","w0",{"label":"G","global":true},{"label":"g","global":true}],
        "ports":[{"name":"a","type":"input"},{"name":"b","type":"input"},{"name":"y1","type":"output"},{"name":"y0","type":"output"},
                 {"name":"z1","type":"output"},{"name":"z0","type":"output"},{"name":"w1","type":"output"},{"name":"w0","type":"output"}],
        "components":[{"label":"U1","name":"buf.1","attributes":{"Simulation Model":"VHDL"},
                        "pins":[{"name":"A","type":"input","net":"a"},{"name":"Y","type":"output","net":"G"}]},
                      {"label":"U2","name":"buf.1","attributes":{"Simulation Model":"VHDL"},
                        "pins":[{"name":"A","type":"input","net":"b"},{"name":"Y","type":"output","net":"g"}]},
                      {"label":"X1","block":"sub","pins":[{"name":"Y[1:0]","type":"output","nets":["y1","y0"]},
                        {"name":"Z[1:0]","type":"output","nets":["z1","z0"]},{"name":"W[1:0]","type":"output","nets":["w1","w0"]}]}]},
       {"name":"sub","nets":["n1","n0","m1","m0","o1","o0","p1","p0","v1","v0",{"label":"G","global":true},{"label":"g","global":true}],
        "buses":[{"label":"G[1:0]","nets":["n1","n0"]},{"label":"g[1:0]","nets":["m1","m0"]}],
        "ports":[{"name":"Y[1:0]","type":"output","nets":["o1","o0"]},{"name":"Z[1:0]","type":"output","nets":["p1","p0"]},
                 {"name":"W[1:0]","type":"output","nets":["v1","v0"]}],
        "components":[{"label":"U1","name":"inv.1","attributes":{"Simulation Model":"VHDL"},
                        "pins":[{"name":"A","type":"input","net":"G"},{"name":"Y","type":"output","net":"n1"}]},
                      {"label":"U2","name":"inv.1","attributes":{"Simulation Model":"VHDL"},
                        "pins":[{"name":"A","type":"input","net":"g"},{"name":"Y","type":"output","net":"n0"}]},
                      {"label":"U3","name":"buf.1","attributes":{"Simulation Model":"VHDL"},
                        "pins":[{"name":"A","type":"input","net":"G"},{"name":"Y","type":"output","net":"m1"}]},
                      {"label":"U4","name":"buf.1","attributes":{"Simulation Model":"VHDL"},
                        "pins":[{"name":"A","type":"input","net":"g"},{"name":"Y","type":"output","net":"m0"}]},
                      {"label":"U5","name":"pass2.1","attributes":{"Simulation Model":"VHDL"},
                        "pins":[{"name":"A[1:0]","type":"input","bus":"G[1:0]"},{"name":"Y[1:0]","type":"output","nets":["o1","o0"]}]},
                      {"label":"U6","name":"pass2.1","attributes":{"Simulation Model":"VHDL"},
                        "pins":[{"name":"A[1:0]","type":"input","bus":"g[1:0]"},{"name":"Y[1:0]","type":"output","nets":["p1","p0"]}]},
                      {"label":"U7","name":"pass2.1","attributes":{"Simulation Model":"VHDL"},
                        "pins":[{"name":"A[1:0]","type":"input","nets":["g","G"]},{"name":"Y[1:0]","type":"output","nets":["v1","v0"]}]}]}]})",
     {"110000", "100110", "011001", "001111"}},
    // sub's scalar port subtype beside its bus port subtype[1:0]: a reserved
    // word, so both would be the extended identifier \subtype\.
    {"AReservedPortBesideABusPortOfItsName",
     R"({"blocks":[{"name":"top","nets":["a","b","y","z1","z0"],
        "ports":[{"name":"a","type":"input"},{"name":"b","type":"input"},{"name":"y","type":"output"},{"name":"z1","type":"output"},{"name":"z0","type":"output"}],
        "components":[{"label":"X1","block":"sub","pins":[{"name":"A","type":"input","net":"a"},{"name":"B","type":"input","net":"b"},
                        {"name":"subtype","type":"output","net":"y"},{"name":"subtype[1:0]","type":"output","nets":["z1","z0"]}]}]},
       {"name":"sub","nets":["A","B","s","t1","t0"],"buses":[{"label":"b[1:0]","nets":["t1","t0"]}],
        "ports":[{"name":"A","type":"input"},{"name":"B","type":"input"},{"name":"subtype","type":"output","net":"s"},
                 {"name":"subtype[1:0]","type":"output","bus":"b[1:0]"}],
        "components":[{"label":"U1","name":"inv.1","attributes":{"Simulation Model":"VHDL"},
                        "pins":[{"name":"A","type":"input","net":"A"},{"name":"Y","type":"output","net":"s"}]},
                      {"label":"U2","name":"buf.1","attributes":{"Simulation Model":"VHDL"},
                        "pins":[{"name":"A","type":"input","net":"A"},{"name":"Y","type":"output","net":"t1"}]},
                      {"label":"U3","name":"inv.1","attributes":{"Simulation Model":"VHDL"},
                        "pins":[{"name":"A","type":"input","net":"B"},{"name":"Y","type":"output","net":"t0"}]}]}]})",
     {"101", "100", "011", "010"}},
    // Global nets named like types every unit sees (std_logic_vector,
    // Integer), driven in top and read in sub, beside a vector in top.
    {"GlobalNetsNamedLikeTypes",
     R"({"blocks":[{"name":"top","nets":["a","b","y","z","w1","w0",{"label":"std_logic_vector","global":true},{"label":"Integer","global":true}],
        "ports":[{"name":"a","type":"input"},{"name":"b","type":"input"},{"name":"y","type":"output"},{"name":"z","type":"output"},
                 {"name":"w1","type":"output"},{"name":"w0","type":"output"}],
        "components":[{"label":"U1","name":"buf.1","attributes":{"Simulation Model":"VHDL"},
                        "pins":[{"name":"A","type":"input","net":"a"},{"name":"Y","type":"output","net":"std_logic_vector"}]},
                      {"label":"U2","name":"buf.1","attributes":{"Simulation Model":"VHDL"},
                        "pins":[{"name":"A","type":"input","net":"b"},{"name":"Y","type":"output","net":"Integer"}]},
                      {"label":"U3","name":"pass2.1","attributes":{"Simulation Model":"VHDL"},
                        "pins":[{"name":"A[1:0]","type":"input","nets":["a","b"]},{"name":"Y[1:0]","type":"output","nets":["w1","w0"]}]},
                      {"label":"X1","block":"sub","pins":[{"name":"Y","type":"output","net":"y"},{"name":"Z","type":"output","net":"z"}]}]},
       {"name":"sub","nets":["Y","Z",{"label":"std_logic_vector","global":true},{"label":"Integer","global":true}],
        "ports":[{"name":"Y","type":"output"},{"name":"Z","type":"output"}],
        "components":[{"label":"U1","name":"inv.1","attributes":{"Simulation Model":"VHDL"},
                        "pins":[{"name":"A","type":"input","net":"std_logic_vector"},{"name":"Y","type":"output","net":"Y"}]},
                      {"label":"U2","name":"buf.1","attributes":{"Simulation Model":"VHDL"},
                        "pins":[{"name":"A","type":"input","net":"Integer"},{"name":"Y","type":"output","net":"Z"}]}]}]})",
     {"1000", "1101", "0010", "0111"}},
    // Global nets named like a function, a literal (the control character
    // CR, the severity note) and, in VHDL-2008, subprograms of the packages
    // every unit uses (resolved, now, read, to_string), driven in drv and read in top.
    {"GlobalNetsNamedLikeSubprogramsAndLiterals",
     R"({"blocks":[{"name":"top","nets":["a","b","y0","y1","y2","y3","y4","y5",{"label":"resolved","global":true},{"label":"now","global":true},
                 {"label":"CR","global":true},{"label":"note","global":true},{"label":"read","global":true},{"label":"to_string","global":true}],
        "ports":[{"name":"a","type":"input"},{"name":"b","type":"input"},{"name":"y0","type":"output"},{"name":"y1","type":"output"},
                 {"name":"y2","type":"output"},{"name":"y3","type":"output"},{"name":"y4","type":"output"},{"name":"y5","type":"output"}],
        "components":[{"label":"X1","block":"drv","pins":[{"name":"i","type":"input","net":"a"},{"name":"j","type":"input","net":"b"}]},
                      {"label":"U0","name":"buf.1","attributes":{"Simulation Model":"VHDL"},"pins":[{"name":"A","type":"input","net":"resolved"},{"name":"Y","type":"output","net":"y0"}]},
                      {"label":"U1","name":"buf.1","attributes":{"Simulation Model":"VHDL"},"pins":[{"name":"A","type":"input","net":"now"},{"name":"Y","type":"output","net":"y1"}]},
                      {"label":"U2","name":"buf.1","attributes":{"Simulation Model":"VHDL"},"pins":[{"name":"A","type":"input","net":"CR"},{"name":"Y","type":"output","net":"y2"}]},
                      {"label":"U3","name":"buf.1","attributes":{"Simulation Model":"VHDL"},"pins":[{"name":"A","type":"input","net":"note"},{"name":"Y","type":"output","net":"y3"}]},
                      {"label":"U4","name":"buf.1","attributes":{"Simulation Model":"VHDL"},"pins":[{"name":"A","type":"input","net":"read"},{"name":"Y","type":"output","net":"y4"}]},
                      {"label":"U5","name":"buf.1","attributes":{"Simulation Model":"VHDL"},"pins":[{"name":"A","type":"input","net":"to_string"},{"name":"Y","type":"output","net":"y5"}]}]},
       {"name":"drv","nets":["i","j",{"label":"resolved","global":true},{"label":"now","global":true},{"label":"CR","global":true},
                 {"label":"note","global":true},{"label":"read","global":true},{"label":"to_string","global":true}],
        "ports":[{"name":"i","type":"input"},{"name":"j","type":"input"}],
        "components":[{"label":"U0","name":"buf.1","attributes":{"Simulation Model":"VHDL"},"pins":[{"name":"A","type":"input","net":"i"},{"name":"Y","type":"output","net":"resolved"}]},
                      {"label":"U1","name":"inv.1","attributes":{"Simulation Model":"VHDL"},"pins":[{"name":"A","type":"input","net":"i"},{"name":"Y","type":"output","net":"now"}]},
                      {"label":"U2","name":"buf.1","attributes":{"Simulation Model":"VHDL"},"pins":[{"name":"A","type":"input","net":"i"},{"name":"Y","type":"output","net":"CR"}]},
                      {"label":"U3","name":"inv.1","attributes":{"Simulation Model":"VHDL"},"pins":[{"name":"A","type":"input","net":"j"},{"name":"Y","type":"output","net":"note"}]},
                      {"label":"U4","name":"buf.1","attributes":{"Simulation Model":"VHDL"},"pins":[{"name":"A","type":"input","net":"j"},{"name":"Y","type":"output","net":"read"}]},
                      {"label":"U5","name":"inv.1","attributes":{"Simulation Model":"VHDL"},"pins":[{"name":"A","type":"input","net":"j"},{"name":"Y","type":"output","net":"to_string"}]}]}]})",
     {"010101", "010010", "101101", "101010"}},
    // Global nets named like units of time (ns, Hr), driven in drv and read in rd.
    {"GlobalNetsNamedLikeUnitsOfTime",
     R"({"blocks":[{"name":"top","nets":["a","b","y","z"],
        "ports":[{"name":"a","type":"input"},{"name":"b","type":"input"},{"name":"y","type":"output"},{"name":"z","type":"output"}],
        "components":[{"label":"X1","block":"drv","pins":[{"name":"i","type":"input","net":"a"},{"name":"j","type":"input","net":"b"}]},
                      {"label":"X2","block":"rd","pins":[{"name":"y","type":"output","net":"y"},{"name":"z","type":"output","net":"z"}]}]},
       {"name":"drv","nets":["i","j",{"label":"ns","global":true},{"label":"Hr","global":true}],
        "ports":[{"name":"i","type":"input"},{"name":"j","type":"input"}],
        "components":[{"label":"U1","name":"inv.1","attributes":{"Simulation Model":"VHDL"},"pins":[{"name":"A","type":"input","net":"i"},{"name":"Y","type":"output","net":"ns"}]},
                      {"label":"U2","name":"buf.1","attributes":{"Simulation Model":"VHDL"},"pins":[{"name":"A","type":"input","net":"j"},{"name":"Y","type":"output","net":"Hr"}]}]},
       {"name":"rd","nets":["y","z",{"label":"ns","global":true},{"label":"Hr","global":true}],
        "ports":[{"name":"y","type":"output"},{"name":"z","type":"output"}],
        "components":[{"label":"U1","name":"buf.1","attributes":{"Simulation Model":"VHDL"},"pins":[{"name":"A","type":"input","net":"ns"},{"name":"Y","type":"output","net":"y"}]},
                      {"label":"U2","name":"buf.1","attributes":{"Simulation Model":"VHDL"},"pins":[{"name":"A","type":"input","net":"Hr"},{"name":"Y","type":"output","net":"z"}]}]}]})",
     {"10", "11", "00", "01"}},
    // sub's input P[1000000000:1000000000] on the net of its own name (no
    // vector indexes that range: the port is P[0:0]), beside a net P: the
    // pins on the port's net read its bit.
    {"APortOfATenDigitRangeOnTheNetOfItsName",
     R"({"blocks":[{"name":"top","nets":["a","y","z"],"ports":[{"name":"a","type":"input"},{"name":"y","type":"output"},{"name":"z","type":"output"}],
        "components":[{"label":"X1","block":"sub","pins":[{"name":"P[1000000000:1000000000]","type":"input","net":"a"},
                        {"name":"Y","type":"output","net":"y"},{"name":"Z","type":"output","net":"z"}]}]},
       {"name":"sub","nets":["P[1000000000:1000000000]","Y","P","Z"],
        "ports":[{"name":"P[1000000000:1000000000]","type":"input"},{"name":"Y","type":"output"},{"name":"Z","type":"output"}],
        "components":[{"label":"U1","name":"nand2.1","attributes":{"Simulation Model":"VHDL"},
                        "pins":[{"name":"A","type":"input","net":"P[1000000000:1000000000]"},{"name":"B","type":"input","net":"P[1000000000:1000000000]"},
                                {"name":"Y","type":"output","net":"Y"}]},
                      {"label":"U2","name":"buf.1","attributes":{"Simulation Model":"VHDL"},
                        "pins":[{"name":"A","type":"input","net":"Y"},{"name":"Y","type":"output","net":"P"}]},
                      {"label":"U3","name":"inv.1","attributes":{"Simulation Model":"VHDL"},
                        "pins":[{"name":"A","type":"input","net":"P"},{"name":"Y","type":"output","net":"Z"}]}]}]})",
     {"10", "01"}},
    // sub's output R[1:0] lists its nets, the second a bit of the output
    // bus port Q[1:0]: R's bit reads Q's through Q's buffer.
    {"AListedOutputBitOnABitOfAnOutputPort",
     R"({"blocks":[{"name":"top","nets":["a","b","y1","y0","z1","z0"],
        "ports":[{"name":"a","type":"input"},{"name":"b","type":"input"},{"name":"y1","type":"output"},{"name":"y0","type":"output"},
                 {"name":"z1","type":"output"},{"name":"z0","type":"output"}],
        "components":[{"label":"X1","block":"sub","pins":[{"name":"A","type":"input","net":"a"},{"name":"B","type":"input","net":"b"},
                        {"name":"Q[1:0]","type":"output","nets":["y1","y0"]},{"name":"R[1:0]","type":"output","nets":["z1","z0"]}]}]},
       {"name":"sub","nets":["A","B","q1","q0","x"],"buses":[{"label":"Q[1:0]","nets":["q1","q0"]}],
        "ports":[{"name":"A","type":"input"},{"name":"B","type":"input"},{"name":"Q[1:0]","type":"output","bus":"Q[1:0]"},
                 {"name":"R[1:0]","type":"output","nets":["x","q0"]}],
        "components":[{"label":"U1","name":"inv.1","attributes":{"Simulation Model":"VHDL"},
                        "pins":[{"name":"A","type":"input","net":"A"},{"name":"Y","type":"output","net":"q1"}]},
                      {"label":"U2","name":"buf.1","attributes":{"Simulation Model":"VHDL"},
                        "pins":[{"name":"A","type":"input","net":"A"},{"name":"Y","type":"output","net":"q0"}]},
                      {"label":"U3","name":"inv.1","attributes":{"Simulation Model":"VHDL"},
                        "pins":[{"name":"A","type":"input","net":"B"},{"name":"Y","type":"output","net":"x"}]}]}]})",
     {"1010", "1000", "0111", "0101"}},
    // sub's output P, named without a range, is on the bus K[1:0] beside a
    // bus P[1:0] of its own: the bus is kept apart from the port.
    {"APortWithoutARangeOnABusBesideABusOfItsName",
     R"({"blocks":[{"name":"top","nets":["a","b","y1","y0","z1","z0"],
        "ports":[{"name":"a","type":"input"},{"name":"b","type":"input"},{"name":"y1","type":"output"},{"name":"y0","type":"output"},
                 {"name":"z1","type":"output"},{"name":"z0","type":"output"}],
        "components":[{"label":"X1","block":"sub","pins":[{"name":"A","type":"input","net":"a"},{"name":"B","type":"input","net":"b"},
                        {"name":"P","type":"output","nets":["y1","y0"]},{"name":"W[1:0]","type":"output","nets":["z1","z0"]}]}]},
       {"name":"sub","nets":["A","B","k1","k0","m1","m0","w1","w0"],
        "buses":[{"label":"K[1:0]","nets":["k1","k0"]},{"label":"P[1:0]","nets":["m1","m0"]}],
        "ports":[{"name":"A","type":"input"},{"name":"B","type":"input"},{"name":"P","type":"output","bus":"K[1:0]"},
                 {"name":"W[1:0]","type":"output","nets":["w1","w0"]}],
        "components":[{"label":"U1","name":"inv.1","attributes":{"Simulation Model":"VHDL"},
                        "pins":[{"name":"A","type":"input","net":"A"},{"name":"Y","type":"output","net":"k1"}]},
                      {"label":"U2","name":"buf.1","attributes":{"Simulation Model":"VHDL"},
                        "pins":[{"name":"A","type":"input","net":"B"},{"name":"Y","type":"output","net":"k0"}]},
                      {"label":"U3","name":"buf.1","attributes":{"Simulation Model":"VHDL"},
                        "pins":[{"name":"A","type":"input","net":"A"},{"name":"Y","type":"output","net":"m1"}]},
                      {"label":"U4","name":"inv.1","attributes":{"Simulation Model":"VHDL"},
                        "pins":[{"name":"A","type":"input","net":"B"},{"name":"Y","type":"output","net":"m0"}]},
                      {"label":"U5","name":"pass2.1","attributes":{"Simulation Model":"VHDL"},
                        "pins":[{"name":"A[1:0]","type":"input","bus":"P[1:0]"},{"name":"Y[1:0]","type":"output","nets":["w1","w0"]}]}]}]})",
     {"1001", "1100", "0011", "0110"}},
    // sub's INOUT port Q is on a bit of the bus that its output P[1:0] is on:
    // P is assigned bit by bit, its bit 0 from Q itself.
    {"AnInoutPortOnABitOfAnOutputPortsBus",
     R"({"blocks":[{"name":"top","nets":["a","b","y1","y0"],
        "ports":[{"name":"a","type":"input"},{"name":"b","type":"input"},{"name":"y1","type":"output"},{"name":"y0","type":"output"}],
        "components":[{"label":"X1","block":"sub","pins":[{"name":"A","type":"input","net":"a"},{"name":"Q","type":"bidirectional","net":"b"},
                        {"name":"P[1:0]","type":"output","nets":["y1","y0"]}]}]},
       {"name":"sub","nets":["A","x","q"],"buses":[{"label":"B[1:0]","nets":["x","q"]}],
        "ports":[{"name":"A","type":"input"},{"name":"Q","type":"bidirectional","net":"q"},{"name":"P[1:0]","type":"output","bus":"B[1:0]"}],
        "components":[{"label":"U1","name":"inv.1","attributes":{"Simulation Model":"VHDL"},
                        "pins":[{"name":"A","type":"input","net":"A"},{"name":"Y","type":"output","net":"x"}]}]}]})",
     {"10", "11", "00", "01"}},
    // The same with P named without a range and the bus named like the input A.
    {"AnInoutPortOnABitOfABusNamedLikeAPort",
     R"({"blocks":[{"name":"top","nets":["a","b","y1","y0"],
        "ports":[{"name":"a","type":"input"},{"name":"b","type":"input"},{"name":"y1","type":"output"},{"name":"y0","type":"output"}],
        "components":[{"label":"X1","block":"sub","pins":[{"name":"A","type":"input","net":"a"},{"name":"Q","type":"bidirectional","net":"b"},
                        {"name":"P","type":"output","nets":["y1","y0"]}]}]},
       {"name":"sub","nets":["A","x","q"],"buses":[{"label":"A[1:0]","nets":["x","q"]}],
        "ports":[{"name":"A","type":"input"},{"name":"Q","type":"bidirectional","net":"q"},{"name":"P","type":"output","bus":"A[1:0]"}],
        "components":[{"label":"U1","name":"inv.1","attributes":{"Simulation Model":"VHDL"},
                        "pins":[{"name":"A","type":"input","net":"A"},{"name":"Y","type":"output","net":"x"}]}]}]})",
     {"10", "11", "00", "01"}},
    // sub's input port g is on a net of its own while sub also reads the
    // global net g: the port hides the global there, which is referred to
    // by its selected name.
    {"APortNamedLikeAGlobalNetItReads",
     R"({"blocks":[{"name":"top","nets":["a","b","y","z",{"label":"g","global":true}],
        "ports":[{"name":"a","type":"input"},{"name":"b","type":"input"},{"name":"y","type":"output"},{"name":"z","type":"output"}],
        "components":[{"label":"U1","name":"buf.1","attributes":{"Simulation Model":"VHDL"},
                        "pins":[{"name":"A","type":"input","net":"a"},{"name":"Y","type":"output","net":"g"}]},
                      {"label":"X1","block":"sub","pins":[{"name":"g","type":"input","net":"b"},{"name":"Y","type":"output","net":"y"},
                        {"name":"Z","type":"output","net":"z"}]}]},
       {"name":"sub","nets":["n","Y","Z",{"label":"g","global":true}],
        "ports":[{"name":"g","type":"input","net":"n"},{"name":"Y","type":"output"},{"name":"Z","type":"output"}],
        "components":[{"label":"U1","name":"inv.1","attributes":{"Simulation Model":"VHDL"},
                        "pins":[{"name":"A","type":"input","net":"n"},{"name":"Y","type":"output","net":"Y"}]},
                      {"label":"U2","name":"buf.1","attributes":{"Simulation Model":"VHDL"},
                        "pins":[{"name":"A","type":"input","net":"g"},{"name":"Y","type":"output","net":"Z"}]}]}]})",
     {"10", "00", "11", "01"}},
    // The same with sub's output port rdio, written \rdio\ beside the
    // cell rdio, on the net n, while rdio's INOUT pin reads the global rdio.
    {"APortNamedLikeACellAndAGlobalNetItReads",
     R"({"blocks":[{"name":"top","nets":["a","b","y","z"],
        "ports":[{"name":"a","type":"input"},{"name":"b","type":"input"},{"name":"y","type":"output"},{"name":"z","type":"output"}],
        "components":[{"label":"X1","block":"drv","pins":[{"name":"i","type":"input","net":"a"}]},
                      {"label":"X2","block":"sub","pins":[{"name":"j","type":"input","net":"b"},{"name":"rdio","type":"output","net":"y"},
                        {"name":"Z","type":"output","net":"z"}]}]},
       {"name":"drv","nets":["i",{"label":"rdio","global":true}],
        "ports":[{"name":"i","type":"input"}],
        "components":[{"label":"U1","name":"buf.1","attributes":{"Simulation Model":"VHDL"},
                        "pins":[{"name":"A","type":"input","net":"i"},{"name":"Y","type":"output","net":"rdio"}]}]},
       {"name":"sub","nets":["j","n","Z",{"label":"rdio","global":true}],
        "ports":[{"name":"j","type":"input"},{"name":"rdio","type":"output","net":"n"},{"name":"Z","type":"output"}],
        "components":[{"label":"U1","name":"inv.1","attributes":{"Simulation Model":"VHDL"},
                        "pins":[{"name":"A","type":"input","net":"j"},{"name":"Y","type":"output","net":"n"}]},
                      {"label":"U2","name":"rdio.1","attributes":{"Simulation Model":"VHDL"},
                        "pins":[{"name":"A","type":"bidirectional","net":"rdio"},{"name":"Y","type":"output","net":"Z"}]}]}]})",
     {"10", "00", "11", "01"}},
    // sub's one-bit INOUT ports q[0:0] on the net Q and r[3:3] on the net n:
    // each net is its port's bit, joined both ways.
    {"OneBitInoutPortsOnNetsOfOtherNames",
     R"({"blocks":[{"name":"top","nets":["a","b","y","z"],
        "ports":[{"name":"a","type":"input"},{"name":"b","type":"input"},{"name":"y","type":"output"},{"name":"z","type":"output"}],
        "components":[{"label":"X1","block":"sub","pins":[{"name":"q[0:0]","type":"bidirectional","net":"a"},
                        {"name":"r[3:3]","type":"bidirectional","net":"b"},{"name":"Y","type":"output","net":"y"},{"name":"Z","type":"output","net":"z"}]}]},
       {"name":"sub","nets":["Q","n","Y","Z"],
        "ports":[{"name":"q[0:0]","type":"bidirectional","net":"Q"},{"name":"r[3:3]","type":"bidirectional","net":"n"},
                 {"name":"Y","type":"output"},{"name":"Z","type":"output"}],
        "components":[{"label":"U1","name":"rdio.1","attributes":{"Simulation Model":"VHDL"},
                        "pins":[{"name":"A","type":"bidirectional","net":"Q"},{"name":"Y","type":"output","net":"Y"}]},
                      {"label":"U2","name":"rdio.1","attributes":{"Simulation Model":"VHDL"},
                        "pins":[{"name":"A","type":"bidirectional","net":"n"},{"name":"Y","type":"output","net":"Z"}]}]}]})",
     {"00", "01", "10", "11"}},
    // A global net Leftstd_logic, driven in drv and read in top, where the
    // signal for open pins takes another name.
    {"AGlobalNetNamedLikeTheOpenPinSignal",
     R"({"blocks":[{"name":"top","nets":["a","y",{"label":"Leftstd_logic","global":true}],"ports":[{"name":"a","type":"input"},{"name":"y","type":"output"}],
        "components":[{"label":"X1","block":"drv","pins":[{"name":"i","type":"input","net":"a"}]},
                      {"label":"U2","name":"inv.1","attributes":{"Simulation Model":"VHDL"},"pins":[{"name":"A","type":"input","net":"Leftstd_logic"},{"name":"Y","type":"output","net":"y"}]}]},
       {"name":"drv","nets":["i",{"label":"Leftstd_logic","global":true}],"ports":[{"name":"i","type":"input"}],
        "components":[{"label":"U1","name":"buf.1","attributes":{"Simulation Model":"VHDL"},"pins":[{"name":"A","type":"input","net":"i"},{"name":"Y","type":"output","net":"Leftstd_logic"}]}]}]})",
     {"1", "0"}},
    // sub's one-bit INOUT port Q[0:0] is on the net q, bit 0 of the bus
    // B[1:0] that rot2 reads (B[1] is the input A); buf reads q too: the
    // bus's bit is the port's bit, both ways.
    {"OneBitInoutPortOnABitOfABus",
     R"({"blocks":[{"name":"top","nets":["a","b","y1","y0","z"],
        "ports":[{"name":"a","type":"input"},{"name":"b","type":"input"},{"name":"y1","type":"output"},{"name":"y0","type":"output"},{"name":"z","type":"output"}],
        "components":[{"label":"X1","block":"sub","pins":[{"name":"A","type":"input","net":"a"},{"name":"Q[0:0]","type":"bidirectional","net":"b"},
                        {"name":"Y[1:0]","type":"output","nets":["y1","y0"]},{"name":"Z","type":"output","net":"z"}]}]},
       {"name":"sub","nets":["A","q","o1","o0","Z"],"buses":[{"label":"B[1:0]","nets":["A","q"]}],
        "ports":[{"name":"A","type":"input"},{"name":"Q[0:0]","type":"bidirectional","net":"q"},{"name":"Y[1:0]","type":"output","nets":["o1","o0"]},
                 {"name":"Z","type":"output"}],
        "components":[{"label":"U1","name":"rot2.1","attributes":{"Simulation Model":"VHDL"},
                        "pins":[{"name":"A[1:0]","type":"input","bus":"B[1:0]"},{"name":"Y[1:0]","type":"output","nets":["o1","o0"]}]},
                      {"label":"U2","name":"buf.1","attributes":{"Simulation Model":"VHDL"},
                        "pins":[{"name":"A","type":"input","net":"q"},{"name":"Y","type":"output","net":"Z"}]}]}]})",
     {"010", "111", "000", "101"}},
    // sub's input bus port A[1:0] is on the bus B[1:0] = [x, q], and its
    // INOUT ports R and Q[0:0] are on x and q, which nand2 reads: each INOUT
    // port is its bit, driven by the input's bit.
    {"InoutPortsOnBitsOfAnInputBusPortsBus",
     R"({"blocks":[{"name":"top","nets":["a","b","y","z","w"],
        "ports":[{"name":"a","type":"input"},{"name":"b","type":"input"},{"name":"y","type":"output"},{"name":"z","type":"output"},{"name":"w","type":"output"}],
        "components":[{"label":"X1","block":"sub","pins":[{"name":"A[1:0]","type":"input","nets":["a","b"]},{"name":"Q[0:0]","type":"bidirectional","net":"w"},
                        {"name":"R","type":"bidirectional","net":"z"},{"name":"Y","type":"output","net":"y"}]}]},
       {"name":"sub","nets":["x","q","Y"],"buses":[{"label":"B[1:0]","nets":["x","q"]}],
        "ports":[{"name":"A[1:0]","type":"input","bus":"B[1:0]"},{"name":"Q[0:0]","type":"bidirectional","net":"q"},
                 {"name":"R","type":"bidirectional","net":"x"},{"name":"Y","type":"output"}],
        "components":[{"label":"U1","name":"nand2.1","attributes":{"Simulation Model":"VHDL"},
                        "pins":[{"name":"A","type":"input","net":"x"},{"name":"B","type":"input","net":"q"},{"name":"Y","type":"output","net":"Y"}]}]}]})",
     {"100", "101", "110", "011"}},
    // sub's INOUT port P is on the net n, bit 0 of its output bus port
    // Q[1:0] = [m, n]; inv and buf read n; its one-bit INOUT port r[2:2] is
    // on m, which inv drives. sub2's P is on n as well, which inv drives
    // there: each port is its net, both ways, and Q's bit is assigned from it.
    {"InoutPortOnABitOfAnOutputBusPort",
     R"({"blocks":[{"name":"top","nets":["a","y1","y0","y","z","w1","w0","v"],
        "ports":[{"name":"a","type":"input"},{"name":"y1","type":"output"},{"name":"y0","type":"output"},{"name":"y","type":"output"},
                 {"name":"z","type":"output"},{"name":"w1","type":"output"},{"name":"w0","type":"output"},{"name":"v","type":"output"}],
        "components":[{"label":"X1","block":"sub","pins":[{"name":"P","type":"bidirectional","net":"a"},
                        {"name":"Q[1:0]","type":"output","nets":["y1","y0"]},{"name":"Y","type":"output","net":"y"},
                        {"name":"r[2:2]","type":"bidirectional","net":"v"}]},
                      {"label":"X2","block":"sub2","pins":[{"name":"i","type":"input","net":"a"},{"name":"P","type":"bidirectional","net":"z"},
                        {"name":"Q[1:0]","type":"output","nets":["w1","w0"]}]}]},
       {"name":"sub","nets":["n","m","Y"],"buses":[{"label":"Q[1:0]","nets":["m","n"]}],
        "ports":[{"name":"P","type":"bidirectional","net":"n"},{"name":"Q[1:0]","type":"output","bus":"Q[1:0]"},{"name":"Y","type":"output"},
                 {"name":"r[2:2]","type":"bidirectional","net":"m"}],
        "components":[{"label":"U1","name":"inv.1","attributes":{"Simulation Model":"VHDL"},
                        "pins":[{"name":"A","type":"input","net":"n"},{"name":"Y","type":"output","net":"m"}]},
                      {"label":"U2","name":"buf.1","attributes":{"Simulation Model":"VHDL"},
                        "pins":[{"name":"A","type":"input","net":"n"},{"name":"Y","type":"output","net":"Y"}]}]},
       {"name":"sub2","nets":["i","n","m"],"buses":[{"label":"Q[1:0]","nets":["m","n"]}],
        "ports":[{"name":"i","type":"input"},{"name":"P","type":"bidirectional","net":"n"},{"name":"Q[1:0]","type":"output","bus":"Q[1:0]"}],
        "components":[{"label":"U1","name":"inv.1","attributes":{"Simulation Model":"VHDL"},
                        "pins":[{"name":"A","type":"input","net":"i"},{"name":"Y","type":"output","net":"n"}]},
                      {"label":"U2","name":"buf.1","attributes":{"Simulation Model":"VHDL"},
                        "pins":[{"name":"A","type":"input","net":"n"},{"name":"Y","type":"output","net":"m"}]}]}]})",
     {"1001111", "0110000"}},
    // sub's one-bit INOUT bus ports p[0:0] (on its own net p[0:0]) and
    // r[1:1] (on the net n) are on members of the buses B and C, which sub
    // only reads: each port's bit drives its member.
    {"OneBitInoutBusPortsOnMembersOfReadBuses",
     R"({"blocks":[{"name":"top","nets":["a","b","c","y1","y0","y3","y2"],
        "ports":[{"name":"a","type":"input"},{"name":"b","type":"input"},{"name":"c","type":"input"},
                 {"name":"y1","type":"output"},{"name":"y0","type":"output"},{"name":"y3","type":"output"},{"name":"y2","type":"output"}],
        "components":[{"label":"X1","block":"sub","pins":[{"name":"p[0:0]","type":"bidirectional","net":"a"},
                        {"name":"r[1:1]","type":"bidirectional","net":"b"},{"name":"k","type":"input","net":"c"},
                        {"name":"O[1:0]","type":"output","nets":["y1","y0"]},{"name":"Z[1:0]","type":"output","nets":["y3","y2"]}]}]},
       {"name":"sub","nets":["p[0:0]","n","k","o1","o0","o3","o2"],
        "buses":[{"label":"B[1:0]","nets":["k","p[0:0]"]},{"label":"C[2:1]","nets":["n","k"]}],
        "ports":[{"name":"p[0:0]","type":"bidirectional"},{"name":"r[1:1]","type":"bidirectional","net":"n"},{"name":"k","type":"input"},
                 {"name":"O[1:0]","type":"output","nets":["o1","o0"]},{"name":"Z[1:0]","type":"output","nets":["o3","o2"]}],
        "components":[{"label":"U1","name":"pass2.1","attributes":{"Simulation Model":"VHDL"},
                        "pins":[{"name":"A[1:0]","type":"input","bus":"B[1:0]"},{"name":"Y[1:0]","type":"output","nets":["o1","o0"]}]},
                      {"label":"U2","name":"pass2.1","attributes":{"Simulation Model":"VHDL"},
                        "pins":[{"name":"A[1:0]","type":"input","bus":"C[2:1]"},{"name":"Y[1:0]","type":"output","nets":["o3","o2"]}]}]}]})",
     {"0000", "1001", "0010", "1011", "0100", "1101", "0110", "1111"}},
    // sub's INOUT port P is on the net Y of its output port Y, which buf
    // reads and nothing in sub drives; sub2's INOUT port note is on the net
    // P4 of its output port p4 (case twins); sub3's INOUT port P is on the
    // net Y of its output Y, which inv drives. Each INOUT port is the net,
    // both ways, and the output is assigned from it.
    {"InoutPortOnAnOutputPortsNet",
     R"({"blocks":[{"name":"top","nets":["a","b","c","y","z","v","w","u","t"],
        "ports":[{"name":"a","type":"input"},{"name":"b","type":"input"},{"name":"c","type":"input"},{"name":"y","type":"output"},
                 {"name":"z","type":"output"},{"name":"v","type":"output"},{"name":"w","type":"output"},{"name":"u","type":"output"},
                 {"name":"t","type":"output"}],
        "components":[{"label":"X1","block":"sub","pins":[{"name":"P","type":"bidirectional","net":"a"},
                        {"name":"Y","type":"output","net":"y"},{"name":"Z","type":"output","net":"z"}]},
                      {"label":"X2","block":"sub2","pins":[{"name":"note","type":"bidirectional","net":"b"},
                        {"name":"p4","type":"output","net":"v"},{"name":"Z","type":"output","net":"w"}]},
                      {"label":"X3","block":"sub3","pins":[{"name":"i","type":"input","net":"c"},
                        {"name":"P","type":"bidirectional","net":"u"},{"name":"Y","type":"output","net":"t"}]}]},
       {"name":"sub","nets":["Y","Z"],
        "ports":[{"name":"Y","type":"output"},{"name":"P","type":"bidirectional","net":"Y"},{"name":"Z","type":"output"}],
        "components":[{"label":"U1","name":"buf.1","attributes":{"Simulation Model":"VHDL"},
                        "pins":[{"name":"A","type":"input","net":"Y"},{"name":"Y","type":"output","net":"Z"}]}]},
       {"name":"sub2","nets":["P4","Z"],
        "ports":[{"name":"p4","type":"output","net":"P4"},{"name":"note","type":"bidirectional","net":"P4"},{"name":"Z","type":"output"}],
        "components":[{"label":"U1","name":"inv.1","attributes":{"Simulation Model":"VHDL"},
                        "pins":[{"name":"A","type":"input","net":"P4"},{"name":"Y","type":"output","net":"Z"}]}]},
       {"name":"sub3","nets":["i","Y"],
        "ports":[{"name":"i","type":"input"},{"name":"Y","type":"output"},{"name":"P","type":"bidirectional","net":"Y"}],
        "components":[{"label":"U1","name":"inv.1","attributes":{"Simulation Model":"VHDL"},
                        "pins":[{"name":"A","type":"input","net":"i"},{"name":"Y","type":"output","net":"Y"}]}]}]})",
     {"000111", "000100", "001011", "001000", "110111", "110100", "111011", "111000"}},
    // sub's output bus port O[1:0] lists the own nets of its one-bit INOUT
    // ports q[1000000000:1000000000] and p[5:5]: O[1] is q's bit, O[0] p's.
    {"OutputBusPortListingOneBitPortsNets",
     R"({"blocks":[{"name":"top","nets":["a","b","y1","y0","z"],
        "ports":[{"name":"a","type":"input"},{"name":"b","type":"input"},{"name":"y1","type":"output"},{"name":"y0","type":"output"},
                 {"name":"z","type":"output"}],
        "components":[{"label":"X1","block":"sub","pins":[{"name":"p[5:5]","type":"bidirectional","net":"a"},
                        {"name":"q[1000000000:1000000000]","type":"bidirectional","net":"b"},
                        {"name":"O[1:0]","type":"output","nets":["y1","y0"]},{"name":"Z","type":"output","net":"z"}]}]},
       {"name":"sub","nets":["p[5:5]","q[1000000000:1000000000]","Z"],
        "ports":[{"name":"O[1:0]","type":"output","nets":["q[1000000000:1000000000]","p[5:5]"]},{"name":"p[5:5]","type":"bidirectional"},
                 {"name":"q[1000000000:1000000000]","type":"bidirectional"},{"name":"Z","type":"output"}],
        "components":[{"label":"U1","name":"inv.1","attributes":{"Simulation Model":"VHDL"},
                        "pins":[{"name":"A","type":"input","net":"p[5:5]"},{"name":"Y","type":"output","net":"Z"}]}]}]})",
     {"001", "101", "010", "110"}},
    // drv drives the global net G, which top reads; loc has a net G of its
    // own, which it does not flag global: a signal of loc's, apart from the
    // global one.
    {"APlainNetNamedLikeAGlobalNetOfOtherBlocks",
     R"({"blocks":[{"name":"top","nets":["a","b","y","z",{"label":"G","global":true}],
        "ports":[{"name":"a","type":"input"},{"name":"b","type":"input"},{"name":"y","type":"output"},{"name":"z","type":"output"}],
        "components":[{"label":"X1","block":"drv","pins":[{"name":"i","type":"input","net":"a"}]},
                      {"label":"X2","block":"loc","pins":[{"name":"j","type":"input","net":"b"},{"name":"o","type":"output","net":"y"}]},
                      {"label":"U1","name":"buf.1","attributes":{"Simulation Model":"VHDL"},
                        "pins":[{"name":"A","type":"input","net":"G"},{"name":"Y","type":"output","net":"z"}]}]},
       {"name":"drv","nets":["i",{"label":"G","global":true}],
        "ports":[{"name":"i","type":"input"}],
        "components":[{"label":"U1","name":"buf.1","attributes":{"Simulation Model":"VHDL"},
                        "pins":[{"name":"A","type":"input","net":"i"},{"name":"Y","type":"output","net":"G"}]}]},
       {"name":"loc","nets":["j","o","G"],
        "ports":[{"name":"j","type":"input"},{"name":"o","type":"output"}],
        "components":[{"label":"U1","name":"inv.1","attributes":{"Simulation Model":"VHDL"},
                        "pins":[{"name":"A","type":"input","net":"j"},{"name":"Y","type":"output","net":"G"}]},
                      {"label":"U2","name":"buf.1","attributes":{"Simulation Model":"VHDL"},
                        "pins":[{"name":"A","type":"input","net":"G"},{"name":"Y","type":"output","net":"o"}]}]}]})",
     {"10", "00", "11", "01"}},
    // sub's output port P is on the net p of its input port p (a
    // feed-through between case twins), read by rdio and inv: the net is
    // p's, P is assigned from it; sub2 lists the twins the other way round.
    {"CaseTwinPortsOnOneNet",
     R"({"blocks":[{"name":"top","nets":["a","b","y","z","w","v","u"],
        "ports":[{"name":"a","type":"input"},{"name":"b","type":"input"},{"name":"y","type":"output"},{"name":"z","type":"output"},
                 {"name":"w","type":"output"},{"name":"v","type":"output"},{"name":"u","type":"output"}],
        "components":[{"label":"X1","block":"sub","pins":[{"name":"p","type":"input","net":"a"},{"name":"P","type":"output","net":"y"},
                        {"name":"Q","type":"output","net":"z"},{"name":"R","type":"output","net":"w"}]},
                      {"label":"X2","block":"sub2","pins":[{"name":"p","type":"input","net":"b"},{"name":"P","type":"output","net":"v"},
                        {"name":"R","type":"output","net":"u"}]}]},
       {"name":"sub","nets":["p","q","r"],
        "ports":[{"name":"P","type":"output","net":"p"},{"name":"p","type":"input"},{"name":"Q","type":"output","net":"q"},{"name":"R","type":"output","net":"r"}],
        "components":[{"label":"U1","name":"rdio.1","attributes":{"Simulation Model":"VHDL"},
                        "pins":[{"name":"A","type":"bidirectional","net":"p"},{"name":"Y","type":"output","net":"q"}]},
                      {"label":"U2","name":"inv.1","attributes":{"Simulation Model":"VHDL"},
                        "pins":[{"name":"A","type":"input","net":"p"},{"name":"Y","type":"output","net":"r"}]}]},
       {"name":"sub2","nets":["p","r"],
        "ports":[{"name":"p","type":"input"},{"name":"P","type":"output","net":"p"},{"name":"R","type":"output","net":"r"}],
        "components":[{"label":"U1","name":"inv.1","attributes":{"Simulation Model":"VHDL"},
                        "pins":[{"name":"A","type":"input","net":"p"},{"name":"Y","type":"output","net":"r"}]}]}]})",
     {"00101", "00110", "11001", "11010"}},
    // sub's input Q[0:0] on its own net Q[0:0], after its output bus port
    // Q[1:0] on the bus Q[1:0]: the net is the input port, no bit of Q[1:0].
    {"OneBitPortOnItsNetAfterABusPortOfItsBase",
     R"({"blocks":[{"name":"top","nets":["a","y1","y0","y"],
        "ports":[{"name":"a","type":"input"},{"name":"y1","type":"output"},{"name":"y0","type":"output"},{"name":"y","type":"output"}],
        "components":[{"label":"X1","block":"sub","pins":[{"name":"Q[1:0]","type":"output","nets":["y1","y0"]},{"name":"Q[0:0]","type":"input","net":"a"},{"name":"y","type":"output","net":"y"}]}]},
       {"name":"sub","nets":["Q[0:0]","q1","q0","y"],"buses":[{"label":"Q[1:0]","nets":["q1","q0"]}],
        "ports":[{"name":"Q[1:0]","type":"output","bus":"Q[1:0]"},{"name":"Q[0:0]","type":"input","net":"Q[0:0]"},{"name":"y","type":"output"}],
        "components":[{"label":"U1","name":"inv.1","attributes":{"Simulation Model":"VHDL"},"pins":[{"name":"A","type":"input","net":"Q[0:0]"},{"name":"Y","type":"output","net":"q1"}]},
                      {"label":"U2","name":"buf.1","attributes":{"Simulation Model":"VHDL"},"pins":[{"name":"A","type":"input","net":"Q[0:0]"},{"name":"Y","type":"output","net":"q0"}]},
                      {"label":"U3","name":"rdio.1","attributes":{"Simulation Model":"VHDL"},"pins":[{"name":"A","type":"bidirectional","net":"Q[0:0]"},{"name":"Y","type":"output","net":"y"}]}]}]})",
     {"100", "011"}},
    // sub's input port p[6:4] on its bus p[2:0] (members x2, x1, x0), beside
    // a plain net p[0] (no member), a scalar input P and an INOUT pin on x2:
    // port bit 6 is x2, the net p[0] is xor2(x2, x1).
    {"BusPortOnABusOfItsBaseWithOtherBits",
     R"({"blocks":[{"name":"top","nets":["a","b","c","d","vp","z","w"],
        "ports":[{"name":"a","type":"input"},{"name":"b","type":"input"},{"name":"c","type":"input"},{"name":"d","type":"input"},{"name":"vp","type":"output"},{"name":"z","type":"output"},{"name":"w","type":"output"}],
        "components":[{"label":"X1","block":"sub","pins":[{"name":"p[6:4]","type":"input","nets":["a","b","c"]},{"name":"P","type":"input","net":"d"},
                       {"name":"vp","type":"output","net":"vp"},{"name":"z","type":"output","net":"z"},{"name":"w","type":"output","net":"w"}]}]},
       {"name":"sub","nets":["x2","x1","x0","p[0]","m","z","w"],"buses":[{"label":"p[2:0]","nets":["x2","x1","x0"]}],
        "ports":[{"name":"p[6:4]","type":"input","bus":"p[2:0]"},{"name":"P","type":"input","net":"m"},{"name":"vp","type":"output","net":"p[0]"},{"name":"z","type":"output"},{"name":"w","type":"output"}],
        "components":[{"label":"U1","name":"xor2.1","attributes":{"Simulation Model":"VHDL"},"pins":[{"name":"A","type":"input","net":"x2"},{"name":"B","type":"input","net":"x1"},{"name":"Y","type":"output","net":"p[0]"}]},
                      {"label":"U2","name":"nand2.1","attributes":{"Simulation Model":"VHDL"},"pins":[{"name":"A","type":"input","net":"m"},{"name":"B","type":"input","net":"x0"},{"name":"Y","type":"output","net":"z"}]},
                      {"label":"U3","name":"rdio.1","attributes":{"Simulation Model":"VHDL"},"pins":[{"name":"A","type":"bidirectional","net":"x2"},{"name":"Y","type":"output","net":"w"}]}]}]})",
     {"010", "010", "010", "000", "110", "110", "110", "100", "111", "111", "111", "101", "011", "011", "011", "001"}},
    // sub's INOUT port q[0:2] on its bus q[2:0] and output port p[1:3] on its
    // bus p[2:0]: bit by bit in the members' order, q[0] is x2 and p[1] is y2.
    {"BusPortsOnBusesOfTheirBaseInAnotherOrder",
     R"({"blocks":[{"name":"top","nets":["a","b","c","o2","o1","o0"],
        "ports":[{"name":"a","type":"input"},{"name":"b","type":"input"},{"name":"c","type":"input"},{"name":"o2","type":"output"},{"name":"o1","type":"output"},{"name":"o0","type":"output"}],
        "components":[{"label":"X1","block":"sub","pins":[{"name":"q[0:2]","type":"bidirectional","nets":["a","b","c"]},{"name":"p[1:3]","type":"output","nets":["o2","o1","o0"]}]}]},
       {"name":"sub","nets":["x2","x1","x0","y2","y1","y0"],"buses":[{"label":"q[2:0]","nets":["x2","x1","x0"]},{"label":"p[2:0]","nets":["y2","y1","y0"]}],
        "ports":[{"name":"q[0:2]","type":"bidirectional","bus":"q[2:0]"},{"name":"p[1:3]","type":"output","bus":"p[2:0]"}],
        "components":[{"label":"U1","name":"pass3.1","attributes":{"Simulation Model":"VHDL"},"pins":[{"name":"A[2:0]","type":"input","bus":"q[2:0]"},{"name":"Y[2:0]","type":"output","bus":"p[2:0]"}]}]}]})",
     {"000", "001", "010", "011", "100", "101", "110", "111"}},
    // sub's inverter labelled p$1 beside its scalar port p$1 and its bus
    // p$1[1:0]: port, bus and label are three extended identifiers apart.
    {"LabelBesideAPortAndABusOfItsExtendedIdentifier",
     R"({"blocks":[{"name":"top","nets":["a","b1","b0","y","z1","z0"],
        "ports":[{"name":"a","type":"input"},{"name":"b1","type":"input"},{"name":"b0","type":"input"},
                 {"name":"y","type":"output"},{"name":"z1","type":"output"},{"name":"z0","type":"output"}],
        "components":[{"label":"X1","block":"sub","pins":[{"name":"p$1","type":"input","net":"a"},{"name":"I[1:0]","type":"input","nets":["b1","b0"]},
                                                        {"name":"y","type":"output","net":"y"},{"name":"Z[1:0]","type":"output","nets":["z1","z0"]}]}]},
       {"name":"sub","nets":["m","x1","x0","y","z1","z0"],"buses":[{"label":"p$1[1:0]","nets":["x1","x0"]}],
        "ports":[{"name":"p$1","type":"input","net":"m"},{"name":"I[1:0]","type":"input","bus":"p$1[1:0]"},
                 {"name":"y","type":"output"},{"name":"Z[1:0]","type":"output","nets":["z1","z0"]}],
        "components":[{"label":"p$1","name":"inv.1","attributes":{"Simulation Model":"VHDL"},"pins":[{"name":"A","type":"input","net":"m"},{"name":"Y","type":"output","net":"y"}]},
                      {"label":"U2","name":"pass2.1","attributes":{"Simulation Model":"VHDL"},"pins":[{"name":"A[1:0]","type":"input","bus":"p$1[1:0]"},{"name":"Y[1:0]","type":"output","nets":["z1","z0"]}]}]}]})",
     {"100", "101", "110", "111", "000", "001", "010", "011"}},
    // sub's inverter labelled p$1 beside its port p$1 and its bus p$1[1:0]
    // (\p$1_1\), and its other labels p$1_2 and P$1_1: the inverter is
    // \p$1_3\, which no other label of the block is.
    {"NumberedLabelBesideLabelsOfItsExtendedIdentifier",
     R"({"blocks":[{"name":"top","nets":["a","b","y","z"],
        "ports":[{"name":"a","type":"input"},{"name":"b","type":"input"},{"name":"y","type":"output"},{"name":"z","type":"output"}],
        "components":[{"label":"X1","block":"sub","pins":[{"name":"p$1","type":"input","net":"a"},{"name":"b","type":"input","net":"b"},
                                                        {"name":"y","type":"output","net":"y"},{"name":"z","type":"output","net":"z"}]}]},
       {"name":"sub","nets":["p$1","b","m1","m0","y","z"],"buses":[{"label":"p$1[1:0]","nets":["m1","m0"]}],
        "ports":[{"name":"p$1","type":"input"},{"name":"b","type":"input"},{"name":"y","type":"output"},{"name":"z","type":"output"}],
        "components":[{"label":"p$1","name":"inv.1","attributes":{"Simulation Model":"VHDL"},"pins":[{"name":"A","type":"input","net":"p$1"},{"name":"Y","type":"output","net":"m1"}]},
                      {"label":"p$1_2","name":"buf.1","attributes":{"Simulation Model":"VHDL"},"pins":[{"name":"A","type":"input","net":"b"},{"name":"Y","type":"output","net":"m0"}]},
                      {"label":"P$1_1","name":"rot2.1","attributes":{"Simulation Model":"VHDL"},"pins":[{"name":"A[1:0]","type":"input","bus":"p$1[1:0]"},{"name":"Y[1:0]","type":"output","nets":["y","z"]}]}]}]})",
     {"00", "10", "01", "11"}},
    // Labels transport and TRANSPORT, reserved words, beside the nets
    // transport and TRANSPORT (\transport\ and \TRANSPORT\, two names), and
    // X beside the net x, are numbered apart from their nets: transport_1
    // and TRANSPORT_1 would be one VHDL name, as X_1 and x_1 would.
    {"NumberedLabelsOfOneNameInTwoCases",
     R"({"blocks":[{"name":"top","nets":["a","b","transport","TRANSPORT","x","y","z"],
        "ports":[{"name":"a","type":"input"},{"name":"b","type":"input"},{"name":"y","type":"output"},{"name":"z","type":"output"}],
        "components":[{"label":"transport","name":"inv.1","attributes":{"Simulation Model":"VHDL"},"pins":[{"name":"A","type":"input","net":"a"},{"name":"Y","type":"output","net":"transport"}]},
                      {"label":"TRANSPORT","name":"buf.1","attributes":{"Simulation Model":"VHDL"},"pins":[{"name":"A","type":"input","net":"transport"},{"name":"Y","type":"output","net":"TRANSPORT"}]},
                      {"label":"U1","name":"buf.1","attributes":{"Simulation Model":"VHDL"},"pins":[{"name":"A","type":"input","net":"TRANSPORT"},{"name":"Y","type":"output","net":"y"}]},
                      {"label":"X","name":"buf.1","attributes":{"Simulation Model":"VHDL"},"pins":[{"name":"A","type":"input","net":"b"},{"name":"Y","type":"output","net":"x"}]},
                      {"label":"x_1","name":"inv.1","attributes":{"Simulation Model":"VHDL"},"pins":[{"name":"A","type":"input","net":"x"},{"name":"Y","type":"output","net":"z"}]}]}]})",
     {"11", "10", "01", "00"}},
    // rd's buffer labelled file (a reserved word) reads the global net
    // file, and its buffer labelled file_1 reads its input FILE: the first
    // label, numbered apart from the net, is no other label of the block.
    {"NumberedLabelBesideALabelOfItsNumber",
     R"({"blocks":[{"name":"top","nets":["a","b","y","z"],
        "ports":[{"name":"a","type":"input"},{"name":"b","type":"input"},{"name":"y","type":"output"},{"name":"z","type":"output"}],
        "components":[{"label":"X1","block":"drv","pins":[{"name":"i","type":"input","net":"a"}]},
                      {"label":"X2","block":"rd","pins":[{"name":"FILE","type":"input","net":"b"},{"name":"y","type":"output","net":"y"},{"name":"z","type":"output","net":"z"}]}]},
       {"name":"drv","nets":["i",{"label":"file","global":true}],"ports":[{"name":"i","type":"input"}],
        "components":[{"label":"U1","name":"inv.1","attributes":{"Simulation Model":"VHDL"},"pins":[{"name":"A","type":"input","net":"i"},{"name":"Y","type":"output","net":"file"}]}]},
       {"name":"rd","nets":["FILE","y","z",{"label":"file","global":true}],
        "ports":[{"name":"FILE","type":"input"},{"name":"y","type":"output"},{"name":"z","type":"output"}],
        "components":[{"label":"file","name":"buf.1","attributes":{"Simulation Model":"VHDL"},"pins":[{"name":"A","type":"input","net":"file"},{"name":"Y","type":"output","net":"y"}]},
                      {"label":"file_1","name":"buf.1","attributes":{"Simulation Model":"VHDL"},"pins":[{"name":"A","type":"input","net":"FILE"},{"name":"Y","type":"output","net":"z"}]}]}]})",
     {"10", "11", "00", "01"}},
    // sub's output port p[0:0] on the plain net P(0), beside its input bus
    // port P[1:0] on the bus P[1:0] (members a1, a0): P(0) is no bit of P[1:0].
    {"OneBitPortOnANetNamedLikeABitOfItsCaseTwin",
     R"json({"blocks":[{"name":"top","nets":["b1","b0","o","y1","y0"],
        "ports":[{"name":"b1","type":"input"},{"name":"b0","type":"input"},{"name":"o","type":"output"},{"name":"y1","type":"output"},{"name":"y0","type":"output"}],
        "components":[{"label":"X1","block":"sub","pins":[{"name":"P[1:0]","type":"input","nets":["b1","b0"]},{"name":"p[0:0]","type":"output","net":"o"},
                                                        {"name":"y1","type":"output","net":"y1"},{"name":"y0","type":"output","net":"y0"}]}]},
       {"name":"sub","nets":["a1","a0","P(0)","y1","y0"],"buses":[{"label":"P[1:0]","nets":["a1","a0"]}],
        "ports":[{"name":"P[1:0]","type":"input","bus":"P[1:0]"},{"name":"p[0:0]","type":"output","net":"P(0)"},{"name":"y1","type":"output"},{"name":"y0","type":"output"}],
        "components":[{"label":"U1","name":"inv.1","attributes":{"Simulation Model":"VHDL"},"pins":[{"name":"A","type":"input","net":"a1"},{"name":"Y","type":"output","net":"P(0)"}]},
                      {"label":"U2","name":"buf.1","attributes":{"Simulation Model":"VHDL"},"pins":[{"name":"A","type":"input","net":"a1"},{"name":"Y","type":"output","net":"y1"}]},
                      {"label":"U3","name":"buf.1","attributes":{"Simulation Model":"VHDL"},"pins":[{"name":"A","type":"input","net":"a0"},{"name":"Y","type":"output","net":"y0"}]}]}]})json",
     {"100", "101", "010", "011"}},
    // sub's outputs y (on the net Y, its case twin) and w, whose nets its
    // output bus port Z[1:0] lists too, and its output v, whose net its input
    // bus port I[1:0] lists and a buf reads: each through the port's buffer.
    {"BusPortsListingScalarOutputPortsNets",
     R"({"blocks":[{"name":"top","nets":["a","b","c","y","w","z1","z0","v","u"],
        "ports":[{"name":"a","type":"input"},{"name":"b","type":"input"},{"name":"c","type":"input"},{"name":"y","type":"output"},{"name":"w","type":"output"},
                 {"name":"z1","type":"output"},{"name":"z0","type":"output"},{"name":"v","type":"output"},{"name":"u","type":"output"}],
        "components":[{"label":"X1","block":"sub","pins":[{"name":"a","type":"input","net":"a"},{"name":"y","type":"output","net":"y"},
                                                        {"name":"w","type":"output","net":"w"},{"name":"Z[1:0]","type":"output","nets":["z1","z0"]},
                                                        {"name":"I[1:0]","type":"input","nets":["b","c"]},{"name":"v","type":"output","net":"v"},{"name":"u","type":"output","net":"u"}]}]},
       {"name":"sub","nets":["a","Y","w","v","k","u"],
        "ports":[{"name":"a","type":"input"},{"name":"y","type":"output","net":"Y"},{"name":"w","type":"output"},{"name":"Z[1:0]","type":"output","nets":["Y","w"]},
                 {"name":"I[1:0]","type":"input","nets":["v","k"]},{"name":"v","type":"output"},{"name":"u","type":"output"}],
        "components":[{"label":"U1","name":"inv.1","attributes":{"Simulation Model":"VHDL"},"pins":[{"name":"A","type":"input","net":"a"},{"name":"Y","type":"output","net":"Y"}]},
                      {"label":"U2","name":"buf.1","attributes":{"Simulation Model":"VHDL"},"pins":[{"name":"A","type":"input","net":"a"},{"name":"Y","type":"output","net":"w"}]},
                      {"label":"U3","name":"buf.1","attributes":{"Simulation Model":"VHDL"},"pins":[{"name":"A","type":"input","net":"v"},{"name":"Y","type":"output","net":"u"}]}]}]})",
     {"101000", "101000", "101011", "101011", "010100", "010100", "010111", "010111"}},
    // The global net file (a reserved word, \file\) beside an instance of the
    // block file in top: top's pins on the net read the global signal.
    {"ExtendedGlobalNetBesideAComponentOfItsIdentifier",
     R"({"blocks":[{"name":"top","nets":["a","o","y",{"label":"file","global":true}],
        "ports":[{"name":"a","type":"input"},{"name":"o","type":"output"},{"name":"y","type":"output"}],
        "components":[{"label":"X0","block":"drv","pins":[{"name":"i","type":"input","net":"a"}]},
                      {"label":"X1","block":"file","pins":[{"name":"i","type":"input","net":"file"},{"name":"o","type":"output","net":"o"}]},
                      {"label":"U1","name":"inv.1","attributes":{"Simulation Model":"VHDL"},"pins":[{"name":"A","type":"input","net":"file"},{"name":"Y","type":"output","net":"y"}]}]},
       {"name":"drv","nets":["i",{"label":"file","global":true}],"ports":[{"name":"i","type":"input"}],
        "components":[{"label":"U1","name":"inv.1","attributes":{"Simulation Model":"VHDL"},"pins":[{"name":"A","type":"input","net":"i"},{"name":"Y","type":"output","net":"file"}]}]},
       {"name":"file","nets":["i","o"],"ports":[{"name":"i","type":"input"},{"name":"o","type":"output"}],
        "components":[{"label":"U1","name":"buf.1","attributes":{"Simulation Model":"VHDL"},"pins":[{"name":"A","type":"input","net":"i"},{"name":"Y","type":"output","net":"o"}]}]}]})",
     {"10", "01"}},
    // The global net exit (a reserved word, \exit\) beside top's bus
    // exit[1:0] (members b1, b0): top's pin on the net reads the global.
    {"ExtendedGlobalNetBesideABusOfItsBase",
     R"({"blocks":[{"name":"top","nets":["a","b1","b0","y","z1","z0",{"label":"exit","global":true}],"buses":[{"label":"exit[1:0]","nets":["b1","b0"]}],
        "ports":[{"name":"a","type":"input"},{"name":"b1","type":"input"},{"name":"b0","type":"input"},{"name":"y","type":"output"},{"name":"z1","type":"output"},{"name":"z0","type":"output"}],
        "components":[{"label":"X0","block":"drv","pins":[{"name":"i","type":"input","net":"a"}]},
                      {"label":"U1","name":"inv.1","attributes":{"Simulation Model":"VHDL"},"pins":[{"name":"A","type":"input","net":"exit"},{"name":"Y","type":"output","net":"y"}]},
                      {"label":"U2","name":"pass2.1","attributes":{"Simulation Model":"VHDL"},"pins":[{"name":"A[1:0]","type":"input","bus":"exit[1:0]"},{"name":"Y[1:0]","type":"output","nets":["z1","z0"]}]}]},
       {"name":"drv","nets":["i",{"label":"exit","global":true}],"ports":[{"name":"i","type":"input"}],
        "components":[{"label":"U1","name":"inv.1","attributes":{"Simulation Model":"VHDL"},"pins":[{"name":"A","type":"input","net":"i"},{"name":"Y","type":"output","net":"exit"}]}]}]})",
     {"000", "001", "010", "011", "100", "101", "110", "111"}},
    // sub's bus ports P[1:0] (input) and Q[1:0] (output) list their nets,
    // bit 1 of each a net named like that bit (P[1], Q[1]): the net is the bit.
    {"BusPortsListingNetsNamedLikeTheirBits",
     R"({"blocks":[{"name":"top","nets":["a","b","y1","y0","q1","q0"],
        "ports":[{"name":"a","type":"input"},{"name":"b","type":"input"},{"name":"y1","type":"output"},{"name":"y0","type":"output"},{"name":"q1","type":"output"},{"name":"q0","type":"output"}],
        "components":[{"label":"X1","block":"sub","pins":[{"name":"P[1:0]","type":"input","nets":["a","b"]},{"name":"y1","type":"output","net":"y1"},
                                                        {"name":"y0","type":"output","net":"y0"},{"name":"Q[1:0]","type":"output","nets":["q1","q0"]}]}]},
       {"name":"sub","nets":["P[1]","m","y1","y0","Q[1]","k"],
        "ports":[{"name":"P[1:0]","type":"input","nets":["P[1]","m"]},{"name":"y1","type":"output"},{"name":"y0","type":"output"},{"name":"Q[1:0]","type":"output","nets":["Q[1]","k"]}],
        "components":[{"label":"U1","name":"buf.1","attributes":{"Simulation Model":"VHDL"},"pins":[{"name":"A","type":"input","net":"P[1]"},{"name":"Y","type":"output","net":"y1"}]},
                      {"label":"U2","name":"buf.1","attributes":{"Simulation Model":"VHDL"},"pins":[{"name":"A","type":"input","net":"m"},{"name":"Y","type":"output","net":"y0"}]},
                      {"label":"U3","name":"inv.1","attributes":{"Simulation Model":"VHDL"},"pins":[{"name":"A","type":"input","net":"P[1]"},{"name":"Y","type":"output","net":"Q[1]"}]},
                      {"label":"U4","name":"buf.1","attributes":{"Simulation Model":"VHDL"},"pins":[{"name":"A","type":"input","net":"m"},{"name":"Y","type":"output","net":"k"}]}]}]})",
     {"0010", "0111", "1000", "1101"}},
};

TEST_F(OrdinaryDesigns, InoutPortsOnAGlobalNetAreReported) {
  WriteDesign(kInoutPortsOnAGlobalNet);
  ASSERT_EQ(Netlist("top"), "");
  EXPECT_EQ(run.err,
            "Warning: block sps: INOUT port P is on the global net G; VHDL cannot join them both ways, so the global "
            "net only drives the port.\n"
            "Warning: block spb: INOUT port P[1:0] is on the global net G; VHDL cannot join them both ways, so the "
            "global net only drives the port.\n"
            "VHDL-AMS netlisting succeeded.\n");
}

// The global drives such a port, so the parent may only leave its pin open
// or wire it to a net nothing else drives: a net driven in the parent as
// well (the same global included, which would then drive itself through
// the port) cannot be joined to the global, and the run fails naming it.
struct GlobalPortDrivenRow {
  const char* name;
  std::string topNets;    // nets of top besides a, b, y, y1, y0
  std::string instances;  // components of top besides X1
  std::string error;      // the error the run prints
};

class GlobalPortsOnDrivenNets : public OrdinaryDesigns, public ::testing::WithParamInterface<GlobalPortDrivenRow> {};

TEST_P(GlobalPortsOnDrivenNets, FailTheRun) {
  const GlobalPortDrivenRow& row = GetParam();
  const std::string design = kInoutPortsOnAGlobalNet;
  const std::size_t blocks = design.find(R"({"name":"drv")");
  WriteDesign(R"({"blocks":[{"name":"top","nets":["a","b","y","y1","y0")" + row.topNets + R"(],
      "ports":[{"name":"a","type":"input"},{"name":"b","type":"input"},{"name":"y","type":"output"},{"name":"y1","type":"output"},{"name":"y0","type":"output"}],
      "components":[{"label":"X1","block":"drv","pins":[{"name":"i","type":"input","net":"a"}]})" +
              row.instances + "]},\n" + design.substr(blocks));
  run = Netlister({"top"});
  EXPECT_EQ(run.exitCode, 1);
  EXPECT_NE(run.err.find(row.error), std::string::npos) << run.err;
  EXPECT_TRUE(run.err.ends_with("VHDL-AMS netlisting failed.\n")) << run.err;
}

const GlobalPortDrivenRow kGlobalPortDrivenRows[] = {
    {"AGateOutput", R"(,"d")",
     R"(,{"label":"U0","name":"inv.1","attributes":{"Simulation Model":"VHDL"},"pins":[{"name":"A","type":"input","net":"b"},{"name":"Y","type":"output","net":"d"}]},
        {"label":"X2","block":"sps","pins":[{"name":"P","type":"bidirectional","net":"d"},{"name":"o","type":"output","net":"y"}]})",
     "Error: block sps: INOUT port P is on the global net G, but instance \\X2 wires it to the net d; VHDL cannot join "
     "them both ways, so what drives d would not reach G.\n"},
    {"AnInputPort", "",
     R"(,{"label":"X2","block":"sps","pins":[{"name":"P","type":"bidirectional","net":"b"},{"name":"o","type":"output","net":"y"}]})",
     "Error: block sps: INOUT port P is on the global net G, but instance \\X2 wires it to the net b; VHDL cannot join "
     "them both ways, so what drives b would not reach G.\n"},
    {"TheSameGlobalNet", R"(,{"label":"G","global":true})",
     R"(,{"label":"X2","block":"sps","pins":[{"name":"P","type":"bidirectional","net":"G"},{"name":"o","type":"output","net":"y"}]})",
     "Error: block sps: INOUT port P is on the global net G, but instance \\X2 wires it to the net G; VHDL cannot join "
     "them both ways, so what drives G would not reach G.\n"},
    {"ABusPortsBitOnADrivenNet", R"(,"d")",
     R"(,{"label":"U0","name":"inv.1","attributes":{"Simulation Model":"VHDL"},"pins":[{"name":"A","type":"input","net":"b"},{"name":"Y","type":"output","net":"d"}]},
        {"label":"X3","block":"spb","pins":[{"name":"P[1:0]","type":"bidirectional","nets":["d","b"]},{"name":"O[1:0]","type":"output","nets":["y1","y0"]}]})",
     "Error: block spb: INOUT port P[1:0] is on the global net G, but instance \\X3 wires it to the net d; VHDL "
     "cannot join them both ways, so what drives d would not reach G.\n"},
};
INSTANTIATE_TEST_SUITE_P(Rows, GlobalPortsOnDrivenNets, ::testing::ValuesIn(kGlobalPortDrivenRows),
                         [](const ::testing::TestParamInfo<GlobalPortDrivenRow>& info) { return info.param.name; });

// rd's input a and bit 1 of rdb's input A[1:0] are on the global net G
// (which drv drives) and read it. The schematic joins G and the net each
// instance puts them on: VHDL can read G where every instance puts the bit
// on G itself (or leaves it open), and let the bit drive G where every
// instance puts it on a net its parent drives, but not a mix of the two,
// nor a net nothing drives: the run fails, naming each such pin.
struct GlobalInputRow {
  const char* name;
  std::string topNets;    // nets of top besides a, b, y, z, G
  std::string instances;  // components of top besides drv's X1
  std::string error;      // the first error the run prints
};

class GlobalInputsJoinedElsewhere : public OrdinaryDesigns, public ::testing::WithParamInterface<GlobalInputRow> {};

TEST_P(GlobalInputsJoinedElsewhere, FailTheRun) {
  const GlobalInputRow& row = GetParam();
  WriteDesign(R"({"blocks":[{"name":"top","nets":["a","b","y","z",{"label":"G","global":true})" + row.topNets + R"(],
      "ports":[{"name":"a","type":"input"},{"name":"b","type":"input"},{"name":"y","type":"output"},{"name":"z","type":"output"}],
      "components":[{"label":"X1","block":"drv","pins":[{"name":"i","type":"input","net":"a"}]})" +
              row.instances + R"(]},
       {"name":"rd","nets":["o",{"label":"G","global":true}],"ports":[{"name":"a","type":"input","net":"G"},{"name":"o","type":"output"}],
        "components":[{"label":"U1","name":"buf.1","attributes":{"Simulation Model":"VHDL"},"pins":[{"name":"A","type":"input","net":"G"},{"name":"Y","type":"output","net":"o"}]}]},
       {"name":"rdb","nets":["i","o",{"label":"G","global":true}],"buses":[{"label":"A[1:0]","nets":["G","i"]}],
        "ports":[{"name":"A[1:0]","type":"input","bus":"A[1:0]"},{"name":"o","type":"output"}],
        "components":[{"label":"U1","name":"xor2.1","attributes":{"Simulation Model":"VHDL"},"pins":[{"name":"A","type":"input","net":"G"},{"name":"B","type":"input","net":"i"},{"name":"Y","type":"output","net":"o"}]}]},
       {"name":"mid","nets":["g","o",{"label":"G","global":true}],"ports":[{"name":"g","type":"input"},{"name":"o","type":"output"}],
        "components":[{"label":"X1","block":"rd","pins":[{"name":"a","type":"input","net":"g"},{"name":"o","type":"output","net":"o"}]}]},
       {"name":"mg","nets":["o",{"label":"G","global":true}],"ports":[{"name":"o","type":"output"}],
        "components":[{"label":"X1","block":"rd","pins":[{"name":"a","type":"input","net":"G"},{"name":"o","type":"output","net":"o"}]}]},
       )" + kGlobalDriver + "]}");
  run = Netlister({"top"});
  EXPECT_EQ(run.exitCode, 1);
  EXPECT_TRUE(run.err.starts_with(row.error)) << run.err;
  EXPECT_TRUE(run.err.ends_with("VHDL-AMS netlisting failed.\n")) << run.err;
  EXPECT_EQ(run.err.find("succeeded"), std::string::npos) << run.err;
}

// Gates of top: n is driven from b, m only read.
constexpr const char* kDrivenN =
    R"(,{"label":"U0","name":"inv.1","attributes":{"Simulation Model":"VHDL"},"pins":[{"name":"A","type":"input","net":"b"},{"name":"Y","type":"output","net":"n"}]})";
const GlobalInputRow kGlobalInputRows[] = {
    {"AnotherInstanceOnADrivenNet", R"(,"n")",
     std::string(kDrivenN) + R"(,{"label":"X2","block":"rd","pins":[{"name":"a","type":"input","net":"G"},{"name":"o","type":"output","net":"y"}]},
        {"label":"X3","block":"rd","pins":[{"name":"a","type":"input","net":"n"},{"name":"o","type":"output","net":"z"}]})",
     "Error: block top: pin a of X3 is on the net n, but port a of block rd is on the global net G, which the block "
     "reads itself; VHDL cannot join n to G through that port.\n"},
    {"AnInstanceOnANetOnlyRead", R"(,"m")",
     R"(,{"label":"X3","block":"rd","pins":[{"name":"a","type":"input","net":"m"},{"name":"o","type":"output","net":"z"}]})",
     "Error: block top: pin a of X3 is on the net m, but port a of block rd is on the global net G, which the block "
     "reads itself; VHDL cannot join m to G through that port.\n"},
    {"AnotherInstanceOnATopInput", "",
     R"(,{"label":"X2","block":"rd","pins":[{"name":"a","type":"input","net":"G"},{"name":"o","type":"output","net":"y"}]},
        {"label":"X3","block":"rd","pins":[{"name":"a","type":"input","net":"b"},{"name":"o","type":"output","net":"z"}]})",
     "Error: block top: pin a of X3 is on the net b, but port a of block rd is on the global net G"},
    {"AnotherInstanceThroughAMiddleBlock", R"(,"n")",
     std::string(kDrivenN) + R"(,{"label":"X2","block":"rd","pins":[{"name":"a","type":"input","net":"G"},{"name":"o","type":"output","net":"y"}]},
        {"label":"X4","block":"mid","pins":[{"name":"g","type":"input","net":"n"},{"name":"o","type":"output","net":"z"}]})",
     "Error: block top: pin g of X4 is on the net n, but port a of block rd is on the global net G"},
    {"InstancesInTwoParents", R"(,"n")",
     std::string(kDrivenN) + R"(,{"label":"X2","block":"mg","pins":[{"name":"o","type":"output","net":"y"}]},
        {"label":"X3","block":"rd","pins":[{"name":"a","type":"input","net":"n"},{"name":"o","type":"output","net":"z"}]})",
     "Error: block top: pin a of X3 is on the net n, but port a of block rd is on the global net G"},
    {"ABusBitOnADrivenNet", R"(,"n")",
     std::string(kDrivenN) + R"(,{"label":"X5","block":"rdb","pins":[{"name":"A[1:0]","type":"input","nets":["G","b"]},{"name":"o","type":"output","net":"y"}]},
        {"label":"X6","block":"rdb","pins":[{"name":"A[1:0]","type":"input","nets":["n","b"]},{"name":"o","type":"output","net":"z"}]})",
     "Error: block top: pin A[1:0] of X6 is on the net n, but port A[1] of block rdb is on the global net G, which the "
     "block reads itself; VHDL cannot join n to G through that port.\n"},
};
INSTANTIATE_TEST_SUITE_P(Rows, GlobalInputsJoinedElsewhere, ::testing::ValuesIn(kGlobalInputRows),
                         [](const ::testing::TestParamInfo<GlobalInputRow>& info) { return info.param.name; });

class GateRows : public testing::GateDesigns, public ::testing::WithParamInterface<GateRow> {};

TEST_P(GateRows, SimulateAsTheEvaluatorSays) {
  const GateRow& row = GetParam();
  gatedesign::Design design;
  design.json = row.design;
  design.top = "top";
  const gatedesign::Evaluation ports = gatedesign::Evaluate(design.json, design.top, {});
  ASSERT_EQ(ports.error, "");
  design.inputs = ports.inputs;
  design.outputs = ports.outputs;
  design.vectors = gatedesign::AllVectors(design.inputs.size());
  const gatedesign::Evaluation evaluation = gatedesign::Evaluate(design.json, design.top, design.vectors);
  ASSERT_EQ(evaluation.results, row.expected);
  for (const std::vector<std::string>& printed : NetlistAndSimulate(design)) EXPECT_EQ(printed, row.expected);
  EXPECT_NE(netlisterMessages.find(row.warning), std::string::npos) << netlisterMessages;
  // A message names what the design names, never a name the tables keep apart with marks of their own.
  EXPECT_EQ(netlisterMessages.find_first_of("\x01\x02\x03\x04\x05"), std::string::npos) << netlisterMessages;
}

INSTANTIATE_TEST_SUITE_P(Shapes, GateRows, ::testing::ValuesIn(kGateRows),
                         [](const ::testing::TestParamInfo<GateRow>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace vhdlams
