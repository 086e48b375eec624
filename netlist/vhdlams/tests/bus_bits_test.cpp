// The bits of bus members, through the whole program: a ripple adder of
// NAND gates on buses whose member nets are named unlike their buses,
// simulated for every input in GHDL (and, written by verinet, in Icarus
// Verilog); and a table of bus shapes whose member bits both netlisters
// must give alike.
#include <gtest/gtest.h>

#include <map>
#include <regex>
#include <string>
#include <vector>

#include "../../verilog/hdl/tests/verilog_tools.h"
#include "kelmar/Kelmar.h"
#include "project_run.h"
#include "testkit/judges.h"

namespace vhdlams {
namespace {

using Kelmar::PT_INPUT;
using Kelmar::PT_OUTPUT;

// Designs are built in code, written to a project folder and run through the real netlister
// programs, and what comes out is judged in two ways. The adder is compiled together with a
// hand-written NAND gate and a bench that counts wrong sums, so a swapped or shifted bus bit shows
// up as bad arithmetic. The bus shapes need no simulator: each member net sits on its own numbered
// buffer, and a regular expression reads the bit back from the text. Both netlisters are held to
// the same expected bits.
constexpr const char* kNandVhdl = R"(library ieee;
use ieee.std_logic_1164.all;
entity nand2 is
   port( signal A : IN std_logic;
         signal B : IN std_logic;
         signal Y : OUT std_logic );
end entity nand2;
architecture rtl of nand2 is
begin
   Y <= A nand B;
end architecture rtl;
)";

// The same gate for the Verilog run. Its port names must match the pins A, B and Y that the design
// gives each gate.
constexpr const char* kNandVerilog = "module nand2(A, B, Y);\n  input A, B;\n  output Y;\n  assign Y = ~(A & B);\nendmodule\n";

// Every input of the adder, the sums that come out wrong counted.
constexpr const char* kAdderBench = R"(library ieee;
use ieee.std_logic_1164.all;
use ieee.numeric_std.all;
entity bench is
end entity bench;
architecture sim of bench is
   signal A, B : std_logic_vector(3 downto 0);
   signal S : std_logic_vector(4 downto 1);
   signal CI, CO : std_logic;
begin
   dut : entity work.adder4(arch_adder4) port map ( A => A, B => B, CI => CI, S => S, CO => CO );
   process
      variable wrong : natural := 0;
      variable sum : unsigned(4 downto 0);
   begin
      for i in 0 to 511 loop
         A <= std_logic_vector(to_unsigned(i mod 16, 4));
         B <= std_logic_vector(to_unsigned((i / 16) mod 16, 4));
         if i >= 256 then CI <= '1'; else CI <= '0'; end if;
         wait for 10 ns;
         sum := to_unsigned(i mod 16 + (i / 16) mod 16 + i / 256, 5);
         if S /= std_logic_vector(sum(3 downto 0)) or CO /= sum(4) then
            wrong := wrong + 1;
         end if;
      end loop;
      report "wrong sums: " & integer'image(wrong);
      wait;
   end process;
end architecture sim;
)";

// The 512 steps are 16 x 16 x 2 inputs: i = 291 gives A = 3, B = 2 and CI = 1, so {CO, S} must be
// 6. The five-bit left side also widens the addition, so the carry is not lost. The !== operator
// compares x and z literally, so an undriven output counts as wrong.
constexpr const char* kAdderBenchVerilog = R"(module bench;
  reg [3:0] A, B;
  reg CI;
  wire [4:1] S;
  wire CO;
  integer i, wrong;
  adder4 dut(.A(A), .B(B), .CI(CI), .S(S), .CO(CO));
  initial begin
    wrong = 0;
    for (i = 0; i < 512; i = i + 1) begin
      A = i % 16; B = (i / 16) % 16; CI = i / 256;
      #10;
      if ({CO, S} !== A + B + CI) wrong = wrong + 1;
    end
    $display("wrong sums: %0d", wrong);
  end
endmodule
)";

