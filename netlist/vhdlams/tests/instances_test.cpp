// Component instances and their port maps: associations bit by bit, slices
// of nets, buffers, unconnected bits, the copies of an Array Component on a
// bus, excluded components, read-output buffers and width errors.
#include <gtest/gtest.h>

#include <filesystem>

#include "design_fixture.h"
#include "testkit/test_files.h"

namespace vhdlams {
namespace {

// Writes component instances with their port maps and compares the text, the messages on stderr
// and the returned result. Instances are first collected from a block and then written, and the
// writer takes the name for open bits and the buffer names from fields of gen, which the first
// fixture fills by hand. Its designs cover pins without nets, buses, array copies and widths that
// do not match. A second fixture at the end adds component declarations and checks that block
// instances are connected by pin name.
const char kDesign[] = R"json({"blocks": [
  {"name": "top",
   "nets": ["s1", "P", "D7", "D6", "D5", "D4", "D3", "D2", "D1", "D0", "Q[0]", "Q[1]", "Q[2]", "Q[3]",
            "B0", "B1", "B2", "B3", "B4", "B5", "B6", "B7", "int_q", "q"],
   "buses": [{"label": "D[7:0]", "nets": ["D7", "D6", "D5", "D4", "D3", "D2", "D1", "D0"]},
             {"label": "B[0:7]", "nets": ["B0", "B1", "B2", "B3", "B4", "B5", "B6", "B7"]}],
   "components": [
     {"label": "U1", "name": "g.1", "pins": [{"name": "b", "type": "input", "net": "P"}, {"name": "a", "type": "input", "net": "s1"},
                                             {"name": "c", "type": "input"}]},
     {"label": "U2", "name": "w.1", "pins": [{"name": "d(3 downto 0)", "type": "input", "nets": ["D7", "D6", "D5", "D4"]}]},
     {"label": "U3", "name": "r.1", "pins": [{"name": "q[3:0]", "type": "output", "nets": ["Q[0]", "Q[1]", "Q[2]", "Q[3]"]},
                                             {"name": "p[3:0]", "type": "output", "nets": ["Q[3]", "Q[2]", "Q[1]", "Q[0]"]},
                                             {"name": "v[1:0]", "type": "input"}]},
     {"label": "U4", "name": "nopins.1", "attributes": {"$$NotCommonProperty_VHDL_COMMENT": "no pins"}},
     {"label": "A1", "name": "cell.1", "attributes": {"Array Component": "5"},
      "pins": [{"name": "x[1:0]", "type": "input", "bus": "B[0:7]"}]},
     {"label": "A2", "name": "cell.1", "attributes": {"Array Component": "3", "$$NotCommonProperty_VHDL_COMMENT": "copy"}},
     {"label": "E1", "name": "g.1", "attributes": {"EXCLUDE": "YES"}, "pins": [{"name": "a", "type": "input", "net": "s1"}]},
     {"label": "$VHDBUFF1", "name": "_VHDL_READOUTPUT_BUFFER_.1",
      "pins": [{"name": "i", "type": "input", "net": "int_q"}, {"name": "o", "type": "output", "net": "q"}]}
   ]},
  {"name": "narrow",
   "nets": ["N2", "N1", "N0"],
   "buses": [{"label": "N[2:0]", "nets": ["N2", "N1", "N0"]}],
   "components": [
     {"label": "W1", "name": "wide.1", "attributes": {"Array Component": "2"},
      "pins": [{"name": "w[3:0]", "type": "input", "bus": "N[2:0]"}]},
     {"label": "W2", "name": "wide.1", "pins": [{"name": "a", "type": "input", "net": "N0"}]}
   ]},
  {"name": "meet",
   "nets": ["N2", "N1", "N0", "M1", "M0"],
   "buses": [{"label": "N[2:0]", "nets": ["N2", "N1", "N0"]}],
   "components": [
     {"label": "W1", "name": "wide.1", "pins": [{"name": "w[3:0]", "type": "input", "bus": "N[2:0]"},
                                               {"name": "v[1:0]", "type": "output", "nets": ["M1", "M0", "N2"]},
                                               {"name": "s", "type": "input", "nets": ["M1", "M0"]}]}
   ]}
]})json";

