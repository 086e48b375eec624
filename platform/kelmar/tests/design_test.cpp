// Queries on loaded designs: the example designs and small designs built in code.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "kelmar/Kelmar.h"

using namespace Kelmar;

namespace {

std::string Example(const std::string& name) { return std::string(SKEDRA_SOURCE_DIR) + "/examples/" + name + "/database"; }

// One open database and its "SkD" snapshot.
struct Design {
  // OpenExample or OpenText must run before the other members are used: they open db, and Finish
  // then fills snap and uid from it.
  CDBPI db;
  ContainerT<ISnapshot> snap;
  IUIDManager uid;

  // A failed ASSERT returns from this helper only, not from the calling test, which runs on with
  // snap and uid unset.
  void OpenExample(const std::string& name) {
    // The third field is the one that GetInfoCDB gives back as toolName.
    ProjectData pd{"", Example(name), "tests", false};
    Result r = db.OpenCDB(pd);
    ASSERT_TRUE(r) << r.GetDescription(true);
    Finish();
  }
  void OpenText(const std::string& text) {
    Result r = db.OpenCDBFromText(text, "fixture.json");
    ASSERT_TRUE(r) << r.GetDescription(true);
    Finish();
  }
  void Finish() {
    // Each design opened through this struct therefore needs a snapshot named "SkD"; a fixture
    // without one fails here and not in the test's own checks.
    ASSERT_TRUE(db.GetSnapshotByName("SkD", snap));
    ASSERT_TRUE(snap->GetUIDManager(uid));
  }
  // Goes from name to handle in two steps, as the interface asks: FindBlock lists the matches,
  // GetBlock opens the first by its Index. An unknown name is recorded as a failure and gives an
  // empty handle. EXPECT is used because ASSERT cannot return from a function that has a value to
  // return.
  ContainerT<IBlock> Block(const std::string& name) {
    ListT<BlockInfo> list;
    ContainerT<IBlock> block;
    EXPECT_TRUE(snap->FindBlock(name.c_str(), SP_EXACT, list)) << name;
    if (!list.IsEmpty()) {
      EXPECT_TRUE(snap->GetBlock(list.GetFirst().index, block));
    }
    return block;
  }
};

// The result of GetName is ignored: a failed call empties its argument, so an invalid handle gives
// "".
std::string NameOf(const IObject& o) {
  String s;
  o.GetName(s);
  return s.str();
}

// Takes the cursor by value, so the caller's cursor stays where it is and the list starts at that
// position, not at the beginning.
template <typename T>
std::vector<std::string> Names(IteratorT<T> it) {
  std::vector<std::string> out;
  for (; it.IsValid(); it++) out.push_back(NameOf(*it.operator->()));
  return out;
}

// Like Names, it works on its own copy of the cursor. It also checks that the lending calls
// LabelView and NameView agree with the copying ones, so each test that lists labels tests those
// too.
std::vector<std::string> Labels(IteratorT<IComp> it) {
  std::vector<std::string> out;
  for (; it; ++it) {
    String label;
    it->GetLabel(label);
    out.push_back(label.str());
    EXPECT_EQ(it->LabelView(), label.str());  // the view lends the same text
    String name;
    it->GetName(name);
    EXPECT_EQ(it->NameView(), name.str());
  }
  return out;
}

using Names_ = std::vector<std::string>;

}  // namespace

TEST(Examples, EachLoadsWithItsTestbench) {
  struct Case {
    const char* example;
    const char* testbench;
    std::size_t blocks;
  } cases[] = {{"rc_flat", "rc_tb", 1}, {"rc_hier", "rc_chain_tb", 2}, {"counter_hier", "counter4_tb", 2}};
  // Each round opens a database of its own, so nothing carries over from one example to the next.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.example);
    Design d;
    d.OpenExample(c.example);
    ListT<BlockInfo> blocks;
    ASSERT_TRUE(d.snap->GetListBlocks(blocks));
    EXPECT_EQ(blocks.GetCount(), c.blocks);
    // The testbench is expected as the first block of the list, not merely somewhere in it.
    EXPECT_EQ(blocks.GetFirst().name, c.testbench);
    ProjectData info;
    ASSERT_TRUE(d.db.GetInfoCDB(info));
    // OpenExample passed only the folder; the reported path shows that the file within it was
    // found.
    EXPECT_NE(info.databasePath.str().find("/database/design.json"), std::string::npos);
    EXPECT_EQ(info.toolName, "tests");
  }
}

TEST(Examples, FlatTestbenchIteratesInFileOrder) {
  Design d;
  d.OpenExample("rc_flat");
  auto tb = d.Block("rc_tb");
  IteratorT<IComp> comps;
  // CT_ANY lets every type through, the ground symbol G1 included; the CT_LEAF filter further down
  // leaves G1 out.
  ASSERT_TRUE(tb->GetIterComps(BitContainerT<ECompType>(CT_ANY), comps));
  EXPECT_EQ(Labels(comps), (Names_{"V1", "R1", "C1", "R2", "G1"}));
  IteratorT<INet> nets;
  ASSERT_TRUE(tb->GetIterNets(nets));
  EXPECT_EQ(Names(nets), (Names_{"GND", "IN", "OUT"}));

  // Copies of a cursor move on their own; postfix ++ returns the old position.
  IteratorT<IComp> leaves;
  // Gives V1, R1, C1 and R2, four components, which the counts and lists below rely on.
  ASSERT_TRUE(tb->GetIterComps(CT_LEAF, leaves));
  IteratorT<IComp> copy = leaves;
  // `old` keeps the position on V1 while `copy` moves to R1, so the two lists below differ by
  // exactly that one label.
  IteratorT<IComp> old = copy++;
  EXPECT_EQ(Labels(old), (Names_{"V1", "R1", "C1", "R2"}));
  EXPECT_EQ(Labels(copy), (Names_{"R1", "C1", "R2"}));
  // `leaves` was copied from and passed by value, but never moved itself: it still has all four
  // components ahead of it.
  EXPECT_EQ(Labels(leaves).size(), 4u);

  // `leaves` still stands on its first component, so this is V1.
  ContainerT<IComp> v1 = *leaves;
  IteratorT<IPin> pins;
  ASSERT_TRUE(v1->GetIterPins(pins));
  EXPECT_EQ(Names(pins), (Names_{"+", "-"}));
  int count = 0;
  EXPECT_TRUE(v1->GetPinsCount(count));
  EXPECT_EQ(count, 2);
  IteratorT<INet> onMinus;
  // Moves from pin "+" to pin "-", which the expected net GND confirms.
  pins++;
  ASSERT_TRUE(pins->GetIterNetsConnected(onMinus));
  EXPECT_EQ(Names(onMinus), (Names_{"GND"}));
  EXPECT_TRUE(onMinus->IsGlobal());
  EXPECT_TRUE(pins->IsConnected());

  // The pins on a net, in component order.
  IteratorT<INet> all;
  // The nets are GND, IN, OUT in file order, so two steps from the start reach OUT.
  tb->GetIterNets(all);
  all++;
  all++;  // OUT
  IteratorT<IPin> onOut;
  ASSERT_TRUE(all->GetIterPinsConnected(onOut));
  std::vector<std::string> owners;
  for (; onOut; onOut++) {
    ContainerT<IComp> owner;
    // A pin leads back to its component through GetParent, also when it was reached through a net.
    ASSERT_TRUE(onOut->GetParent(owner));
    String label;
    owner->GetLabel(label);
    owners.push_back(label.str() + "." + NameOf(*onOut.operator->()));
  }
  // Three pins meet on OUT. R1 comes with its second pin and the other two with their first, so
  // the order follows the components and not the pin names.
  EXPECT_EQ(owners, (Names_{"R1.2", "C1.1", "R2.1"}));
}

