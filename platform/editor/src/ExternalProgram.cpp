// Outside programs started with an argument vector while the windows stay alive.
#include "editor/ExternalProgram.h"

namespace pcb {
std::vector<std::string> split_argument_texts(const std::vector<std::string>&) { return {}; }
bool execute_with_gui_refresh(const std::string&, const std::vector<std::string>&, bool) { return false; }
}  // namespace pcb
