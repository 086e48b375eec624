// Nets, buses, ports and component pins of small fixture blocks, and the
// name-clash resolution of modules.
#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include <hdl/settings_file.h>
#include <verinet/extraction.h>
#include <verinet/name_clashes.h>
#include <verinet/project.h>
#include <verinet/run.h>

#include "verinet_fixture.h"

using namespace kelmar2hdl;

namespace {

std::string Text(const HDLNamePtr& name) { return name ? name->GetName() : "<none>"; }

// The names of a bus wire's members, "-" for an empty entry.
std::string Members(const CHDLWirePtr& bus) {
  // A comma goes before each entry once the text has content. An empty entry still takes its
  // place: n3, an empty one and n1 read "n3,-,n1", so the position of each bit stays visible in
  // the comparison.
  std::string text;
  for (const CHDLWirePtr& net : bus->GetBusMembers()) text += (text.empty() ? "" : ",") + (net ? Text(net->GetNameObject()) : "-");
  return text;
}

// Folds five fields into one string, so that one comparison covers bounds, width, kind and
// direction together. "7:0 w8 k2 desc" stands for d_first 7, d_second 0, d_width 8, d_kind 2 and
// d_descending set.
std::string Range(const SSignalName& s) {
  return std::to_string(s.d_first) + ":" + std::to_string(s.d_second) + " w" + std::to_string(s.d_width) + " k" +
         std::to_string(s.d_kind) + (s.d_descending ? " desc" : " asc");
}

class Extraction : public FreshRun {
 protected:
  // The base class sets up the run first and the factory goes in after it. Tests that reset the
  // run context in mid-test keep the same order and install the factory again before they open a
  // design.
  void SetUp() override {
    FreshRun::SetUp();
    InstallVerilogFactory();
  }
  // A design whose first block is `block` (the text of its JSON object).
  Kelmar::ContainerT<Kelmar::IBlock> Open(const std::string& block, const std::string& more = "") {
    // The comma is written only when `more` has text, since JSON allows none after the last array
    // element. `block` stands first in the array, which is why entry 0 of the block list is the
    // one returned.
    const std::string json = R"({"version": 1, "blocks": [)" + block + (more.empty() ? "" : "," + more) + "]}";
    // The check is a non-fatal EXPECT because googletest's ASSERT macros need a function returning
    // void. On failure the whole JSON text is printed.
    EXPECT_TRUE(design_.OpenText(json)) << json;
    Kelmar::ListT<Kelmar::BlockInfo> blocks;
    design_.Snapshot()->GetListBlocks(blocks);
    Kelmar::ContainerT<Kelmar::IBlock> first;
    design_.Snapshot()->GetBlock(blocks[0].GetIndex(), first);
    return first;
  }
  // The bus wires of a block after the module builder's steps.
  void BuildWires(const Kelmar::ContainerT<Kelmar::IBlock>& block, bool useBusSignals = false) {
    // Both kinds of wire are made before FillBusWires runs, as the members that Members() prints
    // are net wires placed in bus wires. Tests that look only at ports or at bus names can stop
    // after the first two calls.
    BuildBusWires(block);
    BuildNetWires(block, false);
    FillBusWires(block, useBusSignals);
  }
  // The search is by full label, range included, but the wire returned may be shared: "A[3:0]" and
  // "A[7:4]" can lead to one object. Comparing two results therefore tells whether two buses were
  // merged.
  CHDLWirePtr BusWire(const Kelmar::ContainerT<Kelmar::IBlock>& block, const std::string& label) {
    Kelmar::IteratorT<Kelmar::IBus> it;
    block->GetIterBuses(it);
    for (; it.IsValid(); ++it)
      if (GetBusLabel(*it) == label) return GetOrCreateBusWire(*it);
    // ADD_FAILURE marks the test as failed without leaving the function, so the caller then
    // receives null.
    ADD_FAILURE() << "no bus " << label;
    return nullptr;
  }
  // One object serves every Open call of a test. Tests that loop over rows, or open a second
  // design, load the new text into it.
  TestDesign design_;
};

// A bare JSON member without braces or a trailing comma, spliced in between the name and the
// buses. The net numbers mostly equal the bit numbers in the labels, so a member list shows at
// once whether the bits are in order.
const char* kEightNets = R"("nets": ["n0", "n1", "n2", "n3", "n4", "n5", "n6", "n7"])";

// The low half is listed first on purpose. A[3:0] brings bits 3 to 0 and A[7:4] bits 7 to 4; the
// shared wire spans 7:0, width 8, and n7 to n4 come first although their bus was listed second.
TEST_F(Extraction, BusesOfOneBaseNameShareAWireInBitOrder) {
  const auto block = Open(std::string(R"({"name": "top", )") + kEightNets + R"(, "buses": [
      {"label": "A[3:0]", "nets": ["n3", "n2", "n1", "n0"]},
      {"label": "A[7:4]", "nets": ["n7", "n6", "n5", "n4"]}]})");
  BuildWires(block);
  const CHDLWirePtr wire = BusWire(block, "A[3:0]");
  // Both labels give the same pointer, so the checks below need to look at the wire through one of
  // them only.
  EXPECT_EQ(wire, BusWire(block, "A[7:4]"));
  EXPECT_EQ(Text(wire->GetNameObject()), "A");
  EXPECT_EQ(Range(wire->GetSignalName()), "7:0 w8 k2 desc");
  EXPECT_EQ(Members(wire), "n7,n6,n5,n4,n3,n2,n1,n0");
}

