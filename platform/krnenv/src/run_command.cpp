// Running a program: an argument vector (or a command text split into one)
// started without a shell and waited for; the pipes form copies the
// program's two output streams to ours as they arrive, and says so when it
// could not (our stream on a full disk, or closed).
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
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

// One of our two output streams as the copy goes: the first failure and
// what could not be passed on from then on (the pipe is still read to its
// end, so that the program never waits on it).
struct Relay {
  int target;
  const char* name;
  int error = 0;
  unsigned long long lost = 0;

  void Write(const char* data, std::size_t size) {
    while (error == 0 && size > 0) {
      const ssize_t written = ::write(target, data, size);
      if (written < 0 && errno == EINTR) continue;
      if (written <= 0) {
        error = written < 0 ? errno : EIO;
        break;
      }
      data += written;
      size -= static_cast<std::size_t>(written);
    }
    lost += size;
  }
};

// Copies from both pipes to our standard output and error until both end.
void CopyUntilEnd(int out, int err, Relay (&relays)[2]) {
  pollfd streams[2] = {{out, POLLIN, 0}, {err, POLLIN, 0}};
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
      relays[i].Write(chunk, static_cast<std::size_t>(got));
    }
  }
}

// Our end of a pipe that nobody reads any more is a failed write (EPIPE),
// reported as any other, not a signal that ends the relay unheard.
class BrokenPipesReported {
 public:
  BrokenPipesReported() { ::sigaction(SIGPIPE, nullptr, &before_); ignore(); }
  ~BrokenPipesReported() { ::sigaction(SIGPIPE, &before_, nullptr); }

 private:
  void ignore() {
    struct sigaction ignored {};
    ignored.sa_handler = SIG_IGN;
    sigemptyset(&ignored.sa_mask);
    ::sigaction(SIGPIPE, &ignored, nullptr);
  }
  struct sigaction before_ {};
};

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
  Relay relays[2] = {{STDOUT_FILENO, "standard output"}, {STDERR_FILENO, "standard error"}};
  BrokenPipesReported reported;
  CopyUntilEnd(outRead.Get(), errRead.Get(), relays);
  port::WaitForExit(run);
  int status = StatusOf(run);
  for (const Relay& relay : relays) {
    if (relay.error == 0) continue;
    std::cerr << "cannot pass on the program's " << relay.name << ": " << std::strerror(relay.error) << " ("
              << relay.lost << " bytes lost)" << std::endl;
    if (status == 0) status = kOutputLost;
  }
  return status;
}