// Cursors on a record's lists walk the design in place: a copy moves on its
// own, Reset starts over, a handle taken from the cursor stays on its object
// after the cursor moves, and past the end (or on an empty list) the cursor
// gives an invalid handle whose queries fail.
TEST(Examples, CursorsOnListsMoveOnTheirOwn) {
  Design d;
  d.OpenExample("counter_hier");
  auto tb = d.Block("counter4_tb");
  IteratorT<IBus> buses;
  ASSERT_TRUE(tb->GetIterBuses(buses));
  IteratorT<INet> members;
  // The cursor on buses stands on D[3:0], the first bus, whose members run from D3 down to D0.
  ASSERT_TRUE(buses->GetIterNetsConnected(members));
  EXPECT_EQ(members.GetRemaining(), 4u);

  // A handle of its own, not a reference to the cursor; it must still name D3 once the cursor has
  // moved.
  ContainerT<INet> first = *members;
  IteratorT<INet> copy = members;
  ++members;
  ++members;
  // Two steps from D3 lead to D1. The copy and the handle, both taken before the steps, stay on
  // D3.
  EXPECT_EQ(NameOf(*members), "D1");
  EXPECT_EQ(NameOf(*copy), "D3");
  EXPECT_EQ(NameOf(first), "D3");
  EXPECT_EQ(Names(copy), (Names_{"D3", "D2", "D1", "D0"}));
  // GetRemaining counts the current element too: of four members two have been passed, so D1 and
  // D0 remain.
  EXPECT_EQ(members.GetRemaining(), 2u);

  members++;
  members++;
  EXPECT_FALSE(members);
  EXPECT_EQ(members.GetRemaining(), 0u);
  // Dereferencing at the end is allowed and gives an invalid handle, so callers can test the
  // handle instead of the cursor.
  EXPECT_FALSE((*members).IsValid());
  String label;
  EXPECT_FALSE(members->GetLabel(label));
  members++;  // stays at the end
  EXPECT_FALSE(members);
  members.Reset();
  EXPECT_EQ(Names(members), (Names_{"D3", "D2", "D1", "D0"}));

  // A net of no bus: an empty list.
  IteratorT<INet> nets;
  tb->GetIterNets(nets);
  // Leaves the loop with the cursor on GND; if no net had that label the cursor would be at its
  // end, which the ASSERT after the loop catches.
  for (; nets; ++nets)
    if (nets->LabelView() == "GND") break;
  ASSERT_TRUE(nets);
  IteratorT<IBus> ofGnd;
  // The call succeeds although the net is in no bus: an empty list is an answer, not a failure.
  ASSERT_TRUE(nets->GetIterBusesConnected(ofGnd));
  EXPECT_FALSE(ofGnd);
  EXPECT_EQ(ofGnd.GetRemaining(), 0u);
  EXPECT_FALSE(ofGnd->GetLabel(label));
}

TEST(Examples, BusMembersInFileOrder) {
  Design d;
  d.OpenExample("counter_hier");
  auto tb = d.Block("counter4_tb");
  IteratorT<IBus> buses;
  ASSERT_TRUE(tb->GetIterBuses(buses));
  // The order of the buses matters below, where `buses` is expected to stand on D[3:0].
  EXPECT_EQ(Names(buses), (Names_{"D[3:0]", "Q[3:0]"}));
  IteratorT<INet> members;
  ASSERT_TRUE(buses->GetIterNetsConnected(members));
  // Members keep the order of the file, here from the highest bit down; sorting them by name would
  // reverse the list.
  EXPECT_EQ(Names(members), (Names_{"D3", "D2", "D1", "D0"}));
  int width = 0;
  EXPECT_TRUE(buses->GetWidth(width));
  EXPECT_EQ(width, 4);

  // The bus pin of the register instance: width 4, its bus, the members in order.
  IteratorT<IComp> blocks;
  // CT_BLOCK selects the components that stand for an instance of another block, here XREG alone.
  ASSERT_TRUE(tb->GetIterComps(CT_BLOCK, blocks));
  EXPECT_EQ(Labels(blocks), (Names_{"XREG"}));
  IteratorT<IPin> pins;
  blocks->GetIterPins(pins);
  // The bus pin is the second pin of XREG, so one step is needed before the queries below.
  pins++;
  pins->GetWidth(width);
  // `width` already holds 4 from the bus; what ties this pin to D[3:0] are the two lists that
  // follow.
  EXPECT_EQ(width, 4);
  IteratorT<IBus> onPin;
  ASSERT_TRUE(pins->GetIterBusesConnected(onPin));
  EXPECT_EQ(Names(onPin), (Names_{"D[3:0]"}));
  IteratorT<INet> netsOnPin;
  pins->GetIterNetsConnected(netsOnPin);
  // A bus pin reaches its single nets directly as well, in the order of the bus members.
  EXPECT_EQ(Names(netsOnPin), (Names_{"D3", "D2", "D1", "D0"}));

  // A member net knows its bus; power and ground nets carry their types.
  IteratorT<INet> nets;
  tb->GetIterNets(nets);
  IteratorT<IBus> ofD0;
  // One walk over the nets checks each label's lending call and picks out three nets by label for
  // checks of their own.
  for (; nets; nets++) {
    String label;
    nets->GetLabel(label);
    EXPECT_EQ(nets->LabelView(), label.str());
    BitContainerT<ENetType> type;
    nets->GetType(type);
    if (label == "D0") {
      nets->GetIterBusesConnected(ofD0);
      EXPECT_EQ(Names(ofD0), (Names_{"D[3:0]"}));
    }
    if (label == "VDD") {
      // A net's type is a set, so power and global can both hold for the same net.
      EXPECT_TRUE(type.Contains(NT_POWER) && type.Contains(NT_GLOBAL));
    }
    if (label == "GND") {
      // Test takes the number of a bit, where Contains takes an enumerator.
      EXPECT_TRUE(type.Test(5));
    }
  }

  // Pin types of the power symbols: bit 7 power, bit 8 ground.
  IteratorT<IComp> globals;
  tb->GetIterComps(CT_GLOBAL, globals);
  EXPECT_EQ(Labels(globals), (Names_{"P1", "P2"}));
  IteratorT<IPin> p;
  // `globals` still stands on P1, since Labels worked on a copy; the type read below is that of
  // P1's first pin.
  globals->GetIterPins(p);
  BitContainerT<EPinType> pt;
  p->GetType(pt);
  EXPECT_TRUE(pt.Test(7));
}

TEST(Examples, PortsHaveComponentsAndDefinitionsListInstances) {
  Design d;
  d.OpenExample("rc_hier");
  auto stage = d.Block("rc_stage");
  IteratorT<IComp> portComps;
  // A port has a component in the block besides its port record; the CT_PORT filter gives just
  // those, labelled with the port's name.
  ASSERT_TRUE(stage->GetIterComps(CT_PORT, portComps));
  EXPECT_EQ(Labels(portComps), (Names_{"A", "Y"}));
  ContainerT<IPort> port;
  ASSERT_TRUE(portComps->GetAssociatedPort(port));
  EXPECT_EQ(NameOf(*port), "A");
  ContainerT<IComp> back;
  // Goes from the component to its port and back again; equal Indexes show that both ways lead to
  // the same component.
  ASSERT_TRUE(port->GetAssociatedComp(back));
  Index a, b;
  back->GetIndex(a);
  portComps->GetIndex(b);
  EXPECT_EQ(a, b);
  IteratorT<INet> portNets;
  port->GetIterNetsConnected(portNets);
  EXPECT_EQ(Names(portNets), (Names_{"A"}));  // a port connects to the net of its name

  // All components, with type filter 0: file order, derived port components last.
  IteratorT<IComp> all;
  // An empty filter restricts nothing, so it asks for the same components as CT_ANY.
  stage->GetIterComps(BitContainerT<ECompType>(), all);
  EXPECT_EQ(Labels(all), (Names_{"R1", "C1", "A", "Y"}));

  // The block's definition lists both instances, in file order.
  ContainerT<IComp> def;
  // The definition belongs to the block, not to one instance, which is why the instances can be
  // listed from it.
  ASSERT_TRUE(stage->GetParentComp(def));
  ListT<Index> instances;
  // The list holds Indexes, not handles; the loop below turns each into a component through the
  // UID manager.
  ASSERT_TRUE(def->GetListInstances(instances));
  ASSERT_EQ(instances.GetCount(), 2u);
  std::vector<std::string> labels;
  for (auto it = instances.GetIterator(); it.IsValid(); it++) {
    ContainerT<IComp> c;
    ASSERT_TRUE(d.uid.GetComp(*it, c));
    String label;
    c->GetLabel(label);
    labels.push_back(label.str());
  }
  // Both instances are found from inside the block they instantiate, though they are placed in the
  // testbench.
  EXPECT_EQ(labels, (Names_{"X1", "X2"}));
}