TEST_F(Extraction, InnerBusesAreDropped) {
  struct Row {
    const char* name;
    const char* buses;
    const char* range;
    const char* members;
  };
  // In the first two rows the four-bit bus lies wholly within the eight-bit one. If its nets were
  // added as well, the wire would have 4 + 8 = 12 members; the expected width of 8 shows that each
  // bit counts once. In the tie row the buses do not overlap, and the ascending C[0:3] is turned
  // round: its n0 to n3 appear as n3 to n0.
  const Row rows[] = {
      {"descending", R"({"label": "A[3:0]", "nets": ["n3", "n2", "n1", "n0"]},
                        {"label": "A[7:0]", "nets": ["n7", "n6", "n5", "n4", "n3", "n2", "n1", "n0"]})",
       "7:0 w8 k2 desc", "n7,n6,n5,n4,n3,n2,n1,n0"},
      {"ascending", R"({"label": "A[0:3]", "nets": ["n0", "n1", "n2", "n3"]},
                       {"label": "A[0:7]", "nets": ["n0", "n1", "n2", "n3", "n4", "n5", "n6", "n7"]})",
       "0:7 w8 k2 asc", "n0,n1,n2,n3,n4,n5,n6,n7"},
      // One ascending, one descending member: a tie counts as descending.
      {"tie", R"({"label": "C[0:3]", "nets": ["n0", "n1", "n2", "n3"]},
                 {"label": "C[7:4]", "nets": ["n7", "n6", "n5", "n4"]})",
       "7:0 w8 k2 desc", "n7,n6,n5,n4,n3,n2,n1,n0"},
  };
  for (const Row& row : rows) {
    // Each row uses the same block name and net names, so it starts from a new run context to keep
    // wires of the row before out of its result.
    verinet::ResetRunContext();
    InstallVerilogFactory();
    const auto block = Open(std::string(R"({"name": "top", )") + kEightNets + R"(, "buses": [)" + row.buses + "]}");
    BuildWires(block);
    Kelmar::IteratorT<Kelmar::IBus> it;
    block->GetIterBuses(it);
    // The first bus is enough here: the buses of a row have one base name and so end in one wire.
    const CHDLWirePtr wire = GetOrCreateBusWire(*it);
    EXPECT_EQ(Range(wire->GetSignalName()), row.range) << row.name;
    EXPECT_EQ(Members(wire), row.members) << row.name;
  }
}

