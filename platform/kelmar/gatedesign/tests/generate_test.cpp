// The random designs themselves, before any netlister sees them: each shape
// alone and all mixed, one circuit per design and many under one top, as the
// netlisters' random tests combine them. Every design loads, every net has
// one driver (a global net design-wide, as the netlisters join globals by
// label in every block), names that must be unique are, every output is 0 or
// 1, and no circuit reads what another one drives.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <map>
#include <set>
#include <string>
#include <vector>

#include <gatedesign/gatedesign.h>

namespace {

using Json = nlohmann::json;

struct Row {
  const char* name;
  unsigned shapes;
  int circuits;  // of the design that puts many under one top
};

// The shapes that name nets design-wide (global nets, keywords, case twins)
// put the most circuits under one top.
const Row kRows[] = {
    {"Plain", 0, 16},
    {"BusesOfOtherBusesBits", gatedesign::kBusOfOtherBits, 16},
    {"PinNetLists", gatedesign::kPinNetLists, 16},
    {"InoutPortsAndPins", gatedesign::kInOut, 16},
    {"Supplies", gatedesign::kSupplies | gatedesign::kInOut, 16},
    {"CaseTwins", gatedesign::kCaseTwins, 16},
    {"KeywordAndUnitNames", gatedesign::kKeywordNames, 16},
    {"FeedThroughsAndGlobalNets", gatedesign::kFeedThroughs | gatedesign::kGlobalNets, 24},
    {"GlobalNetsWithKeywordsAndTwins",
     gatedesign::kGlobalNets | gatedesign::kKeywordNames | gatedesign::kCaseTwins | gatedesign::kSupplies, 40},
    {"OddRangesAndBitNames", gatedesign::kOddRanges | gatedesign::kBitNames, 16},
    {"PortsBesideBuses", gatedesign::kPortBesideBus, 16},
    {"WidthMismatches", gatedesign::kWidthMismatches | gatedesign::kPinNetLists, 16},
    {"AllShapes", gatedesign::kAllShapes, 40},
    {"NetlisterShapes", gatedesign::kNetlisterShapes, 40},
};

// The labels a pin or port connection names: its net, the nets of its list,
// or the members of its bus.
std::vector<std::string> NetsOf(const Json& entry, const std::map<std::string, std::vector<std::string>>& buses) {
  if (entry.contains("net")) return {entry["net"].get<std::string>()};
  if (entry.contains("nets")) return entry["nets"].get<std::vector<std::string>>();
  if (entry.contains("bus")) {
    const auto found = buses.find(entry["bus"].get<std::string>());
    if (found != buses.end()) return found->second;
  }
  return {};
}

// What the design file itself must hold; each fault is one line of the answer.
std::vector<std::string> Faults(const std::string& text) {
  std::vector<std::string> faults;
  const Json file = Json::parse(text);
  std::set<std::string> blocks;
  std::map<std::string, std::string> globalTypes;  // label: "" for a signal, else the supply's type
  std::map<std::string, int> globalDrivers;        // label: output pin bits on it, all blocks
  for (const Json& block : file["blocks"]) {
    const std::string name = block["name"];
    if (!blocks.insert(name).second) faults.push_back("block " + name + " is defined twice");
    std::set<std::string> globals;
    std::map<std::string, std::vector<std::string>> buses;
    for (const Json& net : block["nets"]) {
      if (!net.is_object() || !net.value("global", false)) continue;
      const std::string label = net["label"];
      const std::string type = net.value("type", "");
      globals.insert(label);
      const auto [known, added] = globalTypes.emplace(label, type);
      if (!added && known->second != type)
        faults.push_back("the global net " + label + " is \"" + type + "\" in block " + name + " and \"" +
                         known->second + "\" elsewhere");
    }
    for (const Json& bus : block.value("buses", Json::array()))
      buses[bus["label"].get<std::string>()] = bus["nets"].get<std::vector<std::string>>();
    const auto unique = [&](const char* list, const char* key, const char* what) {
      std::set<std::string> seen;
      for (const Json& entry : block.value(list, Json::array()))
        if (!seen.insert(entry[key].get<std::string>()).second)
          faults.push_back(std::string(what) + " " + entry[key].get<std::string>() + " twice in block " + name);
    };
    unique("ports", "name", "port");
    unique("components", "label", "component");
    unique("buses", "label", "bus");
    // An input or INOUT port on a global net drives it from the parent's
    // side (a port that names no net is on the net of its name).
    for (const Json& port : block["ports"]) {
      if (port["type"] == "output") continue;
      std::vector<std::string> nets = NetsOf(port, buses);
      if (nets.empty()) nets.push_back(port["name"].get<std::string>());
      for (const std::string& net : nets)
        if (globals.count(net) != 0) ++globalDrivers[net];
    }
    for (const Json& comp : block["components"])
      for (const Json& pin : comp.value("pins", Json::array()))
        if (pin["type"] == "output" && !comp.contains("block"))
          for (const std::string& net : NetsOf(pin, buses))
            if (globals.count(net) != 0) ++globalDrivers[net];
  }
  for (const auto& [label, type] : globalTypes) {
    const int drivers = globalDrivers[label];
    if (type.empty() && drivers != 1)
      faults.push_back("the global net " + label + " has " + std::to_string(drivers) + " drivers");
    if (!type.empty() && drivers != 0) faults.push_back("the supply " + label + " is driven");
  }
  return faults;
}

// The top's input bits each circuit reads: those on the pins of the top's
// instances C<s> and G<s> of circuit s.
std::vector<std::vector<std::size_t>> CircuitInputs(const gatedesign::Design& design) {
  std::map<std::string, std::size_t> position;
  for (std::size_t i = 0; i < design.inputs.size(); ++i) position[design.inputs[i]] = i;
  std::vector<std::vector<std::size_t>> inputs(design.circuitOutputs.size());
  const Json top = Json::parse(design.json)["blocks"][0];
  std::map<std::string, std::vector<std::string>> buses;
  for (const Json& bus : top.value("buses", Json::array()))
    buses[bus["label"].get<std::string>()] = bus["nets"].get<std::vector<std::string>>();
  for (const Json& comp : top["components"]) {
    const std::size_t circuit = std::stoul(comp["label"].get<std::string>().substr(1));
    for (const Json& pin : comp["pins"])
      for (const std::string& net : NetsOf(pin, buses))
        if (const auto found = position.find(net); found != position.end() && circuit < inputs.size())
          inputs[circuit].push_back(found->second);
  }
  return inputs;
}

class Generated : public ::testing::TestWithParam<Row> {};

// Designs of one circuit (as a reported seed is rerun alone) and one of
// many circuits under one top.
TEST_P(Generated, LoadWithOneDriverPerNetAndOutputsOfZeroOrOne) {
  const Row& row = GetParam();
  std::vector<std::vector<std::uint32_t>> designs;
  for (const std::uint32_t seed : {7u, 4099u, 65537u}) designs.push_back({seed});
  designs.emplace_back();
  for (int s = 0; s < row.circuits; ++s) designs.back().push_back(static_cast<std::uint32_t>(1000 * row.circuits + s));
  for (const std::vector<std::uint32_t>& seeds : designs) {
    gatedesign::Options options;
    options.shapes = row.shapes;
    options.seeds = seeds;
    options.vectors = 2;
    const gatedesign::Design design = gatedesign::MakeRandomDesign(options);
    const std::string which = "seeds " + std::to_string(seeds.front()) + ".." + std::to_string(seeds.back());
    for (const std::string& fault : Faults(design.json)) ADD_FAILURE() << which << ": " << fault;

    // Besides the design's vectors, one vector per circuit: a random one
    // with every other circuit's inputs inverted. No circuit reads another's
    // nets, so each one's outputs stay as for the random vector.
    std::vector<std::string> vectors = design.vectors;
    const std::string& base = design.vectors[2];
    std::string inverted = base;
    for (char& bit : inverted) bit = bit == '0' ? '1' : '0';
    if (seeds.size() > 1)
      for (const std::vector<std::size_t>& inputs : CircuitInputs(design)) {
        vectors.push_back(inverted);
        for (const std::size_t bit : inputs) vectors.back()[bit] = base[bit];
      }
    const gatedesign::Evaluation evaluation = gatedesign::Evaluate(design.json, design.top, vectors);
    ASSERT_EQ(evaluation.error, "") << which;
    EXPECT_EQ(evaluation.inputs, design.inputs) << which;
    EXPECT_EQ(evaluation.outputs, design.outputs) << which;
    ASSERT_EQ(design.circuitOutputs.size(), seeds.size()) << which;
    ASSERT_EQ(evaluation.results.size(), vectors.size()) << which;
    for (std::size_t v = 0; v < design.vectors.size(); ++v)
      EXPECT_EQ(evaluation.results[v].find('x'), std::string::npos) << which << ": " << evaluation.results[v];
    for (std::size_t c = 0; c + design.vectors.size() < vectors.size(); ++c) {
      const auto [from, count] = design.circuitOutputs[c];
      EXPECT_EQ(evaluation.results[design.vectors.size() + c].substr(from, count),
                evaluation.results[2].substr(from, count))
          << which << ": seed " << seeds[c] << " changes with the inputs of other circuits";
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Shapes, Generated, ::testing::ValuesIn(kRows),
                         [](const ::testing::TestParamInfo<Row>& info) { return info.param.name; });

// The same options give the same design (a reported seed reproduces).
TEST(GeneratedDesigns, SameOptionsSameDesign) {
  gatedesign::Options options;
  options.seeds = {3, 4, 5};
  EXPECT_EQ(gatedesign::MakeRandomDesign(options).json, gatedesign::MakeRandomDesign(options).json);
}

}  // namespace
