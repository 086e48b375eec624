#pragma once
// The editor's Tcl interpreter (Tcl 8.6 through libtcl): evaluation into a
// result object, sourcing files, the information and error outputs, the
// periodic event service, output consoles, and the errors and warnings that
// error scopes collect (bsc::CErrorsMessagesAutoScope, editor/Streams.h).
//
// Tcl's own "stdout" and "stderr" channels write to every attached console
// and to the process's standard output and standard error. Tcl is finalized
// when the process ends, so that no Tcl memory is left behind.
#include <functional>
#include <memory>
#include <string>
#include <vector>

struct Tcl_Interp;

namespace tcl {

// The kind of text a console receives.
enum class EOutput { kInfo, kError, kWarning };

class IConsole {
 public:
  virtual ~IConsole() = default;
  virtual void write(const std::string& text, EOutput kind) = 0;
};

// The result of an evaluation.
class CObject {
 public:
  const std::string& StringGet() const { return text_; }
  void StringSet(std::string text) { text_ = std::move(text); }

 private:
  std::string text_;
};

struct SInterpreterData {
  std::string programPath;  // the process's first argument
  std::string libraryDir;   // the installation's Tcl folder, appended to auto_path
  std::string name;
};

// Evaluation flags.
enum EEvalFlags : int {
  // Global level; a failure is an error of the run: collected by an open
  // error scope, else written to the error output at once.
  kEvalReport = 0,
  // Global level; the caller reports a failure with the result text itself.
  kEvalCallerReports = 1,
  // Global level; nothing is written (queries).
  kEvalQuiet = 2,
};

class IInterpreter {
 public:
  virtual ~IInterpreter() = default;

  // Evaluates the script at global level; the result text goes to `result`
  // when given. True on success.
  virtual bool Evaluate(const std::string& script, CObject* result = nullptr, int flags = kEvalReport) = 0;
  // Sources the file as Tcl's source does, but reads it as every file the
  // user names: a NUL byte or a file past the size cap is an error
  // ("couldn't read file "<path>": <why>"), so /dev/zero ends at once.
  virtual bool Source(const std::string& path, CObject* result = nullptr, int flags = kEvalReport) = 0;

  // The outputs: every attached console and the process's stream.
  virtual void WriteInfo(const std::string& text) = 0;
  virtual void WriteError(const std::string& text) = 0;
  virtual void WriteWarning(const std::string& text) = 0;

  // Runs every pending Tcl event without waiting.
  virtual void Service() = 0;

  // Consoles stay owned by the caller; a console is attached once.
  virtual void AttachConsole(IConsole* console) = 0;
  virtual void DetachConsole(IConsole* console) = 0;

  // Errors and warnings of the run: collected while an error scope is open,
  // written at once otherwise.
  virtual void RaiseError(const std::string& text) = 0;
  virtual void RaiseWarning(const std::string& text) = 0;
  virtual std::vector<std::string> TakeErrors() = 0;
  virtual std::vector<std::string> TakeWarnings() = 0;
  // Error scopes: Begin opens one; End closes one and answers true when the
  // outermost closed with something collected.
  virtual void BeginGathering() = 0;
  virtual bool EndGathering() = 0;
  virtual bool IsGathering() const = 0;

  // Receives each script that evaluates without error, with flags other
  // than kEvalQuiet, outside any other evaluation (what the script recorder
  // keeps); an empty function receives nothing.
  virtual void SetRecorder(std::function<void(const std::string&)> recorder) = 0;

  // The Tcl interpreter, for registering commands.
  virtual Tcl_Interp* Handle() = 0;
};

// A new interpreter with the system's Tcl library (Tcl_Init); a failing
// Tcl_Init is written to standard error and the interpreter is still usable.
std::unique_ptr<IInterpreter> CreateInterpreter(const SInterpreterData& data);

}  // namespace tcl
