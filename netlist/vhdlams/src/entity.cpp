// Entities of blocks and symbols (written by later steps: nothing yet).
#include "vhdlams/VHDLgen.h"

namespace vhdlams {

bool VHDLgen::WriteEntity(const Block&) { return true; }
bool VHDLgen::WriteEmptyArchitecture(const Block&) { return true; }

}  // namespace vhdlams
