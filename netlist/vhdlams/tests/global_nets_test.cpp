// The first walk: DOMAIN, reference terminals, global nets, net internal ids
// and the net-UID map.
#include <gtest/gtest.h>

#include <sstream>

#include "design_fixture.h"
#include "testkit/test_files.h"

namespace vhdlams {
namespace {

const char kGlobalDesign[] = R"json({"blocks": [
  {"name": "B",
   "groups": [{"name": "p", "type": "schematic", "id": "42"}],
   "nets": [{"label": "GND", "global": true}, {"label": "Vref", "global": true}, {"label": "Clk", "view": 7},
            {"label": "CLK", "view": 9}, {"label": "Lonely", "global": true}],
   "components": [
     {"label": "U1", "name": "g.1", "view": 3, "pins": [{"name": "a", "type": "terminal", "net": "GND"},
                                                       {"name": "b", "type": "input", "net": "Vref"}]},
     {"label": "X1", "block": "a"}]},
  {"name": "a", "nets": [{"label": "GND", "global": true}, {"label": "vref", "global": true}],
   "components": [{"label": "R1", "name": "r.1", "pins": [{"name": "1", "type": "input", "net": "GND"},
                                                          {"name": "2", "type": "bidirectional", "net": "vref"}]}]}
]})json";

class FirstWalk : public testing::DesignFixture {
 protected:
  void Walk(const std::string& ini) {
    Load(kGlobalDesign, ini);
    ::testing::internal::CaptureStderr();
    EXPECT_TRUE(gen.WalkHierarchy(Block("B"), &VHDLgen::CollectDomainsAndGlobalNets));
    printed = ::testing::internal::GetCapturedStderr();
  }
  std::vector<std::string> GlobalRecords() {
    std::vector<std::string> names;
    for (const netdata& record : gen.globalNets)
      names.push_back(record.text + (record.isPort ? "/port" : "") + "/" + std::to_string(record.kind) + "/" +
                      record.type);
    return names;
  }
  std::string printed;
};

TEST_F(FirstWalk, DomainAndTerminalsOnceThenTheGlobalNets) {
  Walk("[ReferenceTerminals]\ngnd=electrical\nbad\nvref=electrical\n");
  EXPECT_EQ(printed, "Error: invalid ReferenceTerminal entry in .ini file: bad\n");
  EXPECT_EQ(GlobalRecords(),
            (std::vector<std::string>{"DOMAIN/port/0/DOMAIN_TYPE", "gnd/port/1/electrical", "GND/0/std_logic",
                                      "vref/0/std_logic", "Vref/0/std_logic", "Lonely/0/std_logic"}));
  // Block a is walked first: its GND typed by an input pin, a signal.
  EXPECT_EQ(gen.globalNets.FindKey("GND")->mode, "IN ");
  EXPECT_EQ(gen.globalNets.FindKey("Lonely")->mode, "");
  EXPECT_EQ(gen.contextClauses, std::vector<std::string>{"USE work.gsigdecl.all;\n"});
}

TEST_F(FirstWalk, ATerminalBeatsTheGlobalNetOfItsName) {
  Walk("[ReferenceTerminals]\nGND = electrical\n");
  const netdata* gnd = gen.globalNets.FindKey("GND");
  ASSERT_NE(gnd, nullptr);
  EXPECT_TRUE(gnd->isPort);
  EXPECT_EQ(gnd->kind, kTerminal);
  EXPECT_EQ(gnd->type, "electrical");
}

// Labels that differ only in case are written apart, the later one as an
// extended identifier: their keys are the names the VHDL gives them, lower-cased.
TEST_F(FirstWalk, NetUidMapSortedByteWiseWithCaseTwinsApart) {
  Walk("");
  const auto folder = testkit::FreshTestFolder("netuid");
  std::filesystem::create_directories(folder / "genhdl" / "b");
  ASSERT_TRUE(gen.WriteNetUidMap("b", folder.string()));
  // The map is one file of the run's set: it is put in place with the others.
  ASSERT_TRUE(gen.CloseOutputs());
  EXPECT_EQ(testkit::ReadWholeFile(folder / "genhdl" / "b" / "vhdlNetUidMap"),
            "B/u1 $42I3\n"
            "B/x1 $42I2\n"
            "a/r1 $2I1\n"
            "B/\\clk\\ $42N9\n"
            "B/clk $42N7\n"
            "B/gnd $42N1\n"
            "B/lonely $42N5\n"
            "B/vref $42N2\n"
            "a/gnd $2N1\n"
            "a/vref $2N2\n");
  std::filesystem::remove_all(folder);
}

}  // namespace
// The lines of the map are kept in pages: a table of many entries, and one
// whose key is longer than a page, writes every line whole, in key order,
// each key once with the id set last for it.
TEST(InternalIds, LinesInKeyOrderAcrossPagesWithTheLastIdOfAKey) {
  InternalIdTable table;
  std::string expected;
  const std::string longKey(70000, 'k');
  table.Set("b/n2", "$1N1");
  for (int i = 0; i < 9000; ++i) table.Set("c/u" + std::to_string(100000 + i), "$1I" + std::to_string(i));
  table.Set(longKey, "$1N9");
  table.Set("b/n2", "$1N2");
  table.Set("a", "");
  const std::string longId(300, 'i');  // its length takes two bytes
  table.Set("aa", longId);
  EXPECT_EQ(table.Count(), 9005u);
  expected += "a \n";
  expected += "aa " + longId + "\n";
  expected += "b/n2 $1N2\n";
  for (int i = 0; i < 9000; ++i) expected += "c/u" + std::to_string(100000 + i) + " $1I" + std::to_string(i) + "\n";
  expected += longKey + " $1N9\n";
  std::ostringstream written;
  table.Write(written);
  EXPECT_EQ(written.str(), expected);
}

}  // namespace vhdlams
