// Grouping of wire polylines at the size of a large sheet page: two-point
// polylines that form one long chain, and ones that form separate pairs.
#include <benchmark/benchmark.h>

#include "translate/chains.h"

namespace {

// One chain: polyline i runs from (i, 0) to (i + 1, 0).
std::vector<PointChain> OneChain(int count) {
  std::vector<PointChain> lines;
  lines.reserve(count);
  for (int i = 0; i < count; ++i) lines.push_back({cpp::CPoint(i, 0), cpp::CPoint(i + 1, 0)});
  return lines;
}

// Pairs: polylines 2j and 2j + 1 meet at one point, no pair touches another.
std::vector<PointChain> Pairs(int count) {
  std::vector<PointChain> lines;
  lines.reserve(count);
  for (int i = 0; i < count; ++i) {
    const int x = (i / 2) * 10;
    lines.push_back(i % 2 == 0 ? PointChain{cpp::CPoint(x, 0), cpp::CPoint(x + 1, 0)}
                               : PointChain{cpp::CPoint(x + 1, 0), cpp::CPoint(x + 1, 5)});
  }
  return lines;
}

void Run(benchmark::State& state, const std::vector<PointChain>& lines) {
  for (auto _ : state) {
    auto groups = GroupPointLists(lines);
    benchmark::DoNotOptimize(groups);
  }
  state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(lines.size()));
  state.counters["ns_per_polyline"] = benchmark::Counter(
      static_cast<double>(lines.size()), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

void BM_GroupOneChain(benchmark::State& state) { Run(state, OneChain(static_cast<int>(state.range(0)))); }
void BM_GroupPairs(benchmark::State& state) { Run(state, Pairs(static_cast<int>(state.range(0)))); }

// Merging the joint pairs of one long wire, its segments in order: every
// piece joins the chain built so far.
void BM_MergeOneWire(benchmark::State& state) {
  const int count = static_cast<int>(state.range(0));
  ChainList pieces;
  pieces.reserve(count);
  for (int i = 0; i < count; ++i) pieces.push_back({i + 2, i + 1});
  for (auto _ : state) {
    auto merged = MergeChains(pieces);
    benchmark::DoNotOptimize(merged);
  }
  state.counters["ns_per_segment"] = benchmark::Counter(
      static_cast<double>(count), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

BENCHMARK(BM_MergeOneWire)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_GroupOneChain)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_GroupPairs)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