TEST(Examples, DefaultConfigurationPathsFollowTheHierarchy) {
  Design d;
  d.OpenExample("rc_hier");
  auto tb = d.Block("rc_chain_tb");
  Index cfgIndex;
  // The block gives only the Index of its configuration; the configuration itself comes from the
  // UID manager.
  ASSERT_TRUE(tb->GetDefaultConfigIndex(cfgIndex));
  ContainerT<IConfig> cfg;
  ASSERT_TRUE(d.uid.GetConfig(cfgIndex, cfg));
  IteratorT<IPath> paths;
  ASSERT_TRUE(cfg->GetIterPaths(paths));
  std::vector<std::string> names;
  for (; paths; paths++) {
    Index pi;
    paths->GetIndex(pi);
    ContainerT<IPath> again;
    // Each path is fetched again by its own Index and the names are read from that second handle,
    // so the list below checks the look-up as well as the walk.
    ASSERT_TRUE(cfg->GetPath(pi, again));
    String name;
    // The separator does not show in this design, where no path is more than one instance deep.
    again->GetHierarchicalName(name, '!');
    ContainerT<IBlock> block;
    again->GetBlock(block);
    names.push_back(name.str() + ":" + NameOf(*block));
  }
  // The root path comes first and has an empty name; each instance then adds a path to the same
  // block rc_stage.
  EXPECT_EQ(names, (Names_{":rc_chain_tb", "X1:rc_stage", "X2:rc_stage"}));

  // Every component of the configuration, path by path, each knowing its path.
  ContainerT<IConfig> byName;
  ASSERT_TRUE(d.snap->GetDefaultConfig("rc_chain_tb", byName));
  IteratorT<IComp> comps;
  ASSERT_TRUE(byName->GetIterComps(comps));
  std::vector<std::string> where;
  for (; comps; comps++) {
    ContainerT<IPath> path;
    ASSERT_TRUE(comps->GetPath(path));
    String hier, label;
    // The separator may be given as a text too, not only as a character as above.
    path->GetHierarchicalName(hier, "\\");
    comps->GetLabel(label);
    where.push_back(hier.str() + "|" + label.str());
  }
  // Four components of the testbench, then the four of rc_stage once for X1 and once for X2:
  // twelve entries from eight component records, told apart by their paths.
  EXPECT_EQ(where, (Names_{"|V1", "|X1", "|X2", "|RL", "X1|R1", "X1|C1", "X1|A", "X1|Y", "X2|R1", "X2|C1",
                           "X2|A", "X2|Y"}));

  // A path's parent component is the instance; by a block's Index the first path of it.
  auto stage = d.Block("rc_stage");
  Index stageIndex;
  stage->GetIndex(stageIndex);
  ContainerT<IPath> first;
  // Given a block's Index instead of a path's, GetPath still answers; rc_stage occurs twice and X1
  // comes first.
  ASSERT_TRUE(cfg->GetPath(stageIndex, first));
  ContainerT<IComp> parent;
  ASSERT_TRUE(first->GetParentComp(parent));
  String label;
  parent->GetLabel(label);
  EXPECT_EQ(label, "X1");
  ContainerT<IPath> root;
  ASSERT_TRUE(cfg->GetRoot(root));
  // The root is placed by no component, so the call fails. It must also empty `parent`, which
  // still holds X1 from the call above.
  EXPECT_FALSE(root->GetParentComp(parent));
  EXPECT_FALSE(parent.IsValid());

  // A component reached through its block has no path; its configuration is its block's.
  IteratorT<IComp> direct;
  stage->GetIterComps(direct);
  ContainerT<IPath> none;
  // The same component record has a path when it is reached through cfg, as shown above; the path
  // belongs to the way in, not to the record.
  EXPECT_FALSE(direct->GetPath(none));
  ContainerT<IConfig> parentCfg;
  ASSERT_TRUE(direct->GetParentConfig(parentCfg));
  EXPECT_EQ(NameOf(*parentCfg), "rc_stage");
}

TEST(Examples, SchematicViewGivesInternalIdsAndNumbers) {
  Design d;
  d.OpenExample("rc_flat");
  auto tb = d.Block("rc_tb");
  IteratorT<IComp> comps;
  tb->GetIterComps(comps);
  comps++;  // R1, the second component
  ListT<Index> groups;
  // The groups of a component come as Indexes; the schematic page is resolved through the UID
  // manager.
  ASSERT_TRUE(comps->GetListGroups(GT_SCHEMATIC, groups));
  ASSERT_EQ(groups.GetCount(), 1u);
  ContainerT<IGroup> group;
  ASSERT_TRUE(d.uid.GetGroup(groups.GetFirst(), group));
  String id;
  // The page's id is an ordinary attribute of the group, read by its name.
  ASSERT_TRUE(group->GetAttribute("$$Internal_ID", id));
  EXPECT_EQ(id, "1");
  IBlockViewSkD view;
  // Init takes the group and the block in this order here; ExampleLoadsAsDescribed passes them the
  // other way round.
  ASSERT_TRUE(view.Init(group, tb));
  CompDataSkD data;
  ASSERT_TRUE(view.GetCompData(*comps, data));
  // R1 is the second component, and its number counts from 1.
  EXPECT_EQ(data.number, 2);

  IteratorT<INet> nets;
  tb->GetIterNets(nets);
  nets++;  // IN
  IteratorT<INetSkD> drawn;
  // The view maps a net of the block to its drawn counterparts on the page, which are objects with
  // Indexes of their own.
  ASSERT_TRUE(view.GetIterNetsSkD(*nets, drawn));
  NetDataSkD netData;
  ASSERT_TRUE(drawn->GetData(netData));
  // IN follows GND in the file, so it is number 2, counted as the components are.
  EXPECT_EQ(netData.number, 2);
  EXPECT_EQ(netData.name, "IN");
  ASSERT_EQ(netData.joints.GetCount(), 2u);  // V1.+ and R1.1
  EXPECT_EQ(netData.joints[0].object.GetType(), static_cast<unsigned>(OT_PIN));
  Index skdIndex;
  drawn->GetIndex(skdIndex);
  ContainerT<INetSkD> byIndex;
  // Finds the drawn net again by its Index alone, then goes from it back to the net of the block.
  ASSERT_TRUE(d.uid.GetSkDNet(skdIndex, byIndex));
  ContainerT<INet> net;
  ASSERT_TRUE(byIndex->GetNet(net));
  EXPECT_EQ(NameOf(*net), "IN");

  ListT<Index> owned;
  ASSERT_TRUE(tb->GetListOwnedGroups(GT_SCHEMATIC, owned));
  EXPECT_EQ(owned.GetCount(), 1u);
  // The call succeeds with nothing to list, and it must drop the entry that `owned` still holds
  // from the schematic query.
  EXPECT_TRUE(tb->GetListOwnedGroups(GT_USER, owned));
  EXPECT_TRUE(owned.IsEmpty());
}

// --- designs built in code ---------------------------------------------------

namespace {

// A design made for the look-up tests. R1 has three attributes whose names differ only in case,
// each of another kind, so that name and kind can be tested apart. The four block names differ in
// case, in a library prefix or in what follows "amp".
std::string LookupDesign() {
  DesignBuilder b;
  auto amp = b.AddBlock("Amp");
  amp.Net("IN").Net("OUT");
  amp.AddComp("R1", "resistor")
      .Attr("Value", "1k", AT_DEFINITION)
      .Attr("VALUE", "2k", AT_INSTANCE)
      .Attr("value", "3k", AT_OCCURRENCE)
      .Attr("Level", "top", AT_DEFINITION)
      .Attr("SPICE_PARAM_TC1", "0.1")
      .Pin("1", "IN")
      .Pin("2", "OUT");
  // Matches "amp" only when the library prefix is ignored, and comes second, so the results also
  // show that file order is kept.
  b.AddBlock("(lib)_amp");
  b.AddBlock("amplifier");
  b.AddBlock("AMP2");
  return b.ToJson();
}

// The result of FindBlock is ignored on purpose: a search without a match is a failed call, and
// the tests expect an empty vector for it.
std::vector<std::string> Found(Design& d, const char* name, int params) {
  ListT<BlockInfo> list;
  d.snap->FindBlock(name, params, list);
  std::vector<std::string> out;
  for (const BlockInfo& info : list) out.push_back(info.name.str());
  return out;
}

}  // namespace

