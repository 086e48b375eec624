#pragma once
// Console output, command execution and error raising.
//
// Raising: every routine of the library that fails raises an error object
// (ob/oberr.h) in an error class; a caller catches the classes it names with
// an error frame. An error that no frame catches is reported and ends the
// program with status 3.
//
//   int cls = obErrCatch(OB_ERRCLASS_ROUTINE, [&] {
//     obSignalPost("in call to routine foo()", obMsgLibFile(), 1600, "x");
//   });
//   if (cls != 0) {                        // caught: class in cls
//     errorObject* err = obErrTakePending();  // now the caller's reference
//     ...                                  // report, or raise again:
//     obSignal(cls, err);
//   }
//
// A raise unwinds the stack to the catching frame (C++ destructors run);
// frames passed on the way are removed. The caught error stays pending until
// the catcher takes it (obErrTakePending), drops it (obErrClearPending) or
// reports it; a new raise chains a still-pending error behind the new one.
#include <cstdarg>
#include <cstdio>
#include <type_traits>

#include "ob/obdefs.h"

struct errorObject;
struct obMsgCatalogue;

// Error classes beyond OB_ERRCLASS_PRECONDITION (1) and OB_ERRCLASS_ROUTINE (2).
enum : int {
  OB_ERRCLASS_BUS = 64,
  OB_ERRCLASS_SEGV = 128,
  OB_ERRCLASS_FPE = 256,
  OB_ERRCLASS_USER1 = 0x10000,  // user-defined 1 .. 8: 0x10000 .. 0x800000
  OB_ERRCLASS_ALL = -1,
};

// --- console output ---
// 1 when the process has a terminal or a redirected standard error to talk to.
int obHasConsole();
// Formats with the platform's printf and writes to the console stream
// (standard error unless the error-reporting preferences chose another).
void obConsolePrintf(const char* format, ...) __attribute__((format(printf, 1, 2)));
// Writes a finished text to standard error, adding a newline when missing.
void obShowMessage(const char* text);
// Shows the chain's text in the alert style (short by default).
int obErrShowAlert(int useHelper, errorObject* chain);
// The console stream; obConsoleSetStream(nullptr) returns to standard error.
std::FILE* obConsoleStream();
void obConsoleSetStream(std::FILE* stream);

// --- command execution ---
// Runs a command line (through /bin/sh -c) and waits for it; returns its
// exit status, or -1 when it could not be run.
int obExecWait(const char* command);
int obTimedExecWait(const char* command, long value1, long value2);

// --- raising ---
[[noreturn]] void obSignal(int errorClass, errorObject* error);
[[noreturn]] void obSignalCreate(int errorClass, const char* facility, int severity, const char* text);
[[noreturn]] void obSignalMsgVa(int errorClass, const char* routine, obMsgCatalogue* catalogue,
                                int number, va_list args);
[[noreturn]] void obSignalMsg(int errorClass, const char* routine, obMsgCatalogue* catalogue,
                              int number, ...);
// Class 1, routine text "in call to routine <routineName>()".
[[noreturn]] void obSignalPre(const char* routineName, obMsgCatalogue* catalogue, int number, ...);
// Class 2, routine text as given.
[[noreturn]] void obSignalPost(const char* routine, obMsgCatalogue* catalogue, int number, ...);
// Nothing when condition is 0; else class 1 with the message (message 1155
// of the library's catalogue when catalogue is null).
void obSignalIf(int condition, long ignored, obMsgCatalogue* catalogue, int number, ...);

const char* obErrClassName(int errorClass);
// The library's second catalogue "ovlib", opened on first use.
obMsgCatalogue* obLibCatalogue2();

// --- error frames ---
struct obErrFrame {
  int mask;           // classes caught; -1 every class
  obErrFrame* prev;   // the frame outside this one
};

typedef void (*obErrBody)(void* user);
// Runs body(user) inside a frame catching `mask`. Returns 0 when body
// completed, else the class of the error caught (then pending).
int obErrFrameRun(int mask, obErrBody body, void* user);

template <class F>
int obErrCatch(int mask, F&& body) {
  return obErrFrameRun(
      mask, [](void* user) { (*static_cast<std::remove_reference_t<F>*>(user))(); },
      const_cast<void*>(static_cast<const void*>(&body)));
}

obErrFrame* obErrFrameTop();
// Class of the latest raise.
int obErrCurrentClass();
// The error of the latest raise (still owned by the pending slot).
errorObject* obErrPending();
// Hands the pending error's reference to the caller and clears the slot.
errorObject* obErrTakePending();
// Releases the pending error and clears the slot.
void obErrClearPending();
