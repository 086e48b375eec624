// The probe pass: output statements from ".probe/csdf" lines, duplicate
// definitions, marker and comment lines, and when the pass leaves the file alone.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>

#include <unistd.h>

#include "spice/CSpiceGen.h"
#include "testkit/test_files.h"
#include "test_generator.h"

using namespace testkit;  // ReadWholeFile, WriteWholeFile, FreshTestFolder

namespace fs = std::filesystem;

namespace {

class ProbePass : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = FreshTestFolder("probes");
    path_ = dir_ / "top.cir";
  }
  void TearDown() override { fs::remove_all(dir_); }

  // A generator set up as for a hierarchical PSpice run, changed by `prepare`;
  // runs the pass over `netlist` and returns the new file. The console goes to console_.
  std::string Run(const std::string& netlist, const std::function<void(TestGen<>&)>& prepare = {}) {
    std::ofstream(path_, std::ios::binary) << netlist;
    TestGen<> gen;
    gen.flatten = 0;
    gen.netlistPath = path_.string();
    if (prepare) prepare(gen);
    ::testing::internal::CaptureStdout();
    gen.ProcessProbes();
    gen.CommitNetlist();
    console_ = ::testing::internal::GetCapturedStdout();
    return ReadWholeFile(path_);
  }

  fs::path dir_;
  fs::path path_;
  std::string console_;
};

TEST_F(ProbePass, CollectsOutputVariablesAndReportsDuplicates) {
  const std::string netlist =
      "* Project amp_tb\n"
      ".probe/csdf V(out)\n"
      "+ V(in)\n"
      "R1 in out 1k\n"
      "\n"
      ".subckt AMP a b\n"
      ".model QN NPN\n"
      ".model QN NPN\n"
      ".ENDS\n"
      ".SUBCKT AMP a b\n"
      ".ENDS\n"
      ".model QM NPN(BF=100) * gain\n"
      "* comment inside the card\n"
      "+ IS=1e-15\n"
      "; another comment\n"
      ".MODEL QM2 PNP\n"
      "* stays after an upper-case card\n"
      ".MODEL QM PNP\n"
      ".probe/csdf V(out)\n"
      ".probe/csdf V(mid)\n"
      ".probe/csdf V(mid)\n"
      "*.END\n";
  const std::string expected =
      "* Project amp_tb\n"
      "+ V(in)\n"
      "R1 in out 1k\n"
      ".subckt AMP a b\n"
      ".model QN NPN\n"
      ".model QN NPN\n"
      ".ENDS\n"
      "\n"
      ".SUBCKT AMP a b\n"
      ".ENDS\n"
      "\n"
      ".model QM NPN(BF=100) * gain\n"
      "+ IS=1e-15\n"
      ".MODEL QM2 PNP\n"
      "* stays after an upper-case card\n"
      ".MODEL QM PNP\n"
      ".PROBE  V(mid)\n"
      ".PROBE  V(out)\n"
      ".PROBE  V(out)  V(in)\n"
      "\n"
      "*.END\n"
      " \n";
  EXPECT_EQ(Run(netlist), expected);
  EXPECT_EQ(console_,
            "Duplicate sub-circuit definition: AMP\n"
            "Duplicate model definition: QM\n"
            "Duplicate model definition: AMP.QN\n");
  // The file was replaced in place: nothing else is left in its folder.
  EXPECT_EQ(std::distance(fs::directory_iterator(dir_), fs::directory_iterator()), 1);
}

