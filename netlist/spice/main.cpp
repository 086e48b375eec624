// simwire: writes a SPICE netlist of one design of the design database.
#include <spice/CSpiceGen.h>

int main(int argc, char** argv) { return RunSpiceNetlister(argc, argv); }
