// Google Benchmark: read the model mapping of every component of a design
// against a Models file of 1,000 parts; the time per component stays flat as
// the design grows.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "kelmar/Kelmar.h"
#include "vhdlams/VHDLgen.h"

namespace {

// Also the modulus that picks a component's part below, so every part number used has an entry in
// the file.
constexpr int kParts = 1000;

void WriteModelsFile(const std::filesystem::path& folder) {
  std::filesystem::create_directories(folder / "sym");
  std::ofstream out(folder / "sym" / "Models_Info.xml");
  out << "<?xml version=\"1.0\"?>\n<Models>\n";
  for (int part = 0; part < kParts; ++part) {
    out << "<Part Name=\"P" << part << "\"><Info/><Symbol Name=\"cell" << part << ".1\">"
        << "<Model Name=\"cell" << part << "\" Library=\"work\" ModelFile=\"\"><Ports>"
        << "<Port Assigned=\"1\" Name=\"A\" DataType=\"std_logic\" Mode=\"in\">a</Port>"
        << "<Port Assigned=\"1\" Name=\"Y\" DataType=\"std_logic\" Mode=\"out\">y</Port>"
        << "<Port Assigned=\"0\" Name=\"EN\" DataType=\"std_logic\" Mode=\"in\">(1)</Port></Ports>"
        << "<Generics><Generic Name=\"DELAY\" Type=\"time\" DefValue=\"1 ns\"/></Generics>"
        << "</Model></Symbol></Part>\n";
  }
  out << "</Models>\n";
}

// The file and the design are built once, before the timed loop, so only the mapping reads and the
// set-up of their VHDLgen are measured.
void BM_ReadSimulationMapping(benchmark::State& state) {
  const int count = static_cast<int>(state.range(0));
  char pattern[] = "/tmp/mapping_bench_XXXXXX";
  // mkdtemp overwrites the X's in place, which is why the pattern is a writable array.
  const std::filesystem::path folder = mkdtemp(pattern);
  const std::filesystem::path previous = std::filesystem::current_path();
  WriteModelsFile(folder);
  std::filesystem::current_path(folder);

  Kelmar::DesignBuilder design;
  auto block = design.AddBlock("top");
  block.Net("N");
  for (int i = 0; i < count; ++i) {
    // 7919 shares no factor with 1000, so the parts come in scattered order (0, 919, 838, ...) and
    // all 1000 are used before one repeats.
    const int part = (i * 7919) % kParts;
    block.AddComp("U" + std::to_string(i), "cell" + std::to_string(part) + ".1")
        .Attr("Part Number", "P" + std::to_string(part))
        .Attr("VHDL Model", "work.cell" + std::to_string(part) + "(rtl)");
  }
  Kelmar::CDBPI database;
  database.OpenCDBFromText(design.ToJson(false), "bench.json");
  Kelmar::ContainerT<Kelmar::ISnapshot> snapshot;
  database.GetSnapshotByName("SkD", snapshot);
  Kelmar::ListT<Kelmar::BlockInfo> blocks;
  snapshot->FindBlock("top", Kelmar::SP_EXACT, blocks);
  Kelmar::ContainerT<Kelmar::IBlock> top;
  snapshot->GetBlock(blocks.GetFirst().GetIndex(), top);

  for (auto _ : state) {
    // A VHDLgen keeps the mapping files it has parsed, so a new one per iteration makes each
    // iteration pay for parsing again, spread over its components.
    vhdlams::VHDLgen gen;
    gen.SetSnapshot(snapshot);
    Kelmar::IteratorT<Kelmar::IComp> comps;
    top->GetIterComps(comps);
    for (; comps.IsValid(); ++comps) benchmark::DoNotOptimize(gen.ReadSimulationMapping(*comps));
  }
  state.SetItemsProcessed(state.iterations() * count);
  // The rate is components per second over all iterations; inverted it is seconds per component,
  // so 1000 components in 2 ms show as 2 microseconds.
  state.counters["per_component"] = benchmark::Counter(
      static_cast<double>(count), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
  // The working directory is restored first, so that the process does not stand in the folder
  // being removed.
  std::filesystem::current_path(previous);
  std::filesystem::remove_all(folder);
}
// Runs with 1000, 10000 and 100000 components.
BENCHMARK(BM_ReadSimulationMapping)->RangeMultiplier(10)->Range(1000, 100000)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
