// The guard against crashes of a run.
#include "port/fatal_guard.h"

#include <signal.h>
#include <unistd.h>

#include <cstring>
#include <iostream>
#include <new>

#include "port/sanitizer.h"
#include "port/temporary_files.h"


namespace port {

namespace {

const char* gMessage = "Fatal error";

#ifndef PORT_SANITIZED
// Only async-signal-safe calls here.
void OnFatalSignal(int) {
  ssize_t ignored = ::write(STDERR_FILENO, gMessage, std::strlen(gMessage));
  ignored = ::write(STDERR_FILENO, "\n", 1);
  (void)ignored;
  ::_exit(1);
}
#endif

void InstallHandlers() {
#ifndef PORT_SANITIZED
  for (int signal : {SIGSEGV, SIGBUS, SIGFPE, SIGILL}) ::signal(signal, OnFatalSignal);
#endif
}

}  // namespace

void IgnoreFileSizeSignal() { ::signal(SIGXFSZ, SIG_IGN); }

void GuardFileWrites() {
  IgnoreFileSizeSignal();
  RemoveTemporariesWhenStopped();
}

int RunGuarded(const char* message, const std::function<int()>& body) {
  gMessage = message;
  InstallHandlers();
  GuardFileWrites();
  try {
    return body();
  } catch (const std::bad_alloc&) {
    std::cerr << message << ": not enough memory" << std::endl;
    return 1;
  } catch (...) {
    std::cerr << message << std::endl;
    return 1;
  }
}

}  // namespace port
