// Stub collection and the merging of the instances of one cell.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <hdl/annotate.h>

#include "model_builder.h"
#include "model_fixture.h"

using namespace modelkit;

namespace {

// The generics all get the value "1", so that the instances differ in their generic names alone.
CHDLModulePtr WithGenerics(const std::string& model, const std::string& label, const std::vector<std::string>& names) {
  CHDLModulePtr instance = Instance(model, label);
  for (const std::string& name : names) instance->AddGeneric(Generic(name, "1"));
  return instance;
}

// Joins the names without a separator in the module's own order, so a comparison with "AB" checks
// the order too.
std::string Names(const CHDLModulePtr& module) {
  std::string text;
  for (const auto& generic : module->GetGenerics()) text += generic->GetNameObject()->GetName();
  return text;
}

TEST_F(WithFactory, MergingTheInstancesOfOneCell) {
  struct Row {
    const char* name;
    std::vector<std::vector<std::string>> sets;
    int chosen;  // the instance whose module is written
    const char* generics;
  };
  // In "chain" the second instance has all generics of the others and is chosen as it is. In
  // "incomparable" and "widened" no instance covers the rest, so the first is kept and takes on
  // the names it lacks: {A, B} gains C, then D.
  const Row rows[] = {{"chain", {{"A"}, {"A", "B"}, {"A"}}, 1, "AB"},
                      {"incomparable", {{"A"}, {"B"}}, 0, "AB"},
                      {"widened", {{"A", "B"}, {"B", "C"}, {"D"}}, 0, "ABCD"},
                      {"single", {{"A"}}, 0, "A"}};
  for (const Row& row : rows) {
    StubMultimap stubs;
    std::vector<CHDLModulePtr> instances;
    for (std::size_t i = 0; i < row.sets.size(); ++i) {
      instances.push_back(WithGenerics("X", "U" + std::to_string(i), row.sets[i]));
      stubs.emplace("X", instances.back());
    }
    // An entry of another cell after the group, so the returned iterator has something to point at
    // besides the end.
    stubs.emplace("Y", WithGenerics("Y", "V1", {}));
    // A multimap keeps equal keys in insertion order, so this is U0. The merge may replace the
    // handle, which the label check below relies on.
    CHDLModulePtr chosen = stubs.begin()->second;
    const auto next = MergeSameNameModules(chosen, stubs, stubs.begin());
    ASSERT_NE(next, stubs.end()) << row.name;
    EXPECT_EQ(next->first, "Y") << row.name;
    EXPECT_EQ(Names(chosen), row.generics) << row.name;
    EXPECT_EQ(chosen->GetInstanceName()->GetName(), "U" + std::to_string(row.chosen)) << row.name;
    // The widened module is seen through the group's own handle as well.
    EXPECT_EQ(Names(instances[row.chosen]), row.generics) << row.name;
  }
}

// The result is 0 when the first set holds all names of the second, equal and empty sets included,
// 1 when only the second covers the first, and 2 when neither covers the other.
TEST_F(WithFactory, CompareGenericSetsByName) {
  const auto a = WithGenerics("X", "U1", {"A"})->GetGenerics();
  const auto ab = WithGenerics("X", "U2", {"A", "B"})->GetGenerics();
  const std::vector<CHDLGenericPtr> none;
  EXPECT_EQ(CompareGenericSets(ab, a), 0);
  EXPECT_EQ(CompareGenericSets(a, ab), 1);
  EXPECT_EQ(CompareGenericSets(a, WithGenerics("X", "U3", {"B"})->GetGenerics()), 2);
  EXPECT_EQ(CompareGenericSets(none, none), 0);
  EXPECT_EQ(CompareGenericSets(none, a), 1);
}

// CORE is left out because it has a model file, SUB because the hierarchy has a child of its label
// X1 with a module. RES has neither and becomes a stub.
TEST_F(WithFactory, StubsAreCollectedForCellsWithoutModule) {
  CHDLModulePtr top = Module("TOP");
  const CHDLModulePtr withFile = Instance("CORE", "U1");
  withFile->SetHasModelFile();
  const CHDLModulePtr block = Instance("SUB", "X1");
  const CHDLModulePtr cell = Instance("RES", "R1");
  for (const auto& instance : {withFile, block, cell}) top->AddInstance(instance);
  CBlockHierarchyNode root;
  CBlockHierarchyNode* child = root.AddChild();
  child->SetLabel("X1");
  child->SetModule(Module("SUB"));
  StubMultimap stubs;
  CollectStubInstances(stubs, top, &root);
  ASSERT_EQ(stubs.size(), 1u);
  EXPECT_EQ(stubs.begin()->first, "RES");
  stubs.clear();
  // Without a hierarchy nothing shows that SUB has a module, so it joins RES as a stub; CORE is
  // still left out.
  CollectStubInstances(stubs, top, nullptr);
  EXPECT_EQ(stubs.size(), 2u);
}

}  // namespace
