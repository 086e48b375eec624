// What a run writes: the files of the example design (golden files), one
// file with -onefile, file names made from block names, and files that cannot
// be created or written.
#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>

#include "kelmar/Kelmar.h"
#include "port/process.h"
#include "testkit/judges.h"
#include "testkit/test_files.h"
#include "vhdlams/output_files.h"

namespace vhdlams {
namespace {

namespace fs = std::filesystem;

class NetlisterRun : public ::testing::Test {
 protected:
  void SetUp() override {
    root = testkit::FreshTestFolder("netlister");
    folder = root / "project";
    fs::create_directory(folder);
  }
  void TearDown() override { fs::remove_all(root); }
  void CopyExample(const std::string& name) {
    fs::copy(fs::path(SKEDRA_SOURCE_DIR) / "examples" / name, folder, fs::copy_options::recursive);
  }
  testkit::ProgramRun Run(std::vector<std::string> args) {
    args.insert(args.begin(), testkit::ProgramPath("netlister"));
    return testkit::RunProgram(args, folder);
  }
  // A design of its own with the example's settings file.
  void WriteDesign(const std::string& json) {
    testkit::WriteWholeFile(folder / "database" / "design.json", json);
    fs::copy_file(fs::path(SKEDRA_SOURCE_DIR) / "examples" / "counter_vhdl" / "sknetlister.ini",
                  folder / "sknetlister.ini");
  }
  std::string Written(const std::string& path) const { return testkit::ReadWholeFile(folder / path); }
  std::vector<std::string> Files(const fs::path& under) const {
    std::vector<std::string> names;
    for (const auto& entry : fs::recursive_directory_iterator(under))
      if (entry.is_regular_file()) names.push_back(fs::relative(entry.path(), under).string());
    std::sort(names.begin(), names.end());
    return names;
  }
  fs::path Golden(const std::string& name) const { return fs::path(SKEDRA_TEST_DATA) / "output" / name; }

