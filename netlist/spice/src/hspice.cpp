// The HSPICE and Berkeley SPICE writers.
#include <spice/HspiceGen.h>

HspiceGen::HspiceGen(CSpiceGen settings) {
  CopySwitchSettings(settings, /*withUniqueNameCounter=*/true, /*withProjectPath=*/false);
}

void HspiceGen::WriteSubckt(CSpiceBlock*) {}

GSpiceGen::GSpiceGen(CSpiceGen settings) {
  CopySwitchSettings(settings, /*withUniqueNameCounter=*/true, /*withProjectPath=*/false);
}

void GSpiceGen::WriteSubckt(CSpiceBlock*) {}
