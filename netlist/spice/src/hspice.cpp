// The HSPICE and Berkeley SPICE writers.
#include <spice/CSpiceDesign.h>
#include <spice/HspiceGen.h>

HspiceGen::HspiceGen(CSpiceGen settings) {
  CopySwitchSettings(settings, /*withUniqueNameCounter=*/true, /*withProjectPath=*/false);
}

void HspiceGen::WriteSubckt(CSpiceBlock*) {}

void HspiceGen::WriteNetlist(CSpiceDesign) {}

GSpiceGen::GSpiceGen(CSpiceGen settings) {
  CopySwitchSettings(settings, /*withUniqueNameCounter=*/true, /*withProjectPath=*/false);
}

void GSpiceGen::WriteSubckt(CSpiceBlock*) {}

void GSpiceGen::WriteNetlist(CSpiceDesign) {}
