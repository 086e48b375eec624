// Synthetic designs: the size asked for, a hierarchy of the depth asked for,
// buses on registers, and a file the design database opens.
#include <gtest/gtest.h>

#include <filesystem>

#include "kelmar/Kelmar.h"
#include "port/process.h"
#include "synthetic.h"

using namespace Kelmar;
namespace fs = std::filesystem;

namespace {

// blocks, placed, instances and busPins count each block definition once; paths counts the
// expanded hierarchy, where a block appears once per use.
struct Counts {
  std::size_t blocks = 0, placed = 0, instances = 0, busPins = 0, paths = 0;
};

// Opens the text as a design and walks every block of it, so the numbers come from the database
// and not from the generator's own arithmetic.
Counts Count(const std::string& text) {
  Counts c;
  CDBPI db;
  Result r = db.OpenCDBFromText(text, "generated.json");
  // EXPECT and not ASSERT, because the ASSERT macros need a function that returns void.
  EXPECT_TRUE(r) << r.GetDescription(false);
  ContainerT<ISnapshot> snap;
  db.GetSnapshotByName("SkD", snap);
  ListT<BlockInfo> blocks;
  snap->GetListBlocks(blocks);
  c.blocks = blocks.GetCount();
  for (const BlockInfo& info : blocks) {
    ContainerT<IBlock> block;
    snap->GetBlock(info.index, block);
    IteratorT<IComp> comps;
    // The blocks below the testbench have ports A and Y, which would push the count above the
    // number asked for.
    block->GetIterComps(BitContainerT<ECompType>{CT_LEAF, CT_BLOCK}, comps);  // not the port components
    for (; comps; comps++) {
      ++c.placed;
      BitContainerT<ECompType> type;
      comps->GetType(type);
      if (type.Contains(CT_BLOCK)) ++c.instances;
      IteratorT<IPin> pins;
      comps->GetIterPins(pins);
      for (; pins; pins++) {
        int width = 0;
        pins->GetWidth(width);
        // In the default form this is a register's D pin, one per register; the VHDL form adds Q,
        // a second one.
        if (width == 4) ++c.busPins;
      }
    }
  }
  ContainerT<IConfig> cfg;
  snap->GetDefaultConfig("gen_tb", cfg);
  IteratorT<IPath> paths;
  cfg->GetIterPaths(paths);
  // The iterator has not been advanced yet, so what remains is the total.
  c.paths = paths.GetRemaining();
  return c;
}

}  // namespace

TEST(Synthetic, SizeDepthAndBusesAsAsked) {
  // For 1000 components at depth 2: three blocks, two instances in each but the last (4), one
  // register per block (3), and 1 + 2 + 4 = 7 paths. At depth 0 the testbench is itself the last
  // level and has no instances. Depth 4 with three buses gives 2 * 4 = 8 instances, 5 * 3 = 15 bus
  // pins and 1 + 2 + 4 + 8 + 16 = 31 paths.
  struct Case {
    std::size_t components, depth, buses;
    Counts expected;
  } cases[] = {
      {1000, 2, 1, {3, 1000, 4, 3, 7}},
      {10, 0, 0, {1, 10, 0, 0, 1}},
      {5000, 4, 3, {5, 5000, 8, 15, 31}},
  };
  for (const Case& c : cases) {
    gendesign::Options o;
    o.components = c.components;
    o.depth = c.depth;
    o.buses = c.buses;
    Counts got = Count(gendesign::MakeDesign(o));
    SCOPED_TRACE(c.components);
    EXPECT_EQ(got.blocks, c.expected.blocks);
    EXPECT_EQ(got.placed, c.expected.placed);
    EXPECT_EQ(got.instances, c.expected.instances);
    EXPECT_EQ(got.busPins, c.expected.busPins);
    EXPECT_EQ(got.paths, c.expected.paths);
  }
}

TEST(Synthetic, ProgramWritesIntoAFolderAndRejectsBadArguments) {
  const std::string program = std::string(SKEDRA_BIN_DIR) + "/gen-design";
  // The process id keeps test processes running at the same time out of each other's folder.
  fs::path dir = fs::temp_directory_path() / ("gendesign_" + std::to_string(::getpid()));
  fs::create_directories(dir);
  port::SpawnOptions quiet;
  quiet.stdoutPath = (dir / "out.txt").string();
  // Both streams go to one file inside the folder, which is removed with it at the end.
  quiet.stderrPath = quiet.stdoutPath;
  port::SpawnResult run = port::Spawn({program, "-c", "50", "-d", "1", "-p", dir.string()}, quiet);
  // Stops here when the program did not start, since its exit code would then say nothing.
  ASSERT_TRUE(run.started) << run.error;
  EXPECT_EQ(run.exitCode, 0);
  CDBPI db;
  EXPECT_TRUE(db.OpenCDB(ProjectData{"", dir.string(), "tests", false}));
  for (std::vector<std::string> bad : {std::vector<std::string>{program},
                                       {program, "-c", "many", "x.json"},
                                       {program, "-c", "-5", "x.json"},
                                       {program, "-q", "x.json"},
                                       {program, "-c", "0", "x.json"}}) {
    EXPECT_EQ(port::Spawn(bad, quiet).exitCode, 2) << bad.back();
  }
  fs::remove_all(dir);
}

TEST(Synthetic, VhdlFormTypesEveryPinAndNamesSymbolsWithExtensions) {
  gendesign::Options options;
  options.components = 40;
  options.vhdl = true;
  const std::string text = gendesign::MakeDesign(options);
  // The VHDL form changes names, types and attributes but must place as many components as were
  // asked for.
  EXPECT_EQ(Count(text).placed, 40u);
  CDBPI db;
  ASSERT_TRUE(db.OpenCDBFromText(text, "generated.json"));
  ContainerT<ISnapshot> snap;
  db.GetSnapshotByName("SkD", snap);
  ListT<BlockInfo> blocks;
  snap->GetListBlocks(blocks);
  for (const BlockInfo& info : blocks) {
    ContainerT<IBlock> block;
    snap->GetBlock(info.index, block);
    IteratorT<IComp> comps;
    // Leaves only: block instances carry neither the extension nor a VHDL model.
    block->GetIterComps(BitContainerT<ECompType>{CT_LEAF}, comps);
    for (; comps; comps++) {
      String name, model;
      comps->GetName(name);
      comps->GetAttribute("VHDL Model", model);
      EXPECT_EQ(name.str().substr(name.GetLength() - 2), ".1");
      EXPECT_FALSE(model.IsEmpty());
      IteratorT<IPin> pins;
      comps->GetIterPins(pins);
      for (; pins; pins++) {
        int type = 0;
        pins->GetType(type);
        // Resistor pins are terminals, a register's D is an input and its Q an output. The default
        // form's PT_NONE on resistors would fail here.
        EXPECT_TRUE(type == PT_TERMINAL || type == PT_INPUT || type == PT_OUTPUT) << name.str();
      }
    }
  }
  // The default form is left as it was.
  EXPECT_EQ(gendesign::MakeDesign(gendesign::Options()).find("VHDL Model"), std::string::npos);
}
