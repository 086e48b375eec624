// Component extraction on small fixture blocks: model names, exclusion
// kinds, heterogeneous parts, global-signal symbols, project-mode generics
// and the pin-mode warning.
#include <gtest/gtest.h>

#include <port/text.h>

#include <string>
#include <vector>

#include <hdl/objects.h>
#include <verinet/extraction.h>
#include <verinet/instances.h>
#include <verinet/options.h>

#include "verinet_fixture.h"

using namespace kelmar2hdl;

namespace {

std::string Text(const HDLNamePtr& name) { return name ? name->GetName() : "<none>"; }

class Instances : public FreshRunInFolder {
 protected:
  // The factory is installed anew for each test, as the tests make names through
  // GetObjectFactory().
  void SetUp() override {
    FreshRunInFolder::SetUp();
    InstallVerilogFactory();
  }
  // The instances of the first block of a design made of `blocks`.
  std::vector<CHDLModulePtr> Build(const std::string& blocks, bool project = false) {
    // The text goes between the brackets of the block array, so one string may hold several blocks
    // separated by commas. Since list[0] is the block extracted, a test puts the block it looks at
    // first.
    EXPECT_TRUE(design_.OpenText(R"({"version": 1, "blocks": [)" + blocks + "]}"));
    Kelmar::ListT<Kelmar::BlockInfo> list;
    design_.Snapshot()->GetListBlocks(list);
    Kelmar::ContainerT<Kelmar::IBlock> block;
    design_.Snapshot()->GetBlock(list[0].GetIndex(), block);
    BuildBusWires(block);
    BuildNetWires(block, false);
    // The path is empty and the module fresh for every build, so the design text and the project
    // flag are all that differs between tests.
    return BuildInstances(block, Kelmar::ContainerT<Kelmar::IPath>(), false, project, std::make_shared<CHDLModule>());
  }
  TestDesign design_;
};

// Gives "name label kKIND [pins]" with a blank after each pin: no pins give [], one pin A gives [A
// ]. An escaped name brings a closing blank of its own, which is why pins 1 and 2 appear with two
// blanks after them.
std::string Summary(const CHDLModulePtr& instance) {
  std::string text = Text(instance->GetNameObject()) + " " + Text(instance->GetInstanceName()) + " k" +
                     std::to_string(instance->GetKind()) + " [";
  for (const CHDLPortPtr& pin : instance->GetPorts()) text += Text(pin->GetNameObject()) + " ";
  return text + "]";
}

TEST_F(Instances, GatesOfOnePartBecomeOneInstance) {
  const auto instances = Build(R"({"name": "top", "nets": ["a", "b", "c", "d"], "components": [
      {"label": "U1A", "name": "nd2", "attributes": {"Hetero": "1", "HETERO_SYMNAME": "quad.sym",
        "Ref Designator": "U1", "Exclude": "shunt"}, "pins": {"A1": "a", "Y1": "b"}},
      {"label": "R1", "name": "res", "pins": {"1": "a", "2": "b"}},
      {"label": "U1B", "name": "nd2", "attributes": {"Hetero": "1", "HETERO_SYMNAME": "quad.sym",
        "Ref Designator": "U1", "Exclude": "YES"}, "pins": {"A2": "c", "Y2": "d"}},
      {"label": "U2A", "name": "nd2", "attributes": {"Hetero": "1", "HETERO_SYMNAME": "",
        "Ref Designator": "U2"}, "pins": {"A1": "c"}},
      {"label": "U3A", "name": "inv", "attributes": {"Hetero": "1", "HETERO_SYMNAME": "hex"}, "pins": {"A": "a"}},
      {"label": "U4A", "name": "inv", "attributes": {"Hetero": "1", "HETERO_SYMNAME": "hex"}, "pins": {"A": "b"}}]})");
  std::vector<std::string> summary;
  for (const auto& instance : instances) summary.push_back(Summary(instance));
  // The merged part has kind 1, following U1B's YES, and not the kind 2 that shunt gives in
  // ModelNamesAndExclusionKinds.
  EXPECT_EQ(summary, (std::vector<std::string>{"quad U1 k1 [A1 Y1 A2 Y2 ]", "res R1 k0 [\\1  \\2  ]",
                                               "nd2 U2A k0 [A1 ]", "hex U3A k0 [A ]", "hex U4A k0 [A ]"}));
}

