// The guard against crashes of a run.
#include "port/fatal_guard.h"

#include <signal.h>
#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <string>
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

const char* gMemoryMessage = nullptr;
int gMemoryExitCode = 1;
std::terminate_handler gTerminateBefore = nullptr;

// Nothing here allocates: the memory is gone.
[[noreturn]] void OnTerminate() {
  bool memory = false;
  if (const std::exception_ptr current = std::current_exception()) {
    try {
      std::rethrow_exception(current);
    } catch (const std::bad_alloc&) {
      memory = true;
    } catch (...) {
    }
  }
  if (memory && gMemoryMessage != nullptr) {
    // Several threads may run out at once: the first one speaks and ends
    // the process, the others wait for that.
    static std::atomic<bool> ending{false};
    if (ending.exchange(true))
      for (;;) ::pause();
    std::fflush(stdout);
    ssize_t ignored = ::write(STDERR_FILENO, gMemoryMessage, std::strlen(gMemoryMessage));
    ignored = ::write(STDERR_FILENO, "\n", 1);
    (void)ignored;
    RemoveEveryTemporary();
    ::_exit(gMemoryExitCode);
  }
  if (gTerminateBefore != nullptr) gTerminateBefore();
  std::abort();
}

}  // namespace

void EndWhenMemoryRunsOut(const char* message, int exitCode) {
  gMemoryMessage = message;
  gMemoryExitCode = exitCode;
  const std::terminate_handler before = std::set_terminate(OnTerminate);
  if (before != OnTerminate) gTerminateBefore = before;
}

void IgnoreFileSizeSignal() { ::signal(SIGXFSZ, SIG_IGN); }

void GuardFileWrites() {
  IgnoreFileSizeSignal();
  RemoveTemporariesWhenStopped();
}

int RunGuarded(const char* message, const std::function<int()>& body) {
  gMessage = message;
  InstallHandlers();
  GuardFileWrites();
  static std::string memory;  // made now: when it is needed, nothing can be made
  memory = std::string(message) + ": not enough memory";
  EndWhenMemoryRunsOut(memory.c_str(), 1);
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
