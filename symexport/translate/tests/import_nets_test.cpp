// Nets of pages imported on the update walk: subnets regrouped from the
// segments, their names, labels, colours, members and pin references.
#include <filesystem>
#include <stdexcept>

#include <gtest/gtest.h>

#include "edif/helpers.h"
#include "sk/project.h"
#include "testkit/test_files.h"
#include "translate/importer.h"

namespace sk {
namespace {

namespace fs = std::filesystem;

// Loads the nets project from a copy of the test data, imports it into an empty document and
// checks the nets found on its pages. SetUp fills source_, a test may then alter it, and Run
// converts it into target_. Page, Nets and SubnetNames read the result, so they need Run to have
// been called first, and what they point at belongs to target_. One test breaks a net before Run
// and expects the import to stop with a message.
class NetImport : public testkit::InWorkFolder {
 protected:
  void SetUp() override {
    InWorkFolder::SetUp();
    fs::copy(fs::path(SKEDRA_TEST_DATA) / "import" / "nets", "nets", fs::copy_options::recursive);
    std::string error;
    // A failed ASSERT in SetUp keeps the test body from running on a source_ that was not loaded.
    ASSERT_TRUE(LoadProject((folder_ / "nets").string(), 0, source_, error, true)) << error;
  }
  void Run() {
    CWirIndex wir((folder_ / "nets").string(), "");
    ImportSchematicForUpdate(wir, target_, source_, "nets", {}, "");
  }
  const edif::CPage& Page(std::size_t index) const {
    const edif::CDiagram& diagram = *target_.getLib("nets")->getCell("top")->getView("top")->GetDiagram();
    return **(diagram.beginPages() + static_cast<long>(index));
  }
  // The page's item order is kept, so an index into the result is the net's place in the import
  // order.
  static std::vector<const edif::CNet*> Nets(const edif::CPage& page) {
    std::vector<const edif::CNet*> nets;
    for (const auto& item : page.GetItems())
      if (const auto* net = dynamic_cast<const edif::CNet*>(item.get())) nets.push_back(net);
    return nets;
  }
  static std::vector<std::string> SubnetNames(const edif::CNet& net) {
    std::vector<std::string> names;
    for (auto it = net.beginSubNets(); it != net.endSubNets(); ++it) names.push_back((*it)->GetName());
    return names;
  }

