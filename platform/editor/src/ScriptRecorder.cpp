// The recorder of the interpreter's top-level commands.
#include "editor/ScriptRecorder.h"

namespace tcl {
// Keeps each command handed to record as one more entry, in order of arrival and with duplicates,
// until clear empties the list for the next script.
CScriptRecorder::CScriptRecorder(IInterpreter& interpreter) : interpreter_(interpreter) {}
CScriptRecorder::~CScriptRecorder() = default;
void CScriptRecorder::start() {}
void CScriptRecorder::stop() {}
std::string CScriptRecorder::script() const { return {}; }
bool CScriptRecorder::save(const std::string&, std::string&) const { return false; }
void CScriptRecorder::record(const std::string& command) { commands_.push_back(command); }
}  // namespace tcl