TEST(Lookups, BlocksBySearchParameters) {
  Design d;
  d.OpenText(LookupDesign());
  // Each row changes one thing. "AMP?" with case respected needs "AMP" and exactly one more
  // character, so only AMP2 fits. "amp*" without regard to case takes Amp, amplifier and AMP2, but
  // not (lib)_amp, since the prefix is dropped only under a flag that ignores the library.
  struct Case {
    const char* name;
    int params;
    Names_ found;
  } cases[] = {
      {"Amp", SP_EXACT, {"Amp"}},
      {"amp", SP_EXACT, {}},
      {"amp", SP_IGNORE_CASE, {"Amp"}},
      {"amp", SP_IGNORE_CASE_LIBRARY, {"Amp", "(lib)_amp"}},
      {"amp*", SP_IGNORE_CASE_WILDCARD, {"Amp", "amplifier", "AMP2"}},
      {"AMP?", SP_WILDCARD, {"AMP2"}},
      {"*", SP_ALL, {"Amp", "(lib)_amp", "amplifier", "AMP2"}},
  };
  for (const Case& c : cases) EXPECT_EQ(Found(d, c.name, c.params), c.found) << c.name << " " << c.params;

  // A set of search parameters combines its enumerators.
  ListT<BlockInfo> list;
  // The same parameters as in the fourth row, given as a set instead of an int, must find the same
  // two blocks.
  BitContainerT<ESearchParams> params;
  params.Add(SP_IGNORE_CASE_LIBRARY);
  ASSERT_TRUE(d.snap->FindBlock("AMP", params, list));
  EXPECT_EQ(list.GetCount(), 2u);
  // A failed look-up leaves an empty list, whose first entry is empty too.
  EXPECT_FALSE(d.snap->FindBlock("nothing", SP_EXACT, list));
  // The list held two entries from the search before, so this also shows that a failed call clears
  // it.
  EXPECT_TRUE(list.IsEmpty());
  EXPECT_TRUE(list.GetFirst().index.IsEmpty());
  // Dereferencing the iterator of an empty list gives an empty entry as well, so a caller may read
  // it before checking.
  EXPECT_TRUE((*list.GetIterator()).name.IsEmpty());
}

// A set keeps its first 64 enumerator values in place and any beyond them
// in words of its own: both halves answer alike.
TEST(EnumeratorSets, ValuesOnBothSidesOfTheHeldWords) {
  BitContainerT<ECompType> set{CT_LEAF, static_cast<ECompType>(40), static_cast<ECompType>(70)};
  EXPECT_TRUE(set.Contains(CT_LEAF));
  EXPECT_FALSE(set.Contains(CT_BLOCK));
  // GetWord deals in words of 32 bits: 40 is bit 8 of word 1, since 40 = 32 + 8, and 70 is bit 6
  // of word 2, since 70 = 64 + 6.
  EXPECT_EQ(set.GetWord(0), 1u << CT_LEAF);
  EXPECT_EQ(set.GetWord(1), 1u << 8);
  EXPECT_EQ(set.GetWord(2), 1u << 6);
  // Asking for a word beyond the highest value is allowed and gives 0.
  EXPECT_EQ(set.GetWord(3), 0u);
  EXPECT_EQ(set.GetList(), (std::vector<ECompType>{CT_LEAF, static_cast<ECompType>(40), static_cast<ECompType>(70)}));
  EXPECT_TRUE(set.Intersects(BitContainerT<ECompType>(static_cast<ECompType>(70))));
  // 71 lies in the same word as 70 but on another bit, so comparing which words are in use would
  // not be enough.
  EXPECT_FALSE(set.Intersects(BitContainerT<ECompType>(static_cast<ECompType>(71))));
  BitContainerT<ECompType> same = BitContainerT<ECompType>::FromWord(1u << CT_LEAF);
  same.Add(static_cast<ECompType>(40));
  // The two sets differ only in 70, beyond the first 64 values; equality has to look at those
  // words too.
  EXPECT_FALSE(same == set);
  same.Add(static_cast<ECompType>(70));
  EXPECT_TRUE(same == set);
  // Removes the highest value first, so the extra words become zero while the set still has other
  // members.
  set.Remove(static_cast<ECompType>(70));
  set.Remove(static_cast<ECompType>(40));
  set.Remove(CT_LEAF);
  EXPECT_TRUE(set.IsEmpty());
  // A set emptied by Remove must equal one that was never filled, even if it once needed words
  // beyond the first 64 values.
  EXPECT_TRUE(set == BitContainerT<ECompType>());
}

TEST(Lookups, AttributesByNameKindAndSearchParameters) {
  Design d;
  d.OpenText(LookupDesign());
  IteratorT<IComp> comps;
  d.Block("Amp")->GetIterComps(comps);
  // r1 refers to what the cursor gives, so `comps` is not moved for the rest of the test.
  const IComp& r1 = *comps.operator->();
  struct Case {
    const char* name;
    EAttributeType kind;
    int params;
    bool found;
    const char* value;
  } cases[] = {
      {"VALUE", AT_ANY, SP_EXACT, true, "2k"},
      {"Value", AT_ANY, SP_EXACT, true, "1k"},
      {"Value", AT_INSTANCE, SP_EXACT, false, ""},
      {"value", AT_ANY, SP_IGNORE_CASE, true, "3k"},  // the greatest kind wins
      {"value", AT_INSTANCE, SP_IGNORE_CASE, true, "2k"},
      {"value", AT_DEFINITION, SP_IGNORE_CASE, true, "1k"},
      {"SPICE_PARAM_*", AT_ANY, SP_WILDCARD, true, "0.1"},
      {"spice_param_*", AT_ANY, SP_WILDCARD, false, ""},
      {"LEVEL", AT_ANY, SP_EXACT, false, ""},
      {"LEVEL", AT_DEFINITION, SP_IGNORE_CASE, true, "top"},
  };
  for (const Case& c : cases) {
    // Filled beforehand, so that a failed look-up is seen to empty its argument and not just to
    // leave it alone.
    String value("stale");
    Result r = r1.GetAttribute(c.name, value, c.kind, c.params);
    EXPECT_EQ(bool(r), c.found) << c.name << " " << c.kind << " " << c.params;
    // For rows that are not found the expected value is empty, which checks the clearing of
    // "stale".
    EXPECT_EQ(value, c.value) << c.name << " " << c.kind << " " << c.params;
    if (!c.found) {
      // The description of a failed look-up names the attribute, and the
      // code with `verbose`.
      EXPECT_EQ(r.GetCode(), E_KELMAR_NOTFOUND);
      // The description is put together from a leading text, the name asked for and a closing
      // quote; `verbose` adds the code in eight hexadecimal digits.
      EXPECT_EQ(r.GetDescription(false), std::string("no attribute \"") + c.name + "\"");
      EXPECT_EQ(r.GetDescription(true), std::string("error 0x80040002: no attribute \"") + c.name + "\"");
    }
  }
  // A failure described by a literal alone.
  ContainerT<IBlock> child;
  const Result leaf = r1.GetChildBlock(child);
  EXPECT_EQ(leaf.GetDescription(false), "component has no child block");
  // A null leading text is simply left out; the subject and the text after it are still joined.
  const Result joined = Result::Failure(E_KELMAR_ACCESS, nullptr, "subject", " and after");
  EXPECT_EQ(joined.GetDescription(false), "subject and after");

  // The whole list keeps file order and kinds.
  ListAttribute attrs;
  ASSERT_TRUE(r1.GetAttributes(attrs));
  std::vector<std::string> seen;
  for (auto it = attrs.GetIterator(); it.IsValid(); it++)
    seen.push_back(it->GetName().str() + "=" + it->GetValue().str() + "/" + std::to_string(it->GetType()));
  // The number after the slash is the kind: 1 definition, 2 instance, 3 occurrence.
  // SPICE_PARAM_TC1 was added without a kind and comes back as 2.
  EXPECT_EQ(seen, (Names_{"Value=1k/1", "VALUE=2k/2", "value=3k/3", "Level=top/1", "SPICE_PARAM_TC1=0.1/2"}));
}