  CDoc source_;
  edif::CEdifDocument target_;
};

TEST_F(NetImport, NetsInNameOrderWithTheirSubnets) {
  Run();
  const auto nets = Nets(Page(0));
  // In bytes '$' is 36, 'A' 65, 'C' 67, 'S' 83 and 'n' 110, which puts nrst after the capitals.
  // The indices 1, 3 and 4 used below rest on this order.
  std::vector<std::string> names;
  for (const auto* net : nets) names.push_back(net->GetName());
  // Byte order; two nets labelled Sig are one; the port label is upper-cased.
  EXPECT_EQ(names, (std::vector<std::string>{"$1N3", "A<0:3>,B", "CLK<0>", "Sig", "nrst"}));
  EXPECT_EQ(Nets(Page(1)).at(0)->GetName(), "$2N17");

  const edif::CNet& bus = *nets[1];
  EXPECT_TRUE(bus.IsBus());
  // The range A<0:3> is spread into four members in range order, and B follows as the fifth.
  EXPECT_EQ(bus.GetMembers(), (std::vector<std::string>{"A<0>", "A<1>", "A<2>", "A<3>", "B"}));
  EXPECT_FALSE(nets[0]->IsBus());

  const edif::CNet& sig = *nets[3];
  EXPECT_EQ(SubnetNames(sig), (std::vector<std::string>{"Sig", "Sig"}));
  EXPECT_TRUE(sig.IsGlobal());  // the first subnet's label has scope 1
  EXPECT_EQ(edif::get_attribute(sig.GetAttributes(), "NOTE", 2), "n1");
  // The tilde stays on the subnet's name, while the net itself goes by plain nrst.
  EXPECT_EQ(SubnetNames(*nets[4]), std::vector<std::string>{"~nrst"});
}

TEST_F(NetImport, BranchesLabelColourAndPins) {
  Run();
  const edif::CPage& page = Page(0);
  const edif::CNet& sig = *Nets(page)[3];
  const edif::CSubNet& first = **sig.beginSubNets();
  // The three joints form a single polyline. In file units its points are (400, 500), (400, 325)
  // and (200, 325); the first gives 400 * 254 = 101600 and (1500 - 500) * 254 = 254000.
  ASSERT_EQ(std::distance(first.beginBranches(), first.endBranches()), 1);
  // Joints 3, 2, 1 of the net, measured down from the page's top at 1500, times 254.
  EXPECT_EQ(*first.beginBranches(),
            (edif::CSubNet::Branch{{101600, 254000}, {101600, 298450}, {50800, 298450}}));
  ASSERT_NE(first.GetLabel(), edif::kNoItem);
  const auto* label = dynamic_cast<const edif::CText*>(page.getItem(first.GetLabel()));
  ASSERT_NE(label, nullptr);
  EXPECT_EQ(label->GetText(), "Sig");
  // The subnet holds the label's id, but the text's owner is the net.
  EXPECT_EQ(label->GetOwnerId(), sig.GetId());
  EXPECT_EQ(edif::get_internal_attribute(first.GetAttributes(), "PFD_SK_COLOR"), "12,1,0");
  ASSERT_TRUE(first.getGraphicsAttr().GetPen());

  ASSERT_EQ(first.GetReferences().size(), 1u);
  const auto* pin = dynamic_cast<const edif::CInstancePortRef*>(first.GetReferences()[0].get());
  ASSERT_NE(pin, nullptr);
  EXPECT_EQ(pin->GetPin(), "A");
  EXPECT_EQ(pin->GetDesignator(), "R1");
  EXPECT_EQ(pin->GetSymbol(), "res");
  EXPECT_EQ(pin->GetLibrary(), "nets");

  const edif::CSubNet& second = **(sig.beginSubNets() + 1);
  EXPECT_EQ(second.GetLabel(), edif::kNoItem);  // a hidden label makes no text
  // Net 3's pin sits on a joint of type 0 where its bus and its wire meet:
  // a connection all the same, made once, on the first net that reaches it.
  std::size_t references = 0;
  // A reference found under the bus fails the name check inside the loop. The total of 1
  // afterwards shows that the connection was neither lost nor made twice.
  for (const auto* net : Nets(page))
    if (net->GetName() == "A<0:3>,B" || net->GetName() == "$1N3")
      for (auto it = net->beginSubNets(); it != net->endSubNets(); ++it) {
        for (const auto& reference : (*it)->GetReferences()) {
          EXPECT_EQ(net->GetName(), "$1N3");
          const auto* port = dynamic_cast<const edif::CInstancePortRef*>(reference.get());
          ASSERT_NE(port, nullptr);
          EXPECT_EQ(port->GetDesignator(), "R1");
        }
        references += (*it)->GetReferences().size();
      }
  EXPECT_EQ(references, 1u);
}

TEST_F(NetImport, SegmentNamingAMissingJoint) {
  auto net = std::make_shared<CNet>(std::make_shared<N_line>(99));
  for (int i = 0; i < 3; ++i) net->AddJoint(std::make_shared<J_line>(i, 0, 0));
  // The net has the three joints 0 to 2, so one end of this segment is found and the other, 9, is
  // not.
  net->AddSegment(std::make_shared<CSegment>(std::make_shared<S_line>(1, 9)));
  // The net has to be in place before Run, which reads source_. The first page of the first
  // diagram is what the message calls sheet 1 of top.
  source_.GetDiagrams().front()->GetPages().front()->AddNet(net);
  try {
    Run();
    FAIL() << "no exception";
  } catch (const std::runtime_error& e) {
    EXPECT_STREQ(e.what(), "net 99 on sheet 1 of top names a missing joint\n");
  }
}

}  // namespace
}  // namespace sk
