// Loading a generated design of 100,000 components, and walking it.
#include <benchmark/benchmark.h>

#include <string>

#include "kelmar/Kelmar.h"
#include "synthetic.h"

namespace {

const std::string& DesignText() {
  static const std::string text = [] {
    gendesign::Options options;
    options.components = 100000;
    options.depth = 3;
    options.buses = 2;
    return gendesign::MakeDesign(options);
  }();
  return text;
}

void BM_LoadDesign(benchmark::State& state) {
  const std::string& text = DesignText();
  for (auto _ : state) {
    Kelmar::CDBPI db;
    Kelmar::Result r = db.OpenCDBFromText(text, "generated.json");
    if (!r) state.SkipWithError(r.GetDescription(false).c_str());
    benchmark::DoNotOptimize(db.IsOpenCDB());
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
}
BENCHMARK(BM_LoadDesign)->Unit(benchmark::kMillisecond);

void BM_WalkDefaultConfiguration(benchmark::State& state) {
  Kelmar::CDBPI db;
  db.OpenCDBFromText(DesignText(), "generated.json");
  Kelmar::ContainerT<Kelmar::ISnapshot> snap;
  db.GetSnapshotByName("SkD", snap);
  for (auto _ : state) {
    Kelmar::ContainerT<Kelmar::IConfig> config;
    snap->GetDefaultConfig("gen_tb", config);
    Kelmar::IteratorT<Kelmar::IComp> comps;
    config->GetIterComps(comps);
    std::size_t pins = 0;
    for (; comps; comps++) {
      int n = 0;
      comps->GetPinsCount(n);
      pins += static_cast<std::size_t>(n);
    }
    benchmark::DoNotOptimize(pins);
  }
}
BENCHMARK(BM_WalkDefaultConfiguration)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
