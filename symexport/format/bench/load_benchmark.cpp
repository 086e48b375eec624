// Parsing and loading a generated sheet of 10,000 and 100,000 objects from
// memory; the time per object should not grow with the sheet.
#include <benchmark/benchmark.h>

#include <map>
#include <sstream>
#include <string>

#include "../src/loaders.h"
#include "synthetic_sheet.h"

namespace {

const std::string& SheetText(std::size_t objects) {
  static std::map<std::size_t, std::string> texts;
  auto found = texts.find(objects);
  if (found == texts.end()) found = texts.emplace(objects, gensheet::MakeSheet(objects)).first;
  return found->second;
}

void BM_LoadSheet(benchmark::State& state) {
  const std::size_t objects = static_cast<std::size_t>(state.range(0));
  const std::string& text = SheetText(objects);
  for (auto _ : state) {
    std::istringstream in(text);
    sk::CPage page;
    sk::detail::CPageLoader loader(in, "gen.1", &page, 0);
    loader.Load();
    benchmark::DoNotOptimize(page.GetNets().size());
  }
  state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * objects));
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
}
BENCHMARK(BM_LoadSheet)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
