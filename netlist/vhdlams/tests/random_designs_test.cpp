// Random gate-level hierarchies of the design library's generator, each
// shape alone and all mixed: netlisted, analysed, elaborated and simulated
// by GHDL in its default standard and in VHDL-2008, and compared vector by
// vector with what the generator's evaluator computes from the design.
// SKEDRA_RANDOM_SEEDS=N runs N seeds per row instead of the few of a
// normal run (scripts/random-netlister).
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include <gatedesign/gatedesign.h>

#include "project_run.h"

namespace vhdlams {
namespace {

namespace fs = std::filesystem;

struct Row {
  const char* name;
  unsigned shapes;
  std::uint32_t firstSeed;
  int seeds;  // seeds of a normal run; SKEDRA_RANDOM_SEEDS overrides
};

const Row kRows[] = {
    {"Plain", 0, 1, 6},
    {"PinNetLists", gatedesign::kPinNetLists, 100, 8},
    {"BusesOfOtherBusesBits", gatedesign::kBusOfOtherBits, 200, 8},
    {"InoutPortsAndPins", gatedesign::kInOut, 300, 8},
    {"Supplies", gatedesign::kSupplies | gatedesign::kInOut, 400, 8},
    {"CaseTwins", gatedesign::kCaseTwins, 500, 8},
    {"KeywordAndUnitNames", gatedesign::kKeywordNames, 600, 8},
    {"FeedThroughsAndGlobalNets", gatedesign::kFeedThroughs | gatedesign::kGlobalNets, 700, 8},
    {"OddRangesAndBitNames", gatedesign::kOddRanges | gatedesign::kBitNames, 800, 8},
    {"PortsBesideBuses", gatedesign::kPortBesideBus, 900, 8},
    {"AllShapes", gatedesign::kAllShapes, 1000, 24},
};

int SeedsOf(const Row& row) {
  const char* text = std::getenv("SKEDRA_RANDOM_SEEDS");
  if (text == nullptr || *text == '\0') return row.seeds;
  const int seeds = std::atoi(text);
  return seeds > 0 ? seeds : row.seeds;
}

// A bench that instantiates the top through its configuration, applies
// each vector and reports the outputs as "R <bits>" ('x' for anything but
// '0' and '1').
std::string Bench(const gatedesign::Design& design) {
  std::ostringstream text;
  text << "library ieee;\nuse ieee.std_logic_1164.all;\nentity bench is\nend entity bench;\n"
       << "architecture sim of bench is\n"
       << "   function bit_of(s : std_logic) return character is\n   begin\n"
       << "      case s is\n         when '0' => return '0';\n         when '1' => return '1';\n"
       << "         when others => return 'x';\n      end case;\n   end function;\n";
  for (const std::string& port : design.inputs) text << "   signal s_" << port << " : std_logic;\n";
  for (const std::string& port : design.outputs) text << "   signal s_" << port << " : std_logic;\n";
  text << "   component " << design.top << "\n      port(";
  std::string separator;
  for (const std::string& port : design.inputs) {
    text << separator << " " << port << " : in std_logic";
    separator = ";";
  }
  for (const std::string& port : design.outputs) text << separator << " " << port << " : out std_logic";
  text << " );\n   end component;\nbegin\n   dut : " << design.top << " port map (";
  separator.clear();
  for (const std::string& port : design.inputs) {
    text << separator << " " << port << " => s_" << port;
    separator = ",";
  }
  for (const std::string& port : design.outputs) text << separator << " " << port << " => s_" << port;
  text << " );\n   process\n   begin\n";
  for (const std::string& vector : design.vectors) {
    for (std::size_t i = 0; i < design.inputs.size(); ++i)
      text << "      s_" << design.inputs[i] << " <= '" << vector[i] << "';\n";
    text << "      wait for 1 ns;\n      report \"R \"";
    for (const std::string& port : design.outputs) text << " & bit_of(s_" << port << ")";
    text << ";\n";
  }
  text << "      report \"bench done\";\n      wait;\n   end process;\nend architecture sim;\n"
       << "configuration bench_cfg of bench is\n   for sim\n      for dut : " << design.top
       << "\n         use configuration work." << design.top << "_cfg;\n      end for;\n   end for;\n"
       << "end configuration bench_cfg;\n";
  return text.str();
}

class RandomDesigns : public testing::ProjectRun, public ::testing::WithParamInterface<Row> {};

TEST_P(RandomDesigns, SimulateAsTheEvaluatorSays) {
  // A judged test without its judge fails.
  ASSERT_TRUE(Have("ghdl")) << "ghdl is not installed (scripts/setup installs it)";
  const Row& row = GetParam();
  gatedesign::Options options;
  options.shapes = row.shapes;
  options.seeds.clear();
  for (int s = 0; s < SeedsOf(row); ++s) options.seeds.push_back(row.firstSeed + static_cast<std::uint32_t>(s));
  options.symbolSuffix = ".1";
  options.leafAttributes = {{"Simulation Model", "VHDL"}};
  const gatedesign::Design design = gatedesign::MakeRandomDesign(options);
  const gatedesign::Evaluation evaluation = gatedesign::Evaluate(design.json, design.top, design.vectors);
  ASSERT_EQ(evaluation.error, "");
  ASSERT_EQ(evaluation.outputs, design.outputs);

  WriteDesign(design.json);
  const testkit::ProgramRun run = Netlister({design.top});
  ASSERT_EQ(run.exitCode, 0) << run.err << "\nthe design: " << (folder / "database/design.json");
  EXPECT_EQ(run.err.find("Error:"), std::string::npos) << run.err;

  const std::string where = "genhdl/" + design.top;
  testkit::WriteWholeFile(folder / where / "cells.vhd", gatedesign::VhdlCells());
  testkit::WriteWholeFile(folder / where / "bench.vhd", Bench(design));
  std::vector<std::string> files;
  for (const fs::directory_entry& entry : fs::directory_iterator(folder / where))
    if (entry.path().extension() == ".vhd") files.push_back(entry.path().filename().string());
  for (const char* standard : {"", "08"}) {
    SCOPED_TRACE(*standard ? "VHDL-2008" : "default standard");
    fs::remove(folder / where / "work-obj93.cf");
    fs::remove(folder / where / "work-obj08.cf");
    std::vector<std::string> import{"-i"};
    import.insert(import.end(), files.begin(), files.end());
    ASSERT_EQ(Ghdl(import, where, standard), "");
    ASSERT_EQ(Ghdl({"-m", "bench_cfg"}, where, standard), "") << "in " << (folder / where);
    std::vector<std::string> argv{"ghdl", "-r", "--workdir=."};
    if (*standard) argv.push_back(std::string("--std=") + standard);
    argv.insert(argv.end(), {"bench_cfg", "--assert-level=error"});
    const testkit::ProgramRun sim = testkit::RunProgram(argv, folder / where);
    ASSERT_EQ(sim.exitCode, 0) << sim.out << sim.err;
    std::vector<std::string> printed;
    std::istringstream lines(sim.out + sim.err);
    for (std::string line; std::getline(lines, line);)
      if (const std::size_t at = line.find("): R "); at != std::string::npos) printed.push_back(line.substr(at + 5));
    ASSERT_EQ(printed.size(), evaluation.results.size()) << sim.out << sim.err;
    // Each circuit (seed) on its own, so that a failure names its seed.
    for (std::size_t c = 0; c < design.circuitOutputs.size(); ++c) {
      const auto [first, count] = design.circuitOutputs[c];
      for (std::size_t v = 0; v < printed.size(); ++v) {
        if (printed[v].substr(first, count) == evaluation.results[v].substr(first, count)) continue;
        ADD_FAILURE() << "seed " << options.seeds[c] << ", vector " << design.vectors[v] << ": simulated "
                      << printed[v].substr(first, count) << ", expected " << evaluation.results[v].substr(first, count)
                      << "\nin " << (folder / where);
        break;
      }
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Shapes, RandomDesigns, ::testing::ValuesIn(kRows),
                         [](const ::testing::TestParamInfo<Row>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace vhdlams
