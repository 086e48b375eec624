#pragma once
// The script recorder: while it records, every script the interpreter
// evaluates for the user (a console line, a menu's command; not the queries
// the editor makes itself, nor scripts run inside another) is kept, once it
// ran without error. The recording can be saved as a Tcl script.
#include <functional>
#include <string>
#include <vector>

namespace tcl {
class IInterpreter;

class CScriptRecorder {
 public:
  explicit CScriptRecorder(IInterpreter& interpreter);
  // Stops recording.
  ~CScriptRecorder();
  CScriptRecorder(const CScriptRecorder&) = delete;
  CScriptRecorder& operator=(const CScriptRecorder&) = delete;

  void start();
  void stop();
  bool recording() const { return recording_; }
  void clear() {
    commands_.clear();
    Changed();
  }
  const std::vector<std::string>& commands() const { return commands_; }
  // The scripts, each ended by a line end.
  std::string script() const;
  // Writes the script through a temporary file beside `path`; false with the reason.
  bool save(const std::string& path, std::string& error) const;
  // Called after every change of the recording or of its state (one listener; empty: none).
  void setListener(std::function<void()> listener) { listener_ = std::move(listener); }

 private:
  IInterpreter& interpreter_;
  bool recording_ = false;
  std::vector<std::string> commands_;
  std::function<void()> listener_;

  void Changed() const {
    if (listener_) listener_();
  }
};

}  // namespace tcl
