// netlister: writes the VHDL-AMS netlist of a design of the design database,
// or starts simwire for its SPICE part.
#include <port/heap.h>
#include <port/fatal_guard.h>
#include <vhdlams/driver.h>

int main(int argc, char** argv) {
  port::GuardFileWrites();  // a file-size limit or a stop fails the run's files, never half-writes them
  port::EndWhenMemoryRunsOut("Error: not enough memory\nVHDL-AMS netlisting failed.", vhdlams::kExitFailed);
  port::PreferLargePagesForHeap();  // a large design is millions of small records and names
  return vhdlams::RunVhdlNetlister(argc, argv);
}