// Labels and ports are matched in two ways: by equal text, as with D[7:0], and by equal nets, as
// with X[1:0]. BUS_OUT and OTHER carry the same nets, so the order of the ports decides which name
// X[1:0] takes.
TEST_F(Extraction, BusesNamedAfterPorts) {
  const auto block = Open(std::string(R"({"name": "top", )") + kEightNets + R"(,
      "buses": [{"label": "D[7:0]", "nets": ["n7", "n6", "n5", "n4", "n3", "n2", "n1", "n0"]},
                {"label": "D[1:0]", "nets": ["n1", "n0"]},
                {"label": "X[1:0]", "nets": ["n1", "n0"]},
                {"label": "Y[1:0]", "nets": ["n0", "n1"]},
                {"label": "Z[2:0]", "nets": ["n2", "n1", "n0"]}],
      "ports": [{"name": "D[7:0]", "type": "input", "bus": "D[7:0]"},
                {"name": "BUS_OUT[1:0]", "type": "output", "nets": ["n1", "n0"]},
                {"name": "OTHER[1:0]", "type": "output", "nets": ["n1", "n0"]}]})");
  BuildWires(block);
  // A bus labelled like a port: a wire of its own, marked.
  const CHDLWirePtr d = BusWire(block, "D[7:0]");
  EXPECT_NE(d, BusWire(block, "D[1:0]"));
  EXPECT_EQ(d->GetSignalName().d_portSignal, 1);
  // The nets of the first port, position by position: that port's name.
  EXPECT_EQ(Text(BusWire(block, "X[1:0]")->GetNameObject()), "BUS_OUT");
  // Y has the nets of BUS_OUT in reverse order, n0 before n1, and Z has three nets against the
  // port's two. Neither is a match position by position, so both keep their own base name.
  EXPECT_EQ(Text(BusWire(block, "Y[1:0]")->GetNameObject()), "Y");
  EXPECT_EQ(Text(BusWire(block, "Z[2:0]")->GetNameObject()), "Z");
  EXPECT_EQ(NewUniqueBusKey(), ",2");  // the port-named bus D[7:0] took ",1"
}

// The label B has no range, so four nets give 3:0, descending. The nets keep their listed order,
// which puts n0, the first of them, at the left bound 3. X[0:3] is there for comparison: a range
// in the label is kept, ascending as written.
TEST_F(Extraction, BusWithoutIndexGetsTheRangeOfItsWidth) {
  for (const bool signals : {false, true}) {
    verinet::ResetRunContext();
    InstallVerilogFactory();
    const auto block = Open(std::string(R"({"name": "top", )") + kEightNets +
                            R"(, "buses": [{"label": "B", "nets": ["n0", "n1", "n2", "n3"]},
                                           {"label": "X[0:3]", "nets": ["n4", "n5", "n6", "n7"]}]})");
    design_.Snapshot();
    BuildWires(block, signals);
    EXPECT_EQ(Range(BusWire(block, "B")->GetSignalName()), "3:0 w4 k2 desc") << signals;
    EXPECT_EQ(Members(BusWire(block, "B")), "n0,n1,n2,n3") << signals;
    EXPECT_EQ(Range(BusWire(block, "X[0:3]")->GetSignalName()), "0:3 w4 k2 asc") << signals;
  }
}

TEST_F(Extraction, BusSignalOffsetsShiftTheRangeOfTheLabel) {
  // The bus signals of a block of type skd start at the bus's bit offset;
  // without bus signals the label alone decides.
  for (const bool signals : {false, true}) {
    verinet::ResetRunContext();
    InstallVerilogFactory();
    const auto block = Open(std::string(R"({"name": "top", "type": ["schematic", "skd"], )") + kEightNets +
                            R"(, "buses": [{"label": "X[0:3]", "nets": ["n0", "n1", "n2", "n3"], "offset": 2},
                                           {"label": "Y[7:4]", "nets": ["n4", "n5", "n6", "n7"], "offset": 1}]})");
    BuildWires(block, signals);
    // The offset moves along the direction of the range. Ascending, it is added: 0+2 and 3+2 give
    // 2:5. Descending, it is subtracted: 7-1 and 4-1 give 6:3. The width stays 4 in both cases.
    EXPECT_EQ(Range(BusWire(block, "X[0:3]")->GetSignalName()), signals ? "2:5 w4 k2 asc" : "0:3 w4 k2 asc");
    EXPECT_EQ(Range(BusWire(block, "Y[7:4]")->GetSignalName()), signals ? "6:3 w4 k2 desc" : "7:4 w4 k2 desc");
    // The shift changes only the bounds; the nets and their order are the same with and without
    // bus signals.
    EXPECT_EQ(Members(BusWire(block, "X[0:3]")), "n0,n1,n2,n3") << signals;
  }
}