TEST(Lookups, IndexesRoundTripThroughTheUidManager) {
  Design d;
  d.OpenText(LookupDesign());
  IteratorT<IComp> comps;
  d.Block("Amp")->GetIterComps(comps);
  Index index;
  ASSERT_TRUE(comps->GetIndex(index));
  // Within an Index the type tells what kind of object it names; GetNumber gives the block's
  // number here.
  EXPECT_EQ(index.GetType(), static_cast<unsigned>(OT_COMP));
  EXPECT_EQ(index.GetNumber(), 1u);  // the first block
  Index parsed;
  // ToString writes the three numbers joined by dots and Parse reads them back; the look-up below
  // succeeds only if all three survive.
  ASSERT_TRUE(Index::Parse(index.ToString(), parsed));
  ContainerT<IComp> again;
  ASSERT_TRUE(d.uid.GetComp(parsed, again));
  EXPECT_EQ(NameOf(*again), "resistor");
  ContainerT<IComp> missing;
  // Type and number are valid ones but no component has 999 as its first number: the call fails
  // and leaves the handle empty.
  EXPECT_FALSE(d.uid.GetComp(Index(999, 1, OT_COMP), missing));
  EXPECT_FALSE(missing.IsValid());
  ContainerT<IBlock> notABlock;
  // The Index does exist, but as a component's; GetBlock must refuse it and not hand out an object
  // of the wrong type.
  EXPECT_FALSE(d.snap->GetBlock(index, notABlock));
  EXPECT_FALSE(notABlock.IsValid());
}

TEST(Lookups, ExplicitIndexesAreKept) {
  Design d;
  // An Index may be given as text ("5.1.2"), as three numbers or as two; with two, the type
  // follows from the record, so [1, 1] on a component becomes (1, 1, OT_COMP).
  d.OpenText(R"({"blocks": [{"name": "top", "index": "5.1.2", "nets": [{"label": "N", "index": [9, 1, 5]}],
    "components": [{"label": "U1", "name": "x", "index": [1, 1], "pins": {"A": "N"}}]}]})");
  auto top = d.Block("top");
  Index i;
  top->GetIndex(i);
  EXPECT_EQ(i, Index(5, 1, OT_BLOCK));
  ContainerT<IComp> u1;
  ASSERT_TRUE(d.uid.GetComp(Index(1, 1, OT_COMP), u1));
  ContainerT<INet> n;
  // Asked of the block itself this time, not of the UID manager.
  ASSERT_TRUE(top->GetNet(Index(9, 1, OT_NET), n));
  // Generated Indexes do not collide with given ones.
  IteratorT<IPin> pins;
  // The pin has no Index in the text, so it gets a generated one.
  u1->GetIterPins(pins);
  pins->GetIndex(i);
  EXPECT_EQ(i.GetType(), static_cast<unsigned>(OT_PIN));
  // A generated Index never starts with 0 here, so it cannot be mistaken for an empty one.
  EXPECT_NE(i.GetFirstWord(), 0u);
}

TEST(Handles, FailedCallsLeaveOutArgumentsEmpty) {
  // A handle made without an object accepts calls: each one fails and clears what it was to fill.
  IBlock invalid;
  String name("stale");
  EXPECT_FALSE(invalid.GetName(name));
  EXPECT_TRUE(name.IsEmpty());
  IteratorT<IComp> comps;
  EXPECT_FALSE(invalid.GetIterComps(comps));
  EXPECT_FALSE(comps.IsValid());
  EXPECT_FALSE((*comps).IsValid());
  String label("stale");
  EXPECT_FALSE(comps->GetLabel(label));  // an ended cursor gives an invalid object
  EXPECT_TRUE(label.IsEmpty());
  EXPECT_TRUE(comps->LabelView().empty());
  EXPECT_TRUE(comps->NameView().empty());
  ContainerT<IBlock> empty;
  Index index(1, 2, 3);
  // An empty container can be called through as well; it behaves like the invalid object above.
  EXPECT_FALSE(empty->GetIndex(index));
  EXPECT_TRUE(index.IsEmpty());
  int width = 7;
  EXPECT_FALSE(IPin().GetWidth(width));
  // Numbers are cleared to 0, as texts and Indexes are emptied, so 7 must not survive.
  EXPECT_EQ(width, 0);

  CDBPI db;
  EXPECT_FALSE(db.IsOpenCDB());
  ContainerT<ISnapshot> snap;
  // On a database that was never opened this is an ordinary failure with its own code, not an
  // exception.
  Result r = db.GetSnapshotByName("SkD", snap);
  EXPECT_FALSE(r);
  EXPECT_EQ(r.GetCode(), E_KELMAR_NOTOPEN);
}

TEST(Handles, ClosingKeepsHandlesButSnapshotQueriesRaise) {
  Design d;
  d.OpenExample("rc_flat");
  auto tb = d.Block("rc_tb");
  // The handles in `d.snap` and `tb` are still held when the database closes, which is the
  // situation under test.
  ASSERT_TRUE(d.db.CloseCDB());
  EXPECT_FALSE(d.db.IsOpenCDB());
  // The block handle still reaches its data after the close.
  EXPECT_EQ(NameOf(*tb), "rc_tb");
  ListT<BlockInfo> list;
  // A snapshot query after the close throws, unlike the failed results that the other calls give.
  EXPECT_THROW(d.snap->GetListBlocks(list), ComError);
  ContainerT<ISnapshot> again;
  EXPECT_FALSE(d.db.GetSnapshotByName("SkD", again));
}

TEST(Builder, SnapshotsAndBusPortsRoundTrip) {
  DesignBuilder b;
  b.Snapshot("SkD");
  auto reg = b.AddBlock("reg2");
  // The port is declared on the bus D[1:0], so an instance of reg2 can be connected to it with one
  // bus pin.
  reg.Net("D0").Net("D1").Bus("D[1:0]", {"D1", "D0"}).BusPort("D[1:0]", PT_INPUT, "D[1:0]");
  auto top = b.AddBlock("top");
  top.Type({BT_SCHEMATIC, BT_SKD}).Group("page1", "77").Net("A").Net("B").Net("VDD", true);
  top.Bus("AB[1:0]", {"A", "B"});
  // X1 connects its bus pin to AB[1:0], a bus with another name than the port's; its members A and
  // B are what the pin must reach below.
  top.AddInstance("X1", "reg2").BusPin("D[1:0]", "AB[1:0]", PT_INPUT);
  top.NetAttr("A", "NODESET", "0.5");
  b.Snapshot("Other");
  b.AddBlock("lonely");
  Design d;
  d.OpenText(b.ToJson(false));
  ListT<String> names;
  d.db.GetListSnapshots(names);
  // Both snapshots are listed, though the Design helper works with SkD only.
  EXPECT_EQ(names.GetCount(), 2u);
  auto t = d.Block("top");
  BitContainerT<EBlockType> type;
  t->GetType(type);
  // Bit 8 must come from one of the two types that `top` was given.
  EXPECT_TRUE(type.Test(8));
  IteratorT<IComp> comps;
  t->GetIterComps(comps);
  IteratorT<IPin> pins;
  comps->GetIterPins(pins);
  IteratorT<INet> nets;
  pins->GetIterNetsConnected(nets);
  // The bus pin leads to the members of AB[1:0] in their given order.
  EXPECT_EQ(Names(nets), (Names_{"A", "B"}));
  ListT<Index> groups;
  comps->GetListGroups(GT_SCHEMATIC, groups);
  ContainerT<IGroup> g;
  ASSERT_TRUE(d.uid.GetGroup(groups.GetFirst(), g));
  String id;
  g->GetAttribute("$$Internal_ID", id);
  // The second argument of Group in the builder comes back as the page's id, here reached from a
  // component of the block.
  EXPECT_EQ(id, "77");
  IteratorT<INet> tnets;
  t->GetIterNets(tnets);
  String nodeset;
  // `tnets` stands on A, the first net. NetAttr was given no kind, and the attribute is found as
  // an instance attribute.
  EXPECT_TRUE(tnets->GetAttribute("NODESET", nodeset, AT_INSTANCE));
  EXPECT_EQ(nodeset, "0.5");
}