  fs::path root;
  fs::path folder;
};

TEST_F(NetlisterRun, ExampleDesignOnTheFirstRun) {
  CopyExample("counter_vhdl");
  const testkit::ProgramRun run = Run({"counter4_tb"});
  EXPECT_EQ(run.exitCode, 0) << run.err;
  EXPECT_EQ(run.err, "VHDL-AMS netlisting succeeded.\n");
  EXPECT_EQ(run.out, "");
  EXPECT_EQ(Files(folder / "genhdl"),
            (std::vector<std::string>{"counter4_tb/counter4_tb.vhd", "counter4_tb/counter4_tb_cfg.vhd",
                                      "counter4_tb/gsigdecl.vhd", "counter4_tb/reg4.vhd",
                                      "counter4_tb/vhdlNetUidMap"}));
  for (const char* name : {"counter4_tb.vhd", "reg4.vhd", "gsigdecl.vhd", "counter4_tb_cfg.vhd", "vhdlNetUidMap"})
    testkit::ExpectMatchesGolden(Written(std::string("genhdl/counter4_tb/") + name), Golden(name));
}

TEST_F(NetlisterRun, GhdlAnalysesAndElaboratesTheDesign) {
  SKEDRA_SKIP_WITHOUT_JUDGE("ghdl");
  CopyExample("counter_vhdl");
  ASSERT_EQ(Run({"counter4_tb"}).exitCode, 0);
  // The models of the parts first, then the package and the blocks, children first.
  const fs::path netlist = folder / "genhdl" / "counter4_tb";
  const testkit::ProgramRun analysed =
      testkit::RunProgram({"ghdl", "-a", "--workdir=.", "../../hdl/inv.vhd", "../../hdl/nand2.vhd",
                           "../../hdl/buf.vhd", "../../hdl/dff.vhd", "gsigdecl.vhd", "reg4.vhd", "counter4_tb.vhd"},
                          netlist);
  EXPECT_EQ(analysed.exitCode, 0) << analysed.out << analysed.err;
  const testkit::ProgramRun elaborated =
      testkit::RunProgram({"ghdl", "-e", "--workdir=.", "counter4_tb", "arch_counter4_tb"}, netlist);
  EXPECT_EQ(elaborated.exitCode, 0) << elaborated.out << elaborated.err;
}

// The architectures bind their components with "for ... use" lines; the
// configuration binds only what they leave unbound. GHDL analyses the files
// as they are written and elaborates the configuration, in its default
// standard and in VHDL-2008, with the blocks in files of their own and in one file.
struct ConfigurationRun {
  const char* name;
  const char* standard;
  bool oneFile;
};

class GhdlConfiguration : public NetlisterRun, public ::testing::WithParamInterface<ConfigurationRun> {};

TEST_P(GhdlConfiguration, AnalysesAndElaboratesUnchanged) {
  SKEDRA_SKIP_WITHOUT_JUDGE("ghdl");
  CopyExample("counter_vhdl");
  const ConfigurationRun& param = GetParam();
  std::vector<std::string> args{"counter4_tb"};
  if (param.oneFile) args.insert(args.begin(), "-onefile");
  ASSERT_EQ(Run(args).exitCode, 0);
  const fs::path netlist = folder / "genhdl" / "counter4_tb";
  std::vector<std::string> analyse{"ghdl", "-a", "--workdir=.", "../../hdl/inv.vhd", "../../hdl/nand2.vhd",
                                   "../../hdl/buf.vhd", "../../hdl/dff.vhd"};
  if (param.oneFile) {
    analyse.push_back("counter4_tb.vhd");
  } else {
    for (const char* name : {"gsigdecl.vhd", "reg4.vhd", "counter4_tb.vhd", "counter4_tb_cfg.vhd"}) analyse.push_back(name);
  }
  std::vector<std::string> elaborate{"ghdl", "-e", "--workdir=.", "counter4_tb_cfg"};
  if (*param.standard) {
    analyse.insert(analyse.begin() + 3, std::string("--std=") + param.standard);
    elaborate.insert(elaborate.begin() + 3, std::string("--std=") + param.standard);
  }
  const testkit::ProgramRun analysed = testkit::RunProgram(analyse, netlist);
  EXPECT_EQ(analysed.exitCode, 0) << analysed.out << analysed.err;
  const testkit::ProgramRun elaborated = testkit::RunProgram(elaborate, netlist);
  EXPECT_EQ(elaborated.exitCode, 0) << elaborated.out << elaborated.err;
}

const ConfigurationRun kConfigurationRuns[] = {
    {"Files", "", false}, {"FilesVhdl2008", "08", false}, {"OneFile", "", true}, {"OneFileVhdl2008", "08", true}};
INSTANTIATE_TEST_SUITE_P(Standards, GhdlConfiguration, ::testing::ValuesIn(kConfigurationRuns),
                         [](const ::testing::TestParamInfo<ConfigurationRun>& info) { return info.param.name; });

TEST_F(NetlisterRun, SymbolEntityWithItsEmptyArchitecture) {
  fs::copy(fs::path(SKEDRA_TEST_DATA) / "gensym", folder, fs::copy_options::recursive);
  const testkit::ProgramRun run = Run({"-gensym", "lib:and2.1"});
  EXPECT_EQ(run.exitCode, 0) << run.err;
  EXPECT_EQ(run.err, "");
  EXPECT_EQ(Files(folder / "hdl"), std::vector<std::string>{"and2.vhd"});
  EXPECT_FALSE(fs::exists(folder / "genhdl"));
  testkit::ExpectMatchesGolden(Written("hdl/and2.vhd"), Golden("and2.vhd"));
  SKEDRA_SKIP_WITHOUT_JUDGE("ghdl");
  const testkit::ProgramRun ghdl = testkit::RunProgram({"ghdl", "-a", "--workdir=.", "and2.vhd"}, folder / "hdl");
  EXPECT_EQ(ghdl.exitCode, 0) << ghdl.out << ghdl.err;
}

// hdl/ holds the hand-written models as well: -gensym replaces only a file it wrote.
TEST_F(NetlisterRun, SymbolEntityLeavesAHandWrittenModelAlone) {
  CopyExample("counter_vhdl");
  const std::string before = Written("hdl/dff.vhd");
  const testkit::ProgramRun run = Run({"-gensym", "lib:dff.1"});
  EXPECT_EQ(run.exitCode, 1);
  EXPECT_EQ(run.err,
            "Error: hdl/dff.vhd was not written by the netlister (it lacks the generated header); it is left as it "
            "is.\n");
  EXPECT_EQ(Written("hdl/dff.vhd"), before);
  fs::remove(folder / "hdl" / "dff.vhd");
  ASSERT_EQ(Run({"-gensym", "lib:dff.1"}).exitCode, 0);
  const testkit::ProgramRun again = Run({"-gensym", "lib:dff.1"});
  EXPECT_EQ(again.exitCode, 0) << again.err;
}

TEST_F(NetlisterRun, OneFileHoldsThePackageFirstThenEveryBlock) {
  CopyExample("counter_vhdl");
  const testkit::ProgramRun run = Run({"-onefile", "counter4_tb"});
  EXPECT_EQ(run.exitCode, 0) << run.err;
  EXPECT_EQ(run.out, "");
  EXPECT_EQ(Files(folder / "genhdl"),
            (std::vector<std::string>{"counter4_tb/counter4_tb.vhd", "counter4_tb/vhdlNetUidMap"}));
  testkit::ExpectMatchesGolden(Written("genhdl/counter4_tb/counter4_tb.vhd"), Golden("onefile.vhd"));
}

// A design whose block names would leave the output folder or collide.
std::string NamesDesign(const std::vector<std::string>& children) {
  Kelmar::DesignBuilder design;
  auto top = design.AddBlock("top");
  top.Net("N");
  int n = 0;
  for (const std::string& child : children) {
    design.AddBlock(child).Net("A");
    top.AddInstance("X" + std::to_string(++n), child);
  }
  return design.ToJson();
}

TEST_F(NetlisterRun, BlockNamesGiveFilesInsideTheOutputFolderOnly) {
  WriteDesign(NamesDesign({"\\a+b\\", "a/b", "a_b", "..", "../../escape", "tab\there"}));
  const testkit::ProgramRun run = Run({"top"});
  EXPECT_EQ(run.exitCode, 0) << run.err;
  EXPECT_EQ(Files(folder / "genhdl" / "top"),
            (std::vector<std::string>{"...vhd", ".._.._escape.vhd", "_a+b_.vhd", "a_b.vhd", "a_b_1.vhd",
                                      "tab_here.vhd", "top.vhd", "top_cfg.vhd", "vhdlNetUidMap"}));
  for (const std::string& file : Files(root))
    EXPECT_EQ(file.rfind("project/", 0), 0u) << file << " written outside the project";
  EXPECT_NE(Written("genhdl/top/a_b.vhd").find("-- genhdl/top/a_b.vhd\n"), std::string::npos);
  EXPECT_NE(Written("genhdl/top/a_b_1.vhd").find("-- genhdl/top/a_b_1.vhd\n"), std::string::npos);
}

// Blocks named like the configuration and the package keep their files; the
// configuration and the package get files of their own. The library takes
// one unit of a name: the blocks' entities are extended identifiers.
TEST_F(NetlisterRun, BlocksNamedLikeTheConfigurationOrThePackageKeepTheirFiles) {
  WriteDesign(NamesDesign({"top_cfg", "gsigdecl"}));
  std::string json = Written("database/design.json");
  // A global net, so that the package is written.
  const std::size_t nets = json.find("\"N\"");
  ASSERT_NE(nets, std::string::npos) << json;
  json.replace(nets, 3, R"({"label": "VDD", "global": true, "type": "power"}, "N")");
  testkit::WriteWholeFile(folder / "database" / "design.json", json);
  const testkit::ProgramRun run = Run({"top"});
  EXPECT_EQ(run.exitCode, 0) << run.err;
  EXPECT_EQ(Files(folder / "genhdl" / "top"),
            (std::vector<std::string>{"gsigdecl.vhd", "gsigdecl_1.vhd", "top.vhd", "top_cfg.vhd", "top_cfg_1.vhd",
                                      "vhdlNetUidMap"}));
  EXPECT_NE(Written("genhdl/top/top_cfg.vhd").find("entity \\top_cfg\\ is"), std::string::npos);
  EXPECT_NE(Written("genhdl/top/top_cfg_1.vhd").find("configuration top_cfg of top is"), std::string::npos);
  EXPECT_NE(Written("genhdl/top/gsigdecl.vhd").find("entity \\gsigdecl\\ is"), std::string::npos);
  EXPECT_NE(Written("genhdl/top/gsigdecl_1.vhd").find("PACKAGE gsigdecl is"), std::string::npos);
}

// The block's text goes nowhere (before, it went to standard output, where
// it passed for output of the program); the failure is told with its reason.
// The files of the run are one set: the others are not put in place either.
TEST_F(NetlisterRun, ABlockFileThatCannotBeCreatedFailsTheRun) {
  // A 252-character name with ".vhd" is longer than a file name may be.
  const std::string longName(252, 'b');
  WriteDesign(NamesDesign({longName, "fine"}));
  const testkit::ProgramRun run = Run({"top"});
  EXPECT_EQ(run.exitCode, 1);
  // The nets of the fixture touch no pin: they have no type.
  EXPECT_EQ(run.err, "Error: Failed to open file " + folder.string() + "/genhdl/top/" + longName +
                         ".vhd: File name too long\nWarning: net A has no type information specified\n"
                         "Warning: net A has no type information specified\n"
                         "Warning: net N has no type information specified\nVHDL-AMS netlisting failed.\n");
  EXPECT_EQ(run.out, "");
  EXPECT_EQ(Files(folder / "genhdl" / "top"), std::vector<std::string>{});
}

TEST_F(NetlisterRun, AnOutputFolderThatIsAFileFailsEveryFile) {
  CopyExample("counter_vhdl");
  testkit::WriteWholeFile(folder / "genhdl" / "counter4_tb", "in the way");
  const testkit::ProgramRun run = Run({"counter4_tb"});
  EXPECT_EQ(run.exitCode, 1);
  const std::string cannot = "Error: Failed to open file ";
  EXPECT_EQ(run.err, cannot + folder.string() + "/genhdl/counter4_tb/vhdlNetUidMap: Not a directory\n" + cannot +
                         folder.string() + "/genhdl/counter4_tb/counter4_tb.vhd: Not a directory\n" +
                         "VHDL-AMS netlisting failed.\n");
  EXPECT_EQ(run.out, "");
  EXPECT_EQ(testkit::ReadWholeFile(folder / "genhdl" / "counter4_tb"), "in the way");
}

// The files of a run are put into place together when the run finishes
// them, not one by one as each is done (one sync for a design of thousands
// of blocks, not one per block file).
TEST_F(NetlisterRun, FinishedFilesArePutInPlaceTogether) {
  testkit::WriteWholeFile(folder / "a.vhd", "old a");
  OutputFiles files;
  files.SetFolder(folder.string());
  ASSERT_TRUE(files.Open(OutputStream::kVhdl, "a.vhd"));
  files.Out(OutputStream::kVhdl) << "new a";
  ASSERT_TRUE(files.Open(OutputStream::kVhdl, "b.vhd"));
  files.Out(OutputStream::kVhdl) << "new b";
  ASSERT_TRUE(files.Open(OutputStream::kConfiguration, "c.vhd"));
  EXPECT_EQ(Written("a.vhd"), "old a");
  EXPECT_FALSE(fs::exists(folder / "b.vhd"));
  ASSERT_TRUE(files.FinishAll());
  EXPECT_EQ(Written("a.vhd"), "new a");
  EXPECT_EQ(Written("b.vhd"), "new b");
  EXPECT_EQ(Files(folder), (std::vector<std::string>{"a.vhd", "b.vhd", "c.vhd"}));
}

TEST_F(NetlisterRun, AFailedWriteKeepsThePreviousFiles) {
  Kelmar::DesignBuilder design;
  auto top = design.AddBlock("top");
  for (int i = 0; i < 200; ++i) top.Net("N" + std::to_string(i));
  WriteDesign(design.ToJson());
  ASSERT_EQ(Run({"top"}).exitCode, 0);
  const std::string before = Written("genhdl/top/vhdlNetUidMap");
  ASSERT_GT(before.size(), 2048u);
  // Writes past 1 KiB fail with EFBIG (the signal is ignored).
  const testkit::ProgramRun run = testkit::RunProgram(
      {"/bin/bash", "-c", "ulimit -f 1; trap '' XFSZ; exec \"$0\" top", testkit::ProgramPath("netlister")}, folder);
  EXPECT_EQ(run.exitCode, 1);
  EXPECT_NE(run.err.find("Error: Failed to write file " + folder.string() + "/genhdl/top/vhdlNetUidMap: "),
            std::string::npos)
      << run.err;
  EXPECT_EQ(Written("genhdl/top/vhdlNetUidMap"), before);
  for (const std::string& file : Files(folder / "genhdl"))
    EXPECT_EQ(file.find(".tmp"), std::string::npos) << file << " left behind";
}

}  // namespace
}  // namespace vhdlams
