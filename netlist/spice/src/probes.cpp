// The probe pass over the written netlist.
#include <spice/CSpiceGen.h>

void CSpiceGen::ProcessProbes() {}
