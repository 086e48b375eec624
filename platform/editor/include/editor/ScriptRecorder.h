#pragma once
// The script recorder: while it records, every command evaluated at the top
// level of the interpreter is kept as one line; the lines can be saved as a
// Tcl script.
#include <string>
#include <vector>

namespace tcl {
class IInterpreter;

class CScriptRecorder {
 public:
  explicit CScriptRecorder(IInterpreter& interpreter);
  ~CScriptRecorder();
  CScriptRecorder(const CScriptRecorder&) = delete;
  CScriptRecorder& operator=(const CScriptRecorder&) = delete;

  void start();
  void stop();
  bool recording() const { return trace_ != nullptr; }
  void clear() { commands_.clear(); }
  const std::vector<std::string>& commands() const { return commands_; }
  // The commands, one a line.
  std::string script() const;
  // Writes the script through a temporary file beside `path`; false with the reason.
  bool save(const std::string& path, std::string& error) const;

  // Called by the interpreter's trace.
  void record(const std::string& command);

 private:
  IInterpreter& interpreter_;
  void* trace_ = nullptr;
  std::vector<std::string> commands_;
};

}  // namespace tcl
