// The Voltra mixed-signal writer: the mixed example netlisted by simwire
// against golden files, and the writer's rules on small records: dispatch by
// simulation model, macro instances and their generics, model lines, the
// Verilog file name and netUidMap.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <memory>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include <unistd.h>

#include "port/process.h"
#include "spice/CSpiceBlock.h"
#include "spice/CSpiceComp.h"
#include "spice/CSpiceDesign.h"
#include "spice/CVoltraSpiceGen.h"
#include "spice/model_mapping.h"
#include "spice/tables.h"
#include "testkit/test_files.h"
#include "test_generator.h"

using namespace testkit;  // ReadWholeFile, WriteWholeFile, FreshTestFolder

namespace fs = std::filesystem;

namespace {

// A test in a fresh folder that is the current folder while it runs.
class InTempFolder : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = FreshTestFolder("voltra");
    previous_ = fs::current_path();
    fs::current_path(dir_);
  }
  void TearDown() override {
    fs::current_path(previous_);
    fs::remove_all(dir_);
  }
  fs::path dir_;
  fs::path previous_;
};

// ---- the mixed example through simwire ------------------------------------

struct GoldenCase {
  const char* name;
  std::vector<std::string> switches;
};

class MixedExample : public InTempFolder, public ::testing::WithParamInterface<GoldenCase> {};

// Set SKEDRA_UPDATE_GOLDEN=1 to rewrite the golden files from the current output.
TEST_P(MixedExample, MatchesGoldenNetlistAndUidMap) {
  const GoldenCase& c = GetParam();
  fs::copy(fs::path(SKEDRA_SOURCE_DIR) / "examples" / "mixed", dir_, fs::copy_options::recursive);
  ::setenv("SOURCE_DATE_EPOCH", "1700000000", 1);

  std::vector<std::string> argv{std::string(SKEDRA_BIN_DIR) + "/simwire"};
  argv.insert(argv.end(), c.switches.begin(), c.switches.end());
  argv.push_back("-kwirebench.cfg");
  argv.push_back("tb");
  port::SpawnOptions options;
  options.workingDirectory = dir_.string();
  options.stdoutPath = (dir_ / "console.txt").string();
  const port::SpawnResult result = port::Spawn(argv, options);
  ASSERT_TRUE(result.started) << result.error;
  EXPECT_EQ(result.exitCode, 0);
  EXPECT_NE(ReadWholeFile(dir_ / "console.txt").find("*Note : Excluding Component R9\n"), std::string::npos);

  const fs::path golden = fs::path(SKEDRA_TEST_DATA) / "voltra";
  const std::pair<fs::path, fs::path> files[] = {
      {dir_ / "genhdl" / "tb" / "tb.cir", golden / (std::string(c.name) + ".cir")},
      {dir_ / "genhdl" / "tb" / "netUidMap", golden / (std::string(c.name) + ".netUidMap")},
  };
  for (const auto& [written, expected] : files) {
    ASSERT_TRUE(fs::exists(written)) << written;
    ExpectMatchesGolden(ReadWholeFile(written), expected);
  }
  // The subcircuits-last form wraps long lines with "+".
  if (c.switches.front() == "-__") {
    std::istringstream lines(ReadWholeFile(files[0].first));
    for (std::string line; std::getline(lines, line);)
      if (!line.empty() && line[0] != '*') {
        EXPECT_LE(line.size(), 77u) << line;
      }
  }
}

INSTANTIATE_TEST_SUITE_P(
    Forms, MixedExample,
    ::testing::Values(GoldenCase{"flat", {"-_"}}, GoldenCase{"hierarchical", {"-_", "-h"}},
                      GoldenCase{"subckts_last", {"-__", "-h"}}),
    [](const ::testing::TestParamInfo<GoldenCase>& info) { return info.param.name; });

// ---- the writer on small records ------------------------------------------

CSpiceNet Net(const std::string& name) {
  CSpiceNet net;
  net.name = name;
  net.connected = true;
  return net;
}

CSpiceComp Comp(const std::string& instance, std::initializer_list<std::pair<std::string, std::string>> attributes,
                std::initializer_list<std::pair<std::string, std::string>> pins = {}) {
  CSpiceComp comp;
  comp.instanceName = instance;
  comp.label = instance;
  comp.uniqueName = "$1I" + instance;
  comp.kind = CSpiceComp::kLeaf;
  comp.hasAttributes = true;
  for (const auto& [name, value] : attributes) comp.AddAttribute(name, value, Kelmar::AT_INSTANCE);
  for (const auto& [pin, net] : pins) comp.AddPinConnection(pin, Net(net));
  return comp;
}

