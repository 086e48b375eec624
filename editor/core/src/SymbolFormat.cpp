// The symbol-format configuration.
#include "editor/SymbolFormat.h"

#include "editor/Settings.h"

namespace edif {

res::CConfiguration& GetMutableConfig(res::CProfile& profile) { return profile.Get("SymbolFormat"); }

}  // namespace edif
