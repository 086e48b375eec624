// VHDLgen: construction, the switch flags and the lists the driver fills.
#include "vhdlams/VHDLgen.h"

namespace vhdlams {

VHDLgen::VHDLgen() = default;
VHDLgen::~VHDLgen() = default;

void VHDLgen::SetOneFile(bool one) {
  if (oneFileSet_) return;
  oneFileSet_ = true;
  oneFile = one;
}

}  // namespace vhdlams
