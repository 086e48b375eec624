/*
 * Tests the tree of occurrences built from a design's blocks. Most tests describe a design, open
 * it through the fixture and walk it from a start block with BuildBlockHierarchy or a
 * HierarchyForest; then they check the nodes, their labels, modules and OATs, or compare text
 * listings. The walk also collects block names and registers components with the manager. Some
 * tests build a small tree by hand, as relabelling and label lookup need no design. The listing is
 * the usual measure of equality, since separate walks give separate nodes.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include <verinet/attributes.h>
#include <port/textfile.h>
#include <verinet/generics.h>

#include "hdl/hierarchy.h"
#include "model_fixture.h"
#include "testkit/test_files.h"

namespace {

using namespace kelmar2hdl;
using Kelmar::AT_DEFINITION;
using Kelmar::AT_INSTANCE;
using Kelmar::AT_OCCURRENCE;

// A design opened in a fresh folder (no mapping files) with the run's
// factory and UID manager.
class Hierarchy : public WithFactoryInFolder {
 protected:
  // A failed ASSERT leaves just this function, so the test itself would go on with a design that
  // is not open.
  void Open(const Kelmar::DesignBuilder& design) { ASSERT_TRUE(design_.Open(design)); }
  Kelmar::ContainerT<Kelmar::IBlock> Block(const std::string& name) { return design_.Block(name); }

  // The hierarchy of a block, walked through its default configuration.
  std::unique_ptr<CBlockHierarchyNode> Build(const std::string& name, const std::set<std::string>& levels = {}) {
    // The walk adds to the fixture's names_, which is not cleared here. A test that builds twice
    // sees the names of both walks unless it clears the set in between.
    auto root = std::make_unique<CBlockHierarchyNode>();
    BuildBlockHierarchy(Block(name), RootPath(name), names_, root.get(), levels);
    return root;
  }

  // The start blocks of a run, in their order, each through its default
  // configuration.
  void AddStartBlocks(HierarchyForest& forest, const std::vector<const char*>& names) {
    // The last argument lets a start block share nodes with a tree that already holds it, or take
    // in trees added earlier.
    for (const char* name : names) forest.Add(Block(name), RootPath(name), names_, {}, true);
  }

  // Without a default configuration the path stays empty, which BuildBlockHierarchy accepts too.
  Kelmar::ContainerT<Kelmar::IPath> RootPath(const std::string& name) {
    Kelmar::ContainerT<Kelmar::IConfig> config;
    Kelmar::ContainerT<Kelmar::IPath> path;
    if (design_.Snapshot()->GetDefaultConfig(name.c_str(), config)) config->GetRoot(path);
    return path;
  }

  TestDesign design_;
  std::set<std::string> names_;
};

// The level is compared without regard to case: "Top" on the instance matches "TOP" in the set.
TEST_F(Hierarchy, ALevelStopsTheWalk) {
  Kelmar::DesignBuilder design;
  auto top = design.AddBlock("top");
  top.AddInstance("X1", "mid").Attr("Level", "Top", AT_DEFINITION);
  top.AddInstance("X2", "other");
  design.AddBlock("mid").AddComp("R1", "res");
  design.AddBlock("other").AddComp("R2", "res");
  Open(design);
  const auto root = Build("top", {"TOP"});
  ASSERT_EQ(root->GetChildren().size(), 2u);
  const CBlockHierarchyNode* x1 = root->GetChildren()[0];
  // The node of the stopped instance keeps its name and label but has no children and no block
  // index, and its block "mid" is missing from the names.
  EXPECT_TRUE(x1->IsEmptyBlock());
  EXPECT_TRUE(x1->GetChildren().empty());
  EXPECT_TRUE(x1->GetBlockIndex().IsEmpty());
  EXPECT_EQ(x1->GetName(), "mid");
  EXPECT_EQ(x1->GetLabel(), "X1");
  EXPECT_FALSE(root->GetChildren()[1]->IsEmptyBlock());
  EXPECT_EQ(names_, (std::set<std::string>{"top", "other"}));
  // Without the level the block is walked.
  names_.clear();
  EXPECT_EQ(Build("top")->GetChildren()[0]->GetChildren().size(), 1u);
  EXPECT_EQ(names_, (std::set<std::string>{"top", "mid", "other"}));
}

// An OAT is an occurrence attribute whose name is not internal. The node that carries one has
// OATs; the nodes above it inherit them, up to the root.
TEST_F(Hierarchy, OATsDeepDownAreInheritedByEveryAncestor) {
  Kelmar::DesignBuilder design;
  design.AddBlock("top").AddInstance("A", "a");
  auto blockA = design.AddBlock("a");
  blockA.AddInstance("B", "b");
  // Two near misses on one component: an occurrence attribute with an internal name, and an
  // ordinary name on an instance attribute.
  blockA.AddComp("Q", "q").Attr("$$Internal___hidden", "1", AT_OCCURRENCE).Attr("PLAIN", "2", AT_INSTANCE);
  design.AddBlock("b").AddComp("R", "res").Attr("DELAY", "3", AT_OCCURRENCE);
  Open(design);
  const auto root = Build("top");
  const CBlockHierarchyNode* a = root->GetChildren()[0];
  const CBlockHierarchyNode* b = a->GetChildren()[0];
  const CBlockHierarchyNode* q = a->GetChildren()[1];
  const CBlockHierarchyNode* r = b->GetChildren()[0];
  EXPECT_TRUE(r->HasOATs());
  EXPECT_TRUE(b->InheritsOATs());
  // Inheriting is kept apart from having: b lies above the carrier and has no OAT of its own.
  EXPECT_FALSE(b->HasOATs());
  EXPECT_TRUE(a->InheritsOATs());
  EXPECT_TRUE(root->InheritsOATs());
  EXPECT_FALSE(q->HasOATs());  // internal kind 3 and kind 2 are no OATs
  // The node's OAT generics.
  GenericList generics;
  // The collector appends to the list, so the two calls further down can share one and still show
  // that neither node adds anything.
  CollectNodeComponentAttributes(generics, *r);
  ASSERT_EQ(generics.size(), 1u);
  EXPECT_EQ(generics[0]->GetNameObject()->GetName(), "DELAY");
  generics.clear();
  CollectNodeComponentAttributes(generics, *q);
  CollectNodeComponentAttributes(generics, *root);
  EXPECT_TRUE(generics.empty());
}

// Block a is placed twice. The second occurrence must look like the first, with its OATs, stopped
// levels and escaped names, yet have nodes of its own.
TEST_F(Hierarchy, EveryOccurrenceOfABlockGetsTheNodesOfTheFirst) {
  Kelmar::DesignBuilder design;
  auto top = design.AddBlock("top");
  top.AddInstance("A1", "a");
  top.AddInstance("A2", "a");
  top.AddComp("2X", "res");  // the label of a component in another block
  auto blockA = design.AddBlock("a");
  blockA.AddComp("2X", "res").Attr("DELAY", "3", AT_OCCURRENCE);
  blockA.AddInstance("S", "stop").Attr("Level", "gate", AT_DEFINITION);
  // A cell named like a Verilog keyword, which has to be written as an escaped identifier: a
  // backslash before it and a space after it. A label that starts with a digit, like 2X, needs the
  // same.
  blockA.AddComp("R", "module");
  design.AddBlock("stop").AddComp("Q", "q");
  Open(design);
  const auto root = Build("top", {"GATE"});
  ASSERT_EQ(root->GetChildren().size(), 3u);
  EXPECT_EQ(root->GetChildren()[2]->GetLabel(), "\\2X ");
  // The component of the same label inside block a has an OAT; this one in top must not pick it
  // up.
  EXPECT_FALSE(root->GetChildren()[2]->HasOATs());
  const std::vector<CBlockHierarchyNode*>& first = root->GetChildren()[0]->GetChildren();
  const std::vector<CBlockHierarchyNode*>& second = root->GetChildren()[1]->GetChildren();
  ASSERT_EQ(first.size(), 3u);
  EXPECT_EQ(first[0]->GetLabel(), "\\2X ");
  EXPECT_TRUE(first[0]->HasOATs());
  EXPECT_TRUE(first[1]->IsEmptyBlock());  // the level stops the walk at both occurrences
  EXPECT_EQ(first[2]->GetName(), "\\module ");
  ASSERT_EQ(second.size(), first.size());
  for (std::size_t i = 0; i < first.size(); ++i) {
    // Different nodes with the same listing: the second occurrence is a copy, not a second
    // reference to the first one's children.
    EXPECT_NE(second[i], first[i]);
    EXPECT_EQ(DumpHierarchyNode(second[i], ""), DumpHierarchyNode(first[i], "")) << i;
  }
  EXPECT_TRUE(root->GetChildren()[0]->InheritsOATs());
  EXPECT_TRUE(root->GetChildren()[1]->InheritsOATs());
  // The lookup must give the child of this occurrence, not the one of the first that it was
  // modelled on.
  EXPECT_EQ(root->GetChildren()[1]->FindChildByLabel("\\2X "), second[0]);
}

// One module is handed to all nodes named "gate", in two separate trees, and its renamings are
// carried out on the children of each.
TEST_F(Hierarchy, ModulesGoToEveryNodeOfTheirNameAndRelabelChildren) {
  Kelmar::DesignBuilder design;
  auto top1 = design.AddBlock("top1");
  top1.AddInstance("U1", "gate");
  top1.AddInstance("U2", "gate");
  design.AddBlock("top2").AddInstance("V1", "gate");
  auto cell = design.AddBlock("gate");
  cell.AddComp("R1", "res");
  cell.AddComp("R2", "res");
  Open(design);
  const auto first = Build("top1");
  const auto second = Build("top2");
  auto module = std::make_shared<CHDLModule>();
  // Two renamings in a row follow each other; a label no child has changes nothing.
  module->GetRenamedLabels().push_back({"R1", "vR1", Kelmar::Index()});
  // Works because renamings are applied in list order: R1 becomes vR1, and this entry then finds
  // vR1 and makes it vvR1.
  module->GetRenamedLabels().push_back({"vR1", "vvR1", Kelmar::Index()});
  module->GetRenamedLabels().push_back({"none", "x", Kelmar::Index()});
  for (CBlockHierarchyNode* root : {first.get(), second.get()}) AssignModuleToNodes(root, "gate", module);
  for (const CBlockHierarchyNode* node : {first->GetChildren()[0], first->GetChildren()[1], second->GetChildren()[0]}) {
    EXPECT_EQ(node->GetModule(), module);
    EXPECT_EQ(node->GetChildren()[0]->GetLabel(), "vvR1");
    EXPECT_EQ(node->GetChildren()[1]->GetLabel(), "R2");
  }
  // The start node is named "top1", so it gets no module although nodes below it do.
  EXPECT_FALSE(first->GetModule());
  EXPECT_EQ(first->GetChildren()[0]->FindChildByLabel("vvR1"), first->GetChildren()[0]->GetChildren()[0]);
  EXPECT_EQ(first->GetChildren()[0]->FindChildByLabel("R1"), nullptr);
  // A name that only a renamed label carries is no node's name.
  AssignModuleToNodes(first.get(), "vvR1", std::make_shared<CHDLModule>());
  // The child now has the label vvR1 but is still named "res", and modules are assigned by name.
  EXPECT_FALSE(first->GetChildren()[0]->GetChildren()[0]->GetModule());
}

// The tree is made by hand with U1 at places 0 and 2. A renaming must reach both, and a lookup
// gives the first of them.
TEST_F(Hierarchy, TwoChildrenOfOneLabelAreBothRelabelled) {
  auto root = std::make_unique<CBlockHierarchyNode>();
  root->SetName("top");
  for (const char* label : {"U1", "U2", "U1"}) root->AddChild()->SetLabel(label);
  auto module = std::make_shared<CHDLModule>();
  module->GetRenamedLabels().push_back({"U1", "vU1", Kelmar::Index()});
  // A lookup before the renaming, so that whatever it may have remembered would have to follow the
  // change.
  EXPECT_EQ(root->FindChildByLabel("U1"), root->GetChildren()[0]);
  AssignModuleToNodes(root.get(), "top", module);
  EXPECT_EQ(root->GetChildren()[0]->GetLabel(), "vU1");
  EXPECT_EQ(root->GetChildren()[2]->GetLabel(), "vU1");
  EXPECT_EQ(root->FindChildByLabel("vU1"), root->GetChildren()[0]);
  EXPECT_EQ(root->FindChildByLabel("U2"), root->GetChildren()[1]);
  // A label set afterwards is found as well.
  root->GetChildren()[1]->SetLabel("W");
  EXPECT_EQ(root->FindChildByLabel("W"), root->GetChildren()[1]);
  // Setting a label also makes the old one unfindable.
  EXPECT_EQ(root->FindChildByLabel("U2"), nullptr);
}

// Lookups are made in varying order, because the answer must depend on the label alone and not on
// which child was asked for before.
TEST_F(Hierarchy, ChildrenAreFoundByLabelInAnyOrder) {
  auto root = std::make_unique<CBlockHierarchyNode>();
  root->SetName("top");
  // Child i has the label "U" followed by i, so the expected node is simply children[i].
  for (int i = 0; i < 12; ++i) root->AddChild()->SetLabel("U" + std::to_string(i));
  const auto& children = root->GetChildren();
  // In order, skipping some, backwards, and labels no child carries.
  for (int i : {0, 1, 2, 5, 6, 11, 3, 3, 0, 7})
    EXPECT_EQ(root->FindChildByLabel("U" + std::to_string(i)), children[i]) << i;
  EXPECT_EQ(root->FindChildByLabel("U12"), nullptr);
  // Labels are compared with their case.
  EXPECT_EQ(root->FindChildByLabel("u1"), nullptr);
  // A second child of a label comes after the first: the first is found.
  root->AddChild()->SetLabel("U4");
  for (int i : {3, 4, 5, 4}) EXPECT_EQ(root->FindChildByLabel("U" + std::to_string(i)), children[i]) << i;
  // A renaming that gives two children one label.
  auto module = std::make_shared<CHDLModule>();
  // After this renaming children 8 and 9 both carry U8.
  module->GetRenamedLabels().push_back({"U9", "U8", Kelmar::Index()});
  children[12]->SetLabel("V");
  // Asks for the child just before the pair, so that the following lookups of U8 start next to it.
  EXPECT_EQ(root->FindChildByLabel("U7"), children[7]);
  AssignModuleToNodes(root.get(), "top", module);
  EXPECT_EQ(children[9]->GetLabel(), "U8");
  EXPECT_EQ(root->FindChildByLabel("U8"), children[8]);
  EXPECT_EQ(root->FindChildByLabel("U8"), children[8]);  // not the next child, which carries it too
  EXPECT_EQ(root->FindChildByLabel("U9"), nullptr);
  EXPECT_EQ(root->FindChildByLabel("V"), children[12]);
}

// A chain of renamings that merges labels, with the order of the children as the rule for who is
// found.
TEST_F(Hierarchy, ARenamingOntoALabelAlreadyCarriedKeepsTheFirstChildFirst) {
  auto root = std::make_unique<CBlockHierarchyNode>();
  root->SetName("top");
  // vU1 is already there at places 0 and 4, around the two U1 at places 1 and 3, so the merged
  // group has to be put back in child order.
  for (const char* label : {"vU1", "U1", "U2", "U1", "vU1"}) root->AddChild()->SetLabel(label);
  auto module = std::make_shared<CHDLModule>();
  // U1 joins vU1, then all four children of vU1 become X, the empty label too.
  module->GetRenamedLabels().push_back({"U1", "vU1", Kelmar::Index()});
  module->GetRenamedLabels().push_back({"vU1", "X", Kelmar::Index()});
  module->GetRenamedLabels().push_back({"X", "", Kelmar::Index()});
  module->GetRenamedLabels().push_back({"", "Y", Kelmar::Index()});
  AssignModuleToNodes(root.get(), "top", module);
  const auto& children = root->GetChildren();
  for (std::size_t i : {0u, 1u, 3u, 4u}) EXPECT_EQ(children[i]->GetLabel(), "Y") << i;
  // Child 0 carried vU1 before the U1 children joined it and must still come first.
  EXPECT_EQ(root->FindChildByLabel("Y"), children[0]);
  EXPECT_EQ(root->FindChildByLabel("U2"), children[2]);
  // Labels that existed only between two renamings must not be found, the empty one included.
  for (const char* gone : {"U1", "vU1", "X", ""}) EXPECT_EQ(root->FindChildByLabel(gone), nullptr) << gone;
  // Relabelling the first child leaves the next one of the label first.
  children[0]->SetLabel("Z");
  // Child 0 has left the group, so the next in child order, place 1, answers.
  EXPECT_EQ(root->FindChildByLabel("Y"), children[1]);
}

// A block is left out of the names only when all its occurrences are excluded. Both of ex are, by
// "Yes" and by "Shunt"; half has one that is not. The attribute's name is read without regard to
// case, its value with it, so "yes" does not exclude lower.
TEST_F(Hierarchy, AnExcludedBlockKeepsItsNodeButIsNotNamed) {
  Kelmar::DesignBuilder design;
  auto top = design.AddBlock("top");
  top.AddInstance("X1", "ex").Attr("Exclude", "Yes");
  top.AddInstance("X2", "ex").Attr("EXCLUDE", "Shunt");
  top.AddInstance("Y1", "half").Attr("Exclude", "Yes");
  top.AddInstance("Y2", "half");
  top.AddInstance("Z1", "lower").Attr("Exclude", "yes");
  design.AddBlock("ex").AddComp("R1", "res");
  design.AddBlock("half").AddComp("R2", "res");
  design.AddBlock("lower").AddComp("R3", "res");
  Open(design);
  const auto root = Build("top");
  // Exclusion touches the names alone: the node of X1 still has the child R1.
  EXPECT_EQ(root->GetChildren()[0]->GetChildren().size(), 1u);
  EXPECT_EQ(names_, (std::set<std::string>{"top", "half", "lower"}));
}

// Block b occurs twice, as C inside A and as B directly below top, so the order of the search
// decides which is found.
TEST_F(Hierarchy, LookupsFindTheFirstNodeInPreOrder) {
  Kelmar::DesignBuilder design;
  auto top = design.AddBlock("top");
  top.AddInstance("A", "a");
  top.AddInstance("B", "b");
  design.AddBlock("a").AddInstance("C", "b");
  design.AddBlock("b").AddComp("R", "res");
  Open(design);
  const auto root = Build("top");
  Kelmar::Index bIndex;
  Block("b")->GetIndex(bIndex);
  CBlockHierarchyNode* a = root->GetChildren()[0];
  CBlockHierarchyNode* c = a->GetChildren()[0];
  EXPECT_EQ(FindByBlockIndex(root.get(), bIndex), c);  // pre-order: A, C before B
  // The search includes the node it starts from, so starting at B finds B and not the earlier C.
  EXPECT_EQ(FindByBlockIndex(root->GetChildren()[1], bIndex), root->GetChildren()[1]);
  // An index that belongs to no block of the design finds no node.
  EXPECT_EQ(FindByBlockIndex(root.get(), Kelmar::Index(99, 9, 2)), nullptr);
  const Kelmar::Index cIndex = c->GetCompIndex();
  EXPECT_EQ(root->FindByCompIndex(cIndex), c);
  EXPECT_EQ(a->FindByCompIndex(cIndex), c);
  // The search goes downwards only: C lies below A, not below B.
  EXPECT_EQ(root->GetChildren()[1]->FindByCompIndex(cIndex), nullptr);
  // A component's index leads both ways: to the block the component stands in, here a, and to the
  // block it is an instance of, here b.
  EXPECT_EQ(GetParentBlockIndex(cIndex), a->GetBlockIndex());
  EXPECT_EQ(GetChildBlockIndex(cIndex), bIndex);
  EXPECT_TRUE(GetChildBlockIndex(Kelmar::Index(99, 9, 3)).IsEmpty());
  // A tree changed after a lookup answers from its new state.
  CBlockHierarchyNode* extra = root->AddChild();
  extra->SetBlockIndex(Kelmar::Index(99, 9, 2));
  // The same index gave nullptr further up. That earlier miss must not be remembered once a node
  // carries the index.
  EXPECT_EQ(FindByBlockIndex(root.get(), Kelmar::Index(99, 9, 2)), extra);
}

// A block can be walked from its configuration's root path or, with an empty path, from the block
// itself. Both must give the same listing.
TEST_F(Hierarchy, TheComponentsOfAPathAndOfABlockAlike) {
  Kelmar::DesignBuilder design;
  auto top = design.AddBlock("top");
  top.AddInstance("A", "a");
  top.AddComp("U", "and2");
  design.AddBlock("a").AddComp("R", "res");
  Open(design);
  auto viaBlock = std::make_unique<CBlockHierarchyNode>();
  BuildBlockHierarchy(Block("top"), Kelmar::ContainerT<Kelmar::IPath>(), names_, viaBlock.get(), {});
  const std::string listing = DumpHierarchyNode(viaBlock.get(), "");
  EXPECT_EQ(DumpHierarchyNode(Build("top").get(), ""), listing);
}

// WriteHierarchyFile returns the listing and appends the same text to hier.txt in the current
// folder.
TEST_F(Hierarchy, ListingInHierTxtAppended) {
  Kelmar::DesignBuilder design;
  design.AddBlock("TOP").AddComp("U1", "AND2");
  Open(design);
  const auto root = Build("TOP");
  Kelmar::Index top;
  Block("TOP")->GetIndex(top);
  const Kelmar::Index u1 = root->GetChildren()[0]->GetCompIndex();
  // A node has two lines, its own and "End", with its children between them, indented by two more
  // spaces. The line gives the indexes of the block, the parent block, the child block and the
  // component; 0-0-0 stands where there is none, as for the start node's parent.
  const std::string expected = "Bloc " + FormatIndex(top) + " Pare 0-0-0 Chil 0-0-0 Comp 0-0-0 TOP \n  Bloc 0-0-0 Pare " +
                               FormatIndex(top) + " Chil 0-0-0 Comp " + FormatIndex(u1) +
                               " AND2 U1 d_emptyBlock\n  End\nEnd\n";
  // What the file holds stays as it is, down to a last line without its end.
  testkit::WriteWholeFile("hier.txt", "kept\r\nno end");
  std::string error;
  EXPECT_EQ(root->WriteHierarchyFile(error), expected);
  EXPECT_EQ(error, "");
  // A second call appends a second copy, so the file check below expects the listing twice.
  root->WriteHierarchyFile(error);
  EXPECT_EQ(error, "");
  EXPECT_EQ(testkit::ReadWholeFile("hier.txt"), "kept\r\nno end" + expected + expected);
  // The prefix argument goes before the listing: four spaces and "Bloc " are the nine characters
  // compared.
  EXPECT_EQ(DumpHierarchyNode(root.get(), "    ").substr(0, 9), "    Bloc ");
}

// A hier.txt that cannot be written is reported and left as it is; a FIFO
// in its place is neither read nor opened (either would block).
struct UnwritableHierFile {
  const char* name;
  // Puts the obstacle in place of hier.txt. It is called inside the test, when the test's folder
  // is the current one.
  std::function<void()> make;
  std::string reason;
  std::filesystem::file_type left;  // what hier.txt still is afterwards
};

// googletest finds this overload by the argument's type and prints the name in messages instead of
// the raw bytes of the struct.
void PrintTo(const UnwritableHierFile& row, std::ostream* out) { *out << row.name; }

class HierarchyFileRefused : public Hierarchy, public ::testing::WithParamInterface<UnwritableHierFile> {};

// The design is opened and walked before the obstacle is made, so the write is the one step that
// meets it.
TEST_P(HierarchyFileRefused, IsReportedAndLeftAlone) {
  Kelmar::DesignBuilder design;
  design.AddBlock("TOP").AddComp("U1", "AND2");
  Open(design);
  const auto root = Build("TOP");
  GetParam().make();
  std::string error;
  // The listing is returned even though it could not be written, and the reason comes back through
  // error.
  EXPECT_NE(root->WriteHierarchyFile(error).find("AND2 U1"), std::string::npos);
  EXPECT_EQ(error, "cannot write hier.txt: " + GetParam().reason);
  // symlink_status looks at the entry itself without opening it, so it works on the FIFO too.
  EXPECT_EQ(std::filesystem::symlink_status("hier.txt").type(), GetParam().left);
  // Only the read-only case has content to compare; reading the FIFO would block.
  if (GetParam().left == std::filesystem::file_type::regular) {
    EXPECT_EQ(testkit::ReadWholeFile("hier.txt"), "old\n");
  }
}

const UnwritableHierFile kUnwritableHierFiles[] = {
    {"Fifo", [] { ASSERT_EQ(mkfifo("hier.txt", 0644), 0); }, port::AtomicFile::kNotARegularFile,
     std::filesystem::file_type::fifo},
    {"Folder", [] { std::filesystem::create_directory("hier.txt"); }, port::AtomicFile::kNotARegularFile,
     std::filesystem::file_type::directory},
    {"ReadOnly",
     [] {
       // Written first, while that is still allowed; then the write permission is taken away.
       testkit::WriteWholeFile("hier.txt", "old\n");
       std::filesystem::permissions("hier.txt", std::filesystem::perms::owner_read);
     },
     port::AtomicFile::kReadOnly, std::filesystem::file_type::regular},
};

INSTANTIATE_TEST_SUITE_P(Targets, HierarchyFileRefused, ::testing::ValuesIn(kUnwritableHierFiles),
                         [](const ::testing::TestParamInfo<UnwritableHierFile>& info) { return info.param.name; });

// Block a is placed twice, but its component R is one component of the design with one set of
// attribute names.
TEST_F(Hierarchy, EveryComponentIsRegisteredOnce) {
  Kelmar::DesignBuilder design;
  auto top = design.AddBlock("top");
  top.AddInstance("A1", "a");
  top.AddInstance("A2", "a");
  design.AddBlock("a").AddComp("R", "res").Attr("VALUE", "1k");
  Open(design);
  const auto root = Build("top");
  // "res" is a plain cell without a block, so it is looked up with an empty index; an instance of
  // a block is looked up with the block's index, as for "a" below.
  EXPECT_EQ(CCompManager::Instance().GetAttributeNames("res", Kelmar::Index()), (std::set<std::string>{"VALUE"}));
  Kelmar::Index aIndex;
  Block("a")->GetIndex(aIndex);
  EXPECT_TRUE(CCompManager::Instance().GetAttributeNames("a", aIndex).empty());
  EXPECT_TRUE(CCompManager::Instance().IsRegistered(root->GetChildren()[0]->GetCompIndex()));
}

// The components that stand for a block's ports are no instances: they take
// no node at the block's occurrences (a block of N ports placed N times would
// cost N * N), unless they carry OATs, but are registered all the same; a
// block of nothing else is walked once.
TEST_F(Hierarchy, PortComponentsTakeNoNodeUnlessTheyCarryOATs) {
  Kelmar::DesignBuilder design;
  auto top = design.AddBlock("top");
  top.AddInstance("A1", "a");
  top.AddInstance("A2", "a");
  top.AddInstance("B1", "b");
  top.AddInstance("B2", "b");
  auto a = design.AddBlock("a").Port("p", Kelmar::PT_INPUT).Port("q", Kelmar::PT_OUTPUT);
  design.AddBlock("b").Port("x", Kelmar::PT_INPUT);
  a.AddComp("R", "res");
  // A component of the port type that carries an OAT: the exception that does get a node. The
  // ports p and q have none and get no node.
  a.AddComp("T", "port").Type({Kelmar::CT_PORT}).Attr("DELAY", "3", AT_OCCURRENCE);
  Open(design);
  const auto root = Build("top");
  ASSERT_EQ(root->GetChildren().size(), 4u);
  for (const CBlockHierarchyNode* occurrence : root->GetChildren()) {
    // Block b holds nothing but its port, so it has no children, yet it is not an empty block: it
    // was walked and not stopped.
    if (occurrence->GetName() == "b") {
      EXPECT_TRUE(occurrence->GetChildren().empty()) << occurrence->GetLabel();
      EXPECT_FALSE(occurrence->IsEmptyBlock());
      continue;
    }
    std::vector<std::string> labels;
    for (const CBlockHierarchyNode* child : occurrence->GetChildren()) labels.push_back(child->GetLabel());
    // The same two children are expected at both occurrences of a; p and q do not appear.
    EXPECT_EQ(labels, (std::vector<std::string>{"R", "T"})) << occurrence->GetLabel();
    EXPECT_TRUE(occurrence->InheritsOATs());
  }
  std::size_t ports = 0;
  for (const char* block : {"a", "b"}) {
    Kelmar::IteratorT<Kelmar::IComp> comps;
    ASSERT_TRUE(Block(block)->GetIterComps(Kelmar::BitContainerT<Kelmar::ECompType>(Kelmar::CT_PORT), comps));
    for (; comps.IsValid(); ++comps) {
      Kelmar::Index index;
      comps->GetIndex(index);
      // Checks through the design, not the tree, that port components without a node are
      // registered as well.
      EXPECT_TRUE(CCompManager::Instance().IsRegistered(index)) << block;
      ++ports;
    }
  }
  // p, q and T in block a and x in block b.
  EXPECT_EQ(ports, 4u);
}

// The forest has one root for each start block, in the order added, but keeps a tree only for
// those that no other tree holds: here b0 and lone.
TEST_F(Hierarchy, StartBlocksInsideAnotherStartBlocksTreeAreNotWalkedAgain) {
  // b0 holds b1 twice, b1 holds b2; "lone" stands apart.
  Kelmar::DesignBuilder design;
  auto b0 = design.AddBlock("b0");
  b0.AddInstance("X1", "b1");
  b0.AddInstance("X2", "b1");
  auto b1 = design.AddBlock("b1");
  b1.AddComp("R1", "res");
  b1.AddInstance("Y", "b2");
  design.AddBlock("b2").AddComp("R2", "res");
  design.AddBlock("lone").AddComp("R3", "res");
  Open(design);
  HierarchyForest forest;
  AddStartBlocks(forest, {"b0", "b1", "b2", "lone"});
  ASSERT_EQ(forest.Roots().size(), 4u);
  ASSERT_EQ(forest.Trees().size(), 2u);
  CBlockHierarchyNode* const x1 = forest.Roots()[0]->FindChildByLabel("X1");
  ASSERT_NE(x1, nullptr);
  // Of the two occurrences of b1 the first, X1, serves as the start block's node.
  EXPECT_EQ(forest.Roots()[1], x1);
  EXPECT_EQ(forest.Roots()[2], x1->FindChildByLabel("Y"));
  EXPECT_EQ(forest.Roots()[3], forest.Trees()[1].get());
  // Below its own line, a shared node lists what a walk from its block gives.
  const auto below = [](const std::string& listing) { return listing.substr(listing.find('\n')); };
  for (const char* name : {"b1", "b2"}) {
    const CBlockHierarchyNode* shared = forest.Roots()[std::string(name) == "b1" ? 1 : 2];
    EXPECT_EQ(below(DumpHierarchyNode(shared, "")), below(DumpHierarchyNode(Build(name).get(), ""))) << name;
  }
  // Without sharing every start block is walked on its own.
  HierarchyForest apart;
  // The last argument turns sharing off, so b1 gets a tree of its own although b0 holds it.
  for (const char* name : {"b0", "b1"}) apart.Add(Block(name), {}, names_, {}, false);
  EXPECT_EQ(apart.Trees().size(), 2u);
}

// The reverse order of the test before: b2 and b1 are walked first, as trees of their own, and b1
// and then b0 turn out to hold them. Still two trees must remain, and the roots already given out
// must point into the larger one.
TEST_F(Hierarchy, AStartBlockListedBeforeTheBlockHoldingItHasItsTreeTakenIn) {
  // Listed leaf first: b2 (an OAT), b1 (holds b2), b0 (holds b1 twice).
  Kelmar::DesignBuilder design;
  design.AddBlock("b2").AddComp("R2", "res").Attr("DELAY", "1", AT_OCCURRENCE);
  auto b1 = design.AddBlock("b1");
  b1.AddComp("R1", "res");
  b1.AddInstance("Y", "b2");
  auto b0 = design.AddBlock("b0");
  b0.AddInstance("X1", "b1");
  b0.AddInstance("X2", "b1");
  design.AddBlock("lone").AddComp("R3", "res");
  Open(design);
  HierarchyForest forest;
  const std::vector<const char*> order{"b2", "b1", "b0", "lone"};
  AddStartBlocks(forest, order);
  ASSERT_EQ(forest.Roots().size(), 4u);
  ASSERT_EQ(forest.Trees().size(), 2u);
  CBlockHierarchyNode* const top = forest.Trees()[0].get();
  EXPECT_EQ(forest.Roots()[2], top);
  CBlockHierarchyNode* const x1 = top->FindChildByLabel("X1");
  ASSERT_NE(x1, nullptr);
  EXPECT_EQ(forest.Roots()[1], x1);
  // The node that was a root has to be linked to its new parent, or searches and inheritance going
  // upwards would end at it.
  EXPECT_EQ(x1->GetParent(), top);
  EXPECT_EQ(forest.Roots()[0], x1->FindChildByLabel("Y"));
  EXPECT_EQ(forest.Roots()[3], forest.Trees()[1].get());
  // The OAT sits in b2, the tree added first, so it has to reach the top through two trees taken
  // in.
  EXPECT_TRUE(top->InheritsOATs());
  Kelmar::Index b2Index;
  Block("b2")->GetIndex(b2Index);
  // The lookup by block index, started at the top, must find the node taken in and not a second
  // copy of it.
  EXPECT_EQ(FindByBlockIndex(top, b2Index), forest.Roots()[0]);
  // The tree taken in lists as a walk from the top gives it, and each start
  // block's node below its own line as a walk from its block.
  EXPECT_EQ(DumpHierarchyNode(top, ""), DumpHierarchyNode(Build("b0").get(), ""));
  const auto below = [](const std::string& listing) { return listing.substr(listing.find('\n')); };
  for (std::size_t at : {0u, 1u})
    EXPECT_EQ(below(DumpHierarchyNode(forest.Roots()[at], "")), below(DumpHierarchyNode(Build(order[at]).get(), "")))
        << order[at];
  // Modules are given to the nodes taken in through the tree that holds them.
  auto module = std::make_shared<CHDLModule>();
  AssignModuleToNodes(top, "b2", module);
  EXPECT_EQ(forest.Roots()[0]->GetModule(), module);
  // The other occurrence of b1 has its own node for b2, which must get the module as well.
  EXPECT_EQ(top->FindChildByLabel("X2")->FindChildByLabel("Y")->GetModule(), module);
}

// A chain of 3000 blocks, each holding the next. Walking, listing and finally destroying such a
// tree with one nested call per level could exhaust the stack.
TEST_F(Hierarchy, AVeryDeepHierarchyNeedsNoDeepStack) {
  Kelmar::DesignBuilder design;
  const int depth = 3000;
  for (int i = 0; i < depth; ++i) {
    auto block = design.AddBlock("b" + std::to_string(i));
    if (i + 1 < depth) block.AddInstance("X", "b" + std::to_string(i + 1));
    else block.AddComp("R", "res").Attr("DELAY", "1", AT_OCCURRENCE);
  }
  Open(design);
  auto root = std::make_unique<CBlockHierarchyNode>();
  BuildBlockHierarchy(Block("b0"), Kelmar::ContainerT<Kelmar::IPath>(), names_, root.get(), {});
  EXPECT_EQ(names_.size(), static_cast<std::size_t>(depth));
  // The OAT is on the component in the last block, so inheritance has to climb the whole chain.
  EXPECT_TRUE(root->InheritsOATs());
  const std::string listing = DumpHierarchyNode(root.get(), "");
  // 3000 block nodes and one component make 3001 nodes with two lines each, so 6002 line ends.
  EXPECT_EQ(std::count(listing.begin(), listing.end(), '\n'), 2 * (depth + 1));
}

}  // namespace
