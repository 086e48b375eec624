// symexport: translates symbols and sheets between the symbol editor's
// document and the schematic product's ASCII files.
#include "app/exporter.h"
#include "port/fatal_guard.h"
#include "port/heap.h"

int main(int argc, char** argv) {
  // A library of many symbols is millions of small records.
  port::PreferLargePagesForHeap();
  return port::RunGuarded("Fatal error", [&] { return RunExporter(argc, argv); });
}
