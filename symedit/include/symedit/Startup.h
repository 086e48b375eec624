#pragma once
// symedit's start-up steps that fill the editor instance: the common text
// properties it hands to the instance.
#include <string>

namespace symedit {
class CSeInstance;

// The definitions file the installation ships: data/commonprops.txt under
// the installation folder.
std::string common_properties_file();

// Loads the definitions file into the instance's repository (nothing when
// the instance has none yet).
void load_common_properties(CSeInstance& instance, const std::string& projectPath, const std::string& libraryPath,
                            int parentKind);
void load_common_properties_from(CSeInstance& instance, const std::string& definitionsFile);

}  // namespace symedit
