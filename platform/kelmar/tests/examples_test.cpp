// The flat example is a circuit a simulator accepts: a netlist written from
// what the database answers runs in ngspice and gives the RC response.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>

#include "kelmar/Kelmar.h"
#include "port/process.h"
#include "testkit/judges.h"

using namespace Kelmar;
namespace fs = std::filesystem;

namespace {

std::string Attr(const IComp& comp, const char* name) {
  String value;
  comp.GetAttribute(name, value);
  return value.str();
}

// One element line per leaf component: label, the first net of each pin
// (nets whose label begins with GND are node 0), the VALUE attribute.
std::string ElementLines(const IBlock& block) {
  std::ostringstream out;
  IteratorT<IComp> comps;
  block.GetIterComps(CT_LEAF, comps);
  for (; comps; comps++) {
    String label;
    comps->GetLabel(label);
    out << label.str();
    IteratorT<IPin> pins;
    comps->GetIterPins(pins);
    for (; pins; pins++) {
      IteratorT<INet> nets;
      pins->GetIterNetsConnected(nets);
      String net;
      nets->GetLabel(net);
      out << ' ' << (net.str().rfind("GND", 0) == 0 ? std::string("0") : net.str());
    }
    out << ' ' << Attr(*comps, "VALUE") << '\n';
  }
  return out.str();
}

}  // namespace

TEST(Examples, FlatRcNetlistSimulatesInNgspice) {
  SKEDRA_SKIP_WITHOUT_JUDGE("ngspice");
  CDBPI db;
  ASSERT_TRUE(db.OpenCDB(ProjectData{"", std::string(SKEDRA_SOURCE_DIR) + "/examples/rc_flat/database", "tests", false}));
  ContainerT<ISnapshot> snap;
  ASSERT_TRUE(db.GetSnapshotByName("SkD", snap));
  ListT<BlockInfo> found;
  ASSERT_TRUE(snap->FindBlock("rc_tb", SP_EXACT, found));
  ContainerT<IBlock> tb;
  ASSERT_TRUE(snap->GetBlock(found.GetFirst().index, tb));

  fs::path dir = fs::temp_directory_path() / ("kelmar_ngspice_" + std::to_string(::getpid()));
  fs::create_directories(dir);
  {
    std::ofstream net(dir / "rc.cir");
    net << "* rc_tb\n" << ElementLines(*tb) << ".tran 10n 20u\n.meas tran vmax MAX v(OUT)\n.end\n";
  }
  port::SpawnOptions options;
  options.workingDirectory = dir.string();
  options.stdoutPath = (dir / "out.txt").string();
  options.stderrPath = options.stdoutPath;
  port::SpawnResult run = port::Spawn({"ngspice", "-b", "rc.cir"}, options);
  std::ifstream in(dir / "out.txt");
  std::stringstream text;
  text << in.rdbuf();
  fs::remove_all(dir);
  ASSERT_TRUE(run.started) << run.error;
  EXPECT_EQ(run.exitCode, 0) << text.str();
  // After 5 time constants the output is within 1% of 1 V less the divider loss.
  std::smatch m;
  std::string out = text.str();
  ASSERT_TRUE(std::regex_search(out, m, std::regex(R"(vmax\s*=\s*([-+0-9.eE]+))"))) << out;
  double vmax = std::stod(m[1]);
  EXPECT_NEAR(vmax, 0.983, 0.01) << out;
}
