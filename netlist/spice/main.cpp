// simwire: writes a SPICE netlist of one design of the design database.
#include <port/heap.h>
#include <port/fatal_guard.h>
#include <spice/CSpiceGen.h>

#include <cstdio>
#include <new>

int main(int argc, char** argv) {
  port::GuardFileWrites();  // a file-size limit or a stop fails the run's files, never half-writes them
  port::EndWhenMemoryRunsOut("Not enough memory to write the netlist", 2);
  port::PreferLargePagesForHeap();  // the tables of a flat netlist hold millions of small records
  try {
    return RunSpiceNetlister(argc, argv);
  } catch (const std::bad_alloc&) {
    // Memory ran out after the design was loaded: no netlist is written (its
    // temporary file is removed on the way out), and the run says why.
    std::fputs("Not enough memory to write the netlist\n", stdout);
    return 2;  // no netlist written
  }
}
