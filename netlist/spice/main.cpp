// simwire: writes a SPICE netlist of one design of the design database.
#include <port/heap.h>
#include <spice/CSpiceGen.h>

int main(int argc, char** argv) {
  port::PreferLargePagesForHeap();  // the tables of a flat netlist hold millions of small records
  return RunSpiceNetlister(argc, argv);
}
