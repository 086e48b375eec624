// Parameter files of subcircuit calls: "sym/<cell>.par" and "sym/<cell>-param.txt".
#include <spice/CSpiceGen.h>
#include "test_generator.h"

#include "workdir_fixture.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

namespace {

class ParameterFiles : public InWorkFolder {
 protected:
  // Looks up the parameters of instance X1 (unique name $7I3) in a call of
  // `cell`; returns the inserted lines, `call` is the call after the lookup.
  std::string Lookup(const std::string& cell, std::string& call) {
    gen.uniqueNameByInstance["x1"] = "$7I3";
    gen.currentElementName = "X1";
    return gen.ReadInstanceParameters("X1", cell, call);
  }
  TestGen<> gen;
};

TEST_F(ParameterFiles, CellFileRenamesAndInserts) {
  WriteFile("sym/sub.par", "*subnew\r\n+ R=1\n+ C=2\n");
  std::string call = "X1 a b sub ";
  EXPECT_EQ(Lookup("sub", call), "+ R=1\n+ C=2\n");
  EXPECT_EQ(call, "X1 a b subnew");
  EXPECT_EQ(gen.currentElementName, "");
}

TEST_F(ParameterFiles, InstanceBlockWinsOverCellLines) {
  WriteFile("sym/sub.par", "renamed\n+ R=1\n");
  WriteFile("sym/sub-param.txt",
            "\n*sub $7i31\n+ G=9\n*end\n"      // another instance whose name contains $7i3
            "*sub $7i3\n+ G=1\nignored\n*end\n"
            "+ H=0\n*end\n"                     // outside any block
            "*SUB $7I3\n+ G=8\n*end\n"          // upper case never matches
            "* $7i3 sub\n+ G=2\n");             // a second block, running to the end of the file
  std::string call = "X1 a b sub";
  EXPECT_EQ(Lookup("sub", call), "+ G=1\n+ G=2\n");
  EXPECT_EQ(call, "X1 a b renamed");  // the .par file still renames the cell
}

TEST_F(ParameterFiles, InstanceFileWithoutBlockFallsBackToCellLines) {
  WriteFile("sym/sub-param.txt", "*sub $7i31\n+ G=9\n*end\n*su $7i3\n+ G=7\n*end\n");
  WriteFile("sym/sub.par", "*subx\n+ R=1\n");
  std::string call = "X1 a b sub";
  EXPECT_EQ(Lookup("sub", call), "+ R=1\n");
  EXPECT_EQ(call, "X1 a b subx");

  // The block of cell "sub" is no block of cell "su".
  WriteFile("sym/su-param.txt", "*sub $7i3\n+ G=7\n*end\n");
  call = "X1 a b su";
  EXPECT_EQ(Lookup("su", call), "");
  EXPECT_EQ(call, "X1 a b su");
  EXPECT_EQ(gen.currentElementName, "");
}

TEST_F(ParameterFiles, NoFilesLeaveEverything) {
  std::string call = "X1 a b R=1 ";
  EXPECT_EQ(Lookup("R=1", call), "");
  EXPECT_EQ(call, "X1 a b R=1 ");
  EXPECT_EQ(gen.currentElementName, "X1");
}

TEST_F(ParameterFiles, FoldersInPlaceOfTheFilesReadAsEmpty) {
  std::filesystem::create_directories("sym/sub.par");
  std::filesystem::create_directories("sym/sub-param.txt");
  std::string call = "X1 a b sub";
  EXPECT_EQ(Lookup("sub", call), "");
  EXPECT_EQ(call, "X1 a b sub");
}

TEST_F(ParameterFiles, FileNamesIgnoreCase) {
  WriteFile("Sym/SUB.par", "*sub2\n");
  std::string call = "X1 a b Sub";
  EXPECT_EQ(Lookup("Sub", call), "");
  EXPECT_EQ(call, "X1 a b sub2");
}

// Through a whole run: the post-processing pass renames the cell on every
// call of the example's subcircuit and inserts the .par lines behind each.
TEST_F(ParameterFiles, RunRenamesTheCallsOfACell) {
  ::setenv("SOURCE_DATE_EPOCH", "1700000000", 1);
  std::filesystem::copy(std::filesystem::path(SKEDRA_SOURCE_DIR) / "examples/rc_hier/database", "database",
                        std::filesystem::copy_options::recursive);
  std::filesystem::copy_file(SKEDRA_TEST_DATA "/hspice/site.cfg", "site.cfg");
  WriteFile("sym/rc_stage.par", "*rc_fast\n+ R=10\n");
  const char* argv[] = {"simwire", "-s", "-h", "-ksite.cfg", "rc_chain_tb"};
  ::testing::internal::CaptureStdout();
  EXPECT_EQ(RunSpiceNetlister(5, argv), 0);
  ::testing::internal::GetCapturedStdout();
  const std::string text = ReadFile("rc_chain_tb.cir");
  EXPECT_NE(text.find("\nX1 2 3 rc_fast\n+ R=10\nX2 3 1 rc_fast\n+ R=10\n"), std::string::npos) << text;
  EXPECT_NE(text.find(".SUBCKT rc_stage "), std::string::npos) << text;  // the definition keeps its name
}

}  // namespace
