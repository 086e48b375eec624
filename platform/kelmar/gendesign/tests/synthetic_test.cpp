// Synthetic designs: the size asked for, a hierarchy of the depth asked for,
// buses on registers, and a text the design database opens, compact or indented.
#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>

#include "gendesign/synthetic.h"
#include "kelmar/Kelmar.h"

using namespace Kelmar;

namespace {

// Totals over the block definitions, so a component counts once however often its block is
// instantiated; only paths counts occurrences.
struct Counts {
  std::size_t blocks = 0, placed = 0, instances = 0, busPins = 0, paths = 0;
};

Counts Count(const std::string& text) {
  Counts c;
  CDBPI db;
  // EXPECT rather than ASSERT, because ASSERT can only be used in a function returning void. After
  // a failed open the invalid handles answer with empty results and the counts stay 0.
  Result r = db.OpenCDBFromText(text, "generated.json");
  EXPECT_TRUE(r) << r.GetDescription(false);
  ContainerT<ISnapshot> snap;
  // The generated text names no snapshot; its blocks are found under this name.
  db.GetSnapshotByName("SkD", snap);
  ListT<BlockInfo> blocks;
  snap->GetListBlocks(blocks);
  c.blocks = blocks.GetCount();
  for (const BlockInfo& info : blocks) {
    ContainerT<IBlock> block;
    snap->GetBlock(info.index, block);
    IteratorT<IComp> comps;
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
        // Only the register pins sit on four-bit buses, so the width is enough to tell them from
        // pins on a single net.
        if (width == 4) ++c.busPins;
      }
    }
  }
  ContainerT<IConfig> cfg;
  snap->GetDefaultConfig("gen_tb", cfg);
  IteratorT<IPath> paths;
  cfg->GetIterPaths(paths);
  // On a fresh cursor the remaining objects are all of them, so no walk is needed.
  c.paths = paths.GetRemaining();
  return c;
}

}  // namespace

// For 1000 components, depth 2 and one bus: 3 blocks, 2 instances in each of the upper two (4),
// one register with one bus pin per block (3), and 1 + 2 + 4 = 7 paths.
TEST(Synthetic, SizeDepthAndBusesAsAsked) {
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

TEST(Synthetic, IndentedFormHoldsTheSameDesign) {
  gendesign::Options o;
  o.components = 40;
  o.depth = 1;
  std::string compact = gendesign::MakeDesign(o);
  o.pretty = true;
  std::string indented = gendesign::MakeDesign(o);
  // The single line end is the one End writes; a line end inside a text would appear escaped.
  EXPECT_EQ(std::count(compact.begin(), compact.end(), '\n'), 1);
  // rfind from position 0 can only match at the start, so this checks the prefix without searching
  // the whole text.
  EXPECT_EQ(indented.rfind("{\n \"version\": 1,\n \"blocks\": [\n  {\n   \"name\": \"gen_tb\",\n", 0), 0u);
  // Without the line ends and indentation, the texts are the same.
  std::string squeezed;
  // Blanks inside quoted texts, as in "Verilog Model", belong to the design and must survive.
  // Looking back one character for a backslash suffices as long as no text ends in an escaped
  // backslash.
  bool inText = false;
  for (std::size_t i = 0; i < indented.size(); ++i) {
    char ch = indented[i];
    if (ch == '"' && (i == 0 || indented[i - 1] != '\\')) inText = !inText;
    if (!inText && (ch == '\n' || ch == ' ')) continue;
    squeezed += ch;
  }
  // The loop also dropped the final line end, so it is put back before comparing.
  EXPECT_EQ(squeezed + "\n", compact);
  Counts a = Count(compact), b = Count(indented);
  EXPECT_EQ(a.placed, b.placed);
  EXPECT_EQ(a.paths, b.paths);
}

TEST(Synthetic, VhdlFormTypesEveryPinAndNamesSymbolsWithExtensions) {
  gendesign::Options options;
  options.components = 40;
  options.vhdl = true;
  const std::string text = gendesign::MakeDesign(options);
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
      // A failed look-up leaves the text empty, so the check below catches a missing attribute as
      // well as an empty one.
      comps->GetAttribute("VHDL Model", model);
      // Compares the last two characters; the name must have at least two, or substr throws.
      EXPECT_EQ(name.str().substr(name.GetLength() - 2), ".1");
      EXPECT_FALSE(model.IsEmpty());
      IteratorT<IPin> pins;
      comps->GetIterPins(pins);
      for (; pins; pins++) {
        int type = 0;
        pins->GetType(type);
        // Resistor pins are terminals, while the registers bring the input and output pins.
        EXPECT_TRUE(type == PT_TERMINAL || type == PT_INPUT || type == PT_OUTPUT) << name.str();
      }
    }
  }
  // The default form is left as it was.
  EXPECT_EQ(gendesign::MakeDesign(gendesign::Options()).find("VHDL Model"), std::string::npos);
}
