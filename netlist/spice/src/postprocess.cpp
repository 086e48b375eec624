// The post-processing pass over the written netlist.
#include <spice/CSpiceGen.h>

void CSpiceGen::PostProcess() {}
