// Connectivity of one large sheet page: n objects, a third each elements,
// two-segment nets wiring one element's pin B to the next one's pin A, and
// off-page connectors on net ends (the rest of the third left as free nets).
#include <benchmark/benchmark.h>

#include "translate/netlist.h"

namespace {

// Measures how long the net list of one synthetic sheet page takes to generate. The constructor
// fills a document with a two-pin symbol and a page that places it in rows, wires neighbours
// together and adds connectors. The benchmark builds this page before its timed loop, then
// generates the net list from it again in each pass.
struct Page {
  explicit Page(int objects) {
    edif::CLibrary& library = document.insertLib(std::make_shared<edif::CLibrary>("lib"));
    edif::CSymbol& symbol = library.insertCell(std::make_shared<edif::CCell>("res"))
                                .insertView(std::make_shared<edif::CView>("symbol"))
                                .insertSymbol(std::make_shared<edif::CSymbol>("res"));
    for (const auto& [name, point] : {std::pair{"A", cpp::CPoint(0, 0)}, std::pair{"B", cpp::CPoint(40, 0)}}) {
      auto port = edif::CreatePort(name);
      port->SetConnection(point);
      symbol.takeoverItem(std::move(port), edif::kNoItem);
    }
    edif::CView& view = library.insertCell(std::make_shared<edif::CCell>("top"))
                            .insertView(std::make_shared<edif::CView>("sch"));
    auto diagram = std::make_shared<edif::CDiagram>();
    view.SetDiagram(diagram);
    page = &diagram->push_back_page(std::make_shared<edif::CPage>("1"));

    // The remainder is dropped: 10000 gives 3333 of each kind.
    const int third = objects / 3;
    for (int i = 0; i < third; ++i) {
      const int x = (i % 1000) * 100, y = (i / 1000) * 100;
      auto elem = std::make_unique<edif::CElem>();
      elem->SetLibrary("lib"), elem->SetCell("res"), elem->SetView("symbol"), elem->SetSymbolName("res");
      elem->SetOrigin({x, y});
      page->takeoverItem(std::move(elem), edif::kNoItem);

      auto net = std::make_unique<edif::CNet>("N" + std::to_string(i), "", "", 0, false);
      auto subnet = std::make_shared<edif::CSubNet>();
      subnet->insertBranch({{x + 40, y}, {x + 70, y}, {x + 70, y + 50}});
      // Ends on pin A of the next element: for i = 0 at (100, 0), the origin of element 1. The
      // last element of a row of 1000 has no right neighbour, so its net stops after the first
      // branch.
      if (i % 1000 != 999) subnet->insertBranch({{x + 70, y + 50}, {x + 100, y + 50}, {x + 100, y}});
      net->insertSubnet(subnet);
      page->takeoverItem(std::move(net), edif::kNoItem);

      // Every 50th connector sits where the two branches meet; for i = 1 it lies at (160, 90),
      // which no wire touches.
      const cpp::CPoint at = i % 50 == 0 ? cpp::CPoint(x + 70, y + 50) : cpp::CPoint(x + 60, y + 90);
      page->takeoverItem(std::make_unique<edif::COffPageConnector>("IOPORT", at, 0), edif::kNoItem);
    }
  }
  edif::CEdifDocument document;
  edif::CPage* page = nullptr;
};

void BM_PageNetlist(benchmark::State& state) {
  const Page page(static_cast<int>(state.range(0)));
  for (auto _ : state) {
    // Constructed in each pass, so its setup is timed and nothing it holds carries over.
    sk::CNetlistGenerator generator(page.document);
    benchmark::DoNotOptimize(generator.GetNetlist(*page.page).GetNets().size());
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
  // The rate counts millions of objects, so its inverse is in microseconds: 10000 objects in 20 ms
  // give 0.01 / 0.02 = 0.5, inverted 2.
  state.counters["us_per_object"] = benchmark::Counter(
      static_cast<double>(state.range(0)) * 1e-6,
      benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

BENCHMARK(BM_PageNetlist)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
