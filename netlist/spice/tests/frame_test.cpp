// The netlist frame: path, header, notes, dictionary, model includes and globals.
#include <spice/CSpiceBlock.h>
#include "test_generator.h"
#include <spice/CSpiceDesign.h>
#include <spice/CSpiceGen.h>
#include <spice/tables.h>
#include <spicefile/CEatSpice.h>

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <set>
#include <string>

#include "netlist_fixture.h"

namespace fs = std::filesystem;

namespace {

using Frame = NetlistFixture<>;

// An empty circuitName falls back to the name of the top block. Simulator 2 without an output
// folder writes to genhdl/TOP, and backslashes in a given folder become slashes.
TEST_F(Frame, NetlistPathFromNameFolderAndDialect) {
  const struct {
    const char* circuitName;
    const char* outputFolder;
    int simulator;
    const char* extension;
    const char* path;
  } cases[] = {
      {"", "", 1, "cir", "TOP.cir"},
      {"", "", 2, "cir", "genhdl/TOP/TOP.cir"},
      {"", "out", 1, "cir", "out/TOP.cir"},
      {"", "out\\deep", 2, "cir", "out/deep/TOP.cir"},
      {"name", "", 1, "sp", "name.sp"},
  };
  for (const auto& c : cases) {
    TestGen<> gen;
    gen.circuitName = c.circuitName;
    gen.outputFolder = c.outputFolder;
    gen.simulator = c.simulator;
    gen.circuitExtension = c.extension;
    CSpiceDesign design;
    design.topBlock.name = "TOP";
    gen.MakeNetlistPath(design);
    EXPECT_EQ(gen.netlistPath, c.path);
    EXPECT_TRUE(gen.netlist.is_open()) << c.path;
    // Writing here and reading back through the path proves that the open stream is the file named
    // by netlistPath; closing first flushes the buffer.
    gen.netlist << "x";
    gen.netlist.close();
    EXPECT_EQ(ReadWholeFile(c.path), "x") << c.path;
  }
}

TEST_F(Frame, HeaderWithAndWithoutHeaderFile) {
  ::setenv("SOURCE_DATE_EPOCH", "1700000000", 1);  // Tue Nov 14 22:13:20 2023 UTC
  gen_.configFile = "/site/wirebench.cfg";
  gen_.commandLine = "-h top ";
  // Head.INC has to be found as head.inc, ignoring case. In the copy the CR of the CRLF goes, and
  // the last line, which has no newline, gets one.
  gen_.headerFile = "Head.INC";
  WriteWholeFile("head.inc", ".tran 1u 10u\r\n.print tran v(1)");
  CSpiceBlock top;
  top.name = "top";
  testing::internal::CaptureStdout();
  gen_.WriteHeader(top);
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
  EXPECT_EQ(Written(),
            "* Project top\n"
            "* Norvane Wirelist Created with Version 6.4.002\n"
            "* File created Tue Nov 14 22:13:20 2023\n"
            "\n"
            "* Inifile   :  \n"
            "* ConfigFile:  /site/wirebench.cfg\n"
            "* Options   :  -h top \n"
            "* Levels    :  \n"
            "*\n"
            ".tran 1u 10u\n"
            ".print tran v(1)\n");

  // A missing file and a folder in its place are both reported.
  std::filesystem::create_directory("folder.inc");
  for (const char* missing : {"missing.inc", "folder.inc"}) {
    gen_.netlist.open("out.cir");
    gen_.headerFile = missing;
    testing::internal::CaptureStdout();
    gen_.WriteHeader(top);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "Warning: No Header File Found \n") << missing;
    EXPECT_EQ(Written().substr(Written().size() - 2), "*\n") << missing;
  }
}

TEST_F(Frame, NotesGoToConsoleAndNetlist) {
  gen_.AddNote("*Warning: one");
  gen_.AddNote("*Note : two");
  testing::internal::CaptureStdout();
  gen_.FlushNotes();
  // The second flush must be silent: the first one has emptied the queue.
  gen_.FlushNotes();
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "*Warning: one\n*Note : two\n");
  EXPECT_EQ(Written(), "*Warning: one\n*Note : two\n");
  EXPECT_TRUE(gen_.pendingNotes.empty());
}