// Each net stands for one case: two types at once, one type, global without a type, and a plain
// net that is not global. The wires come back in the order of the nets, so the indexes below
// follow the JSON.
TEST_F(Extraction, GlobalNetsTieByTheirTypes) {
  const auto block = Open(R"({"name": "top", "nets": [
      {"label": "G", "global": true, "type": ["ground", "power"]},
      {"label": "P", "global": true, "type": "power"},
      {"label": "R", "global": true},
      "S"]})");
  const std::vector<CHDLWirePtr> wires = BuildNetWires(block, false);
  ASSERT_EQ(wires.size(), 4u);
  // A net that is both ground and power ties to 1, the same net as power alone to 2, so ground
  // takes precedence. Without a type the tie value is 0, yet the net still counts as global.
  EXPECT_EQ(wires[0]->GetSignalName().d_tieValue, 1u);
  EXPECT_EQ(wires[1]->GetSignalName().d_tieValue, 2u);
  EXPECT_EQ(wires[2]->GetSignalName().d_tieValue, 0u);
  EXPECT_EQ(wires[2]->GetSignalName().d_global, 1);
  EXPECT_EQ(wires[3]->GetSignalName().d_global, 0);
  // The global wires are listed in net order, and S is left out. The comparison is by pointer, so
  // these are the very wires that BuildNetWires returned.
  EXPECT_EQ(GetGlobalSignals(), (std::vector<CHDLWirePtr>{wires[0], wires[1], wires[2]}));
  // Reached only by BuildNetWires: no members; an invalid net: no wire.
  EXPECT_TRUE(wires[3]->GetMembers().empty());
  EXPECT_EQ(RegisteredNetWire(Kelmar::ContainerT<Kelmar::INet>()), nullptr);
}

TEST_F(Extraction, NetWiresReceiveThePinsOfTheirNetsOnceReachedAgain) {
  // A long chain of nets joined by two-net pins: the members fill without
  // a call per link on the stack.
  std::string nets;
  // Component Ri has a single pin P on nets ni and n(i+1), so each net but the two ends sits on
  // the pins of two neighbours. With 20000 links there are 20001 nets, and the whole block is one
  // connected chain.
  std::string comps;
  const int links = 20000;
  for (int i = 0; i <= links; ++i) nets += (i ? "," : "") + std::string("\"n") + std::to_string(i) + "\"";
  for (int i = 0; i < links; ++i)
    comps += (i ? "," : "") + std::string(R"({"label": "R)") + std::to_string(i) + R"(", "name": "res", "pins": [
        {"name": "P", "nets": ["n)" + std::to_string(i) + R"(", "n)" + std::to_string(i + 1) + R"("]}]})";
  const auto block = Open(R"({"name": "top", "nets": [)" + nets + R"(], "components": [)" + comps + "]}");
  const std::vector<CHDLWirePtr> wires = BuildNetWires(block, false);
  Kelmar::IteratorT<Kelmar::IComp> it;
  block->GetIterComps(it);
  // Only the first component is asked for its pins. That one call has to reach every net of the
  // chain, since the wires have no members after BuildNetWires alone.
  const std::vector<CHDLPortPtr> pins = BuildComponentPinPorts(*it, false);
  ASSERT_EQ(pins.size(), 1u);
  // A fatal check, so that a break in the chain stops at the first empty wire instead of reporting
  // thousands of them.
  for (const CHDLWirePtr& wire : wires) ASSERT_FALSE(wire->GetMembers().empty());
  // The pin reached through a net and through its component is one port.
  EXPECT_EQ(wires[1]->GetMembers().front(), pins[0]);
}

TEST_F(Extraction, ReleasedTablesKeepWhatOnlyTheyOwned) {
  // U2's pin is reached through the net before (or without) its component:
  // only the table owns its port, and the wire's link to it is weak.
  const auto block = Open(R"({"name": "top", "nets": ["a"], "components": [
      {"label": "U1", "name": "inv", "pins": [{"name": "A", "net": "a"}]},
      {"label": "U2", "name": "inv", "pins": [{"name": "Y", "net": "a"}]}]})");
  const std::vector<CHDLWirePtr> nets = BuildNetWires(block, false);
  // Only U1 is built directly. The port of U2's pin comes into being while the members of net a
  // are filled, so no vector in this test holds it.
  const std::vector<CHDLPortPtr> pins = BuildComponentPinPorts(design_.Comps("top").at("U1"), false);
  ASSERT_EQ(nets[0]->GetMembers().size(), 2u);
  // The members are read again after the tables are gone. `pins` keeps U1's port alive, but U2's
  // port survives only if the release hands it on to an owner; otherwise the wire's weak link
  // would be dead and the list would shrink to one.
  ReleaseExtractionTables();
  const std::vector<CHDLPortPtr> members = nets[0]->GetMembers();
  ASSERT_EQ(members.size(), 2u);
  EXPECT_EQ(members[0], pins[0]);
  EXPECT_EQ(Text(members[1]->GetNameObject()), "Y");
}

