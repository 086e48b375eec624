// The HSPICE writer (with its Dracula wirelist form) and the Berkeley SPICE
// writer: the sections each writes, golden netlists of the example designs,
// and ngspice reading them.
#include <spice/CSpiceBlock.h>
#include "test_generator.h"
#include <spice/CSpiceDesign.h>
#include <spice/HspiceGen.h>
#include <spice/tables.h>

#include <port/process.h>

#include "netlist_fixture.h"
#include "workdir_fixture.h"
#include "testkit/judges.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <tuple>
#include <vector>

namespace fs = std::filesystem;

namespace {

// ---- sections, before the file passes ----------------------------------------

// A design with one subcircuit "sub" (ports A and B, one resistor) and a top
// block "top" with a source, a component without element name, an instance
// of sub, and an initial condition.
void SmallDesign(CSpiceDesign& design) {
  CSpiceBlock sub;
  sub.name = "sub";
  sub.portNets = {Net("A"), Net("B")};
  sub.components.push_back(Comp("R1", {{"PREFIX", "R"}, {"ORDER", "VALUE$"}, {"VALUE", "1k"}},
                                {{"1", Net("A")}, {"2", Net("B")}}));
  design.blocks.push_back(sub);

  CSpiceBlock& top = design.GetTopBlock();
  top.name = "top";
  top.components.push_back(Comp("V1", {{"PREFIX", "V"}, {"ORDER", "VALUE$"}, {"VALUE", "DC 1"}},
                                {{"+", Net("IN")}, {"-", Net("GND")}}));
  CSpiceComp unnamed = Comp("", {{"PREFIX", "R"}});
  unnamed.label = "U9";
  top.components.push_back(unnamed);
  top.initialConditions["IN"] = "1";
}

// What the writers decide, without what the shared steps write: element
// lines are cut to their names, dictionary entries dropped, dictionary and
// cross-reference headers cut to their first two words, statements to their
// keyword; subcircuit lines, notes and the trailing lines stay whole.
std::string Skeleton(const std::string& text) {
  std::istringstream lines(text);
  std::string result;
  for (std::string line; std::getline(lines, line);) {
    std::istringstream words(line);
    std::string first, second;
    words >> first >> second;
    if (line.empty() || line.rfind(".SUBCKT", 0) == 0 || line.rfind("*Note", 0) == 0 ||
        line.rfind("*Definition", 0) == 0 || line.rfind(".OPTIONS", 0) == 0) {
      result += line;
    } else if (first == "*" && (second == "Dictionary" || second == "CROSS-REFERENCE")) {
      result += first + " " + second;
    } else if (first == "*") {
      continue;  // a dictionary entry
    } else {
      result += first;
    }
    result += "\n";
  }
  return result;
}

class WriterSections : public InWorkFolder {
 protected:
  void SetUp() override {
    InWorkFolder::SetUp();
    ::setenv("SOURCE_DATE_EPOCH", "1700000000", 1);
  }

