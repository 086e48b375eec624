// VHDLgen: construction, the switch flags and the lists the driver fills.
#include "vhdlams/VHDLgen.h"

#include "profile/Profile.h"

namespace vhdlams {

namespace {
const profile::IniFile kNoSettings;
}  // namespace

VHDLgen::VHDLgen() : ini_(&kNoSettings) {}
VHDLgen::~VHDLgen() = default;

void VHDLgen::SetOneFile(bool one) {
  if (oneFileSet_) return;
  oneFileSet_ = true;
  oneFile = one;
}

void VHDLgen::SetSnapshot(const Kelmar::ContainerT<Kelmar::ISnapshot>& snapshot) {
  snapshot_ = snapshot;
  snapshot_->GetUIDManager(uids_);
}

void VHDLgen::UseSettingsFile(const profile::IniFile& ini, std::string path) {
  ini_ = &ini;
  iniPath_ = std::move(path);
}

}  // namespace vhdlams
