// Google Benchmark: fill a NetTable with bus records and look each one up by a
// bit name; the time per record stays flat as the table grows.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "vhdlams/netdata.h"

namespace {

void BM_NetTableFillAndLookup(benchmark::State& state) {
  const int count = static_cast<int>(state.range(0));
  // Bus N<letters>_[7:0] and its bit N<letters>_9: the name holds one digit run.
  std::vector<std::string> buses, bits;
  for (int i = 0; i < count; ++i) {
    std::string base;
    for (int n = i;; n /= 26) {
      base += static_cast<char>('a' + n % 26);
      if (n < 26) break;
    }
    buses.push_back("N" + base + "_[7:0]");
    bits.push_back("N" + base + "_9");
  }
  const vhdlams::DefaultTypes types;
  for (auto _ : state) {
    vhdlams::NetTable table(types);
    for (const std::string& bus : buses) table.Add(vhdlams::netdata(bus));
    vhdlams::netdata* found = nullptr;
    for (const std::string& bit : bits) benchmark::DoNotOptimize(table.Lookup(bit, found));
  }
  state.SetItemsProcessed(state.iterations() * count);
  state.counters["ns_per_record"] =
      benchmark::Counter(static_cast<double>(count), benchmark::Counter::kIsIterationInvariantRate |
                                                         benchmark::Counter::kInvert);
}
BENCHMARK(BM_NetTableFillAndLookup)->RangeMultiplier(10)->Range(1000, 100000)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