class VoltraWriter : public InTempFolder {
 protected:
  // Writes a netlist of the top block "top" holding `components` (and the
  // subcircuit blocks `blocks`); returns the netlist text.
  std::string Write(std::vector<CSpiceComp> components, std::vector<CSpiceBlock> blocks = {}) {
    CSpiceDesign design;
    design.topBlock.name = "top";
    design.topBlock.components = std::move(components);
    design.blocks = std::move(blocks);
    design.tables = tables_;
    gen_.writeDictionary = 0;
    gen_.simulator = CSpiceGen::kVoltra;  // as the switch -_ sets it
    gen_.useNodeNames = 1;
    ::testing::internal::CaptureStdout();
    gen_.WriteNetlist(design);
    EXPECT_FALSE(gen_.netlist.is_open());
    committed_ = gen_.CommitNetlist();
    console_ = ::testing::internal::GetCapturedStdout();
    return ReadWholeFile("genhdl/top/top.cir");
  }
  // The netlist without its header (everything up to the "*" line that ends it).
  std::string Body(const std::string& netlist) { return netlist.substr(netlist.find("\n*\n") + 3); }

  TestGen<CVoltraSpiceGen> gen_;
  std::string console_;
  bool committed_ = false;
  NetlistTables tables_;  // what the collected design would hold
};

struct DispatchCase {
  const char* name;
  const char* simulationModel;
  const char* simModel;
  const char* topLine;     // what the component gives at the top level
  const char* subcktLine;  // and inside a subcircuit
};

class Dispatch : public VoltraWriter, public ::testing::WithParamInterface<DispatchCase> {};

TEST_P(Dispatch, BySimulationModel) {
  const DispatchCase& c = GetParam();
  auto make = [&] {
    return Comp("U1", {{"SIMULATION MODEL", c.simulationModel}, {"SIMMODEL", c.simModel}, {"MODEL", "m"},
                       {"VHDL MODEL", "lib.ent"}, {"PREFIX", "R"}, {"VALUE", "1"}},
                {{"1", "A"}, {"2", "B"}});
  };
  CSpiceBlock sub;
  sub.name = "sub";
  sub.components = {make()};
  gen_.useNodeNames = 1;
  const std::string body = Body(Write({make()}, {sub}));
  const std::size_t top = body.find(".ENDS");
  ASSERT_NE(top, std::string::npos) << body;
  EXPECT_NE(body.find(c.subcktLine), std::string::npos) << body;
  EXPECT_LT(body.find(c.subcktLine), top) << body;
  EXPECT_NE(body.find(c.topLine, top), std::string::npos) << body;
}

INSTANTIATE_TEST_SUITE_P(
    Models, Dispatch,
    ::testing::Values(
        // The Verilog rule is tested first.
        DispatchCase{"VerilogBeforeVhdl", "VHDL", "verilog", "U1 m PORT: A B\n", "U1 m PORT: A B\n"},
        DispatchCase{"VerilogA", "", "VeriLogA", "U1 m PORT: A B\n", "U1 m PORT: A B\n"},
        DispatchCase{"Vhdl", "vhdl-ams", "", "U1 ent  PORT: A B\n", "U1 ent  PORT: A B\n"},
        DispatchCase{"NoModel", "", "", "U1 A B ", "U1 A B "},
        DispatchCase{"Spice", "spice", "unknown", "U1 A B ", "U1 A B "},
        // SCH is an element at the top level only.
        DispatchCase{"SchematicAndUnknown", "SCH", "other", "U1 A B ",
                     "*U1 Unrecognized Simulation Model type\n"},
        DispatchCase{"Unknown", "SystemC", "SystemC", "*U1 Unrecognized Simulation Model type\n",
                     "*U1 Unrecognized Simulation Model type\n"}),
    [](const ::testing::TestParamInfo<DispatchCase>& info) { return info.param.name; });

