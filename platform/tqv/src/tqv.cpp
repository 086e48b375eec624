// The project environment and program runs.
#include "tqv/tqv.h"

#include <csignal>
#include <cstring>

#include <port/process.h>

// Run passes its words to port::Spawn and folds the result into one number, keeping the reason for
// a -1 in error_; the project calls simply report success.
int CLumbraOffice::Initialize(void*) { return 1; }

int CLumbraOffice::SetActiveProject(int) { return 1; }

int CExecuteProgram::Run(const std::vector<std::string>& argv) {
  // Without this, a reused object would still show an earlier run's error after a success.
  error_.clear();
  if (argv.empty()) {
    error_ = "no program given";
    return -1;
  }
  const port::SpawnResult result = port::Spawn(argv);
  if (!result.started) {
    error_ = result.error;
    return -1;
  }
  if (result.signal != 0) {
    error_ = std::string("ended by signal ") + ::strsignal(result.signal);
    return -1;
  }
  return result.exitCode;
}
