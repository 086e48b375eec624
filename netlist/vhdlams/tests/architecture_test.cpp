// Architectures: the block's nets and buses completed, buffer signals for
// ports read inside their block, alias chains, the declarations, the
// component declarations with their configuration specifications, mapped
// generics and the concurrent assignments.
#include <gtest/gtest.h>

#include "design_fixture.h"
#include "testkit/test_files.h"

namespace vhdlams {
namespace {

namespace fs = std::filesystem;

// Three small blocks are loaded from JSON, and a test has one of them written as an entity and
// then an architecture, so that the text can be compared with a golden file. The two writers are
// called directly, without the block writer that empties the net table afterwards, so a test can
// still look into blockNets for the ranges, values and types behind the text. The alias cycle test
// writes no block: it puts records into blockNets by hand and calls the resolver alone. Messages
// go to stderr, which is captured around the calls and compared as well.
const char kDesign[] = R"json({"blocks": [
  {"name": "nets",
   "nets": ["A0", "A1", "A2", "A3", "Bx", "A4", "A5", "A6", "A7", "D1", "D0", "D[2]", "X", "PLAIN",
            {"label": "GND", "global": true}],
   "buses": [{"label": "A[0:3],B", "nets": ["A0", "A1", "A2", "A3", "Bx"],
              "attributes": {"VHDL Def Value": "0000"}},
             {"label": "A[4:7]", "nets": ["A4", "A5", "A6", "A7"]},
             {"label": "D[1:0]", "nets": ["D1", "D0"],
              "attributes": {"$$NotCommonProperty_VHDL Resolution Function": "wired_or"}}]},
  {"name": "buffers",
   "nets": ["Q", "IO", "E", "Q_buffer", "D7", "D6", "D5", "D4", "D3", "D2", "D1", "D0", "V"],
   "buses": [{"label": "D[7:0]", "nets": ["D7", "D6", "D5", "D4", "D3", "D2", "D1", "D0"]}],
   "ports": [{"name": "Q", "type": "output"}, {"name": "IO", "type": "bidirectional"}, {"name": "E", "type": "output"},
             {"name": "D[7:0]", "type": "output"}, {"name": "V", "type": "output"}],
   "components": [
     {"label": "Q", "name": "port", "type": "port", "port": "Q", "attributes": {"VHDL Def Value": "'1'"},
      "pins": [{"name": "Q", "type": "output", "net": "Q"}]},
     {"label": "IO", "name": "port", "type": "port", "port": "IO", "pins": [{"name": "IO", "type": "bidirectional", "net": "IO"}]},
     {"label": "E", "name": "port", "type": "port", "port": "E", "pins": [{"name": "E", "type": "output", "net": "E"}]},
     {"label": "D[7:0]", "name": "port", "type": "port", "port": "D[7:0]",
      "pins": [{"name": "D[7:0]", "type": "output", "bus": "D[7:0]"}]},
     {"label": "V", "name": "port", "type": "port", "port": "V", "attributes": {"VHDL Type": "std_logic_vector"},
      "pins": [{"name": "V", "type": "output", "net": "V"}]},
     {"label": "U2", "name": "h.1", "attributes": {"VHDL Model": "h"},
      "pins": [{"name": "a", "net": "E"}, {"name": "y", "type": "output", "net": "D3"}, {"name": "z", "type": "output", "net": "V"},
               {"name": "q", "type": "output", "net": "Q"}]},
     {"label": "U1", "name": "g.1", "attributes": {"VHDL Model": "g"},
      "pins": [{"name": "a", "type": "input", "net": "Q"}, {"name": "b", "type": "input", "net": "IO"},
               {"name": "c", "type": "output", "net": "IO"}, {"name": "d", "type": "input", "net": "D3"},
               {"name": "e", "type": "input", "net": "V"}, {"name": "f", "type": "input", "net": "Q_buffer"}]}
   ]},
  {"name": "aliases",
   "nets": ["A", "B", "C", "P"],
   "ports": [{"name": "P", "type": "output"}],
   "components": [
     {"label": "P", "name": "port", "type": "port", "port": "P", "pins": [{"name": "P", "type": "output", "net": "P"}]},
     {"label": "S1", "name": "short.1", "attributes": {"EXCLUDE": "SHUNT"},
      "pins": [{"name": "1", "type": "bidirectional", "net": "C"}, {"name": "2", "type": "bidirectional", "net": "B"}]},
     {"label": "S2", "name": "short.1", "attributes": {"EXCLUDE": "SHUNT"},
      "pins": [{"name": "1", "type": "bidirectional", "net": "B"}, {"name": "2", "type": "bidirectional", "net": "A"}]},
     {"label": "U1", "name": "g.1", "attributes": {"VHDL Model": "g"},
      "pins": [{"name": "a", "type": "input", "net": "A"}, {"name": "b", "type": "input", "net": "B"},
               {"name": "c", "type": "output", "net": "C"}, {"name": "p", "type": "output", "net": "P"}]}
   ]}
]})json";