TEST_F(VoltraWriter, MacroInstancesAndModelLines) {
  ::setenv("VOLTRA_TEST_RTL", "/proj/Rtl", 1);
  CSpiceComp counter = Comp("Y1", {{"SIMULATION MODEL", "verilog"},
                                   {"VERILOG FILE", "${VOLTRA_TEST_RTL}\\sub\\Top.V"},
                                   {"MODEL", "counter"},
                                   {"VERILOG_PARAM_WIDTH", "WIDTH=8"},
                                   {"VERILOG PARAM DEPTH", "16"}},
                            {{"clk", "CLK"}, {"q", "Q0 Q1"}});
  CSpiceComp again = Comp("Y2", {{"SIMMODEL", "verilog"}, {"USE_VERILOG", "counter_lib"}, {"MODEL", "COUNTER"}});
  CSpiceComp dac = Comp("Y3", {{"SIMULATION MODEL", "VHDL"}, {"VHDL", "dac"}, {"VHDL_GENERIC_VREF", "VREF=1.0"},
                               {"VHDL_GENERIC_BITS", "4"}},
                        {{"d", "Q0 Q1"}, {"a", "OUT"}});
  // The pins of an HDL model name all their nets.
  counter.connectionList[1].nodeList = true;
  dac.connectionList[0].nodeList = true;
  const std::string body = Body(Write({counter, again, dac}));
  EXPECT_EQ(body,
            ".verilog /proj/Rtl/sub/Top.v\n"
            "Y1 counter PORT: CLK ( Q0 Q1 ) GENERIC:  DEPTH=16\n"
            "+ WIDTH=8\n"
            ".use_verilog counter_lib\n"
            "Y2 COUNTER PORT:\n"
            "Y3 dac  GENERIC: BITS=\"4\" VREF=\"1.0\"  PORT: ( Q0 Q1 ) OUT\n"
            // Model lines once each, compared ignoring case, first spelling kept.
            "\n"
            ".model counter macro lang=veriloga\n"
            ".model dac macro lang=vhdlams LIB=WORK\n"
            "*.END\n");
}

TEST_F(VoltraWriter, VhdlGenericValuesFromTheModelMapping) {
  CSpiceComp dac = Comp("Y1", {{"SIMULATION MODEL", "VHDL-AMS"}, {"VHDL MODEL", "mix.lib.dac"}});
  auto info = [](const char* name, const char* instance, const char* typedDefault) {
    auto record = std::make_shared<GenericInfo>();
    record->name = name;
    record->instanceValue = instance;
    record->typedDefault = typedDefault;
    return record;
  };
  auto generic = [&](const char* name, const char* mapped, const char* attributeValue) {
    auto record = std::make_shared<ModelGeneric>();
    record->name = name;
    record->mappedValue = mapped;
    record->attributeValue = attributeValue;
    dac.modelGenerics[name] = record;
  };
  // Instance value, else mapped value, else typed default; a component
  // attribute named by the mapping wins over all three.
  dac.genericInfos = {info("a", "real:=1.5", "real:=0.0"), info("b", "", "integer:=4"), info("c", "", "c0"),
                      info("d", "x", "y")};
  generic("b", "", "");
  generic("c", "7", "");
  generic("d", "", "9");
  // Attribute generics are not used when the mapping lists generics.
  dac.AddAttribute("VHDL_GENERIC_E", "5", Kelmar::AT_INSTANCE);
  EXPECT_EQ(Body(Write({dac})),
            "Y1 dac  GENERIC: a=\"1.5\" b=\"4\" c=\"7\" d=\"9\"  PORT:\n\n"
            ".model dac macro lang=vhdlams LIB=mix.lib\n*.END\n");
}

TEST(VerilogFileName, EnvironmentReferences) {
  ::setenv("VOLTRA_A", "/a", 1);
  ::setenv("VOLTRA_LOOP", "x${VOLTRA_LOOP}", 1);
  ::setenv("VOLTRA_NEST", "${VOLTRA_A}/b", 1);
  ::unsetenv("VOLTRA_UNSET");
  const std::pair<const char*, const char*> cases[] = {
      {"${VOLTRA_A}/Top.V", "/a/Top.V"},
      {"${VOLTRA_NEST}/c", "/a/b/c"},                  // a value naming another variable is expanded too
      {"${VOLTRA_UNSET}/t.v", "%VOLTRA_UNSET%/t.v"},   // an unset variable keeps its name
      {"${VOLTRA_A}/${VOLTRA_A", "${VOLTRA_A}/${VOLTRA_A"},  // no closing brace: nothing expanded
      {"${VOLTRA_LOOP}", "${VOLTRA_LOOP}"},            // refers to itself: given up, left as read
      {"plain.v", "plain.v"},
  };
  for (const auto& [text, expected] : cases) EXPECT_EQ(CVoltraSpiceGen::ExpandFileReferences(text), expected) << text;
}

TEST_F(VoltraWriter, FileNameWithoutPointIsLowerCasedWhole) {
  ::setenv("VOLTRA_B", "/Work/Proj", 1);
  Write({Comp("Y1", {{"SIMMODEL", "verilog"}, {"VERILOG FILE", "${VOLTRA_B}/rtl/Top"}, {"MODEL", "t"}}),
         Comp("Y2", {{"SIMMODEL", "verilog"}, {"VERILOG FILE", "${VOLTRA_B}.d/rtl/Top.V"}, {"MODEL", "t"}})});
  const std::string netlist = ReadWholeFile("genhdl/top/top.cir");
  EXPECT_NE(netlist.find(".verilog /work/proj/rtl/top\n"), std::string::npos) << netlist;
  EXPECT_NE(netlist.find(".verilog /Work/Proj.d/rtl/top.v\n"), std::string::npos) << netlist;
}