  // The netlist as the writer leaves it, from the line after the header on.
  template <class Generator>
  std::string Write(Generator& gen, std::string& console) {
    ::testing::internal::CaptureStdout();
    CSpiceDesign design;
    SmallDesign(design);
    design.tables.globalNodes = globalNodes_;
    gen.WriteNetlist(design);
    gen.netlist.close();
    console = ::testing::internal::GetCapturedStdout();
    const std::string text = ReadFile(gen.netlistPath);
    const std::size_t body = text.find("*\n");
    return body == std::string::npos ? text : text.substr(body + 2);
  }
  // Global net label -> node, as the collected design would hold them.
  std::map<std::string, std::string> globalNodes_;
};

TEST_F(WriterSections, BerkeleyHasGlobalsBeforeTheModelIncludes) {
  globalNodes_["VDD"] = "9";
  TestGen<GSpiceGen> gen;
  gen.simulator = CSpiceGen::kBerkeley;
  std::string console;
  const std::string text = Write(gen, console);
  EXPECT_EQ(gen.netlistPath, "top.cir");
  EXPECT_EQ(Skeleton(text),
            "\n"
            "*Definition For Project sub\n"
            ".SUBCKT sub 1 2\n"
            "R1\n"
            "* CROSS-REFERENCE\n"
            ".ENDS\n"  // directly behind the last statement
            "\n"
            "V1\n"
            "*Note : Skipping Component U9\n"
            "* Dictionary\n"
            ".IC\n"
            "\n"
            "*Globals\n"
            ".global\n"
            "\n"  // the model includes (none)
            "*.END\n")
      << text;
  EXPECT_EQ(console, "*Note : Skipping Component U9\n");
}

TEST_F(WriterSections, HspiceAddsTheOptionsLine) {
  TestGen<HspiceGen> gen;
  gen.simulator = CSpiceGen::kHspice;
  gen.writeDictionary = 0;  // -q
  std::string console;
  const std::string text = Write(gen, console);
  EXPECT_EQ(Skeleton(text),
            "\n"
            "*Definition For Project sub\n"
            ".SUBCKT sub 1 2\n"
            "R1\n"
            ".ENDS\n"
            "\n"
            "V1\n"
            "*Note : Skipping Component U9\n"
            ".IC\n"
            "\n"
            ".OPTIONS INGOLD=2 CSDF=2\n"
            "*.END\n")
      << text;
}

TEST_F(WriterSections, DraculaWritesTheTopBlockAsOneMoreSubcircuit) {
  globalNodes_["VDD"] = "VDD";
  TestGen<HspiceGen> gen;
  gen.simulator = CSpiceGen::kHspice;
  gen.dracula = 1;
  gen.useNodeNames = 1;
  std::string console;
  const std::string text = Write(gen, console);
  // No globals, options or end line; the top block has no nodes, and its
  // initial conditions stand inside its definition and once more behind it.
  EXPECT_EQ(Skeleton(text),
            "\n"
            "*Definition For Project sub\n"
            ".SUBCKT sub A B\n"
            "R1\n"
            "* CROSS-REFERENCE\n"
            ".ENDS\n"
            "\n"
            "\n"
            "*Definition For Project top\n"
            ".SUBCKT top\n"
            "V1\n"
            "*Note : Skipping Component U9\n"
            "* CROSS-REFERENCE\n"
            ".IC\n"
            ".ENDS\n"
            "\n"
            "* Dictionary\n"
            ".IC\n"
            "\n")
      << text;

  // With -q neither the definition of the top block nor the end carries a dictionary.
  TestGen<HspiceGen> quiet;
  quiet.simulator = CSpiceGen::kHspice;
  quiet.dracula = 1;
  quiet.writeDictionary = 0;
  const std::string bare = Skeleton(Write(quiet, console));
  EXPECT_EQ(bare.find("* "), std::string::npos) << bare;
}

// ---- golden netlists of the example designs -----------------------------------

struct Example {
  const char* folder;
  const char* testbench;
  bool hierarchical;
};
const Example kExamples[] = {
    {"rc_flat", "rc_tb", false},
    {"rc_hier", "rc_chain_tb", true},
    {"counter_hier", "counter4_tb", true},
};
const char* const kForms[] = {"-s", "-m", "-e"};

class ExampleNetlists : public InWorkFolder {
 protected:
  void SetUp() override {
    InWorkFolder::SetUp();
    ::setenv("SOURCE_DATE_EPOCH", "1700000000", 1);
    fs::copy_file(SKEDRA_TEST_DATA "/hspice/site.cfg", "site.cfg");
  }

  // Runs the netlister on an example in form `form`; the netlist's text.
  std::string Netlist(const Example& example, const std::string& form) {
    fs::remove_all("database");
    fs::copy(fs::path(SKEDRA_SOURCE_DIR) / "examples" / example.folder / "database", "database",
             fs::copy_options::recursive);
    std::vector<const char*> argv{"simwire", form.c_str()};
    if (example.hierarchical) argv.push_back("-h");
    argv.push_back("-ksite.cfg");
    argv.push_back(example.testbench);
    ::testing::internal::CaptureStdout();
    const int code = RunSpiceNetlister(static_cast<int>(argv.size()), argv.data());
    const std::string console = ::testing::internal::GetCapturedStdout();
    EXPECT_EQ(code, 0) << console;
    return ReadFile(std::string(example.testbench) + ".cir");
  }