// One gate serves both netlisters: the VHDL model names library, entity and architecture as in
// kNandVhdl, the Verilog model names the module. The component is returned so that pins can be
// chained on.
Kelmar::DesignBuilder::Comp& Nand(Kelmar::DesignBuilder::Comp& comp) {
  return comp.Attr("Simulation Model", "VHDL").Attr("VHDL Model", "work.nand2(rtl)").Attr("Verilog Model", "nand2");
}

// A full adder of nine NAND gates, and four of them in a ripple adder whose
// buses A[3:0], B[3:0] and S[4:1] have the member nets a3..a0, b3..b0 and
// s3..s0 (the sum's bit k is s<k>, the port's bit k+1).
std::string AdderDesign() {
  Kelmar::DesignBuilder design;
  auto adder = design.AddBlock("adder4");
  for (const char* bus : {"a", "b", "s"})
    for (int bit = 3; bit >= 0; --bit) adder.Net(bus + std::to_string(bit));
  for (const char* net : {"CI", "CO", "c1", "c2", "c3"}) adder.Net(net);
  adder.Bus("A[3:0]", {"a3", "a2", "a1", "a0"}).Bus("B[3:0]", {"b3", "b2", "b1", "b0"});
  adder.Bus("S[4:1]", {"s3", "s2", "s1", "s0"});
  adder.BusPort("A[3:0]", PT_INPUT, "A[3:0]").BusPort("B[3:0]", PT_INPUT, "B[3:0]");
  adder.Port("CI", PT_INPUT, "CI").BusPort("S[4:1]", PT_OUTPUT, "S[4:1]").Port("CO", PT_OUTPUT, "CO");
  // Adder k takes carries[k] and drives carries[k + 1], hence five names for four adders: the
  // first takes the port CI, the last drives the port CO.
  const std::string carries[] = {"CI", "c1", "c2", "c3", "CO"};
  for (int bit = 0; bit < 4; ++bit) {
    const std::string k = std::to_string(bit);
    // The pins are tied to member nets and never to a bus bit, so the netlister has to work out
    // the bit itself: FA0 drives s0, which is S(1) at the port.
    adder.AddInstance("FA" + k, "fa")
        .Pin("A", "a" + k, PT_INPUT)
        .Pin("B", "b" + k, PT_INPUT)
        .Pin("CI", carries[bit], PT_INPUT)
        .Pin("S", "s" + k, PT_OUTPUT)
        .Pin("CO", carries[bit + 1], PT_OUTPUT);
  }
  auto fa = design.AddBlock("fa");
  for (const char* net : {"A", "B", "CI", "S", "CO", "n1", "n2", "n3", "x", "n4", "n5", "n6"}) fa.Net(net);
  fa.Port("A", PT_INPUT, "A").Port("B", PT_INPUT, "B").Port("CI", PT_INPUT, "CI");
  fa.Port("S", PT_OUTPUT, "S").Port("CO", PT_OUTPUT, "CO");
  // Each row is label, input A, input B, output Y. U1 to U4 make x = A xor B, U5 to U8 make S = x
  // xor CI, and U9 makes the carry. With A = 1, B = 0, CI = 1: n1 = 1, n2 = 0, n3 = 1, x = 1, n4 =
  // 0, n5 = n6 = 1, so S = 0 and CO = 1.
  const char* gates[][4] = {{"U1", "A", "B", "n1"},   {"U2", "A", "n1", "n2"},  {"U3", "B", "n1", "n3"},
                            {"U4", "n2", "n3", "x"},  {"U5", "x", "CI", "n4"},  {"U6", "x", "n4", "n5"},
                            {"U7", "CI", "n4", "n6"}, {"U8", "n5", "n6", "S"},  {"U9", "n4", "n1", "CO"}};
  for (const auto& gate : gates) {
    auto nand = fa.AddComp(gate[0], "nand2.1");
    Nand(nand).Pin("A", gate[1], PT_INPUT).Pin("B", gate[2], PT_INPUT).Pin("Y", gate[3], PT_OUTPUT);
  }
  return design.ToJson();
}

class BusBits : public testing::ProjectRun {};