// Outside project mode the model attributes name the instance, and2.v losing its ending; in
// project mode Part Name does, cut at the semicolon (RES;1 gives RES), and U1, which has none,
// falls back to its symbol name. An instance of a block takes the block's name in both modes. An
// Exclude value that is not recognised, such as maybe, leaves the kind at 0.
TEST_F(Instances, ModelNamesAndExclusionKinds) {
  const char* blocks = R"({"name": "top", "components": [
      {"label": "U1", "name": "sym1", "attributes": {"HDL Model": "", "MODEL": "and2.v", "Exclude": "shunt"}},
      {"label": "U2", "name": "sym2", "attributes": {"HDL Model": "hdlmodel", "Part Name": "RES;1",
        "Exclude": "maybe"}},
      {"label": "U3", "block": "child"},
      {"label": "U4", "name": "own"}]},
      {"name": "child"})";
  struct Row {
    bool project;
    std::vector<std::string> expected;
  };
  const Row rows[] = {{false, {"and2 U1 k2 []", "hdlmodel U2 k0 []", "child U3 k0 []", "own U4 k0 []"}},
                      {true, {"sym1 U1 k2 []", "RES U2 k0 []", "child U3 k0 []", "own U4 k0 []"}}};
  for (const Row& row : rows) {
    // Both rows run inside one test, so the run state is reset between them and the factory
    // installed again, as SetUp does only once per test.
    verinet::ResetRunContext();
    InstallVerilogFactory();
    std::vector<std::string> summary;
    for (const auto& instance : Build(blocks, row.project)) summary.push_back(Summary(instance));
    EXPECT_EQ(summary, row.expected) << row.project;
  }
}

// G1, with the signal AGND and a pin on g, gives no instance but marks the wire of g. G2, with the
// signal CLK and no pins, stays an ordinary instance.
TEST_F(Instances, GlobalSignalSymbolsTieTheirNets) {
  const auto instances = Build(R"({"name": "top", "nets": ["g", "x"], "components": [
      {"label": "G1", "name": "agnd", "type": "global", "attributes": {"Global Signal Name": "AGND"},
       "pins": [{"name": "G", "type": "input", "net": "g"}]},
      {"label": "G2", "name": "other", "type": "global", "attributes": {"Global Signal Name": "CLK"}},
      {"label": "U1", "name": "inv", "pins": {"A": "g", "Y": "x"}}]})");
  ASSERT_EQ(instances.size(), 2u);
  EXPECT_EQ(Text(instances[0]->GetInstanceName()), "G2");
  const std::vector<CHDLWirePtr>& globals = GetGlobalSignals();
  // Net x touches no global symbol, so its wire is not listed.
  ASSERT_EQ(globals.size(), 1u);
  EXPECT_EQ(Text(globals[0]->GetNameObject()), "g");
  EXPECT_EQ(globals[0]->GetSignalName().d_tieValue, 1u);
  EXPECT_EQ(globals[0]->GetSignalName().d_global, 1);
}

// RANGE becomes a generic and SPEED is dropped. The instance also comes out excluded, though it
// has no Exclude attribute.
TEST_F(Instances, ProjectModeTakesOnlyTheSpecialProperties) {
  const auto instances = Build(R"({"name": "top", "components": [
      {"label": "U1", "name": "pld", "attributes": {"RANGE": "0-7", "SPEED": "fast"}}]})", true);
  ASSERT_EQ(instances.size(), 1u);
  ASSERT_EQ(instances[0]->GetGenerics().size(), 1u);
  EXPECT_EQ(Text(instances[0]->GetGenerics()[0]->GetNameObject()), "RANGE");
  EXPECT_TRUE(instances[0]->GetExcludedFlag());
  EXPECT_TRUE(instances[0]->HasDeviceParameters());
}

TEST_F(Instances, PinModesAgainstTheModel) {
  auto instance = std::make_shared<CHDLModule>();
  instance->SetName(GetObjectFactory()->CreateName("inv"));
  for (const char* name : {"A", "B"}) {
    auto pin = std::make_shared<CHDLPort>();
    pin->SetName(GetObjectFactory()->CreateName(name));
    pin->SetDirection("input");
    instance->AddPort(pin);
  }
  // Each entry gives the pin, the model's port, that port's mode and the model's name, in the
  // order the warning uses them.
  instance->SetPinMap({{"A", "a_in", "in", "inv_model"}, {"B", "b_in", "INPUT", "inv_model"}});
  ::testing::internal::CaptureStdout();
  CheckPinModes(*instance);
  // The whole output is compared, so a warning about B would fail too: input and INPUT agree, as
  // case does not count, while in is not taken for input.
  EXPECT_EQ(::testing::internal::GetCapturedStdout(),
            "WARNING: Component's inv pin A has mode input but model's inv_model port a_in has mode in.\n");
}

TEST(InstanceHelpers, IEqualsIgnoresCaseOnly) {
  EXPECT_TRUE(port::IEquals("sHuNt", "Shunt"));
  EXPECT_FALSE(port::IEquals("Shunts", "Shunt"));
  EXPECT_FALSE(port::IEquals("", "Yes"));
}

}  // namespace
