#pragma once
// Starting an outside program from the editor: each argument text, written
// as command-line text whose double quotes group a value holding a blank,
// becomes one argument with its double quotes removed, and the program starts
// without a shell. While the editor waits for it, events are processed (the
// windows stay alive) and the process sleeps between checks.
#include <string>
#include <vector>

namespace pcb {

// One argument per text, its double quotes removed. A text is never split: a
// value that itself holds a double quote (symbol attributes come from
// outside files) cannot end its group early and add arguments of its own.
std::vector<std::string> remove_double_quotes(const std::vector<std::string>& texts);

// Starts argv[0] with the other words as its arguments; with `wait`, returns
// once it has ended (a program not waited for is reaped when it ends). False
// with the reason in `error` when it cannot start.
bool start_with_gui_refresh(const std::vector<std::string>& argv, bool wait, std::string& error);

// Starts the program with one argument per text, its double quotes removed.
// False, with the reason raised as an error of the run, when it cannot start.
bool execute_with_gui_refresh(const std::string& path, const std::vector<std::string>& arguments, bool wait);

}  // namespace pcb