TEST(Documentation, ExampleLoadsAsDescribed) {
  // Reads the guide itself, so the design printed there must stay loadable when either the guide
  // or the format changes.
  std::ifstream in(std::string(SKEDRA_SOURCE_DIR) + "/docs/design-database.md");
  std::stringstream text;
  text << in.rdbuf();
  std::string doc = text.str();
  auto start = doc.find("```json\n");
  // Also stops the test if the guide could not be read, since the text is then empty.
  ASSERT_NE(start, std::string::npos);
  // Skips the opening fence: three backquotes, "json" and the line break make 8 characters.
  start += 8;
  auto end = doc.find("```", start);
  Design d;
  d.OpenText(doc.substr(start, end - start));

  auto half = d.Block("half");
  IteratorT<IComp> comps;
  half->GetIterComps(comps);
  // As in the examples, the port components A and Y follow the components listed in the file.
  EXPECT_EQ(Labels(comps), (Names_{"R1", "R2", "A", "Y"}));
  ListT<Index> groups;
  half->GetListOwnedGroups(GT_SCHEMATIC, groups);
  ContainerT<IGroup> page;
  ASSERT_TRUE(d.uid.GetGroup(groups.GetFirst(), page));
  String id;
  page->GetAttribute("$$Internal_ID", id);
  EXPECT_EQ(id, "12");
  IBlockViewSkD view;
  // The arguments are swapped compared with the schematic test above; both orders are accepted.
  ASSERT_TRUE(view.Init(half, page));
  comps++;
  CompDataSkD data;
  ASSERT_TRUE(view.GetCompData(*comps, data));
  // The second component has number 7, so the number is not bound to its position as it seems in
  // rc_flat.
  EXPECT_EQ(data.number, 7);

  ContainerT<IConfig> cfg;
  ASSERT_TRUE(d.snap->GetDefaultConfig("divider_tb", cfg));
  IteratorT<IPath> paths;
  cfg->GetIterPaths(paths);
  std::vector<std::string> names;
  for (; paths; paths++) {
    String name;
    paths->GetHierarchicalName(name);
    names.push_back(name.str());
  }
  // The root with its empty name, then one path for each of the two instances.
  EXPECT_EQ(names, (Names_{"", "X1", "X2"}));
}

TEST(Configurations, TooManyPathsFailInsteadOfExhaustingMemory) {
  // Every level instantiates the next twice: 2^30 occurrences below L0.
  auto levelName = [](int level) {
    std::string name = "L";
    name += std::to_string(level);
    return name;
  };
  DesignBuilder b;
  // Makes L0 to L29. The last level has only its resistor, which ends the hierarchy; 30 small
  // blocks are enough for the number of paths to explode.
  for (int level = 0; level < 30; ++level) {
    auto block = b.AddBlock(levelName(level));
    block.AddComp("R", "resistor");
    if (level + 1 < 30) {
      block.AddInstance("A", levelName(level + 1));
      block.AddInstance("B", levelName(level + 1));
    }
  }
  Design d;
  d.OpenText(b.ToJson(false));
  ContainerT<IConfig> huge;
  // Getting the configuration succeeds; the limit is met only when its paths are asked for.
  ASSERT_TRUE(d.snap->GetDefaultConfig("L0", huge));
  IteratorT<IPath> paths;
  Result r = huge->GetIterPaths(paths);
  EXPECT_FALSE(r);
  EXPECT_FALSE(paths.IsValid());
  // The message must name the cause, since the caller otherwise sees just an empty cursor.
  EXPECT_NE(r.GetDescription(false).str().find("too many paths"), std::string::npos);
  IteratorT<IComp> comps;
  // The components are walked path by path, so the same limit stops them.
  EXPECT_FALSE(huge->GetIterComps(comps));

  ContainerT<IConfig> small;
  // The same snapshot goes on to serve a configuration with few paths after the failure.
  ASSERT_TRUE(d.snap->GetDefaultConfig("L25", small));
  ASSERT_TRUE(small->GetIterPaths(paths));
  EXPECT_EQ(paths.GetRemaining(), 31u);  // L25 to L29: 1 + 2 + 4 + 8 + 16
}

TEST(Configurations, PathsMadeWhenAskedForKeepTheirDepthFirstIndexes) {
  // L0 holds two of L1, L1 two of L2: seven paths below L0.
  DesignBuilder b;
  // L2 gets no instances, so the tree is 1 + 2 + 4 = 7 paths.
  for (int level = 0; level < 3; ++level) {
    auto block = b.AddBlock("L" + std::to_string(level));
    block.AddComp("R", "resistor");
    if (level < 2) {
      block.AddInstance("A", "L" + std::to_string(level + 1));
      block.AddInstance("B", "L" + std::to_string(level + 1));
    }
  }
  Design d;
  d.OpenText(b.ToJson(false));
  ContainerT<IConfig> first, second;
  ASSERT_TRUE(d.snap->GetDefaultConfig("L0", first));
  ASSERT_TRUE(d.snap->GetDefaultConfig("L1", second));
  ContainerT<IPath> root, secondRoot;
  ASSERT_TRUE(first->GetRoot(root));
  // Both roots are taken before any path below them is asked for, so their numbers cannot depend
  // on paths already made.
  ASSERT_TRUE(second->GetRoot(secondRoot));
  // Walked from the root, last child first, so that paths are made out of
  // their depth-first order.
  std::map<std::string, std::uint32_t> walked;
  // Used as a stack: the last path pushed is taken first. The walk is root, B, B.B, B.A, A, A.B,
  // A.A.
  std::vector<ContainerT<IPath>> pending{root};
  while (!pending.empty()) {
    ContainerT<IPath> path = pending.back();
    pending.pop_back();
    String name;
    path->GetHierarchicalName(name, '.');
    Index index;
    path->GetIndex(index);
    // Keeps the number that each path showed during the walk, to be compared with the listing
    // below.
    walked[name.str()] = index.GetFirstWord();
    IteratorT<IPath> below;
    ASSERT_TRUE(path->GetIterPaths(below));
    for (; below; below++) pending.push_back(*below);
  }
  IteratorT<IPath> listed;
  ASSERT_TRUE(first->GetIterPaths(listed));
  std::vector<std::string> order;
  // Numbering need not start at a fixed value; what follows is measured from the root's own
  // number.
  std::uint32_t expected = walked[""];
  for (; listed; listed++) {
    String name;
    listed->GetHierarchicalName(name, '.');
    Index index;
    listed->GetIndex(index);
    order.push_back(name.str());
    // In depth-first order the numbers must run without gaps, even though the walk above made the
    // paths in another order.
    EXPECT_EQ(index.GetFirstWord(), expected++) << name.str();
    // A path keeps the number it had when first reached.
    EXPECT_EQ(walked[name.str()], index.GetFirstWord()) << name.str();
  }
  EXPECT_EQ(order, (Names_{"", "A", "A.A", "A.B", "B", "B.A", "B.B"}));
  // The configuration used second numbers its paths after the first's.
  Index secondIndex;
  secondRoot->GetIndex(secondIndex);
  // After seven paths `expected` is the root's number plus 7, and the second configuration must
  // begin exactly there.
  EXPECT_EQ(secondIndex.GetFirstWord(), expected);
}

// --- block instances are wired by pin name ------------------------------------

namespace {

// "port=net" for each port of a block instance, in port order ("-": no pin).
std::vector<std::string> Wiring(const IComp& instance, std::vector<std::string>* unmatchedNames = nullptr) {
  ListT<PortPin> ports;
  IteratorT<IPin> unmatched;
  EXPECT_TRUE(instance.GetPortPins(ports, unmatched));
  std::vector<std::string> out;
  for (const PortPin& pp : ports) {
    std::string net = "-";
    // The pair is listed even when the instance has no pin for that port; its pin handle is then
    // empty.
    if (pp.pin) {
      EXPECT_EQ(NameOf(*pp.pin), NameOf(*pp.port));
      IteratorT<INet> nets;
      pp.pin->GetIterNetsConnected(nets);
      // Shows the first net of the pin only, which is enough for the single-net pins of these
      // designs.
      net = NameOf(*nets.operator->());
    }
    out.push_back(NameOf(*pp.port) + "=" + net);
  }
  if (unmatchedNames) *unmatchedNames = Names(unmatched);
  return out;
}

}  // namespace

