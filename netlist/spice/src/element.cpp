// Element lines: the element text of a component.
#include "spice/CSpiceComp.h"
#include "spice/CSpiceGen.h"

// Placeholder until the element-line builder is written: the element text is
// left empty.
void CSpiceGen::BuildElementText(CSpiceComp& /*comp*/) { elementText.clear(); }