// Of six entries four remain: the repeated A is taken once and keeps its old place at the end, and
// the internal name $12N3 is dropped. The count in the title is that of the lines written.
TEST_F(Frame, DictionaryNewestFirstWithoutInternalNames) {
  gen_.AddDictionaryEntry("* A = 1");
  gen_.AddDictionaryEntry("* B = 2");
  gen_.AddDictionaryEntry("* A = 1");
  gen_.AddDictionaryEntry("* $12N3 = 3");
  gen_.AddDictionaryEntry("* GND = 0");
  gen_.AddDictionaryEntry("* C = 4");
  testing::internal::CaptureStdout();
  gen_.WriteDictionary(false);
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
  EXPECT_EQ(Written(), "* Dictionary 4\n* C = 4\n* GND = 0\n* B = 2\n* A = 1\n");
  EXPECT_TRUE(gen_.dictionaryEntries.empty());

  TestGen<> verbose;
  verbose.verboseDictionary = 1;
  verbose.AddDictionaryEntry("* $12N3 = 3");
  TestGen<> probing;
  probing.probeEveryNode = 1;
  probing.AddDictionaryEntry("* $12N3 = 3");
  // One entry was added to each generator, so a sum of 2 means that either setting alone keeps the
  // internal name.
  EXPECT_EQ(verbose.dictionaryEntries.size() + probing.dictionaryEntries.size(), 2u);
}

TEST_F(Frame, GroundWarningOnlyAtTheTopWithoutGround) {
  gen_.AddDictionaryEntry("* A = 1");
  testing::internal::CaptureStdout();
  // This call also empties the entries, hence the 0 in both later titles.
  gen_.WriteDictionary(true);  // a subcircuit never warns
  gen_.WriteDictionary(false);
  gen_.groundWritten = true;
  gen_.WriteDictionary(false);
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "*Warning : No ground node (Label a net GND)\n");
  // The warning ends its line: the next statement stands on a line of its own.
  EXPECT_EQ(Written(),
            "* CROSS-REFERENCE 1\n* A = 1\n"
            "* Dictionary 0\n*Warning : No ground node (Label a net GND)\n"
            "* Dictionary 0\n");
}

TEST_F(Frame, HierarchicalDictionaryStartsWithEmptyLine) {
  gen_.flatten = 0;
  gen_.groundWritten = true;
  gen_.WriteDictionary(true);
  EXPECT_EQ(Written(), "\n* CROSS-REFERENCE 0\n");
}

// core is defined inside BJT1.mod, and core.mod holds only a comment, so deep is reached by
// following the calls of the definition in BJT1.mod. The call of BJT1 to itself must not include
// the file twice.
TEST_F(Frame, ModelIncludesOfModelsAndTheSubcircuitsTheyCall) {
  // BJT1 calls core and itself; core calls deep, which has no file.
  WriteWholeFile("sym/BJT1.mod",
                 ".SUBCKT bjt1 c b e\nXcore c b e CORE\nXself c b e BJT1\n.ENDS\n"
                 ".subckt core c b e\nx1 c b deep\n.ends\n");
  WriteWholeFile("sym/core.mod", "* core\n");
  WriteWholeFile("sym/DEEP.mod", "* deep, found ignoring case\n");
  fs::create_directories("sym/folder.mod");  // a folder is no model file
  // Nor is a FIFO: reading it would wait for a writer for ever.
  ASSERT_EQ(::mkfifo("sym/fifo.mod", 0600), 0);
  CSpiceComp comp;
  gen_.UseModel("BJT1", comp);
  gen_.UseModel("bjt1", comp);
  gen_.UseModel("nomodel", comp);
  gen_.UseModel("folder", comp);
  gen_.UseModel("fifo", comp);
  // Order of use and first spelling are kept here; the warnings below come sorted by name instead,
  // fifo before folder before nomodel.
  EXPECT_EQ(gen_.usedModels, (std::vector<std::string>{"BJT1", "nomodel", "folder", "fifo"}));
  testing::internal::CaptureStdout();
  gen_.WriteModelIncludes();
  EXPECT_EQ(testing::internal::GetCapturedStdout(),
            "\n*Warning: Could not open data file sym/fifo.mod: not a regular file\n"
            "\n*Warning: Could not open data file sym/folder.mod: not a regular file\n"
            "\n*Warning: Could not open data file sym/nomodel.mod: No such file or directory\n");
  // The netlist gets each warning without the reason that the console shows, and the include paths
  // climb two folders up.
  EXPECT_EQ(Written(),
            "\n.include \"../../sym/BJT1.mod\"\n"
            "\n.include \"../../sym/core.mod\"\n"
            "\n.include \"../../sym/DEEP.mod\"\n"
            "\n*Warning: Could not open data file sym/fifo.mod"
            "\n*Warning: Could not open data file sym/folder.mod"
            "\n*Warning: Could not open data file sym/nomodel.mod"
            "\n");
}

