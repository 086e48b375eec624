// The writer family and the PSpice writer.
#include <spice/CSpiceDesign.h>
#include <spice/PspiceGen.h>

PspiceGen::PspiceGen(CSpiceGen settings) {
  CopySwitchSettings(settings, /*withUniqueNameCounter=*/true, /*withProjectPath=*/false);
}

void PspiceGen::WriteSubckt(CSpiceBlock*) {}

void PspiceGen::WriteNetlist(CSpiceDesign) {}
