/*
 * Exercises the in-memory netlist model on small graphs built by hand: a test links ports, wires
 * and modules, runs an operation and reads the result back through getters. Shared pointers are
 * compared where equal names would not tell two objects apart. A port records its wires as pairs
 * of wire and bit, a wire lists its pins as members, and a bus lists its bits by position, with a
 * separate call to fill each view. Names come from the object factory, so the helpers are used
 * from fixtures derived from WithFactory. Two tables check the joining of escaped names and the
 * conversion of pin directions.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "hdl/module.h"
#include "hdl/objects.h"
#include "model_fixture.h"

namespace {

using namespace kelmar2hdl;

// Sets the name object alone. The signal name stays as constructed, so a test that reads it has to
// set it first.
CHDLPortPtr NamedPort(const std::string& name) {
  auto port = std::make_shared<CHDLPort>();
  port->SetName(GetObjectFactory()->CreateName(name));
  return port;
}

// The same text is stored in two forms. The name object turns it into a legal HDL name, so "N 1"
// reads back as "\N_1 ", while the signal name splits off the range, so "D[3:0]" has the base name
// D and width 4.
CHDLWirePtr NamedWire(const std::string& name) {
  auto wire = std::make_shared<CHDLWire>();
  wire->SetName(GetObjectFactory()->CreateName(name));
  wire->SetSignalName(SSignalName(name));
  return wire;
}

// Keeps the order of the list, so a comparison checks positions as well as contents. Each port
// needs a name object, since it is dereferenced here.
std::vector<std::string> Names(const std::vector<CHDLPortPtr>& ports) {
  std::vector<std::string> names;
  for (const auto& port : ports) names.push_back(port->GetNameObject()->GetName());
  return names;
}

class Module : public WithFactory {};

// Two ports may carry the same name: both stay in the module and a lookup returns the one added
// earlier. Comparing pointers is what tells them apart.
TEST_F(Module, FindPortByNameIsExactAndTakesTheFirst) {
  CHDLModule module;
  const auto first = NamedPort("A");
  const auto second = NamedPort("A");
  module.AddPort(first);
  EXPECT_EQ(module.FindPortByName("a"), nullptr);
  module.AddPort(second);
  EXPECT_EQ(module.FindPortByName("A"), first);
  const auto wire = NamedWire("N 1");
  module.AddWire(wire);
  // The lookup key is the converted name, with its leading backslash and closing blank. The raw
  // text the wire was made from is not found.
  EXPECT_EQ(module.FindWireByName("\\N_1 "), wire);
  EXPECT_EQ(module.FindWireByName("N 1"), nullptr);
}

// The wire list accepts duplicates, here A, B, A. Removal has to go through the whole list, since
// stopping at the first match would leave B, A.
TEST_F(Module, RemoveWireRemovesEveryEntry) {
  CHDLModule module;
  const auto a = NamedWire("A");
  const auto b = NamedWire("B");
  module.AddWire(a);
  module.AddWire(b);
  module.AddWire(a);
  module.RemoveWire(a);
  ASSERT_EQ(module.GetWires().size(), 1u);
  EXPECT_EQ(module.GetWires()[0], b);
}

TEST_F(Module, GenericsFromRecordsAreNeverMerged) {
  CHDLModule module;
  // The fields of a record are name, default, value and type: the first one reads back as default
  // "8" and value "16". The second "width" stays an entry of its own, and a name with a blank is
  // escaped as for wires.
  module.AddGenericsFromRecords({{"width", "8", "16", "integer"}, {"width", "", "4", "integer"}, {"my gen", "", "", ""}});
  const auto& generics = module.GetGenerics();
  ASSERT_EQ(generics.size(), 3u);
  EXPECT_EQ(generics[0]->GetNameObject()->GetName(), "width");
  EXPECT_EQ(generics[0]->GetValue(), "16");
  EXPECT_EQ(generics[0]->GetDefaultValue(), "8");
  EXPECT_EQ(generics[0]->GetType(), "integer");
  EXPECT_EQ(generics[1]->GetValue(), "4");
  EXPECT_EQ(generics[2]->GetNameObject()->GetName(), "\\my_gen ");
  EXPECT_TRUE(module.HasGeneric("width"));
  EXPECT_FALSE(module.HasGeneric("WIDTH"));
}

TEST_F(Module, IsGenericAbsent) {
  // With no module to look in, the answer is false. A false result therefore does not prove that
  // the generic exists; a caller that needs this must check the pointer too.
  EXPECT_FALSE(IsGenericAbsent(nullptr, "WIDTH"));
  auto module = std::make_shared<CHDLModule>();
  EXPECT_TRUE(IsGenericAbsent(module, "WIDTH"));
  module->AddGenericsFromRecords({{"width", "", "", ""}});
  EXPECT_FALSE(IsGenericAbsent(module, "width"));
}

// Handles are separate objects over one shared record: what is set through one is read through the
// other, and the record lives as long as some handle to it does.
TEST_F(Module, TwoHandlesOnOneRecord) {
  auto first = std::make_shared<CHDLModule>();
  first->SetName(GetObjectFactory()->CreateName("and2"));
  CHDLModulePtr second = CHDLModule::NewHandle(first);
  second->SetKind(2);
  second->AddPort(NamedPort("A"));
  EXPECT_EQ(first->GetKind(), 2);
  EXPECT_EQ(first->GetPorts().size(), 1u);
  first.reset();
  EXPECT_EQ(second->GetNameObject()->GetName(), "and2");
  EXPECT_EQ(second->GetPorts().size(), 1u);
  // A handle made from a second handle reads the same fields and keeps
  // them once every handle before it is gone.
  CHDLModulePtr third = CHDLModule::NewHandle(second);
  // Two handles on one record are unequal pointers, so pointer equality cannot tell whether two
  // modules are the same.
  EXPECT_NE(third, second);
  second.reset();
  third->SetKind(1);
  EXPECT_EQ(third->GetKind(), 1);
  EXPECT_EQ(third->GetNameObject()->GetName(), "and2");
  EXPECT_EQ(third->GetPorts().size(), 1u);
}

TEST_F(Module, ANewModuleIsEmpty) {
  CHDLModule module;
  EXPECT_FALSE(module.GetNameObject());
  EXPECT_FALSE(module.GetInstanceName());
  EXPECT_FALSE(module.HasDeviceParameters());
  EXPECT_FALSE(module.HasModelFile());
  EXPECT_EQ(module.GetKind(), 0);
  EXPECT_TRUE(module.GetBlockIndex().IsEmpty());
  module.SetHasDeviceParameters();
  module.SetHasModelFile();
  // The getter returns a reference to the module's own list, so the entry pushed here is still
  // there when the list is read again.
  module.GetRenamedLabels().push_back({"U1", "vU1", Kelmar::Index(3, 1, 3)});
  EXPECT_TRUE(module.HasDeviceParameters());
  EXPECT_TRUE(module.HasModelFile());
  EXPECT_EQ(module.GetRenamedLabels().size(), 1u);
}

TEST_F(Module, TransferWireMovesTheConnection) {
  CHDLModule module;
  const auto moved = NamedWire("M");
  const auto target = NamedWire("T");
  const auto source = NamedPort("S");
  const auto destination = NamedPort("D");
  source->Connect(moved, -1);
  destination->Connect(target, -1);
  module.AddPort(source);
  module.AddPort(destination);
  // The module searches its own ports, which is why both were added, while the wires were not. S
  // gives up M, and D, found through its connection to T, takes it behind T.
  module.TransferWire(moved, target);
  EXPECT_TRUE(source->GetConnectedWires().empty());
  EXPECT_EQ(destination->GetConnectedWires(), (std::vector<CHDLWirePtr>{target, moved}));
  // Without a target port nothing changes.
  module.TransferWire(target, NamedWire("X"));
  EXPECT_EQ(destination->GetConnectedWires().size(), 2u);
}

// The label becomes part of the test's name, so it must be unique and made of letters, digits or
// underscores.
struct JoinRow {
  const char* label;
  std::string first, second, joined;
};

class JoinNames : public ::testing::TestWithParam<JoinRow> {};

TEST_P(JoinNames, KeepsAnEscapedIdentifierWhole) {
  EXPECT_EQ(JoinHdlNames(GetParam().first, GetParam().second), GetParam().joined);
}

// A Verilog escaped identifier runs from a backslash to the next blank, so the joined text needs
// one backslash in front and one blank at the end. "\bus[1] " and "7" give "\bus[1]7 ", since
// plain appending would put the 7 outside the identifier. If just the second part is escaped, its
// backslash moves to the front: "a" and "\b c " give "\ab c ". Without a closing blank, a final
// backslash is kept last: "\ab\" and "x" give "\abx\".
const JoinRow kJoinRows[] = {
    {"Plain", "D", "3", "D3"},
    {"EscapedFirst", "\\bus[1] ", "7", "\\bus[1]7 "},
    {"EscapedSecond", "a", "\\b c ", "\\ab c "},
    {"BothEscaped", "\\a ", "\\b ", "\\ab "},
    {"ExtendedKeepsItsBackslash", "\\ab\\ ", "1", "\\ab\\1 "},
    {"EndsWithBackslash", "\\ab\\", "x", "\\abx\\"},
    {"FirstEmpty", "", "x", "x"},
    {"SecondEmpty", "a", "", "a"},
    {"LoneBackslashIsPlain", "\\", "x", "\\x"},
};

INSTANTIATE_TEST_SUITE_P(Names, JoinNames, ::testing::ValuesIn(kJoinRows),
                         [](const ::testing::TestParamInfo<JoinRow>& info) { return std::string(info.param.label); });

class Objects : public WithFactory {};

TEST_F(Objects, AMemberAddedAgainMovesToTheEnd) {
  CHDLWire wire;
  const auto a = NamedPort("A");
  const auto b = NamedPort("B");
  wire.AddMember(a);
  wire.AddMember(b);
  wire.AddMember(a);
  EXPECT_EQ(Names(wire.GetMembers()), (std::vector<std::string>{"B", "A"}));
  wire.RemoveMember(b);
  // Removing a port that is no longer a member does nothing.
  wire.RemoveMember(b);
  EXPECT_EQ(Names(wire.GetMembers()), (std::vector<std::string>{"A"}));
}

// A net with many pins keeps a set of its members' keys: attaching again
// and removing must still move and drop the one entry.
TEST_F(Objects, ALongMemberListMovesAndRemovesLikeAShortOne) {
  CHDLWire wire;
  std::vector<CHDLPortPtr> ports;
  std::vector<std::string> expected;
  for (int i = 0; i < 20; ++i) {
    ports.push_back(NamedPort("P" + std::to_string(i)));
    wire.AddMember(ports.back());
    expected.push_back("P" + std::to_string(i));
  }
  wire.AddMember(ports[3]);
  wire.RemoveMember(ports[10]);
  wire.RemoveMember(ports[10]);
  // Index 10 goes before index 3: erasing 3 first would shift P10 down to index 9 and the wrong
  // name would be dropped.
  expected.erase(expected.begin() + 10);
  expected.erase(expected.begin() + 3);
  expected.push_back("P3");
  EXPECT_EQ(Names(wire.GetMembers()), expected);
}

// Ports with equal signal names share one value: a change of one port's
// name must leave the other's as it was.
TEST_F(Objects, PortsWithEqualSignalNamesChangeApart) {
  CHDLPort a;
  CHDLPort b;
  a.SetSignalName(SSignalName("D[3:0]"));
  b.SetSignalName(SSignalName("D[3:0]"));
  // This is a copy, so the edits below reach the port only through SetSignalName. The range 3:0
  // gives b the width 4, which must survive the change to a.
  SSignalName changed = a.GetSignalName();
  changed.d_name = "D_3_0";
  changed.d_portSignal = 1;
  a.SetSignalName(changed);
  EXPECT_EQ(a.GetSignalName().d_name, "D_3_0");
  EXPECT_EQ(b.GetSignalName().d_name, "D");
  EXPECT_EQ(b.GetSignalName().d_portSignal, 0);
  EXPECT_EQ(b.GetSignalName().d_width, 4);
}

// Bit -1 stands for the whole wire. Connections to a bit are recorded each time, even when equal,
// whereas a second whole-wire connection replaces the first: two records of bit 3 plus one
// whole-wire record make 3. Disconnect takes away the whole-wire record and leaves the bit
// records.
TEST_F(Objects, ConnectKeepsBitConnectionsAndOneWholeWireConnection) {
  CHDLPort port;
  const auto wire = NamedWire("W");
  port.Connect(wire, 3);
  port.Connect(wire, 3);
  ASSERT_EQ(port.GetConnectionRecords().size(), 2u);
  EXPECT_EQ(port.GetConnectionRecords().back().bit, 3);
  // A pin connected to one wire with two bits lists the wire twice.
  EXPECT_EQ(port.GetConnectedWires(), (std::vector<CHDLWirePtr>{wire, wire}));
  port.Connect(wire, -1);
  port.Connect(wire, -1);
  EXPECT_EQ(port.GetConnectionRecords().size(), 3u);
  port.Disconnect(wire);
  ASSERT_EQ(port.GetConnectionRecords().size(), 2u);
  for (const auto& record : port.GetConnectionRecords()) EXPECT_EQ(record.bit, 3);
}

// The same rules on a port with at most one record. Disconnect must compare both the wire and the
// bit before it removes that single record.
TEST_F(Objects, APinsOneConnectionIsReplacedAndRemoved) {
  CHDLPort port;
  const auto a = NamedWire("A");
  const auto b = NamedWire("B");
  port.Connect(a, -1);
  port.Connect(a, -1);
  EXPECT_EQ(port.GetConnectedWires(), (std::vector<CHDLWirePtr>{a}));
  port.Disconnect(b);  // not connected: nothing changes
  EXPECT_EQ(port.GetConnectedWires(), (std::vector<CHDLWirePtr>{a}));
  port.Disconnect(a);
  EXPECT_TRUE(port.GetConnectionRecords().empty());
  port.Connect(b, 2);
  port.Disconnect(b);  // a connection of a bit stays
  ASSERT_EQ(port.GetConnectionRecords().size(), 1u);
  EXPECT_EQ(port.GetConnectionRecords().front().bit, 2);
}

// Connecting again does not keep the old place: A, B and then A gives B, A. The order matters,
// since GetConnectedWires returns the wires in it.
TEST_F(Objects, ConnectMovesTheWholeWireConnectionToTheEnd) {
  CHDLPort port;
  const auto a = NamedWire("A");
  const auto b = NamedWire("B");
  port.Connect(a, -1);
  port.Connect(b, -1);
  port.Connect(a, -1);
  EXPECT_EQ(port.GetConnectedWires(), (std::vector<CHDLWirePtr>{b, a}));
}

// A port keeps two separate lists: buses added by AddConnection and wires added by Connect. The
// calls are interleaved to show that neither disturbs the other.
TEST_F(Objects, APortOnABusKeepsItsBusesAndConnections) {
  CHDLPort port;
  const auto bus = NamedWire("D[1:0]");
  const auto a = NamedWire("A");
  const auto b = NamedWire("B");
  EXPECT_TRUE(port.GetConnections().empty());
  port.Connect(a, -1);
  port.AddConnection(bus);
  port.Connect(b, 0);
  EXPECT_EQ(port.GetConnections(), (std::vector<CHDLWirePtr>{bus}));
  EXPECT_EQ(port.GetConnectedWires(), (std::vector<CHDLWirePtr>{a, b}));
  port.Disconnect(a);
  EXPECT_EQ(port.GetConnectedWires(), (std::vector<CHDLWirePtr>{b}));
  EXPECT_EQ(port.GetConnections(), (std::vector<CHDLWirePtr>{bus}));
}

TEST_F(Objects, PortsThatReadAlikeChangeApart) {
  CHDLPort input;
  CHDLPort output;
  CHDLPort other;
  EXPECT_EQ(input.GetDirection(), "");
  EXPECT_FALSE(input.GetNameObject());
  const HDLNamePtr a = GetObjectFactory()->CreateName("A");
  for (CHDLPort* port : {&input, &output, &other}) {
    port->SetName(a);
    port->SetSignalName(SSignalName("A[1:0]"));
    port->SetDirection("input");
  }
  output.SetDirection("output");
  // This port passes through a direction the others never had and comes back to "input" with
  // another name and signal. What it reads must depend on the last value set for each property,
  // not on the path there.
  other.SetDirection("tri_state");
  other.SetName(GetObjectFactory()->CreateName("B"));
  other.SetSignalName(SSignalName("B"));
  other.SetDirection("input");
  EXPECT_EQ(input.GetDirection(), "input");
  EXPECT_EQ(output.GetDirection(), "output");
  EXPECT_EQ(other.GetDirection(), "input");
  for (CHDLPort* port : {&input, &output}) {
    EXPECT_EQ(port->GetNameObject(), a);
    EXPECT_EQ(port->GetSignalName().d_width, 2);
  }
  EXPECT_EQ(other.GetNameObject()->GetName(), "B");
  EXPECT_EQ(other.GetSignalName().d_width, 1);
  output.SetDirection("");
  EXPECT_EQ(output.GetDirection(), "");
  EXPECT_EQ(output.GetNameObject(), a);
  CHDLPort described;
  // One call stands for the three setters and must leave the port reading the same.
  described.Describe(a, "input", SSignalName("A[1:0]"));
  EXPECT_EQ(described.GetNameObject(), a);
  EXPECT_EQ(described.GetDirection(), "input");
  EXPECT_EQ(described.GetSignalName().d_fullName, "A[1:0]");
}

TEST_F(Objects, LinkedWiresBusMembersAndMarks) {
  CHDLWire wire;
  const auto other = NamedWire("O");
  wire.AddLinkedWire(other);
  wire.AddLinkedWire(other);
  EXPECT_EQ(wire.GetLinkedWires().size(), 1u);
  EXPECT_FALSE(wire.GetBusOwner());

  const auto bus = NamedWire("D[3:0]");
  const auto d3 = NamedWire("D3");
  const auto d0 = NamedWire("D0");
  EXPECT_EQ(bus->IndexOfBusMember(d3), -1);  // a bus without members
  bus->AddBusMember(d3);
  // Null members hold the places of bits without a wire. They keep d0 at position 3; if they were
  // dropped, it would move to position 1 and be taken for bit 2. Searching for null still gives
  // -1.
  bus->AddBusMember(nullptr);
  bus->AddBusMember(nullptr);
  bus->AddBusMember(d0);
  bus->AddBusMember(d3);
  EXPECT_EQ(bus->IndexOfBusMember(d3), 0);
  EXPECT_EQ(bus->IndexOfBusMember(d0), 3);
  EXPECT_EQ(bus->IndexOfBusMember(other), -1);
  EXPECT_EQ(bus->IndexOfBusMember(nullptr), -1);
  // The bit is counted from the left bound of the range: in D[3:0], position 3 is bit 3 - 3 = 0
  // and position 0 is bit 3.
  EXPECT_EQ(BusBitOfMember(bus, d0), 0);
  EXPECT_EQ(BusBitOfMember(bus, d3), 3);
  // Being a member of a bus does not make the wire list that bus; AddConnection does this
  // separately.
  EXPECT_TRUE(d0->GetConnections().empty());
  d0->AddConnection(bus);
  EXPECT_EQ(d0->GetConnections(), (std::vector<CHDLWirePtr>{bus}));
  {
    // The block holds the one owning pointer to this bus, and d0 does not extend its life.
    const auto gone = NamedWire("E[1:0]");
    d0->AddConnection(gone);
  }
  EXPECT_EQ(d0->GetConnections(), (std::vector<CHDLWirePtr>{bus}));  // only the buses that still exist

  EXPECT_FALSE(bus->IsMarked());
  // Marking a bus also marks its members, passing over the null places.
  bus->Mark();
  EXPECT_TRUE(bus->IsMarked());
  EXPECT_TRUE(d3->IsMarked());
  EXPECT_TRUE(d0->IsMarked());
  EXPECT_FALSE(other->IsMarked());
}

// A match needs a wire connected to the port that is either the same object or has the same name.
// The search covers bit connections and goes on past a wire that differs, as M does here.
TEST_F(Objects, MatchObjectNamesByObjectOrName) {
  const auto wire = NamedWire("N");
  const auto sameName = NamedWire("N");
  const auto port = NamedPort("P");
  EXPECT_FALSE(MatchObjectNames(wire, port));
  port->Connect(sameName, -1);
  EXPECT_TRUE(MatchObjectNames(wire, port));
  const auto another = NamedPort("Q");
  another->Connect(NamedWire("M"), -1);
  EXPECT_FALSE(MatchObjectNames(wire, another));
  another->Connect(wire, 2);
  EXPECT_TRUE(MatchObjectNames(wire, another));
}

// The list keeps duplicates and belongs to the run context, so resetting the context empties it.
TEST_F(Objects, GlobalSignalsOfTheRun) {
  const auto vdd = NamedWire("VDD");
  AddGlobalSignal(vdd);
  AddGlobalSignal(vdd);
  EXPECT_EQ(GetGlobalSignals().size(), 2u);
  verinet::ResetRunContext();
  EXPECT_TRUE(GetGlobalSignals().empty());
}

TEST_F(Objects, GenericsAndReferences) {
  CHDLGeneric generic;
  generic.SetValue("1");
  generic.SetType("integer");
  generic.SetDefaultValue("0");
  EXPECT_EQ(generic.GetValue(), "1");
  EXPECT_EQ(generic.GetType(), "integer");
  EXPECT_EQ(generic.GetDefaultValue(), "0");
  CHDLReference reference;
  EXPECT_EQ(reference.GetText(), "");
  reference.SetText("`include \"lib.v\"");
  EXPECT_EQ(reference.GetText(), "`include \"lib.v\"");
}

// A net refers to its ports and buses without owning them: a whole model
// goes with its last module.
TEST_F(Objects, AModelIsFreedWithItsModule) {
  // Weak pointers watch the objects without keeping them alive. Port and net refer to each other,
  // as do net and bus; if both directions owned, the cycle would outlive the module and these
  // would not expire.
  std::weak_ptr<CHDLPort> port;
  std::weak_ptr<CHDLWire> net;
  std::weak_ptr<CHDLWire> bus;
  {
    auto module = std::make_shared<CHDLModule>();
    auto p = NamedPort("A");
    auto n = NamedWire("N");
    auto b = NamedWire("B[0:0]");
    p->Connect(n, -1);
    p->AddConnection(b);
    n->AddMember(p);
    n->AddConnection(b);
    b->AddBusMember(n);
    b->AddMember(p);
    module->AddPort(p);
    module->AddWire(n);
    module->AddWire(b);
    port = p;
    net = n;
    bus = b;
    // Shows that the back link was in place, so the expiry below is that of a linked model.
    EXPECT_EQ(n->GetMembers().size(), 1u);
  }
  EXPECT_TRUE(port.expired());
  EXPECT_TRUE(net.expired());
  EXPECT_TRUE(bus.expired());
}

TEST(PinCompDirection, ConvertsTheSevenDirections) {
  // Indexed by direction. The values are not a plain shift by one: direction 4 gives 9, and 5 and
  // 6 give 5 and 6.
  const int expected[] = {1, 2, 3, 4, 9, 5, 6};
  for (int direction = 0; direction < 7; ++direction) {
    int type = 0;
    EXPECT_TRUE(ConvertPinCompDirection(direction, type));
    EXPECT_EQ(type, expected[direction]);
  }
  // On failure the output argument must stay untouched. 11 is a value that no direction converts
  // to, so a stray write would show.
  int type = 11;
  EXPECT_FALSE(ConvertPinCompDirection(7, type));
  EXPECT_FALSE(ConvertPinCompDirection(-1, type));
  EXPECT_EQ(type, 11);
}

}  // namespace