TEST_F(Extraction, PinTypeComponentsAreNoMembers) {
  const auto block = Open(R"({"name": "top", "nets": ["a"], "components": [
      {"label": "B1", "name": "OUTBUF", "partition": "LIB", "pins": [{"name": "Y", "net": "a"}]},
      {"label": "U1", "name": "inv", "pins": [{"name": "A", "net": "a"}]}]})");
  const std::filesystem::path folder = testkit::FreshTestFolder("pintypes");
  // An entry names a component as partition, colon, name, which is how B1 is written in the JSON:
  // partition LIB, name OUTBUF. The section it stands in gives the direction used in the last part
  // of this test.
  testkit::WriteWholeFile(folder / "pins.ini", "[Output]\nLIB:OUTBUF\n");
  const auto comps = design_.Comps("top");
  const std::vector<CHDLWirePtr> nets = BuildNetWires(block, false);
  BuildComponentPinPorts(comps.at("U1"), false);
  // Without a table both pins on net a are members; this is the value that the second pass is
  // compared with.
  EXPECT_EQ(nets[0]->GetMembers().size(), 2u);
  // The second pass needs wires built anew, because those of the first have both pins already. The
  // file is loaded after the reset and before the nets are built, so the table is in force when
  // the members are filled.
  verinet::ResetRunContext();
  InstallVerilogFactory();
  std::string problem;
  ASSERT_TRUE(GetPinTypeTable().LoadPinComponentFile((folder / "pins.ini").string(), problem)) << problem;
  const std::vector<CHDLWirePtr> again = BuildNetWires(block, false);
  BuildComponentPinPorts(comps.at("U1"), false);
  EXPECT_EQ(again[0]->GetMembers().size(), 1u);
  // A port whose component is listed takes the listed direction.
  const auto other = Open(R"({"name": "top", "nets": ["a"], "ports": [{"name": "X", "type": "input", "net": "a"}],
      "components": [{"label": "X", "name": "OUTBUF", "partition": "LIB", "type": "port", "port": "X",
                      "pins": [{"name": "X", "type": "input", "net": "a"}]}]})");
  const std::vector<CHDLPortPtr> ports = BuildPorts(CNetlistLog(), other, false, false);
  ASSERT_EQ(ports.size(), 1u);
  EXPECT_EQ(ports[0]->GetDirection(), "output");
}

TEST_F(Extraction, PortsOfABlock) {
  const auto block = Open(R"({"name": "top",
      "nets": ["d0", "d1", "d2", "d3", "d4", "d5", "d6", "d7", "en", "q0", "q1", "a8", "a9", "a10", "io"],
      "buses": [{"label": "DATA[3:0]", "nets": ["d3", "d2", "d1", "d0"]},
                {"label": "DATA[7:4]", "nets": ["d7", "d6", "d5", "d4"]},
                {"label": "QB", "nets": ["q1", "q0"]}],
      "ports": [{"name": "DATA[3:0]", "type": "input", "bus": "DATA[3:0]"},
                {"name": "DATA[7:4]", "type": "input", "bus": "DATA[7:4]"},
                {"name": "DATA", "type": "input", "net": "d0"},
                {"name": "Q", "type": "output", "bus": "QB"},
                {"name": "EN", "type": "input", "net": "en"},
                {"name": "A[10:8]", "type": "input", "nets": ["a10", "a9", "a8"]},
                {"name": "A[8:10]", "type": "input", "nets": ["a8", "a9", "a10"]}]})");
  BuildBusWires(block);
  const std::vector<CHDLWirePtr> nets = BuildNetWires(block, false);
  const CNetlistLog log;
  const std::vector<CHDLPortPtr> ports = BuildPorts(log, block, false, false);
  std::vector<std::string> names;
  for (const CHDLPortPtr& port : ports) names.push_back(Text(port->GetNameObject()));
  // Three ports have the base name DATA and two have A, so those with a range take it into the
  // name: DATA[3:0] becomes DATA_3_0. The port DATA without a range keeps its name, as do Q and
  // EN, whose names nobody else uses.
  EXPECT_EQ(names, (std::vector<std::string>{"DATA_3_0", "DATA_7_4", "DATA", "Q", "EN", "A_10_8", "A_8_10"}));
  // The bus wires of the same full label follow.
  EXPECT_EQ(Text(BusWire(block, "DATA[3:0]")->GetNameObject()), "DATA_3_0");
  // Q of width 2 becomes [1:0] and marks no net; EN marks its net.
  EXPECT_EQ(Range(ports[3]->GetSignalName()), "1:0 w2 k2 desc");
  // Counting from d0 at 0, en is net 8 and q0 is net 9. Q reaches q0 only through the bus QB, so
  // the net is not marked as a port signal.
  EXPECT_EQ(nets[9]->GetSignalName().d_portSignal, 0);
  EXPECT_EQ(nets[8]->GetSignalName().d_portSignal, 1);
  // Taking the range into the name does not use it up: the port is still four bits wide, 3:0.
  EXPECT_EQ(Range(ports[0]->GetSignalName()), "3:0 w4 k2 desc");
}

