#pragma once
// The editor's output streams and error scopes.
//
// bsc::cout, bsc::cerr and bsc::cwarn write to the process's standard output
// (cout) or standard error (cerr, cwarn); while streams are bound to an
// interpreter (the instance binds its own), they write through its outputs,
// so that every attached console (the log console among them) receives them
// too. Text is passed on at each line end and at each flush.
#include <memory>
#include <ostream>
#include <string>

namespace cpp {
class KGenericNotifier;
}
namespace tcl {
class IConsole;
class IInterpreter;
}  // namespace tcl

namespace bsc {

extern std::ostream& cout;
extern std::ostream& cerr;
extern std::ostream& cwarn;

// Binds the three streams to an interpreter's outputs (null: the process's
// streams only).
void bind_streams(tcl::IInterpreter* interpreter);
// Flushes the streams and unbinds them; later text goes to the process's streams.
void close_streams();

// Collects the errors and warnings the interpreter raises while the scope
// exists. When the outermost scope ends having collected something, the
// notifier raises "ErrorsAndWarningsCollected" (the instance passes it on
// as notify::IInstanceNotify::NotifyErrorsAndWarningsCollected); the
// receiver takes the messages from the interpreter.
class CErrorsMessagesAutoScope {
 public:
  CErrorsMessagesAutoScope(cpp::KGenericNotifier& notifier, tcl::IInterpreter& interpreter);
  ~CErrorsMessagesAutoScope();
  CErrorsMessagesAutoScope(const CErrorsMessagesAutoScope&) = delete;
  CErrorsMessagesAutoScope& operator=(const CErrorsMessagesAutoScope&) = delete;

  // Whether a scope of the interpreter is collecting now.
  static bool gaher_errors_warnings(const tcl::IInterpreter& interpreter);

 private:
  cpp::KGenericNotifier& notifier_;
  tcl::IInterpreter& interpreter_;
};

}  // namespace bsc

namespace symedit {

// A console that appends everything it receives to <dir>/symedit.log,
// creating the folder when needed. When the folder or the file cannot be
// made, or the log is not a regular file (a FIFO, a device, a link: never
// opened through, never waited for), one line goes to standard error and
// the console writes nowhere.
std::unique_ptr<tcl::IConsole> create_log_console(const std::string& dir);

}  // namespace symedit
