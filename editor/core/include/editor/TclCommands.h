#pragma once
// The editor's own Tcl commands (see docs/editor-framework.md) and the helper
// that registers a C++ function as a Tcl command of an interpreter.
#include <functional>
#include <string>
#include <vector>

namespace tcl {
class IInterpreter;

// A command's words (the command name first). It sets `result` and answers
// true, or sets `result` to the error message and answers false.
using CommandFunction = std::function<bool(const std::vector<std::string>& words, std::string& result)>;

// Registers (or replaces) the command; it is removed with the interpreter.
void RegisterCommand(IInterpreter& interpreter, const std::string& name, CommandFunction function);

}  // namespace tcl

namespace symedit {
class CSeInstance;

// Registers the editor's commands with the instance's interpreter.
void RegisterInstanceCommands(CSeInstance& instance);
// The "symbol" and "opendb" commands alone (of the instance's commands).
void RegisterSymbolCommand(CSeInstance& instance);

// The decal browser: $SYMEDIT_DECAL_BROWSER when set, else the profile's
// [Tools] DecalBrowser entry, else "".
std::string decal_browser_path(CSeInstance& instance);

}  // namespace symedit