TEST_F(Extraction, BidirectionalPortMustCarryItsNetsName) {
  // In this text the port is tied straight to N1, whose name differs from IO. In the next one it
  // reaches the same net through the bus BB, and the name is then not compared.
  const char* block = R"({"name": "top", "nets": ["N1", "b0"], "buses": [{"label": "BB", "nets": ["b0"]}],
      "ports": [{"name": "IO", "type": "bidirectional", "net": "N1"}]})";
  const char* withBus = R"({"name": "top", "nets": ["N1", "b0"], "buses": [{"label": "BB", "nets": ["N1"]}],
      "ports": [{"name": "IO", "type": "bidirectional", "bus": "BB"}]})";
  struct Row {
    const char* name;
    const char* json;
    // The first two flags are passed to BuildPorts; the last two are what it must do. With noBus
    // off the mismatch is always printed, and `project` decides whether it is also thrown. With
    // noBus on, nothing happens even in a project.
    bool noBus, project, message, thrown;
  };
  const Row rows[] = {{"plain", block, false, false, true, false},
                      {"project", block, false, true, true, true},
                      {"nobus", block, true, true, false, false},
                      {"bus", withBus, false, true, false, false}};
  for (const Row& row : rows) {
    verinet::ResetRunContext();
    InstallVerilogFactory();
    const auto b = Open(row.json);
    const CNetlistLog log;
    bool thrown = false;
    ::testing::internal::CaptureStdout();
    // The exception is caught inside the capture, so that GetCapturedStdout runs for every row.
    // googletest allows one stdout capture at a time, and the next row could not start its own if
    // this one were left open.
    try {
      BuildPorts(log, b, row.noBus, row.project);
    } catch (const CPortException&) {
      thrown = true;
    }
    const std::string printed = ::testing::internal::GetCapturedStdout();
    EXPECT_EQ(thrown, row.thrown) << row.name;
    const std::string message =
        "ERROR: Hier Pin Name 'IO' on hierarchical bidirectional pin does not match attached Net name 'N1'\n";
    // The text is searched for and not compared as a whole, so other output does not disturb the
    // row.
    EXPECT_EQ(printed.find(message) != std::string::npos, row.message) << row.name << ": " << printed;
  }
}

TEST_F(Extraction, ComponentPins) {
  // U1's pins are widened and renamed after they are made; the pins of the
  // same names on U2 read as their own names give, and a pin of another
  // type takes its own direction.
  const auto block = Open(R"({"name": "top", "nets": ["a0", "a1", "a2", "a3", "a4", "a5", "a6", "a7", "x"],
      "buses": [{"label": "B[7:0]", "nets": ["a7", "a6", "a5", "a4", "a3", "a2", "a1", "a0"]}],
      "components": [
        {"label": "U1", "name": "cell", "pins": [
          {"name": "D", "bus": "B[7:0]"},
          {"name": "E[7:0]", "bus": "B[7:0]"},
          {"name": "A[3:0]", "nets": ["a3", "a2", "a1", "a0"]},
          {"name": "A[7:4]", "nets": ["a7", "a6", "a5", "a4"]},
          {"name": "S", "net": "x"}]},
        {"label": "U2", "name": "cell", "pins": [
          {"name": "D", "net": "a0"},
          {"name": "A[3:0]", "nets": ["a3", "a2", "a1", "a0"]},
          {"name": "S", "type": "output", "net": "x"}]}]})");
  BuildBusWires(block);
  BuildNetWires(block, false);
  // Gives one line per pin: name, range and direction. The order of the two calls below matters:
  // U1 is read first, so changes made to its pins would show on U2 if the two shared anything.
  const auto pins = [&](const std::string& label) {
    std::vector<std::string> texts;
    for (const CHDLPortPtr& pin : BuildComponentPinPorts(design_.Comp("top", label), false))
      texts.push_back(Text(pin->GetNameObject()) + " " + Range(pin->GetSignalName()) + " " + pin->GetDirection());
    return texts;
  };
  // D has no range and takes 7:0 from its eight-bit bus. E[7:0] is the only E and drops its range
  // from the name, while the two A pins need theirs to stay apart. A pin given without a type
  // reads as input.
  EXPECT_EQ(pins("U1"), (std::vector<std::string>{"D 7:0 w8 k2 desc input", "E 7:0 w8 k2 desc input",
                                                  "A_3_0 3:0 w4 k2 desc input", "A_7_4 7:4 w4 k2 desc input",
                                                  "S 0:0 w1 k0 asc input"}));
  // Here D sits on one net and is one bit wide, and A[3:0] is the only A, so its name is plain A.
  // Had U1's results been reused, they would read 7:0 and A_3_0.
  EXPECT_EQ(pins("U2"), (std::vector<std::string>{"D 0:0 w1 k0 asc input", "A 3:0 w4 k2 desc input",
                                                  "S 0:0 w1 k0 asc output"}));
}

