// Loading generated designs from their files, as the netlisters open them,
// and walking one. Each load reports per component its time (elapsed, and
// processor time, which a busy machine disturbs less) and its peak of
// resident memory; every load starts with the memory of the one before given
// back to the system, as a fresh process would.
//   kelmar_load_benchmark [--benchmark_filter=...]
#include <benchmark/benchmark.h>
#include <malloc.h>
#include <stdlib.h>
#include <time.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>

#include "gendesign/synthetic.h"
#include "kelmar/Kelmar.h"

namespace {

namespace fs = std::filesystem;

// The generated designs, made once per size in a folder of their own.
class Designs {
 public:
  ~Designs() {
    std::error_code ignored;
    if (!m_folder.empty()) fs::remove_all(m_folder, ignored);
  }
  std::string Path(std::size_t components) {
    if (m_folder.empty()) {
      std::string pattern = (fs::temp_directory_path() / "kelmar_bench_XXXXXX").string();
      if (::mkdtemp(pattern.data())) m_folder = pattern;
    }
    auto it = m_files.find(components);
    if (it != m_files.end()) return it->second;
    std::string path = m_folder + "/design_" + std::to_string(components) + ".json";
    gendesign::Options options;
    options.components = components;
    options.depth = 2;
    options.buses = 2;
    std::ofstream out(path, std::ios::binary);
    gendesign::WriteDesign(options, out);
    return m_files[components] = path;
  }

 private:
  std::string m_folder;
  std::map<std::size_t, std::string> m_files;
};

Designs& GeneratedDesigns() {
  static Designs designs;
  return designs;
}

// A line "Name:   123 kB" of /proc/self/status, in bytes.
double StatusBytes(const char* name) {
  std::ifstream in("/proc/self/status");
  std::string line;
  const std::string key = std::string(name) + ":";
  while (std::getline(in, line))
    if (line.rfind(key, 0) == 0) return std::stod(line.substr(key.size())) * 1024.0;
  return 0;
}

// Processor time of this process, in seconds.
double CpuSeconds() {
  timespec t{};
  ::clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

// Gives freed memory back and starts a new peak of resident memory here.
double StartPeak() {
  ::malloc_trim(0);
  std::ofstream("/proc/self/clear_refs") << "5";
  return StatusBytes("VmRSS");
}

void BM_LoadDesign(benchmark::State& state) {
  const auto components = static_cast<std::size_t>(state.range(0));
  const std::string path = GeneratedDesigns().Path(components);
  const Kelmar::ProjectData request{"", path, "benchmark", false};
  double peak = 0;
  double seconds = 0;
  double cpuSeconds = 0;
  for (auto _ : state) {
    state.PauseTiming();
    const double before = StartPeak();
    state.ResumeTiming();
    const auto start = std::chrono::steady_clock::now();
    const double cpuStart = CpuSeconds();
    {
      Kelmar::CDBPI db;
      Kelmar::Result r = db.OpenCDB(request);
      seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
      cpuSeconds += CpuSeconds() - cpuStart;
      if (!r) state.SkipWithError(r.GetDescription(false).c_str());
      state.PauseTiming();
      peak = std::max(peak, StatusBytes("VmHWM") - before);
    }
    state.ResumeTiming();
  }
  const double n = static_cast<double>(components);
  state.counters["us_per_comp"] = seconds * 1e6 / (n * static_cast<double>(state.iterations()));
  state.counters["cpu_us_per_comp"] = cpuSeconds * 1e6 / (n * static_cast<double>(state.iterations()));
  state.counters["peak_bytes_per_comp"] = peak / n;
}
BENCHMARK(BM_LoadDesign)->Arg(20000)->Arg(200000)->Arg(1000000)->Unit(benchmark::kMillisecond);

// Every component of the testbench's default configuration with its pins.
void BM_WalkDefaultConfiguration(benchmark::State& state) {
  const auto components = static_cast<std::size_t>(state.range(0));
  Kelmar::CDBPI db;
  db.OpenCDB(Kelmar::ProjectData{"", GeneratedDesigns().Path(components), "benchmark", false});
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
  state.counters["comps_per_second"] = benchmark::Counter(static_cast<double>(components),
                                                          benchmark::Counter::kIsIterationInvariantRate);
}
BENCHMARK(BM_WalkDefaultConfiguration)->Arg(200000)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