class Instances : public testing::DesignFixture {
 protected:
  // Sets by hand what the tests need in gen before instances are written: a name for unconnected
  // bits and a buffer for net P, which pin b of U1 is on. WritePortClause fills the same two maps
  // for real ports.
  void SetUp() override {
    Load(kDesign);
    gen.openSignal = "Leftstd_logic";
    gen.portBuffers["P"] = "P_buffer";
    gen.portBuffersLegal["P"] = "P_buffer";
  }
  // Collects the block's instances before writing them, the order the other fixture's test follows
  // too. The capture starts after collecting, so printed holds the messages of WriteInstances
  // alone, and the result is returned for the test to judge.
  bool Write(const char* block) {
    gen.CollectInstancesAndShunts(Block(block));
    ::testing::internal::CaptureStderr();
    const bool written = gen.WriteInstances(Block(block));
    printed = ::testing::internal::GetCapturedStderr();
    return written;
  }
  // Replaced by each call of Write.
  std::string printed;
};

// The block mixes pins listed out of name order, an open pin, nets running up and down, a
// component without pins, array copies, an excluded component and a buffer. Five copies of the
// two-bit pin x ask for ten bits of the eight-bit bus B[0:7], and this must pass without a
// message.
TEST_F(Instances, PortMapsOfEveryKindOfPin) {
  EXPECT_TRUE(Write("top"));
  EXPECT_EQ(printed, "");
  testkit::ExpectMatchesGolden(text.str(), std::filesystem::path(SKEDRA_TEST_DATA) / "architecture" / "instances.vhd");
}

// W1 is an Array Component, and its four-bit pin w on the three nets of N[2:0] is an error, not a
// warning as for the plain instance in the next test.
TEST_F(Instances, AWidthErrorStopsTheBlock) {
  EXPECT_FALSE(Write("narrow"));
  EXPECT_EQ(printed, "Error: The widths of formal port w[3:0] = 4 and actual port N[2:0] = 3 do not match on component W1.\n");
  // The head of the first copy, W1_0, is already in the stream when the error is found. No port
  // map follows, and W2 is not written although its own pin would fit.
  EXPECT_EQ(text.str(), "W1_0 : wide");
}

// A pin on fewer or more nets than it has bits meets them from the last
// bit, and says so: the first bits are open, the first nets left out.
TEST_F(Instances, PinsOfOtherWidthsThanTheirNetsMeetThemFromTheLastBit) {
  // A mismatch on a plain instance only warns, so the call succeeds. For w[3:0] on N2, N1, N0 the
  // pairing from the end gives w(0) N0, w(1) N1 and w(2) N2, leaving w(3) open. For v[1:0] on M1,
  // M0, N2 it gives v(0) N2 and v(1) M0, and M1 is left out.
  EXPECT_TRUE(Write("meet"));
  EXPECT_EQ(printed,
            "Warning: pin w[3:0] of instance \\W1 has 3 nets for the 4 bits of its port; they meet from the last bit: "
            "the port's first bit is not connected.\n"
            "Warning: pin v[1:0] of instance \\W1 has 3 nets for the 2 bits of its port; they meet from the last bit: "
            "the pin's first net is left out.\n"
            "Warning: pin s of instance \\W1 has 2 nets for the 1 bit of its port; they meet from the last bit: "
            "the pin's first net is left out.\n");
  // The pins come out in the order s, v, w, the reverse of their listing, with bits counted up
  // from 0. Nets of the bus are written as elements such as N(2), while M0, which is in no bus,
  // keeps its own name. The open bit w(3) gets the openSignal set in SetUp.
  EXPECT_EQ(text.str(),
            "W1 : wide\n   port map ( s => M0,\n             v(0) => N(2),\n             v(1) => M0,\n"
            "             w(0) => N(0),\n             w(1) => N(1),\n             w(2) => N(2),\n"
            "             w(3) => Leftstd_logic );\n\n");
}

// The slice follows the order of the nets, not the range in the pin's name: q[3:0] on Q[0] to Q[3]
// gives Q[0:3], and p[3:0] on the same nets reversed gives Q[3:0]. Nothing is collected or written
// first, as the loaded design is enough.
TEST_F(Instances, SliceNamesOfPinsOnSeveralNets) {
  EXPECT_EQ(gen.PinSliceName(Pin("top", "U3", "q[3:0]")), "Q[0:3]");
  EXPECT_EQ(gen.PinSliceName(Pin("top", "U3", "p[3:0]")), "Q[3:0]");
  // The nets are named D7 to D4 without brackets, yet they are joined into one slice of their bus
  // D[7:0].
  EXPECT_EQ(gen.PinSliceName(Pin("top", "U2", "d(3 downto 0)")), "D[7:4]");
  EXPECT_EQ(gen.PinSliceName(Pin("top", "U1", "a")), "s1");
  // Pin c has no net, and the answer is an empty string, not the name for open bits.
  EXPECT_EQ(gen.PinSliceName(Pin("top", "U1", "c")), "");
}

}  // namespace
}  // namespace vhdlams