TEST_F(VoltraWriter, MissingHdlAttributesAreWrittenAsEmptyTexts) {
  const std::string body =
      Body(Write({Comp("Y1", {{"SIMMODEL", "verilog"}}), Comp("Y2", {{"SIMULATION MODEL", "vhdl"}})}));
  // Missing HDL attributes are written as empty texts.
  EXPECT_EQ(body,
            ".verilog \n"
            "Y1  PORT:\n"
            "Y2   PORT:\n"
            "\n"
            ".model  macro lang=veriloga\n"
            ".model  macro lang=vhdlams LIB=WORK\n"
            "*.END\n");
  EXPECT_EQ(console_, "");
  EXPECT_TRUE(committed_);
}

TEST_F(VoltraWriter, UnwritableUidMapIsReportedAndNoNetlistIsWritten) {
  // A folder in place of netUidMap: it stays, and the run writes no netlist.
  fs::create_directories("genhdl/top/netUidMap");
  Write({Comp("Y1", {{"SIMMODEL", "verilog"}})});
  EXPECT_EQ(console_, "Error: Could not write data file genhdl/top/netUidMap: not a regular file\n");
  EXPECT_FALSE(committed_);
  EXPECT_TRUE(gen_.writeFailed);
  EXPECT_FALSE(fs::exists("genhdl/top/top.cir"));
  EXPECT_TRUE(fs::is_directory("genhdl/top/netUidMap"));
  EXPECT_EQ(std::distance(fs::directory_iterator("genhdl/top"), fs::directory_iterator()), 1);
}

TEST_F(VoltraWriter, UidMapCoversElementsInstancesAndNets) {
  CSpiceComp excluded = Comp("", {{"EXCLUDE", "yes"}});
  excluded.label = "R9";
  excluded.excluded = true;
  CSpiceComp call = Comp("X1", {{"PREFIX", "X"}});
  call.childBlockName = "amp_top";
  CSpiceBlock sub;
  sub.name = "amp";
  CSpiceComp inner = Comp("X1", {});
  inner.childBlockName = "amp_inner";
  CSpiceComp innerExcluded = Comp("R5", {});
  innerExcluded.excluded = true;
  sub.components = {inner, innerExcluded, Comp("R1", {{"PREFIX", "R"}})};
  tables_.nodeNetNames["amp/in"] = "$2N1";
  tables_.nodeNetNames["top/out"] = "$1N4";

  const std::string netlist = Write({Comp("R2", {{"PREFIX", "R"}}), excluded, call}, {sub});
  const std::size_t inner5 = console_.find("*Note : Excluding Component R5\n");
  ASSERT_NE(inner5, std::string::npos) << console_;
  EXPECT_NE(console_.find("*Note : Excluding Component R9\n", inner5), std::string::npos) << console_;
  EXPECT_NE(netlist.find("*Note : Excluding Component R9\n"), std::string::npos);
  // The same lower-case instance name in two blocks shares one key: the top
  // level, written last, wins. Excluded components have no element name.
  EXPECT_EQ(ReadWholeFile("genhdl/top/netUidMap"),
            "amp/in $2N1\n"
            "amp/r1 $1IR1\n"
            "top/out $1N4\n"
            "top/r2 $1IR2\n"
            "x1 amp_top\n");
}

TEST_F(VoltraWriter, SubcircuitsLastForm) {
  gen_.voltraSubcktsLast = true;
  CSpiceBlock sub;
  sub.name = "sub";
  sub.components = {Comp("R1", {{"PREFIX", "R"}}, {{"1", "A"}, {"2", "B"}})};
  sub.initialConditions["A"] = "1";
  CSpiceComp generator = Comp("G1", {{"GENERATOR", ".TRAN"}, {"ORDER", "VALUE$"}, {"VALUE", "1n 1u"}});
  const std::string body = Body(Write({generator, Comp("R2", {{"PREFIX", "R"}}, {{"1", "A"}, {"2", "GND"}})}, {sub}));
  // The subcircuits follow the top level; no end line and no analysis statement.
  EXPECT_LT(body.find("R2 A 0"), body.find(".SUBCKT sub"));
  EXPECT_EQ(body.find("*.END"), std::string::npos) << body;
  EXPECT_EQ(body.find(".TRAN"), std::string::npos) << body;
  EXPECT_NE(body.find(".IC V(A)=1 \n.ENDS\n\n"), std::string::npos) << body;
}

}  // namespace
