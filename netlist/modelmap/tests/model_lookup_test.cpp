// Internal ids of components and nets from their schematic views.
#include "modelmap/model_lookup.h"

#include <gtest/gtest.h>

namespace modelmap {
namespace {

// In T, U1 and N1 give a view number, while U2 sits only in a user group and Hidden lists no
// group. Plain names no groups or views, so it exercises the defaults.
const char kDesign[] = R"({
  "blocks": [
    {"name": "T",
     "groups": [{"name": "page1", "type": "schematic", "id": "42"}, {"name": "other", "type": "user"}],
     "nets": [{"label": "N1", "view": 7}, {"label": "Hidden", "groups": []}],
     "components": [
       {"label": "U1", "name": "inv", "view": 3, "pins": {"A": "N1"}},
       {"label": "U2", "name": "inv", "groups": ["other"]}
     ]},
    {"name": "Plain", "nets": ["A"], "components": [{"label": "R1", "name": "res"}]}
  ]
})";

class InternalIds : public ::testing::Test {
 protected:
  // Each step needs the one before it; a failed ASSERT ends SetUp and keeps the test body from
  // running.
  void SetUp() override {
    ASSERT_TRUE(database.OpenCDBFromText(kDesign, "ids.json"));
    ASSERT_TRUE(database.GetSnapshotByName("SkD", snapshot));
    ASSERT_TRUE(snapshot->GetUIDManager(uids));
  }
  Kelmar::ContainerT<Kelmar::IBlock> Block(const char* name) {
    Kelmar::ListT<Kelmar::BlockInfo> blocks;
    snapshot->FindBlock(name, Kelmar::SP_EXACT, blocks);
    Kelmar::ContainerT<Kelmar::IBlock> block;
    snapshot->GetBlock(blocks.GetFirst().GetIndex(), block);
    return block;
  }
  // An empty id stays in the list, so entries line up with the components in iteration order.
  std::vector<std::string> CompIds(const char* blockName) {
    Kelmar::IteratorT<Kelmar::IComp> comps;
    Block(blockName)->GetIterComps(comps);
    std::vector<std::string> ids;
    for (; comps.IsValid(); ++comps) ids.push_back(ComponentInternalId(*comps, uids));
    return ids;
  }
  std::vector<std::string> NetIds(const char* blockName) {
    Kelmar::IteratorT<Kelmar::INet> nets;
    Block(blockName)->GetIterNets(nets);
    std::vector<std::string> ids;
    for (; nets.IsValid(); ++nets) ids.push_back(NetInternalId(*nets, uids));
    return ids;
  }
  // Declared first, so it is destroyed last, after the snapshot obtained from it.
  Kelmar::CDBPI database;
  Kelmar::ContainerT<Kelmar::ISnapshot> snapshot;
  Kelmar::IUIDManager uids;
};

// "$42I3" joins page1's id 42 with U1's view 3; "$42N7" does the same with N1's view 7.
TEST_F(InternalIds, FromTheSchematicViewOrEmptyWithoutOne) {
  EXPECT_EQ(CompIds("T"), (std::vector<std::string>{"$42I3", ""}));
  EXPECT_EQ(NetIds("T"), (std::vector<std::string>{"$42N7", ""}));
}

// Plain is the second block and R1 its first component, hence "$2I1".
TEST_F(InternalIds, DefaultViewNumbersByPosition) {
  EXPECT_EQ(CompIds("Plain"), std::vector<std::string>{"$2I1"});
  EXPECT_EQ(NetIds("Plain"), std::vector<std::string>{"$2N1"});
}

}  // namespace
}  // namespace modelmap
