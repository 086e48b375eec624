// symexport: translates symbols and sheets between the symbol editor's
// document and the schematic product's ASCII files.
#include <signal.h>
#include <unistd.h>

#include <iostream>

#include "app/exporter.h"

#if defined(__SANITIZE_ADDRESS__)
#define SYMEXPORT_SANITIZED 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define SYMEXPORT_SANITIZED 1
#endif
#endif

namespace {

#ifndef SYMEXPORT_SANITIZED
// A crash ends the run with the program's own message; only
// async-signal-safe calls here.
void OnFatalSignal(int) {
  constexpr char kMessage[] = "Fatal error\n";
  ssize_t ignored = ::write(STDERR_FILENO, kMessage, sizeof kMessage - 1);
  (void)ignored;
  ::_exit(1);
}

void InstallFatalSignalHandlers() {
  for (int signal : {SIGSEGV, SIGBUS, SIGFPE, SIGILL}) ::signal(signal, OnFatalSignal);
}
#else
// The sanitizers report crashes themselves, with more to say.
void InstallFatalSignalHandlers() {}
#endif

}  // namespace

int main(int argc, char** argv) {
  InstallFatalSignalHandlers();
  try {
    return RunExporter(argc, argv);
  } catch (...) {
    std::cerr << "Fatal error" << std::endl;
    return 1;
  }
}