// --- Name clashes --------------------------------------------------------------

struct ClashModel {
  // The module is put together by hand, without a design, so a test controls exactly which wires,
  // ports and instances exist and in what order they were added.
  CHDLModulePtr module = std::make_shared<CHDLModule>();
  CHDLWirePtr Wire(const std::string& label, std::uint32_t index) {
    auto wire = std::make_shared<CHDLWire>(Kelmar::Index(index, 1, 5));
    // The label is parsed first, and the wire's name is made from d_name, not from the raw label.
    // The parsed signal is stored too, so an index such as the one in B[3] is not lost.
    SSignalName signal(label);
    wire->SetSignalName(signal);
    wire->SetName(GetObjectFactory()->CreateName(signal.d_name));
    module->AddWire(wire);
    return wire;
  }
  CHDLPortPtr Port(const std::string& name, const CHDLWirePtr& wire) {
    auto port = std::make_shared<CHDLPort>();
    port->SetName(GetObjectFactory()->CreateName(name));
    // A null wire leaves the port unconnected. The connection matters to the clash tests: a wire
    // tied to a port is treated differently from a stray wire with the port's name.
    if (wire) port->Connect(wire, -1);
    module->AddPort(port);
    return port;
  }
  // `model` becomes the name of the instantiated module and `label` the name of this instance.
  // They are separate sources of clashes: a net may collide with either of them.
  CHDLModulePtr Instance(const std::string& model, const std::string& label, std::uint32_t index) {
    auto instance = std::make_shared<CHDLModule>();
    instance->SetName(GetObjectFactory()->CreateName(model));
    instance->SetInstanceName(GetObjectFactory()->CreateName(label));
    instance->SetBlockIndex(Kelmar::Index(index, 1, 3));
    module->AddInstance(instance);
    return instance;
  }
};

// A port keeps the name the instances of its block connect by, also when a
// model its block instantiates has that name; a net named like the model
// steps aside.
TEST_F(Extraction, PortNamedLikeAModelKeepsItsName) {
  ClashModel m;
  m.module->SetName(GetObjectFactory()->CreateName("top"));
  const CHDLWirePtr a = m.Wire("A", 1);
  const CHDLWirePtr b = m.Wire("B", 2);
  const CHDLPortPtr port = m.Port("A", a);
  m.Instance("A", "U1", 7);
  m.Instance("B", "U2", 8);
  ResolveNameClashes(*m.module, false);
  EXPECT_EQ(Text(port->GetNameObject()), "A");
  EXPECT_EQ(Text(a->GetNameObject()), "A");
  // A is a port, its net and a model at once and stays as it is. B is only a net and a model, so
  // the net gives way and gets a leading v.
  EXPECT_EQ(Text(b->GetNameObject()), "vB");
  std::ostringstream labels;
  CRenamedLabelsContainer::Instance().Write(labels);
  EXPECT_EQ(labels.str().find("vA"), std::string::npos) << labels.str();
}

TEST_F(Extraction, WireNamedLikeAnotherPortGetsANameOfItsOwn) {
  ClashModel m;
  m.module->SetName(GetObjectFactory()->CreateName("top"));
  // Port A is connected to net B, so the net labelled A below has nothing to do with that port. In
  // Verilog both would be read as one signal.
  const CHDLWirePtr own = m.Wire("B", 1);
  m.Port("A", own);
  const CHDLWirePtr real = m.Wire("A_no_port", 3);
  const CHDLWirePtr stray = m.Wire("A", 2);
  ResolveNameClashes(*m.module, false);
  EXPECT_EQ(Text(real->GetNameObject()), "A_no_port");
  // The stray wire would become A_no_port, but that name belongs to a real net, which keeps it. A
  // leading v then makes the name free.
  EXPECT_EQ(Text(stray->GetNameObject()), "vA_no_port");
}

