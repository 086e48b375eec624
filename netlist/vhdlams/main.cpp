// netlister: writes the VHDL-AMS netlist of a design of the design database,
// or starts simwire for its SPICE part.
#include <vhdlams/driver.h>

int main(int argc, char** argv) { return vhdlams::RunVhdlNetlister(argc, argv); }
