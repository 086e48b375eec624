// Console output, command execution and error raising.
#include "ob/obconsole.h"

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "ob/oberr.h"
#include "ob/obexit.h"
#include "ob/obmsg.h"
#include "port/process.h"

namespace {

// What travels from obSignal to the frame that catches the class.
struct obErrThrow {
  int errorClass;
  // Compared by address, so among nested frames only the chosen one stops the unwinding and the
  // others pass the throw on.
  const obErrFrame* target;
};

// Innermost active frame. The list runs through prev over frames that live on the stack of
// obErrFrameRun, so an entry must be unlinked before its call ends.
obErrFrame* g_frameTop = nullptr;
int g_currentClass = 0;
errorObject* g_pending = nullptr;
std::FILE* g_consoleStream = nullptr;

// Size of the buffer a text is formatted into when there is no console.
constexpr std::size_t kNoConsoleBuffer = 8128;

bool InChain(const errorObject* chain, const errorObject* error) {
  for (; chain != nullptr; chain = chain->next) {
    if (chain == error) return true;
  }
  return false;
}

// Without a console there is no window to open on Linux: text that would
// have gone to a new console, the I/O window or a message box goes to
// standard output.
void WriteWithoutConsole(const char* text) {
  std::fputs(text, stdout);
  std::fflush(stdout);
}

// Returns the exit code, 128 plus the signal number when a signal ended the command (signal 9
// gives 137), or -1 for a null command or a failed start.
int RunCommandLine(const char* command) {
  if (command == nullptr) return -1;
  // Buffered output of this process has to leave first, or it would appear after the command's own
  // output.
  std::fflush(nullptr);
  port::SpawnResult result = port::Spawn({"/bin/sh", "-c", command});
  if (!result.started) return -1;
  if (result.signal != 0) return 128 + result.signal;
  return result.exitCode;
}

}  // namespace

// ---------------------------------------------------------------- console

int obHasConsole() {
  // F_GETFD fails on a closed descriptor, so the test asks only whether standard error is open; a
  // redirection to a file counts as a console too.
  return fcntl(STDERR_FILENO, F_GETFD) != -1 ? 1 : 0;
}

std::FILE* obConsoleStream() {
  return g_consoleStream != nullptr ? g_consoleStream : stderr;
}

void obConsoleSetStream(std::FILE* stream) {
  g_consoleStream = stream;
}

void obConsolePrintf(const char* format, ...) {
  if (format == nullptr) return;
  va_list args;
  va_start(args, format);
  if (obHasConsole()) {
    std::FILE* stream = obConsoleStream();
    std::vfprintf(stream, format, args);
    std::fflush(stream);
  } else {
    // vsnprintf cuts longer text after 8127 characters and adds the terminator.
    char buffer[kNoConsoleBuffer];
    std::vsnprintf(buffer, sizeof buffer, format, args);
    WriteWithoutConsole(buffer);
  }
  va_end(args);
}

void obShowMessage(const char* text) {
  if (text == nullptr) text = "";
  std::size_t length = std::strlen(text);
  // The length test comes first because text[length - 1] would read before an empty string.
  bool needsNewline = length == 0 || text[length - 1] != '\n';
  if (obHasConsole()) {
    std::fputs(text, stderr);
    if (needsNewline) std::fputc('\n', stderr);
    std::fflush(stderr);
  } else {
    std::string copy(text, length < kNoConsoleBuffer ? length : kNoConsoleBuffer - 1);
    if (needsNewline) copy += '\n';
    WriteWithoutConsole(copy.c_str());
  }
}

int obErrShowAlert(int useHelper, errorObject* chain) {
  // The alert helper library does not exist here; with or without it the
  // text is shown the plain way.
  (void)useHelper;
  obShowMessage(obErrText(chain, OB_ERRCTX_ALERT));
  return 0;
}

// ---------------------------------------------------------------- commands

int obExecWait(const char* command) {
  return RunCommandLine(command);
}

int obTimedExecWait(const char* command, long value1, long value2) {
  (void)value1;
  (void)value2;
  return RunCommandLine(command);
}

// ---------------------------------------------------------------- classes

const char* obErrClassName(int errorClass) {
  switch (errorClass) {
    case 1: return "subroutine pre-condition not met";
    case 2: return "subroutine failed to fulfill contract";
    case 64: return "bus error";
    case 128: return "segmentation violation";
    case 256: return "floating point exception";
    default: break;
  }
  static const char* const kUser[] = {
      "user-defined exception 1", "user-defined exception 2", "user-defined exception 3",
      "user-defined exception 4", "user-defined exception 5", "user-defined exception 6",
      "user-defined exception 7", "user-defined exception 8"};
  for (int i = 0; i < 8; ++i) {
    if (errorClass == (OB_ERRCLASS_USER1 << i)) return kUser[i];
  }
  // One buffer for every unknown class: the next such call overwrites the text returned here.
  static char unknown[64];
  std::snprintf(unknown, sizeof unknown, "unknown exception type %d", errorClass);
  return unknown;
}

obMsgCatalogue* obLibCatalogue2() {
  static obMsgCatalogue* catalogue = nullptr;
  // A null result is not remembered as a failure: the next call tries the open again.
  if (catalogue == nullptr) catalogue = obMsgFileOpen("ovlib", nullptr, nullptr, nullptr, nullptr);
  return catalogue;
}

