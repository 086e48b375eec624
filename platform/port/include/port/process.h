#pragma once
// Starting programs. Programs are started with an argument vector, never
// through a shell, unless running a user's command line is the job.
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace port {

struct SpawnOptions {
  std::string workingDirectory;  // empty: the caller's
  std::string stdoutPath;        // empty: inherited
  std::string stderrPath;        // empty: inherited; may equal stdoutPath
  int stdoutFd = -1;             // >= 0: the child's standard output (in place of stdoutPath)
  int stderrFd = -1;             // >= 0: the child's standard error (in place of stderrPath)
  bool newSession = false;       // the child leads a session of its own, apart from the terminal's
  // Descriptors of this run handed to the child: (the run's, the child's number).
  std::vector<std::pair<int, int>> descriptors;
  bool wait = true;
};

struct SpawnResult {
  bool started = false;
  int exitCode = -1;   // the program's exit status when it ended normally
  int signal = 0;      // the signal that ended it, else 0
  int pid = 0;
  std::string error;   // why it could not be started
};

// Starts argv[0] (looked up along PATH when it has no '/') with the given
// arguments. With wait, waits for the end and fills exitCode or signal.
SpawnResult Spawn(const std::vector<std::string>& argv, const SpawnOptions& options = {});

// For a program started without wait: waits for its end and fills exitCode or
// signal (error when it cannot be waited for).
void WaitForExit(SpawnResult& result);
// Without blocking: true (exitCode or signal filled) when it has ended.
bool HasExited(SpawnResult& result);

// The full path of `program` along PATH (':'-separated), or nothing.
std::optional<std::string> FindProgram(const std::string& program);

// This host's name ("" when it cannot be found).
std::string HostName();

// The folder of the running program's own file ("" when it cannot be read).
// An installation is the folder above it: <installation>/bin/<program>.
std::string ProgramFolder();

}  // namespace port