// Where the post-processing rewrites the lines the probe pass writes, the
// netlist and the console are those of the two passes one after the other.
TEST_F(ProbePass, PostProcessingOnTheWayOutGivesTheSameNetlist) {
  const std::string netlist =
      "* Project amp_tb\n"
      ".probe/csdf V(out)\n"
      "R1 in out R = 1k\n"
      "\n"
      ".SUBCKT AMP a b\n"
      "M1 a b 0 0 nch WL = 10/2\n"
      "X1 a b AMP\n"
      ".ENDS\n"
      ".SUBCKT AMP a b\n"
      ".ENDS\n"
      "*.END\n";
  std::string results[2];
  std::string consoles[2];
  for (int whileWriting = 0; whileWriting < 2; ++whileWriting) {
    std::ofstream(path_, std::ios::binary) << netlist;
    TestGen<> gen;
    gen.flatten = 0;
    gen.netlistPath = path_.string();
    gen.wlSplit = 1;
    if (whileWriting) gen.RewriteWhileWriting();
    ::testing::internal::CaptureStdout();
    gen.ProcessProbes();
    gen.PostProcess();
    EXPECT_TRUE(gen.CommitNetlist());
    consoles[whileWriting] = ::testing::internal::GetCapturedStdout();
    results[whileWriting] = ReadWholeFile(path_);
    EXPECT_EQ(gen.writingRewriter != nullptr, whileWriting != 0);
  }
  EXPECT_EQ(results[1], results[0]);
  EXPECT_EQ(consoles[1], consoles[0]);
  EXPECT_NE(results[0].find("R1 in out R=1k\n.SUBCKT AMP a b\nM1 a b 0 0 nch W=10U L=2U\n"), std::string::npos)
      << results[0];
}

TEST_F(ProbePass, NestedDefinitionsArePathQualified) {
  Run(".subckt OUTER a\n"
      ".subckt INNER a\n"
      ".model D1 D\n"
      ".ends\n"
      ".subckt INNER a\n"
      ".ends\n"
      ".ends\n"
      ".subckt INNER a\n"
      ".ends\n"
      "*.END\n");
  // After the first .ends the path loses its last name; the second .ends empties it.
  EXPECT_EQ(console_, "Duplicate sub-circuit definition: OUTER.INNER\n");
}

struct StatementCase {
  const char* name;
  std::function<void(TestGen<>&)> prepare;
  const char* analyses;    // analysis lines in the netlist
  const char* statements;  // what stands between the analyses and "*.END"
};

class OutputStatements : public ProbePass, public ::testing::WithParamInterface<StatementCase> {};

TEST_P(OutputStatements, WrittenInFrontOfTheEndLine) {
  const StatementCase& c = GetParam();
  const std::string netlist = std::string(c.analyses) + ".probe/csdf V(a)\n.probe/csdf V(b)\n*.END\n";
  EXPECT_EQ(Run(netlist, c.prepare), std::string(c.analyses) + c.statements + "*.END\n \n");
}

INSTANTIATE_TEST_SUITE_P(
    Keywords, OutputStatements,
    ::testing::Values(
        StatementCase{"Probe", {}, "", ".PROBE  V(b)\n.PROBE  V(a)\n\n"},
        StatementCase{"PrintPerAnalysis", [](TestGen<>& g) { g.probeKeyword = ".PRINT"; }, ".tran 1n 1u\n.ac dec 10 1 1k\n",
                      ".PRINT AC  V(b)\n.PRINT TRAN  V(b)\n.PRINT AC  V(a)\n.PRINT TRAN  V(a)\n\n"},
        // Only lower-case analysis lines count.
        StatementCase{"PrintWithoutAnalysis", [](TestGen<>& g) { g.probeKeyword = ".PRINT"; }, ".TRAN 1n 1u\n", "\n"},
        StatementCase{"CsdfHeaderAlone", [](TestGen<>& g) { g.tractoAnalogDependencies = 1; }, "", ".PROBE/CSDF\n\n"},
        StatementCase{"PrintIgnoresCsdf",
                      [](TestGen<>& g) {
                        g.tractoAnalogDependencies = 1;
                        g.probeKeyword = ".PRINT";
                      },
                      ".dc V1 0 1 0.1\n", ".PRINT DC  V(b)\n.PRINT DC  V(a)\n\n"},
        // Berkeley SPICE and HSPICE netlists are processed as well.
        StatementCase{"Berkeley", [](TestGen<>& g) { g.simulator = CSpiceGen::kBerkeley; }, "",
                      ".PROBE  V(b)\n.PROBE  V(a)\n\n"}),
    [](const ::testing::TestParamInfo<StatementCase>& info) { return info.param.name; });

TEST_F(ProbePass, EndLineRightAfterAModelCardIsKept) {
  // The mixed-signal writer puts its macro model lines directly in front of the end line.
  EXPECT_EQ(Run(".model counter macro lang=veriloga\n* card comment\n*.END\n.global 0\n"),
            ".model counter macro lang=veriloga\n\n*.END\n.global 0\n \n");
}

