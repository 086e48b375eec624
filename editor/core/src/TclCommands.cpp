// Registering C++ functions as Tcl commands, and the editor's commands.
#include "editor/TclCommands.h"

#include <tcl.h>

#include <cstdlib>
#include <memory>

#include "editor/Instance.h"
#include "editor/Interpreter.h"

namespace tcl {

namespace {

// Bridges Tcl's C callback to a CommandFunction: words[0] is the command's own name, and the
// arguments follow it.
int CallCommand(ClientData data, Tcl_Interp* interp, int objc, Tcl_Obj* const objv[]) {
  const auto& function = *static_cast<CommandFunction*>(data);
  std::vector<std::string> words;
  words.reserve(static_cast<std::size_t>(objc));
  for (int i = 0; i < objc; ++i) {
    int length = 0;
    const char* text = Tcl_GetStringFromObj(objv[i], &length);
    words.emplace_back(text, static_cast<std::size_t>(length));
  }
  std::string result;
  bool ok = false;
  // An exception must not unwind through Tcl's C frames, so its text becomes the result and ok
  // stays false.
  try {
    ok = function(words, result);
  } catch (const std::exception& e) {
    result = e.what();
  }
  // The same result slot carries the value on success and the message on failure; the return code
  // tells Tcl which it is.
  Tcl_SetObjResult(interp, Tcl_NewStringObj(result.data(), static_cast<int>(result.size())));
  return ok ? TCL_OK : TCL_ERROR;
}

// Tcl calls this when the command is removed or its interpreter goes away, which frees the copy
// made by RegisterCommand.
void DeleteCommand(ClientData data) { delete static_cast<CommandFunction*>(data); }

}  // namespace

void RegisterCommand(IInterpreter& interpreter, const std::string& name, CommandFunction function) {
  Tcl_CreateObjCommand(interpreter.Handle(), name.c_str(), CallCommand, new CommandFunction(std::move(function)),
                       DeleteCommand);
}

}  // namespace tcl

namespace symedit {

// The environment variable wins over the profile as soon as it is set, even to an empty text.
std::string decal_browser_path(CSeInstance& instance) {
  if (const char* path = std::getenv("SYMEDIT_DECAL_BROWSER"); path != nullptr) return path;
  return instance.profileGet().StringGet("Tools", "DecalBrowser");
}

// The command captures the instance by reference, so the instance must live as long as the command
// can be called. Without an interpreter nothing is registered.
void RegisterInstanceCommands(CSeInstance& instance) {
  tcl::IInterpreter* interpreter = instance.tclGet();
  if (interpreter == nullptr) return;
  tcl::RegisterCommand(*interpreter, "get_tracto_decal_browser_path",
                       [&instance](const std::vector<std::string>& words, std::string& result) {
                         if (words.size() != 1) {
                           result = "wrong # args: should be \"get_tracto_decal_browser_path\"";
                           return false;
                         }
                         result = decal_browser_path(instance);
                         return true;
                       });
  RegisterSymbolCommand(instance);
}

}  // namespace symedit
