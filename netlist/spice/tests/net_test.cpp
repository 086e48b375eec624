// Net, port, bus and pin records and the internal names of nets and instances.
#include <spice/CSpiceNet.h>
#include <spice/tables.h>

#include "design_fixture.h"

#include <gtest/gtest.h>

#include <string>

using namespace Kelmar;

namespace {

// The tests share one small design, loaded afresh for each of them, and build records from its
// nets and pins.
class NetRecords : public ::testing::Test {
 protected:
  void SetUp() override {
    DesignBuilder b;
    auto top = b.AddBlock("top");
    // The order matters: X, Y, Z and VCC are the nets from X onwards, and Y is the third net,
    // which shows in its unique name. The flag on VCC makes it global.
    top.Net("A").NetAttr("A", "NET_ALIAS", "B").Net("X").Net("Y").Net("Z").Net("VCC", true);
    top.NetAttr("X", "NODE", "7").NetAttr("X", "PROBE", "DB").NetAttr("X", "IC", "1.5");
    top.NetAttr("X", "NODESET", "2").NetAttr("X", "GUESS", "3");
    top.AddComp("R1", "res").Pin("1", "X").Pin("2", "");
    // A fatal failure here keeps the test body from running on a design that was not loaded.
    ASSERT_TRUE(design.Load(b));
  }
  LoadedDesign design;
};

TEST_F(NetRecords, ShuntBeatsNetAliasWhichBeatsTheLabel) {
  const struct {
    const char* label;
    const char* shuntTarget;  // nullptr: no entry
    const char* name;
  } cases[] = {
      {"A", nullptr, "B"},  // NET_ALIAS
      {"A", "C", "C"},      // merged by a shunt, whatever its NET_ALIAS
      {"A", "", "B"},       // an empty entry is no merge
      {"X", nullptr, "X"},  // the label
      {"X", "P", "P"},
  };
  for (const auto& c : cases) {
    CSpiceNet::StringMap shunts;
    // A null target leaves the map without an entry, while "" adds an entry with no text. Both
    // must fall through to NET_ALIAS, so A becomes B either way.
    if (c.shuntTarget) shunts[c.label] = c.shuntTarget;
    CSpiceNet net(design.Net("top", c.label), false, &shunts);
    EXPECT_EQ(net.GetName(), c.name) << c.label << " -> " << (c.shuntTarget ? c.shuntTarget : "(none)");
    // Only the name follows a shunt or an alias; the label stays that of the drawn net.
    EXPECT_EQ(net.GetLabel(), c.label);
    EXPECT_TRUE(net.IsValid());
    EXPECT_TRUE(net.IsConnected());
  }
}

TEST_F(NetRecords, AllNetsJoinsTheFollowingNetsWithoutMovingTheCursor) {
  IteratorT<INet> cursor = design.Net("top", "X");
  // The record walks on to the last net, yet the cursor must still stand at X afterwards. A is
  // missing from the joined names because it comes before the starting point.
  CSpiceNet all(cursor, true);
  EXPECT_EQ(all.GetName(), "X Y Z VCC");
  String label;
  cursor->GetLabel(label);
  EXPECT_EQ(label.str(), "X");
  CSpiceNet one(cursor, false);
  EXPECT_EQ(one.GetName(), "X");
}

TEST_F(NetRecords, ReadsTheRequestAttributesAndTheGlobalFlag) {
  CSpiceNet x(design.Net("top", "X"), false);
  EXPECT_EQ(x.GetAttribute("NODE"), "7");
  EXPECT_EQ(x.GetAttribute("PROBE"), "DB");
  EXPECT_EQ(x.GetAttribute("IC"), "1.5");
  EXPECT_EQ(x.GetAttribute("NODESET"), "2");
  EXPECT_EQ(x.GetAttribute("GUESS"), "3");
  EXPECT_FALSE(x.IsGlobal());
  CSpiceNet vcc(design.Net("top", "VCC"), false);
  EXPECT_TRUE(vcc.IsGlobal());
  // An attribute the net does not have reads as empty text, not as an error.
  EXPECT_EQ(vcc.GetAttribute("NODE"), "");
}

TEST_F(NetRecords, PinRecordsCarryThePinName) {
  IteratorT<IPin> pins;
  design.Comp("top", "R1")->GetIterPins(pins);
  // The name is the pin's own "1", not that of net X, to which it is connected.
  CSpiceNet pin(pins);
  EXPECT_EQ(pin.GetName(), "1");
  EXPECT_TRUE(pin.IsValid());
  EXPECT_TRUE(pin.IsConnected());
  EXPECT_FALSE(pin.IsPort());
}

TEST_F(NetRecords, UniqueNameFromTheSchematicGroup) {
  CSpiceNet net(design.Net("top", "Y"), false);
  net.SetInternalName(design.Net("top", "Y"));
  EXPECT_EQ(net.GetUniqueName(), "");  // no UID manager, no name
  net.uidManager = design.Uid();
  // Setting the manager names nothing by itself, so the call has to be repeated.
  net.SetInternalName(design.Net("top", "Y"));
  EXPECT_EQ(net.internalId, "1");
  // Built from "$", the group's id 1, "N" and the net's number 3; an instance has "I" in place of
  // "N".
  EXPECT_EQ(net.GetUniqueName(), "$1N3");
  EXPECT_EQ(MakeInstanceUniqueName(design.Comp("top", "R1"), design.Uid()), "$1I1");
}

TEST(NetRecordsJson, PortsAndNetsOutsideEveryGroup) {
  const char* text = R"({"version": 1, "blocks": [{
    "name": "sub",
    "groups": [{"name": "sheet", "type": 2, "id": "ab"}],
    "nets": ["N1", "N2", {"label": "LOOSE", "groups": []}, {"label": "DRAWN", "view": 42}],
    "buses": [{"label": "D", "nets": ["N1", "N2"]}],
    "ports": [
      {"name": "BOTH", "type": "input", "nets": ["N1"], "bus": "D"},
      {"name": "PAIR", "type": "input", "nets": ["N1", "N2"]},
      {"name": "OPEN", "type": "output", "attributes": [["SIGNAL", "VSS"]]},
      {"name": "BARE", "type": "output", "attributes": [["SIGNAL", ""]]}
    ]}]})";
  CDBPI db;
  ASSERT_TRUE(db.OpenCDBFromText(text, "ports"));
  ContainerT<ISnapshot> snapshot;
  db.GetSnapshotByName("SkD", snapshot);
  IUIDManager uid;
  snapshot->GetUIDManager(uid);
  ListT<BlockInfo> found;
  snapshot->FindBlock("sub", 0, found);
  ContainerT<IBlock> block;
  snapshot->GetBlock(found.GetFirst().GetIndex(), block);

  IteratorT<IPort> ports;
  block->GetIterPorts(ports);
  // The postfix step hands over the current port and moves on, so the records below must be built
  // in the order of the JSON text.
  CSpiceNet both(ports++);
  EXPECT_TRUE(both.IsPort());
  EXPECT_EQ(both.GetName(), "BOTH");
  // The port's nets, one subcircuit pin each: a bus port's are the bus members.
  ASSERT_FALSE(both.GetMembers().empty());
  EXPECT_EQ(both.GetMembers()[0].GetName(), "N1");
  CSpiceNet pair(ports++);
  ASSERT_EQ(pair.GetMembers().size(), 2u);
  // This port has no bus, so its members come straight from its own net list, in that order.
  EXPECT_EQ(pair.GetMembers()[1].GetName(), "N2");
  EXPECT_TRUE(pair.IsConnected());
  CSpiceNet open(ports++);
  EXPECT_FALSE(open.IsConnected());
  // A port without nets is unconnected and has no members, but its SIGNAL attribute can still be
  // read.
  EXPECT_EQ(open.GetSignal(), "VSS");
  EXPECT_TRUE(open.GetMembers().empty());
  CSpiceNet bare(ports++);
  EXPECT_EQ(bare.GetSignal(), "");

  IteratorT<INet> nets;
  block->GetIterNets(nets);
  // Two steps pass N1 and N2, which leaves the cursor on LOOSE.
  nets++;
  nets++;
  CSpiceNet loose(nets, false);
  // With a manager present, the empty name and id can only come from the net's empty group list.
  loose.uidManager = &uid;
  loose.SetInternalName(nets);
  EXPECT_EQ(loose.GetUniqueName(), "");
  EXPECT_EQ(loose.internalId, "");
  nets++;
  CSpiceNet drawn(nets, false);
  drawn.uidManager = &uid;
  drawn.SetInternalName(nets);
  // DRAWN lists no groups and still gets the sheet's id "ab", followed by its view number 42.
  EXPECT_EQ(drawn.GetUniqueName(), "$abN42");
}

}  // namespace
