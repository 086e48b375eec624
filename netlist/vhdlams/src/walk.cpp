// The hierarchy walk and the output files (steps that write nothing yet).
#include "vhdlams/VHDLgen.h"

namespace vhdlams {

void VHDLgen::ReadDefaultTypes() {}
bool VHDLgen::WalkHierarchy(const Kelmar::ContainerT<Kelmar::IBlock>& block, BlockCallback callback) {
  return (this->*callback)(block);
}
bool VHDLgen::CollectDomainsAndGlobalNets(const Kelmar::ContainerT<Kelmar::IBlock>&) { return true; }
bool VHDLgen::WriteBlock(const Kelmar::ContainerT<Kelmar::IBlock>&) { return true; }
void VHDLgen::MakeOutputFolder(const std::string&, bool) {}
void VHDLgen::WriteNetUidMap(const std::string&, const std::string&) {}
bool VHDLgen::OpenVhdlFile(const std::string&) { return true; }
bool VHDLgen::OpenConfigurationFile(const std::string&) { return true; }
void VHDLgen::WriteFileHeader() {}
void VHDLgen::WriteGlobalSignalsPackage() {}
bool VHDLgen::CloseOutputs() { return true; }
bool VHDLgen::WriteEntity(const Kelmar::ContainerT<Kelmar::IBlock>&) { return true; }
bool VHDLgen::WriteEmptyArchitecture(const Kelmar::ContainerT<Kelmar::IBlock>&) { return true; }
void VHDLgen::WriteConfigurationHeader() {}
bool VHDLgen::WriteBlockConfiguration(const Kelmar::ContainerT<Kelmar::IBlock>&) { return true; }

}  // namespace vhdlams
