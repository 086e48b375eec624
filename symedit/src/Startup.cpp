// Start-up steps of symedit that fill the editor instance.
#include "symedit/Startup.h"

#include "cpp/environment.h"
#include "editor/Instance.h"
#include "prop/CommonProperties.h"

namespace symedit {

// Fills the instance's property repository from a definitions file in the install folder; without
// a repository nothing is loaded.
std::string common_properties_file() { return cpp::GetInstallDir() + "data/commonprops.txt"; }

// The project, library and kind are ignored: the same definitions serve them all.
void load_common_properties(CSeInstance& instance, const std::string&, const std::string&, int) {
  load_common_properties_from(instance, common_properties_file());
}

void load_common_properties_from(CSeInstance& instance, const std::string& definitionsFile) {
  if (prop::CCommonPropertiersRepository* props = instance.propsGet()) props->load(definitionsFile);
}

}  // namespace symedit
