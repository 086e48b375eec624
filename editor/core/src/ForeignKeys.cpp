// The profile keys other tools keep in the editor's profile file.
#include "editor/ForeignKeys.h"

namespace symedit {

std::vector<std::string> load_foreign_keys() { return {}; }

}  // namespace symedit