TEST_F(BusBits, RippleAdderAddsEveryInputInGhdl) {
  WriteDesign(AdderDesign());
  const testkit::ProgramRun run = Netlister({"adder4"});
  ASSERT_EQ(run.exitCode, 0) << run.err;
  // The whole of stderr is compared, so a single warning beside the success line fails the test.
  ASSERT_EQ(run.err, "VHDL-AMS netlisting succeeded.\n");
  // The skip comes after the netlister's own checks, which therefore still run on a machine
  // without GHDL.
  SKEDRA_SKIP_WITHOUT_JUDGE("ghdl");
  const std::string where = "genhdl/adder4";
  testkit::WriteWholeFile(folder / where / "nand2_model.vhd", kNandVhdl);
  testkit::WriteWholeFile(folder / where / "bench.vhd", kAdderBench);
  // GHDL analyses files in the order given, and a unit has to be known before another one uses it:
  // the gate, then the full adder, the adder, its configuration and last the bench.
  ASSERT_EQ(Ghdl({"-a", "nand2_model.vhd", "fa.vhd", "adder4.vhd", "adder4_cfg.vhd", "bench.vhd"}, where), "");
  ASSERT_EQ(Ghdl({"-e", "bench"}, where), "");
  const testkit::ProgramRun sim = testkit::RunProgram({"ghdl", "-r", "--workdir=.", "bench"}, folder / where);
  // The text must be present, so a simulation that dies before its report fails too. Searching for
  // the leading 0 is enough, as a count such as 10 is printed without padding and does not match.
  EXPECT_NE(sim.out.find("wrong sums: 0"), std::string::npos) << sim.out << sim.err;
}

TEST_F(BusBits, RippleAdderAddsEveryInputWrittenByVerinet) {
  WriteDesign(AdderDesign());
  const testkit::ProgramRun run = Verinet({});
  ASSERT_EQ(run.exitCode, 0) << run.out << run.err;
  SKEDRA_SKIP_WITHOUT_JUDGE("iverilog");
  testkit::WriteWholeFile(folder / "nand2.v", kNandVerilog);
  testkit::WriteWholeFile(folder / "bench.v", kAdderBenchVerilog);
  // Unlike the VHDL run, with a file for each block, the netlist is one file holding both blocks.
  ASSERT_EQ(CompileWithIcarus({"genhdl/database.v", "nand2.v", "bench.v"}, folder, "bench", "sim.vvp"), "");
  const testkit::ProgramRun sim = testkit::RunProgram({"vvp", "-n", "sim.vvp"}, folder);
  EXPECT_NE(sim.out.find("wrong sums: 0"), std::string::npos) << sim.out << sim.err;
}

// One bus of a block, each member net on the pin of a buffer of its own
// (U0 on the first member, U1 on the second, ...), and the bit each must get.
struct BusShape {
  // This becomes part of the test's name, so it must be unique and made of letters and digits.
  const char* name;
  const char* label;
  // In bus order: the first member belongs to the left end of the label.
  std::vector<std::string> members;
  // Handed to the bus in every row, but it moves the bits only where skd is set.
  int offset;
  bool skd;  // a block whose bus members carry the bus's bit offset
  const char* base;
  // Runs parallel to members, one expected bit for each.
  std::vector<int> bits;
};

