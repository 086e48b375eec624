// Configurations (written by a later step: nothing yet).
#include "vhdlams/VHDLgen.h"

namespace vhdlams {

void VHDLgen::WriteConfigurationHeader() {}
bool VHDLgen::WriteBlockConfiguration(const Block&) { return true; }

}  // namespace vhdlams
