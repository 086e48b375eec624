// netlister: writes the VHDL-AMS netlist of a design of the design database,
// or starts simwire for its SPICE part.
#include <port/heap.h>
#include <vhdlams/driver.h>

int main(int argc, char** argv) {
  port::PreferLargePagesForHeap();  // a large design is millions of small records and names
  return vhdlams::RunVhdlNetlister(argc, argv);
}
