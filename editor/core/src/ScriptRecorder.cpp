// The recorder of the scripts the user runs.
#include "editor/ScriptRecorder.h"

#include "editor/Interpreter.h"
#include "port/textfile.h"

namespace tcl {

CScriptRecorder::CScriptRecorder(IInterpreter& interpreter) : interpreter_(interpreter) {}

CScriptRecorder::~CScriptRecorder() {
  // stop() ends in Changed(), so the listener is dropped first and hears nothing from a recorder
  // being destroyed. Stopping is still needed, because the interpreter's callback holds a pointer
  // to this object.
  listener_ = nullptr;
  stop();
}

void CScriptRecorder::start() {
  // Earlier commands are not cleared, so a recording that is stopped and started again goes on
  // where it ended.
  interpreter_.SetRecorder([this](const std::string& script) {
    commands_.push_back(script);
    Changed();
  });
  recording_ = true;
  Changed();
}

void CScriptRecorder::stop() {
  if (!recording_) return;
  interpreter_.SetRecorder(nullptr);
  recording_ = false;
  Changed();
}

std::string CScriptRecorder::script() const {
  std::string text;
  for (const std::string& command : commands_) {
    text += command;
    // Ends each command with a newline so that it cannot run into the next; one that has its own
    // gets no second.
    if (command.empty() || command.back() != '\n') text += '\n';
  }
  return text;
}

bool CScriptRecorder::save(const std::string& path, std::string& error) const {
  port::AtomicFile file(path);
  if (file.IsOpen()) file.Out() << script();
  if (file.IsOpen() && file.Commit()) return true;
  // The file's own error is preferred, and the general text is used only when it has none.
  error = file.Error().empty() ? "cannot write " + path : file.Error();
  return false;
}

}  // namespace tcl