TEST_F(ProbePass, EmptyLineEndingALogicalLineIsDropped) {
  // Of a run of three empty lines the first and the third end a logical line;
  // the second starts one and stays.
  EXPECT_EQ(Run("R1 a b 1\n\n\n\nR2 b 0 1\n*.END\n"), "R1 a b 1\n\nR2 b 0 1\n\n*.END\n \n");
}

TEST_F(ProbePass, MarkerLinesAreConsumed) {
  EXPECT_EQ(Run("* voltage probe on node:  OUT\n"
                "* next line is a current sense\n"
                "V1 a 0 0\n"
                "* voltage probe on node : a\n"
                "*.END\n"),
            "V1 a 0 0\n* voltage probe on node : a\n\n*.END\n \n");
}

struct SkipCase {
  const char* name;
  std::function<void(TestGen<>&)> prepare;
};

class PassSkipped : public ProbePass, public ::testing::WithParamInterface<SkipCase> {};

TEST_P(PassSkipped, FileLeftAsWritten) {
  const std::string netlist = ".probe/csdf V(a)\n.subckt A\n.ends\n.subckt A\n.ends\n*.END\n";
  EXPECT_EQ(Run(netlist, GetParam().prepare), netlist);
  EXPECT_EQ(console_, "");
}

INSTANTIATE_TEST_SUITE_P(
    Settings, PassSkipped,
    ::testing::Values(SkipCase{"Flat", [](TestGen<>& g) { g.flatten = 1; }},
                      SkipCase{"IgnorePrintProbe", [](TestGen<>& g) { g.ignorePrintProbe = 1; }},
                      SkipCase{"Dracula", [](TestGen<>& g) { g.dracula = 1; }},
                      SkipCase{"UnknownSimulator", [](TestGen<>& g) { g.simulator = 0; }}),
    [](const ::testing::TestParamInfo<SkipCase>& info) { return info.param.name; });

TEST_F(ProbePass, MissingNetlistIsReported) {
  TestGen<> gen;
  gen.flatten = 0;
  ::testing::internal::CaptureStdout();
  gen.ProcessProbes();
  EXPECT_EQ(::testing::internal::GetCapturedStdout(), "No Project found to ProbeProcess... \n");

  gen.netlistPath = (dir_ / "absent.cir").string();
  ::testing::internal::CaptureStdout();
  gen.ProcessProbes();
  EXPECT_EQ(::testing::internal::GetCapturedStdout(), "Error: Could not open data file " + gen.netlistPath + "\n");
  EXPECT_FALSE(fs::exists(gen.netlistPath));
}

// The pass reads the text the writer finished, not the netlist already on
// disk, and the netlist is replaced only when the run commits it.
TEST_F(ProbePass, ReadsTheWrittenTextAndReplacesTheNetlistOnlyOnCommit) {
  std::ofstream(path_, std::ios::binary) << "previous netlist\n";
  TestGen<> gen;
  gen.flatten = 0;
  gen.netlistPath = path_.string();
  gen.netlist.open(path_.string());
  gen.netlist << ".probe/csdf V(x)\n*.END\n";
  ::testing::internal::CaptureStdout();
  gen.ProcessProbes();
  ::testing::internal::GetCapturedStdout();
  EXPECT_EQ(ReadWholeFile(path_), "previous netlist\n");
  ASSERT_TRUE(gen.CommitNetlist());
  EXPECT_EQ(ReadWholeFile(path_), ".PROBE  V(x)\n\n*.END\n \n");
  EXPECT_EQ(std::distance(fs::directory_iterator(dir_), fs::directory_iterator()), 1);
}

TEST(ProbeLists, DuplicatesQueueNewestFirstAndReportEmptiesTheList) {
  TestGen<> gen;
  gen.NoteModelDefinition("QN");
  gen.NoteModelDefinition("qn");  // exact comparison: a different model
  gen.NoteModelDefinition("QN");
  gen.NoteModelDefinition("QN");
  ASSERT_EQ(gen.duplicateModels.size(), 2u);
  ::testing::internal::CaptureStdout();
  gen.ReportDuplicateModels();
  gen.ReportDuplicateModels();
  EXPECT_EQ(::testing::internal::GetCapturedStdout(),
            "Duplicate model definition: QN\nDuplicate model definition: QN\n");
  EXPECT_TRUE(gen.duplicateModels.empty());
}

}  // namespace
