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

// Starts argv[0] with the other words as its arguments; with `wait`, returns
// once it has ended (a program not waited for is reaped when it ends). False
// with the reason in `error` when it cannot start.
bool start_with_gui_refresh(const std::vector<std::string>& argv, bool wait, std::string& error);

// Starts the program with the split argument texts. False, with the reason
// raised as an error of the run, when it cannot start.
bool execute_with_gui_refresh(const std::string& path, const std::vector<std::string>& arguments, bool wait);

}  // namespace pcb