  // Runs ngspice in batch mode on `file`, which ends with kTransient; the
  // log. The control section's own end decides the exit code, so the run is
  // judged by the log: no error, and the transient ran.
  std::string RunNgspice(const std::string& file) {
    port::SpawnOptions options;
    options.stdoutPath = (folder_ / "ngspice.log").string();
    options.stderrPath = options.stdoutPath;
    const port::SpawnResult run = port::Spawn({"ngspice", "-b", file}, options);
    const std::string log = ReadFile(folder_ / "ngspice.log");
    EXPECT_TRUE(run.started) << run.error;
    EXPECT_EQ(run.exitCode, 0) << log;
    EXPECT_EQ(log.find("rror"), std::string::npos) << log;
    EXPECT_NE(log.find("SIMULATION-DONE"), std::string::npos) << log;
    return log;
  }
};

const char* const kTransient =
    ".tran 100n 20u\n"
    ".control\n"
    "run\n"
    "if length(time) > 10\n"
    "  echo SIMULATION-DONE\n"
    "end\n"
    "quit 0\n"
    ".endc\n"
    ".end\n";

// One row per example and form; SKEDRA_UPDATE_GOLDEN=1 writes the golden
// files anew from the output.
class ExampleGolden : public ExampleNetlists,
                      public ::testing::WithParamInterface<std::tuple<std::size_t, std::size_t>> {};

TEST_P(ExampleGolden, MatchesGoldenFile) {
  const Example& example = kExamples[std::get<0>(GetParam())];
  const char* form = kForms[std::get<1>(GetParam())];
  const std::string text = Netlist(example, form);
  ASSERT_FALSE(text.empty());
  testkit::ExpectMatchesGolden(text, std::string(SKEDRA_TEST_DATA "/hspice/") + example.folder + form + ".cir");
}

INSTANTIATE_TEST_SUITE_P(
    Examples, ExampleGolden,
    ::testing::Combine(::testing::Range<std::size_t>(0, std::size(kExamples)),
                       ::testing::Range<std::size_t>(0, std::size(kForms))),
    [](const ::testing::TestParamInfo<std::tuple<std::size_t, std::size_t>>& info) {
      return std::string(kExamples[std::get<0>(info.param)].folder) + "_" + (kForms[std::get<1>(info.param)] + 1);
    });

TEST_F(ExampleNetlists, NgspiceRunsBerkeleyNetlists) {
  SKEDRA_SKIP_WITHOUT_JUDGE("ngspice");
  for (const Example& example : {kExamples[0], kExamples[1]}) {
    SCOPED_TRACE(example.folder);
    WriteFile("run.cir", Netlist(example, "-s") + kTransient);
    RunNgspice("run.cir");
  }
}

TEST_F(ExampleNetlists, NgspiceRunsHspiceNetlistsInItsCompatibilityMode) {
  SKEDRA_SKIP_WITHOUT_JUDGE("ngspice");
  WriteFile(".spiceinit", "set ngbehavior=hs\n");
  for (const Example& example : {kExamples[0], kExamples[1]}) {
    SCOPED_TRACE(example.folder);
    // ngspice has no .GUESS statement: those lines are left out.
    std::istringstream lines(Netlist(example, "-m"));
    std::string kept;
    for (std::string line; std::getline(lines, line);) {
      if (line.rfind(".GUESS", 0) != 0) kept += line + "\n";
    }
    WriteFile("run.cir", kept + kTransient);
    const std::string log = RunNgspice("run.cir");
    EXPECT_NE(log.find("Compatibility modes selected: hs"), std::string::npos) << log;
  }
}

TEST_F(ExampleNetlists, NgspiceLoadsDraculaNetlistsThroughAWrapper) {
  SKEDRA_SKIP_WITHOUT_JUDGE("ngspice");
  for (const Example& example : {kExamples[0], kExamples[1]}) {
    SCOPED_TRACE(example.folder);
    Netlist(example, "-e");
    WriteFile("run.cir", std::string("* wrapper\n.include ") + example.testbench + ".cir\nXTOP " +
                             example.testbench + "\n" + kTransient);
    RunNgspice("run.cir");
  }
}

}  // namespace