class Architectures : public testing::DesignFixture {
 protected:
  void SetUp() override {
    Load(kDesign);
    // The design-wide global is entered by hand, before any block is written. X is also an
    // ordinary net of the block "nets", and the alias G of the last test ends at it.
    netdata global("X");
    gen.globalNets.Add(global);
  }
  // The entity and the architecture of a block, as the block writer writes them.
  std::string Write(const char* block, bool* written = nullptr) {
    ::testing::internal::CaptureStderr();
    // The entity comes first, as in WriteBlock, where a refused entity stops the architecture from
    // being written. This is EXPECT and not ASSERT because a fatal assertion can only stand in a
    // function that returns void.
    EXPECT_TRUE(gen.WriteEntity(Block(block)));
    const bool ok = gen.WriteArchitecture(Block(block));
    if (written) *written = ok;
    // The capture began before the entity, so this holds the messages of both writers.
    printed = ::testing::internal::GetCapturedStderr();
    return text.str();
  }
  static fs::path Golden(const std::string& name) { return fs::path(SKEDRA_TEST_DATA) / "architecture" / name; }
  std::string printed;
};

TEST_F(Architectures, BusesAndNetsOfABlockWithoutComponents) {
  testkit::ExpectMatchesGolden(Write("nets"), Golden("nets.vhd"));
  // A bus is kept under its base name with empty brackets. The labels A[0:3],B and A[4:7] share
  // the base A, so one record covers both ranges, 0 to 3 and 4 to 7, and keeps the default value
  // given on the first.
  const netdata* a = gen.blockNets.FindKey("A[]");
  ASSERT_NE(a, nullptr);
  EXPECT_EQ(a->rangeText, "(0 to 7)");
  EXPECT_EQ(a->value, "0000");
  // The bus itself is only D[1:0]; the single net D[2] widens the declaration to three bits.
  EXPECT_EQ(gen.blockNets.FindKey("D[]")->rangeText, "(2 downto 0)");
  // The attribute is found although its name carries the $$NotCommonProperty_ prefix.
  EXPECT_EQ(gen.blockNets.FindKey("D[]")->resolution, "wired_or");
  // None of these gets a record of its own: A0 is a bit of A, Bx is the fifth member and falls on
  // the B of the label A[0:3],B, and GND is global in this block.
  for (const char* none : {"A0", "Bx", "GND"}) EXPECT_EQ(gen.blockNets.FindKey(none), nullptr) << none;
  // X is global in another block, not in this one: a net of its own here.
  EXPECT_NE(gen.blockNets.FindKey("X"), nullptr);
}

// Here an output is also read: U1 takes Q, V and bit D3 of the bus port, which U2 drives. The net
// Q_buffer is there so that a name is already in use when the signal for Q is named.
TEST_F(Architectures, BufferSignalsOfPortsReadInsideTheBlock) {
  testkit::ExpectMatchesGolden(Write("buffers"), Golden("buffers.vhd"));
  // The key joins component name, part number, model, file and library with commas. These
  // components have no part number and no file, which leaves two empty fields; the value is the
  // declared component name.
  EXPECT_EQ(gen.blockComponentDecls.at("buffers"), (StringMap{{"g.1,,g,,work", "g"}, {"h.1,,h,,work", "h"}}));
  EXPECT_TRUE(gen.portBuffers.empty());
}

// S1 and S2 are excluded two-pin shunts. S1 joins C to B and S2 joins B to A, so three net names
// stand for one signal.
TEST_F(Architectures, AnAliasChainIsDeclaredAfterTheSignals) {
  testkit::ExpectMatchesGolden(Write("aliases"), Golden("aliases.vhd"));
  EXPECT_EQ(printed, "");
}

TEST_F(Architectures, AliasChainsEndAtACycleOrAnUnknownName) {
  const auto alias = [this](const char* name, const char* of) {
    netdata record(name);
    record.kind = kAlias;
    record.value = of;
    gen.blockNets.Add(record);
  };
  alias("M", "N");
  alias("N", "M");
  alias("K", "M");
  alias("U", "NOWHERE");
  alias("W", "U");
  alias("G", "X");  // a global net
  ::testing::internal::CaptureStderr();
  gen.ResolveAliasChains();
  // Exactly one message is expected, although both U and W end at NOWHERE. G prints nothing,
  // because X is found among the global nets.
  EXPECT_EQ(::testing::internal::GetCapturedStderr(),
            "Error: Unable to find net NOWHERE in the local symbol table\n");
  // M and N name each other. The cycle is cut at M, which becomes a plain signal with no target,
  // so N and K can stay aliases of it. An alias with an unknown target is reported but keeps its
  // kind and value.
  const struct {
    const char* name;
    NetKind kind;
    const char* value;
  } rows[] = {{"M", kSignal, ""}, {"N", kAlias, "M"}, {"K", kAlias, "M"}, {"U", kAlias, "NOWHERE"},
              {"W", kAlias, "U"}, {"G", kAlias, "X"}};
  for (const auto& row : rows) {
    const netdata* record = gen.blockNets.FindKey(row.name);
    ASSERT_NE(record, nullptr) << row.name;
    EXPECT_EQ(record->kind, row.kind) << row.name;
    EXPECT_EQ(record->value, row.value) << row.name;
  }
}

}  // namespace
}  // namespace vhdlams