class BusShapes : public testing::ProjectRun, public ::testing::WithParamInterface<BusShape> {
 protected:
  void SetUp() override {
    // This override replaces the base fixture's set-up, so that has to be called explicitly.
    testing::ProjectRun::SetUp();
    const BusShape& shape = GetParam();
    Kelmar::DesignBuilder design;
    auto top = design.AddBlock("top");
    if (shape.skd) top.Type({Kelmar::BT_SCHEMATIC, Kelmar::BT_SKD});
    for (const std::string& member : shape.members) top.Net(member);
    top.Bus(shape.label, shape.members, shape.offset);
    for (std::size_t k = 0; k < shape.members.size(); ++k)
      top.AddComp("U" + std::to_string(k), "buf.1").Pin("A", shape.members[k], PT_INPUT);
    WriteDesign(design.ToJson());
  }
  // The bus name and bit each buffer's pin meets, from the text a netlister wrote.
  static std::vector<std::string> BitsOf(const std::string& text, const std::string& pattern, std::size_t count) {
    std::vector<std::string> bits;
    for (std::size_t k = 0; k < count; ++k) {
      std::smatch match;
      // The pattern must begin with what directly follows the label, which keeps U1 from matching
      // U10, and must capture the bus name and the bit as its two groups.
      const std::regex expression("\\bU" + std::to_string(k) + pattern);
      // A pin that is not found gives "none" and not a shorter list, so the other entries keep
      // their places in a failure message.
      bits.push_back(std::regex_search(text, match, expression) ? match[1].str() + ":" + match[2].str() : "none");
    }
    return bits;
  }
  std::vector<std::string> Expected() const {
    std::vector<std::string> bits;
    for (const int bit : GetParam().bits) bits.push_back(std::string(GetParam().base) + ":" + std::to_string(bit));
    return bits;
  }
};

TEST_P(BusShapes, BothNetlistersGiveEachMemberItsBit) {
  const std::size_t count = GetParam().members.size();
  const testkit::ProgramRun vhdl = Netlister({"top"});
  ASSERT_EQ(vhdl.exitCode, 0) << vhdl.err;
  EXPECT_EQ(BitsOf(Written("genhdl/top/top.vhd"), R"( : buf\s+port map \( A => (\w+)\((\d+)\))", count), Expected());
  const testkit::ProgramRun verilog = Verinet({});
  ASSERT_EQ(verilog.exitCode, 0) << verilog.out << verilog.err;
  EXPECT_EQ(BitsOf(Written("genhdl/database.v"), R"(\(\s+\.A\((\w+)\[(\d+)\]\))", count), Expected());
}

// The right end of the label is fixed and the members count away from it: three members under
// A[1:0] get 2, 1, 0 and two under A[3:0] get 1, 0. A single index is no range, so the member of
// Q[5] gets bit 0. In an SKD block the first member moves by the offset in the direction of the
// range: from 7 to 5 for D[7:4] with offset 2, from 2 to 3 for D[2:5] with offset 1.
const BusShape kBusShapes[] = {
    {"NoRange", "DATA", {"d1", "d0"}, 0, false, "DATA", {1, 0}},
    {"MembersNamedUnlikeTheBus", "S[4:1]", {"p", "q", "r", "t"}, 0, false, "S", {4, 3, 2, 1}},
    {"LowerCaseMembers", "A[3:0]", {"a3", "a2", "a1", "a0"}, 0, false, "A", {3, 2, 1, 0}},
    {"MembersOutOfNumberOrder", "A[3:0]", {"A0", "A1", "A2", "A3"}, 0, false, "A", {3, 2, 1, 0}},
    {"AscendingRange", "R[0:3]", {"r3", "r2", "r1", "r0"}, 0, false, "R", {0, 1, 2, 3}},
    {"TooManyMembers", "A[1:0]", {"x2", "x1", "x0"}, 0, false, "A", {2, 1, 0}},
    {"TooFewMembers", "A[3:0]", {"x1", "x0"}, 0, false, "A", {1, 0}},
    {"SingleIndex", "Q[5]", {"q"}, 0, false, "Q", {0}},
    {"OffsetInASchematicBlock", "D[7:4]", {"y3", "y2", "y1", "y0"}, 2, false, "D", {7, 6, 5, 4}},
    {"OffsetInAnSkdBlock", "D[7:4]", {"y3", "y2", "y1", "y0"}, 2, true, "D", {5, 4, 3, 2}},
    {"AscendingOffsetInAnSkdBlock", "D[2:5]", {"y3", "y2", "y1", "y0"}, 1, true, "D", {3, 4, 5, 6}},
};
INSTANTIATE_TEST_SUITE_P(Table, BusShapes, ::testing::ValuesIn(kBusShapes),
                         [](const ::testing::TestParamInfo<BusShape>& info) { return info.param.name; });

}  // namespace
}  // namespace vhdlams
