// Model-mapping files: what "Models_Info.xml" and "Instances_Info.xml" say
// about a component's model (mixed-signal dialect).
#include "spice/CSpiceComp.h"

// The mapping files are not read yet: a component keeps no assigned ports,
// generics or model texts.
void CSpiceComp::ReadSimulationMapping() {}

void CSpiceComp::ReadInstancesInfo() {}
