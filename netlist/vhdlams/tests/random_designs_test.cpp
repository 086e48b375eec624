// Random gate-level hierarchies of the design library's generator, each
// shape alone and all mixed: netlisted, analysed, elaborated and simulated
// by GHDL in its default standard and in VHDL-2008, and compared vector by
// vector with what the generator's evaluator computes from the design.
// SKEDRA_RANDOM_SEEDS=N runs N seeds per row instead of the few of a
// normal run, SKEDRA_RANDOM_FIRST=S starts every row at seed S
// (scripts/random-netlister runs them longer).
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include <gatedesign/gatedesign.h>

#include "gate_designs.h"

namespace vhdlams {
namespace {

struct Row {
  const char* name;
  unsigned shapes;
  std::uint32_t firstSeed;
  int seeds;
};

// The shapes the netlister writes right, which every run checks.
const Row kRows[] = {
    {"Plain", 0, 1, 6},
    {"PinNetLists", gatedesign::kPinNetLists, 100, 8},
    {"BusesOfOtherBusesBits", gatedesign::kBusOfOtherBits, 200, 8},
    {"InoutPortsAndPins", gatedesign::kInOut, 300, 8},
    {"Supplies", gatedesign::kSupplies | gatedesign::kInOut, 400, 8},
    {"FeedThroughsAndGlobalNets", gatedesign::kFeedThroughs | gatedesign::kGlobalNets, 700, 8},
    {"OddRangesAndBitNames", gatedesign::kOddRanges | gatedesign::kBitNames, 800, 8},
    {"PortsBesideBuses", gatedesign::kPortBesideBus, 900, 8},
    {"CaseTwins", gatedesign::kCaseTwins, 500, 8},
    {"KeywordAndUnitNames", gatedesign::kKeywordNames, 600, 8},
    {"WidthMismatchesAsBuses", gatedesign::kWidthMismatches, 1100, 12},
    {"WidthMismatchesAsListsAndBuses", gatedesign::kWidthMismatches | gatedesign::kPinNetLists, 1200, 12},
    {"WidthMismatchesWithOddRanges",
     gatedesign::kWidthMismatches | gatedesign::kPinNetLists | gatedesign::kOddRanges | gatedesign::kBusOfOtherBits, 1300, 12},
    {"AllShapes", gatedesign::kAllShapes, 1000, 8},
    {"PlainLabelsAndUndrivenOutputBits", gatedesign::kPlainLabels | gatedesign::kUndrivenOutputBits, 1100, 8},
    {"NetlisterShapes", gatedesign::kNetlisterShapes, 1200, 8},
};

// A positive number from the environment, else `otherwise`.
long long FromEnvironment(const char* name, long long otherwise) {
  const char* text = std::getenv(name);
  const long long value = text == nullptr ? 0 : std::atoll(text);
  return value > 0 ? value : otherwise;
}

class RandomDesigns : public testing::GateDesigns, public ::testing::WithParamInterface<Row> {};

TEST_P(RandomDesigns, SimulateAsTheEvaluatorSays) {
  const Row& row = GetParam();
  gatedesign::Options options;
  options.shapes = row.shapes;
  options.seeds.clear();
  const long long first = FromEnvironment("SKEDRA_RANDOM_FIRST", row.firstSeed);
  const long long seeds = FromEnvironment("SKEDRA_RANDOM_SEEDS", row.seeds);
  for (long long s = 0; s < seeds; ++s) options.seeds.push_back(static_cast<std::uint32_t>(first + s));
  options.symbolSuffix = ".1";
  options.leafAttributes = {{"Simulation Model", "VHDL"}};
  const gatedesign::Design design = gatedesign::MakeRandomDesign(options);
  const gatedesign::Evaluation evaluation = gatedesign::Evaluate(design.json, design.top, design.vectors);
  ASSERT_EQ(evaluation.error, "");
  ASSERT_EQ(evaluation.outputs, design.outputs);
  for (const std::vector<std::string>& printed : NetlistAndSimulate(design)) {
    if (printed.size() != evaluation.results.size()) continue;  // reported
    // Each circuit (seed) on its own, so that a failure names its seed.
    for (std::size_t c = 0; c < design.circuitOutputs.size(); ++c) {
      const auto [from, count] = design.circuitOutputs[c];
      for (std::size_t v = 0; v < printed.size(); ++v) {
        if (printed[v].substr(from, count) == evaluation.results[v].substr(from, count)) continue;
        ADD_FAILURE() << "seed " << options.seeds[c] << ", vector " << design.vectors[v] << ": simulated "
                      << printed[v].substr(from, count) << ", expected " << evaluation.results[v].substr(from, count)
                      << "\nin " << folder;
        break;
      }
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Shapes, RandomDesigns, ::testing::ValuesIn(kRows),
                         [](const ::testing::TestParamInfo<Row>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace vhdlams
