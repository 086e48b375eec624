// Architectures and configurations (written by later steps: nothing yet).
#include "vhdlams/VHDLgen.h"

namespace vhdlams {

bool VHDLgen::WriteArchitecture(const Block&) { return true; }
void VHDLgen::WriteConfigurationHeader() {}
bool VHDLgen::WriteBlockConfiguration(const Block&) { return true; }

}  // namespace vhdlams