// ---------------------------------------------------------------- frames

int obErrFrameRun(int mask, obErrBody body, void* user) {
  obErrFrame frame{mask, g_frameTop};
  g_frameTop = &frame;
  try {
    body(user);
  } catch (const obErrThrow& raised) {
    // Unlinked before the target is checked, because the frame dies on either way out.
    g_frameTop = frame.prev;
    if (raised.target == &frame) return raised.errorClass;
    throw;
  } catch (...) {
    g_frameTop = frame.prev;
    throw;
  }
  g_frameTop = frame.prev;
  // 0 is free to mean a normal end: a class of 0 shares no bit with a mask, so obSignal never
  // throws it.
  return 0;
}

obErrFrame* obErrFrameTop() {
  return g_frameTop;
}

int obErrCurrentClass() {
  return g_currentClass;
}

errorObject* obErrPending() {
  return g_pending;
}

// The caller takes over the error; with the slot emptied, neither obErrClearPending nor the next
// obSignal touches it again.
errorObject* obErrTakePending() {
  errorObject* error = g_pending;
  g_pending = nullptr;
  return error;
}

void obErrClearPending() {
  errorObject* error = obErrTakePending();
  if (error != nullptr) obErrRelease(error);
}

// ---------------------------------------------------------------- raising

void obSignal(int errorClass, errorObject* error) {
  if (error == nullptr) error = obErrCreateSimple("oblib", OB_SEV_ERROR, obErrClassName(errorClass));
  // Stays set after a frame has caught the error, so obErrCurrentClass gives the last class
  // raised.
  g_currentClass = errorClass;
  if (g_pending != nullptr && g_pending != error) {
    // An error already in the new chain must not be linked a second time.
    if (InChain(error, g_pending)) {
      obErrRelease(g_pending);
    } else {
      obErrChain(error, g_pending);
    }
  }
  // Stored before the throw, so code that gets the class back from obErrFrameRun can fetch the
  // error with obErrTakePending.
  g_pending = error;

  // Searched from the innermost frame outwards; one shared bit is enough, so mask 3 accepts
  // classes 1 and 2. Nothing is thrown unless a frame accepts.
  for (const obErrFrame* frame = g_frameTop; frame != nullptr; frame = frame->prev) {
    if ((frame->mask & errorClass) != 0) throw obErrThrow{errorClass, frame};
  }

  // Nobody catches this class: report the error and end the program. A
  // raise from inside that report only shows its text, so that a failing
  // report cannot start itself again.
  static bool reporting = false;
  if (reporting) {
    obShowMessage(obErrText0(error));
    obFatalExit(3);
  }
  reporting = true;
  obFatalHookRun();
  // The slot is emptied first, so an error raised while reporting is not linked to the one being
  // reported.
  obErrReport(obErrTakePending());
  obFatalExit(3);
}

void obSignalCreate(int errorClass, const char* facility, int severity, const char* text) {
  obSignal(errorClass, obErrCreate(nullptr, facility, 0, severity, 0, text));
}

void obSignalMsgVa(int errorClass, const char* routine, obMsgCatalogue* catalogue, int number,
                   va_list args) {
  obSignal(errorClass, obErrBuildVa(routine, catalogue, number, args));
}

void obSignalMsg(int errorClass, const char* routine, obMsgCatalogue* catalogue, int number, ...) {
  va_list args;
  va_start(args, number);
  errorObject* error = obErrBuildVa(routine, catalogue, number, args);
  // va_end has to come before obSignal, which leaves by a throw or by ending the program and does
  // not return here.
  va_end(args);
  obSignal(errorClass, error);
}

void obSignalPre(const char* routineName, obMsgCatalogue* catalogue, int number, ...) {
  // The name is wrapped for the message: obCvtDtostr becomes "in call to routine obCvtDtostr()".
  std::string routine = "in call to routine ";
  routine += routineName != nullptr ? routineName : "";
  routine += "()";
  va_list args;
  va_start(args, number);
  errorObject* error = obErrBuildVa(routine.c_str(), catalogue, number, args);
  va_end(args);
  obSignal(OB_ERRCLASS_PRECONDITION, error);
}

void obSignalPost(const char* routine, obMsgCatalogue* catalogue, int number, ...) {
  va_list args;
  va_start(args, number);
  errorObject* error = obErrBuildVa(routine, catalogue, number, args);
  va_end(args);
  obSignal(OB_ERRCLASS_ROUTINE, error);
}

void obSignalIf(int condition, long ignored, obMsgCatalogue* catalogue, int number, ...) {
  (void)ignored;
  if (condition == 0) return;
  errorObject* error;
  if (catalogue == nullptr) {
    // Without a catalogue the caller's number and arguments are ignored in favour of the library's
    // general message 1155.
    error = obErrBuild(nullptr, obMsgLibFile(), 1155);
  } else {
    va_list args;
    va_start(args, number);
    error = obErrBuildVa(nullptr, catalogue, number, args);
    va_end(args);
  }
  obSignal(OB_ERRCLASS_PRECONDITION, error);
}