TEST_F(Extraction, InstanceLabelOfANetNameIsRenamedAndRecorded) {
  ClashModel m;
  m.module->SetName(GetObjectFactory()->CreateName("top"));
  const CHDLWirePtr net = m.Wire("U1", 1);
  const CHDLModulePtr u1 = m.Instance("inv", "U1", 7);
  // The net and the instance both want U1. The net wins, the instance becomes vU1, and the pair of
  // old and new label is recorded in the module.
  ResolveNameClashes(*m.module, false);
  EXPECT_EQ(Text(net->GetNameObject()), "U1");
  EXPECT_EQ(Text(u1->GetInstanceName()), "vU1");
  ASSERT_EQ(m.module->GetRenamedLabels().size(), 1u);
  EXPECT_EQ(m.module->GetRenamedLabels()[0].oldLabel, "U1");
  EXPECT_EQ(m.module->GetRenamedLabels()[0].newLabel, "vU1");
}

TEST_F(Extraction, UniqueNamesAsVerilogSeesThem) {
  struct Row {
    std::vector<std::string> taken;
    std::string name;
    std::string result;  // "" when the name stays
  };
  // An escaped name and its plain form are one identifier in Verilog, so \A_B with its closing
  // space clashes with A_B in both directions. The new name keeps the form of the old: escaped
  // stays escaped, with the v after the backslash. The number of v's is not simply the next free
  // one: \abc gets three when \vabc is taken, the empty name two when v is taken.
  const Row rows[] = {{{"\\abc ", "\\vabc "}, "\\abc ", "\\vvvabc "},
                      {{""}, "", "v"},
                      {{"", "v"}, "", "vv"},
                      {{"A_B"}, "A B", "\\vA_B "},
                      {{"\\A_B "}, "A_B", "vA_B"},
                      {{"x"}, "y", ""}};
  for (const Row& row : rows) {
    NameSet set;
    for (const std::string& name : row.taken) ReserveName(set, name);
    // The row "A B" is passed in its escaped form with an underscore, since CreateVerbatimName is
    // given the finished spelling. A null result means that the name was free and stays.
    const HDLNamePtr result = MakeUniqueName(set, GetObjectFactory()->CreateVerbatimName(
                                                      row.name == "A B" ? "\\A_B " : row.name));
    EXPECT_EQ(result ? result->GetName() : "", row.result) << row.name;
  }
}

// A set of many names (a module's instance labels) answers as a short one.
TEST_F(Extraction, ALargeNameSetFindsTakenNamesAsVerilogSeesThem) {
  NameSet set;
  // Each Insert returns true because the forty labels differ; the later Insert of U39 returns
  // false as the name is there already. The lookup of U7 uses the escaped form although the plain
  // one was stored.
  for (int i = 0; i < 40; ++i) EXPECT_TRUE(set.Insert("U" + std::to_string(i)));
  EXPECT_TRUE(set.Contains("\\U7 "));
  EXPECT_FALSE(set.Insert("U39"));
  const HDLNamePtr fresh = MakeUniqueName(set, GetObjectFactory()->CreateVerbatimName("\\U12 "));
  EXPECT_EQ(fresh ? fresh->GetName() : "", "\\vU12 ");
}

// Two nets labelled B[3] are two nets in either mode: bit by bit the second
// bit name steps aside as any other name does.
TEST_F(Extraction, SingleIndexWiresOfOneLabelStayApart) {
  for (const bool noBus : {true, false}) {
    ClashModel m;
    m.module->SetName(GetObjectFactory()->CreateName("top"));
    const CHDLWirePtr first = m.Wire("B[3]", 1);
    const CHDLWirePtr second = m.Wire("B[3]", 2);
    ResolveNameClashes(*m.module, noBus);
    // Bit by bit the index is folded into a plain name, B3. With buses it stays in an escaped
    // name, \B[3], whose closing space is part of the spelling. The second wire gets its v in the
    // same style.
    EXPECT_EQ(Text(first->GetNameObject()), noBus ? "B3" : "\\B[3] ") << noBus;
    EXPECT_EQ(Text(second->GetNameObject()), noBus ? "vB3" : "\\vB[3] ") << noBus;
  }
}

}  // namespace
