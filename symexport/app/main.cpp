// symexport: translates symbols and sheets between the symbol editor's
// document and the schematic product's ASCII files.
#include "app/exporter.h"
#include "port/fatal_guard.h"

int main(int argc, char** argv) {
  return port::RunGuarded("Fatal error", [&] { return RunExporter(argc, argv); });
}
