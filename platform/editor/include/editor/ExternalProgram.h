#pragma once
// Starting an outside program from the editor: argument texts written as
// Windows command-line text are split into an argument vector (double
// quotes group and are removed; nothing is escaped) and the program starts
// without a shell. While the editor waits for it, events are processed (the
// windows stay alive) and the process sleeps between checks.
#include <string>
#include <vector>

namespace pcb {

// Every text split by the command-line rules, the words in order.
std::vector<std::string> split_argument_texts(const std::vector<std::string>& texts);

// Starts the program with the split arguments; with `wait`, returns once it
// has ended. False (the reason on the error stream) when it cannot start.
bool execute_with_gui_refresh(const std::string& path, const std::vector<std::string>& arguments, bool wait);

}  // namespace pcb
