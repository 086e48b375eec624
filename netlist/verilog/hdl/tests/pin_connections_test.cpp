/*
 * Checks how the wires connected to a pin are expressed through the wires that are declared. The
 * fixture links four nets and the bus D[7:4] in both directions; each test then chooses the
 * declared wires and expects the whole bus, single bits of it, or a net's own wire. The pin's
 * label gives its width, which may differ from the number of wires connected. Wires get their name
 * objects from the global factory, so it must exist before the first one is made.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "hdl/pin_connections.h"
#include "model_fixture.h"

namespace {

using namespace kelmar2hdl;

// All wires share one Index, so the tests tell them apart by pointer. The name object is made
// without the range: D[7:4] is named D.
CHDLWirePtr Wire(const std::string& label) {
  auto wire = std::make_shared<CHDLWire>(Kelmar::Index(1, 1, 5));
  wire->SetSignalName(SSignalName(label));
  wire->SetName(GetObjectFactory()->CreateName(wire->GetSignalName().d_name));
  return wire;
}

// Nets p, q, r, s, the members 0 to 3 of the bus D[7:4]; E[1:0] holds p, q.
class PinConnections : public WithFactory {
 protected:
  void SetUp() override {
    // Must run first, because Wire asks the factory for a name.
    WithFactory::SetUp();
    for (const char* name : {"p", "q", "r", "s"}) nets_.push_back(Wire(name));
    bus_ = Wire("D[7:4]");
    other_ = Wire("E[1:0]");
    for (const auto& net : nets_) {
      // The order of these calls fixes each net's position in the bus: p is 0 and stands for D[7],
      // s is 3 and stands for D[4].
      bus_->AddBusMember(net);
      net->AddConnection(bus_);
    }
    for (int i = 0; i < 2; ++i) other_->AddBusMember(nets_[i]);
  }

  CHDLPortPtr Pin(const std::string& label, const std::vector<CHDLWirePtr>& wires) {
    auto pin = std::make_shared<CHDLPort>();
    pin->SetSignalName(SSignalName(label));
    for (const auto& wire : wires) pin->Connect(wire, -1);
    return pin;
  }

  // A made bit shares the name of its bus, so its index is added here to make it visible: D with
  // d_first 4 reads D[4]. Other wires show their name alone.
  static std::vector<std::string> Names(const std::vector<CHDLWirePtr>& wires) {
    std::vector<std::string> names;
    for (const auto& wire : wires) {
      const SSignalName& s = wire->GetSignalName();
      names.push_back(wire->GetNameObject()->GetName() + (s.d_kind == 1 && s.d_fullName.empty()
                                                              ? "[" + std::to_string(s.d_first) + "]"
                                                              : std::string()));
    }
    return names;
  }

  std::vector<CHDLWirePtr> nets_;
  CHDLWirePtr bus_;
  CHDLWirePtr other_;
};

TEST_F(PinConnections, MembersInBusOrderCollapseToTheBus) {
  const DeclaredWires declared({bus_});
  const auto wires = BuildPinConnections(Pin("A[3:0]", nets_), declared);
  ASSERT_EQ(wires.size(), 1u);
  EXPECT_EQ(wires[0], bus_);
}

TEST_F(PinConnections, MembersInAnotherOrderNameTheirBitsOfTheBus) {
  const DeclaredWires declared({bus_});
  // The nets at positions 3, 2, 1, 0 give 7-3=4, then 5, 6 and 7.
  const auto pin = Pin("A[3:0]", {nets_[3], nets_[2], nets_[1], nets_[0]});
  const auto wires = BuildPinConnections(pin, declared);
  // Member position 0 is D's first index, 7.
  EXPECT_EQ(Names(wires), (std::vector<std::string>{"D[4]", "D[5]", "D[6]", "D[7]"}));
  EXPECT_EQ(wires[0]->GetNameObject(), bus_->GetNameObject());
  // A made bit has an Index of all ones, not that of its net or bus, so it cannot be traced to
  // them by Index.
  EXPECT_EQ(wires[0]->GetIndex(), Kelmar::Index(0xFFFFFFFFu, 0xFFFFFFFFu, 0xFFFFFFFFu));
  EXPECT_EQ(pin->GetConnectionRecords().front().wire, nets_[3]);  // the pin is left as it was
}

TEST_F(PinConnections, AOneBitPinIsNeverCollapsed) {
  const DeclaredWires declared({bus_, nets_[0]});
  EXPECT_EQ(BuildPinConnections(Pin("A", {nets_[0]}), declared), (std::vector<CHDLWirePtr>{nets_[0]}));
}

TEST_F(PinConnections, TheDeclaredBusOfTwoIsUsed) {
  // Each net lists F before D; only D is declared.
  auto a = Wire("a");
  auto b = Wire("b");
  auto f = Wire("F[0:1]");
  auto d = Wire("D[1:0]");
  for (const auto& net : {a, b}) {
    // F comes first and its members are in the same order, so taking the first bus found, declared
    // or not, would give F and fail the test.
    net->AddConnection(f);
    net->AddConnection(d);
    f->AddBusMember(net);
    d->AddBusMember(net);
  }
  const DeclaredWires declared({d});
  EXPECT_EQ(BuildPinConnections(Pin("P[1:0]", {a, b}), declared), (std::vector<CHDLWirePtr>{d}));
  EXPECT_EQ(Names(BuildPinConnections(Pin("P[1:0]", {b, a}), declared)), (std::vector<std::string>{"D[0]", "D[1]"}));
}

TEST_F(PinConnections, ThreeRecordsOnAFourBitPinStayBits) {
  const DeclaredWires declared({bus_});
  // The three nets are in bus order, but the pin has four bits, so neither the bus nor a part
  // range is used.
  EXPECT_EQ(Names(BuildPinConnections(Pin("A[3:0]", {nets_[0], nets_[1], nets_[2]}), declared)),
            (std::vector<std::string>{"D[7]", "D[6]", "D[5]"}));
}

TEST_F(PinConnections, DeclaredNetsKeepTheirWires) {
  const DeclaredWires declared({bus_, nets_[1]});
  const auto wires = BuildPinConnections(Pin("A[1:0]", {nets_[1], nets_[2]}), declared);
  ASSERT_EQ(wires.size(), 2u);
  EXPECT_EQ(wires[0], nets_[1]);
  // The net r is not declared itself; at position 2 it becomes 7-2=5.
  EXPECT_EQ(Names({wires[1]}), (std::vector<std::string>{"D[5]"}));
}

TEST_F(PinConnections, AnUndeclaredNetOnNoDeclaredBusKeepsItsOwnWire) {
  auto loose = Wire("loose");
  const DeclaredWires declared({bus_});
  const auto wires = BuildPinConnections(Pin("A[1:0]", {nets_[0], loose}), declared);
  ASSERT_EQ(wires.size(), 2u);
  EXPECT_EQ(Names({wires[0]}), (std::vector<std::string>{"D[7]"}));
  EXPECT_EQ(wires[1], loose);
  // No declared bus holds this net, so there is no bit to make and the result is null.
  EXPECT_EQ(MakeBusBitWire(loose, declared), nullptr);
}

TEST_F(PinConnections, ABitOfAMarkedBusIsMarked) {
  // Marked before the bit is made, so the bit has a mark to take over.
  bus_->Mark();
  const DeclaredWires declared({bus_});
  const auto bit = MakeBusBitWire(nets_[2], declared);
  ASSERT_TRUE(bit);
  EXPECT_TRUE(bit->IsMarked());
}

TEST(WireLists, IntersectAndContain) {
  auto a = std::make_shared<CHDLWire>();
  auto b = std::make_shared<CHDLWire>();
  auto c = std::make_shared<CHDLWire>();
  // The result keeps the order of the first list. The wires have no names, so only their identity
  // can tell them apart.
  EXPECT_EQ(IntersectWireLists({c, a, b}, {b, c}), (std::vector<CHDLWirePtr>{c, b}));
  EXPECT_TRUE(ContainsWire({a, b}, b));
  EXPECT_FALSE(ContainsWire({a, b}, c));
}

}  // namespace