namespace vhdlams {
namespace {

// Block instances are connected by pin name, whatever order their pins are
// listed in: the declaration follows the block's ports, the port maps name
// each formal.
const char kPinOrders[] = R"json({"blocks": [
  {"name": "top",
   "nets": ["IN", "MID", "OUT", "N1", "N2", "N3"],
   "components": [
     {"label": "U1", "name": "half.1", "block": "half",
      "pins": [{"name": "A", "type": "input", "net": "IN"}, {"name": "Y", "type": "output", "net": "MID"}]},
     {"label": "U2", "name": "half.1", "block": "half",
      "pins": [{"name": "Y", "type": "output", "net": "OUT"}, {"name": "A", "type": "input", "net": "MID"}]},
     {"label": "T1", "name": "tri.1", "block": "tri",
      "pins": [{"name": "A", "type": "input", "net": "N1"}, {"name": "B", "type": "input", "net": "N2"},
               {"name": "C", "type": "output", "net": "N3"}]},
     {"label": "T2", "name": "tri.1", "block": "tri",
      "pins": [{"name": "B", "type": "input", "net": "N1"}, {"name": "C", "type": "output", "net": "N2"},
               {"name": "A", "type": "input", "net": "N3"}]},
     {"label": "T3", "name": "tri.1", "block": "tri",
      "pins": [{"name": "C", "type": "output", "net": "N1"}, {"name": "A", "type": "input", "net": "N2"},
               {"name": "B", "type": "input", "net": "N3"}]}]},
  {"name": "half", "nets": ["A", "Y"],
   "ports": [{"name": "A", "type": "input"}, {"name": "Y", "type": "output"}]},
  {"name": "tri", "nets": ["C", "A", "B"],
   "ports": [{"name": "C", "type": "output"}, {"name": "A", "type": "input"}, {"name": "B", "type": "input"}]}
]})json";

// Has no SetUp, so a test must load its design itself. No name for open bits is set either, and
// none is needed while every pin in the design has a net.
class PinOrders : public testing::DesignFixture {};

// Matching by position would go wrong here. The block tri lists its ports as C, A, B, while T1
// lists its pins as A, B, C on N1, N2, N3, so C would get N1 instead of N3.
TEST_F(PinOrders, BlockInstancesAreConnectedByPinName) {
  Load(kPinOrders);
  gen.CollectInstancesAndShunts(Block("top"));
  // Relies on the collecting step above, as the instances do, and writes to the same stream, so
  // declarations and instances are searched in one text.
  gen.WriteComponentDeclarations(Block("top"));
  ASSERT_TRUE(gen.WriteInstances(Block("top")));
  const std::string written = text.str();
  // Each fragment is looked up on its own, so their order in the output is not checked. The nets
  // IN and OUT are reserved words in VHDL and must appear as extended identifiers between
  // backslashes, whereas MID stays plain. The declaration of tri begins with C, as the block does,
  // but its port maps run A, B, C.
  for (const char* expected : {
           "   component half\n      port( signal A : IN std_logic;\n            signal Y : OUT std_logic );\n",
           "   component tri\n      port( signal C : OUT std_logic;\n            signal A : IN std_logic;\n"
           "            signal B : IN std_logic );\n",
           "U1 : half\n   port map ( A => \\IN\\,\n             Y => MID );\n",
           "U2 : half\n   port map ( A => MID,\n             Y => \\OUT\\ );\n",
           "T1 : tri\n   port map ( A => N1,\n             B => N2,\n             C => N3 );\n",
           "T2 : tri\n   port map ( A => N3,\n             B => N1,\n             C => N2 );\n",
           "T3 : tri\n   port map ( A => N2,\n             B => N3,\n             C => N1 );\n"})
    EXPECT_NE(written.find(expected), std::string::npos) << expected << "\nin:\n" << written;
}

}  // namespace
}  // namespace vhdlams