TEST(InstancePins, InPortOrderWhateverTheOrderOfThePins) {
  Design d;
  // X1 and X2 give their pins as an object in different orders, X3 as an array. The ports of cab
  // are in the order C, A, B, unlike its nets, so the expected wiring can come only from the port
  // list.
  d.OpenText(R"({"blocks": [
    {"name": "top", "nets": ["N1", "N2", "N3", "N4"], "components": [
      {"label": "X1", "block": "cab", "pins": {"A": "N1", "B": "N2", "C": "N3"}},
      {"label": "X2", "block": "cab", "pins": {"C": "N3", "A": "N1", "B": "N2"}},
      {"label": "X3", "block": "cab", "pins": [{"name": "B", "net": "N2"}, {"name": "C", "net": "N3"}, {"name": "A", "net": "N1"}]},
      {"label": "X4", "block": "cab", "pins": {"EXTRA": "N4", "B": "N2", "A": "N1"}},
      {"label": "R1", "name": "resistor", "pins": {"2": "N1", "1": "N2"}}]},
    {"name": "cab", "nets": ["A", "B", "C"], "ports": ["C", "A", "B"]}]})");
  IteratorT<IComp> comps;
  // The filter leaves out R1, so the cursor runs over X1 to X4.
  d.Block("top")->GetIterComps(CT_BLOCK, comps);
  std::vector<std::string> extra;
  // Covers X1, X2 and X3, which are wired alike; after the loop the cursor stands on X4.
  for (int i = 0; i < 3; ++i, comps++) {
    String label;
    comps->GetLabel(label);
    EXPECT_EQ(Wiring(*comps, &extra), (Names_{"C=N3", "A=N1", "B=N2"})) << label;
    EXPECT_TRUE(extra.empty()) << label;
  }
  // A port without a pin of its name, a pin that names no port.
  EXPECT_EQ(Wiring(*comps, &extra), (Names_{"C=-", "A=N1", "B=N2"}));
  EXPECT_EQ(extra, (Names_{"EXTRA"}));

  // By name, on any component; names compare exactly.
  ContainerT<IPin> pin;
  ASSERT_TRUE(comps->GetPin("B", pin));
  IteratorT<INet> nets;
  pin->GetIterNetsConnected(nets);
  EXPECT_EQ(Names(nets), (Names_{"N2"}));
  // The failed call must also clear `pin`, which still holds B.
  EXPECT_FALSE(comps->GetPin("b", pin));
  EXPECT_FALSE(pin.IsValid());
  IteratorT<IComp> leaves;
  d.Block("top")->GetIterComps(CT_LEAF, leaves);
  // Pin "1" is listed second in R1; its net N2 shows that the look-up goes by name and not by
  // position.
  ASSERT_TRUE(leaves->GetPin("1", pin));
  pin->GetIterNetsConnected(nets);
  EXPECT_EQ(Names(nets), (Names_{"N2"}));
  ListT<PortPin> ports;
  IteratorT<IPin> unmatched;
  // A resistor has no block behind it and so no ports to pair with: the call fails.
  EXPECT_FALSE(leaves->GetPortPins(ports, unmatched));
  EXPECT_TRUE(ports.IsEmpty());

  // Reached through a configuration, the pins keep the instance's path.
  ContainerT<IConfig> cfg;
  ASSERT_TRUE(d.snap->GetDefaultConfig("top", cfg));
  IteratorT<IComp> placed;
  cfg->GetIterComps(placed);
  // `placed` stands on the first component of the top path, the instance X1.
  ASSERT_TRUE(placed->GetPortPins(ports, unmatched));
  ContainerT<IComp> owner;
  // ports[1] is port A, the second in cab's port list.
  ASSERT_TRUE(ports[1].pin->GetParent(owner));
  ContainerT<IPath> path;
  EXPECT_TRUE(owner->GetPath(path));
}

TEST(InstancePins, ManyPinsMeetTheirPortsByName) {
  // 3000 ports; the instance lists its pins in the opposite order.
  constexpr int kPorts = 3000;
  DesignBuilder b;
  auto top = b.AddBlock("top");
  auto wide = b.AddBlock("wide");
  // Net Ni and port Pi share their number, so the right wiring can be read off any single entry.
  for (int i = 0; i < kPorts; ++i) {
    top.Net("N" + std::to_string(i));
    wide.Net("P" + std::to_string(i)).Port("P" + std::to_string(i), PT_ANALOG);
  }
  auto x = top.AddInstance("X1", "wide");
  // Added from the last to the first: pairing by position would connect P0 to N2999.
  for (int i = kPorts - 1; i >= 0; --i) x.Pin("P" + std::to_string(i), "N" + std::to_string(i));
  Design d;
  d.OpenText(b.ToJson(false));
  IteratorT<IComp> comps;
  d.Block("top")->GetIterComps(CT_BLOCK, comps);
  std::vector<std::string> wiring = Wiring(*comps);
  ASSERT_EQ(wiring.size(), static_cast<std::size_t>(kPorts));
  // Checks a sample of seven, from 0 to 2994 in steps of 499.
  for (int i = 0; i < kPorts; i += 499) EXPECT_EQ(wiring[i], "P" + std::to_string(i) + "=N" + std::to_string(i));
  ContainerT<IPin> pin;
  EXPECT_TRUE(comps->GetPin("P1234", pin));
  // The ports run from P0 to P2999, so this is the first name past the end.
  EXPECT_FALSE(comps->GetPin("P3000", pin));
}

namespace {

// The views of an object's attributes and what FindAttributeValue gives for
// each name and kind must be what the copying calls give.
template <typename Object>
void ExpectViewsAgree(const Object& object, const std::string& where) {
  ListAttribute copies;
  object.GetAttributes(copies);
  // Starts with a stale entry: if GetAttributeViews appended instead of replacing, the sizes below
  // would differ.
  std::vector<AttributeView> views{{"stale", "stale", AT_ANY}};
  ASSERT_TRUE(object.GetAttributeViews(views)) << where;
  ASSERT_EQ(views.size(), copies.GetCount()) << where;
  for (std::size_t i = 0; i < views.size(); ++i) {
    EXPECT_EQ(views[i].name, copies[i].GetName().str()) << where;
    EXPECT_EQ(views[i].value, copies[i].GetValue().str()) << where;
    EXPECT_EQ(views[i].type, copies[i].GetType()) << where;
    // Each name is asked for with each kind, so most rounds also cover kinds under which the name
    // may not exist.
    for (EAttributeType kind : {AT_ANY, AT_DEFINITION, AT_INSTANCE, AT_OCCURRENCE}) {
      String value;
      // The copying call sets the reference: `has` for whether the attribute exists, `value` for
      // its text, empty if it does not.
      const bool has = static_cast<bool>(object.GetAttribute(copies[i].GetName(), value, kind));
      EXPECT_EQ(object.FindAttributeValue(views[i].name, kind), value.str()) << where << " " << views[i].name << " " << kind;
      std::string_view view = "stale";
      // LookUpAttribute tells an absent attribute from an empty one, which FindAttributeValue
      // cannot, as it gives "" for both.
      EXPECT_EQ(object.LookUpAttribute(views[i].name, view, kind), has) << where << " " << views[i].name << " " << kind;
      EXPECT_EQ(view, value.str()) << where << " " << views[i].name << " " << kind;
    }
  }
  EXPECT_EQ(object.FindAttributeValue("no such attribute"), "") << where;
  std::string_view missing = "stale";
  EXPECT_FALSE(object.LookUpAttribute("no such attribute", missing)) << where;
  EXPECT_TRUE(missing.empty()) << where;
}

// Calls visit(block, "<example>/<block name>") for every block of an example design.
template <typename Visit>
void ForEachExampleBlock(const char* example, Visit visit) {
  // The design lives until the last visit has returned, so a visitor may use the block freely but
  // should not keep it for later.
  Design d;
  d.OpenExample(example);
  ListT<BlockInfo> blocks;
  ASSERT_TRUE(d.snap->GetListBlocks(blocks));
  for (const BlockInfo& info : blocks) {
    ContainerT<IBlock> block;
    ASSERT_TRUE(d.snap->GetBlock(info.index, block));
    visit(block, std::string(example) + "/" + info.name.str());
  }
}

// Copies the objects out of the cursor, so the result can be used after the cursor has moved or
// ended.
template <typename T>
std::vector<T> All(IteratorT<T> it) {
  std::vector<T> out;
  for (; it.IsValid(); ++it) out.push_back(*it.operator->());
  return out;
}

}  // namespace

