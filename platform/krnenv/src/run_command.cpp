// Running a program: an argument vector (or a command text split into one)
// started without a shell and waited for; the pipes form copies the
// program's two output streams to ours as they arrive.
#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <iostream>

#include "krnenv/KRNEnv.h"
#include "port/command_line.h"
#include "port/unique_fd.h"
#include "port/process.h"

namespace {

constexpr int kCannotStart = 127;
constexpr int kSignalBase = 128;

int StatusOf(const port::SpawnResult& run) {
  if (run.signal != 0) return kSignalBase + run.signal;
  return run.exitCode;
}

// Starts the program of the vector; false and a line on standard error when it cannot.
bool Start(const std::vector<std::string>& argv, const port::SpawnOptions& options, port::SpawnResult& run) {
  if (argv.empty()) {
    std::cerr << "cannot start an empty command\n";
    return false;
  }
  run = port::Spawn(argv, options);
  if (!run.started) std::cerr << "cannot start " << argv.front() << ": " << run.error << "\n";
  return run.started;
}

void WriteAll(int fd, const char* data, std::size_t size) {
  while (size > 0) {
    const ssize_t written = ::write(fd, data, size);
    if (written < 0) {
      if (errno == EINTR) continue;
      return;  // our stream is gone; the program's output is dropped
    }
    data += written;
    size -= static_cast<std::size_t>(written);
  }
}

// Copies from both pipes to our standard output and error until both end.
void CopyUntilEnd(int out, int err) {
  pollfd streams[2] = {{out, POLLIN, 0}, {err, POLLIN, 0}};
  const int targets[2] = {STDOUT_FILENO, STDERR_FILENO};
  int open = 2;
  while (open > 0) {
    if (::poll(streams, 2, -1) < 0) {
      if (errno == EINTR) continue;
      return;
    }
    for (int i = 0; i < 2; ++i) {
      if (streams[i].fd < 0 || streams[i].revents == 0) continue;
      char chunk[8192];
      const ssize_t got = ::read(streams[i].fd, chunk, sizeof chunk);
      if (got < 0 && errno == EINTR) continue;
      if (got <= 0) {
        streams[i].fd = -1;  // poll passes over it from now on
        --open;
        continue;
      }
      WriteAll(targets[i], chunk, static_cast<std::size_t>(got));
    }
  }
}

}  // namespace

int KRNEnv::CmdExecRunCmd(const std::string& command, unsigned long& processId) {
  return CmdExecRunCmd(port::SplitArguments(command), processId);
}

int KRNEnv::CmdExecRunCmdPipes(const std::string& command, unsigned long& processId) {
  return CmdExecRunCmdPipes(port::SplitArguments(command), processId);
}

int KRNEnv::CmdExecRunCmd(const std::vector<std::string>& arguments, unsigned long& processId) {
  processId = 0;
  port::SpawnResult run;
  if (!Start(arguments, {}, run)) return kCannotStart;
  processId = static_cast<unsigned long>(run.pid);
  return StatusOf(run);
}

int KRNEnv::CmdExecRunCmdPipes(const std::vector<std::string>& arguments, unsigned long& processId) {
  processId = 0;
  int out[2], err[2];
  if (::pipe2(out, O_CLOEXEC) != 0) {
    std::cerr << "cannot make a pipe: " << std::strerror(errno) << "\n";
    return kCannotStart;
  }
  port::UniqueFd outRead(out[0]), outWrite(out[1]);
  if (::pipe2(err, O_CLOEXEC) != 0) {
    std::cerr << "cannot make a pipe: " << std::strerror(errno) << "\n";
    return kCannotStart;
  }
  port::UniqueFd errRead(err[0]), errWrite(err[1]);

  port::SpawnOptions options;
  options.stdoutFd = outWrite.Get();
  options.stderrFd = errWrite.Get();
  options.wait = false;
  port::SpawnResult run;
  if (!Start(arguments, options, run)) return kCannotStart;
  processId = static_cast<unsigned long>(run.pid);
  outWrite.Reset();  // only the program holds the write ends now, so its end ends the copy
  errWrite.Reset();
  std::cout.flush();
  CopyUntilEnd(outRead.Get(), errRead.Get());
  port::WaitForExit(run);
  return StatusOf(run);
}