TEST_F(Frame, ModelFilesOfALongCallChain) {
  // 20,000 subcircuits, each calling the next (a walk by recursion overflows
  // the stack long before); the last calls the first.
  constexpr int kChain = 20000;
  std::string text;
  for (int i = 0; i < kChain; ++i)
    text += ".subckt s" + std::to_string(i) + " a\nx1 a s" + std::to_string((i + 1) % kChain) + "\n.ends\n";
  CEatSpice reader;
  // The definitions come from memory and the test writes no .mod file, so the walk collects paths
  // without needing the files. The start s0 is part of the result.
  reader.EatText(text, "chain.mod");
  std::set<std::string> paths;
  // The last subcircuit calls s0 again, so the walk has to remember what it has visited or it
  // would not end.
  gen_.CollectSubcktModelFiles(reader, reader.FindSubcktByName("s0"), "sym", paths);
  EXPECT_EQ(paths.size(), static_cast<std::size_t>(kChain));
  EXPECT_EQ(paths.count("sym/s0.mod"), 1u);
  EXPECT_EQ(paths.count("sym/s" + std::to_string(kChain - 1) + ".mod"), 1u);
}

TEST_F(Frame, NoModelIncludesWithZ) {
  // The file exists, so the empty netlist is due to readModelFiles; a missing file would otherwise
  // have left a warning.
  WriteWholeFile("sym/m.mod", "* m\n");
  CSpiceComp comp;
  gen_.UseModel("m", comp);
  gen_.readModelFiles = false;
  gen_.WriteModelIncludes();
  EXPECT_EQ(Written(), "");
}

// The text is looked up by the lower-case name; other has none and adds no entry.
TEST_F(Frame, GeneratedModelTextIsCopiedFromTheComponent) {
  CSpiceComp comp;
  comp.modelTexts["nch"] = ".model NCH NMOS";
  gen_.UseModel("NCH", comp);
  gen_.UseModel("other", comp);
  EXPECT_EQ(gen_.modelTexts, (CSpiceGen::StringMap{{"nch", ".model NCH NMOS"}}));
}

TEST_F(Frame, GlobalsInKeyOrder) {
  gen_.WriteGlobals();
  NetlistTables tables;
  // The value is written, not the key: AVCC stands first in key order and gives .global 5.
  tables.globalNodes = {{"VDD", "VDD"}, {"AVCC", "5"}};
  gen_.tables = &tables;
  gen_.WriteGlobals();
  // tables is destroyed before the fixture's gen_, which must not keep a pointer to it.
  gen_.tables = nullptr;
  EXPECT_EQ(Written(), "\n*Globals \n.global 5\n.global VDD\n");
}

TEST_F(Frame, SourceIncludesOfTheMixedSignalDialect) {
  gen_.WriteSourceIncludes("T");  // neither file: nothing
  WriteWholeFile("genhdl/T/T_boundaries.cir", "");
  gen_.WriteSourceIncludes("T");
  gen_.includeSources = 1;
  gen_.WriteSourceIncludes("T");
  WriteWholeFile("genhdl/T/T_sources.spi", "");
  gen_.voltraSubcktsLast = true;
  gen_.WriteSourceIncludes("T");
  EXPECT_EQ(Written(),
            ".include ../../genhdl/T/T_boundaries.cir\n"
            ".include ../../genhdl/T/T_sources.cir\n"
            ".include ../../genhdl/T/T_boundaries.cir\n"
            ".include \"../../genhdl/T/T_sources.spi\"\n");
}

}  // namespace
