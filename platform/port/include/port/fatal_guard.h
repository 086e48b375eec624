#pragma once
// The guard of a program's run against a crash: a fatal signal (SIGSEGV,
// SIGBUS, SIGFPE, SIGILL) or a C++ exception that escapes the run ends the
// process with the program's own message line on standard error and exit
// code 1. Sanitizer builds leave the signals to the sanitizers, which have
// more to say. A run also guards its file writes (see GuardFileWrites).
#include <functional>

namespace port {

// Runs `body` under the guard and answers its result; `message` is the
// line written (without its line end) when the guard ends the process, with
// ": not enough memory" after it when memory ran out. The
// signal handlers stay installed after the call.
int RunGuarded(const char* message, const std::function<int()>& body);

// Makes a write past the user's file-size limit (ulimit -f) fail with EFBIG
// instead of ending the process with SIGXFSZ: every writer of a file checks
// its writes (port::AtomicFile), so the failure is reported, the temporary
// file removed and the old file kept, as on a full disk, and the rest of the
// run (other unsaved work) goes on. Programs started from this one inherit it.
void IgnoreFileSizeSignal();

// Makes a run whose memory runs out where nothing catches it (an allocation
// on a thread of its own, in a destructor, or with no handler on the way)
// end with `message` (a line of its own on standard error) and `exitCode`,
// its temporary files removed, in place of an abort. A failed allocation
// that the run catches is left to the run.
void EndWhenMemoryRunsOut(const char* message, int exitCode);

// What every program that writes files calls before its first write:
// IgnoreFileSizeSignal, and a stop (SIGTERM, SIGINT, SIGHUP) removes the
// run's temporary files before the process ends with the signal's usual
// status (port::RemoveTemporariesWhenStopped).
void GuardFileWrites();

}  // namespace port
