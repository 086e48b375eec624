// The parts-database file of a generated library: N PCB symbols of eight
// pins each (a four-bit bus, a differential pair and two single pins), text
// only and written scrambled to a file. The time per symbol must not grow
// with N.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <sstream>

#include "app/parts_file.h"

namespace {

// Adds one port with its pin attributes to the symbol. An empty argument leaves its attribute out
// altogether, so the bus carries no single pin number and the single pins no complement.
void AddPort(edif::CSymbol& symbol, const std::string& name, const std::string& pinNumbers,
             const std::string& swapGroups, const std::string& pinNumber, const std::string& complementary,
             const std::string& polarization) {
  auto port = std::make_unique<edif::CPort>(name);
  // The id is taken from the symbol before the port is handed over to it at the end.
  port->SetId(symbol.NextFreeId());
  auto& attributes = port->GetAttributes();
  auto set = [&attributes](const char* attribute, const std::string& value, int owner) {
    if (!value.empty()) attributes.insertAttribute(edif::CAttribute(attribute, value, owner, 0, false, 0));
  };
  set("PFD_PINNUMBERS", pinNumbers, 1);
  set("PFD_SWAPGROUPS", swapGroups, 1);
  set("PFD_PINNUMBER", pinNumber, 0);
  set("PFD_CMPLPIN", complementary, 1);
  set("PFD_PINPOLARIZATION", polarization, 1);
  set("PINTYPE", "IN", 3);
  symbol.takeoverItem(std::move(port));
}

// Builds one library with a cell, a view and a symbol for each index. Names and devices carry the
// index, so no two symbols share one.
std::unique_ptr<edif::CEdifDocument> MakeLibrary(int symbols) {
  auto document = std::make_unique<edif::CEdifDocument>();
  auto& library = document->insertLib(std::make_shared<edif::CLibrary>("lib"));
  for (int i = 0; i < symbols; ++i) {
    const std::string name = "SYM" + std::to_string(i);
    auto& cell = library.insertCell(std::make_shared<edif::CCell>(name));
    auto& view = cell.insertView(std::make_shared<edif::CView>("symbol"));
    auto& symbol = view.insertSymbol(std::make_shared<edif::CSymbol>(name));
    // Swap groups are written for the pins of PCB symbols, so this flag keeps that work in the
    // measurement.
    symbol.SetPCB(true);
    symbol.GetAttributes().insertAttribute(edif::CAttribute("DEVICE", "DEV" + std::to_string(i), 2, 0, false, 0));
    // One port stands for four pins, D<3> to D<0> on A1 to A4; with two for the pair and two
    // single ones that makes eight.
    AddPort(symbol, "D[3:0]", "D<3> A1,D<2> A2,D<1> A3,D<0> A4", "D<3> G,D<2> G,D<1> G,D<0> G", "", "", "");
    // Each half of the pair names the other's pin, B1 with B2 and B2 with B1, with opposite
    // polarization.
    AddPort(symbol, "CLK_P", "CLK_P B1", "CLK_P C", "B1", "B2", "POS");
    AddPort(symbol, "CLK_N", "CLK_N B2", "CLK_N C", "B2", "B1", "NEG");
    AddPort(symbol, "EN", "EN C1", "EN NOSWAP", "C1", "", "");
    AddPort(symbol, "DONE", "DONE C2", "DONE NOSWAP", "C2", "", "");
  }
  return document;
}

void PartsText(benchmark::State& state) {
  const auto document = MakeLibrary(static_cast<int>(state.range(0)));
  PartsFileOptions options;
  options.partitionName = "LIB";
  for (auto _ : state) {
    // A fresh stream for each pass keeps the output from piling up; the library is built once,
    // outside the timed loop.
    std::ostringstream out;
    WritePartsText(out, *document, options);
    benchmark::DoNotOptimize(out.str().size());
  }
  // Passes times symbols gives a rate per symbol, which can be compared between the two sizes.
  state.SetItemsProcessed(state.iterations() * state.range(0));
}

void PartsFile(benchmark::State& state) {
  const auto document = MakeLibrary(static_cast<int>(state.range(0)));
  const std::string path = (std::filesystem::temp_directory_path() / "parts_file_benchmark.hkp").string();
  for (auto _ : state) {
    // The tool path and the list of parts libraries are empty, so no tool runs and the time covers
    // making, scrambling and writing the text.
    if (!WritePartsFile(*document, "", path, false, false, "", "", "", {}, "", "", 1, "LIB", "", true))
      state.SkipWithError("cannot write the file");
  }
  std::filesystem::remove(path);
  state.SetItemsProcessed(state.iterations() * state.range(0));
}

// The sizes are a factor of four apart: with a constant time per symbol, the larger run takes
// about four times as long and the item rate stays level.
BENCHMARK(PartsText)->Arg(2500)->Arg(10000)->Unit(benchmark::kMillisecond);
BENCHMARK(PartsFile)->Arg(2500)->Arg(10000)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
