// The Voltra mixed-signal writer.
#include <spice/CSpiceDesign.h>
#include <spice/CVoltraSpiceGen.h>

CVoltraSpiceGen::CVoltraSpiceGen(CSpiceGen settings) {
  CopySwitchSettings(settings, /*withUniqueNameCounter=*/true, /*withProjectPath=*/false);
}

void CVoltraSpiceGen::WriteSubckt(CSpiceBlock*) {}

void CVoltraSpiceGen::WriteNetlist(CSpiceDesign) {}