TEST(Lookups, AttributeViewsAgreeWithTheCopies) {
  Design d;
  d.OpenText(LookupDesign());
  IteratorT<IComp> comps;
  d.Block("Amp")->GetIterComps(comps);
  const IComp& r1 = *comps.operator->();
  ExpectViewsAgree(r1, "R1");
  EXPECT_EQ(r1.FindAttributeValue("value"), "3k");  // the greatest kind wins
  EXPECT_EQ(r1.FindAttributeValue("Value", AT_INSTANCE), "");
  EXPECT_EQ(r1.FindAttributeValue("SPICE_PARAM_*"), "");  // names compare exactly
  {
    DesignBuilder b;
    // An attribute with an empty value, the one case where the result of LookUpAttribute says more
    // than the text.
    b.AddBlock("top").AddComp("U1", "buf").Attr("Exclude", "");
    Design e;
    e.OpenText(b.ToJson());
    IteratorT<IComp> u;
    e.Block("top")->GetIterComps(u);
    std::string_view value = "stale";
    EXPECT_TRUE(u->LookUpAttribute("Exclude", value));  // present, though empty
    EXPECT_TRUE(value.empty());
    // Differs from "Exclude" in case only; these look-ups take no search parameters and compare
    // exactly.
    EXPECT_FALSE(u->LookUpAttribute("EXCLUDE", value));
  }

  for (const char* example : {"rc_flat", "rc_hier", "counter_hier", "counter_vhdl", "vams_mixed"}) {
    ForEachExampleBlock(example, [](const ContainerT<IBlock>& block, const std::string& where) {
      // The same check runs on each kind of object in the block, since blocks, nets, buses, ports,
      // components, pins and definitions each have the call.
      ExpectViewsAgree(*block, where);
      IteratorT<INet> nets;
      block->GetIterNets(nets);
      for (const INet& net : All(nets)) ExpectViewsAgree(net, where + " net");
      IteratorT<IBus> buses;
      block->GetIterBuses(buses);
      for (const IBus& bus : All(buses)) ExpectViewsAgree(bus, where + " bus");
      IteratorT<IPort> ports;
      block->GetIterPorts(ports);
      for (const IPort& port : All(ports)) ExpectViewsAgree(port, where + " port");
      IteratorT<IComp> parts;
      block->GetIterComps(parts);
      for (const IComp& comp : All(parts)) {
        ExpectViewsAgree(comp, where + " comp");
        IteratorT<IPin> pins;
        comp.GetIterPins(pins);
        for (const IPin& pin : All(pins)) ExpectViewsAgree(pin, where + " pin");
        ContainerT<IComp> definition;
        // Components without a definition are passed over; the call doubles as the test for one.
        if (comp.GetDefinition(definition)) ExpectViewsAgree(*definition, where + " definition");
      }
    });
  }

  std::vector<AttributeView> views{{"stale", "stale", AT_ANY}};
  // On an invalid component the call fails and must still clear the stale entry.
  EXPECT_FALSE(IComp().GetAttributeViews(views));
  EXPECT_TRUE(views.empty());
  EXPECT_EQ(IComp().FindAttributeValue("VALUE"), "");
}

TEST(Handles, ComponentsOneAtATimeAsTheIteratorGivesThem) {
  for (const char* example : {"counter_hier", "vams_mixed"}) {
    ForEachExampleBlock(example, [](const ContainerT<IBlock>& block, const std::string& where) {
      IteratorT<IComp> every;
      block->GetIterComps(every);
      // GetCompCount counts all components whatever their type, as the unfiltered cursor does.
      ASSERT_EQ(block->GetCompCount(), every.GetRemaining()) << where;
      // The first filter is empty and should act like CT_ANY; the last one combines two types.
      const std::vector<BitContainerT<ECompType>> filters = {
          {}, {CT_ANY}, {CT_LEAF}, {CT_BLOCK}, {CT_PORT}, {CT_LEAF, CT_BLOCK}};
      for (std::size_t f = 0; f < filters.size(); ++f) {
        IteratorT<IComp> listed;
        block->GetIterComps(filters[f], listed);
        std::vector<std::string> one;
        ContainerT<IComp> comp;
        for (std::size_t position = 0; position < block->GetCompCount(); ++position) {
          // The position counts over all components, not over those that pass the filter. At a
          // position whose component does not pass, the call succeeds and leaves `comp` invalid.
          ASSERT_TRUE(block->GetCompAt(position, filters[f], comp));
          if (!comp.IsValid()) continue;
          String label;
          comp->GetLabel(label);
          one.push_back(label.str());
        }
        // Collecting the valid ones in order of position must give the same list as the filtered
        // cursor.
        EXPECT_EQ(one, Labels(listed)) << where << " filter " << f;
      }
      ContainerT<IComp> past;
      // The count itself is the first position past the end: NOTFOUND, unlike a component that was
      // merely filtered out.
      EXPECT_EQ(block->GetCompAt(block->GetCompCount(), {}, past).GetCode(), E_KELMAR_NOTFOUND);
      EXPECT_FALSE(past.IsValid());
    });
  }
  ContainerT<IComp> none;
  EXPECT_EQ(IBlock().GetCompCount(), 0u);
  EXPECT_FALSE(IBlock().GetCompAt(0, {}, none));
}

TEST(Handles, PositionsAreDenseWithinAKindAndAgreeAcrossWaysIn) {
  Design d;
  d.OpenExample("rc_flat");
  auto tb = d.Block("rc_tb");
  // Pins and nets are collected apart, because positions are unique only within one kind.
  std::vector<std::uint32_t> pinPlaces, netPlaces;
  IteratorT<IComp> comps;
  ASSERT_TRUE(tb->GetIterComps(BitContainerT<ECompType>(CT_ANY), comps));
  for (; comps; ++comps) {
    IteratorT<IPin> pins;
    if (!comps->GetIterPins(pins)) continue;
    for (; pins; ++pins) pinPlaces.push_back(pins->GetPosition());
  }
  IteratorT<INet> nets;
  ASSERT_TRUE(tb->GetIterNets(nets));
  for (; nets; ++nets) {
    netPlaces.push_back(nets->GetPosition());
    // A pin reached through its net has the place it has through its component.
    IteratorT<IPin> onNet;
    if (!nets->GetIterPinsConnected(onNet)) continue;
    for (; onNet; ++onNet)
      EXPECT_NE(std::find(pinPlaces.begin(), pinPlaces.end(), onNet->GetPosition()), pinPlaces.end());
    // Objects of the same snapshot carry the same key, whether net or block.
    EXPECT_EQ(nets->GetSnapshotKey(), tb->GetSnapshotKey());
  }
  for (std::vector<std::uint32_t>* places : {&pinPlaces, &netPlaces}) {
    ASSERT_FALSE(places->empty());
    std::sort(places->begin(), places->end());
    // After sorting, equal positions would be neighbours; finding none shows that each object has
    // its own.
    EXPECT_EQ(std::adjacent_find(places->begin(), places->end()), places->end());  // one place per object
    // The bound is loose; it only needs to exceed the few pins and nets of rc_flat.
    EXPECT_LT(places->back(), 64u);  // counted from 0, not an id of another space
  }
  // 0xFFFFFFFF stands for "no position", both for an invalid handle and for a kind that has none.
  EXPECT_EQ(IPin().GetPosition(), 0xFFFFFFFFu);
  EXPECT_EQ(IPin().GetSnapshotKey(), nullptr);
  EXPECT_EQ(tb->GetPosition(), 0xFFFFFFFFu);  // blocks have no such place
}
