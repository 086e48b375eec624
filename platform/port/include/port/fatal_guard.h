#pragma once
// The guard of a program's run against a crash: a fatal signal (SIGSEGV,
// SIGBUS, SIGFPE, SIGILL) or a C++ exception that escapes the run ends the
// process with the program's own message line on standard error and exit
// code 1. Sanitizer builds leave the signals to the sanitizers, which have
// more to say.
#include <functional>

namespace port {

// Runs `body` under the guard and answers its result; `message` is the
// line written (without its line end) when the guard ends the process. The
// signal handlers stay installed after the call.
int RunGuarded(const char* message, const std::function<int()>& body);

}  // namespace port
